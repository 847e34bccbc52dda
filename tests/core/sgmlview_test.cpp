// The SGML view's portable rules: hot-spot splitting and lookup, scroll
// positions, compound markers and picks, the inversions of a drag, and
// new lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "display/sgmlview.h"
#include "sgmlviewfixture.h"

namespace {

using qvx::SgmlHotSpot;
using qvx::SgmlHotSpotList;

// Checks the view at two levels: hot spots, scroll positions and drag inversions are worked out
// from bare lists and integers, while markers and the taking over of new lines run on a document
// laid out by the fixture's Format. The hot-spot tests rely on an order of calls: a span is added,
// ended by its kind, then split or looked up. Rect keeps just the four edges of a spot, so
// expected and actual lists compare whole and print through the stream operator; ids and flags are
// checked apart.
struct Rect {
    int32_t l, t, r, b;
    bool operator==(const Rect& o) const { return l == o.l && t == o.t && r == o.r && b == o.b; }
};
std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.l << "," << r.t << ")-(" << r.r << "," << r.b << ")";
}

// Keeps the list's order, so a comparison also fails when the right pieces come in the wrong
// order.
std::vector<Rect> Rects(const SgmlHotSpotList& l) {
    std::vector<Rect> v;
    for (const SgmlHotSpot& h : l) v.push_back({h.left, h.top, h.right, h.bottom});
    return v;
}

// Spans of one line height (16) split between the edges 0 and 400.
TEST(HotSpots, SpansSplitIntoLinePieces) {
    // The y values are the tops of the first and last line, so each bottom is a line height
    // further down. In "several lines" the span runs from (40,0) to (60,48): the first line goes
    // on to the right edge 400, the full lines between merge into one piece from 16 to 48, and the
    // last line covers 0 to 60 down to 48 + 16 = 64.
    struct Case {
        const char* name;
        int32_t x0, y0, x1, y1;
        std::vector<Rect> want;
    } cases[] = {
        {"same line", 40, 0, 100, 0, {{40, 0, 100, 16}}},
        {"next line", 40, 32, 60, 48, {{40, 32, 400, 48}, {0, 48, 60, 64}}},
        {"several lines", 40, 0, 60, 48, {{40, 0, 400, 16}, {0, 16, 400, 48}, {0, 48, 60, 64}}},
        {"next line, ends further right", 40, 0, 300, 16, {{40, 0, 400, 16}, {0, 16, 300, 32}}},
    };
    for (const Case& c : cases) {
        SgmlHotSpotList l;
        // Adding and ending take y before x, while the lookup takes x first; swapped arguments
        // would still compile.
        qvx::AddSgmlHotSpot(l, c.y0, c.x0, 16, 8, qvx::kHotJump, 0, false, 0, nullptr);
        ASSERT_EQ(0, qvx::EndSgmlHotSpot(l, c.y1, c.x1, qvx::kHotJump)) << c.name;
        qvx::SplitSgmlHotSpots(l, 0, 400);
        EXPECT_EQ(c.want, Rects(l)) << c.name;
        for (const SgmlHotSpot& h : l) {
            EXPECT_TRUE(h.flags & qvx::kHotFinal) << c.name;
            EXPECT_EQ(1, h.id) << c.name << ": pieces keep the span's id";
        }
        // A second split changes nothing.
        qvx::SplitSgmlHotSpots(l, 0, 400);
        EXPECT_EQ(c.want, Rects(l)) << c.name;
    }
}

TEST(HotSpots, EdgesAreInsideAndTheFirstMadeWins) {
    // The rectangles (20,10)-(60,30) and (50,20)-(90,40) overlap, so (55,25) lies in both, while
    // (61,25) is one pixel past the first and finds the second. The wanted value is an index into
    // the list, or -1 for no spot.
    SgmlHotSpotList l;
    qvx::AddSgmlHotSpot(l, 10, 20, 0, 0, qvx::kHotBitmap, 0, true, 0, nullptr);
    qvx::EndSgmlHotSpot(l, 30, 60, qvx::kHotBitmap);
    qvx::AddSgmlHotSpot(l, 20, 50, 0, 0, qvx::kHotStructure, 0, true, 0, nullptr);
    qvx::EndSgmlHotSpot(l, 40, 90, qvx::kHotStructure);
    struct Probe {
        int32_t x, y;
        long want;
    } probes[] = {
        {20, 10, 0}, {60, 10, 0}, {20, 30, 0}, {60, 30, 0},  // the corners of the first
        {19, 10, -1}, {20, 9, -1}, {61, 10, -1},
        {55, 25, 0},                                          // both: the first made
        {61, 25, 1}, {90, 40, 1}, {91, 40, -1}, {70, 41, -1},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(p.want, qvx::FindSgmlHotSpot(l, p.x, p.y, 0, 0)) << p.x << "," << p.y;
    // The point is taken in document pixels: the view's positions are added.
    EXPECT_EQ(0, qvx::FindSgmlHotSpot(l, 10, 0, 10, 10));
    // The horizontal position comes before the vertical one: 10 + 60 = 70 and 10 + 25 = 35 lie in
    // the second spot. With the two swapped the point would be (35,70), in neither.
    EXPECT_EQ(1, qvx::FindSgmlHotSpot(l, 10, 10, 60, 25));
}

TEST(HotSpots, IdsCountPerKindAndDataIsCopied) {
    SgmlHotSpotList l;
    const char data[] = "abc";
    // The result is the new spot's index. The size counts the closing zero, which is why the copy
    // can be read back as a C string below.
    EXPECT_EQ(0u, qvx::AddSgmlHotSpot(l, 0, 0, 16, 8, qvx::kHotJump, 0, false, sizeof data, data));
    qvx::AddSgmlHotSpot(l, 0, 0, 16, 8, qvx::kHotJump, -3, false, 0, nullptr);
    qvx::AddSgmlHotSpot(l, 0, 0, 0, 0, qvx::kHotBitmap, 0, true, 0, nullptr);
    qvx::AddSgmlHotSpot(l, 0, 0, 16, 8, qvx::kHotJump, 7, false, 0, nullptr);
    qvx::AddSgmlHotSpot(l, 0, 0, 16, 8, qvx::kHotJump, 0, false, 0, nullptr);
    std::vector<int32_t> ids;
    for (const SgmlHotSpot& h : l) ids.push_back(h.id);
    // An id of 0 or below asks for the next number of that kind, so -3 becomes 2 and the bitmap
    // starts again at 1. A positive id is kept, and the count goes on from it: 7, then 8.
    EXPECT_EQ((std::vector<int32_t>{1, 2, 1, 7, 8}), ids);
    EXPECT_EQ(std::string("abc"), std::string(reinterpret_cast<const char*>(l[0].data.data())));
    EXPECT_EQ(std::vector<unsigned char>{0}, l[1].data) << "no data: one zero byte";
    EXPECT_EQ(0u, l[0].flags);
    EXPECT_EQ(uint32_t(qvx::kHotFinal), l[2].flags);
    // The last open span of a kind is closed; split pieces never are.
    EXPECT_EQ(4, qvx::EndSgmlHotSpot(l, 5, 6, qvx::kHotJump));
    EXPECT_EQ(-1, qvx::EndSgmlHotSpot(l, 5, 6, qvx::kHotReturn));
}

TEST(SgmlViewRules, ScrollPositions) {
    using namespace qvx;
    // The last position is extent less page, here 1000 - 300 = 700, and never below 0. A page down
    // from 600 would reach 900 and stops at 700; with extent 200 and page 400 the difference is
    // negative, so the position stays 0.
    struct Case {
        int request, thumb, pos, step, page, extent, want;
    } cases[] = {
        {kScrollLineDown, 0, 0, 16, 300, 1000, 16},
        {kScrollLineUp, 0, 8, 16, 300, 1000, 0},          // clamped to 0
        {kScrollPageDown, 0, 600, 16, 300, 1000, 700},    // clamped to the last page
        {kScrollPageUp, 0, 600, 16, 300, 1000, 300},
        {kScrollThumbTrack, 450, 0, 16, 300, 1000, 450},
        {kScrollThumbTrack, 900, 0, 16, 300, 1000, 700},
        {kScrollTop, 0, 500, 16, 300, 1000, 0},
        {kScrollBottom, 0, 0, 16, 300, 1000, 700},
        {kScrollThumbPosition, 450, 123, 16, 300, 1000, 123},  // changes nothing
        {kScrollEndScroll, 0, 123, 16, 300, 1000, 123},
        {kScrollBottom, 0, 0, 16, 300, 301, 1},            // a page-high document: range 1
        {kScrollLineDown, 0, 0, 16, 300, 0, 0},            // no document
        {kScrollBottom, 0, 0, 16, 300, 0, 0},
        {kScrollPageDown, 0, 0, 0, 400, 200, 0},           // across: range below the width
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, SgmlScrollPosition(c.request, c.thumb, c.pos, c.step, c.page, c.extent))
            << "request " << c.request << " at " << c.pos;
}

TEST(SgmlViewRules, APageHighDocumentGetsARangeOfOne) {
    qvx::SgmlViewData vd;
    vd.pageHeight = 300;
    // A document exactly as high as the page is made one pixel higher, which gives the range 301 -
    // 300 = 1; at 299 no bar is wanted.
    vd.documentHeight = qvx::SgmlViewDocumentHeight(300, vd.pageHeight);
    EXPECT_EQ(301, vd.documentHeight);
    EXPECT_TRUE(qvx::SgmlWantsVertScrollBar(vd));
    vd.flags |= qvx::kViewVertScrollBar;
    EXPECT_EQ(1, qvx::SgmlVertScrollMax(vd));
    vd.documentHeight = qvx::SgmlViewDocumentHeight(299, vd.pageHeight);
    EXPECT_FALSE(qvx::SgmlWantsVertScrollBar(vd));
    // Plain assignment also drops the bar flag set above. The height of 5000 far exceeds the page,
    // so only the fixed flag can explain the missing bar.
    vd.flags = qvx::kViewFixed;  // the strip: never a bar, range 0
    vd.documentHeight = 5000;
    EXPECT_FALSE(qvx::SgmlWantsVertScrollBar(vd));
    EXPECT_EQ(0, qvx::SgmlVertScrollMax(vd));
}

// A model of the screen: positions 0..N, inversion XORs a range; after
// every move the inverted positions must be exactly those between the start
// and the end of the drag.
TEST(SgmlViewRules, DragInvertsExactlyTheSelection) {
    auto sign = [](int a, int b) { return a < b ? -1 : a > b ? 1 : 0; };
    struct Drag {
        const char* name;
        int start;
        std::vector<int> ends;
    } drags[] = {
        {"forward", 10, {12, 15, 20, 30}},
        {"forward then back", 10, {30, 20, 11, 10}},
        {"backward", 20, {18, 10, 2}},
        {"backward then forward", 20, {5, 15, 19}},
        {"crossing the start", 20, {30, 10, 25, 5, 20, 21}},
    };
    for (const Drag& d : drags) {
        std::set<int> inverted;
        // Ranges are half open, so equal ends invert nothing. A position already in the set is
        // erased and an absent one inserted, which makes a second inversion undo the first.
        auto invert = [&](int a, int b) {
            for (int i = std::min(a, b); i < std::max(a, b); ++i)
                if (!inverted.erase(i)) inverted.insert(i);
        };
        int drawn = d.start;
        for (int end : d.ends) {
            // The rule sees only the order of the three positions, not their distances. Going from
            // 30 to 10 with the start at 20, inverting 10 to 30 clears 20 to 30 and sets 10 to 20
            // in one step. Inversions can be applied in any order with the same result.
            qvx::SgmlDragInvert inv = qvx::SgmlDragInversions(sign(d.start, drawn), sign(d.start, end),
                                                              sign(drawn, end));
            if (inv.drawnToEnd) invert(drawn, end);
            if (inv.startToDrawn) invert(d.start, drawn);
            if (inv.startToEnd) invert(d.start, end);
            if (drawn != end) drawn = end;
            // Built anew from start and end, while the inverted set lives through the whole drag,
            // so a position left wrong by an earlier move is noticed.
            std::set<int> want;
            for (int i = std::min(d.start, end); i < std::max(d.start, end); ++i) want.insert(i);
            EXPECT_EQ(want, inverted) << d.name << ", end at " << end;
        }
    }
}

class CompoundMarkers : public qvxtest::ViewFixture {};

// Markers ("<scl>", code 103) at the tops of the rows 0, 3 and 5 (16 pixels each).
TEST_F(CompoundMarkers, MarkersAndPicks) {
    Format({"<scl>Main<p>a<p>b<p><scl>Second<p>c<p><scl>Third<p>d"});
    ASSERT_EQ(3u, Items(qvx::kUserMarker).size());
    EXPECT_EQ(0, qvx::SgmlCompoundMarkerY(vd_.document, 0));
    EXPECT_EQ(48, qvx::SgmlCompoundMarkerY(vd_.document, 1));
    EXPECT_EQ(80, qvx::SgmlCompoundMarkerY(vd_.document, 2));
    // Markers are numbered from 0; a number past the last gives -1, which cannot be mistaken for a
    // top.
    EXPECT_EQ(-1, qvx::SgmlCompoundMarkerY(vd_.document, 3));
    struct Pick {
        const char* name;
        int32_t y;
        long want;
    } picks[] = {
        {"at the first marker's top", 0, 100},
        {"between the first and second", 20, 100},
        {"at the second marker's top: the one before", 48, 100},
        {"below the second", 49, 101},
        {"at the third's top", 80, 101},
        {"below the last", 200, 102},
    };
    // The last argument is the number of the first compound in the block. The pick adds the index
    // of the last marker strictly above y: at 49 that is the marker at 48, index 1, so 101.
    for (const Pick& p : picks)
        EXPECT_EQ(p.want, qvx::SgmlClickedCompound(vd_.document, p.y, 100)) << p.name;
}

TEST_F(CompoundMarkers, AClickAboveTheFirstMarkerPicksTheFirst) {
    Format({"Heading<p><scl>Main<p>a<p><scl>Second"});
    ASSERT_EQ(16, qvx::SgmlCompoundMarkerY(vd_.document, 0));
    // At y 3 no marker lies above, and counting back from the first would give 99, a compound
    // outside the block.
    EXPECT_EQ(100, qvx::SgmlClickedCompound(vd_.document, 3, 100)) << "never the block's first - 1";
    EXPECT_EQ(100, qvx::SgmlClickedCompound(vd_.document, 20, 100));
    EXPECT_EQ(101, qvx::SgmlClickedCompound(vd_.document, 60, 100));
    Format({"no markers"});
    EXPECT_EQ(100, qvx::SgmlClickedCompound(vd_.document, 5, 100));
}

class NewLines : public qvxtest::ViewFixture {};

TEST_F(NewLines, ResetPositionsSelectionAndHotSpots) {
    Format({"<ht>ABCDE01</ht> link"});
    ASSERT_EQ(1u, vd_.hotspots.size());
    // Each field gets a value other than its reset one first, since otherwise the checks below
    // would pass even if nothing were reset.
    vd_.vertPos = 40;
    vd_.horzPos = 8;
    qvx::nSgmlViewPos = 40;
    vd_.selStart.x = vd_.selEnd.x = vd_.drawnEnd.x = 9;
    vd_.selEnd.source = 3;
    vd_.lastRect = qvx::SgmlRect{1, 2, 3, 4};
    vd_.flags = qvx::kViewVertScrollBar;
    qvx::ListGlobal next = qvxtest::SgmlChunks({"next record"});
    qvx::SgmlViewNewLines(vd_, &next);
    // The call empties the caller's list, so the chunks have one owner afterwards, the view.
    EXPECT_EQ(0, next.count) << "the lines are taken over";
    EXPECT_EQ("next record", qvxtest::SgmlJoined(vd_.source));
    EXPECT_EQ(0, vd_.vertPos);
    EXPECT_EQ(0, vd_.horzPos);
    EXPECT_EQ(0, qvx::nSgmlViewPos);
    qvx::SgmlTextPos none{};
    EXPECT_EQ(0, qvx::QvxSgmlComparePos(&vd_.selStart, &none));
    EXPECT_EQ(0, qvx::QvxSgmlComparePos(&vd_.selEnd, &none));
    EXPECT_EQ(0, qvx::QvxSgmlComparePos(&vd_.drawnEnd, &none));
    EXPECT_EQ(0, vd_.lastRect.right);
    EXPECT_TRUE(vd_.hotspots.empty());
    EXPECT_EQ(0, vd_.document.count);
    // The bar flag outlives the change of lines. The old layout is emptied but not rebuilt by this
    // call, and the reformat flag stays set to record that.
    EXPECT_EQ(qvx::kViewVertScrollBar | qvx::kViewSizeChanged | qvx::kViewReformat, vd_.flags);
}

}  // namespace
