// The structure windows' slot tables: 40 rows of 20 columns, each with the
// window, the structure record shown (+1) and the structure as received.
// The window of the k-th structure of a record keeps slot (k, k); the slot
// being served takes the next structure the structure program sends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvx {

constexpr int kHotspotRows = 40;
constexpr int kHotspotCols = 20;
constexpr int kMaxHotspotWindows = 20;  // k 0..19

// A record's structure is being fetched or painted through the structure
// program: bit lists it sends meanwhile are not taken.
extern int bVugFetchPending;
// Holds bVugFetchPending set for one fetch and gives back what it was.
struct FetchPending {
    int old = bVugFetchPending;
    FetchPending() { bVugFetchPending = 1; }
    ~FetchPending() { bVugFetchPending = old; }
    FetchPending(const FetchPending&) = delete;
    FetchPending& operator=(const FetchPending&) = delete;
};
// Another search mask is being applied: the next structure window to go
// keeps the slots.
extern bool bMaskRebuild;

struct HotspotSlot {
    uint32_t hWnd = 0;
    int32_t lStruc = 0;  // structure record + 1
    std::vector<uint8_t> blob;
};

struct HotspotOpen {
    bool bringToTop = false;  // windows of row k exist: only raised
    int k = -1;               // the slot (k, k) to open, -1 none
    long lStruc = -1;         // its structure record
    int x = 0, y = 0;         // cascade position
};

class HotspotSlots {
public:
    HotspotSlot& at(int r, int c) { return slots_[r * kHotspotCols + c]; }
    const HotspotSlot& at(int r, int c) const { return slots_[r * kHotspotCols + c]; }

    // What opening the k-th structure record of `list4` (its set bits, in
    // order) does; step = one cascade step (frame + menu height).
    HotspotOpen Plan(int k, const std::vector<long>& list4, int stepX, int stepY) const;
    // Takes the window made for plan.k: its slot served, record kept, old
    // structure freed.
    void Opened(const HotspotOpen& plan, uint32_t hWnd);
    // The slot of a window, false when it has none.
    bool SlotOf(uint32_t hWnd, int* r, int* c) const;
    // A window went: its entries cleared; with none left (and no mask being
    // rebuilt) every structure is freed. True when slots were freed.
    bool Destroyed(uint32_t hWnd, bool& bMaskRebuild);
    // The next structure received into the served slot; the slot's window.
    uint32_t Received(const std::vector<uint8_t>& blob);
    void ClearServed() { at(row_, col_).blob.clear(); }
    void ResetServed() { row_ = col_ = 0; }
    int servedRow() const { return row_; }
    int servedCol() const { return col_; }
    bool AnyWindow() const;
    void FreeAll();

private:
    std::vector<HotspotSlot> slots_ = std::vector<HotspotSlot>(kHotspotRows * kHotspotCols);
    int row_ = 0, col_ = 0;
};

}  // namespace qvx
