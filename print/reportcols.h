// Report columns and the report section.
//
// The report section (preferences file, [INIT] "ReportSection") keys
// "Field1" .. "Field15", and the INIT file's hit-list sections ("ReportList",
// "PrintReportList") keys "Field1" .. "Field9", each a column:
//
//   NAME,FACE,POINTS,WIDTH,STYLE,SORT[,HEADING]
//
//   NAME     a name of the report field table (any case); "[STRUCTURE]"
//            is the structure column
//   POINTS, WIDTH (twips, read as 0 .. kMaxColumnWidth), STYLE (0x80 bold, 0x40 italic, 0x100 centred,
//            0x200 right), SORT (0 none, 1/3 primary ascending/descending,
//            2/4 secondary ascending/descending; hit lists ignore it):
//            decimal integers
//   HEADING  the rest of the line, commas included (default NAME)
//
// An empty key ends the list; a definition of fewer than six parts (five
// for hit lists) is left out; an unknown name shows a box "Unknown Field".
#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace qvx {

// Where a report run draws (set by the run; a cell's text depends on it).
enum : int { kReportExport = 0, kReportPrinter = 1, kReportScreen = 2 };
extern int cReportMode;

enum : uint32_t {
    kColumnBold = 0x80,
    kColumnItalic = 0x40,
    kColumnCentre = 0x100,
    kColumnRight = 0x200,
};

struct ReportColumn {
    int32_t iField = -1;       // index into ReportFields, -1 unknown
    char szFace[64] = {};
    uint32_t nPoints = 0;
    uint32_t nWidth = 0;       // twips
    uint32_t fStyle = 0;
    uint32_t nSort = 0;
    int32_t xLeft = 0, xRight = 0;
    int32_t xMeasureLeft = 0, xMeasureRight = 0;
    char szHeading[52] = {};
    int32_t nKey = 0;          // n of the "Field<n>" key it was read from
};

constexpr int kMaxReportColumns = 15;
constexpr uint32_t kMaxColumnWidth = 14400;  // ten inches
constexpr int kMaxHitListColumns = 9;

// A loaded column list; `loaded` is false until it is read.
struct ColumnList {
    bool loaded = false;
    std::vector<ReportColumn> columns;
    int structureColumn = -1;
};

// The report columns (the report section), the layout dialog's copy, and the
// two hit-list lists (screen and print).
extern ColumnList ReportColumns, LayoutColumns, ScreenHitListColumns, PrintHitListColumns;
extern int nSubsFontSize, nPrintSubsFontSize;

// Sort definition (see reportsort.h).
extern int32_t iSortPrimary, iSortSecondary;
extern uint32_t bSortPrimaryDesc, bSortSecondaryDesc, bIgnoreCase;

// The report columns with their sort definition, kept while an output run
// loads its own (a shown preview paints on with them afterwards).
struct KeptReportColumns {
    ColumnList list;
    int32_t primary = -1, secondary = -1;
    uint32_t primaryDesc = 0, secondaryDesc = 0, ignoreCase = 0;
};
KeptReportColumns keepreportcolumns();
void restorereportcolumns(const KeptReportColumns& kept);

// Parses one column definition; false when it has too few parts (`minParts`
// 6 for reports, 5 for hit lists). `name` gets the field name.
bool parsecolumndef(const char* szDef, int minParts, ReportColumn* col, std::string* name);

// The owner of the column loaders' boxes ("Unknown Field"): hMainWnd
// unless set (the program sets the active window).
extern void* (*pfnReportBoxOwner)();

int loadreportcolumns(int bForLayout);
// The report section has no column: the preview, the printed report and the
// export say so (message 215, naming Report Layout) and make nothing.
constexpr int kMsgNoReportColumns = 215;
void freereportcolumns(int bForLayout);
int getreportcolumns(int bScreen);
void freehitlistcolumns();
int findreportfield(const char* szName);

// "Border" of the report section, points (3 at start), 0 to kMaxReportBorder.
constexpr int kMaxReportBorder = 72;
extern int nReportBorder;
void readreportborder();
// The key of the report section, at most 60 characters, with its first
// "<dd/mm/yy>" (else "<mm/dd/yy>") replaced by today's date (host clock).
std::string readheadertext(const char* szKey);
// The separator of text exports: "Separator" (at most 4 characters, default
// "|"), "TAB" a tab.
std::string readseparator();
// A decimal key of the report section within lo..hi (readboundedint).
int readreportint(const char* szKey, int def, int lo = INT_MIN, int hi = INT_MAX);

// How cell texts are read: mode 2 (hit list on screen, Print Hit List) or 3,
// and whether special symbols are folded to letters.
extern int nCellTextMode;
extern int bFoldSymbols;
// The text of report field iReportField of record lRecord, whose text is
// loaded (getcachedrecord).
std::string getcolumntext(long lRecord, int iReportField);

}  // namespace qvx
