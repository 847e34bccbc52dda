/*
 * Turns "Field<n>" settings into column lists for reports, their layout and the hit lists, and
 * supplies the header text, separator and cell text that go with them. A definition is split by
 * parsecolumndef, its name is resolved against ReportFields, and the loader then appends it to its
 * list. Loading report columns also sets the global sort fields and drops the sort table when the
 * primary one changes. Hit-list columns are cached by their loaded flag until freehitlistcolumns,
 * while loadreportcolumns reads afresh on each call.
 */
#include "print/reportcols.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/ini.h"
#include "config/prefs.h"
#include "display/specialfmt.h"
#include "display/symtrans.h"
#include "print/exporttext.h"
#include "print/reportfields.h"
#include "print/reportsort.h"
#include "print/units.h"
#include "support/greek.h"
#include "support/host.h"
#include "support/resource.h"
#include "textdb/flatstore.h"
#include "textdb/masks.h"
#include "textdb/specfile.h"

namespace qvx {

ColumnList ReportColumns, LayoutColumns, ScreenHitListColumns, PrintHitListColumns;
int nSubsFontSize = 0, nPrintSubsFontSize = 0;
// Indexes into ReportFields; -1 means no sort on that level.
int32_t iSortPrimary = -1, iSortSecondary = -1;
uint32_t bSortPrimaryDesc = 0, bSortSecondaryDesc = 0, bIgnoreCase = 0;
int nReportBorder = 3;
int nCellTextMode = 3;
int bFoldSymbols = 0;
void* (*pfnReportBoxOwner)() = nullptr;

namespace {

// Strips blanks only, not tabs; a text of nothing but blanks becomes empty.
std::string Trimmed(std::string s) {
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

// Cuts the text to the buffer and always ends it with a NUL.
void CopyText(char* dst, size_t size, const std::string& s) { std::snprintf(dst, size, "%s", s.c_str()); }

// One column key: "" when absent.
std::string ReadKey(const char* ini, const char* section, int n) {
    char key[16], buf[100];
    std::snprintf(key, sizeof key, "Field%d", n);
    getinistring(ini, section, key, "", buf, sizeof buf, 0);
    return buf;
}

void UnknownField(const std::string& name) {
    ShowTextBox(pfnReportBoxOwner ? pfnReportBoxOwner() : hMainWnd, name, "Unknown Field", 0);
}

}  // namespace

// Splits at most six parts: name, face, points, width, style and sort. What follows a sixth comma
// is the heading, further commas included: "Title,Arial,10,20,0,1,My, head" gives the heading "My,
// head". minParts must be at least 2, since the face is read without a check of its own.
bool parsecolumndef(const char* szDef, int minParts, ReportColumn* col, std::string* name) {
    std::vector<std::string> parts;
    std::string def = szDef;
    size_t at = 0;
    while (parts.size() < 6) {
        size_t comma = def.find(',', at);
        if (comma == std::string::npos) {
            parts.push_back(def.substr(at));
            // One past the end marks that no sixth comma was found, so the name stays as heading.
            // A trailing sixth comma leaves at equal to the size and gives an empty heading.
            at = def.size() + 1;
            break;
        }
        parts.push_back(def.substr(at, comma - at));
        at = comma + 1;
    }
    *name = Trimmed(parts[0]);
    *col = ReportColumn();
    // The name is already set here, so the caller can still look up the field of a definition that
    // is too short.
    if (int(parts.size()) < minParts) return false;
    CopyText(col->szHeading, sizeof col->szHeading, *name);
    CopyText(col->szFace, sizeof col->szFace, Trimmed(parts[1]));
    auto number = [&](size_t i) -> uint32_t {
        // A missing or non-numeric part reads as 0.
        return i < parts.size() ? uint32_t(std::strtol(parts[i].c_str(), nullptr, 10)) : 0;
    };
    col->nPoints = number(2);
    // Read the same way on every system: a negative or huge width is bounded.
    const long long width = 3 < parts.size() ? std::strtoll(parts[3].c_str(), nullptr, 10) : 0;
    col->nWidth = uint32_t(width < 0 ? 0 : width > kMaxColumnWidth ? kMaxColumnWidth : width);
    col->fStyle = number(4);
    col->nSort = number(5);
    if (parts.size() == 6 && at <= def.size()) CopyText(col->szHeading, sizeof col->szHeading, def.substr(at));
    return true;
}

// Compares whole names without regard to case and returns the first match. Empty slots are passed
// over, so an empty name finds nothing.
int findreportfield(const char* szName) {
    for (int i = 0; i < kMaxReportFields; ++i) {
        const char* a = ReportFields[i].szName;
        const char* b = szName;
        while (*a && *b && std::tolower(static_cast<unsigned char>(*a)) ==
                               std::tolower(static_cast<unsigned char>(*b))) {
            ++a;
            ++b;
        }
        if (!*a && !*b && ReportFields[i].szName[0]) return i;
    }
    return -1;
}

namespace {

bool IsStructureName(const std::string& name) {
    // The length check also keeps the index into the literal below within its characters.
    if (name.size() != 11) return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(name[i])) != "[STRUCTURE]"[i]) return false;
    return true;
}

enum ColumnKey { kColumnsEnd, kColumnLeftOut, kColumnRead };

// Column key "Field<n>" of the section: the list's end (empty), left out
// (an unknown name, with its box, or too few parts), or read into *col.
ColumnKey ReadColumn(const char* ini, const char* section, int n, int minParts, ReportColumn* col,
                     std::string* name) {
    std::string def = ReadKey(ini, section, n);
    if (def.empty()) return kColumnsEnd;
    bool complete = parsecolumndef(def.c_str(), minParts, col, name);
    // Looked up even for an incomplete definition, so an unknown name shows its box whether or not
    // parts are missing.
    col->iField = findreportfield(name->c_str());
    if (col->iField < 0) {
        UnknownField(*name);
        return kColumnLeftOut;
    }
    return complete ? kColumnRead : kColumnLeftOut;
}

}  // namespace

int loadreportcolumns(int bForLayout) {
    // Whichever list is loaded, the sort globals below are reset and filled from it.
    ColumnList& list = bForLayout ? LayoutColumns : ReportColumns;
    list = ColumnList();
    list.loaded = true;
    const int ignore = readreportint("IgnoreCase", 0);
    bIgnoreCase = bPuxType ? 1 : (ignore != 0);
    const int32_t oldPrimary = iSortPrimary;
    iSortPrimary = iSortSecondary = -1;
    bSortPrimaryDesc = bSortSecondaryDesc = 0;
    ReportColumn col;
    std::string name;
    for (int n = 1; n <= kMaxReportColumns; ++n) {
        const ColumnKey k = ReadColumn(nullptr, lpszReportSection, n, 6, &col, &name);
        // The first empty key ends the list, so columns after a gap in the numbering are not read.
        if (k == kColumnsEnd) break;
        if (k == kColumnLeftOut) continue;
        // The key number can differ from the position: if Field2 is unknown, Field3 becomes the
        // second column but keeps nKey 3.
        col.nKey = n;
        const bool structure = IsStructureName(name);
        // Taken before the append, so the size is the index this column is about to get.
        if (structure) list.structureColumn = int(list.columns.size());
        if (col.nSort != 0 && !structure) {
            // 1 is primary ascending, 3 primary descending, 2 secondary ascending, and any other
            // non-zero value secondary descending. When two columns claim the same level, the
            // later one wins.
            if (col.nSort == 1 || col.nSort == 3) {
                iSortPrimary = col.iField;
                bSortPrimaryDesc = col.nSort == 3;
            } else {
                iSortSecondary = col.iField;
                bSortSecondaryDesc = col.nSort != 2;
            }
        }
        list.columns.push_back(col);
    }
    // The table is dropped only when the primary field itself differs from the one before the
    // load.
    if (iSortPrimary != oldPrimary) freesorttable();
    return 1;
}

// Copies the report list with the sort settings and case flag that loadreportcolumns overwrites,
// so a caller can load other columns and put these back with restorereportcolumns. LayoutColumns
// is not part of the copy.
KeptReportColumns keepreportcolumns() {
    KeptReportColumns k;
    k.list = ReportColumns;
    k.primary = iSortPrimary;
    k.secondary = iSortSecondary;
    k.primaryDesc = bSortPrimaryDesc;
    k.secondaryDesc = bSortSecondaryDesc;
    k.ignoreCase = bIgnoreCase;
    return k;
}

void restorereportcolumns(const KeptReportColumns& kept) {
    ReportColumns = kept.list;
    iSortPrimary = kept.primary;
    iSortSecondary = kept.secondary;
    bSortPrimaryDesc = kept.primaryDesc;
    bSortSecondaryDesc = kept.secondaryDesc;
    bIgnoreCase = kept.ignoreCase;
}

// Assigning a fresh list also clears its loaded flag.
void freereportcolumns(int bForLayout) { (bForLayout ? LayoutColumns : ReportColumns) = ColumnList(); }

int getreportcolumns(int bScreen) {
    // Runs before the cache check, so every call clears the primary sort field, even when the
    // columns are already loaded.
    iSortPrimary = -1;
    ColumnList& list = bScreen ? ScreenHitListColumns : PrintHitListColumns;
    if (list.loaded) return 1;
    list = ColumnList();
    list.loaded = true;
    const char* section = bScreen ? InitSettings.szReportList : InitSettings.szPrintReportList;
    if (!section[0]) section = bScreen ? "REPORTLIST" : "PRINTREPORTLIST";
    nSubsFontSize = readboundedint(szIniFile, section, "SubsFontSize", 0, 0, kMaxWordPoints);
    // The size just read serves as the default, so this line must follow the one above.
    nPrintSubsFontSize = readboundedint(szIniFile, section, "PrintSubsFontSize", nSubsFontSize, 0, kMaxWordPoints);
    ReportColumn col;
    std::string name;
    for (int n = 1; n <= kMaxHitListColumns; ++n) {
        // Five parts are enough here because the sort part is not used: it is set to 0 below. The
        // heading is likewise replaced by the field name.
        const ColumnKey k = ReadColumn(szIniFile, section, n, 5, &col, &name);
        if (k == kColumnsEnd) break;
        if (k == kColumnLeftOut) continue;
        col.nSort = 0;
        col.nKey = n;
        CopyText(col.szHeading, sizeof col.szHeading, name);
        if (IsStructureName(name)) list.structureColumn = int(list.columns.size());
        list.columns.push_back(col);
    }
    return 1;
}

// The next getreportcolumns call then reads the settings again.
void freehitlistcolumns() {
    ScreenHitListColumns = ColumnList();
    PrintHitListColumns = ColumnList();
}

int readreportint(const char* szKey, int def, int lo, int hi) {
    return readboundedint(nullptr, lpszReportSection, szKey, def, lo, hi);
}

// The current border is the default, so a missing key leaves it as it is.
void readreportborder() { nReportBorder = readreportint("Border", nReportBorder, 0, kMaxReportBorder); }

std::string readheadertext(const char* szKey) {
    char buf[61];
    getinistring(nullptr, lpszReportSection, szKey, "", buf, sizeof buf, 0);
    std::string text = buf;
    const char* marker = "<dd/mm/yy>";
    // The day-first marker is looked for first, and only one marker is replaced. For day 7 of
    // month 3 it gives 07/03 and the year, while the month-first marker gives 03/07.
    size_t at = text.find(marker);
    bool dayFirst = true;
    if (at == std::string::npos) {
        marker = "<mm/dd/yy>";
        at = text.find(marker);
        dayFirst = false;
    }
    if (at == std::string::npos) return text;
    LocalTime now = host().Now();
    char date[32];
    std::snprintf(date, sizeof date, "%02d/%02d/%02d", dayFirst ? now.day : now.month,
                  dayFirst ? now.month : now.day, now.year % 100);
    return text.replace(at, std::strlen(marker), date);
}

std::string readseparator() {
    // Room for four characters and the NUL.
    char buf[5];
    getinistring(nullptr, lpszReportSection, "Separator", "|", buf, sizeof buf, 0);
    if (std::strcmp(buf, "TAB") == 0) return "\t";
    // An empty or blank separator would run the cells together.
    if (std::strspn(buf, " \t") == std::strlen(buf)) return "|";
    return buf;
}

std::string getcolumntext(long lRecord, int iReportField) {
    if (iReportField < 0 || iReportField >= kMaxReportFields) return "";
    const ReportField& rf = ReportFields[iReportField];
    // nField counts from 1 and the text store from 0.
    const int field = int(rf.nField) - 1;
    // The whole field, however long (the data set's record length is no bound).
    std::string text;
    GetFieldText(lRecord, field, text, std::string::npos - 1, nCellTextMode);
    if (cDataType == 2) {
        // A field without a row in the display mask gets special format 0.
        int row = findmaskrow(field, kMaskDisplay);
        int special = row >= 0 ? DisplayFields[nCurrentSlave].abDisplaySpecial[row] : 0;
        displayspecial(text, special, 0, 1, field);
    }
    // The two clean-up calls change a NUL-terminated buffer in place, so they get a writable copy.
    // The cell is then read back up to its first NUL.
    std::vector<char> work(text.begin(), text.end());
    work.push_back('\0');
    if (bFoldSymbols || rf.bKind == 1) greektoplain(work.data());
    cleanfieldtext(work.data());
    std::string cell = work.data();
    // The plain signs are the special-symbol font's bytes: a cell drawn in
    // another face (or written to a file) gets the ANSI degree sign and the
    // word alpha.
    if (cDataType == 2 && !(rf.bKind == 1 && cReportMode != kReportExport)) {
        // Each pass searches from the start again; this ends because the replacement does not
        // contain the searched byte.
        for (size_t at; (at = cell.find("[\xE1]")) != std::string::npos;) cell.replace(at, 3, "[alpha]");
        for (char& c : cell)
            if (c == '\xBF') c = '\xB0';
    }
    return cell;
}

}  // namespace qvx
