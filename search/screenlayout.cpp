/*
 * Computes the search screen's rectangles from sizes passed in, without touching a window. The
 * shared columns come first, because the header, the structure panel and the rows are placed from
 * them; the panel is filled in only when present, and the rows then run downwards from y0.
 */
#include "search/screenlayout.h"

#include "search/searchstate.h"

namespace qvx {

// The product is taken in 64 bits so that it cannot overflow int before the division. At W 1024,
// 125 gives 200 and 3 gives 4 (4.8 cut off).
int scalex(int x, int W) { return int(static_cast<long long>(x) * W / 640); }
int scaley(int y, int H) { return int(static_cast<long long>(y) * H / 480); }

namespace {
LayoutRect R(int x, int y, int cx, int cy) { return LayoutRect{x, y, cx, cy}; }
}  // namespace

SearchLayout layoutsearchscreen(const SearchLayoutInput& in) {
    auto sx = [&](int v) { return scalex(v, in.W); };
    auto sy = [&](int v) { return scaley(v, in.H); };
    SearchLayout L;
    L.x1 = sx(3);
    L.wConn = sx(33);
    L.xName = L.x1 + L.wConn + 1;
    L.wName = sx(125);
    L.wHits = sx(70);
    L.h = in.maskHeight > 0 ? in.maskHeight : sy(30);
    L.right = in.mainToolBar ? in.clientRight : in.clientRight - in.historyPaneWidth - sx(15);
    L.right -= sx(10);
    L.xHits = L.right - L.wHits - 1 - in.cxVScroll;
    L.xEdit0 = L.xName + L.wName + 1;
    L.wArea = L.xHits - L.xEdit0 - 1;
    // The edit starts h - 10 further right and is narrower by the same amount, so its right end
    // stays at xHits - 1: with h 30, xEdit0 163 and wArea 379, it starts at 183, is 359 wide and
    // ends at 542.
    L.xEdit = L.xEdit0 + L.h - 10;
    L.wEdit = L.wArea - (L.h - 10);
    L.y0 = in.structurePanel ? 190 + sy(40) : sy(2);

    const int top = in.clientTop + sy(10) + in.searchTop;
    L.hitCount = R(L.xHits, top, sx(70), sy(15));
    L.header = R(L.xEdit, top, L.wEdit, sy(15));

    if (in.structurePanel) {
        const int P = sy(20);
        const int labelW = L.wConn + L.wName;
        // Labels and buttons no smaller than their texts.
        const int lh = in.labelHeight > 12 ? in.labelHeight : 12;
        L.labelMode = R(0, sy(5), labelW - 1, lh);
        L.labelQuery = R(L.xEdit, sy(5), L.wEdit, lh);
        L.labelHits = R(L.xHits, sy(5), L.wHits, lh);
        L.vline[0] = R(L.xEdit, 0, 1, sy(20));
        L.vline[1] = R(L.xEdit0 + L.wArea, 0, 1, sy(20));
        const int lineW = L.right + in.cxVScroll;
        L.hline[0] = R(0, sy(20), lineW, 1);
        L.hline[1] = R(0, 190 + sy(20), lineW, 1);
        L.hline[2] = R(0, 190 + sy(20) + sy(19), lineW, 1);
        L.queryWindow = R(L.xEdit, P, L.wEdit, 190);
        // The h here cancels the one in the button's x, so its right end stays at xEdit0 + 162
        // unless the text needs more width.
        const int drawingW = 160 - (L.h - 10);
        L.drawingButton = R(L.xEdit0 + L.h - 8, P + 2, in.drawingTextWidth > drawingW ? in.drawingTextWidth : drawingW, 30);
        L.strucHits = R(L.xHits, P + 10, L.wHits, L.h);
        L.stopButton = R(L.x1, P + 10, 130, 30);
        L.substructure = R(L.x1, P + 190 / 4, labelW, lh);
        L.exact = R(L.x1, P + 190 / 2 - 12, labelW, lh);
        L.viewHits = R(L.x1, P + 190 * 3 / 4 - 12, labelW, lh);
        // At H 480 the lines around this strip lie at 210 and 229; the connector starts at 212 and
        // is 16 high, so it fits between them.
        const int yConn = 190 + sy(21) + sy(1);
        L.strucConnector = R((lineW - (L.wConn - 5)) / 2, yConn, L.wConn - 5, sy(16));
        L.structureFirst = R(L.xEdit, yConn, L.h - 2, sy(16));
    }

    const int rows = in.rows < 0 ? 0 : in.rows > kMaxMaskRows ? kMaxMaskRows : in.rows;
    for (int r = 0; r < rows; ++r) {
        const int t = L.y0 + (L.h + 1) * r;
        SearchRowLayout row;
        if (r > 0) row.connector = R(L.x1, t + 1, L.wConn - 5, L.h - 2);
        row.name = R(L.xName, t + 1, L.wName - 20, L.h - 2);
        row.browse = R(L.xName + L.wName - 15, t + 1, L.h - 2, L.h - 2);
        row.edit = R(L.xEdit, t, L.wEdit, L.h);
        row.hits = R(L.xHits, t, L.wHits, L.h);
        L.rows.push_back(row);
    }
    L.lineStep = L.h + 1;
    return L;
}

}  // namespace qvx
