#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "golden.h"
#include "platform/qvxword.h"
#include "print/exportsource.h"
#include "print/exporttext.h"
#include "print/layoutslots.h"
#include "print/reportcols.h"
#include "print/reportexport.h"
#include "print/reportrender.h"
#include "print/reportsort.h"
#include "print/reportview.h"
#include "reportfixture.h"
#include "search/savedquery.h"
#include "search/searchstate.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"
#include "textdb/specfile.h"

namespace {

using namespace qvx;

const char kRecords[] =
    "[record]\nF1 = Water\nF2 = H<d>2</d>O\nF3 = 18.02\n"
    "[record]\nF1 = Methane\nF2 = CH<d>4</d>\nF3 = 16.04\n"
    "[record]\nF1 = Ethanol\nF1 = (spirit)\nF2 = C<d>2</d>H<d>6</d>O\nF3 = 46.07\n"
    "[record]\nF1 = Benzene\nF2 = C<d>6</d>H<d>6</d>\nF3 = 78.11\n"
    "[record]\nF1 = acetone\nF2 = C<d>3</d>H<d>6</d>O\nF3 = 58.08  \n"
    "[record]\nF1 = Urea\nF2 = CH<d>4</d>N<d>2</d>O\nF3 = 60.06\n";

const char kColumns[] =
    "Field1=Name,Arial,10,1440,0,0\r\nField2=Formula,Arial,10,1080,0,0\r\n"
    "Field3=Weight,Arial,10,720,512,0\r\n";

ReportRows AllRows() {
    ReportRows rows;
    for (long r = 0; r < lRecordCount; ++r) rows.hits.push_back(r);
    rows.count = rows.hits.size();
    return rows;
}

void Prepare(const std::string& section) {
    reportfix::Open(kRecords, section);
    AllocBits(kBitsMarked, lRecordCount);
    bPrintHitList = 0;
    bPreviewShown = 0;
    bRangeByHits = 0;
    nReportBorder = 3;
    nCellMargin = nMeasureMargin = 4;
    freesorttable();
    loadreportcolumns(0);
    freereportfooter();
    bWordFontRead = 0;
    loadwordfont();
}

std::string TextExport(const ReportRows& rows) {
    std::FILE* f = std::tmpfile();
    cReportMode = kReportExport;
    nExportKind = kExportText;
    hExportFile = f;
    EXPECT_EQ(1, runreport(rows, nullptr));
    hExportFile = nullptr;
    return reportfix::ReadAndClose(f);
}

long Structure(long rec) { return rec == 1 ? -1 : 100 + rec; }

// The data set's folder, the test's own (MakeTestDir would empty it).
std::string SetFolder() {
    const std::string p = szPrefsIniFile;
    return p.substr(0, p.find_last_of("/\\") + 1);
}

// Text exports byte for byte: titles first (field names), the separator,
// CR LF a row, "STR" for the structure, codes gone, sorted rows.
TEST(ReportRender, TextExports) {
    qvxtest::ScopedPortableHost h;
    struct Case {
        std::string section;
        std::string out;
        size_t first = 0, count = 100;
        bool byHits = false;
    } cases[] = {
        {kColumns,
         "Name|Formula|Weight\r\nWater|H2O|18.02\r\nMethane|CH4|16.04\r\nEthanol  (spirit)|C2H6O|46.07\r\n"
         "Benzene|C6H6|78.11\r\nacetone|C3H6O|58.08\r\nUrea|CH4N2O|60.06\r\n"},
        {"Field1=Name,Arial,10,1440,0,0,Compound\r\nField2=[structure],Arial,10,1440,0,0\r\n"
         "Field3=Weight,Arial,10,720,0,0\r\nSeparator=TAB\r\n",
         "Name\tStructure\tWeight\r\nWater\tSTR\t18.02\r\nMethane\tSTR\t16.04\r\n", 0, 2},
        {"Field1=Name,Arial,10,1440,0,1\r\nSeparator=--\r\n",
         "Name\r\nBenzene\r\nEthanol  (spirit)\r\nMethane\r\nUrea\r\nWater\r\nacetone\r\n"},
        {"Field1=Name,Arial,10,1440,0,1\r\nField2=Weight,Arial,10,1440,0,0\r\nSeparator=--\r\nIgnoreCase=1\r\n",
         "Name--Weight\r\nacetone--58.08\r\nBenzene--78.11\r\nEthanol  (spirit)--46.07\r\n"
         "Methane--16.04\r\nUrea--60.06\r\nWater--18.02\r\n"},
        {"Field1=Weight,Arial,10,1440,0,3\r\nField2=Name,Arial,10,1440,0,0\r\n",
         "Weight|Name\r\n58.08|acetone\r\n46.07|Ethanol  (spirit)\r\n18.02|Water\r\n", 2, 3, true},
        {"Field1=Weight,Arial,10,1440,0,3\r\nField2=Name,Arial,10,1440,0,0\r\n",
         "Weight|Name\r\n78.11|Benzene\r\n58.08|acetone\r\n46.07|Ethanol  (spirit)\r\n", 2, 3, false},
        // An empty or blank separator is the bar, not cells run together.
        {"Field1=Name,Arial,10,1440,0,0\r\nField2=Weight,Arial,10,1440,0,0\r\nSeparator=\r\n",
         "Name|Weight\r\nWater|18.02\r\n", 0, 1},
        {"Field1=Name,Arial,10,1440,0,0\r\nField2=Weight,Arial,10,1440,0,0\r\nSeparator=  \r\n",
         "Name|Weight\r\nWater|18.02\r\n", 0, 1},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        Prepare(c.section);
        pfnReportStructure = Structure;
        ReportRows rows = AllRows();
        rows.first = c.first;
        rows.count = std::min(c.count, rows.hits.size() - c.first);
        bRangeByHits = c.byHits;
        EXPECT_EQ(c.out, TextExport(rows));
        EXPECT_EQ(0, bSorted);
    }
    pfnReportStructure = nullptr;
}

// A sorted export started while the preview keeps its own table sorts its
// rows anew and leaves the preview's table as it was.
TEST(ReportRender, ExportBesideThePreview) {
    qvxtest::ScopedPortableHost h;
    Prepare("Field1=Name,Arial,10,1440,0,1\r\n");
    ReportRows rows = AllRows();
    buildsorttable(rows.hits);
    takefirstentries(4);
    bPreviewShown = 1;
    lTopRow = 4;
    EXPECT_EQ("Name\r\nBenzene\r\nEthanol  (spirit)\r\nMethane\r\nUrea\r\nWater\r\nacetone\r\n", TextExport(rows));
    EXPECT_EQ(1, bPreviewShown);
    ASSERT_EQ(1, bSorted);
    ASSERT_EQ(6u, SortTable.size());
    EXPECT_EQ(1u, SortTable[3].bTaken);
    EXPECT_EQ(0u, SortTable[4].bTaken);
    bPreviewShown = 0;
    freesorttable();
}

std::string Pages(const ReportRecorder& r) {
    std::string out;
    for (size_t p = 0; p < r.pages.size(); ++p) {
        out += "page " + std::to_string(p + 1) + "\n";
        for (const std::string& l : r.pages[p]) out += l + "\n";
    }
    return out;
}

const char kNoMargins[] = "Left=0\r\nRight=0\r\nTop=0\r\nBottom=0\r\n";

// Printed pages as the recorder lists them, 96 dots an inch, on a page of
// `height` pixels.
std::string PrintPages(const std::string& section, int height, ReportRecorder& rec, size_t first = 0,
                       size_t count = 100, bool byHits = false) {
    Prepare(section);
    bRangeByHits = byHits;
    ReportRows rows = AllRows();
    rows.first = first;
    rows.count = std::min(count, rows.hits.size() - first);
    ReportDevice d = a4device(96);
    d.vertRes = d.physHeight = height;
    cReportMode = kReportPrinter;
    pReportCanvas = &rec;
    runreport(rows, &d);
    pReportCanvas = nullptr;
    return Pages(rec);
}

TEST(ReportRender, PageLists) {
    qvxtest::ScopedPortableHost h;
    reportfix::PinClock(h.get(), 2002, 3, 7, 9, 5);
    qvxtest::GoldenFile golden("report_pages.txt");
    const std::string cols = std::string(kColumns) + kNoMargins;
    struct Case {
        const char* name;
        std::string section;
        int height;
        bool lines;
    } cases[] = {
        {"header, page number, date and time",
         cols + "Header=Compounds <dd/mm/yy>\r\nHeadNums=YES\r\nHeadDate=YES\r\nHeadTime=YES\r\n", 1000, true},
        {"rows break pages, the title row on each", cols + "Header=Short page\r\nHeadNums=YES\r\n", 100, false},
        {"a row taller than the page left",
         std::string("Field1=Name,Arial,10,1440,0,0\r\nField2=Formula,Arial,10,60,0,0\r\n") + kNoMargins, 120,
         false},
        {"a first row taller than the page", std::string("Field1=Formula,Arial,10,30,0,0\r\n") + kNoMargins, 60,
         false},
        {"strategy on the first page only", cols + "HeadStrategy=YES\r\n", 110, false},
        {"margins in centimetres, a cell border",
         std::string(kColumns) + "Units=CM\r\nLeft=2.54\r\nTop=1.27\r\nRight=0\r\nBottom=0\r\nBorder=6\r\n", 400,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freesavedquery();
        if (std::strstr(c.name, "strategy")) {
            // A reloaded history entry's rows on the search screen's two
            // rows: the first row's text only.
            nMaskRows = 2;
            ghRowText[0] = "water";
            bSavedQuery = 1;
        }
        ReportRecorder rec(96);
        rec.recordLines = c.lines;
        golden.Expect(c.name, PrintPages(c.section, c.height, rec));
    }
    freesavedquery();
    nMaskRows = 0;
}

// The footer's lines are kept whole and take their room from every page.
TEST(ReportRender, Footer) {
    qvxtest::ScopedPortableHost h;
    std::string dir = qvxtest::MakeTestDir();
    std::string footer = dir + "footer.txt";
    std::string longLine(300, 'f');
    std::string text;
    for (int i = 0; i < 4; ++i) text += longLine.substr(0, 140) + "\n";
    qvxtest::WriteFile(footer, text + "last line\n");
    std::snprintf(InitSettings.szFooterFile, sizeof InitSettings.szFooterFile, "%s", footer.c_str());
    loadreportfooter();
    EXPECT_EQ(5, nReportFooterLines);
    EXPECT_EQ(4 * 142 + 11u, szReportFooter.size());
    InitSettings.szFooterFile[0] = 0;
    loadreportfooter();
    EXPECT_EQ(0, nReportFooterLines);
}

// Keys past their bounds read as the nearest bound: the cell margin leaves
// every column half its width, the label column of a document stays
// between the margins with the value column beside it, a twip at least (a
// cell of no width would be written an inch wide) (A4: 11906 twips, inch
// margins).
TEST(ReportRender, KeysPastTheirBounds) {
    qvxtest::ScopedPortableHost h;
    struct Case {
        const char* keys;
        int border, margin, points, most;
        long label, value;
    } cases[] = {
        {"", 3, 4, 10, 50, 1440, 7586},
        {"Border=-5\r\nWordPoints=-5\r\nMaxPrintRecs=-1\r\nExportFieldWidth=-5000\r\n", 0, 0, 10, 0, 1, 9025},
        {"Border=0\r\nWordPoints=0\r\nExportFieldWidth=0\r\n", 0, 0, 10, 50, 1, 9025},
        {"Border=100\r\nWordPoints=1000\r\nMaxPrintRecs=3\r\nExportFieldWidth=20000\r\n", 72, 12, 200, 3,
         7586, 1440},
        {"Border=2147483648\r\nWordPoints=99999999999\r\nMaxPrintRecs=2147483648\r\n"
         "ExportFieldWidth=2147483648\r\n",
         72, 12, 200, INT_MAX, 7586, 1440},
        {"Border=x\r\nWordPoints=big\r\nMaxPrintRecs=\r\n", 3, 4, 10, 50, 1440, 7586},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Prepare(std::string(kColumns) + c.keys);
        readreportborder();
        EXPECT_EQ(c.border, nReportBorder);
        EXPECT_EQ(c.margin, reportcellmargin(96));  // the 720-twip column: 48 pixels
        EXPECT_EQ(c.points, nWordPoints);
        EXPECT_EQ(c.most, readreportint("MaxPrintRecs", 50, 0, INT_MAX));
        setupdocumentpage(lpszReportSection, nullptr);
        EXPECT_EQ(c.label, nExportLabelWidth);
        EXPECT_EQ(c.value, nExportValueWidth);
    }
    nReportBorder = 3;
}

// Margins that leave the page no room for the header and a row: message
// 96 and nothing drawn; one that leaves room prints.
TEST(ReportRender, PagesWithoutRoomAreRefused) {
    qvxtest::ScopedPortableHost h;
    for (const char* margin : {"Top=11", "Top=30", "Left=8.5", "Right=8", "Bottom=11", "Left=99999999999",
                               "Units=cm\r\nTop=29", "Top=1.5"}) {
        SCOPED_TRACE(margin);
        h->messages.clear();
        ReportRecorder rec(96);
        rec.recordLines = false;
        const std::string pages =
            PrintPages(std::string(kColumns) + "Header=Compounds\r\n" + margin + "\r\n", 1123, rec);
        const bool room = std::strcmp(margin, "Top=1.5") == 0;
        EXPECT_EQ(room, pages.find("\ntext ") != std::string::npos) << pages;
        EXPECT_EQ(room ? 0 : 1, bPageFailed);
        if (room) {
            EXPECT_TRUE(h->messages.empty());
        } else {
            ASSERT_EQ(1u, h->messages.size());
            EXPECT_EQ(96, h->messages[0].number);
        }
    }
}

// A page that cannot be started: message 76, the run stops there.
TEST(ReportRender, StartPageFails) {
    qvxtest::ScopedPortableHost h;
    ReportRecorder rec(96);
    rec.recordLines = false;
    rec.failStartPage = 1;
    std::string pages = PrintPages(std::string(kColumns) + kNoMargins, 60, rec);
    ASSERT_EQ(1u, rec.pages.size()) << pages;
    ASSERT_FALSE(h->messages.empty());
    EXPECT_EQ(76, h->messages.back().number);
    EXPECT_EQ(1, bPageFailed);
}

// With a sort and hit numbers 3 to 5 the third to fifth rows of the whole
// sorted list are printed.
TEST(ReportRender, SortedRangeByHits) {
    qvxtest::ScopedPortableHost h;
    ReportRecorder rec(96);
    rec.recordLines = false;
    std::string pages = PrintPages(std::string("Field1=Name,Arial,10,1440,0,1\r\n") + kNoMargins, 1000, rec, 2, 3, true);
    EXPECT_EQ("page 1\ntext 4 0 cell Name\ntext 4 13 cell Methane\ntext 4 26 cell Urea\ntext 4 39 cell Water\n"
              "end page\n",
              pages);
}

// The hit list on screen: columns from x = 32, the bookmark icon of marked
// records, no boxes, never sorted, its last lines room for a subscript.
TEST(ReportRender, HitListOnScreen) {
    qvxtest::ScopedPortableHost h;
    reportfix::Open(kRecords, "");
    installreportfieldhook();
    std::string ini = qvxtest::ReadFile(szIniFile);
    qvxtest::WriteFile(szIniFile, ini + "\r\n[REPORTLIST]\r\nField1=Name,Arial,10,1440,0,1\r\n"
                                        "Field2=Formula,Arial,10,1080,0,1\r\n");
    freehitlistcolumns();
    ASSERT_EQ(1, getreportcolumns(1));
    ASSERT_EQ(2u, ScreenHitListColumns.columns.size());
    AllocBits(kBitsMarked, lRecordCount);
    SetBits(kBitsMarked, 1, 1);
    ReportRecorder rec(96);
    cReportMode = kReportScreen;
    bPreviewShown = 0;
    pReportCanvas = &rec;
    yReport = 0;
    PaintLastY = 30;
    yViewTop = 0;
    nCellMargin = 4;
    placereportcolumns(0);
    ReportRows rows = AllRows();
    renderreport(rows);
    pReportCanvas = nullptr;
    PaintLastY = 0x7FFFFFFF;
    std::string got = Pages(rec);
    EXPECT_EQ("page 1\nfont Arial 13 400\ntext 36 0 cell Water\ntext 132 0 cell H\ntext 139 6 script 2\n"
              "text 142 0 cell O\ntext 36 13 cell Methane\ntext 132 13 cell CH\ntext 146 19 script 4\n"
              "bookmark 0 13 13 26\ntext 36 26 cell Ethanol\ntext 36 39 cell (spirit)\ntext 132 26 cell C\n"
              "text 139 32 script 2\ntext 142 26 cell H\ntext 149 32 script 6\ntext 152 26 cell O\n",
              got);
    // With the row table open: each row's top and record; the highlighted
    // row inverted across the columns, after its bookmark.
    ReportRecorder again(96);
    pReportCanvas = &again;
    yReport = 0;
    PaintLastY = 30;
    lSelectedRow = 1;
    bRecordRows = 1;
    yRowStart.clear();
    lRowRecord.clear();
    renderreport(rows);
    pReportCanvas = nullptr;
    PaintLastY = 0x7FFFFFFF;
    bRecordRows = 0;
    lSelectedRow = -1;
    EXPECT_EQ((std::vector<int>{0, 13, 26}), yRowStart);
    EXPECT_EQ((std::vector<long>{0, 1, 2}), lRowRecord);
    got = Pages(again);
    EXPECT_NE(std::string::npos, got.find("bookmark 0 13 13 26\ninvert 32 13 200 26\n")) << got;
    EXPECT_EQ(got.find("invert"), got.rfind("invert")) << "one row highlighted\n" << got;
    yRowStart.clear();
    lRowRecord.clear();
    freehitlistcolumns();
    cReportMode = kReportExport;
}

// Documents: the printer-less page is A4 with the section's margins; the
// title row, alignments, the header and the footer.
TEST(ReportRender, Documents) {
    qvxtest::ScopedPortableHost h;
    reportfix::PinClock(h.get(), 2026, 12, 24);
    Prepare(std::string(kColumns) + "Header=Compounds <dd/mm/yy>\r\nLeft=2\r\nRight=\r\nUnits=cm\r\n");
    std::string dir = std::string(szIniFile).substr(0, std::string(szIniFile).find_last_of("/\\") + 1);
    qvxtest::WriteFile(dir + "footer.txt", "The footer\n");
    std::snprintf(InitSettings.szFooterFile, sizeof InitSettings.szFooterFile, "%s", (dir + "footer.txt").c_str());
    loadreportfooter();
    InitSettings.szFooterFile[0] = 0;
    cReportMode = kReportExport;
    nExportKind = kExportDocument;
    ASSERT_NE(0, QvxWordCreate((dir + "r.rtf").c_str()));
    ReportRows rows = AllRows();
    rows.count = 2;
    EXPECT_EQ(1, runreport(rows, nullptr));
    std::string rtf = QvxWordDocumentText();
    EXPECT_EQ(1, QvxWordClose());
    freereportfooter();
    nExportKind = kExportText;
    for (const char* want : {"\\paperw11906", "\\paperh16838", "\\margl1133", "\\margr566", "\\margt566",
                             "Compounds 24/12/26", "The footer", "\\qr", "Formula", "Weight", "Water",
                             "Methane", "18.02", "H{\\sub 2}O", "CH{\\sub 4}"})
        EXPECT_NE(std::string::npos, rtf.find(want)) << want << "\n" << rtf;
    EXPECT_LT(rtf.find("Name"), rtf.find("Water"));
}

// Export Report's file is replaced only by a whole one: a save that fails
// part way (a full disc) keeps the earlier file byte for byte and leaves
// nothing beside it; the next export writes it.
TEST(ReportRender, FailedExportKeepsTheEarlierFile) {
    qvxtest::ScopedPortableHost h;
    Prepare(kColumns);
    const std::string dir = SetFolder();
    const std::string before = "an earlier report\r\n" + std::string(5000, 'x');
    // Nothing beside the target: the folder holds the data set's files and it.
    auto files = [&] {
        int n = 0;
        for (auto& e : std::filesystem::directory_iterator(dir)) n += e.is_regular_file() ? 1 : 0;
        return n;
    };
    const int setFiles = files();
    for (bool document : {false, true}) {
        SCOPED_TRACE(document ? "document" : "text");
        const std::string name = document ? "old.rtf" : "old.txt";
        const std::string path = dir + name;
        qvxtest::WriteFile(path, before);
        ReportRows rows = AllRows();
        EXPECT_EQ(document ? "UNABLE to create word file" : "Unable to create file",
                  exportreportfile(dir + "no/such/" + name, document, rows, nullptr));
        h->saveFailsAfter = 100;
        EXPECT_EQ("Error writing file", exportreportfile(path, document, rows, nullptr));
        EXPECT_EQ(before, qvxtest::ReadFile(path));
        EXPECT_EQ(setFiles + 1, files());
        h->saveFailsAfter = -1;
        EXPECT_EQ("", exportreportfile(path, document, rows, nullptr));
        const std::string got = qvxtest::ReadFile(path);
        if (document)
            EXPECT_EQ(0u, got.find("{\\rtf1"));
        else
            EXPECT_EQ(TextExport(rows), got);
        EXPECT_EQ(setFiles + 1, files());
        std::filesystem::remove(path);
    }
    EXPECT_EQ(kExportText, nExportKind);
    EXPECT_EQ(nullptr, pExportBuffer);
}

}  // namespace

namespace {

using namespace qvx;

// The preview's first paint measures every row on the printer's metrics,
// also those below the painted area, and the paints draw the breaks found.
TEST(ReportRender, PreviewBreaksFoundAtTheFirstPaint) {
    qvxtest::ScopedPortableHost h;
    Prepare(kColumns);
    ReportRecorder screen(96), printer(96);
    screen.recordLines = printer.recordLines = false;
    cReportMode = kReportScreen;
    bPreviewShown = 1;
    pReportCanvas = &screen;
    pMeasureCanvas = &printer;
    placereportcolumns(1);
    nHeaderHeight = 26;
    yPageLimit = 60;
    bRemeasure = 1;
    yReport = 0;
    yViewTop = 0;
    PaintLastY = 30;
    ReportRows rows = AllRows();
    renderreport(rows);
    EXPECT_EQ((std::vector<long>{2, 3, 5}), lPageStarts);
    EXPECT_EQ(0, bRemeasure);
    std::string first = Pages(screen);
    EXPECT_LT(first.find("Methane"), first.find("break")) << first;
    EXPECT_LT(first.find("break"), first.find("Ethanol")) << first;
    EXPECT_EQ(std::string::npos, first.find("Benzene")) << first;
    // A later paint of the whole list replays them without measuring.
    ReportRecorder again(96);
    again.recordLines = false;
    pReportCanvas = &again;
    pMeasureCanvas = nullptr;
    yReport = 0;
    PaintLastY = 0x7FFFFFFF;
    renderreport(rows);
    std::string all = Pages(again);
    size_t breaks = 0;
    for (size_t at = all.find("break"); at != std::string::npos; at = all.find("break", at + 1)) ++breaks;
    EXPECT_EQ(3u, breaks) << all;
    EXPECT_LT(all.find("Benzene"), all.find("break", all.find("Benzene"))) << all;
    pReportCanvas = nullptr;
    bPreviewShown = 0;
    cReportMode = kReportExport;
    lPageStarts.clear();
}

}  // namespace

namespace {

using namespace qvx;

std::string SectionKeyOf(const char* key) {
    char buf[128];
    getinistring(nullptr, lpszReportSection, key, "", buf, sizeof buf, 0);
    return buf;
}

// The preview's page on the printer `d`, measured on `measure`, as the
// report view sets it up.
void SetUpPreview(ReportCanvas& measure, const ReportDevice& d) {
    cReportMode = kReportScreen;
    bPreviewShown = 1;
    pReportCanvas = &measure;
    pMeasureCanvas = &measure;
    setuppreviewpage(d, 1);
    pReportCanvas = nullptr;
}

// Print Report or Print Hit List as the command runs it beside a preview:
// the run's own columns, the preview's kept and put back.
void PrintBesidePreview(ReportRecorder& printer, bool hitList, const ReportRows& rows) {
    const KeptReportColumns kept = keepreportcolumns();
    const int shown = bPreviewShown;
    bPrintHitList = hitList;
    if (hitList)
        getreportcolumns(0);
    else
        loadreportcolumns(0);
    cReportMode = kReportPrinter;
    pReportCanvas = &printer;
    ReportDevice d = a4device(printer.LogPixelsX());
    runreport(rows, &d);
    pReportCanvas = nullptr;
    bPrintHitList = 0;
    restorereportcolumns(kept);
    EXPECT_EQ(shown, bPreviewShown);
}

// A report printed at 300 dpi from a 96-dpi preview leaves the preview's
// measures as they were: a 48-pixel drag is half an inch (720 twips), the
// cell margins 4 pixels again; the drag rewrites the key the column came
// from when an earlier key was left out.
TEST(ReportRender, PreviewMeasuresSurviveAPrintedReport) {
    qvxtest::ScopedPortableHost h;
    Prepare("Field1=Name,Arial,10,1440,0,0\r\nField2=Bogus,Arial,10,1440,0,0\r\n"
            "Field3=Formula,Arial,10,1080,0,0\r\nField4=Weight,Arial,10,720,512,0\r\n");
    ReportRecorder measure(96), printer(300);
    measure.recordLines = printer.recordLines = false;
    SetUpPreview(measure, a4device(96));
    ASSERT_EQ(4, nCellMargin);
    const int right = ReportColumns.columns[1].xRight;
    PrintBesidePreview(printer, false, AllRows());
    ASSERT_GT(printer.pages.size(), 0u);
    cReportMode = kReportScreen;
    EXPECT_EQ(96, ReportPage.nLogPixelsX);
    EXPECT_EQ(4, nCellMargin);
    EXPECT_EQ(right, ReportColumns.columns[1].xRight);
    std::string def;
    ASSERT_TRUE(resizereportcolumn(ReportColumns, 1, right + 48, 0, ReportPage.nLogPixelsX, &def));
    EXPECT_EQ(1080u + 720u, ReportColumns.columns[1].nWidth);
    EXPECT_EQ("Field3", columnkeyname(ReportColumns.columns[1]));
    writeinistring(nullptr, lpszReportSection, columnkeyname(ReportColumns.columns[1]).c_str(), def.c_str());
    EXPECT_EQ("Bogus,Arial,10,1440,0,0", SectionKeyOf("Field2"));
    EXPECT_EQ("Formula,Arial,10,1800,0,0", SectionKeyOf("Field3"));
    // With the hit list as a report page the view measures anew at its next paint.
    const int style = InitSettings.iHitListStyle;
    for (int s : {0, 1}) {
        InitSettings.iHitListStyle = s;
        bRemeasure = 0;
        ReportRecorder again(300);
        again.recordLines = false;
        PrintBesidePreview(again, false, AllRows());
        EXPECT_EQ(s, bRemeasure) << s;
    }
    InitSettings.iHitListStyle = style;
    bRemeasure = 0;
    bPreviewShown = 0;
    cReportMode = kReportExport;
}

// The text lines a paint of the preview draws.
std::string PaintPreview(const ReportRows& rows) {
    ReportRecorder screen(96);
    screen.recordLines = false;
    cReportMode = kReportScreen;
    pReportCanvas = &screen;
    yReport = 0;
    yViewTop = 0;
    PaintLastY = 0x7FFFFFFF;
    renderreport(rows);
    pReportCanvas = nullptr;
    return Pages(screen);
}

// Print Hit List from a sorted preview: the preview paints its sorted rows
// and its page breaks on them as before.
TEST(ReportRender, SortedPreviewStaysSortedAfterPrintHitList) {
    qvxtest::ScopedPortableHost h;
    Prepare("Field1=Name,Arial,10,1440,0,1\r\nField2=Weight,Arial,10,720,512,0\r\n");
    freehitlistcolumns();
    ReportRecorder measure(96), printer(96);
    measure.recordLines = printer.recordLines = false;
    ReportDevice d = a4device(96);
    d.vertRes = d.physHeight = 150;
    SetUpPreview(measure, d);
    bRemeasure = 1;
    lTopRow = 0;
    const ReportRows rows = AllRows();
    const std::string before = PaintPreview(rows);
    const std::vector<long> starts = lPageStarts;
    ASSERT_FALSE(starts.empty());
    ASSERT_LT(before.find("Benzene"), before.find("Water")) << before;
    PrintBesidePreview(printer, true, rows);
    EXPECT_EQ(0, iSortPrimary);
    EXPECT_EQ(before, PaintPreview(rows));
    EXPECT_EQ(starts, lPageStarts);
    bPreviewShown = 0;
    pMeasureCanvas = nullptr;
    cReportMode = kReportExport;
    freesorttable();
    lPageStarts.clear();
    freehitlistcolumns();
}

// The first name of each printed page after the first, as records.
std::vector<long> PrintedPageStarts(const ReportRecorder& rec) {
    const char* names[] = {"Water", "Methane", "Ethanol", "Benzene", "acetone", "Urea"};
    std::vector<long> starts;
    for (size_t p = 1; p < rec.pages.size(); ++p)
        for (const std::string& line : rec.pages[p]) {
            long found = -1;
            for (long r = 0; r < 6 && found < 0; ++r)
                if (line.size() > std::strlen(names[r]) &&
                    line.compare(line.size() - std::strlen(names[r]), std::string::npos, names[r]) == 0)
                    found = r;
            if (found >= 0) {
                starts.push_back(found);
                break;
            }
        }
    return starts;
}

// A heading that wraps in the preview while the printer prints the field's
// one-line name: the preview breaks its pages where the printer does.
TEST(ReportRender, PreviewPagesBreakWhereThePrinterDoes) {
    qvxtest::ScopedPortableHost h;
    const std::string section = std::string("Field1=Name,Arial,10,1440,0,0,A heading that wraps in its column\r\n"
                                            "Field2=Weight,Arial,10,720,512,0\r\n") + kNoMargins;
    for (int height : {70, 85, 100}) {
        SCOPED_TRACE(height);
        ReportRecorder printer(96);
        printer.recordLines = false;
        PrintPages(section, height, printer);
        const std::vector<long> printed = PrintedPageStarts(printer);
        ASSERT_FALSE(printed.empty()) << Pages(printer);
        ReportRecorder measure(96);
        measure.recordLines = false;
        ReportDevice d = a4device(96);
        d.vertRes = d.physHeight = height;
        SetUpPreview(measure, d);
        measurepreviewpages(AllRows().hits);
        EXPECT_EQ(printed, lPageStarts) << Pages(printer);
        bPreviewShown = 0;
        pMeasureCanvas = nullptr;
        cReportMode = kReportExport;
        lPageStarts.clear();
    }
}

// The preview's title row: the structure column reads "Structure" as on
// paper unless it has a heading of its own, on one line also after a print
// beside it.
TEST(ReportRender, PreviewHeadsTheStructureColumnAsPrinted) {
    qvxtest::ScopedPortableHost h;
    const struct {
        const char* key;
        const char* title;
    } cases[] = {
        {"Field2=[STRUCTURE],Arial,10,1440,256,0\r\n", "Structure"},
        {"Field2=[Structure],Arial,10,1440,256,0\r\n", "Structure"},
        {"Field2=[STRUCTURE],Arial,10,1440,256,0,Drawing\r\n", "Drawing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Prepare(std::string("Field1=Name,Arial,10,1440,0,0\r\n") + c.key);
        ASSERT_EQ(1, ReportColumns.structureColumn);
        ReportRecorder measure(96);
        measure.recordLines = false;
        SetUpPreview(measure, a4device(96));
        for (int printed = 0; printed < 2; ++printed) {
            if (printed) {
                ReportRecorder printer(300);
                printer.recordLines = false;
                PrintBesidePreview(printer, false, AllRows());
                ASSERT_NE(std::string::npos, Pages(printer).find("Structure")) << Pages(printer);
            }
            ReportRecorder screen(96);
            screen.recordLines = false;
            cReportMode = kReportScreen;
            pReportCanvas = &screen;
            yReport = 0;
            drawheaderrow();
            pReportCanvas = nullptr;
            const std::string shown = Pages(screen);
            EXPECT_NE(std::string::npos, shown.find(std::string(c.title) + "\n")) << printed << "\n" << shown;
            EXPECT_EQ(std::string::npos, shown.find("[STRU")) << shown;
        }
        bPreviewShown = 0;
        pMeasureCanvas = nullptr;
        cReportMode = kReportExport;
    }
}

// Units switched to centimetres in the layout: the margins are converted
// with it, so the printed left edge stays an inch in (96 pixels), the
// first cell's text the cell margin further.
TEST(ReportRender, UnitSwitchKeepsTheMargins) {
    qvxtest::ScopedPortableHost h;
    for (const char* margins : {"Left=1.0\r\nTop=0.5\r\n", ""}) {
        SCOPED_TRACE(margins);
        Prepare(std::string(kColumns) + "Units=inch\r\n" + margins);
        ReportLayout layout;
        layout.fields = reportlayoutfields();
        layout.load(ReportColumns.columns, SectionKeyOf("Units"));
        layout.setunit(false);
        for (const KeyValue& kv : layout.savereportlayout([](const std::string& k) { return SectionKeyOf(k.c_str()); },
                                                           false))
            writeinistring(nullptr, lpszReportSection, kv.first.c_str(), kv.second.c_str());
        EXPECT_EQ("cm", SectionKeyOf("Units"));
        loadreportcolumns(0);
        ReportRecorder printer(96);
        cReportMode = kReportPrinter;
        pReportCanvas = &printer;
        ReportDevice d = a4device(96);
        runreport(AllRows(), &d);
        pReportCanvas = nullptr;
        const std::string pages = Pages(printer);
        const int top = *margins ? 48 : 96;
        EXPECT_NE(std::string::npos, pages.find("origin 96 " + std::to_string(top) + "\n")) << pages;
        EXPECT_NE(std::string::npos, pages.find("text 4 0 cell Name\n")) << pages;
    }
}

// Export Report of hits 2 to 4: their three rows under the title row.
TEST(ReportRender, ExportOfAHitRange) {
    qvxtest::ScopedPortableHost h;
    Prepare(kColumns);
    const std::string dir = SetFolder();
    struct Case {
        PrintRange range;
        std::string rows;
    } cases[] = {
        {{-1, -1, 2, 4, true, false}, "Methane|CH4|16.04\r\nEthanol  (spirit)|C2H6O|46.07\r\nBenzene|C6H6|78.11\r\n"},
        {{-1, -1, 0, 0, false, true}, "Benzene|C6H6|78.11\r\n"},
        {{-1, -1, 1, 6, false, false}, ""},
    };
    for (const Case& c : cases) {
        ReportRows rows = AllRows();
        applyreportrange(c.range, 3, &rows);
        ASSERT_EQ("", exportreportfile(dir + "range.txt", false, rows, nullptr));
        bRangeByHits = 0;
        const std::string got = qvxtest::ReadFile(dir + "range.txt");
        if (c.rows.empty())
            EXPECT_EQ(TextExport(AllRows()), got);
        else
            EXPECT_EQ("Name|Formula|Weight\r\n" + c.rows, got);
    }
}

// A field far longer than the data set's record length goes whole into a
// report cell, as Export Records writes it.
TEST(ReportRender, LongFieldsExportedWhole) {
    qvxtest::ScopedPortableHost h;
    std::string big;
    for (int i = 0; big.size() < 65000; ++i) big += "w" + std::to_string(i);
    big.resize(65000);
    reportfix::Open("[record]\nF1 = Water\nF2 = " + big + "\nF3 = 18.02\n", "Field1=Formula,Arial,10,1440,0,0\r\n");
    const int32_t kept = DbSpec.lMaxRecordLen;
    DbSpec.lMaxRecordLen = 2005;
    AllocBits(kBitsMarked, lRecordCount);
    freesorttable();
    loadreportcolumns(0);
    freereportfooter();
    const std::string dir = SetFolder();
    ReportRows rows;
    rows.hits = {0};
    rows.count = 1;
    EXPECT_EQ("", exportreportfile(dir + "report.txt", false, rows, nullptr));
    EXPECT_EQ("Formula\r\n" + big + "\r\n", qvxtest::ReadFile(dir + "report.txt"));
    closeflatfiles(1);  // the record export opens the store itself
    {
        DataSetExportSource source;
        ASSERT_TRUE(source.ok());
        EXPECT_EQ("", exportrecordfile(dir + "records.txt", false, source, {0}, nullptr));
    }
    const std::string records = qvxtest::ReadFile(dir + "records.txt");
    EXPECT_NE(std::string::npos, records.find(big + "\r\n")) << records.size() << " " << records.substr(0, 300);
    DbSpec.lMaxRecordLen = kept;
}

// A row taller than a page is cut above the page's end with a mark; no
// text is printed below the page.
TEST(ReportRender, RowTallerThanThePageStaysOnIt) {
    qvxtest::ScopedPortableHost h;
    for (int height : {60, 120}) {
        SCOPED_TRACE(height);
        ReportRecorder rec(96);
        rec.recordLines = false;
        const size_t before = h->messages.size();
        const std::string pages =
            PrintPages(std::string("Field1=Name,Arial,10,1440,0,0\r\nField2=Formula,Arial,10,30,0,0\r\n") + kNoMargins,
                       height, rec);
        // A page that cannot hold the title row and a line is refused whole.
        const bool refused = h->messages.size() > before && h->messages.back().number == 96;
        const int limit = height - 15;
        int marks = 0;
        for (const auto& page : rec.pages)
            for (const std::string& line : page) {
                int x = 0, y = 0;
                if (std::sscanf(line.c_str(), "text %d %d", &x, &y) != 2) continue;
                EXPECT_LE(y + 13, limit) << line << "\n" << pages;
                marks += line.find("[...]") != std::string::npos;
            }
        if (!refused) EXPECT_GT(marks, 0) << pages;
    }
}

}  // namespace
