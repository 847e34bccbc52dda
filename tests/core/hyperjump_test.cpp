// Which link a clicked link text follows.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "display/hyperjump.h"

namespace {

using qvx::HtLink;

HtLink Link(const char* code, int32_t target) {
    HtLink l;
    std::snprintf(l.code, sizeof l.code, "%s", code);
    l.target = target;
    return l;
}

TEST(HyperJump, TheFirstRowWhoseCodeMatchesFiveCharactersWins) {
    const std::vector<HtLink> table = {Link("TOLUE", 7), Link("PHENO", 3), Link("PHENO", 9),
                                       Link("AB", 2), Link("LONGCODE", 4), Link("ZERO", 0),
                                       Link("OVER", 11)};
    struct Case {
        const char* text;
        long records;
        long want;
    } cases[] = {
        {"TOLUE01 toluene", 10, 0},         // only the first five count
        {"TOLUE", 10, 0},
        {"tolue01", 10, -1},                // case counts
        {"PHENO01", 10, 1},                 // duplicates: the first row
        {"<high>PHENO</high>01", 10, 1},    // a highlighted link is followed
        {"PH<high>ENO01</high>", 10, 1},
        {"AB", 10, 3},
        {"ABC", 10, -1},                    // a short code is matched whole
        {"A", 10, -1},
        {"LONGC", 10, 4},                   // a longer code: its first five
        {"ZERO", 10, -1},                   // target 0 is outside the data set
        {"OVER", 10, -1},                   // so is the record count + 1
        {"OVER", 11, 6},
        {"", 10, -1},
        {"NOSUCH", 10, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, qvx::FindHyperLink(table, c.text, c.records)) << c.text << " of " << c.records;
    EXPECT_EQ(-1, qvx::FindHyperLink(table, nullptr, 10));
}

TEST(HyperJump, ARecordWithoutLinksFollowsNone) {
    EXPECT_EQ(-1, qvx::FindHyperLink({}, "TOLUE01", 10));
    EXPECT_EQ(-1, qvx::FindHyperLink({}, "", 10));
}

TEST(HyperJump, TheKeyDropsHighlightMarksAndKeepsFiveCharacters) {
    EXPECT_EQ("ABCDE", qvx::hyperlinkkey("ABCDEFGH"));
    EXPECT_EQ("ABCDE", qvx::hyperlinkkey("<high>AB</high>CDEF"));
    EXPECT_EQ("AB<hi", qvx::hyperlinkkey("AB<hi"));
    EXPECT_EQ("", qvx::hyperlinkkey(nullptr));
}

}  // namespace
