// Drawing geometry: rounding, offsets in millimetres on devices whose x and
// y resolutions differ, offset lines, neighbour counts, the side rule of
// ring inner lines, the points LineDDA walks and cutting to a triangle.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "config/ini.h"
#include "structures/drawgeom.h"
#include "structures/drawmetrics.h"

namespace {

using namespace qvx;

TEST(DrawGeom, RoundsHalfAwayFromZero) {
    const struct {
        double d;
        int32_t want;
    } cases[] = {{2.5, 3},     {-2.5, -3}, {-0.4, 0},  {0.4, 0},   {0.5, 1},
                 {-0.5, -1},   {2.49, 2},  {-2.51, -3}, {0, 0},    {1e20, std::numeric_limits<int32_t>::max()},
                 {-1e20, std::numeric_limits<int32_t>::min()},     {std::nan(""), 0}};
    for (const auto& c : cases) EXPECT_EQ(roundtoint(c.d), c.want) << c.d;
}

TEST(DrawGeom, PerpendicularOffsets) {
    const DrawScale four{4, 4, 1}, fourByThree{4, 3, 1}, enlarged{4, 4, 2}, none{0, 0, 1};
    const struct {
        const char* what;
        DrawScale s;
        double ddx, ddy, mm;
        int ox, oy;
    } cases[] = {
        {"across a horizontal bond", four, 100, 0, 1.5, 0, 3},
        {"across a vertical bond", four, 0, 100, 1.5, 3, 0},
        {"no direction", four, 0, 0, 1.5, 0, 0},
        {"right to left", four, -100, 0, 1.5, 0, -3},
        {"upwards", four, 0, -100, 1.5, -3, 0},
        {"diagonal", four, 100, 100, 1.5, 2, 2},
        {"diagonal, up and left", four, -100, -100, 1.5, -2, -2},
        // 4 x 3 pixels per millimetre: the offset is 1.5 mm in each axis's pixels.
        {"4 x 3, horizontal", fourByThree, 100, 0, 1.5, 0, 2},
        {"4 x 3, vertical", fourByThree, 0, 100, 1.5, 3, 0},
        {"4 x 3, diagonal in pixels", fourByThree, 100, 100, 1.5, 2, 1},
        {"4 x 3, diagonal in millimetres", fourByThree, 100, 75, 1.5, 2, 2},
        {"4 x 3, leftwards and down", fourByThree, -100, 75, 3.0, 4, -3},
        {"the print enlargement", enlarged, 100, 0, 1.5, 0, 6},
        {"a device without a resolution", none, 100, 0, 1.5, 0, 0},
    };
    for (const auto& c : cases) {
        int32_t ox = 99, oy = 99;
        perpoffset(c.ddx, c.ddy, c.mm, c.s, &ox, &oy);
        EXPECT_EQ(ox, c.ox) << c.what;
        EXPECT_EQ(oy, c.oy) << c.what;
    }
}

TEST(DrawGeom, OffsetLinesOutlineTheBand) {
    const DrawScale four{4, 4, 1};
    const struct {
        int x0, y0, x1, y1;
        int64_t want[8];
    } cases[] = {
        // The plus line from start to end (above a left-to-right line), then
        // the minus line back.
        {0, 0, 100, 0, {0, -3, 100, -3, 100, 3, 0, 3}},
        {100, 0, 0, 0, {100, 3, 0, 3, 0, -3, 100, -3}},
        {0, 0, 0, 100, {3, 0, 3, 100, -3, 100, -3, 0}},
        {5, 5, 5, 5, {5, 5, 5, 5, 5, 5, 5, 5}},
    };
    for (const auto& c : cases) {
        int64_t p[8];
        bondoffsetlines(c.x0, c.y0, c.x1, c.y1, 1.5, four, p);
        for (int k = 0; k < 8; ++k) EXPECT_EQ(p[k], c.want[k]) << c.x1 << "," << c.y1 << " " << k;
    }
}

TEST(DrawGeom, ScaleFollowsTheMetricsAndThePrintSwitch) {
    const DrawMetricsRec metrics = DrawMetrics;
    const double enlarge = InitSettings.dPrintEnlarge;
    DrawMetrics.dPixPerMmX = 5;
    DrawMetrics.dPixPerMmY = 6;
    InitSettings.dPrintEnlarge = 1.5;
    DrawScale s = CurrentDrawScale();
    EXPECT_EQ(s.dPixPerMmX, 5);
    EXPECT_EQ(s.dPixPerMmY, 6);
    EXPECT_EQ(s.dEnlarge, 1.0);
    bPrintEnlarge = 1;
    EXPECT_EQ(CurrentDrawScale().dEnlarge, 1.5);
    bPrintEnlarge = 0;
    DrawMetrics = metrics;
    InitSettings.dPrintEnlarge = enlarge;
}

// A ring of objects; bonds as given, in both runs.
struct Bonded {
    ConnectionTable ct;
    Bonded(std::vector<std::pair<int, int>> at, std::vector<std::pair<std::pair<int, int>, int>> bonds) {
        newdrawing(ct);
        for (auto p : at) {
            CtAtom& a = ct.atoms[ct.atno++];
            a.type = kTypeCarbon;
            a.x = p.first;
            a.y = p.second;
        }
        for (auto b : bonds) {
            AddBond(ct, b.first.first, b.first.second, b.second);
            AddBond(ct, b.first.second, b.first.first, b.second);
        }
    }
};

TEST(DrawGeom, NeighbourQuadrants) {
    // 1 at (50, 50) with ring bonds to 2 (right), 3 (down-right), 4 (up, same x),
    // a plain bond to 5 (left) and a ring bond to 6 (its own place).
    Bonded b({{50, 50}, {80, 50}, {70, 80}, {50, 10}, {20, 50}, {50, 50}},
             {{{1, 2}, 0x42}, {{1, 3}, 0x41}, {{1, 4}, 0x41}, {{1, 5}, 0x01}, {{1, 6}, 0x41}});
    const struct {
        const char* what;
        int exclude, all;
        uint16_t below, above, right, left;
    } cases[] = {
        {"ring bonds but the excluded one", 2, 0, 1, 1, 1, 0},
        {"a horizontal bond and one down-right: one below, one right", 4, 0, 1, 0, 2, 0},
        {"every bond with bAll", 2, 1, 1, 1, 2, 1},
    };
    for (const auto& c : cases) {
        uint16_t below = 0, above = 0, right = 0, left = 0;
        neighbourquadrants(b.ct, 1, c.exclude, &below, &above, &right, &left, c.all);
        EXPECT_EQ(below, c.below) << c.what;
        EXPECT_EQ(above, c.above) << c.what;
        EXPECT_EQ(right, c.right) << c.what;
        EXPECT_EQ(left, c.left) << c.what;
    }
    // Counters are not reset: two calls add up; from another place, other sides.
    uint16_t below = 0, above = 0, right = 0, left = 0;
    neighbourquadrants(b.ct, 1, 2, &below, &above, &right, &left, 0);
    neighbourquadrants(b.ct, 1, 2, 60, 50, &below, &above, &right, &left, 0);
    EXPECT_EQ(below, 2);
    EXPECT_EQ(above, 2);
    EXPECT_EQ(right, 2);
    EXPECT_EQ(left, 2);  // from x 60: 4 and 6 lie left
}

// The side of the inner line by where the first end B lies from the second
// end A, and the neighbours below (D), above (U), right (R) and left (L).
TEST(DrawGeom, RingInnerLineSideRule) {
    const struct {
        int rx, ry;
        int D, U, R, L;
        bool plus;
    } cases[] = {
        // right and below: U > D or R > L
        {1, 1, 0, 1, 0, 0, true},   {1, 1, 0, 0, 1, 0, true},  {1, 1, 1, 1, 1, 1, false},
        {1, 1, 1, 0, 0, 1, false},
        // right, same y: U > D
        {1, 0, 0, 1, 0, 0, true},   {1, 0, 1, 1, 5, 0, false}, {1, 0, 1, 0, 0, 0, false},
        // right and above: U > D or L > R
        {1, -1, 0, 1, 0, 0, true},  {1, -1, 0, 0, 0, 1, true}, {1, -1, 0, 0, 1, 0, false},
        {1, -1, 2, 1, 1, 1, false},
        // same x, above: R <= L
        {0, -1, 0, 0, 0, 0, true},  {0, -1, 9, 9, 1, 1, true}, {0, -1, 0, 0, 2, 1, false},
        // left and above: U <= D and R <= L
        {-1, -1, 0, 0, 0, 0, true}, {-1, -1, 1, 2, 0, 0, false}, {-1, -1, 0, 0, 1, 0, false},
        {-1, -1, 3, 3, 2, 2, true},
        // left, same y: U <= D
        {-1, 0, 0, 0, 7, 0, true},  {-1, 0, 1, 2, 0, 0, false}, {-1, 0, 2, 1, 0, 0, true},
        // left and below: U <= D and L <= R
        {-1, 1, 0, 0, 0, 0, true},  {-1, 1, 0, 0, 0, 1, false}, {-1, 1, 0, 1, 0, 0, false},
        {-1, 1, 2, 2, 2, 2, true},
        // same x, below: R > L
        {0, 1, 0, 0, 1, 0, true},   {0, 1, 0, 0, 0, 0, false}, {0, 1, 5, 0, 1, 1, false},
        // the same point: never
        {0, 0, 0, 0, 0, 0, false},  {0, 0, 0, 9, 9, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(innerlineplus(c.rx, c.ry, c.D, c.U, c.R, c.L), c.plus)
            << c.rx << "," << c.ry << " D" << c.D << " U" << c.U << " R" << c.R << " L" << c.L;
}

// The same points as GDI's LineDDA (checked against it under Wine): the
// first point in, the last out.
TEST(DrawGeom, LinePointsAsLineDda) {
    const struct {
        int x0, y0, x1, y1;
        std::vector<std::pair<int, int>> want;
    } cases[] = {
        {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}}},
        {0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}}},
        {5, 5, 5, 5, {}},
        {3, 0, 0, 0, {{3, 0}, {2, 0}, {1, 0}}},
        {0, 0, -2, -2, {{0, 0}, {-1, -1}}},
        {0, 0, 4, -2, {{0, 0}, {1, 0}, {2, -1}, {3, -1}}},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<int, int>> got;
        linedda(c.x0, c.y0, c.x1, c.y1, [&](int64_t x, int64_t y) { got.push_back({int(x), int(y)}); });
        EXPECT_EQ(got, c.want) << c.x1 << "," << c.y1;
    }
    int64_t n = 0;
    linedda(INT32_MIN, 0, INT32_MAX, 1, [&](int64_t, int64_t) { ++n; });
    EXPECT_EQ(n, kMaxLinePoints);  // a bond longer than any device stops walking
}

TEST(DrawGeom, SegmentCutToATriangle) {
    const double tri[6] = {0, 0, 10, -5, 10, 5};
    const struct {
        double ax, ay, bx, by;
        bool any;
        double want[4];
    } cases[] = {
        {5, -10, 5, 10, true, {5, -2.5, 5, 2.5}},
        {5, 10, 5, -10, true, {5, 2.5, 5, -2.5}},
        {2, 0, 8, 0, true, {2, 0, 8, 0}},
        {-5, 0, 20, 0, true, {0, 0, 10, 0}},
        {-1, -10, -1, 10, false, {}},
        {10, -5, 10, 5, true, {10, -5, 10, 5}},  // an edge counts as inside
    };
    for (const auto& c : cases) {
        double out[4];
        const bool any = cliptotriangle(c.ax, c.ay, c.bx, c.by, tri, out);
        ASSERT_EQ(any, c.any) << c.ax << "," << c.ay;
        if (!any) continue;
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(out[k], c.want[k], 1e-9) << k;
    }
}

TEST(DrawGeom, DefaultMetricsAre96Dpi) {
    DrawMetricsRec d;
    filldrawmetrics(DefaultDeviceMetrics(), d);
    EXPECT_EQ(d.nAtomLabelHeight, 16);
    EXPECT_EQ(d.nAtomLabelWidth, 8);
    EXPECT_EQ(d.nAtomLabelDx, 4);
    EXPECT_EQ(d.nAtomLabelDy, 8);
    EXPECT_NEAR(d.dPixPerMmX, 96 / 25.4, 0.01);
    EXPECT_NEAR(d.dPixPerMmY, 96 / 25.4, 0.01);
    EXPECT_EQ(d.rcAtomHit[0], -6);
    EXPECT_EQ(d.rcAtomHit[2], 7);
}

}  // namespace
