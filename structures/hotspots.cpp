/*
 * Keeps track of which window shows which structure and holds the received bytes for each. Plan
 * changes nothing and reports whether to raise, open or do nothing; once the window exists, Opened
 * records it and makes its slot the served one, where Received then stores its data. Destroyed
 * drops a window and may release the stored structures.
 */
#include "structures/hotspots.h"

namespace qvx {

int bVugFetchPending = 0;
bool bMaskRebuild = false;

HotspotOpen HotspotSlots::Plan(int k, const std::vector<long>& list4, int stepX, int stepY) const {
    HotspotOpen p;
    if (k < 0 || k >= kMaxHotspotWindows) return p;
    for (int c = 0; c < kHotspotCols; ++c)
        if (at(k, c).hWnd) p.bringToTop = true;
    if (p.bringToTop) return p;
    p.x = 100;
    p.y = 70;
    // Each open window up to row k moves the new one a step: with two open and stepX 20, x is 140.
    for (int r = 0; r <= k; ++r)
        for (int c = 0; c < kHotspotCols; ++c)
            if (at(r, c).hWnd) {
                p.x += stepX;
                p.y += stepY;
            }
    if (size_t(k) >= list4.size()) return p;
    p.k = k;
    p.lStruc = list4[size_t(k)];
    return p;
}

void HotspotSlots::Opened(const HotspotOpen& plan, uint32_t hWnd) {
    if (plan.k < 0) return;
    row_ = col_ = plan.k;
    HotspotSlot& s = at(plan.k, plan.k);
    s.hWnd = hWnd;
    s.lStruc = int32_t(plan.lStruc + 1);
    s.blob.clear();
}

bool HotspotSlots::SlotOf(uint32_t hWnd, int* r, int* c) const {
    if (!hWnd) return false;
    for (int i = 0; i < kHotspotRows * kHotspotCols; ++i)
        if (slots_[size_t(i)].hWnd == hWnd) {
            *r = i / kHotspotCols;
            *c = i % kHotspotCols;
            return true;
        }
    return false;
}

bool HotspotSlots::AnyWindow() const {
    for (const HotspotSlot& s : slots_)
        if (s.hWnd) return true;
    return false;
}

bool HotspotSlots::Destroyed(uint32_t hWnd, bool& bMaskRebuild) {
    for (HotspotSlot& s : slots_)
        if (hWnd && s.hWnd == hWnd) s.hWnd = 0;
    // The flag spares the structures for one call and is used up here, even when other windows
    // remain.
    if (AnyWindow() || bMaskRebuild) {
        bMaskRebuild = false;
        return false;
    }
    FreeAll();
    return true;
}

uint32_t HotspotSlots::Received(const std::vector<uint8_t>& blob) {
    HotspotSlot& s = at(row_, col_);
    s.blob = blob;
    return s.hWnd;
}

void HotspotSlots::FreeAll() {
    for (HotspotSlot& s : slots_) {
        // clear() alone would keep the capacity; window and record fields are left as they are.
        s.blob.clear();
        s.blob.shrink_to_fit();
    }
}

}  // namespace qvx
