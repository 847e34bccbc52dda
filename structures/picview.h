// The picture viewer's and the clipboard's arithmetic: sizes, placement and
// 0.01 mm units, apart from the window code that uses them.
#pragma once

#include <cstdint>

#include "config/prefs_types.h"
#include "structures/picformat.h"

namespace qvx {

// The system metrics the viewer's frame adds.
struct ViewerFrame {
    int32_t cxBorder = 1, cyBorder = 1, cyCaption = 19, cxVScroll = 17, cyVScroll = 17;
};

struct ViewerSize {
    int32_t cx = 0, cy = 0;
};
// The window size for a picture of w x h pixels.
ViewerSize viewersize(int32_t w, int32_t h, const ViewerFrame& f);
// The window size for a ZOL drawing whose metafile bounds are bw x bh.
ViewerSize zolviewersize(int32_t bw, int32_t bh, const ViewerFrame& f);
// The viewer's top-left for a window of `size` in the record window's client
// rectangle `m`; (x, y) the saved place when `coordsRead`.
void placeviewer(bool coordsRead, int32_t& x, int32_t& y, ViewerSize size, const Rect& m, const ViewerFrame& f);

// A metafile's extent in pixels at `logPixels` per inch: the units of the
// box over `inch`, as a single-precision quotient, truncated. 0 for inch 0.
int32_t metafileextent(int32_t logPixels, int32_t units, uint16_t inch);
// Pixels to 0.01 mm at `logPixels` per inch, rounded to the nearest (MulDiv);
// 0 when logPixels is 0.
int32_t pixelstohimetric(int32_t px, int32_t logPixels);
// The print scale of a ZOL drawing: the reference device's width in pixels
// over the printer's VERTSIZE in mm, at least 1; 0 (no picture) when
// VERTSIZE is 0.
int32_t zolprintscale(int32_t refWidthPx, int32_t vertSizeMm);

}  // namespace qvx
