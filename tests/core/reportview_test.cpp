/*
 * Checks the report view's arithmetic on plain numbers: scroll codes to a top row, a point to a
 * row or column edge, and a dragged edge to a new column width and its settings text. The column
 * tests share a three-column layout, built afresh for each of them, which also refills the global
 * ReportFields.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "print/reportfields.h"
#include "print/reportview.h"
#include "support/scrollcodes.h"

namespace {

using namespace qvx;

// The scale is rows divided by 32767, rounded up, so 100000 rows give 4 and positions 0 to 24999.
// Position 24998 means row 99992, but the last position must give 99999, not 24999 * 4 = 99996.
TEST(ReportView, ScrollBarOfManyRows) {
    EXPECT_EQ(1, reportrowscale(1));
    EXPECT_EQ(1, reportrowscale(32767));
    EXPECT_EQ(2, reportrowscale(32768));
    EXPECT_EQ(4, reportrowscale(100000));
    EXPECT_EQ(24999, reportscrollmax(100000));
    struct Case {
        long top, rows;
        int code, pos;
        long want;
    } cases[] = {
        {0, 100000, kScrollThumbPosition, 24999, 99999},  // the end reaches the last row
        {0, 100000, kScrollThumbTrack, 24998, 99992},
        {0, 100000, kScrollThumbTrack, 1, 4},
        {0, 10, kScrollThumbTrack, 9, 9},
        {5, 10, kScrollLineUp, 0, 4},
        {0, 10, kScrollLineUp, 0, 0},
        {9, 10, kScrollLineDown, 0, 9},
        {2, 10, kScrollPageDown, 0, 7},
        {7, 10, kScrollPageDown, 0, 9},
        {3, 10, kScrollPageUp, 0, 0},
        {3, 10, kScrollBottom, 0, 9},
        {3, 10, kScrollTop, 0, 0},
        {3, 10, kScrollEndScroll, 0, 3},
        {0, 0, kScrollLineDown, 0, 0},
    };
    // A page here is five rows, 2 to 7, and results are held within the rows: 7 pages down to 9,
    // and an empty report stays at 0.
    for (const Case& c : cases)
        EXPECT_EQ(c.want, reportscrolltop(c.top, c.rows, c.code, c.pos)) << c.top << " " << c.code << " " << c.pos;
}

TEST(ReportView, RowsUnderThePoint) {
    // Row tops followed by the bottom of the last row, so five entries describe four rows. Points
    // below the end still count as row 3.
    const std::vector<int> starts{0, 20, 45, 60, 1001};
    struct Case {
        int y, row;
    } cases[] = {{-1, -1}, {0, 0}, {19, 0}, {20, 1}, {59, 2}, {60, 3}, {1000, 3}, {5000, 3}};
    for (const Case& c : cases) EXPECT_EQ(c.row, reportrowat(starts, c.y)) << c.y;
    EXPECT_EQ(-1, reportrowat({}, 5));
}

// Right edges fall at 96, 192 and 288. Columns 0 and 2 show the same field, but only column 2 has
// a heading that differs from the field name.
ColumnList ThreeColumns() {
    std::memset(ReportFields, 0, sizeof ReportFields);
    std::strcpy(ReportFields[0].szName, "Name");
    std::strcpy(ReportFields[1].szName, "Weight");
    ColumnList l;
    int x = 0;
    for (int i = 0; i < 3; ++i) {
        ReportColumn c;
        c.iField = i % 2;
        std::strcpy(c.szFace, "Arial");
        c.nPoints = 10;
        c.nWidth = 1440;
        c.fStyle = i == 1 ? 512 : 0;
        c.nSort = i == 0 ? 1 : 0;
        std::strcpy(c.szHeading, i == 2 ? "Name, again" : ReportFields[c.iField].szName);
        c.xLeft = x;
        x += 96;
        c.xRight = x;
        l.columns.push_back(c);
    }
    return l;
}

TEST(ReportView, ColumnEdges) {
    ColumnList l = ThreeColumns();
    // An edge is caught up to 5 units away: 101 hits 96, 102 does not. Scroll is added first, so
    // 150 + 40 = 190 finds the edge at 192.
    struct Case {
        int x, scroll, column;
    } cases[] = {{96, 0, 0}, {91, 0, 0}, {101, 0, 0}, {102, 0, -1}, {50, 0, -1}, {150, 40, 1}, {290, 0, 2}, {400, 0, -1}};
    for (const Case& c : cases) EXPECT_EQ(c.column, findcolumnedge(l, c.x, c.scroll)) << c.x;
}

// A dragged edge: the key's new width, the heading kept, later columns
// moved; a quarter inch or less changes nothing.
TEST(ReportView, DraggedEdges) {
    ColumnList l = ThreeColumns();
    std::string key;
    // At 96 units to the inch, a width of 144 becomes 144 * 1440 / 96 = 2160, and column 1 shifts
    // by 48.
    ASSERT_TRUE(resizereportcolumn(l, 0, 144, 0, 96, &key));
    EXPECT_EQ("Name,Arial,10,2160,0,1", key);
    EXPECT_EQ(144, l.columns[1].xLeft);
    EXPECT_EQ(240, l.columns[1].xRight);
    // The edge lands at 300 + 20 = 320 and the column starts at 240, so 80 units give 1200. The
    // heading is written only because it differs from the field name.
    ASSERT_TRUE(resizereportcolumn(l, 2, 300, 20, 96, &key));
    EXPECT_EQ("Name,Arial,10,1200,0,0,Name, again", key);
    ASSERT_TRUE(resizereportcolumn(l, 1, 200, 0, 96, &key));
    EXPECT_EQ("Weight,Arial,10,840,512,0", key);
    const ColumnList before = l;
    key = "unchanged";
    // Column 1 starts at 144, so this leaves exactly 24 units, a quarter inch, and is refused; the
    // next call ends left of the start.
    EXPECT_FALSE(resizereportcolumn(l, 1, 144 + 24, 0, 96, &key));
    EXPECT_FALSE(resizereportcolumn(l, 1, 100, 0, 96, &key));
    EXPECT_EQ("unchanged", key);
    EXPECT_EQ(before.columns[1].xRight, l.columns[1].xRight);
    EXPECT_EQ(before.columns[2].xLeft, l.columns[2].xLeft);
    EXPECT_FALSE(resizereportcolumn(l, 5, 100, 0, 96, &key));
}

}  // namespace
