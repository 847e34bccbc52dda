/*
 * Draws a laid-out document on the context's device, either a range of rows or page by page, with
 * SgmlPaintRows drawing the rows in both cases. Printing keeps its state in X->print between
 * calls: a call can leave its last page open, and the next one goes on below it without a new
 * header. The print document is opened by the first call that needs it and ended by the one with
 * kSgmlFlagLastRecord.
 */
#include <algorithm>

#include "platform/sgmllayout.h"
#include "support/debuglog.h"

namespace qvx {

void SgmlVisibleRows(const SgmlDocument* D, int32_t top, int32_t bottom, size_t* first,
                     size_t* end) {
    const std::vector<SgmlRow>& rows = D->rows;
    // The binary search needs row bottoms in ascending order. A row ending exactly at top is left
    // out: with rows 0-50, 50-100 and 100-150, top 100 gives index 2.
    auto it = std::upper_bound(rows.begin(), rows.end(), top, [](int32_t y, const SgmlRow& r) {
        return y < r.top + r.height;
    });
    size_t f = size_t(it - rows.begin());
    size_t e = f;
    while (e < rows.size() && rows[e].top < bottom) ++e;
    *first = f;
    *end = e;
}

void SgmlPaintRows(SgmlFormatContext* X, SgmlDocument* D, size_t first, size_t end) {
    ISgmlDevice* dev = X->fontData.device.get();
    if (!dev) return;
    for (size_t r = first; r < end && r < D->rows.size(); ++r) {
        // A copy, so the item range stays fixed while callbacks run inside the loop.
        const SgmlRow row = D->rows[r];
        SgmlLine* line = &D->lines[size_t(row.line)];
        for (int32_t i = row.first; i < row.first + row.count; ++i) {
            SgmlItem* it = SgmlLineItem(line, i);
            if (!it) break;
            switch (it->kind) {
                case kSgmlItemText:
                    // The highlight is filled first, or it would cover the text.
                    if (it->attrs & kSgmlAttrHigh)
                        dev->FillRect(SgmlRect{it->x, it->y, it->x + it->w, it->y + it->h},
                                      kSgmlHighlight);
                    dev->DrawText(it->font, (it->attrs & kSgmlAttrRed) ? kSgmlRed : kSgmlBlack,
                                  it->x, it->baseline, D->text.data() + it->text, size_t(it->len));
                    break;
                case kSgmlItemRule: {
                    int32_t t = std::max<int32_t>(1, dev->RuleWidth());
                    // Centers the rule in the item's height: y 100, h 20 and t 3 fill 109 to 112.
                    int32_t y = it->y + it->h / 2 - t / 2;
                    dev->FillRect(SgmlRect{it->x, y, it->x + it->w, y + t}, kSgmlBlack);
                    break;
                }
                case kSgmlItemUser: {
                    SgmlPaintParams p{line, i, it};
                    SgmlCall(X, kSgmlPaint, &p);
                    // The callback has just run its own code, so the device is bound to the
                    // context's DC again before the next item is drawn.
                    dev->Bind(X->hDC);
                    break;
                }
                default:
                    break;
            }
        }
    }
}

namespace {

// Header and footer of a new page: codes 3, 4, 5 and 10.
void PageHeader(SgmlFormatContext* X, SgmlDocument* D, ISgmlDevice* dev) {
    SgmlPageBlock block;
    block.pageContext = SgmlMakePageContext(*X, *D);
    SgmlCall(X, kSgmlPageHeader, &block);
    uint32_t flags = 0;
    SgmlCall(X, kSgmlPageFlags, &flags);
    // Kept in X->print because SgmlPrintPages reads it when the page is finished, which may be in
    // a later call.
    X->print.pageFlags = flags;
    dev->Bind(X->hDC);
    dev->SetOrigin(0, 0);
    SgmlCall(X, kSgmlPagePaint, &block);
    SgmlCall(X, kSgmlPageFree, &block);
    SgmlEmptyPageBlock(&block);
    dev->Bind(X->hDC);
}

}  // namespace

int SgmlPrintPages(SgmlFormatContext* X, SgmlDocument* D) {
    ISgmlDevice* dev = X->fontData.device.get();
    if (!dev) return 0;
    const SgmlPageGeometry& g = D->pages;
    const int32_t top = D->formatRect.top;
    int ok = 1;
    size_t r = 0;
    for (int k = 0; k < g.pages; ++k) {
        bool continuing = k == 0 && X->print.pageOpen;
        if (continuing) {
            X->pageNumber = X->print.pageNumber;
        } else {
            if (k > 0) ++X->pageNumber;
            if (!X->print.docOpen) {
                if (!dev->StartDoc(X->print.docName.c_str())) {
                    DebugLog("sgml: StartDoc failed");
                    return 0;
                }
                X->print.docOpen = true;
            }
            if (!dev->StartPage()) {
                DebugLog("sgml: StartPage failed");
                ok = 0;
            }
            X->print.pageOpen = true;
            X->print.pageNumber = X->pageNumber;
            PageHeader(X, D, dev);
        }
        // Rows keep document coordinates, and the origin moves instead. With top 0 and pageHeight
        // 1000, k = 2 starts at 2000 and takes the remaining rows whose top is below 3000; a row
        // belongs to the page its top falls on.
        int32_t pageTop = top + k * g.pageHeight;
        dev->SetOrigin(0, pageTop);
        size_t first = r;
        while (r < D->rows.size() && D->rows[r].top < pageTop + g.pageHeight) ++r;
        SgmlPaintRows(X, D, first, r);
        bool last = k == g.pages - 1;
        if (!last || (X->print.pageFlags & kSgmlPageNewPerRecord) ||
            (X->flags & kSgmlFlagLastRecord)) {
            if (!dev->EndPage()) ok = 0;
            X->print.pageOpen = false;
        } else {
            // Records where the next call can go on, relative to the page: a last row at 2300 with
            // height 40 on a page starting at 2000 gives pageY 340. Without rows, firstTop stands
            // in for the bottom.
            int32_t bottom = r > first ? D->rows[r - 1].top + D->rows[r - 1].height : D->pages.firstTop;
            X->print.pageY = bottom - pageTop;
            X->print.pageBottom = (k == 0 && continuing ? X->print.pageBottom : g.bottom);
        }
    }
    // The loop raises the number only between pages of one call, so a closed last page is counted
    // here for the next call.
    if (!X->print.pageOpen) ++X->pageNumber;
    if ((X->flags & kSgmlFlagLastRecord) && X->print.docOpen) {
        if (!dev->EndDoc()) ok = 0;
        X->print.docOpen = false;
    }
    dev->SetOrigin(0, 0);
    return ok;
}

}  // namespace qvx
