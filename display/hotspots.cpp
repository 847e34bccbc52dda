/*
 * Keeps the clickable rectangles of a formatted view in one list. AddSgmlHotSpot appends an entry,
 * EndSgmlHotSpot fills in its lower right corner, SplitSgmlHotSpots turns spans into line
 * rectangles, and FindSgmlHotSpot maps a point to an entry. Spans must be closed before the split,
 * which reads that corner and then marks them final.
 */
#include "display/hotspots.h"

namespace qvx {

size_t AddSgmlHotSpot(SgmlHotSpotList& list, int32_t y, int32_t x, int32_t lineHeight,
                      int32_t charWidth, int32_t kind, int32_t id, bool single, size_t size,
                      const void* data) {
    SgmlHotSpot h;
    h.left = x;
    h.top = y;
    h.lineHeight = lineHeight;
    h.charWidth = charWidth;
    h.kind = kind;
    // Numbering is separate for each kind: after ids 1 and 2 of a kind the next is 3.
    h.id = id > 0 ? id : MaxSgmlHotSpotId(list, kind) + 1;
    h.flags = single ? uint32_t(kHotFinal) : 0u;
    if (size && data) {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        h.data.assign(p, p + size);
    } else {
        h.data.assign(1, 0);
    }
    list.push_back(std::move(h));
    return list.size() - 1;
}

int32_t MaxSgmlHotSpotId(const SgmlHotSpotList& list, int32_t kind) {
    int32_t m = 0;
    for (const SgmlHotSpot& h : list)
        if (h.kind == kind && h.id > m) m = h.id;
    return m;
}

long EndSgmlHotSpot(SgmlHotSpotList& list, int32_t y, int32_t x, int32_t kind) {
    for (size_t i = list.size(); i-- > 0;) {
        SgmlHotSpot& h = list[i];
        // Split pieces lie behind the spans in the list and would otherwise be found first.
        if (h.kind == kind && !(h.flags & kHotPiece)) {
            h.bottom = y;
            h.right = x;
            return long(i);
        }
    }
    return -1;
}

void SplitSgmlHotSpots(SgmlHotSpotList& list, int32_t leftEdge, int32_t rightEdge) {
    const size_t n = list.size();  // the pieces appended are not visited
    for (size_t i = 0; i < n; ++i) {
        if (list[i].flags & kHotFinal) continue;
        list[i].flags |= kHotFinal;
        // A copy, because push_back in the lambda may move the list's storage.
        SgmlHotSpot h = list[i];
        const int32_t lh = h.lineHeight;
        auto piece = [&](int32_t l, int32_t t, int32_t r, int32_t b) {
            SgmlHotSpot p = h;
            p.left = l;
            p.top = t;
            p.right = r;
            p.bottom = b;
            p.flags |= kHotPiece | kHotFinal;
            list.push_back(std::move(p));
        };
        if (h.bottom == h.top) {
            list[i].bottom = h.top + lh;
        } else if (h.bottom == h.top + lh) {
            piece(leftEdge, h.bottom, h.right, h.bottom + lh);
            list[i].right = rightEdge;
        } else {
            // With edges 10 and 500 and line height 20, a span from x 100, y 40 to x 60, y 80
            // keeps 100..500 by 40..60 and gains the pieces 10..500 by 60..80 and 10..60 by
            // 80..100.
            piece(leftEdge, h.top + lh, rightEdge, h.bottom);
            piece(leftEdge, h.bottom, h.right, h.bottom + lh);
            list[i].right = rightEdge;
            list[i].bottom = h.top + lh;
        }
    }
}

long FindSgmlHotSpot(const SgmlHotSpotList& list, int32_t x, int32_t y, int32_t horzPos,
                     int32_t vertPos) {
    // Added in 64 bits so that a large scroll position cannot overflow.
    const int64_t px = int64_t(x) + horzPos, py = int64_t(y) + vertPos;
    for (size_t i = 0; i < list.size(); ++i) {
        const SgmlHotSpot& h = list[i];
        if (px >= h.left && px <= h.right && py >= h.top && py <= h.bottom) return long(i);
    }
    return -1;
}

}  // namespace qvx
