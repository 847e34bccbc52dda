/*
 * Keeps an SGML view's state consistent while its content is replaced, formatted, scrolled,
 * clicked and selected. New lines empty the document and set flags; a later format fills it from
 * the source chunks and rebuilds the hot spots. Callbacks that hold just a window handle reach the
 * view through a shared map, so a view must be bound before formatting that registers hot spots.
 * The scroll and drag rules are plain arithmetic on their arguments, and the marker searches walk
 * the formatted items.
 */
#include "display/sgmlview.h"

#include <algorithm>
#include <map>

#include "display/sgmluser.h"
#include "platform/sgmltext.h"
#include "support/debuglog.h"
#include <cstring>

namespace qvx {

int32_t nSgmlViewPos = 0;
int bSgmlButtonDown = 0;
int bClickedInTop = 0;
int bCanCopy = 0;

namespace {

// Holds pointers it does not own: a view must be unbound before its data is destroyed.
std::map<void*, SgmlViewData*>& Views() {
    static std::map<void*, SgmlViewData*> views;
    return views;
}

// Calls f(item) for every user control of the document in order; stops
// when f answers true.
template <typename F>
void ForEachUserItem(const SgmlDocument& D, F f) {
    // The return leaves both loops at once, so later lines are not visited either.
    for (const SgmlLine& line : D.lines)
        for (long i = 0; i < line.items.count; ++i) {
            const SgmlItem* it = SgmlLineItem(&line, i);
            if (it && it->kind == kSgmlItemUser && f(*it)) return;
        }
}

}  // namespace

void BindSgmlViewData(void* hWnd, SgmlViewData* vd) {
    if (hWnd && vd) Views()[hWnd] = vd;
}

void UnbindSgmlViewData(void* hWnd) { Views().erase(hWnd); }

SgmlViewData* FindSgmlViewData(void* hWnd) {
    auto it = Views().find(hWnd);
    return it == Views().end() ? nullptr : it->second;
}

SgmlHotSpotList* SgmlViewHotSpots(void* hWnd) {
    SgmlViewData* vd = FindSgmlViewData(hWnd);
    return vd ? &vd->hotspots : nullptr;
}

int32_t SgmlScrollPosition(int request, int32_t thumb, int32_t pos, int32_t step, int32_t page,
                           int32_t extent) {
    int64_t p;
    switch (request) {
        case kScrollLineUp: p = int64_t(pos) - step; break;
        case kScrollLineDown: p = int64_t(pos) + step; break;
        case kScrollPageUp: p = int64_t(pos) - page; break;
        case kScrollPageDown: p = int64_t(pos) + page; break;
        case kScrollThumbTrack: p = thumb; break;
        case kScrollTop: p = 0; break;
        case kScrollBottom: p = extent; break;
        default: return pos;
    }
    // The order matters: with extent 200 and page 300 the upper bound is -100, which the next line
    // raises to 0. With extent 1000, a request for the bottom gives 700.
    p = std::min<int64_t>(p, int64_t(extent) - page);
    p = std::max<int64_t>(p, 0);
    return int32_t(p);
}

int32_t SgmlVertScrollMax(const SgmlViewData& vd) {
    return (vd.flags & kViewVertScrollBar) ? vd.documentHeight - vd.pageHeight : 0;
}

void FreeSgmlHotSpots(SgmlViewData& vd) {
    vd.hotspots.clear();
    vd.handCursor = nullptr;
    vd.currentCursor = nullptr;
}

// Clears the hot spots first because placing the controls registers them again; old ones would
// otherwise remain beside the new.
void SgmlViewFormat(SgmlViewData& vd) {
    FreeSgmlHotSpots(vd);
    if (vd.document.count == 0)
        QvxSgmlFormat(&vd.context, &vd.source, &vd.document, nullptr);
    else
        QvxSgmlReformat(&vd.context, &vd.document, &vd.source, 0);
    SplitSgmlHotSpots(vd.hotspots, vd.context.formatRect.left, vd.context.formatRect.right);
    // Hot spots are not drawn apart: the log tells where they are.
    if (bDebugLog)
        for (const SgmlHotSpot& h : vd.hotspots)
            DebugLogf("sgml hot spot %d %d %d %d %d %d", int(h.kind), int(h.id), int(h.left), int(h.top),
                      int(h.right), int(h.bottom));
}

void SgmlViewNewLines(SgmlViewData& vd, ListGlobal* lines) {
    FreeSgmlHotSpots(vd);
    QvxSgmlFreeDocument(&vd.context, &vd.document);
    QvxListGlobalFree(nullptr, &vd.source);
    if (lines) {
        // The old chunks are already freed here, so `lines` must not point to vd.source itself.
        // The caller's list is then emptied, leaving the view as sole owner.
        vd.source = std::move(*lines);
        *lines = ListGlobal{};
    }
    vd.selStart = vd.selEnd = vd.drawnEnd = SgmlTextPos{};
    vd.lastRect = SgmlRect{};
    vd.vertPos = vd.horzPos = 0;
    nSgmlViewPos = 0;
    vd.flags |= kViewSizeChanged | kViewReformat;
}

void SgmlViewFree(SgmlViewData& vd) {
    FreeSgmlHotSpots(vd);
    QvxSgmlFreeDocument(&vd.context, &vd.document);
    QvxListGlobalFree(nullptr, &vd.source);
}

int32_t SgmlCompoundMarkerY(const SgmlDocument& D, long n) {
    int32_t y = -1;
    long k = 0;
    ForEachUserItem(D, [&](const SgmlItem& it) {
        if (it.userCode != 103) return false;
        if (k++ == n) {
            y = it.y;
            return true;
        }
        return false;
    });
    return y;
}

// Example with first 7 and markers at 100, 300 and 500: a click at 350 passes two markers and
// stops at the third, giving 7 + 2 - 1 = 8.
long SgmlClickedCompound(const SgmlDocument& D, int32_t y, long first) {
    int32_t prev = 0;
    long count = 0;
    ForEachUserItem(D, [&](const SgmlItem& it) {
        if (it.userCode != 103) return false;
        if (prev <= y && y <= it.y) return true;
        prev = it.y;
        ++count;
        return false;
    });
    return std::max(first + count - 1, first);
}

SgmlDragInvert SgmlDragInversions(int c1, int c2, int c3) {
    SgmlDragInvert d;
    if (c3 == 0) return d;
    // The end moved further from the start, so the new stretch alone is inverted. Otherwise it
    // turned back: from start 10 and drawn end 20 to end 15, 10 to 20 is inverted off, then 10 to
    // 15 on.
    if ((c3 < 0 && c1 <= 0) || (c3 > 0 && c1 >= 0)) {
        d.drawnToEnd = true;
    } else {
        d.startToDrawn = true;
        d.startToEnd = c2 != 0;
    }
    return d;
}

// The copied chunks just show whether anything is selected; the text comes from the shown source.
// A failed symbol expansion also answers false, and `text` is then left unchanged.
bool SgmlSelectionText(SgmlViewData& vd, std::string* text) {
    ListGlobal chunks;
    const bool any = QvxSgmlCopyRange(&vd.context, &vd.document, &vd.source, &vd.selStart,
                                      &vd.selEnd, &chunks) &&
                     chunks.count != 0;
    QvxListGlobalFree(nullptr, &chunks);
    if (!any) return false;
    std::string s = SgmlShownSource(vd.document, vd.selStart.source, vd.selEnd.source);
    s.resize(size_t(std::max(0L, QvxSgmlToText(&s[0], 1, 1, 0))));
    if (!expandsymbols(s)) return false;
    // The entities last, as the screen shows them: an "&amp;" before a
    // symbol's name stays text.
    QvxSgmlEntitiesToText(s, vd.context.entityTable);
    droplinebreaksatstart(s);
    *text = std::move(s);
    return true;
}

}  // namespace qvx
