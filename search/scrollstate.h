// The row container's scrolling arithmetic. The container scrolls by moving
// its children: a child's position is always its designed position minus the
// scroll origin. Its state is kept whole in the window's data block.
#pragma once

#include <cstdint>

namespace qvx {

struct ScrollState {
    int32_t cxExtent = 0;   // rightmost child edge when measured
    int32_t cyExtent = 0;   // lowest child edge when measured
    int32_t cxLine = 0;     // line steps
    int32_t cyLine = 0;
    int32_t cxPage = 0;     // the view (client size; the height less the bar below)
    int32_t cyPage = 0;
    int32_t xPos = 0;       // scroll origin
    int32_t yPos = 0;
    int32_t nChildren = 0;
    int32_t fFlags = 0;     // bit 0: hide children not wholly inside the view
};
constexpr int32_t kHideOutside = 1;

// What the scroll bars become (the horizontal bar is always hidden).
struct ScrollBarsSet {
    bool vertical = false;  // shown, with the range 0 .. vMax
    int vMax = 0;
};

// After a change of extent or page: the vertical bar is needed when the
// content is at least as high as the page, which then loses cyHScroll; the
// horizontal origin is 0; the vertical origin is kept within the range (0
// without a bar).
ScrollBarsSet fitscrollbars(ScrollState& s, int cyHScroll);

// The origin after a scroll-bar code (SB_LINEUP .. SB_BOTTOM values): line
// and page steps, the thumb's position for SB_THUMBPOSITION and
// SB_THUMBTRACK, 0 for SB_TOP, extent - page for SB_BOTTOM, other codes keep
// it; then within 0 .. extent - page (the upper bound first).
int scrollorigin(int code, int thumb, int pos, int line, int page, int extent);

}  // namespace qvx
