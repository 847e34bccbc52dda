/*
 * Works out window sizes, placement and unit conversions from its arguments alone, with no state
 * and no system calls. Callers supply the frame metrics and resolutions, and a zero divisor gives
 * 0.
 */
#include "structures/picview.h"

#include <cstdlib>

namespace qvx {

ViewerSize viewersize(int32_t w, int32_t h, const ViewerFrame& f) {
    return ViewerSize{w + 2 * f.cxBorder + 10, h + f.cyCaption + 2 * f.cyBorder + 10};
}

ViewerSize zolviewersize(int32_t bw, int32_t bh, const ViewerFrame& f) {
    return ViewerSize{static_cast<int32_t>(bw * 0.72 + 2 * f.cxBorder + 10),
                      static_cast<int32_t>(bh * 0.72 + f.cyCaption + 2 * f.cyBorder + 10)};
}

void placeviewer(bool coordsRead, int32_t& x, int32_t& y, ViewerSize size, const Rect& m, const ViewerFrame& f) {
    if (!coordsRead) {
        x = m.right - size.cx;
        y = 80;
    }
    // The right edge is handled before the left so the left wins: width 400 in a right edge of 300
    // gives -117, then cyBorder.
    if (x + size.cx > m.right) x = m.right - size.cx - f.cxVScroll;
    if (x < 0) x = f.cyBorder;
    if (y + size.cy > m.bottom) y = m.bottom - size.cy - f.cyVScroll;
    if (y < 0) y = f.cyBorder;
}

int32_t metafileextent(int32_t logPixels, int32_t units, uint16_t inch) {
    if (inch == 0) return 0;
    const float q = static_cast<float>(units) / static_cast<float>(inch);
    return static_cast<int32_t>(static_cast<float>(logPixels) * q);
}

int32_t pixelstohimetric(int32_t px, int32_t logPixels) {
    if (logPixels == 0) return 0;
    const int64_t num = int64_t{px} * 2540;
    const int64_t half = std::llabs(logPixels) / 2;
    // Adding half the divisor to the magnitude rounds to nearest: 1 pixel at 96 gives 2588 / 96 =
    // 26. The sign returns below.
    const int64_t q = (std::llabs(num) + half) / std::llabs(logPixels);
    return static_cast<int32_t>((num < 0) != (logPixels < 0) ? -q : q);
}

int32_t zolprintscale(int32_t refWidthPx, int32_t vertSizeMm) {
    if (vertSizeMm <= 0) return 0;
    const int32_t k = refWidthPx / vertSizeMm;
    return k < 1 ? 1 : k;
}

}  // namespace qvx
