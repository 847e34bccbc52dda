// Page headers and footers of SGML printing, the callback's page codes and
// the print engine without a run.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/ini.h"
#include "display/linelist.h"
#include "display/recoptions.h"
#include "display/sgmluser.h"
#include "platform/qvxsgml.h"
#include "print/pageheader.h"
#include "print/recordprint.h"
#include "print/sgmlprint.h"
#include "sgmlfixture.h"
#include "testutil.h"
#include "textdb/specfile.h"

using namespace qvx;

namespace {

// Takes calendar values as people write them and shifts them for std::tm, which counts years from
// 1900 and months from 0. MakePrintInfo gets the time and the total; the ordinal is set
// afterwards.
PrintInfo Info(int year, int mon, int day, int hour, int min, long all, long ordinal) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = mon - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = min;
    PrintInfo pi = MakePrintInfo(t, all);
    pi.lOrdinal = int32_t(ordinal);
    return pi;
}

// Expected literally by the header and footer tests, so a change to the rule markup has to be made
// here too.
const std::string kRule = "<p><line=0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,1,0,0,1,1,0>";

}  // namespace

TEST(PageHeaderTest, HeaderChunk) {
    // The wanted texts fix the format: the year has two digits, so 2100 prints as 00, and the hour
    // is not padded while the minute is, as in 9:07. The strategy flag replaces the record count
    // on the left.
    struct Case {
        PrintInfo pi;
        bool strategy;
        const char* want;
    } cases[] = {
        {Info(2024, 3, 5, 9, 7, 3, 2), false, "<HEADER><left> Record 2 of 3<right>24/03/05 at 9:07"},
        {Info(2026, 12, 24, 23, 59, 196, 196), false,
         "<HEADER><left> Record 196 of 196<right>26/12/24 at 23:59"},
        {Info(2100, 1, 1, 0, 0, 1, 1), false, "<HEADER><left> Record 1 of 1<right>00/01/01 at 0:00"},
        {Info(2024, 3, 5, 9, 7, 1, 1), true, "<HEADER><left>Strategy<right>24/03/05 at 9:07"},
    };
    for (Case& c : cases) {
        if (c.strategy) c.pi.fFlags |= kPrintInfoStrategy;
        EXPECT_EQ(c.want, headerchunk(c.pi));
    }
    EXPECT_EQ(kRule, rulechunk());
}

TEST(PageHeaderTest, FooterChunks) {
    const std::string amps(144, '&');
    std::string ampsMarkup;
    for (int i = 0; i < 144; ++i) ampsMarkup += "&amp;";
    // Four lines give five chunks, the first opening the footer with the rule. The second argument
    // is the page number put on the right of the lines, an empty one included.
    std::vector<std::string> got =
        footerchunks({"Copyright \xA9\xA9 2026", "a & b <c>; d", amps, ""}, 7);
    ASSERT_EQ(5u, got.size());
    EXPECT_EQ("<FOOTER>" + kRule + "<p>", got[0]);
    EXPECT_EQ("<centre>Copyright &copy;&copy; 2026<right>Page 7", got[1]);
    EXPECT_EQ("<centre>a &amp; b &lt;c&gt;&scolon; d<right>Page 7", got[2]);
    // A line the markup makes five times longer is kept whole.
    EXPECT_EQ("<centre>" + ampsMarkup + "<right>Page 7", got[3]);
    EXPECT_EQ("<centre><right>Page 7", got[4]);
    // A footer file that opens but holds no line still rules the page off.
    EXPECT_EQ(std::vector<std::string>{"<FOOTER>" + kRule + "<p>"}, footerchunks({}, 1));
}

TEST(PageHeaderTest, FooterFileLines) {
    qvxtest::ScopedPortableHost host;
    std::string path = testing::TempDir() + "/qvx-footer.txt";
    {
        // Binary mode writes the line ends exactly as given, so the carriage returns reach the
        // reader on any platform.
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fputs("one\r\n", f);
        std::fputs((std::string(200, 'x') + "\r\n").c_str(), f);
        std::fputs("last", f);
        std::fclose(f);
    }
    std::vector<std::string> lines;
    ASSERT_TRUE(readfooterlines(path.c_str(), &lines));
    // At least three, because the test leaves open whether a line longer than 144 characters is
    // cut or carried on into further lines; the last line is therefore taken from the back.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ("one", lines[0]);
    EXPECT_LE(lines[1].size(), 144u);
    EXPECT_EQ("last", lines.back());
    EXPECT_FALSE(readfooterlines((path + ".none").c_str(), &lines));
    // The failed read must also empty the list, which still held the lines of the first file.
    EXPECT_TRUE(lines.empty());
    std::remove(path.c_str());
}

TEST(PageHeaderTest, PageFlags) {
    // A new page per record is wanted only when printing is neither continuous nor a catalogue.
    // The low three bits of the incoming value are cleared: 0xFF keeps 0xF8 and 0x07 becomes 0.
    struct Case {
        uint32_t continuous, catalogue, in, want;
    } cases[] = {
        {0, 0, 0xFF, 0xF8 | kSgmlPageNewPerRecord},
        {1, 0, 0x07, 0},
        {0, 1, 0x02, 0},
        {1, 1, 0x00, 0},
    };
    // The tested switches are globals, so they are put back for the tests that follow.
    const uint32_t c0 = bPrintContinuous, k0 = bCatalogue;
    for (const Case& c : cases) {
        bPrintContinuous = c.continuous;
        bCatalogue = c.catalogue;
        uint32_t flags = c.in;
        SetPageFlags(&flags);
        EXPECT_EQ(c.want, flags) << c.continuous << c.catalogue;
    }
    bPrintContinuous = c0;
    bCatalogue = k0;
}

TEST(PageHeaderTest, CallbackAnswersEveryCode) {
    InstallPageHeaders();
    SgmlFormatContext X;
    for (int code = -1; code <= 40; ++code) {
        // Codes on both sides of the handled groups are tried, and the handled ones must return 1
        // even with a null argument.
        bool handled = (code >= 2 && code <= 6) || code == 9 || code == 10 || (code >= 21 && code <= 28);
        EXPECT_EQ(handled ? 1 : 0, SgmlUserCallback(&X, code, nullptr)) << code;
    }
    pfnSgmlPageCallback = nullptr;
}

TEST(PageHeaderTest, BuildsOnlyWithTheRunsPrintInfo) {
    qvxtest::ScopedPortableHost host;
    qvxtest::SgmlTables t;
    ASSERT_TRUE(t.Load());
    SgmlFormatContext X = t.Context(400);
    char saved[sizeof InitSettings.szFooterFile];
    std::memcpy(saved, InitSettings.szFooterFile, sizeof saved);
    InitSettings.szFooterFile[0] = 0;
    SgmlPageBlock block;
    block.pageContext = X;
    BuildPageHeader(&X, &block);
    EXPECT_EQ(0, block.headerChunks.count);

    // info owns the block and X only points to it, so it has to stay alive through the calls
    // below. pageContext is a copy of X and must be taken again once printInfo is set.
    BlockHandle info = GlobalBlockAlloc(sizeof(PrintInfo));
    PrintInfo pi = Info(2024, 1, 2, 3, 4, 5, 2);
    pi.fFlags |= kPrintInfoCounted;
    std::memcpy(info->data(), &pi, sizeof pi);
    X.printInfo = info.get();
    block.pageContext = X;
    BuildPageHeader(&X, &block);
    ASSERT_EQ(2, block.headerChunks.count);
    EXPECT_EQ(headerchunk(pi), std::string(block.headerChunks.items[0]->text()));
    EXPECT_FALSE(block.headerDoc.rows.empty());
    EXPECT_EQ(0, block.footerChunks.count);  // no footer file: no footer
    // The build updates the block itself, not pi, so the page ordinal and the cleared flag are
    // read back from there.
    const PrintInfo* after = reinterpret_cast<const PrintInfo*>(info->data());
    EXPECT_EQ(3, after->lPageOrdinal);
    EXPECT_EQ(0u, after->fFlags & kPrintInfoCounted);
    FreePageHeader(&X, &block);
    EXPECT_EQ(0, block.headerChunks.count);
    std::memcpy(InitSettings.szFooterFile, saved, sizeof saved);
}

TEST(SgmlPrintEngineTest, NothingWithoutARun) {
    qvxtest::ScopedPortableHost host;
    EXPECT_EQ(0, StartSgmlPrint(nullptr, nullptr, nullptr));
    EXPECT_EQ(nullptr, SgmlPrintContext());
    SetSgmlPrintRecord(5);
    // Even when nothing is printed the pending lines must be emptied, so they cannot turn up in a
    // later record.
    SgmlPrintLines = {"<p>x"};
    EXPECT_EQ(0, PrintSgmlRecord(1, 1, 0));
    EXPECT_TRUE(SgmlPrintLines.empty());
    AbortSgmlPrint();
    EXPECT_EQ(1, EndSgmlPrint());
}

// The progress box is gone before the box that says why the run stopped.
TEST(SgmlPrintEngineTest, AFailedStartStopsTheRunWithMessage76) {
    qvxtest::ScopedPortableHost host;
    // Close notes how many message boxes had been shown by then, so a first entry of 0 proves the
    // progress box went before the message.
    struct Progress : PrintProgress {
        explicit Progress(qvx::PortableHost& h) : host(h) {}
        void Close() override { boxesWhenClosed.push_back(host.messages.size()); }
        qvx::PortableHost& host;
        std::vector<size_t> boxesWhenClosed;
    } progress(host.get());
    RecordPrintHost h;
    EXPECT_EQ(0, printsgmlrecords(nullptr, 2, 0, 0, true, h, &progress));
    ASSERT_FALSE(host->messages.empty());
    EXPECT_EQ(76, host->messages.back().number);
    EXPECT_EQ(0u, bPrintRunning);
    ASSERT_FALSE(progress.boxesWhenClosed.empty()) << "the progress box stayed";
    EXPECT_EQ(0u, progress.boxesWhenClosed.front());
}
