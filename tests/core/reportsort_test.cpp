/*
 * Drives the report's sort through its global settings and the shared SortTable, and compares the
 * resulting order with a fixed list. SortRows sets the options, fills one entry per row with its
 * keys, sorts, then reads record numbers back until -1. Because settings and table are globals, a
 * run allocates before it fills, sorts before it reads and frees at the end. The other tests check
 * the capital mapping and the read-out marks on their own.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "print/reportcols.h"
#include "print/reportsort.h"
#include "textdb/specfile.h"

namespace {

using namespace qvx;

// The case table fills this by position: {true, 0, 1, 0, 0} means a secondary column, primary
// ascending, secondary descending.
struct SortDef {
    bool second;
    uint32_t desc1, desc2, ignoreCase, pux;
};

// Sorts rows of (primary text, secondary text) as the report does and gives
// the row numbers in their sorted order.
std::vector<long> SortRows(const SortDef& d, const std::vector<std::pair<std::string, std::string>>& rows) {
    iSortPrimary = 0;
    // -1 stands for no secondary column; key2 is then not made below, and equal primaries stay in
    // table order.
    iSortSecondary = d.second ? 1 : -1;
    bSortPrimaryDesc = d.desc1;
    bSortSecondaryDesc = d.desc2;
    bIgnoreCase = d.ignoreCase;
    bPuxType = d.pux;
    allocsorttable(long(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        // Copies, because rows is const and the cut changes the strings themselves. It must come
        // before makesortkey, which works on what the cut leaves.
        std::string a = rows[i].first, b = rows[i].second;
        cutsortkey(0, a);
        cutsortkey(1, b);
        makesortkey(a, SortTable[i].key1);
        if (d.second) makesortkey(b, SortTable[i].key2);
        SortTable[i].lRecord = int32_t(i);
    }
    sortreporttable();
    std::vector<long> out;
    // Reading an entry also marks it taken, so the loop ends by itself. -1 cannot clash with a
    // row, as indexes start at 0.
    for (long r; (r = nextsortedrecord()) != -1;) out.push_back(r);
    bPuxType = 0;
    bIgnoreCase = 0;
    freesorttable();
    return out;
}

// Each order lists row indexes, not ranks: b, a, c ascending gives {1, 0, 2} because row 1 holds
// the a. Ties keep table order even when descending, so 2, 2.0, 1 gives {0, 1, 2}. The two
// 21-digit numbers share their first 20 digits and tie, while 12345678901234567889 is one less and
// comes first, a difference a double could not hold.
TEST(ReportSort, Orders) {
    struct Case {
        const char* what;
        SortDef def;
        std::vector<std::pair<std::string, std::string>> rows;
        std::vector<long> order;
    } cases[] = {
        {"ascending", {false, 0, 0, 0, 0}, {{"b", ""}, {"a", ""}, {"c", ""}}, {1, 0, 2}},
        {"descending", {false, 1, 0, 0, 0}, {{"b", ""}, {"a", ""}, {"c", ""}}, {2, 0, 1}},
        {"20 bytes equal: table order",
         {false, 0, 0, 0, 0},
         {{"abcdefghijklmnopqrstZ", ""}, {"b", ""}, {"abcdefghijklmnopqrstA", ""}},
         {0, 2, 1}},
        {"20 bytes equal: the secondary decides",
         {true, 0, 0, 0, 0},
         {{"abcdefghijklmnopqrstZ", "y"}, {"abcdefghijklmnopqrstA", "x"}},
         {1, 0}},
        {"case counts", {false, 0, 0, 0, 0}, {{"b", ""}, {"B", ""}, {"a", ""}}, {1, 2, 0}},
        {"case ignored: equal, table order", {false, 0, 0, 1, 0}, {{"b", ""}, {"a", ""}, {"B", ""}, {"A", ""}},
         {1, 3, 0, 2}},
        {"descending primary, ascending secondary",
         {true, 1, 0, 0, 0},
         {{"x", "2"}, {"y", "9"}, {"x", "1"}, {"y", "3"}},
         {3, 1, 2, 0}},
        {"ascending primary, descending secondary",
         {true, 0, 1, 0, 0},
         {{"x", "2"}, {"y", "9"}, {"x", "1"}, {"x", ""}},
         {0, 2, 3, 1}},
        {"empty first ascending", {false, 0, 0, 0, 0}, {{"m", ""}, {"", ""}, {"a", ""}}, {1, 2, 0}},
        {"empty last descending", {false, 1, 0, 0, 0}, {{"m", ""}, {"", ""}, {"a", ""}}, {0, 2, 1}},
        {"shorter first", {false, 0, 0, 0, 0}, {{"ab", ""}, {"a", ""}}, {1, 0}},
        {"pux: cut at ';'", {false, 0, 0, 0, 1}, {{"b;2", ""}, {"a;9", ""}, {"a;1", ""}}, {1, 2, 0}},
        {"trailing blanks", {false, 0, 0, 0, 0}, {{"a  ", ""}, {"a", ""}, {"a!", ""}}, {0, 1, 2}},
        {"codes do not count",
         {false, 0, 0, 0, 0},
         {{"H\x82" "d\x82" "2\x82/d\x82O", ""}, {"H2N", ""}},
         {1, 0}},
        {"bytes unsigned", {false, 0, 0, 0, 0}, {{"\xE9t\xE9", ""}, {"z", ""}}, {1, 0}},
        {"code page 1252 capitals", {false, 0, 0, 1, 0}, {{"\xE9", ""}, {"\xC9", ""}, {"\xFF", ""}, {"\x9F", ""}},
         {2, 3, 0, 1}},
        {"numbers by value", {false, 0, 0, 0, 0}, {{"303.36", ""}, {"78.11", ""}, {"1000", ""}, {"9", ""}},
         {3, 1, 0, 2}},
        {"negative numbers", {false, 0, 0, 0, 0}, {{"-0.4", ""}, {"-101.5", ""}, {"5.5", ""}, {"-26", ""}},
         {1, 3, 0, 2}},
        {"numbers descending", {false, 1, 0, 0, 0}, {{"-0.4", ""}, {"-101.5", ""}, {"5.5", ""}, {"12", ""}},
         {3, 2, 0, 1}},
        {"equal values: table order",
         {false, 0, 0, 0, 0},
         {{"1.50", ""}, {"+1.5", ""}, {"01.5", ""}, {"-0", ""}, {"0.0", ""}, {".0", ""}},
         {3, 4, 5, 0, 1, 2}},
        {"equal values descending: table order", {false, 1, 0, 0, 0}, {{"2", ""}, {"2.0", ""}, {"1", ""}},
         {0, 1, 2}},
        {"point without leading digit", {false, 0, 0, 0, 0}, {{"1", ""}, {".5", ""}, {"-.5", ""}}, {2, 1, 0}},
        {"numbers before texts, empty first",
         {false, 0, 0, 0, 0},
         {{"abc", ""}, {"10", ""}, {"", ""}, {"9", ""}, {"(+)-x", ""}},
         {2, 3, 1, 4, 0}},
        {"not numbers: bytes",
         {false, 0, 0, 0, 0},
         {{"1e5", ""}, {"10 g", ""}, {"1.2.3", ""}, {"-", ""}, {"2", ""}, {"--1", ""}},
         {4, 3, 5, 2, 1, 0}},
        {"numbers in their first 20 bytes",
         {false, 0, 0, 0, 0},
         {{"123456789012345678909", ""}, {"123456789012345678901", ""}, {"12345678901234567889", ""}},
         {2, 0, 1}},
        {"numeric secondary",
         {true, 0, 1, 0, 0},
         {{"x", "9"}, {"x", "10"}, {"a", "-3"}, {"x", "-20"}},
         {2, 1, 0, 3}},
        {"none", {false, 0, 0, 0, 0}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.order, SortRows(c.def, c.rows));
    }
}

// Pairs are input and expected capital. Most accented letters drop 0x20 (0xE0 to 0xC0), but 0xFF
// goes to 0x9F and 0x9A to 0x8A, so one fixed offset would fail. The division sign 0xF7 lies among
// the small letters and must stay as it is.
TEST(ReportSort, Capitals1252) {
    const unsigned char pairs[][2] = {{'a', 'A'}, {'z', 'Z'}, {'A', 'A'}, {0xE0, 0xC0}, {0xFE, 0xDE},
                                      {0xF7, 0xF7}, {0xDF, 0xDF}, {0xFF, 0x9F}, {0x9A, 0x8A}, {0x9C, 0x8C},
                                      {0x9E, 0x8E}, {0xB5, 0xB5}, {'1', '1'}, {0x82, 0x82}};
    for (const auto& p : pairs) EXPECT_EQ(p[1], upper1252(p[0])) << int(p[0]);
}

// Read-out: taken marks, clearing them, taking the entries above a row.
TEST(ReportSort, ReadOut) {
    // No sort is run, so entries come out in the order they were filled.
    allocsorttable(4);
    for (int i = 0; i < 4; ++i) SortTable[size_t(i)].lRecord = 10 + i;
    EXPECT_EQ(10, nextsortedrecord());
    EXPECT_EQ(11, nextsortedrecord());
    // Entries 0 and 1 are free again here; the next call takes them without returning them, so
    // reading goes on at 12.
    cleartakenmarks(4);
    takefirstentries(2);
    EXPECT_EQ(12, nextsortedrecord());
    EXPECT_EQ(13, nextsortedrecord());
    EXPECT_EQ(-1, nextsortedrecord());
    // Clears the first mark only: 10 comes out once more, then the table is used up.
    cleartakenmarks(1);
    EXPECT_EQ(10, nextsortedrecord());
    EXPECT_EQ(-1, nextsortedrecord());
    freesorttable();
    EXPECT_EQ(0, bSorted);
    EXPECT_EQ(-1, nextsortedrecord());
}

}  // namespace
