// The browse dialog's text rules: the position edit's reference prefixes,
// what adding a term and OK insert, and the dialog's geometry.
#include <gtest/gtest.h>

#include <string>

#include "search/browselist.h"
#include "search/browsetext.h"
#include "testutil.h"

namespace {

using namespace qvx;

// With refIndex set, a known field name before "=" shrinks to one letter and the text after it
// keeps its case: "YEAR=95" gives "Y95". Letter case in the field name does not matter. "t" is
// raised to "T", while "x" stands for no field and stays as typed. Without refIndex no name is
// replaced, but leading blanks still go.
TEST(BrowseText, PositionEdit) {
    struct Case {
        const char* typed;
        bool refIndex;
        const char* term;
    };
    const Case cases[] = {
        {"AU", true, "A"},          {"AUTHOR", true, "AUTHOR"},  // AUTHO is no prefix
        {"YEAR=95", true, "Y95"},   {"year=95", true, "Y95"},    {"t", true, "T"},
        {"TITL=J. Am", true, "TJ. Am"}, {"volN=12", true, "V12"}, {"x", true, "x"},
        {"YEAR=95", false, "YEAR=95"}, {"   benz", false, "benz"}, {"   ", false, ""},
        {"", true, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.term, browsepositionterm(c.typed, c.refIndex)) << c.typed;
    // At most 64 characters are taken.
    EXPECT_EQ(std::string(64, 'a'), browsepositionterm(std::string(100, 'a'), false));
}

TEST(BrowseText, AddingTerms) {
    qvxtest::ScopedPortableHost host;
    struct Case {
        const char* line;
        const char* target;
        bool selection;
        int op;
        bool second;
        const char* inserted;
    };
    // The term starts at offset 7 of the line, after the count column. A blank, a hyphen or a "*"
    // in it brings quotes, while the point in 100.09 does not. AND, OR and NOT appear only when
    // the target already holds text and no selection is being replaced.
    const Case cases[] = {
        {"1      Benzene", "", false, kOpOrWord, false, "Benzene"},
        {"1      Benzoic acid", "Benzene", false, kOpOrWord, false, " OR \"Benzoic acid\""},
        {"3      2-Butene", "x", false, kOpAndWord, false, " AND \"2-Butene\""},
        {"3      -5", "", false, kOpNotWord, false, "\"-5\""},
        {"3      Ab*", "x", false, kOpNotWord, false, " NOT \"Ab*\""},
        {"1      Benzene", "", false, kOpOrWord, true, "\"Benzene\""},     // every term of the second list
        {"1      100.09", "", false, kOpLess, false, " < 100.09"},          // a relational operator always
        {"1      100.09", "50", false, kOpRange, false, " - 100.09"},
        {"1      Benzene", "Water", true, kOpAndWord, false, "Benzene"},   // over a selection: no operator
        {"1      Benzene   ", "", false, kOpOrWord, false, "Benzene"},
        {kBrowsePlaceholder, "", false, kOpOrWord, false, ""},            // under seven characters
        {"1      ", "x", false, kOpOrWord, false, ""},
        {"", "x", false, kOpLess, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.inserted, browseaddtext(c.line, c.target, c.selection, c.op, c.second)) << c.line;
    EXPECT_TRUE(browsetermquoted("a b", false));
    EXPECT_FALSE(browsetermquoted("ab", false));
}

TEST(BrowseText, OkAndOperators) {
    qvxtest::ScopedPortableHost host;
    // Whole vectors are compared, so the order of the operators counts as much as their wording.
    EXPECT_EQ((std::vector<std::string>{"AND", "OR", "NOT", "<", ">", "<=", ">=", "-"}), browseoperators());
    EXPECT_EQ("Benzene", browseoktext("", "Benzene", kOpOrWord));
    EXPECT_EQ(" OR Benzene", browseoktext("Water", "Benzene", kOpOrWord));
    EXPECT_EQ(" NOT Benzene", browseoktext("Water", "Benzene", kOpNotWord));
    // Unlike browseaddtext, no operator is put in front for kOpLess: "< 5" comes back unchanged
    // although the target holds text.
    EXPECT_EQ("< 5", browseoktext("Water", "< 5", kOpLess));
    EXPECT_EQ("", browseoktext("Water", "", kOpAndWord));
}

// Only the dialog keeps the screen position, y = 80; the list and query edit count from the
// dialog's own corner. The list ends at 74 + 166 = 240, ten above the query edit at 250, which
// ends at 276 and so stays inside the height of 300.
TEST(BrowseText, Layout) {
    // A container of 600 x 300 at screen y 80; OK 23 high, edit 20 high.
    BrowseLayout l = browsedialoglayout(80, 600, 300, 23, 20);
    EXPECT_EQ(0, l.dialog.x);
    EXPECT_EQ(80, l.dialog.y);
    EXPECT_EQ(600, l.dialog.w);
    EXPECT_EQ(300, l.dialog.h);
    EXPECT_EQ(0, l.list.x);
    EXPECT_EQ(74, l.list.y);
    EXPECT_EQ(598, l.list.w);
    EXPECT_EQ(166, l.list.h);
    EXPECT_EQ(5, l.query.x);
    EXPECT_EQ(250, l.query.y);
    EXPECT_EQ(588, l.query.w);
    EXPECT_EQ(26, l.query.h);
}

}  // namespace
