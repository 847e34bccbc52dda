/*
 * Turns scroll codes, keys and searched terms into a new first term, lTop, after which Fill reads
 * one page from the term source and writes it to the box. Init must come first: it sets the page
 * length, bar range and ratio the rest relies on, but does not fill the box. Key moves the shared
 * lSelTerm before it scrolls, and Fill selects that term's line when it is on the page. Two slots
 * map a box handle to its list.
 */
#include "search/browselist.h"

#include <cstdlib>

#include "support/debuglog.h"
#include "textdb/browse.h"

namespace qvx {

int32_t lSelTerm = -1;

namespace {

struct Slot {
    const void* key = nullptr;
    VirtualBrowseList* list = nullptr;
};
// A slot is free while its list is null.
Slot gSlots[2];

}  // namespace

// Keeps only a reference, so the browse files must outlive this source.
BrowseFilesSource::BrowseFilesSource(BrowseListFiles& files) : files_(files) {}
int32_t BrowseFilesSource::Count() { return files_.Count(false); }
std::string BrowseFilesSource::Line(int32_t term, int iLine) { return files_.Line(term, iLine); }
int32_t BrowseFilesSource::Find(const std::string& term) { return files_.Find(term); }
int BrowseFilesSource::KeySize() { return files_.Settings().key.keySize; }
void BrowseFilesSource::Close() { files_.Close(); }

// An index past the end appends one item whatever the gap, so lines must be set in rising order.
void MemoryListBox::SetItem(int i, const std::string& text) {
    if (i < 0) return;
    if (static_cast<size_t>(i) < items.size()) items[static_cast<size_t>(i)] = text;
    else items.push_back(text);
}

bool MemoryListBox::AddItem(const std::string& text) {
    if (items.size() >= capacity) return false;
    items.push_back(text);
    return true;
}

// The callback runs inside this call, so during a Fill the dialog is notified before the box's top
// is set.
void MemoryListBox::Select(int i) {
    selected = i;
    caret = i;
    if (onselect) onselect(i, ctx);
}

void MemoryListBox::SetScrollRange(int max, bool on) {
    rangeMax = max;
    enabled = on;
    if (pos > max) pos = max;
}

// Heights may be negative, as Windows font heights are: 400 over -16 gives 25 lines. A wide list
// with item height 0 falls back to the font height, and with both 0 the floor gives 1.
int browsepagelines(int usableHeight, int fontHeight, int itemHeight, bool wide) {
    int n = 0;
    if (wide && itemHeight != 0) n = usableHeight / std::abs(itemHeight);
    else if (fontHeight != 0) n = usableHeight / std::abs(fontHeight);
    if (n < 1) n = 1;
    if (n > kBrowseMaxPage) n = kBrowseMaxPage;
    return n;
}

int32_t VirtualBrowseList::Init(int nPage, int nWinVersion) {
    // A fresh state also drops bPlaceholders, so the next Fill clears the box first.
    st_ = BrowseListState();
    winVersion_ = nWinVersion;
    st_.lTerms = src_.Count();
    if (st_.lTerms < 0) st_.lTerms = 0;
    st_.nPage = nPage < 1 ? 1 : nPage > kBrowseMaxPage ? kBrowseMaxPage : nPage;
    st_.nLineWidth[0] = st_.nLineWidth[1] = src_.KeySize() + 8;
    st_.lMaxTop = LastTop();
    st_.nScrollMax = st_.lMaxTop < kBrowseDirectLimit ? st_.lMaxTop : kBrowseRatioSteps;
    if (st_.nScrollMax < st_.lMaxTop) {
        double q = double(st_.lMaxTop) / st_.nScrollMax;
        st_.nRatio = int32_t(q);
        double frac = q - st_.nRatio;
        // A whole quotient is raised too: a top of 40000 over 500 steps gives 80 and becomes 81,
        // while 40100 gives 80.2 and stays 80.
        if (frac >= 0.5 || frac == 0) ++st_.nRatio;
    }
    if (st_.lMaxTop < 1) box_.SetScrollRange(0, false);
    else box_.SetScrollRange(st_.nScrollMax, true);
    lSelTerm = -1;
    return st_.lTerms;
}

void VirtualBrowseList::Fill() {
    box_.Redraw(false);
    // Once placeholders exist the real lines are replaced in place; clearing would lose the items
    // behind them.
    if (!st_.bPlaceholders) box_.Clear();
    DebugLogf("lBit=%ld,lBitCount=%ld,entries=%d", long(st_.lTop), long(st_.lTerms), int(st_.nPage));
    int32_t t = st_.lTop;
    // Holds the reading start to the last full page without changing lTop: 100 terms with a page
    // of 20 start at term 80 at the latest.
    if (st_.lTerms > st_.nPage && t > st_.lTerms - st_.nPage) {
        t = st_.lTerms - st_.nPage;
        DebugLogf("changed lBit to be %ld", long(t));
    }
    int i = 0, selected = -1;
    for (; i < st_.nPage && t < st_.lTerms; ++i, ++t) {
        std::string line = src_.Line(t, i);
        box_.SetItem(i, st_.xOffset < int32_t(line.size()) ? line.substr(size_t(st_.xOffset)) : std::string());
        if (t == lSelTerm) selected = i;
    }
    if (st_.lTerms > st_.nPage && !st_.bPlaceholders) {
        // n counts the box's items, real lines included. Direct mode runs to lTerms unless the box
        // is full, ratio mode stops at 502, and a version below 395 gets one placeholder.
        for (int32_t n = i; n < st_.lTerms; ) {
            if (!box_.AddItem(kBrowsePlaceholder)) break;
            ++n;
            if (st_.nRatio != 0 && n >= kBrowseRatioItems) break;
            if (winVersion_ < 395) break;
        }
        st_.bPlaceholders = true;
    }
    if (selected >= 0) {
        int top = box_.TopIndex();
        box_.Select(selected);
        // The real lines are the first nPage items, so with placeholders the top must return to 0
        // or the box would show asterisks.
        box_.SetTopIndex(st_.bPlaceholders ? 0 : top);
    } else if (st_.bPlaceholders) {
        box_.SetTopIndex(0);
    }
    box_.Redraw(true);
    box_.Refresh();
    // In ratio mode the shown thumb comes from lTop, whatever the caller set.
    if (st_.nRatio) st_.thumb = st_.lTop / st_.nRatio;
    if (box_.ScrollPos() != st_.thumb) box_.SetScrollPos(st_.thumb);
    st_.lastThumb = st_.thumb;
}

void VirtualBrowseList::Scroll(int code, int pos) {
    if (code == kScrollEnd) return;
    BrowseListState& s = st_;
    if (DirectMode()) {
        int32_t thumb = s.lastThumb;
        switch (code) {
            case kScrollLineUp: if (s.lastThumb > 0) thumb = s.lastThumb - 1; break;
            case kScrollLineDown: if (s.lastThumb < s.nScrollMax) thumb = s.lastThumb + 1; break;
            case kScrollPageUp: thumb = s.lastThumb - s.nPage < 1 ? 0 : s.lastThumb - s.nPage; break;
            case kScrollPageDown:
                thumb = s.lastThumb + s.nPage >= s.nScrollMax ? s.nScrollMax : s.lastThumb + s.nPage;
                break;
            case kScrollThumbPosition:
            case kScrollThumbTrack: thumb = pos; break;
            case kScrollTop: thumb = 0; break;
            case kScrollBottom: thumb = s.nScrollMax; break;
            default: return;
        }
        if (thumb < 0) thumb = 0;
        if (thumb > s.nScrollMax) thumb = s.nScrollMax;
        s.thumb = thumb;
        if (thumb != s.lastThumb) {
            // Here one thumb step is one term, so the top moves by the thumb's change.
            s.lTop += thumb - s.lastThumb;
            s.lastThumb = thumb;
        }
    } else {
        const int32_t last = LastTop();
        if (s.lTop == 0 || s.lTop >= last) s.nResidual = 0;
        // Gathers small moves until they add up to nRatio terms, then moves the thumb and starts
        // again from 0.
        auto residual = [&](int32_t by, int32_t thumbBy) {
            s.nResidual += by;
            if (std::abs(s.nResidual) >= s.nRatio) {
                s.nResidual = 0;
                s.thumb += thumbBy;
            }
        };
        // nRatio cannot be 0 here: ratio mode needs a top of at least 32768, which makes it 66 or
        // more.
        const int32_t pageSteps = s.nPage / s.nRatio;
        switch (code) {
            case kScrollLineUp:
                if (s.lTop > 0) --s.lTop, residual(-1, -1);
                break;
            case kScrollLineDown:
                if (s.lTop < last) ++s.lTop, residual(1, 1);
                break;
            case kScrollPageUp:
                if (s.lTop - s.nPage > 0) s.lTop -= s.nPage, residual(-pageSteps, -pageSteps);
                break;
            case kScrollPageDown:
                if (s.lTop < last) {
                    s.lTop += s.nPage;
                    if (s.lTop > last) s.lTop = last;
                    residual(pageSteps, pageSteps);
                }
                break;
            case kScrollThumbPosition:
            case kScrollThumbTrack:
                // Both ends go through their own codes, which fill the page, so return at once.
                if (pos == 0) return Scroll(kScrollTop);
                if (pos == kBrowseRatioSteps) return Scroll(kScrollBottom);
                s.nResidual = 0;
                // The last stretch snaps to the end: with 500 steps, 470 stays but 471 becomes
                // 500.
                s.thumb = pos + 30 > s.nScrollMax ? s.nScrollMax : pos;
                // The thumb's place in the whole list, never past the last page.
                s.lTop = int32_t(s.thumb * (double(s.lMaxTop) / s.nScrollMax));
                if (s.lTop > last) s.lTop = last;
                if (s.lTop < 0) s.lTop = 0;
                break;
            case kScrollTop: s.nResidual = s.thumb = s.lTop = 0; break;
            case kScrollBottom:
                s.nResidual = 0;
                s.thumb = kBrowseRatioSteps;
                s.lTop = last;
                break;
            default: return;
        }
    }
    // Filled even when the top did not move, because Key may have changed lSelTerm and the
    // selection must follow.
    Fill();
}

void VirtualBrowseList::Key(int key) {
    BrowseListState& s = st_;
    switch (key) {
        case kKeySpace: box_.Select(box_.CaretLine()); break;
        case kKeyPageUp:
            lSelTerm = lSelTerm - s.nPage < 0 ? 0 : lSelTerm - s.nPage;
            Scroll(kScrollPageUp);
            break;
        case kKeyPageDown:
            // With 100 terms, a page of 20 and term 90 selected, 110 is cut to 99. On an empty
            // list this gives -1, no selection.
            lSelTerm = lSelTerm + s.nPage > s.lTerms - 1 ? s.lTerms - 1 : lSelTerm + s.nPage;
            Scroll(kScrollPageDown);
            break;
        case kKeyEnd:
            lSelTerm = s.lTerms - 1;
            Scroll(kScrollBottom);
            break;
        case kKeyHome:
            lSelTerm = s.thumb = s.lastThumb = s.lTop = 0;
            Fill();
            break;
        case kKeyUp: {
            // The line is read before Fill selects another; only from the first line does the page
            // itself have to move.
            int line = box_.SelectedLine();
            if (lSelTerm > 0) --lSelTerm;
            if (line == 0) Scroll(kScrollLineUp);
            else Fill();
            break;
        }
        case kKeyDown: {
            int line = box_.SelectedLine();
            if (lSelTerm != s.lTerms - 1) ++lSelTerm;
            if (line == s.nPage - 1) Scroll(kScrollLineDown);
            else Fill();
            break;
        }
        default: break;  // Left and Right: the lines are never wider than the box
    }
}

void VirtualBrowseList::Position(const std::string& term) {
    // Find's result is taken as one-based; 0 or less leaves the list where it is.
    int32_t t = src_.Find(term) - 1;
    if (t < 0) return;
    if (t > st_.lTerms - st_.nPage) t = st_.lTerms - st_.nPage;
    if (t < 0) t = 0;
    if (t == st_.lTop) return;
    st_.lTop = t;
    st_.thumb = DirectMode() ? t : int32_t(st_.nScrollMax * (double(t) / st_.lMaxTop));
    Fill();
}

// Only the position goes back; lSelTerm stays and is selected again if it is on the first page.
void VirtualBrowseList::Reset() {
    st_.nResidual = st_.thumb = st_.lastThumb = st_.lTop = 0;
    Fill();
}

void VirtualBrowseList::Close() { src_.Close(); }

void VirtualBrowseList::Selected(int line) {
    // Placeholder lines, at nPage and beyond, stand for no term and give -1.
    lSelTerm = line >= 0 && line < st_.nPage && st_.lTop + line < st_.lTerms ? st_.lTop + line : -1;
}

bool storebrowsestate(const void* key, VirtualBrowseList* list) {
    Slot* free = nullptr;
    for (Slot& s : gSlots) {
        // A slot already holding this key wins over an empty one, so storing again replaces the
        // list instead of taking both slots.
        if (s.list && s.key == key) free = &s;
        if (!s.list && !free) free = &s;
    }
    if (free) {
        *free = Slot{key, list};
        return true;
    }
    DebugLog("browse list: both slots in use, a third list gets none");
    return false;
}

VirtualBrowseList* loadbrowsestate(const void* key) {
    for (Slot& s : gSlots)
        if (s.list && s.key == key) return s.list;
    return nullptr;
}

// Call this before the list is destroyed, since the slot holds a bare pointer that loadbrowsestate
// would still return.
void freebrowsestate(const void* key) {
    for (Slot& s : gSlots)
        if (s.list && s.key == key) s = Slot();
}

}  // namespace qvx
