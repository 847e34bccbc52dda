/*
 * Lays out a report as a page header, a title row and a row per record, for a printer, the screen,
 * a text file or a document. Globals such as cReportMode, nExportKind and bPreviewShown choose the
 * output, and small predicates turn them into yes/no answers. runreport frames a printed or
 * exported run: it keeps the shared measures, prepares the page, draws the header, lets
 * renderreport write the rows and restores the measures. setuppreviewpage sets up the measures for
 * the preview instead. yReport is the shared vertical position, moved down as rows are drawn.
 */
#include "print/reportrender.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "config/ini.h"
#include "config/prefs.h"
#include "platform/qvxword.h"
#include "print/exporttext.h"
#include "print/pagesize.h"
#include "print/reportcells.h"
#include "print/reportfields.h"
#include "print/recordprint.h"
#include "print/reportsort.h"
#include "print/units.h"
#include "search/connectors.h"
#include "search/savedquery.h"
#include "search/searchstate.h"
#include "support/host.h"
#include "support/resource.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"
#include "textdb/flatstore.h"
#include "textdb/masks.h"
#include "textdb/specfile.h"

namespace qvx {

int cReportMode = kReportExport;
ReportCanvas* pReportCanvas = nullptr;
ReportCanvas* pMeasureCanvas = nullptr;
int bPreviewShown = 0, bPrintHitList = 0, bRangeByHits = 0, bInReportRun = 0;
int bPageFailed = 0;
ReportMetrics ReportPage;
int yReport = 0, nReportLineHeight = 0, yPageLimit = 0, nPrintableWidth = 0, nPrintableHeight = 0;
int nCellMargin = 0, nMeasureMargin = 0, nHeaderHeight = 0, ySimulated = 0, nPageCount = 0, bRemeasure = 0;
// Records that begin a simulated page, leaving out the first page's; renderreport draws a break
// line above each.
std::vector<long> lPageStarts;
long lTopRow = 0;
// The largest int as PaintLastY means no lower limit, so rows are drawn to the end until a paint
// sets one.
int yViewTop = 0, PaintLastY = 0x7FFFFFFF;
std::vector<int> yRowStart;
std::vector<long> lRowRecord;
int bRecordRows = 0;
long lSelectedRow = -1;
int bHeadNums = 0, bHeadDate = 0, bHeadTime = 0, bHeadStrategy = 0, bInch = 1;
std::string szHeaderText, szDateText, szTimeText, szReportFooter;
int nReportFooterLines = 0;
std::string szSeparator = "|";
long (*pfnReportStructure)(long lRecord) = nullptr;
bool (*pfnStructurePicture)(long lStruc, QvxPicture* pic, long* widthTwips) = nullptr;

namespace {

// Page starts found after this many are not stored, so the preview shows no break lines beyond
// them.
constexpr size_t kMaxPageStarts = 100;

bool OnScreen() { return cReportMode == kReportScreen; }
// The same screen mode serves the preview and the hit list; only bPreviewShown tells them apart.
bool HitListScreen() { return OnScreen() && !bPreviewShown; }
bool Document() { return cReportMode == kReportExport && nExportKind == kExportDocument; }
bool TextFile() { return cReportMode == kReportExport && nExportKind != kExportDocument; }
bool Drawn() { return cReportMode != kReportExport; }

// The font set last made and the canvas it was made on, so that selectreportfont can skip making
// it again for the next cell.
ReportFontSet gFontSet;
ReportCanvas* gFontCanvas = nullptr;
bool gHaveFontSet = false;
bool gFontMessageShown = false;

int Align(uint32_t style) {
    // Centre wins when a style carries both bits.
    if (style & kColumnCentre) return kLayoutCentre;
    if (style & kColumnRight) return kLayoutRight;
    return kLayoutLeft;
}

bool SameFace(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

ReportCanvas* Canvas() { return pReportCanvas; }

}  // namespace

// The printable area equals the whole sheet, so no edge of the paper counts as unprintable.
ReportDevice a4device(int dpi) {
    ReportDevice d;
    d.logPixelsX = d.logPixelsY = dpi;
    d.physWidth = int(TwipsToPixels(kA4WidthTwips, dpi));
    d.physHeight = int(TwipsToPixels(kA4HeightTwips, dpi));
    d.horzRes = d.physWidth;
    d.vertRes = d.physHeight;
    return d;
}

ColumnList& reportcolumnlist() {
    // Tested before the screen mode, so a printed hit list uses its own columns whatever else is
    // shown.
    if (bPrintHitList) return PrintHitListColumns;
    if (HitListScreen()) return ScreenHitListColumns;
    return ReportColumns;
}

// Needed whenever the canvas may have changed behind an equal pointer, or nReportLineHeight is
// about to be put back to an older value: the reuse path of selectreportfont would notice neither.
void forgetreportfont() { gHaveFontSet = false; }

// Makes the font for a cell on the current canvas and sets nReportLineHeight from it. Points
// become pixels by the canvas's resolution: 12 points at 600 dots an inch is 100. Without a canvas
// nothing changes, the line height included.
void selectreportfont(const char* szFace, int nPoints, uint32_t fStyle, int bSymbolField) {
    ReportCanvas* c = Canvas();
    if (!c) return;
    ReportFontSet s;
    s.face = szFace;
    // A column's size is bounded as the word font's is (no overflow).
    s.height = std::clamp(nPoints, 0, kMaxWordPoints) * c->LogPixelsY() / 72;
    s.weight = (fStyle & kColumnBold) ? 700 : 400;
    s.italic = (fStyle & kColumnItalic) != 0;
    s.symbol = bSymbolField != 0;
    // A configured script size is taken as it is; 0 means half the cell font's height.
    const int sub = cReportMode == kReportPrinter ? nPrintSubsFontSize : nSubsFontSize;
    s.scriptHeight = sub != 0 ? sub : s.height / 2;
    // Symbol fonts are left out of the reuse on both sides, so they are made anew each time.
    if (!s.symbol && gHaveFontSet && gFontCanvas == c && s.height == gFontSet.height &&
        s.weight == gFontSet.weight && s.italic == gFontSet.italic && !gFontSet.symbol &&
        SameFace(s.face, gFontSet.face)) {
        c->UseFont(kFontCell);
        return;
    }
    // The box comes once per program run. The set is still recorded as current afterwards, so the
    // same font is not tried again for each cell.
    if (!c->MakeFonts(s) && !gFontMessageShown) {
        gFontMessageShown = true;
        BeepMessageBox(hMainWnd, "Unable to create font", s.face.c_str(), 0);
    }
    gFontSet = s;
    gFontCanvas = c;
    gHaveFontSet = true;
    c->UseFont(kFontCell);
    nReportLineHeight = c->FontHeight(kFontCell);
}

namespace {

// Reads the four margin keys: value in inches, or -1 for an empty key.
double MarginKey(const char* section, const char* key, PrintUnits u) {
    char buf[32];
    // A missing key gives 1.0 in the section's own unit, which is an inch only when the units are
    // inches.
    getinistring(nullptr, section, key, "1.0", buf, sizeof buf, 0);
    if (!buf[0]) return -1;
    return MarginInches(ParseMargin(buf), u);
}

PrintUnits SectionUnits(const char* section) {
    char buf[16];
    getinistring(nullptr, section, "Units", "inch", buf, sizeof buf, 0);
    return ParseUnits(buf, PrintUnits::kInch);
}

bool Yes(const char* key) {
    char buf[8];
    getinistring(nullptr, lpszReportSection, key, "", buf, sizeof buf, 0);
    // Only the exact capitals count; a missing key or "Yes" reads as no.
    return std::strcmp(buf, "YES") == 0;
}

}  // namespace

// The caller must have set nPrintableWidth, nPrintableHeight and the resolution in ReportPage: the
// edges are worked out from them, and the right and bottom margins are then taken off them.
void setupreportpage(const ReportDevice& d) {
    LocalTime now = host().Now();
    bHeadNums = Yes("HeadNums");
    bHeadDate = Yes("HeadDate");
    bHeadTime = Yes("HeadTime");
    bHeadStrategy = Yes("HeadStrategy");
    char buf[48];
    // Year first for country 1, as the program always wrote it.
    if (host().ProfileInt("intl", "iCountry", 44, "") == 1)
        std::snprintf(buf, sizeof buf, "%d/%d/%d", now.year % 100, now.month, now.day);
    else
        std::snprintf(buf, sizeof buf, "%d/%d/%d", now.day, now.month, now.year % 100);
    szDateText = buf;
    std::snprintf(buf, sizeof buf, "%d:%02d", now.hour, now.minute);
    szTimeText = buf;
    const PrintUnits u = SectionUnits(lpszReportSection);
    bInch = u == PrintUnits::kInch;
    // Margins are measured from the paper's edge, but drawing starts at the printable area, so the
    // unprintable strip is taken off each margin. With an offset of 100 pixels, a left margin of
    // 600 becomes 500. For the right, paper 4960, printable 4750 and offset 100 give a strip of
    // 110.
    const int edges[4] = {d.physOffsetX, d.physWidth - nPrintableWidth - d.physOffsetX, d.physOffsetY,
                          d.physHeight - nPrintableHeight - d.physOffsetY};
    const char* keys[4] = {"Left", "Right", "Top", "Bottom"};
    int* out[4] = {&ReportPage.nLeft, &ReportPage.nRight, &ReportPage.nTop, &ReportPage.nBottom};
    // A margin is at most the paper's size (a larger one is refused later
    // for having no room, not wrapped).
    const int across = std::max(d.physWidth, d.horzRes), down = std::max(d.physHeight, d.vertRes);
    const int paper[4] = {across, across, down, down};
    for (int k = 0; k < 4; ++k) {
        double inches = MarginKey(lpszReportSection, keys[k], u);
        // An empty key leaves the margin at the value ReportPage already holds.
        if (inches < 0) continue;
        int dpi = k < 2 ? ReportPage.nLogPixelsX : ReportPage.nLogPixelsY;
        int v = std::min(MarginPixels(inches, PrintUnits::kInch, dpi), std::max(paper[k], 0)) - edges[k];
        *out[k] = v < 0 ? 0 : v;
    }
    // Left and top stay in here: SetOrigin shifts the drawing by them, and widths and page limits
    // subtract them where they are used.
    nPrintableWidth -= ReportPage.nRight;
    nPrintableHeight -= ReportPage.nBottom;
    szHeaderText = readheadertext("Header");
}

namespace {

// A document's paper and margins (twips) as the writer gets them.
struct DocumentPage {
    long width = kA4WidthTwips, height = kA4HeightTwips;
    bool landscape = false;
    long m[4] = {0, 0, 0, 0};  // left, right, top, bottom
    long across() const { return (landscape ? height : width) - m[0] - m[1]; }
    long down() const { return (landscape ? width : height) - m[2] - m[3]; }
};

// Without a usable device the paper stays A4. Otherwise pixels become twips: 4960 pixels at 600
// dots an inch is 11904.
DocumentPage DocumentPageOf(const char* szSection, const ReportDevice* d) {
    DocumentPage p;
    if (d && d->logPixelsX > 0 && d->logPixelsY > 0 && d->physWidth > 0 && d->physHeight > 0) {
        p.width = long(d->physWidth) * kTwipsPerInch / d->logPixelsX;
        p.height = long(d->physHeight) * kTwipsPerInch / d->logPixelsY;
        p.landscape = d->landscape;
    }
    const PrintUnits u = SectionUnits(szSection);
    const char* keys[4] = {"Left", "Right", "Top", "Bottom"};
    for (int k = 0; k < 4; ++k) {
        double inches = MarginKey(szSection, keys[k], u);
        if (inches < 0) inches = MarginInches(1.0, u);  // an empty key: the default
        const long paper = k < 2 ? p.width : p.height;
        p.m[k] = std::min<long>(MarginPixels(inches, PrintUnits::kInch, kTwipsPerInch), paper);
    }
    return p;
}

// A line of a font of `points` in a document, twips (single spacing).
long DocumentLine(int points) { return long(std::clamp(points, 1, kMaxWordPoints)) * 24; }

}  // namespace

// Asks whether the least useful content fits between the margins. Sections other than the report's
// need an inch across and one line of the word font. The report needs two lines of its largest
// font and its first column, of which an inch is enough: a 10-point word font and a 12-point
// column ask for 576 twips down.
int documentpagehasroom(const char* szSection, const ReportDevice* d) {
    const DocumentPage p = DocumentPageOf(szSection, d);
    long across = kTwipsPerInch, down = DocumentLine(nWordPoints);
    if (std::strcmp(szSection, lpszReportSection) == 0) {
        // The title row and a row, each a line of its columns' largest font.
        const ColumnList& list = reportcolumnlist();
        long line = DocumentLine(nWordPoints);
        for (const ReportColumn& col : list.columns) line = std::max(line, DocumentLine(int(col.nPoints)));
        down = 2 * line;
        if (!list.columns.empty()) across = std::clamp<long>(long(list.columns.front().nWidth), 1, kTwipsPerInch);
    }
    return p.across() >= across && p.down() >= down ? 1 : 0;
}

void setupdocumentpage(const char* szSection, const ReportDevice* d) {
    const DocumentPage p = DocumentPageOf(szSection, d);
    const long width = p.width, height = p.height;
    const long* m = p.m;
    nPrintableWidth = int(width);
    bInch = SectionUnits(szSection) == PrintUnits::kInch;
    // The label and value columns together fill the width between the
    // margins; the value keeps an inch of it where there is one. The writer
    // gives a cell of no width an inch, so the label is a twip at least.
    const long room = std::max<long>(width - m[0] - m[1], 0);
    // On paper 11906 twips wide with margins of 1440 each, room is 9026. The label may then take
    // up to 7586, and at its default of 1440 the value gets the other 7586.
    const long value = std::min<long>(1440, room);
    nExportLabelWidth = readboundedint(nullptr, szSection, "ExportFieldWidth", 1440, 1, int(std::max<long>(room - value, 1)));
    nExportValueWidth = std::max<long>(room - nExportLabelWidth, 1);
    // The writer takes the margins as left, top, right, bottom, while m holds left, right, top,
    // bottom.
    if (!p.landscape)
        QvxWordPageSetup(width, height, m[0], m[2], m[1], m[3]);
    else
        QvxWordPageSetup(height, width, m[0], m[2], m[1], m[3]);
    char buf[61];
    getinistring(nullptr, szSection, "Header", "", buf, sizeof buf, 0);
    // Only the report's own header goes through readheadertext, which puts today's date in; other
    // sections use their text as stored.
    szHeaderText = std::strcmp(szSection, lpszReportSection) == 0 ? readheadertext("Header") : buf;
}

// Columns follow one another without a gap. At 96 dots an inch a first column of 1440 twips runs
// from 0 to 96, or from 32 to 128 in the on-screen hit list. The measure edges are set only with
// bBoth, so a later call with 0 for another resolution leaves the preview's page measuring intact.
void placereportcolumns(int bBoth) {
    ReportCanvas* c = Canvas();
    const int dpi = c ? c->LogPixelsX() : ReportPage.nLogPixelsX;
    int x = HitListScreen() ? 32 : 0;
    for (ReportColumn& col : reportcolumnlist().columns) {
        col.xLeft = x;
        x += int(long(col.nWidth) * dpi / 1440);
        col.xRight = x;
        if (bBoth) {
            col.xMeasureLeft = col.xLeft;
            col.xMeasureRight = col.xRight;
        }
    }
}

// One margin serves all columns. A border of 3 points at 600 dots an inch is 25 pixels, but a
// column of 24 twips, 10 pixels wide, brings it down to 2. A column without width makes it 0.
int reportcellmargin(int dpi) {
    long long m = (long long)std::max(dpi, 0) * std::clamp(nReportBorder, 0, kMaxReportBorder) / 72;
    // Each column keeps half its width for text.
    for (const ReportColumn& col : reportcolumnlist().columns)
        m = std::min(m, std::max<long long>((long long)col.nWidth * dpi / 1440, 0) / 4);
    return int(m);
}

void loadreportfooter() {
    freereportfooter();
    if (!InitSettings.szFooterFile[0]) return;
    std::FILE* f = std::fopen(InitSettings.szFooterFile, "rb");
    if (!f) return;
    std::string line;
    int c;
    auto endLine = [&]() {
        if (line.size() > 144) line.resize(144);
        // The line count must match the text, because the page setup keeps nReportFooterLines
        // lines free at the bottom for it.
        szReportFooter += line + "\r\n";
        ++nReportFooterLines;
        line.clear();
    };
    while ((c = std::fgetc(f)) != EOF) {
        if (c == '\n') {
            endLine();
        } else if (c != '\r') {
            line += char(c);
        }
    }
    // A last line without a line end still counts.
    if (!line.empty()) endLine();
    std::fclose(f);
}

void freereportfooter() {
    szReportFooter.clear();
    nReportFooterLines = 0;
}

// preparereportpage counts these lines to reserve header room and drawreportstrategy draws them,
// so both have to go through this list.
std::vector<std::string> reportstrategylines() {
    std::vector<std::string> lines;
    if (!bSavedQuery) return lines;
    lines.push_back(LangString(1133));
    for (int r = 0; r < nMaskRows && r < kMaxMaskRows; ++r) {
        if (!ghRowText[r] || ghRowText[r]->empty()) continue;
        const int code = gSavedConnector[r];
        const char* label = searchfieldlabel(r);
        lines.push_back(dialogconnectorword(code) + *ghRowText[r] + " / " + (label ? label : ""));
    }
    return lines;
}

int drawreportstrategy(int y, int bDraw) {
    ReportCanvas* c = Canvas();
    for (const std::string& line : reportstrategylines()) {
        if (bDraw && c) c->Text(0, y, line.data(), line.size());
        // Advances without bDraw too, so a measured header is as tall as a drawn one.
        y += nReportLineHeight;
    }
    return y;
}

int drawpageheader() {
    const bool flags = bHeadNums || bHeadDate || bHeadTime || bHeadStrategy;
    // An export has a header only when there is a header text; the page number, date, time and
    // strategy flags matter for print and preview alone.
    if (szHeaderText.empty() && !(cReportMode != kReportExport && flags)) return 1;
    if (Document()) {
        QvxWordFont(szWordFont, nWordPoints, kWordBold | kWordItalic);
        QvxWordHeader("\r\n");
        QvxWordHeader(szHeaderText.c_str());
        QvxWordHeader("\r\n");
        return 1;
    }
    if (TextFile()) return 1;
    selectreportfont(szWordFont, nWordPoints, kColumnBold | kColumnItalic, 0);
    // Printed: the lines drawn; the preview measures the same lines only.
    ReportCanvas* c = Canvas();
    const bool draw = cReportMode == kReportPrinter && c;
    const int width = nPrintableWidth - ReportPage.nLeft;
    auto line = [&](std::string text, int align) {
        CellRect r{0, yReport, width, 0};
        if (draw && !text.empty()) layoutmarkuptext(*c, text, &r, align, nReportLineHeight);
    };
    line(szHeaderText, kLayoutCentre);
    if (draw && bHeadNums) {
        char page[32];
        // Counted only when drawn, so measuring a header uses up no page number. It shares the
        // line with the centred header text, as yReport moves only afterwards.
        std::snprintf(page, sizeof page, "   Page %d", ++nPageCount);
        line(page, kLayoutRight);
    }
    yReport += nReportLineHeight;
    if (bHeadStrategy || bHeadDate || bHeadTime) {
        std::string when = bHeadDate ? szDateText : "";
        if (bHeadTime) when += (when.empty() ? "" : " at ") + szTimeText;
        // yReport does not move between this and the strategy, so the date and time stand at the
        // right of the first strategy line.
        line(when, kLayoutRight);
        if (bHeadStrategy) {
            yReport = drawreportstrategy(yReport, draw);
            // The strategy appears on the first page only. Later headers are shorter, and
            // setupreportpage reads the key again for the next run.
            bHeadStrategy = 0;
        } else {
            yReport += nReportLineHeight;
        }
    }
    // Leaves a blank line below the header. A header text alone therefore takes two lines and one
    // with a date three, which preparereportpage counts the same way.
    yReport += nReportLineHeight;
    return 1;
}

void drawcellbox(int left, int top, int right, int bottom, int pen) {
    ReportCanvas* c = Canvas();
    if (!c) return;
    c->Line(left, top, right, top, pen);
    // Style 2 leaves out the upright lines, so rows are divided by horizontal rules only.
    if (InitSettings.iHitListStyle != 2) c->Line(right, top, right, bottom, pen);
    c->Line(right, bottom, left, bottom, pen);
    if (InitSettings.iHitListStyle != 2) c->Line(left, bottom, left, top, pen);
}

namespace {

bool IsStructureColumn(const ColumnList& list, size_t i) { return int(i) == list.structureColumn; }

std::string ColumnTitle(const ColumnList& list, size_t i) {
    const ReportColumn& col = list.columns[i];
    std::string title;
    // Exports and print show the field's name from the mask, while the screen shows the column's
    // own heading.
    const bool names = cReportMode == kReportExport || (cReportMode == kReportPrinter && !bPreviewShown);
    if (names) {
        if (IsStructureColumn(list, i))
            title = "Structure";
        else if (col.iField >= 0 && col.iField < kMaxReportFields)
            title = ReportFields[col.iField].szName;
    } else {
        title = col.szHeading;
        // A structure column without a heading of its own reads as printed.
        if (IsStructureColumn(list, i) && title.size() == 11 &&
            std::equal(title.begin(), title.end(), "[STRUCTURE]",
                       [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; }))
            title = "Structure";
    }
    if (cDataType == 1 && !bPreviewShown && (cReportMode == kReportPrinter || HitListScreen()) &&
        title.compare(0, 6, "Title:") == 0)
        title.replace(0, 6, "Name:");
    return title;
}

// A cell text as a text file gets it: one line, codes gone, no trailing blank.
std::string TextFileCell(const std::string& text) {
    // Line ends turn into blanks first, so one at the end of the text is trimmed along with the
    // blanks.
    std::string t = exportplaintext(text, true);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

bool RowBoxes() { return (cReportMode == kReportPrinter || bPreviewShown) && !bPrintHitList; }

}  // namespace

int drawheaderrow() {
    forgetreportfont();
    ColumnList& list = reportcolumnlist();
    if (Document()) QvxWordSetOption(18);
    int height = 0;
    const int top = yReport;
    for (size_t i = 0; i < list.columns.size(); ++i) {
        const ReportColumn& col = list.columns[i];
        const bool last = i + 1 == list.columns.size();
        const std::string title = ColumnTitle(list, i);
        if (Document()) {
            QvxWordFont(col.szFace, int(col.nPoints), kWordBold);
            QvxWordCell(title.c_str(), long(col.nWidth), last, int(col.fStyle & (kColumnCentre | kColumnRight)),
                        nullptr);
        } else if (TextFile()) {
            writeexporttext(TextFileCell(title) + (last ? "\r\n" : szSeparator));
        } else if (Canvas()) {
            selectreportfont(col.szFace, int(col.nPoints), kColumnBold, 0);
            // On paper the title row ends at the page's end too.
            const int limit = cReportMode == kReportPrinter && yPageLimit > top ? yPageLimit : top;
            CellRect r{col.xLeft + nCellMargin, top, col.xRight - nCellMargin, limit};
            int h = layoutmarkuptext(*Canvas(), title, &r, 0x10 + Align(col.fStyle), nReportLineHeight);
            height = std::max(height, h);
        }
    }
    if (Drawn()) {
        yReport += height;
        // Boxes wait until all titles are laid out, because the tallest title sets the height of
        // the whole row.
        if (RowBoxes())
            for (const ReportColumn& col : list.columns) drawcellbox(col.xLeft, top, col.xRight, yReport, 4);
    }
    return 1;
}

// Finishes the current page and, unless bLast, begins the next. False means the next page could
// not be started; bPageFailed is then set, which keeps runreport from ending a page that was never
// begun.
bool endreportpage(int bLast) {
    if (cReportMode == kReportExport) {
        if (Document() && !szReportFooter.empty()) {
            QvxWordFont(szWordFont, nWordPoints, kWordBold | kWordItalic);
            QvxWordFooter("\r\n");
            QvxWordFooter(szReportFooter.c_str());
        }
        return true;
    }
    if (cReportMode != kReportPrinter || !Canvas()) return true;
    ReportCanvas& c = *Canvas();
    if (!szReportFooter.empty()) {
        selectreportfont(szWordFont, nWordPoints, kColumnBold | kColumnItalic, 0);
        // The footer goes just below the page limit, into the lines set aside for it, and yReport
        // stays untouched.
        CellRect r{0, yPageLimit, nPrintableWidth - ReportPage.nLeft, 0};
        layoutmarkuptext(c, szReportFooter, &r, kLayoutCentre, nReportLineHeight);
    }
    c.EndPage();
    if (bLast) return true;
    if (!c.StartPage()) {
        bPageFailed = 1;
        ErrorBox(hMainWnd, 76);
        return false;
    }
    forgetreportfont();
    // The origin is set again for the new page, since the row and column positions count from the
    // margins.
    c.SetOrigin(ReportPage.nLeft, ReportPage.nTop);
    return true;
}

namespace {

// The record of row k of the run: the next hit, or the next sorted one.
long RowRecord(const ReportRows& rows, size_t k, bool sorted) {
    if (!sorted) return rows.first + k < rows.hits.size() ? rows.hits[rows.first + k] : -1;
    // This ignores k: the sort table keeps its own place, so it has to be called exactly once per
    // row and in order.
    return nextsortedrecord();
}

struct Cell {
    std::string text;
    long struc = -1;
};

// The cell of column i of the loaded record.
Cell CellOf(const ColumnList& list, size_t i, long rec, long struc) {
    Cell cell;
    if (IsStructureColumn(list, i)) {
        cell.struc = struc;
        return cell;
    }
    const ReportColumn& col = list.columns[i];
    // Reads from the record text loaded last, so getcachedrecord for rec has to come first.
    cell.text = getcolumntext(rec, col.iField);
    return cell;
}

bool SymbolField(const ReportColumn& col) {
    return col.iField >= 0 && col.iField < kMaxReportFields && ReportFields[col.iField].bKind == 1;
}

// The row's height on canvas c between each column's edges (measure edges
// on the preview's printer metrics).
int MeasureRow(ReportCanvas& c, const ColumnList& list, const std::vector<Cell>& cells, bool measureEdges,
               int margin) {
    ReportCanvas* saved = pReportCanvas;
    // selectreportfont works on the global canvas, so it is switched for the measuring and put
    // back at the end. The heights come from the fonts of c even while another canvas is being
    // painted.
    pReportCanvas = &c;
    int height = 0;
    for (size_t i = 0; i < list.columns.size(); ++i) {
        const ReportColumn& col = list.columns[i];
        const int left = measureEdges ? col.xMeasureLeft : col.xLeft;
        const int right = measureEdges ? col.xMeasureRight : col.xRight;
        if (IsStructureColumn(list, i)) {
            selectreportfont(col.szFace, int(col.nPoints), 0, 0);
            height = std::max(height, c.Structure(cells[i].struc, left + margin, right - margin, yReport,
                                                  nReportLineHeight, false));
            continue;
        }
        selectreportfont(col.szFace, int(col.nPoints), col.fStyle & (kColumnBold | kColumnItalic), SymbolField(col));
        CellRect r{left + margin, yReport, right - margin, yReport};
        height = std::max(height, layoutmarkuptext(c, cells[i].text, &r, 0x410 + Align(col.fStyle),
                                                   nReportLineHeight));
    }
    pReportCanvas = saved;
    return height;
}

void BreakLine() {
    ReportCanvas* c = Canvas();
    yReport += 5;
    int right = 0;
    for (const ReportColumn& col : reportcolumnlist().columns) right = std::max(right, col.xRight);
    if (c) c->BreakLine(0, right, yReport);
    yReport += 5;
    ++nPageCount;
}

}  // namespace

// Adds up row heights as the printer would place them. With a limit of 1000, a header of 100 and
// rows of 300, three rows reach exactly 1000 and still fit; the fourth starts a page, and the sum
// goes on from 400. A row that comes first on its page never breaks, however tall, so no page is
// left empty. pMeasureCanvas must be set.
void measurepreviewpages(const std::vector<long>& records) {
    ColumnList& list = reportcolumnlist();
    lPageStarts.clear();
    ySimulated = nHeaderHeight;
    for (long rec : records) {
        getcachedrecord(rec, 0);
        const long struc = list.structureColumn >= 0 && pfnReportStructure ? pfnReportStructure(rec) : -1;
        std::vector<Cell> cells;
        for (size_t i = 0; i < list.columns.size(); ++i) cells.push_back(CellOf(list, i, rec, struc));
        const int h = MeasureRow(*pMeasureCanvas, list, cells, true, nMeasureMargin);
        if (ySimulated + h > yPageLimit && ySimulated > nHeaderHeight) {
            ySimulated = nHeaderHeight + h;
            if (lPageStarts.size() < kMaxPageStarts) lPageStarts.push_back(rec);
        } else {
            ySimulated += h;
        }
    }
    releasecachedblocks();
    bRemeasure = 0;
}

// Writes the rows of the window to the current output, from the yReport the caller left after the
// title row. Gives 0 only when the record files cannot be opened; a cancelled or failed print
// still gives 1.
int renderreport(const ReportRows& rows) {
    ColumnList& list = reportcolumnlist();
    // Each paint makes its fonts: the canvas may be another one at the same place.
    forgetreportfont();
    bFoldSymbols = cReportMode == kReportExport || HitListScreen();
    nCellTextMode = HitListScreen() || bPrintHitList ? 2 : 3;
    if (!hFlatIndexFile && !openflatfiles(CurrentDb().szFlatPtrFile)) return 0;
    // Trims the window to the hits that exist, and to 0 when it starts past their end.
    const size_t count = std::min(rows.count, rows.hits.size() > rows.first ? rows.hits.size() - rows.first : 0);
    const bool sorted = iSortPrimary >= 0 && !HitListScreen();
    if (sorted) {
        if (!bSorted) {
            // A range by hits means places in the sorted report, so all hits are sorted first. For
            // hits 11 to 20 of 50, the table holds 50 entries, the first 10 are taken off below,
            // and the next 10 are written. In other cases only the window is sorted.
            const bool whole = bRangeByHits && bInReportRun;
            std::vector<long> keys(whole ? rows.hits.begin() : rows.hits.begin() + long(rows.first),
                                   whole ? rows.hits.end() : rows.hits.begin() + long(rows.first + count));
            buildsorttable(keys);
        } else {
            // The table is kept from an earlier paint, whose taken entries have to be free again.
            cleartakenmarks(long(SortTable.size()));
        }
        if (bRangeByHits && bInReportRun) takefirstentries(long(rows.first));
        if (bPreviewShown && OnScreen()) takefirstentries(lTopRow);
    }
    QvxWordSetOption(9);
    // The preview's first paint finds every printed page start at once;
    // later paints (and the rest of this one) draw the breaks found.
    if (bPreviewShown && OnScreen() && bRemeasure && pMeasureCanvas && !bPuxType) {
        // Reads the table directly instead of through nextsortedrecord, so measuring takes no
        // entry away from the drawing loop.
        std::vector<long> order;
        if (sorted && bSorted)
            for (const ReportSortEntry& e : SortTable) order.push_back(e.lRecord);
        else
            order.assign(rows.hits.begin() + long(rows.first), rows.hits.begin() + long(rows.first + count));
        measurepreviewpages(order);
    }
    bool pageHasRow = false;
    for (size_t k = 0; k < count; ++k) {
        // On screen, rows starting below the area to paint are not even loaded.
        if (OnScreen() && yReport + yViewTop > PaintLastY) break;
        const long rec = RowRecord(rows, k, sorted && bSorted);
        if (rec < 0) break;
        getcachedrecord(rec, 0);
        const long struc = list.structureColumn >= 0 && pfnReportStructure ? pfnReportStructure(rec) : -1;
        std::vector<Cell> cells;
        for (size_t i = 0; i < list.columns.size(); ++i) cells.push_back(CellOf(list, i, rec, struc));
        // Page breaks: the printer's own, or the preview's simulated page.
        // A row taller than a whole page is cut above the page's end, where
        // a mark says so; nothing is printed below the page.
        int cutAt = 0;
        if (cReportMode == kReportPrinter && Canvas() && !bPuxType) {
            int h = MeasureRow(*Canvas(), list, cells, false, nCellMargin);
            // At yReport 900 with a limit of 1000, a row of 200 moves to a new page. Without
            // pageHasRow, a row taller than the page would leave an empty page behind before being
            // cut.
            if (pageHasRow && yReport + h > yPageLimit) {
                if (!endreportpage(0)) break;
                yReport = 0;
                drawpageheader();
                drawheaderrow();
                pageHasRow = false;
            }
            // Checked after the break, when yReport may have changed. With a limit of 1000 and
            // lines of 40, the text stops at 960 and the mark takes the last line. The minimum of
            // 1 matters because 0 means "not cut".
            if (yReport + h > yPageLimit) cutAt = std::max(yPageLimit - nReportLineHeight, 1);
        } else if (bPreviewShown && OnScreen() &&
                   std::find(lPageStarts.begin(), lPageStarts.end(), rec) != lPageStarts.end()) {
            BreakLine();
        }
        const int top = yReport;
        int height = 0;
        for (size_t i = 0; i < list.columns.size(); ++i) {
            const ReportColumn& col = list.columns[i];
            const bool last = i + 1 == list.columns.size();
            const int style = int(col.fStyle & (kColumnCentre | kColumnRight));
            if (TextFile()) {
                // A text file cannot hold the drawing, so the word STR keeps its column in place.
                writeexporttext((IsStructureColumn(list, i) ? std::string("STR") : TextFileCell(cells[i].text)) +
                                (last ? "\r\n" : szSeparator));
                continue;
            }
            if (Document()) {
                if (IsStructureColumn(list, i)) {
                    QvxPicture pic;
                    long width = 0;
                    bool have = cells[i].struc >= 0 && pfnStructurePicture &&
                                pfnStructurePicture(cells[i].struc, &pic, &width);
                    // Without a picture the cell is still written, empty, so that the row keeps
                    // its number of cells.
                    QvxWordCell("", long(col.nWidth), last, style, have ? &pic : nullptr);
                } else {
                    QvxWordFont(col.szFace, int(col.nPoints), int(col.fStyle & (kColumnBold | kColumnItalic)));
                    QvxWordCell(cells[i].text.c_str(), long(col.nWidth), last, style, nullptr);
                }
                continue;
            }
            if (!Canvas()) continue;
            if (IsStructureColumn(list, i)) {
                selectreportfont(col.szFace, int(col.nPoints), 0, 0);
                const int left = col.xLeft + nCellMargin, right = col.xRight - nCellMargin;
                // In a cut row a structure is drawn only when it ends above the mark.
                if (cutAt && yReport + Canvas()->Structure(cells[i].struc, left, right, yReport, nReportLineHeight,
                                                           false) > cutAt)
                    continue;
                height = std::max(height, Canvas()->Structure(cells[i].struc, left, right, yReport,
                                                              nReportLineHeight, true));
                continue;
            }
            selectreportfont(col.szFace, int(col.nPoints), col.fStyle & (kColumnBold | kColumnItalic),
                             SymbolField(col));
            if (cutAt && cutAt <= yReport) continue;  // no line of it fits above the mark
            CellRect r{col.xLeft + nCellMargin, yReport, col.xRight - nCellMargin, cutAt ? cutAt : yReport};
            height = std::max(height, layoutmarkuptext(*Canvas(), cells[i].text, &r, 0x10 + Align(col.fStyle),
                                                       nReportLineHeight, HitListScreen()));
        }
        if (cutAt && Canvas() && !list.columns.empty()) {
            static const char kCutMark[] = "[...]";
            Canvas()->UseFont(kFontCell);
            Canvas()->Text(list.columns.front().xLeft + nCellMargin, cutAt, kCutMark, sizeof kCutMark - 1);
            // A cut row fills the page to its limit, so the next row is bound to start a new page.
            height = std::max(0, yPageLimit - yReport);
        }
        releasecachedblocks();
        if (Drawn() && Canvas()) {
            if (!bPreviewShown && lRecordCount > 0 && CountBits(kBitsMarked, rec, rec) == 1) {
                int side = std::min(height, 16);
                Canvas()->Bookmark(0, yReport, side, yReport + side);
            }
            if (HitListScreen() && bRecordRows) {
                // The two lists grow together: one index gives a row's top and its record.
                yRowStart.push_back(top);
                lRowRecord.push_back(rec);
            }
            yReport += height;
            if (HitListScreen() && rec == lSelectedRow && !list.columns.empty())
                Canvas()->Invert(list.columns.front().xLeft, top, list.columns.back().xRight, yReport);
            if (RowBoxes())
                for (const ReportColumn& col : list.columns) drawcellbox(col.xLeft, top, col.xRight, yReport, 1);
            pageHasRow = true;
            // Looked at only after a row is finished, so the last row is complete and runreport
            // still ends the page.
            if (cReportMode == kReportPrinter && bPrintCancel) break;
        }
    }
    if (Document()) QvxWordEndTable();
    // The preview keeps its table so that the next paint need not sort again.
    if (!bPreviewShown) freesorttable();
    return 1;
}

// Sets the measures from device d and works out where page breaks fall. The mode and preview flags
// are changed for the duration and put back at the end.
void setuppreviewpage(const ReportDevice& d, int bPreview) {
    ReportPage.nLogPixelsX = d.logPixelsX;
    ReportPage.nLogPixelsY = d.logPixelsY;
    nPrintableWidth = d.horzRes - 10;
    nPrintableHeight = d.vertRes - 15;
    const int saved = cReportMode, shown = bPreviewShown;
    cReportMode = kReportScreen;
    setupreportpage(d);
    forgetreportfont();
    selectreportfont(szWordFont, nWordPoints, kColumnBold | kColumnItalic, 0);
    // Positions count from the top margin, so that is taken off with the footer: a height of 3000,
    // a top margin of 200 and two footer lines of 50 leave 2700.
    yPageLimit = nPrintableHeight - ReportPage.nTop - nReportFooterLines * nReportLineHeight;
    readreportborder();
    nMeasureMargin = nCellMargin = reportcellmargin(d.logPixelsX);
    placereportcolumns(1);
    yReport = 0;
    if (bPreview) {
        // The page header and title row as the printer prints them (field
        // names, not the headings the preview shows), so that the preview
        // breaks its pages where the printer does.
        cReportMode = kReportPrinter;
        bPreviewShown = 0;
        drawpageheader();
        drawheaderrow();
    }
    // Simulated pages start their rows here, below the header and title row.
    nHeaderHeight = yReport;
    cReportMode = saved;
    bPreviewShown = shown;
    forgetreportfont();
}

namespace {

// The measures a run sets for its own device; the preview and the hit list
// on screen get theirs back when it ends.
struct KeptMetrics {
    // The values are taken when the object is built, so it has to be declared before a run changes
    // any of them.
    ReportMetrics page = ReportPage;
    int cellMargin = nCellMargin, printableWidth = nPrintableWidth, printableHeight = nPrintableHeight;
    int pageLimit = yPageLimit, lineHeight = nReportLineHeight, pageCount = nPageCount, y = yReport;
    int inch = bInch;
    std::string header = szHeaderText;
    std::vector<ReportColumn> columns = reportcolumnlist().columns;

    void Restore() const {
        ReportPage = page;
        nCellMargin = cellMargin;
        nPrintableWidth = printableWidth;
        nPrintableHeight = printableHeight;
        yPageLimit = pageLimit;
        nReportLineHeight = lineHeight;
        nPageCount = pageCount;
        yReport = y;
        bInch = inch;
        szHeaderText = header;
        std::vector<ReportColumn>& now = reportcolumnlist().columns;
        // Only the drawing edges go back, column by column; the shorter of the two lists sets how
        // many.
        for (size_t i = 0; i < now.size() && i < columns.size(); ++i) {
            now[i].xLeft = columns[i].xLeft;
            now[i].xRight = columns[i].xRight;
        }
    }
};

}  // namespace

// Sets up the printed page and tells whether the header, the title row and one line of the tallest
// font fit on it. The printable size is set before setupreportpage, which reduces it by the
// margins, and the columns are placed before the cell margin and the titles are worked out from
// them.
int preparereportpage(const ReportDevice& d) {
    ReportPage.nLogPixelsX = d.logPixelsX;
    ReportPage.nLogPixelsY = d.logPixelsY;
    nPrintableWidth = d.horzRes - 10;
    nPrintableHeight = d.vertRes - 15;
    setupreportpage(d);
    readreportborder();
    placereportcolumns(0);
    nCellMargin = reportcellmargin(ReportPage.nLogPixelsX);
    ReportCanvas* c = Canvas();
    if (!c) return 0;
    forgetreportfont();
    selectreportfont(szWordFont, nWordPoints, kColumnBold | kColumnItalic, 0);
    // Kept aside because each font selected for a column title below overwrites nReportLineHeight.
    const int wordLine = nReportLineHeight;
    yPageLimit = nPrintableHeight - ReportPage.nTop - nReportFooterLines * wordLine;
    // The page header's lines (as drawpageheader counts them).
    int header = 0;
    const bool flags = bHeadNums || bHeadDate || bHeadTime || bHeadStrategy;
    if (!szHeaderText.empty() || flags) {
        header = 2 * wordLine;
        if (bHeadStrategy)
            header += int(reportstrategylines().size()) * wordLine;
        else if (bHeadDate || bHeadTime)
            header += wordLine;
    }
    // The title row and one line of each column's font.
    const ColumnList& list = reportcolumnlist();
    int titles = 0, row = wordLine;
    for (size_t i = 0; i < list.columns.size(); ++i) {
        const ReportColumn& col = list.columns[i];
        selectreportfont(col.szFace, int(col.nPoints), kColumnBold, 0);
        CellRect r{col.xLeft + nCellMargin, 0, col.xRight - nCellMargin, 0};
        titles = std::max(titles, layoutmarkuptext(*c, ColumnTitle(list, i), &r, kLayoutMeasure + 0x10,
                                                   nReportLineHeight));
        row = std::max(row, nReportLineHeight);
    }
    forgetreportfont();
    const int width = nPrintableWidth - ReportPage.nLeft;
    // The page must be as wide as the first column, though an inch is enough when that column is
    // wider.
    const int first = list.columns.empty() ? 1 : list.columns.front().xRight - list.columns.front().xLeft;
    const bool wide = width > 0 && width >= std::min(first, ReportPage.nLogPixelsX);
    return wide && yPageLimit > 0 && header + titles + row <= yPageLimit ? 1 : 0;
}

int checkreportpage(const ReportDevice& d) {
    // The trial setup changes shared measures that a shown preview or hit list still uses, so they
    // are put back before the answer is given.
    const KeptMetrics kept;
    const int fits = preparereportpage(d);
    kept.Restore();
    return fits;
}

// Runs one printed or exported report from header to footer. A page without room also returns 1,
// with bPageFailed set, so the result alone does not tell whether anything was written.
int runreport(const ReportRows& rows, const ReportDevice* device) {
    const KeptMetrics kept;
    bExportWriteError = 0;
    bPageFailed = 0;
    bInReportRun = 1;
    // A run sorts its own rows: a table the preview keeps is put aside.
    std::vector<ReportSortEntry> previewTable;
    const int previewSorted = bSorted;
    // Swapping leaves an empty table for this run, so freeing it at the end cannot touch the
    // preview's.
    previewTable.swap(SortTable);
    bSorted = 0;
    const int previewShown = bPreviewShown;
    bPreviewShown = 0;
    forgetreportfont();
    if (cReportMode == kReportExport) {
        if (TextFile()) szSeparator = readseparator();
        setupdocumentpage(lpszReportSection, device);
        yReport = 0;
    } else if (cReportMode == kReportPrinter && Canvas()) {
        // Without a device the paper is taken as A4 at the canvas's own resolution.
        const ReportDevice d = device ? *device : a4device(Canvas()->LogPixelsX());
        if (preparereportpage(d)) {
            nPageCount = 0;
            Canvas()->SetOrigin(ReportPage.nLeft, ReportPage.nTop);
            selectreportfont(szWordFont, nWordPoints, kColumnBold | kColumnItalic, 0);
            yReport = 0;
        } else {
            // Nothing is drawn on a page without room.
            ErrorBox(hMainWnd, kMsgNoPageRoom);
            bPageFailed = 1;
        }
    }
    if (!bPageFailed) {
        drawpageheader();
        drawheaderrow();
    }
    int ok = bPageFailed ? 1 : renderreport(rows);
    // The range flag holds for one run only; the next has to set it again.
    bRangeByHits = 0;
    bInReportRun = 0;
    if (cReportMode == kReportExport && Document()) {
        QvxWordFont(szWordFont, nWordPoints, 0);
        endreportpage(0);
    } else if (cReportMode == kReportPrinter && !bPageFailed) {
        endreportpage(1);
    }
    forgetreportfont();
    freesorttable();
    // Has to follow freesorttable, which would otherwise drop the preview's table instead of the
    // run's.
    SortTable.swap(previewTable);
    bSorted = previewSorted;
    bPreviewShown = previewShown;
    // Comes after bPreviewShown is back, because Restore asks reportcolumnlist for the list whose
    // edges it resets.
    kept.Restore();
    if (cReportMode == kReportPrinter && InitSettings.iHitListStyle == 1) bRemeasure = 1;
    return ok;
}

}  // namespace qvx
