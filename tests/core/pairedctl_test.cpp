/*
 * Tests the table of paired controls: matching a control at a position, repairing a text until its
 * pairs nest, and loading the table from an ini section. The table is global, so both fixtures
 * reset it around each test; one fills it directly, the other goes through the loader. Repairs are
 * compared with exact strings or, for random and large texts, by splitting the result into
 * controls and plain text, where the controls must nest and the plain text must be the input's.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "display/pairedctl.h"
#include "config/ini.h"
#include "support/resource.h"
#include "support/debuglog.h"
#include "testutil.h"

namespace {

using qvxtest::WriteFile;

struct Pair {
    const char* start;
    const char* end;
};

void SetPairs(const std::vector<Pair>& pairs) {
    qvx::ResetPairedControls();
    for (const Pair& p : pairs) {
        std::strcpy(qvx::PairedControls[qvx::nPairedControls].start, p.start);
        std::strcpy(qvx::PairedControls[qvx::nPairedControls].end, p.end);
        ++qvx::nPairedControls;
    }
    // Set by hand because LoadPairedControls, which would read an ini file, is not called here.
    qvx::bPairedControlsLoaded = 1;
}

// The position in this list is the index k that matching reports. "<data=" has no closing bracket,
// so it matches whatever numbers follow it.
const std::vector<Pair> kStyles = {{"<b>", "</b>"}, {"<i>", "</i>"}, {"<u>", "</u>"},
                                   {"<high>", "</high>"}, {"<data=", "</data>"}};

class PairedControls : public ::testing::Test {
protected:
    void SetUp() override { SetPairs(kStyles); }
    void TearDown() override { qvx::ResetPairedControls(); }
    // The text is taken by value because CheckControlsOrder rewrites its argument in place; the
    // caller's string stays usable for comparison.
    std::string Check(std::string text) {
        qvx::CheckControlsOrder(nullptr, text);
        return text;
    }
    qvxtest::ScopedPortableHost host_;
};

// The configured controls of a text in order, each as +k (start) or -k (end).
std::vector<int> Controls(const std::string& s, std::string* plain) {
    std::vector<int> out;
    for (size_t i = 0; i < s.size();) {
        int k = 0, len = 0;
        // The last argument picks the side of the pair: 1 tries the start controls, 0 the end
        // controls.
        if (s[i] == '<' && qvx::MatchPairedControl(s.c_str() + i, &k, &len, 1)) {
            // One is added so that the first pair, index 0, can still carry a sign.
            out.push_back(k + 1);
        } else if (s[i] == '<' && qvx::MatchPairedControl(s.c_str() + i, &k, &len, 0)) {
            out.push_back(-(k + 1));
        } else {
            // A '<' that opens no configured control lands here too, so "<p>" is collected as
            // three plain characters.
            if (plain) *plain += s[i];
            ++i;
            continue;
        }
        i += size_t(len);
    }
    return out;
}

// Every end control closes the innermost open pair or stands where nothing
// is open, and nothing is open at the end.
::testing::AssertionResult Nested(const std::string& s) {
    std::vector<int> stack;
    for (int c : Controls(s, nullptr)) {
        if (c > 0) {
            stack.push_back(c);
        } else if (!stack.empty()) {
            // For "<b>x<i>y</b>" the controls are 1, 2, -1: the end of pair 1 meets pair 2 on top,
            // which is a crossing.
            if (stack.back() != -c) return ::testing::AssertionFailure() << "crossed: " << s;
            stack.pop_back();
        }
    }
    if (!stack.empty()) return ::testing::AssertionFailure() << "left open: " << s;
    return ::testing::AssertionSuccess();
}

// An end whose own pair is not open, met while another pair is, disappears, yet the open pair is
// closed and reopened at that place: "<i>a</b>b</i>" becomes "<i>a</i><i>b</i>". Pairs left open
// are closed at the end of the text.
TEST_F(PairedControls, RepairsCrossedOpenStrayAndEmptyPairs) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"<b>x<i>y</b>z</i>", "<b>x<i>y</i></b><i>z</i>"},
        {"<b>x", "<b>x</b>"},
        {"<i>a</b>b</i>", "<i>a</i><i>b</i>"},
        {"x</b>", "x</b>"},  // nothing open, nothing repaired: no second pass
        {"<b> </b>x", " x"},
        {"<b><i> </i><u></u></b>x", " x"},  // nested empty pairs in one sweep
        {"no controls <p> &amp; <q>", "no controls <p> &amp; <q>"},
        // b, i, u open when the end of b arrives: u and i closed before it,
        // reopened after it, u first.
        {"<b>1<i>2<u>3</b>4</u>5</i>", "<b>1<i>2<u>3</u></i></b><u><i>4</i></u><i>5</i>"},
        {"<data=3,3,3>a<b>b</data>", "<data=3,3,3>a<b>b</b></data>"},
        // "<data=" is a start control of its own: its numbers count as text.
        {"<data=3,3,3></data>", "<data=3,3,3></data>"},
        {"<b>&dag;</b>", "<b>&dag;</b>"},
        // A crossing reopens "<data=" with its numbers, as it was matched.
        {"<data=1,2,3>a</i>b</data>", "<data=1,2,3>a</data><data=1,2,3>b</data>"},
        {"<data=1,2,3><i>a</data>b</i>", "<data=1,2,3><i>a</i></data><i>b</i>"},
        {"<data=4,0,4><b>x<i>y</b>z</i></data>", "<data=4,0,4><b>x<i>y</i></b><i>z</i></data>"},
        {"<data=1<b>x</b>", "<data=1<b>x</b></data>"},  // no '>' before the next control
        {"<high>benzene</i> x", "<high>benzene</high><high> x</high>"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.out, Check(c.in)) << c.in;
}

TEST_F(PairedControls, TwoPassesLeaveBalancedTextAlone) {
    // These inputs come from the crossing and stray cases above; a repaired text has to be a fixed
    // point of the repair.
    for (const char* in : {"<b>x<i>y</b>z</i>", "<i>a</b>b</i>", "<b>1<i>2<u>3</b>4</u>5</i>"}) {
        std::string once = Check(in);
        EXPECT_EQ(once, Check(once)) << in;
    }
}

TEST_F(PairedControls, RandomMarkupKeepsItsPlainTextAndNests) {
    // "<data=" is absent from the tokens. Reopening it repeats its numbers, which Controls counts
    // as plain text, so the comparison below would not hold with it.
    const char* tokens[] = {"<b>", "</b>", "<i>", "</i>", "<u>", "</u>", "<high>", "</high>",
                            "x",   "yz",   " ",   "<p>",  "&amp;", "<q>", "\r\n"};
    // The fixed seed gives the same 2000 texts on every run, so a failure can be repeated.
    std::mt19937 rng(18);
    for (int n = 0; n < 2000; ++n) {
        std::string s;
        int len = int(rng() % 30);
        for (int t = 0; t < len; ++t) s += tokens[rng() % (sizeof tokens / sizeof *tokens)];
        std::string out = Check(s);
        // Both properties are asserted on the result of two passes, not of one.
        out = Check(out);
        std::string plainIn, plainOut;
        Controls(s, &plainIn);
        Controls(out, &plainOut);
        ASSERT_EQ(plainIn, plainOut) << s;
        ASSERT_TRUE(Nested(out)) << "from " << s;
    }
}

TEST_F(PairedControls, TenThousandCrossingsAreRepaired) {
    std::string s;
    // Each unit grows from 17 to 24 characters, as "</i>" goes in before "</b>" and "<i>" after
    // it.
    for (int k = 0; k < 10000; ++k) s += "<b>a<i>b</b>c</i>";
    std::string out = Check(s);
    EXPECT_TRUE(Nested(out));
    std::string plainIn, plainOut;
    Controls(s, &plainIn);
    Controls(out, &plainOut);
    EXPECT_EQ(plainIn, plainOut);
}

TEST_F(PairedControls, TooManyOpenPairsShowMessage85AndOnlyLoseEmptyPairs) {
    std::string s = "<i></i>";
    for (int k = 0; k < 600; ++k) s += "<b>x";
    std::string out = Check(s);
    ASSERT_EQ(1u, host_->boxes.size());
    // Language strings sit 100 above their message numbers, so message 85 is string 185.
    EXPECT_NE(std::string::npos, host_->boxes[0].text.find(qvx::LangString(185)));
    // The first 7 characters are the empty pair "<i></i>", which is gone; the 600 starts stay
    // unclosed.
    EXPECT_EQ(s.substr(7), out);
}

TEST_F(PairedControls, MatchTakesTheFirstPairInTableOrder) {
    SetPairs({{"<b", "</b>"}, {"<bi>", "</bi>"}});
    int k = -1, len = 0;
    const char* text = "<bi>x";
    // "<b" wins over the longer "<bi>" because it stands first in the table. The result points
    // just past the two matched characters.
    EXPECT_EQ(text + 2, qvx::MatchPairedControl(text, &k, &len, 1));
    EXPECT_EQ(0, k);
    EXPECT_EQ(nullptr, qvx::MatchPairedControl("<B>", &k, &len, 1));  // case counts
    ASSERT_NE(nullptr, qvx::MatchPairedControl("</bi>", &k, &len, 0));
    EXPECT_EQ(1, k);
    EXPECT_EQ(5, len);
}

class PairedControlsLoad : public ::testing::Test {
protected:
    // Whatever an earlier test loaded is forgotten first.
    void SetUp() override { qvx::ResetPairedControls(); }
    void TearDown() override { qvx::ResetPairedControls(); }
    int Load(const std::string& section) {
        dir_ = qvxtest::MakeTestDir();
        WriteFile(dir_ + "qvx.ini", "[SGML Paired Controls]\r\n" + section);
        return qvx::LoadPairedControls(dir_ + "qvx.ini");
    }
    qvxtest::ScopedPortableHost host_;
    std::string dir_;
};

TEST_F(PairedControlsLoad, ReadsPairsAndRefusesBrokenSections) {
    struct Case {
        const char* section;
        int result;
        int pairs;
    } cases[] = {
        {"Entries=2\r\n1=<b>,</b>,,\r\n2=<i>,</i>\r\n", 1, 2},
        {"Entries=0\r\n1=<b>,</b>\r\n", 0, 0},
        {"Entries=2\r\n1=<b>,</b>\r\n", 0, 0},          // key 2 missing
        {"Entries=1\r\n1=<b></b>\r\n", 0, 0},           // no comma
        {"Entries=1\r\n1=,</b>\r\n", 1, 0},             // an empty control never matches
        // A control of more than 15 characters drops its pair.
        {"Entries=3\r\n1=<b>,</b>\r\n2=<sixteen-chars!>,</x>\r\n3=<i>,</i>\r\n", 1, 2},
        {"Entries=1\r\n1=<fifteen-chars>,</f>\r\n", 1, 1},
    };
    // The table is not reset between cases, so each load has to replace the previous pairs: the
    // second case expects 0 after the first left 2.
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, Load(c.section)) << c.section;
        EXPECT_EQ(c.pairs, qvx::nPairedControls) << c.section;
    }
    Load("Entries=3\r\n1=<b>,</b>\r\n2=<sixteen-chars!>,</x>\r\n3=<i>,</i>\r\n");
    // A dropped pair leaves no gap: the third entry moves up to index 1.
    EXPECT_STREQ("<i>", qvx::PairedControls[1].start);
}

TEST_F(PairedControlsLoad, SixtyFourPairsAtMost) {
    std::string s = "Entries=100\r\n";
    for (int k = 1; k <= 100; ++k) s += std::to_string(k) + "=<c" + std::to_string(k) + ">,</c>\r\n";
    // Every control here is short enough to be kept, so only the table's size limits the count,
    // and the load still succeeds.
    EXPECT_EQ(1, Load(s));
    EXPECT_EQ(64, qvx::nPairedControls);
}

TEST_F(PairedControlsLoad, MissingSectionPassesChunksAndLogsOnce) {
    dir_ = qvxtest::MakeTestDir();
    WriteFile(dir_ + "qvx.ini", "[INIT]\r\nDebug=no\r\n");
    // Load is not called here; CheckControlsOrder has to find the file through this global path by
    // itself.
    std::snprintf(qvx::szIniFile, sizeof qvx::szIniFile, "%sqvx.ini", dir_.c_str());
    qvxtest::ScopedLog log(dir_);
    for (int k = 0; k < 3; ++k) {
        std::string s = "<b>x<i>y</b>";
        EXPECT_EQ(0, qvx::CheckControlsOrder(nullptr, s));
        EXPECT_EQ("<b>x<i>y</b>", s);
    }
    std::string text = log.Text();
    size_t first = text.find("no paired controls section");
    ASSERT_NE(std::string::npos, first);
    EXPECT_EQ(std::string::npos, text.find("no paired controls section", first + 1));
}

}  // namespace
