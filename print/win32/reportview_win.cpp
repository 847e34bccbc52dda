/*
 * Shows a report inside a window, as a print preview or as a hit list, with both kinds sharing the
 * state in gView. Displayreport collects the hits, loads the columns, builds a canvas for
 * measuring and sets the scroll bars. paintreport then draws from lTopRow down and, on a complete
 * paint, notes where each row starts and which record it holds. Clicks, highlighting and row
 * repaints look rows up in that table, so they depend on an earlier complete paint. endreportview
 * undoes the set-up and must run before another Displayreport can take effect.
 */
#include "print/win32/reportview_win.h"

#include <cstdio>
#include <string>

#include "config/prefs.h"
#include "display/win32/sgmlview_win.h"
#include "print/exporttext.h"
#include "print/recordprint.h"
#include "print/reportcols.h"
#include "print/reportfields.h"
#include "print/reportrender.h"
#include "print/reportsort.h"
#include "print/reportview.h"
#include "print/win32/gdireport.h"
#include "print/win32/printer.h"
#include "print/win32/reportout.h"
#include "search/currentrec.h"
#include "structures/recstrucs.h"
#include "support/debuglog.h"
#include "support/resource.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"

namespace qvx {

namespace {

constexpr int kScrollBarId = 190;  // the plain-text view's scroll bar

// The scroll ranges and positions found when a preview starts. For the hit list they are all zero,
// so ending it leaves empty ranges.
struct KeptScroll {
    int vMin = 0, vMax = 0, vPos = 0, hMin = 0, hMax = 0, hPos = 0;
};

struct ViewState {
    // From getPrinterIC in a preview, from GetDC for the hit list; endreportview must release each
    // in its own way.
    HDC measureDC = nullptr;
    GdiReportCanvas* measure = nullptr;
    // Record numbers in ascending order. lTopRow is an index into this list, not a record number.
    std::vector<long> hits;
    int xScroll = 0, hMax = 0;
    // Rows per step of the vertical bar: at scale 4, top row 10 puts the bar at 2.
    long rowScale = 1;
    // While setPaintLastY is 0 the next paint counts as complete. painting blocks nested paints
    // and scrolling; refreshing suppresses the record-count question.
    int setPaintLastY = 0, painting = 0, refreshing = 0;
    int yTop = 0;
    KeptScroll kept;
    HWND hiddenDisplay = nullptr;
    int dragColumn = -1;
};
ViewState gView;

// The vertical bar: the plain-text view's control, else the window's own.
void VBar(HWND hWnd, HWND* w, int* kind) {
    HWND bar = GetDlgItem(hWnd, kScrollBarId);
    *w = bar ? bar : hWnd;
    *kind = bar ? SB_CTL : SB_VERT;
}

RECT ReportArea(HWND hWnd) {
    RECT r;
    GetClientRect(hWnd, &r);
    r.top = gView.yTop;
    return r;
}

void InvalidateArea(HWND hWnd) {
    RECT r = ReportArea(hWnd);
    InvalidateRect(hWnd, &r, TRUE);
}

}  // namespace

std::vector<long> reporthits(int list) {
    std::vector<long> hits;
    const long n = lRecordCount;
    // Searching on from r + 1 keeps a bit from being found twice, and a bit at or past the record
    // count ends the loop. With 10 records and bits 2, 7 and 12 set, the result is 2 and 7.
    for (long r = n > 0 ? NextSetBit(list, 0) : -1; r >= 0 && r < n; r = NextSetBit(list, r + 1)) hits.push_back(r);
    return hits;
}

void Displayreport(HWND hWnd, int bPreview, int yTop) {
    DebugLog("Displayreport");
    // A second start would overwrite the measuring canvas and device context without releasing
    // them.
    if (bReportShown) return;
    gView.setPaintLastY = 0;
    cViewOrigin = bPreview ? kFromReport : kFromHitList;
    // Set before the columns load, so each early exit below has to put it back to 0.
    iReportView = uint32_t(bPreview);
    if (!bPreview) getreportcolumns(1);
    gView.hits = reporthits(nWhichList);
    if (gView.hits.empty() ||
        (bPreview && !gView.refreshing && confirmmaxrecords(hWnd, long(gView.hits.size())))) {
        iReportView = 0;
        return;
    }
    // The message appears only when the preview has no columns at all; other failures end quietly.
    // Past this point the column list in use is not empty, which the back() call below relies on.
    if (bPreview ? !loadreportcolumns(0) || ReportColumns.columns.empty() : ScreenHitListColumns.columns.empty()) {
        if (bPreview && ReportColumns.columns.empty()) ErrorBox(hWnd, kMsgNoReportColumns);
        iReportView = 0;
        return;
    }
    // Fetched after the checks on hits and columns, so those exits have nothing to release.
    HDC dc = bPreview ? getPrinterIC(hWnd) : GetDC(hWnd);
    if (!dc) {
        iReportView = 0;
        return;
    }
    if (bPreview) SetWindowTextA(hWnd, "Print Preview");
    HCURSOR cursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    lPageStarts.clear();
    loadreportfooter();
    loadwordfont();
    pfnReportStructure = recordtostruc;
    gView.measureDC = dc;
    gView.measure = new GdiReportCanvas(dc);
    gView.yTop = yTop;
    pMeasureCanvas = bPreview ? gView.measure : nullptr;
    pReportCanvas = gView.measure;
    bPreviewShown = bPreview;
    const ReportDevice d = reportdevice(dc);
    setuppreviewpage(d, bPreview);
    // pReportCanvas points to a canvas only during this set-up and during a paint.
    pReportCanvas = nullptr;
    forgetreportfont();

    // The record display gives the report area up while the view lasts.
    if (hSgmlViewWnd && IsWindowVisible(hSgmlViewWnd)) {
        // Only a display that was visible is remembered, so one already hidden is not brought up
        // when the view ends.
        gView.hiddenDisplay = hSgmlViewWnd;
        ShowWindow(hSgmlViewWnd, SW_HIDE);
    }
    bReportShown = 1;
    // Makes the first paint replace the page measurements taken here with those of the screen.
    bRemeasure = 1;
    HWND bar;
    int kind;
    VBar(hWnd, &bar, &kind);
    const long rows = long(gView.hits.size());
    if (bPreview) {
        // Must be read before the ranges are overwritten below, or endreportview could not restore
        // them.
        GetScrollRange(bar, kind, &gView.kept.vMin, &gView.kept.vMax);
        gView.kept.vPos = GetScrollPos(bar, kind);
        GetScrollRange(hWnd, SB_HORZ, &gView.kept.hMin, &gView.kept.hMax);
        gView.kept.hPos = GetScrollPos(hWnd, SB_HORZ);
        gView.xScroll = 0;
        lTopRow = 0;
    } else {
        gView.kept = KeptScroll{};
        lSelectedRow = lCurrentRec;
        // The hit list keeps its earlier top row as long as that still lies within the list.
        if (lTopRow < 0 || lTopRow >= rows) lTopRow = 0;
    }
    gView.rowScale = reportrowscale(rows);
    gView.hMax = 200;
    if (bPreview) {
        HDC w = GetDC(hWnd);
        const int screenDpi = GetDeviceCaps(w, LOGPIXELSX);
        ReleaseDC(hWnd, w);
        const ReportColumn& last = ReportColumns.columns.back();
        // Converts the last column's xMeasureLeft from device to screen pixels: 4800 at 600 per
        // inch gives 768 on a 96 per inch screen. Multiplying first keeps the fraction from being
        // lost early.
        gView.hMax = d.logPixelsX > 0 ? int(long(screenDpi) * last.xMeasureLeft / d.logPixelsX) : 0;
    }
    SetScrollRange(bar, kind, 0, int(reportscrollmax(rows)), TRUE);
    SetScrollPos(bar, kind, int(lTopRow / gView.rowScale), TRUE);
    SetScrollRange(hWnd, SB_HORZ, 0, gView.hMax, TRUE);
    SetScrollPos(hWnd, SB_HORZ, gView.xScroll, TRUE);
    SetCursor(cursor);
    InvalidateArea(hWnd);
    UpdateWindow(hWnd);
}

void paintreport(HWND hWnd) {
    PAINTSTRUCT ps;
    // A nested paint only validates the window, so WM_PAINT does not keep returning and the outer
    // paint's globals stay untouched.
    if (gView.painting) {
        BeginPaint(hWnd, &ps);
        EndPaint(hWnd, &ps);
        return;
    }
    gView.painting = 1;
    HDC dc = BeginPaint(hWnd, &ps);
    const RECT area = ReportArea(hWnd);
    SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    // The first paint after Displayreport runs to the bottom of the area; later ones stop at the
    // bottom of the invalid rectangle. With an area bottom of 600, repainting a row that ends at
    // 240 gives 240 and is not complete.
    PaintLastY = gView.setPaintLastY ? ps.rcPaint.bottom : 0;
    gView.setPaintLastY = 1;
    if (PaintLastY == 0) PaintLastY = area.bottom;
    DebugLogf("PaintLastY=%ld,scroll_rect.bottom=%ld,CompleteScreenRepaint=%d", long(PaintLastY), long(area.bottom),
              area.bottom <= PaintLastY ? 1 : 0);
    yViewTop = gView.yTop;
    // Has to come before the origin moves, because the area is in client coordinates.
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    // Report point (100, 0) lands at client (60, 30) when xScroll is 40 and yTop is 30.
    SetViewportOrgEx(dc, -gView.xScroll, yViewTop, nullptr);
    SetBkMode(dc, TRANSPARENT);
    GdiReportCanvas screen(dc);
    pReportCanvas = &screen;
    pMeasureCanvas = gView.measure;
    const int saved = cReportMode;
    cReportMode = kReportScreen;
    forgetreportfont();
    if (bRemeasure) {
        const ReportDevice d = reportdevice(dc);
        // reportmouse later uses this screen resolution when a dragged edge becomes a column
        // width.
        ReportPage.nLogPixelsX = d.logPixelsX;
        ReportPage.nLogPixelsY = d.logPixelsY;
        nPrintableWidth = d.horzRes - 10;
        nPrintableHeight = d.vertRes - 15;
        setupreportpage(d);
        nCellMargin = reportcellmargin(d.logPixelsX);
        placereportcolumns(0);  // the printer's edges stay for measuring
    }
    const bool complete = area.bottom <= PaintLastY;
    // Only a complete paint rebuilds the row table. A partial one leaves the old table in place,
    // with bRecordRows at 0.
    if (complete) {
        yRowStart.clear();
        lRowRecord.clear();
    }
    bRecordRows = complete ? 1 : 0;
    nPageCount = 0;
    yReport = 0;
    ySimulated = 0;
    drawheaderrow();
    ySimulated = nHeaderHeight;
    if (yReport <= PaintLastY) {
        ReportRows rows;
        rows.hits = gView.hits;
        const bool sorted = iSortPrimary >= 0 && iReportView;
        // A sorted preview hands over all hits from the first. Otherwise the rows above lTopRow
        // are left out: 50 hits with lTopRow 20 give first 20 and count 30.
        rows.first = sorted || lTopRow < 0 || size_t(lTopRow) >= rows.hits.size() ? 0 : size_t(lTopRow);
        rows.count = rows.hits.size() - rows.first;
        renderreport(rows);
    }
    // The last row reaches the bottom of the screen.
    if (complete) yRowStart.push_back(GetDeviceCaps(dc, VERTRES) + 1);
    bRecordRows = 0;
    forgetreportfont();
    // The fonts go while dc is still valid, that is before EndPaint.
    screen.FreeFonts();
    pReportCanvas = nullptr;
    EndPaint(hWnd, &ps);
    gView.painting = 0;
    bRemeasure = 0;
    cReportMode = saved;
}

void reporthscroll(HWND hWnd, WPARAM wParam) {
    int pos = gView.xScroll;
    const RECT area = ReportArea(hWnd);
    switch (LOWORD(wParam)) {
        case SB_LINELEFT: pos -= nReportLineHeight; break;
        case SB_LINERIGHT: pos += nReportLineHeight; break;
        // A page is the client width less one line height, so a strip of the old view stays in
        // sight: 800 wide with lines of 16 moves by 784.
        case SB_PAGELEFT: pos -= area.right - nReportLineHeight; break;
        case SB_PAGERIGHT: pos += area.right - nReportLineHeight; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: pos = short(HIWORD(wParam)); break;
        default: return;
    }
    if (gView.painting) return;
    if (pos > gView.hMax) pos = gView.hMax;
    if (pos < 0) pos = 0;
    if (pos == gView.xScroll) return;
    gView.xScroll = pos;
    SetScrollPos(hWnd, SB_HORZ, pos, TRUE);
    InvalidateArea(hWnd);
}

void reportvscroll(HWND hWnd, WPARAM wParam) {
    if (gView.painting) return;
    const long rows = long(gView.hits.size());
    const long top = reportscrolltop(lTopRow, rows, LOWORD(wParam), short(HIWORD(wParam)));
    if (top == lTopRow) return;
    lTopRow = top;
    HWND bar;
    int kind;
    VBar(hWnd, &bar, &kind);
    SetScrollPos(bar, kind, int(lTopRow / gView.rowScale), TRUE);
    InvalidateArea(hWnd);
}

namespace {

// Row k of the row table on screen, -1 when none holds client y.
int RowAt(int y) {
    // The row table counts from the top of the report area, so yTop is taken off: client y 130
    // with yTop 30 looks up 100.
    if (y < gView.yTop) return -1;
    return reportrowat(yRowStart, y - gView.yTop);
}

int RowOf(long lRecord) {
    for (size_t k = 0; k < lRowRecord.size(); ++k)
        if (lRowRecord[k] == lRecord) return int(k);
    return -1;
}

void InvalidateRow(HWND hWnd, int k) {
    // A row ends where the next one starts, so entry k + 1 must exist. The closing entry added by
    // a complete paint serves the last row.
    if (k < 0 || size_t(k) + 1 >= yRowStart.size()) return;
    RECT c;
    GetClientRect(hWnd, &c);
    RECT r = {0, yRowStart[size_t(k)] + gView.yTop, c.right, yRowStart[size_t(k) + 1] + gView.yTop};
    InvalidateRect(hWnd, &r, TRUE);
}

// The hit position of lRecord in the view's list, -1 when not in it.
long HitPosition(long lRecord) {
    for (size_t i = 0; i < gView.hits.size(); ++i)
        if (gView.hits[i] == lRecord) return long(i);
    return -1;
}

// Also moves the program's current record; repainting the old and new rows is left to the caller.
void SelectRecord(long lRecord) {
    lSelectedRow = lRecord;
    lCurrentRec = int32_t(lRecord);
    bHasStructure = recordtostruc(lRecord) >= 0 ? 1 : 0;
}

}  // namespace

void invalidatereportrow(HWND hWnd, long lRecord) {
    if (bReportShown) InvalidateRow(hWnd, RowOf(lRecord));
}

void selectreportrow(HWND hWnd, int x, int y) {
    (void)x;
    if (!bReportShown || iReportView) return;
    const int k = RowAt(y);
    if (k < 0 || size_t(k) >= lRowRecord.size() || lRowRecord[size_t(k)] == lSelectedRow) return;
    // The old row must be invalidated before SelectRecord overwrites lSelectedRow.
    InvalidateRow(hWnd, RowOf(lSelectedRow));
    SelectRecord(lRowRecord[size_t(k)]);
    InvalidateRow(hWnd, k);
    UpdateWindow(hWnd);
}

bool openreportrow(HWND hWnd, int x, int y, int bCurrent) {
    (void)x;
    if (!bReportShown) return false;
    if (!bCurrent) {
        if (iReportView) return false;
        const int k = RowAt(y);
        if (k < 0 || size_t(k) >= lRowRecord.size()) return false;
        // The record is picked before endreportview, which empties the row table.
        SelectRecord(lRowRecord[size_t(k)]);
    }
    endreportview(hWnd);
    bHitListScreen = 0;
    return true;
}

void syncreportselection(HWND hWnd) {
    if (!bReportShown) return;
    InvalidateRow(hWnd, RowOf(lSelectedRow));
    lSelectedRow = lCurrentRec;
    bHasStructure = recordtostruc(lCurrentRec) >= 0 ? 1 : 0;
    const int k = RowOf(lCurrentRec);
    // A row cut by the bottom of the area is not on screen.
    RECT c;
    GetClientRect(hWnd, &c);
    const bool shown = k >= 0 && size_t(k) + 1 < yRowStart.size() &&
                       yRowStart[size_t(k) + 1] + gView.yTop <= c.bottom;
    if (shown) {
        InvalidateRow(hWnd, k);
    } else {
        const long at = HitPosition(lCurrentRec);
        // A current record outside the hit list leaves the top row where it is; the area is
        // repainted all the same.
        if (at >= 0) lTopRow = at;
        HWND bar;
        int kind;
        VBar(hWnd, &bar, &kind);
        SetScrollPos(bar, kind, int(lTopRow / gView.rowScale), TRUE);
        InvalidateArea(hWnd);
    }
    UpdateWindow(hWnd);
}

void resetreportview() {
    gView.rowScale = 1;
    gView.xScroll = 0;
    // Needed because Displayreport would otherwise carry the old top row into a new hit list.
    lTopRow = 0;
    lSelectedRow = -1;
}

bool reportmouse(HWND hWnd, UINT msg, int x, int y) {
    if (!bReportShown) return false;
    // The hit list: the record window selects and opens rows itself.
    if (!iReportView) return msg == WM_MOUSEMOVE || msg == WM_LBUTTONUP;
    const int n = findcolumnedge(ReportColumns, x, gView.xScroll);
    switch (msg) {
        case WM_MOUSEMOVE:
            // During a drag the sizing cursor stays even when the mouse is away from an edge.
            SetCursor(LoadCursor(nullptr, gView.dragColumn >= 0 || n >= 0 ? IDC_SIZEWE : IDC_ARROW));
            return true;
        case WM_LBUTTONDOWN:
            DebugLogf("report press x=%d y=%d edge=%d", x, y, n);
            if (n < 0 || y < gView.yTop) return true;
            gView.dragColumn = n;
            // With the capture, the release arrives here even when the button goes up outside the
            // window.
            SetCapture(hWnd);
            return true;
        case WM_LBUTTONUP: {
            if (gView.dragColumn < 0) return true;
            const int col = gView.dragColumn;
            gView.dragColumn = -1;
            ReleaseCapture();
            std::string def;
            DebugLogf("report release x=%d column=%d dpi=%d", x, col, ReportPage.nLogPixelsX);
            if (!resizereportcolumn(ReportColumns, col, x, gView.xScroll, ReportPage.nLogPixelsX, &def)) {
                InvalidateRect(hWnd, nullptr, TRUE);
                MessageBeep(0);
                return true;
            }
            // Written before the refresh, which frees the columns and loads them again.
            writepreference(nullptr, lpszReportSection, columnkeyname(ReportColumns.columns[size_t(col)]).c_str(),
                            def.c_str());
            refreshreport(hWnd);
            return true;
        }
        default: return false;
    }
}

void endreportview(HWND hWnd) {
    if (!bReportShown) return;
    lHelpContext = 20000;
    freesorttable();
    freereportfooter();
    // iReportView still tells preview from hit list here and at the device context below, so it is
    // cleared only near the end.
    if (iReportView) freereportcolumns(0);
    HWND bar;
    int kind;
    VBar(hWnd, &bar, &kind);
    SetScrollRange(bar, kind, gView.kept.vMin, gView.kept.vMax, FALSE);
    SetScrollPos(bar, kind, gView.kept.vPos, TRUE);
    SetScrollRange(hWnd, SB_HORZ, gView.kept.hMin, gView.kept.hMax, FALSE);
    SetScrollPos(hWnd, SB_HORZ, gView.kept.hPos, TRUE);
    // Cleared before the canvas it points to is deleted; the canvas in turn goes before its device
    // context.
    pMeasureCanvas = nullptr;
    delete gView.measure;
    gView.measure = nullptr;
    if (gView.measureDC && iReportView)
        DeleteDC(gView.measureDC);
    else if (gView.measureDC)
        ReleaseDC(hWnd, gView.measureDC);
    gView.measureDC = nullptr;
    // The display window may have been destroyed while the report was shown.
    if (gView.hiddenDisplay && IsWindow(gView.hiddenDisplay)) ShowWindow(gView.hiddenDisplay, SW_SHOW);
    gView.hiddenDisplay = nullptr;
    gView.hits.clear();
    lPageStarts.clear();
    yRowStart.clear();
    lRowRecord.clear();
    bPreviewShown = 0;
    iReportView = 0;
    bReportShown = 0;
    InvalidateRect(hWnd, nullptr, TRUE);
}

void refreshreport(HWND hWnd) {
    gView.refreshing = 1;
    const int yTop = gView.yTop;
    // Ending first puts the original scroll set-up back, so Displayreport keeps that again and not
    // the report's own ranges. The new preview starts at the top left.
    endreportview(hWnd);
    Displayreport(hWnd, 1, yTop);
    gView.refreshing = 0;
}

}  // namespace qvx
