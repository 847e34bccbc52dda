// The main window's own scroll bars: positions, offsets and hidden extents.
#include <gtest/gtest.h>

#include "shell/scroll.h"

namespace {

using namespace qvx;

TEST(MainScroll, PositionsOffsetsAndMoves) {
    struct Case {
        int code, thumb, position, max, extent, offset;
        bool changed;
        int newPosition, newOffset, delta;
    };
    const Case cases[] = {
        {kScrollPageUp, 0, 3, 10, 300, 90, true, 0, 0, 90},         // not below 0
        {kScrollPageDown, 0, 7, 10, 300, 210, true, 10, 300, -90},  // not above the maximum
        {kScrollPageDown, 0, 0, 10, 300, 0, true, 10, 300, -300},
        {kScrollLineDown, 0, 4, 10, 300, 120, true, 5, 150, -30},
        {kScrollLineDown, 0, 10, 10, 300, 300, false, 10, 300, 0},  // at the end
        {kScrollLineUp, 0, 0, 10, 300, 0, false, 0, 0, 0},
        {kScrollLineUp, 0, 1, 10, 305, 30, true, 0, 0, 30},
        {kScrollThumbTrack, 6, 2, 10, 305, 61, true, 6, 183, -122},  // 6 x 305 / 10, truncated
        {kScrollThumbPosition, 2, 2, 10, 305, 61, false, 2, 61, 0},
        {kScrollTop, 0, 8, 10, 300, 240, true, 0, 0, 240},
        {kScrollBottom, 0, 8, 10, 300, 240, true, 10, 300, -60},
        {8, 0, 5, 10, 300, 150, false, 5, 150, 0},                  // SB_ENDSCROLL
        {kScrollPageDown, 0, 0, 10, 0, 0, true, 10, 0, 0},          // as large as at start
    };
    for (const Case& c : cases) {
        PaneScroll s = scrollpane(c.code, c.thumb, c.position, c.max, c.extent, c.offset);
        EXPECT_EQ(c.changed, s.changed) << c.code << " at " << c.position;
        EXPECT_EQ(c.newPosition, s.position) << c.code << " at " << c.position;
        EXPECT_EQ(c.newOffset, s.offset) << c.code << " at " << c.position;
        EXPECT_EQ(c.delta, s.delta) << c.code << " at " << c.position;
    }
}

TEST(MainScroll, HiddenExtents) {
    // Started 1000 wide with a 17-pixel bar: the start right edge is 983.
    EXPECT_EQ(700, hiddenwidth(983, 300, 17));
    EXPECT_EQ(0, hiddenwidth(983, 1000, 17));
    EXPECT_EQ(0, hiddenwidth(983, 1200, 17)) << "wider than at start hides nothing";
    EXPECT_EQ(100, hiddenheight(700, 600));
    EXPECT_EQ(0, hiddenheight(700, 700));
    EXPECT_EQ(0, hiddenheight(700, 900));
}

}  // namespace
