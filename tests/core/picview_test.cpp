// The viewer's sizes and placement, metafile extents and 0.01 mm units.
#include <gtest/gtest.h>

#include "structures/picview.h"

namespace {

using namespace qvx;

TEST(PicView, Sizes) {
    ViewerFrame f;
    f.cxBorder = 1;
    f.cyBorder = 2;
    f.cyCaption = 20;
    ViewerSize z = zolviewersize(300, 200, f);
    EXPECT_EQ(z.cx, 216 + 2 + 10);
    EXPECT_EQ(z.cy, 144 + 20 + 4 + 10);
    ViewerSize b = viewersize(40, 30, f);
    EXPECT_EQ(b.cx, 52);
    EXPECT_EQ(b.cy, 64);
    // 300 x 200 units at 1440 an inch on a 96 dpi screen: 20 x 13 pixels.
    EXPECT_EQ(metafileextent(96, 300, 1440), 20);
    EXPECT_EQ(metafileextent(96, 200, 1440), 13);
    EXPECT_EQ(metafileextent(96, 240, 96), 240);
    EXPECT_EQ(metafileextent(96, 1500 - -500, 1000), 192);
    EXPECT_EQ(metafileextent(100, 1000, 3000), 33);  // 33.3 truncated
    EXPECT_EQ(metafileextent(96, 240, 0), 0);
    EXPECT_EQ(pixelstohimetric(200, 96), 5292);
    EXPECT_EQ(pixelstohimetric(100, 96), 2646);
    EXPECT_EQ(pixelstohimetric(100, 0), 0);
    EXPECT_EQ(zolprintscale(1024, 203), 5);
    EXPECT_EQ(zolprintscale(100, 203), 1);
    EXPECT_EQ(zolprintscale(1024, 0), 0);
}

TEST(PicView, Placement) {
    ViewerFrame f;
    const Rect m{0, 0, 800, 600};
    const struct {
        bool read;
        int x, y, cx, cy, wantX, wantY;
    } cases[] = {
        {false, 5, 5, 200, 100, 600, 80},        // right edge, 80 from the top
        {true, 50, 60, 200, 100, 50, 60},        // the saved place
        {true, 700, 550, 200, 100, 800 - 200 - 17, 600 - 100 - 17},
        {true, -30, -40, 200, 100, 1, 1},
        {false, 0, 0, 900, 700, 1, 1},           // larger than the window
    };
    for (const auto& c : cases) {
        int32_t x = c.x, y = c.y;
        placeviewer(c.read, x, y, ViewerSize{c.cx, c.cy}, m, f);
        EXPECT_EQ(x, c.wantX) << c.x;
        EXPECT_EQ(y, c.wantY) << c.y;
    }
}

}  // namespace
