#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "builtset.h"
#include "composefixture.h"
#include "recfixture.h"
#include "config/ini.h"
#include "display/highlight.h"
#include "display/linelist.h"
#include "testutil.h"
#include "textdb/masks.h"
#include "textdb/specfile.h"

namespace {

// Fields, 0-based: 0 NAME (its terms also mark NOTE), 1 NOTE, 2 SURN,
// 3 OTHER (named by no list), 4 SHORT (key size 4), 5 SUBS.
std::string Description() {
    return "[dataset]\nbase = hl\ntype = wyl-talvo\nsgml = yes\nindexkeysize = 19\n"
           "[index NAME]\nsizes = 200 1 2\ntype = N\nhighlight = NOTE\n"
           "[index NOTE]\nsizes = 200 1 2\ntype = N\n"
           "[index SURN]\nsizes = 200 1 2\ntype = N\n"
           "[index OTHER]\nsizes = 200 1 2\ntype = N\n"
           "[index SHORT]\nsizes = 200 1 2\ntype = N\nindexkeysize = 4\n"
           "[index SUBS]\nsizes = 200 1 2\ntype = N\n"
           "[mask search 1 ini]\nrow NAME : Name\nrow SURN : Reference\nrow SHORT : Short\n"
           "row SUBS : Subset\n"
           "[mask display 1 ini]\ntitle = Full\nrow NAME 0 0 0 0 1 : Name\n"
           "[record]\nNAME = x\n";
}

class Highlight : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(1, qvxtest::BuildAndOpen(Description()));
        qvx::InitSettings.bHighlight = 1;
        std::memcpy(saved_, qvx::DisplaySymbols, sizeof saved_);
        std::strcpy(qvx::DisplaySymbols[0xB0 - 1], "&deg;");
    }
    void TearDown() override {
        std::memcpy(qvx::DisplaySymbols, saved_, sizeof saved_);
        qvx::sethighlightrows({});
    }
    // Row texts for the search rows NAME, SURN, SHORT, SUBS.
    std::string Mark(std::vector<std::string> rows, const std::string& text, int field) {
        qvx::sethighlightrows(rows);
        std::string t = text;
        EXPECT_EQ(1, qvx::highlightterms(t, field, 1));
        return t;
    }
    char saved_[sizeof qvx::DisplaySymbols];
    recfix::ScopedState state_;
    qvxtest::ScopedPortableHost host_;
    composefix::ScopedPorts ports_;
};

TEST_F(Highlight, TermsTable) {
    struct Case {
        const char* row;  // the NAME row
        const char* text;
        int field;
        const char* want;
    } cases[] = {
        {"water", "Water, water.", 0, "<high>Water</high>, <high>water</high>."},  // repeated
        {"water", "Waterglass", 0, "Waterglass"},              // inside a longer word
        {"benzene AND water", "benzene in water", 0,
         "<high>benzene</high> in <high>water</high>"},        // the operator word is no term
        {"and water", "salt and water", 0, "salt and <high>water</high>"},
        {"\"acetic acid\"", "glacial acetic acid", 0, "glacial <high>acetic acid</high>"},
        {"a", "a b", 0, "a b"},                                 // one character
        {"wat*", "water", 0, "water"},
        {"w?ter", "water", 0, "water"},
        {"5.5", "Mp 5.5", 0, "Mp 5.5"},                         // digits and '.'
        {"alpha", "&alpha;-pinene, alpha form", 0, "&alpha;-pinene, <high>alpha</high> form"},
        {"25\xB0" "C", "Mp 25&deg;C.", 0, "Mp <high>25&deg;C</high>."},  // symbol byte
        {"word", "<i>wo</i>rd", 0, "<i><high>wo</i>rd</high>"},  // balanced by AddSgmlText
        {"water", "<b>water</b> x", 0, "<b><high>water</b></high> x"},  // a tag after the match
        {"water", "water", 1, "<high>water</high>"},             // NOTE is in NAME's list
        {"water", "water", 3, "water"},                          // OTHER is not
        {"\"a&b\"", "x a&amp;b y", 0, "x <high>a&amp;b</high> y"},  // the term as markup
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, Mark({c.row}, c.text, c.field)) << c.row << " / " << c.text;
}

TEST_F(Highlight, RowKindsAndSwitch) {
    // A reference row loses its prefixes; a term as long as the index key is
    // marked inside a longer word; a sub-dictionary title becomes its code.
    EXPECT_EQ("<high>Smith</high> J", Mark({"", "AUTH=Smith"}, "Smith J", 2));
    EXPECT_EQ("<high>Benz</high>ene", Mark({"", "", "Benz"}, "Benzene", 4));
    EXPECT_EQ("Ethylbenzene", Mark({"", "", "ethyl"}, "Ethylbenzene", 4));
    qvx::DbSpec.anSpecial[qvx::kSpSUBS] = 5;  // a combined-edition tag
    EXPECT_EQ("<high>A</high>, V", Mark({"", "", "", "Alkaloids"}, "A, V", 5));
    qvx::InitSettings.bHighlight = 0;
    EXPECT_EQ("water", Mark({"water"}, "water", 0));
}

TEST_F(Highlight, TermThatMatchesEmptyMarksNothing) {
    // A reference row's quoted term that is only its prefix and NUL bytes (a
    // row read back from a history file) has no markup: it matches with
    // length 0 between any two non-word bytes and marks nothing there.
    qvx::DbSpec.anSpecial[qvx::kSpSURN] = 2;
    const std::string nuls(7, '\0');
    EXPECT_EQ("\na;", Mark({"", "\"AUTH=" + nuls}, "\na;", 2));
    EXPECT_EQ("<high>Smith</high>, J.", Mark({"", "\"AUTH=" + nuls + "\" Smith"}, "Smith, J.", 2));
}

TEST_F(Highlight, NextTermAndMatch) {
    std::string term;
    const std::string row = "  benzene OR \"two words\" x*y";
    size_t pos = qvx::nexthighlightterm(row, 0, term);
    EXPECT_EQ("benzene", term);
    pos += qvx::nexthighlightterm(row, pos, term);
    EXPECT_EQ("two words", term);
    pos += qvx::nexthighlightterm(row, pos, term);
    EXPECT_EQ("x*y", term);
    qvx::nexthighlightterm(row, pos, term);
    EXPECT_EQ("", term);
    // A long term is taken whole.
    const std::string longTerm(600, 'q');
    qvx::nexthighlightterm(longTerm, 0, term);
    EXPECT_EQ(longTerm, term);
    size_t len = 0;
    EXPECT_EQ(0, qvx::matchterm("Wo<i>rd</i>s", 0, "word", &len));
    EXPECT_EQ(11u, len);
    EXPECT_EQ(-1, qvx::matchterm("wor", 0, "word", &len));
    EXPECT_EQ(-1, qvx::matchterm("wo<i", 0, "word", &len));
}

TEST_F(Highlight, AddSgmlTextNestsTheMarks) {
    qvx::sethighlightrows({"word"});
    qvx::bHighlightDone = 0;
    qvx::AddSgmlText(1, "<data=1,1,1><i>wo</i>rd</data>", 0);
    ASSERT_EQ(1u, ports_.sink.view.size());
    const std::string& got = ports_.sink.view[0];
    EXPECT_NE(std::string::npos, got.find("<high>")) << got;
    EXPECT_EQ(std::string::npos, got.find("<i><high>wo</i>")) << got;
}

}  // namespace
