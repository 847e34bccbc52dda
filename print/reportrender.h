// Report page rendering: the rows of a hit list as a report on a canvas
// (printer, preview, the hit list on screen), as a text file (cells
// separated, CR LF a row) or as a document through the document writer.
#pragma once

#include <string>
#include <vector>

#include "print/reportcanvas.h"
#include "print/reportcols.h"

namespace qvx {

// cReportMode (where the drawing goes; nExportKind tells the two exports
// apart) is declared with the columns, whose cells read it.
extern ReportCanvas* pReportCanvas;   // printer or screen
extern ReportCanvas* pMeasureCanvas;  // the preview's printer metrics
extern int bPreviewShown;             // the print preview is the screen target
extern int bPrintHitList;             // Print Hit List: the hit-list print columns
extern int bRangeByHits, bInReportRun;

extern int bPageFailed;               // a page could not be started: the run stops
// "The printer's page has no room for a line of text: nothing was printed."
constexpr int kMsgNoPageRoom = 96;

// What GetDeviceCaps tells of the report device.
struct ReportDevice {
    int logPixelsX = 96, logPixelsY = 96;
    int horzRes = 0, vertRes = 0;
    int physWidth = 0, physHeight = 0, physOffsetX = 0, physOffsetY = 0;
    bool landscape = false;
};
// A device with the printable area of an A4 page at `dpi` (no unprintable edge).
ReportDevice a4device(int dpi);

// Run state, device units.
struct ReportMetrics {
    int nLogPixelsX = 96, nLogPixelsY = 96;
    int nLeft = 0, nRight = 0, nTop = 0, nBottom = 0;
};
extern ReportMetrics ReportPage;
extern int yReport, nReportLineHeight, yPageLimit, nPrintableWidth, nPrintableHeight;
extern int nCellMargin, nMeasureMargin, nHeaderHeight, ySimulated, nPageCount, bRemeasure;
extern std::vector<long> lPageStarts;  // records that begin a printed page (preview)
extern long lTopRow;                   // the preview's first row shown (hit position)
extern int yViewTop, PaintLastY;       // the screen's painted area
// The hit list on screen: the row table (row k from yRowStart[k] to
// yRowStart[k + 1], the last closed by the caller), filled while
// bRecordRows is set, and the highlighted row's record (-1 none).
extern std::vector<int> yRowStart;
extern std::vector<long> lRowRecord;
extern int bRecordRows;
extern long lSelectedRow;

// Page header and footer.
extern int bHeadNums, bHeadDate, bHeadTime, bHeadStrategy, bInch;
extern std::string szHeaderText, szDateText, szTimeText, szReportFooter;
extern int nReportFooterLines;
extern std::string szSeparator;
// The strategy lines under the first page's header: the title, then a line
// per search row with saved text (connector word, text, " / ", the row's
// label); none while no saved query rows are held (a reloaded history entry).
std::vector<std::string> reportstrategylines();

// The record's structure for a structure column, -1 when none.
extern long (*pfnReportStructure)(long lRecord);
// The structure drawn as a picture for a document cell; false when none.
struct QvxPicture;
extern bool (*pfnStructurePicture)(long lStruc, QvxPicture* pic, long* widthTwips);

// The rows: the whole hit list in record order and the range of positions
// in it (first, count) the run shows.
struct ReportRows {
    std::vector<long> hits;
    size_t first = 0, count = 0;
};

// The columns in use: the hit-list print columns for Print Hit List, the
// screen ones for the hit list on screen, else the report columns.
ColumnList& reportcolumnlist();

void setupreportpage(const ReportDevice& d);
void setupdocumentpage(const char* szSection, const ReportDevice* d);
// 0 when the document page of szSection (on d, else A4) leaves no room
// between its margins: less than an inch across (a narrower first report
// column: its width), or, down, less than a line of the word font (the
// report section: the title row and a row).
int documentpagehasroom(const char* szSection, const ReportDevice* d);
void placereportcolumns(int bBoth);
// The cells' inner margin at dpi pixels an inch: "Border" points (bounded),
// at most a quarter of the narrowest column.
int reportcellmargin(int dpi);
// The printed page of device d set up for a run on the canvas (margins,
// cell margin, columns placed, yPageLimit); 0 when it cannot hold the page
// header, the title row and a line of each column's font (message 96 then
// belongs to the caller, before the document starts).
int preparereportpage(const ReportDevice& d);
// Whether the printed page of d has that room, the measures in use (a
// shown preview's) left as they were.
int checkreportpage(const ReportDevice& d);
void selectreportfont(const char* szFace, int nPoints, uint32_t fStyle, int bSymbolField);
void forgetreportfont();
int drawpageheader();
int drawheaderrow();
void drawcellbox(int left, int top, int right, int bottom, int pen);
int drawreportstrategy(int y, int bDraw);
// Ends a printed page (false when the next one cannot be started) or
// writes the document footer.
bool endreportpage(int bLast);
void loadreportfooter();
void freereportfooter();
int renderreport(const ReportRows& rows);
// The preview's printed page breaks: every row of `records` (in the order
// shown) measured on pMeasureCanvas from nHeaderHeight down to yPageLimit;
// the records that begin a page into lPageStarts (at most 100). Clears
// bRemeasure.
void measurepreviewpages(const std::vector<long>& records);

// The print preview's page on the printer's metrics (d, drawn on
// pReportCanvas, the measuring canvas): margins, cell margins, both column
// edges, yPageLimit, and nHeaderHeight the height of the page header and
// title row as printed (with bPreview; 0 for the hit list on screen).
void setuppreviewpage(const ReportDevice& d, int bPreview);

// A whole print or export run of the rows on the current target (the
// columns, footer and word font loaded, the target prepared by the caller:
// cReportMode, nExportKind and its open file or document, the canvas and
// device). Returns 0 when it could not run. A printed page without room
// (preparereportpage) shows message 96, draws nothing and sets bPageFailed.
int runreport(const ReportRows& rows, const ReportDevice* device);

}  // namespace qvx
