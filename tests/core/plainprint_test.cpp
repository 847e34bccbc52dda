// Plain record printing on a recording printer: lines with raised and
// lowered characters, page breaks, the footer and page number lines, the
// refusals of a page without room; the record margins from the
// preferences, and the "<print page>" record after the set-up.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/ini.h"
#include "config/prefs.h"
#include "display/recoptions.h"
#include "platform/sgmltables.h"
#include "print/plainprint.h"
#include "testutil.h"

using namespace qvx;

namespace {

// Checks plain record printing, the reading of the print margins and the update of a stored page
// record. Recorder takes the place of a printer and turns each call into one string in a log, so
// the tests can compare text, position and order exactly. The layout lives in the global
// PrintPage, which the printing functions read and advance, so a test calls Page() before it
// prints, and Footer() before Page() when it wants a footer. Both fixtures put PrintPage back
// afterwards, since the tests share it.
struct Recorder : PlainPrinter {
    std::vector<std::string> log;
    bool failStartDoc = false;
    // The default lets a page break go on; a test sets -1 to make the next one fail.
    int endPageResult = 1;
    void Text(int32_t x, int32_t y, const std::string& s) override {
        log.push_back("text " + std::to_string(x) + " " + std::to_string(y) + " [" + s + "]");
    }
    void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) override {
        log.push_back("line " + std::to_string(x0) + " " + std::to_string(y0) + " " + std::to_string(x1) +
                      " " + std::to_string(y1));
    }
    bool StartDoc(const std::string& name) override {
        log.push_back("startdoc " + name);
        return !failStartDoc;
    }
    bool StartPage() override {
        log.push_back("startpage");
        return true;
    }
    int EndPage() override {
        log.push_back("endpage");
        return endPageResult;
    }
    void EndDoc() override { log.push_back("enddoc"); }
    void AbortDoc() override { log.push_back("abortdoc"); }
    size_t Count(const std::string& head) const {
        size_t n = 0;
        // rfind from position 0 matches only at the start of an entry, and the comparison adds 1
        // or 0 to the count.
        for (const std::string& l : log) n += l.rfind(head, 0) == 0;
        return n;
    }
};

// Keeps the globals that a printing test changes and gives each test the same start: no footer
// file, left margin 100, top margin 50. The coordinates expected below rest on those two margins.
class PlainPrint : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = PrintPage;
        supers_ = InitSettings.bSupers;
        std::memcpy(footer_, InitSettings.szFooterFile, sizeof footer_);
        InitSettings.szFooterFile[0] = 0;
        PrintPage = PrintPageLayout{};
        PrintPage.nLeft = 100;
        PrintPage.nTop = 50;
    }
    void TearDown() override {
        PrintPage = saved_;
        InitSettings.bSupers = supers_;
        std::memcpy(InitSettings.szFooterFile, footer_, sizeof footer_);
    }
    // A page of 20 lines (line height 10, character width 5, 80 characters).
    void Page() { ASSERT_TRUE(plainpagelayout(100 + 10 + 400, 50 + 15 + 10 * (21 + 5), 10, 5)); }
    // Writes the text in binary mode, so that its CR LF pairs reach the file unchanged, then names
    // the file in the settings and has its lines counted. It comes before Page(), so the count is
    // already set when the page is laid out.
    void Footer(const std::string& text) {
        std::string path = testing::TempDir() + "/qvx-plainfooter.txt";
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fputs(text.c_str(), f);
        std::fclose(f);
        std::snprintf(InitSettings.szFooterFile, sizeof InitSettings.szFooterFile, "%s", path.c_str());
        countfooterlines();
    }
    PrintPageLayout saved_;
    int supers_ = 0;
    // As large as the setting itself, so the copies in SetUp and TearDown carry the whole array.
    char footer_[sizeof InitSettings.szFooterFile];
    qvxtest::ScopedPortableHost host_;
};

// A mark takes no width itself: in "H$2O" the 2 stands at 105, one character after H, and 2 units
// lower, while O is back on the line at 110. With the setting off, the mark prints as ordinary
// text in one piece.
TEST_F(PlainPrint, SupersRaiseAndLowerTheNextCharacter) {
    Page();
    ASSERT_EQ(20, PrintPage.nLinesPerPage);
    ASSERT_EQ(80, PrintPage.nCharsPerLine);
    struct Case {
        int supers;
        const char* text;
        std::vector<std::string> want;
    } cases[] = {
        {1, "H$2O", {"text 100 60 [H]", "text 105 62 [2]", "text 110 60 [O]"}},
        {1, "x^2", {"text 100 60 [x]", "text 105 58 [2]"}},
        {1, "ab^", {"text 100 60 [ab]"}},
        {1, "$", {}},
        {0, "H$2O", {"text 100 60 [H$2O]"}},
    };
    for (const Case& c : cases) {
        InitSettings.bSupers = c.supers;
        PrintPage.nLine = 1;
        Recorder r;
        ASSERT_EQ(1, printline(c.text, r));
        EXPECT_EQ(c.want, r.log) << c.text;
        // The line is used up even when nothing was drawn, as with a lone "$".
        EXPECT_EQ(2, PrintPage.nLine);
    }
}

TEST_F(PlainPrint, ATwoLineFooterPutsThePageLineFiveBelowTheLastLine) {
    Footer("Copyright line\r\nSecond\r\n");
    // Two lines of text plus five more.
    EXPECT_EQ(7, PrintPage.nFooterLines);
    Page();
    const int n = PrintPage.nLinesPerPage;
    Recorder r;
    ASSERT_EQ(1, printfooter(r));
    ASSERT_EQ(1, printpagefooter(r));
    ASSERT_EQ(4u, r.log.size());
    // Height of a numbered line: top margin 50 plus 10 for each line.
    auto y = [&](int line) { return std::to_string(50 + line * 10); };
    // The rule as wide as the text: from the left margin, 80 characters.
    EXPECT_EQ("line 100 " + std::to_string(50 + n * 10 + 5) + " 500 " + std::to_string(50 + n * 10 + 5), r.log[0]);
    EXPECT_EQ(0u, r.log[1].find("text 100 " + y(n + 1) + " [")) << r.log[1];
    EXPECT_NE(std::string::npos, r.log[1].find(std::string(33, ' ') + "Copyright line")) << r.log[1];
    EXPECT_EQ(0u, r.log[2].find("text 100 " + y(n + 2) + " [")) << r.log[2];
    EXPECT_EQ(0u, r.log[3].find("text 100 " + y(n + 5) + " [")) << r.log[3];
    EXPECT_NE(std::string::npos, r.log[3].find("-Page 1-")) << r.log[3];
}

TEST_F(PlainPrint, AFullPageBreaksWithItsNumberLine) {
    Page();
    Recorder r;
    // A full page ends when a further line comes, not before.
    for (int i = 0; i < PrintPage.nLinesPerPage; ++i) ASSERT_EQ(1, printline("x", r));
    EXPECT_EQ(0u, r.Count("endpage"));
    ASSERT_EQ(1, printline("x", r));
    EXPECT_EQ(1u, r.Count("endpage"));
    EXPECT_EQ(1u, r.Count("startpage"));
    EXPECT_EQ(2, PrintPage.nLine);
    EXPECT_EQ(1, PrintPage.nPage);
    // A failed EndPage stops the run.
    r.endPageResult = -1;
    // Starts at 1 because the new page already holds one line; after this loop it is full, and the
    // next line needs EndPage.
    for (int i = 1; i < PrintPage.nLinesPerPage; ++i) ASSERT_EQ(1, printline("x", r));
    EXPECT_EQ(0, printline("x", r));
}

// The footer on a page whose last line holds text goes under it, on that
// page; a footer line longer than the page is cut at its end.
TEST_F(PlainPrint, AFullPageKeepsItsFooterAndLongLinesAreCut) {
    Footer(std::string(100, 'F') + "\r\n");
    Page();
    const int n = PrintPage.nLinesPerPage;
    Recorder r;
    for (int i = 0; i < n; ++i) ASSERT_EQ(1, printline("x", r));
    ASSERT_EQ(1, printfooter(r));
    ASSERT_EQ(1, printpagefooter(r));
    EXPECT_EQ(0u, r.Count("startpage")) << "a page for the footer alone";
    auto y = [&](int line) { return std::to_string(50 + line * 10); };
    // The n text lines, then the rule, one footer line and the page number line.
    ASSERT_EQ(size_t(n) + 3, r.log.size());
    // Everything sits one line lower than on a page with its last line free: the rule is at n + 1
    // here, against n in the two-line footer test.
    EXPECT_EQ("line 100 " + std::to_string(50 + (n + 1) * 10 + 5) + " 500 " + std::to_string(50 + (n + 1) * 10 + 5),
              r.log[size_t(n)]) << "the rule under the last line";
    EXPECT_EQ("text 100 " + y(n + 2) + " [" + std::string(80, 'F') + "]", r.log[size_t(n) + 1]);
    EXPECT_EQ(0u, r.log[size_t(n) + 2].find("text 100 " + y(n + 4) + " [")) << r.log[size_t(n) + 2];
}

TEST_F(PlainPrint, NoRoomForALineIsRefusedBeforeTheDocument) {
    // In turn: no line height, no character width, too little height and too little width. Page()
    // gets 80 characters from 510 - 100 - 10 = 400 units; a width of 112 leaves 2, less than one
    // character of 5.
    struct Case {
        int32_t horz, vert, lh, cw;
    } cases[] = {{510, 325, 0, 5}, {510, 325, 10, 0}, {510, 100, 10, 5}, {112, 325, 10, 5}};
    for (const Case& c : cases) {
        EXPECT_FALSE(plainpagelayout(c.horz, c.vert, c.lh, c.cw)) << c.vert << " " << c.lh << " " << c.cw;
        Recorder r;
        // Cleared for each case, so that the message found below comes from this call.
        host_->messages.clear();
        EXPECT_EQ(0, printplainrecords(2, 0, 0, c.horz, c.vert, c.lh, c.cw, r));
        // The refusal comes before StartDoc, so the printer sees no call.
        EXPECT_TRUE(r.log.empty());
        ASSERT_FALSE(host_->messages.empty());
        EXPECT_EQ(96, host_->messages.back().number);
    }
}

// Points the preferences at files in a test directory; TearDown empties the preferences path
// again, so later tests don't read them.
class PrintMargins : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = qvxtest::MakeTestDir();
        host_->winIniPath = dir_ + "win.ini";
        std::strcpy(szPrefsIniFile, (dir_ + "prefs.ini").c_str());
        saved_ = PrintPage;
    }
    void TearDown() override {
        szPrefsIniFile[0] = 0;
        PrintPage = saved_;
    }
    std::string dir_;
    PrintPageLayout saved_;
    qvxtest::ScopedPortableHost host_;
};

// Margins become device units through the resolution of their own axis: 2.54 cm is one inch, so
// 300 across, and 5.08 cm is 1200 down. Unit names match in either case. Without a unit the number
// counts as inches and is read up to a second point: "1.2.3" gives 1.2 * 300 = 360.
TEST_F(PrintMargins, UnitsAndNumbersAsEveryReaderReadsThem) {
    struct Case {
        const char* prefs;
        int left, right, top, bottom;
    } cases[] = {
        {"", 0, 0, 0, 0},  // no keys: zero margins
        {"Units=cm\r\nLeft=2.54\r\n", 300, 0, 0, 0},
        {"Units=CM\r\nLeft=2.54\r\nTop=5.08\r\n", 300, 0, 1200, 0},
        {"Units=INCH\r\nLeft=1\r\nRight=0.5\r\n", 300, 150, 0, 0},
        {"Left=1.2.3\r\nBottom=0,0\r\n", 360, 0, 0, 0},
    };
    for (const Case& c : cases) {
        qvxtest::WriteFile(szPrefsIniFile, std::string("[QVX - TextSearchPrefs]\r\n") + c.prefs);
        // The two resolutions differ, so a margin scaled by the wrong axis would show.
        PrintPage.nLogPixelsX = 300;
        PrintPage.nLogPixelsY = 600;
        readprintmargins();
        EXPECT_EQ(c.left, PrintPage.nLeft) << c.prefs;
        EXPECT_EQ(c.right, PrintPage.nRight) << c.prefs;
        EXPECT_EQ(c.top, PrintPage.nTop) << c.prefs;
        EXPECT_EQ(c.bottom, PrintPage.nBottom) << c.prefs;
    }
}

TEST(PrintPageRecord, MarginsAndTheUnitSwitch) {
    // Zeroed flags mean the record starts in centimetres.
    SgmlPageRecord r{};
    std::strcpy(r.name, "<print page>");
    SgmlPageValue(r, kSgmlPageHeaderGap) = 2.54;
    SgmlPageValue(r, kSgmlPageLength4) = 25.4;
    // The four numbers are left, right, top and bottom, already in the new unit, and are stored as
    // given. Only the lengths already in the record are converted, such as 25.4 to 10.
    ASSERT_TRUE(updateprintpage(&r, "INCH", 1.0, 0.5, 0.25, 2.0));
    EXPECT_TRUE(r.flags & kSgmlPageInches);
    EXPECT_DOUBLE_EQ(1.0, SgmlPageValue(r, kSgmlPageHeaderGap));  // 1/2.54, not 0.3937
    EXPECT_DOUBLE_EQ(10.0, SgmlPageValue(r, kSgmlPageLength4));
    // One left margin goes to all five left fields, and the right margin likewise below.
    for (int off : {kSgmlPageLeft, kSgmlPageHeaderLeft, kSgmlPageFooterLeft, kSgmlPageLeft4, kSgmlPageLeft5})
        EXPECT_DOUBLE_EQ(1.0, SgmlPageValue(r, off)) << off;
    for (int off : {kSgmlPageRight, kSgmlPageHeaderRight, kSgmlPageFooterRight, kSgmlPageRight4, kSgmlPageRight5})
        EXPECT_DOUBLE_EQ(0.5, SgmlPageValue(r, off)) << off;
    EXPECT_DOUBLE_EQ(0.25, SgmlPageValue(r, kSgmlPageTop));
    EXPECT_DOUBLE_EQ(2.0, SgmlPageValue(r, kSgmlPageBottom));
    // The same unit again converts nothing; back to centimetres multiplies.
    ASSERT_TRUE(updateprintpage(&r, "inch", 1, 1, 1, 1));
    // A second conversion would have made this about 0.39.
    EXPECT_DOUBLE_EQ(1.0, SgmlPageValue(r, kSgmlPageHeaderGap));
    // An empty unit name counts as centimetres, so the gap goes back to 1.0 * 2.54.
    ASSERT_TRUE(updateprintpage(&r, "", 1, 1, 1, 1));
    EXPECT_FALSE(r.flags & kSgmlPageInches);
    EXPECT_DOUBLE_EQ(2.54, SgmlPageValue(r, kSgmlPageHeaderGap));
    EXPECT_FALSE(updateprintpage(nullptr, "cm", 0, 0, 0, 0));
}

}  // namespace
