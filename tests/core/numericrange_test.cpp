// Comparisons and ranges on numeric indexes (decimals, offset integers)
// through search rows: a range written high to low searches the range it
// names, and a bound that is no number is refused with message 198.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builtset.h"
#include "support/resource.h"

namespace {

using Records = std::vector<long>;
using Mode = qvxtest::SearchMode;

const char kSet[] =
    "[dataset]\nbase = nr\ntype = wyl-talvo\nindexes = yes\n"
    "[index MW]\nsizes = 10 1 1\ntype = FP02\nindexkeysize = 10\n"
    "[index YEAR]\nsizes = 6 1 1\ntype = S019\nindexkeysize = 6\n"
    "[mask search 1 ini]\nrow MW : Weight\nrow YEAR : Year\n"
    "[record]\nMW = 78.11\nYEAR = 85\n"
    "[record]\nMW = 100.5\nYEAR = 90\n"
    "[record]\nMW = 105\nYEAR = 95\n"
    "[record]\nMW = 110\nYEAR = 99\n"
    "[record]\nMW = 18.02\nYEAR = 101\n"
    "[record]\nMW = 250\nYEAR = 120\n";

TEST(NumericRanges, ReversedRangesAndBoundsThatAreNoNumbers) {
    struct Case {
        int row;
        const char* text;
        Records want;     // {-1}: the row fails with message 198
        const char* bad = "";  // the bound message 198 names
    } cases[] = {
        {1, "100 - 110", {1, 2, 3}},
        {1, "110 - 100", {1, 2, 3}},
        {1, "110.0 - 100.5", {1, 2, 3}},
        {1, "18.02 - 18.02", {4}},
        {1, "300 - 200", {5}},
        {1, "300 - 260", {}},
        {1, ">=105", {2, 3, 5}},
        {1, "abc - def", {-1}, "abc"},
        {1, "100 - def", {-1}, "def"},
        {1, "<abc", {-1}, "abc"},
        {1, ">=1e", {-1}, "1e"},
        {2, "95 - 85", {0, 1, 2}},
        {2, "85 - 95", {0, 1, 2}},
        {2, "120 - 100", {4, 5}},
        {2, "<ninety", {-1}, "ninety"},
    };
    for (Mode mode : {Mode::Postings, Mode::Direct}) {
        qvxtools::BuiltDataSet b = qvxtest::BuildSet(kSet);
        qvxtest::OpenIn(b, mode);
        for (const Case& c : cases) {
            qvxtest::ScopedPortableHost h;
            EXPECT_EQ(c.want, qvxtest::SearchRow(c.text, c.row)) << qvxtest::SearchModeName(mode) << ": " << c.text;
            if (c.want == Records{-1}) {
                ASSERT_EQ(1u, h->messages.size()) << c.text;
                EXPECT_EQ(198, h->messages[0].number) << c.text;
                EXPECT_EQ(std::string(qvx::LangString(298)) + " " + c.bad, h->messages[0].text);
            } else {
                EXPECT_TRUE(h->messages.empty()) << c.text << ": " << h->messages.front().text;
            }
        }
        qvx::closetextdataset();
    }
}

}  // namespace
