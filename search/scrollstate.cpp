/*
 * Works out the scroll range and origin by plain arithmetic: fitscrollbars updates the state it is
 * given, while scrollorigin only returns the new origin.
 */
#include "search/scrollstate.h"

namespace qvx {

namespace {
// The scroll-bar codes of the window system.
enum { kLineUp = 0, kLineDown = 1, kPageUp = 2, kPageDown = 3, kThumbPosition = 4,
       kThumbTrack = 5, kTop = 6, kBottom = 7 };
}  // namespace

ScrollBarsSet fitscrollbars(ScrollState& s, int cyHScroll) {
    ScrollBarsSet bars;
    bars.vertical = s.cyExtent >= s.cyPage;
    // The state itself loses the height, so cyPage must hold the full height again before another
    // call. Extent and page 300 with cyHScroll 16 leave page 284 and vMax 16.
    if (bars.vertical) s.cyPage -= cyHScroll;
    s.xPos = 0;
    if (bars.vertical) bars.vMax = s.cyExtent - s.cyPage;
    if (s.yPos > s.cyExtent - s.cyPage) s.yPos = s.cyExtent - s.cyPage;
    if (s.yPos < 0 || !bars.vertical) s.yPos = 0;
    return bars;
}

int scrollorigin(int code, int thumb, int pos, int line, int page, int extent) {
    int p = pos;
    switch (code) {
        case kLineUp: p = pos - line; break;
        case kLineDown: p = pos + line; break;
        case kPageUp: p = pos - page; break;
        case kPageDown: p = pos + page; break;
        case kThumbPosition:
        case kThumbTrack: p = thumb; break;
        case kTop: p = 0; break;
        case kBottom: p = extent - page; break;
        default: break;
    }
    // With extent 100 and page 150 this bound is -50, which the next test raises to 0.
    if (p > extent - page) p = extent - page;
    if (p < 0) p = 0;
    return p;
}

}  // namespace qvx
