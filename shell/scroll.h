// The main window's own scroll bars: when it is smaller than at start they
// move its client area in tenths of the hidden extent.
#pragma once

#include "support/scrollcodes.h"

namespace qvx {

// The bar's new position for `code` (range 0 to `max`); other codes keep it.
int scrollposition(int code, int position, int max, int thumb);

// One scroll step of an axis.
struct PaneScroll {
    bool changed = false;
    int position = 0;
    int offset = 0;  // position x extent / 10
    int delta = 0;   // what the client area moves by: old offset - new offset
};
PaneScroll scrollpane(int code, int thumb, int position, int max, int extent, int offset);

// Hidden extents: horizontal = start client right - current width + the
// vertical bar's width; vertical = start client bottom - current height;
// never below 0.
int hiddenwidth(int startRight, int clientWidth, int vscrollWidth);
int hiddenheight(int startBottom, int clientHeight);

}  // namespace qvx
