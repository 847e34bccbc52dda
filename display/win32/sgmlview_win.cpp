/*
 * Shows formatted records in child windows: the main view (hSgmlViewWnd) and a short strip above
 * it (hwylentryname). Lines are moved into a window's SgmlViewData, and SgmlViewWndProc scrolls,
 * selects and paints from that state. The main view formats during WM_PAINT, when kViewReformat
 * asks for it; the strip formats at creation, because its height depends on the text. State is
 * bound once the window exists, unbound in WM_DESTROY and deleted in WM_NCDESTROY. The rest of the
 * program is reached through gFrame and function pointers, which are tested before each call.
 */
#include "display/win32/sgmlview_win.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>

#include "config/ini.h"
#include "display/sgmlglobals.h"
#include "display/sgmluser.h"
#include "display/textview.h"
#include "platform/sgmltext.h"
#include "platform/win32/qvxsgml_win.h"
#include "platform/win32/wndclass.h"
#include "support/debuglog.h"
#include "textdb/specfile.h"

namespace qvx {

// Set by ShowSgmlView and cleared by Destroy, so a non-null value means the window still exists.
HWND hSgmlViewWnd = nullptr;
void (*pfnDisplayImage)(HWND hParent, int nImage, long lRecord) = nullptr;
int (*pfnOpenHotspotWindows)(HWND hParent, int k, int nMode, int nArg, long lText) = nullptr;
HWND hwylentryname = nullptr;
void (*pfnHyperJump)(HWND hView, const char* linkText) = hyperjump;
long (*pfnBlockStart)() = nullptr;
void (*pfnSelectBlockRecord)(long lRecord) = nullptr;

namespace {

constexpr char kClassName[] = "SGML View Window";
constexpr int kHandCursorId = 301;
constexpr int kCopyCommand = 126;

SgmlViewFrame gFrame;

// One view window: its state lives as long as the window.
class SgmlViewWindow : public QvxWindow {
public:
    LRESULT Message(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) override {
        // WM_NCDESTROY is the last message a window receives, so the object can delete itself
        // here. The answer is held in a local because no member may be touched after the delete.
        if (msg == WM_NCDESTROY) {
            LRESULT r = DefWindowProcA(hWnd, msg, wParam, lParam);
            delete this;
            return r;
        }
        return SgmlViewWndProc(hWnd, msg, wParam, lParam);
    }
    SgmlViewData vd;
};

bool PageWidthLayout(const SgmlOptions& o) { return (o.flags & kSgmlFormatPageWidth) != 0; }

// A record-window argument stands for the record display, or the strip for
// Copy and the selection test after a click there in the combined edition.
HWND ViewFor(HWND hWnd, bool stripWhenClicked) {
    if (hWnd && hWnd == gFrame.hViewWnd) {
        if (stripWhenClicked && cDataType == 2 && bClickedInTop && hwylentryname) return hwylentryname;
        return hSgmlViewWnd;
    }
    // Other handles pass through unchanged, null included, so callers may hand in a view directly.
    return hWnd;
}

// Inverting the same range twice restores the pixels, so this one call both shows and removes a
// highlight. Whoever changes the selection ends must first undo the old range or have the window
// repainted.
void Invert(SgmlViewData& vd, const SgmlTextPos& a, const SgmlTextPos& b) {
    QvxSgmlInvertRange(&vd.context, &vd.document, &vd.source, &a, &b, 0);
}

void ReleasePointer(HWND hWnd, SgmlViewData& vd) {
    ClipCursor(nullptr);
    // ReleaseCapture sends WM_CAPTURECHANGED at once, and that handler ends the drag too; doing it
    // twice does no harm.
    if (GetCapture() == hWnd) ReleaseCapture();
    vd.flags &= ~kViewSelecting;
}

// The document point of a client point.
SgmlTextPos DocPoint(const SgmlViewData& vd, int x, int y) {
    SgmlTextPos p{};
    // With the view scrolled down by 300, a client y of 40 becomes document y 340.
    p.x = x + vd.horzPos;
    p.y = y + vd.vertPos;
    return p;
}

void SetViewCursor(SgmlViewData& vd, HCURSOR c) {
    // GetCursor is compared as well, because another window may have changed the pointer since;
    // our own record alone would then wrongly skip the call.
    if (c != vd.currentCursor || c != GetCursor()) SetCursor(c);
    vd.currentCursor = c;
}

HCURSOR Arrow(SgmlViewData& vd) {
    if (!vd.arrowCursor) vd.arrowCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    return static_cast<HCURSOR>(vd.arrowCursor);
}

// ---- Hot spots, cursor and selection ---------------------------------------

void SgmlMouseMove(HWND, WPARAM, int x, int y, SgmlViewData& vd) {
    // Set when the pointer crossed the frame or scroll bar, where Windows shows its own cursor;
    // forgetting ours forces it to be set again.
    if (vd.flags & kViewCursorReset) {
        vd.flags &= ~kViewCursorReset;
        vd.currentCursor = nullptr;
    }
    HCURSOR c;
    if (FindSgmlHotSpot(vd.hotspots, x, y, vd.horzPos, vd.vertPos) >= 0) {
        if (!vd.handCursor)
            vd.handCursor = LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kHandCursorId));
        // A missing hand cursor falls back to the arrow, and the load is tried again on the next
        // move.
        c = static_cast<HCURSOR>(vd.handCursor ? vd.handCursor : Arrow(vd));
    } else {
        c = Arrow(vd);
    }
    SetViewCursor(vd, c);
}

void ExtendSelection(SgmlViewData& vd, int x, int y) {
    SgmlTextPos end = DocPoint(vd, x, y);
    // On entry the highlight on screen runs from selStart to drawnEnd. The three comparisons give
    // the order of start, drawn end and new end, from which SgmlDragInversions picks the spans to
    // flip. Growing a selection from 20 to 25 needs only that stretch flipped, while dragging back
    // across the start must remove one span and show another.
    QvxSgmlHitTest(&vd.context, &vd.document, &vd.source, &end, &vd.drawnEnd);
    vd.selEnd = end;
    int c1 = QvxSgmlComparePos(&vd.selStart, &vd.drawnEnd);
    int c2 = QvxSgmlComparePos(&vd.selStart, &vd.selEnd);
    int c3 = QvxSgmlComparePos(&vd.drawnEnd, &vd.selEnd);
    SgmlDragInvert d = SgmlDragInversions(c1, c2, c3);
    if (d.drawnToEnd) Invert(vd, vd.drawnEnd, vd.selEnd);
    if (d.startToDrawn) Invert(vd, vd.selStart, vd.drawnEnd);
    if (d.startToEnd) Invert(vd, vd.selStart, vd.selEnd);
    if (c3) vd.drawnEnd = vd.selEnd;
}

void SgmlExtendSelection(HWND, WPARAM, int x, int y, SgmlViewData& vd) {
    if (vd.flags & kViewSelecting) ExtendSelection(vd, x, y);
}

// The hot spot's click. Answers false after a jump was followed or taken
// back (the view may be gone or hold another record).
bool ClickHotSpot(HWND hWnd, const SgmlHotSpot& h) {
    // A data block too small for a link record counts as no link, so the cast never reads past its
    // end.
    const SgmlLinkRecord* link = h.data.size() >= sizeof(SgmlLinkRecord)
                                     ? reinterpret_cast<const SgmlLinkRecord*>(h.data.data())
                                     : nullptr;
    const char* text = link && link->linkText ? link->linkText->text() : nullptr;
    switch (h.kind) {
        case kHotJump:
            if (text) {
                // Copied because the handler may destroy this window, and the text would go with
                // it.
                std::string linkText = text;
                DebugLogf("hyperjump %s", linkText.c_str());
                if (pfnHyperJump) pfnHyperJump(hWnd, linkText.c_str());
                return false;
            }
            return true;
        case kHotReturn: {
            // Back from a hypertext jump: the record window shows its record again.
            const SgmlViewFrame& f = sgmlviewframe();
            // Without text or a returnfromjump callback nothing happens, and the view stays as it
            // is.
            if (!text || !f.returnfromjump) return true;
            DebugLog("return from hyperjump clicked");
            f.returnfromjump(f.hViewWnd);
            return false;
        }
        case kHotStructure:
            DebugLogf("structure hot spot %d clicked", int(h.id));
            // Structure ids count from 1 but the callback counts from 0: id 3 is passed as 2. The
            // picture ids below go through unchanged.
            if (pfnOpenHotspotWindows) pfnOpenHotspotWindows(hWnd, int(h.id) - 1, 3, 0, lCurrentRec);
            return true;
        case kHotPicture14:
        case kHotPicture15:
            DebugLogf("picture hot spot %d clicked", int(h.id));
            if (pfnDisplayImage) pfnDisplayImage(gFrame.hViewWnd, int(h.id), lCurrentRec);
            return true;
        default:
            return true;
    }
}

int SgmlLButtonDown(HWND hWnd, WPARAM, int x, int y, SgmlViewData& vd) {
    long k = FindSgmlHotSpot(vd.hotspots, x, y, vd.horzPos, vd.vertPos);
    // A hot spot with id 0 does not take the click; the press starts a selection there as on plain
    // text.
    if (k >= 0 && vd.hotspots[size_t(k)].id != 0) {
        // Taken by value, because following a jump can empty vd.hotspots while the click is still
        // being handled.
        SgmlHotSpot h = vd.hotspots[size_t(k)];
        return ClickHotSpot(hWnd, h) ? 1 : 0;
    }
    // The old highlight must come off while both of its ends are still known.
    Invert(vd, vd.selEnd, vd.selStart);
    vd.selEnd = SgmlTextPos{};
    vd.selStart = DocPoint(vd, x, y);
    QvxSgmlHitTest(&vd.context, &vd.document, &vd.source, &vd.selStart, &vd.selEnd);
    // The drawn span starts out empty, so the first ExtendSelection has nothing to undo.
    vd.drawnEnd = vd.selStart;
    SetViewCursor(vd, Arrow(vd));
    RECT rc;
    GetClientRect(hWnd, &rc);
    // ClipCursor wants screen coordinates: a client area 400 wide whose left edge is at screen x
    // 100 gives a clip from 100 to 500.
    POINT a{rc.left, rc.top}, b{rc.right, rc.bottom};
    ClientToScreen(hWnd, &a);
    ClientToScreen(hWnd, &b);
    RECT clip{a.x, a.y, b.x, b.y};
    ClipCursor(&clip);
    // Capture too, so that whatever takes the mouse away (a box, another
    // window) ends the selection and frees the pointer.
    SetCapture(hWnd);
    vd.flags |= kViewSelecting;
    // With two windows on show only one may hold a selection, so starting here clears the other.
    if (cDataType == 2) {
        HWND other = hWnd == hwylentryname ? hSgmlViewWnd : hwylentryname;
        if (other) ClearSgmlSelection(other);
    }
    return 1;
}

// Notes which window was clicked, then tries the release as a click on a compound, and only when
// that fails finishes the drag and updates the Copy button.
int mouseleftbuttonup(HWND hWnd, WPARAM, int x, int y, SgmlViewData& vd) {
    bClickedInTop = 0;
    const bool strip = hWnd == hwylentryname;
    if (bSgmlButtonDown && strip) {
        DebugLog("clicked in top window");
        bClickedInTop = 1;
    } else {
        DebugLog("clicked in main window");
    }
    if (bSgmlButtonDown && !strip) {
        DebugLogf("mouseleftbuttonup top=%d,point=%d,pos=%d", int(vd.vertPos), y, int(vd.vertPos + y));
        long first = pfnBlockStart ? pfnBlockStart() : 0;
        long clicked = FindClickedCompound(hWnd, x, y, &vd, first);
        DebugLogf("clickedrec=%ld,", clicked);
        // -1 means that no compound was hit or that such clicks do not apply now; the release then
        // ends a selection.
        if (clicked != -1) {
            // The pointer is freed before the callback, which may change the record or the window;
            // vd is not used after it.
            ReleasePointer(hWnd, vd);
            if (pfnSelectBlockRecord) pfnSelectBlockRecord(clicked);
            return 0;
        }
    }
    bSgmlButtonDown = 0;
    // This must come before ReleasePointer, which clears kViewSelecting and would lose the last
    // stretch of the drag.
    if (vd.flags & kViewSelecting) ExtendSelection(vd, x, y);
    ReleasePointer(hWnd, vd);
    // Since vd is passed, IsSgmlSelection looks at this window alone and ignores the handle.
    bCanCopy = !gFrame.bViewFromStructures &&
               (bSgmlDisplay ? IsSgmlSelection(&vd, hWnd) != 0 : istextselection() != 0);
    if (gFrame.hViewToolBar && gFrame.toolbarbutton)
        if (HWND b = gFrame.toolbarbutton(gFrame.hViewToolBar, kCopyCommand)) EnableWindow(b, bCanCopy);
    return 1;
}

// ---- Painting, sizing, scrolling -------------------------------------------

void SetUpContext(HWND hWnd, SgmlViewData& vd, const RECT& rc) {
    // The window's current format options are carried over into the rebuilt context.
    SgmlOptions o = vd.context.formatOptions;
    InitSgmlContext(&vd.context, hWnd, static_cast<HDC>(vd.dc), &rc, TRUE, &o, vd.callback);
}

// Draws on the window's own DC instead of one from BeginPaint. It therefore has to fetch the
// update region, clip to it and validate it itself; without the validation Windows would keep
// sending WM_PAINT.
void Paint(HWND hWnd, SgmlViewData& vd) {
    HDC dc = static_cast<HDC>(vd.dc);
    RECT rc;
    GetClientRect(hWnd, &rc);
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    // A bar wanted but not shown yet: leave its room (once shown, the
    // client area no longer holds it).
    if ((vd.flags & kViewVertScrollBar) && !(GetWindowLongA(hWnd, GWL_STYLE) & WS_VSCROLL))
        rc.right -= bar;
    // The main view of the combined edition keeps 5 pixels free at the top and bottom, which also
    // takes 10 from pageHeight.
    if (hWnd == hSgmlViewWnd && cDataType == 2) {
        rc.top += 5;
        rc.bottom -= 5;
    }
    HRGN rgn = CreateRectRgnIndirect(&rc);
    // TRUE has the background erased before the text goes on.
    int kind = rgn ? GetUpdateRgn(hWnd, rgn, TRUE) : ERROR;
    if (kind != SIMPLEREGION && kind != COMPLEXREGION) {
        if (rgn) DeleteObject(rgn);
        ValidateRect(hWnd, nullptr);
        return;
    }
    // Changing the scroll bars below can resize the client area and send WM_SIZE in mid-paint;
    // with this flag set, Size returns before it marks or invalidates anything.
    vd.flags |= kViewInPaint;
    SelectClipRgn(dc, rgn);
    const bool hadDocument = vd.document.count > 0;

    // Formatting comes before the size step, which measures the formatted document.
    if (vd.flags & kViewReformat) {
        SetUpContext(hWnd, vd, rc);
        SgmlViewFormat(vd);
        vd.flags &= ~kViewReformat;
    }
    if (vd.flags & kViewSizeChanged) {
        vd.pageHeight = (rc.bottom - rc.top) - kSgmlViewBottomMargin;
        vd.clientWidth = rc.right - rc.left;
        vd.documentHeight = SgmlViewDocumentHeight(QvxSgmlDocumentHeight(&vd.context, &vd.document),
                                                   vd.pageHeight);
        const bool shown = (vd.flags & kViewVertScrollBar) != 0;
        // Showing or hiding the bar changes the text width, so the text is formatted again: 400
        // pixels with a 17-pixel bar leave 383. The test runs once per paint, because text that
        // fits only without the bar would otherwise switch it on and off forever.
        if (!(vd.flags & kViewFixed) && SgmlWantsVertScrollBar(vd) != shown) {
            SendMessageA(hWnd, WM_NCPAINT, 1, 0);
            DebugLogf("lpVD->bVertScrollBar %i", shown ? 0 : 1);
            vd.flags ^= kViewVertScrollBar;
            rc.right += shown ? bar : -bar;
            SetUpContext(hWnd, vd, rc);
            SgmlViewFormat(vd);
            vd.clientWidth = rc.right - rc.left;
            // Narrower text may be taller.
            vd.documentHeight = SgmlViewDocumentHeight(
                QvxSgmlDocumentHeight(&vd.context, &vd.document), vd.pageHeight);
        }
        SetScrollRange(hWnd, SB_VERT, 0, SgmlVertScrollMax(vd), TRUE);
        SetScrollPos(hWnd, SB_VERT, vd.vertPos, TRUE);
        if (PageWidthLayout(vd.context.formatOptions)) {
            const SgmlRect& fr = vd.context.formatRect;
            // A format rectangle from 0 to 800 gives a range of 801; in a client 500 wide the bar
            // then runs from 0 to 301.
            vd.horzRange = fr.right - fr.left + 1;
            SetScrollRange(hWnd, SB_HORZ, 0, std::max(0, vd.horzRange - vd.clientWidth), FALSE);
            SetScrollPos(hWnd, SB_HORZ, vd.horzPos, TRUE);
        }
        vd.flags &= ~kViewSizeChanged;
    }

    // From here on drawing uses document coordinates: scrolled down by 300, document y 340 lands
    // at client y 40.
    SetViewportOrgEx(dc, -vd.horzPos, -vd.vertPos, nullptr);
    // IntersectClipRect takes logical coordinates, unlike SelectClipRgn above, so the scroll
    // offsets are added back and the origin has to be set first.
    IntersectClipRect(dc, rc.left + vd.horzPos, rc.top + vd.vertPos, rc.right + vd.horzPos,
                      rc.bottom - kSgmlViewBottomMargin + vd.vertPos);
    SgmlFormatContext& X = vd.context;
    X.visibleRect = SgmlRect{X.formatRect.left, vd.vertPos, X.formatRect.right,
                             vd.vertPos + (rc.bottom - rc.top)};
    vd.vertStep = X.deviceMetrics.lineHeight;
    vd.horzStep = X.deviceMetrics.charWidth;
    QvxSgmlPaint(&X, &vd.document, &vd.source, 0, 0);
    // Fresh text carries no highlight, so the selection is inverted again. The clip limits this to
    // the repainted part, and the rest keeps the highlight it has.
    Invert(vd, vd.selStart, vd.selEnd);

    ValidateRgn(hWnd, rgn);
    // A window's own DC keeps its clip region between paints. Left in place, it would cut off
    // later inversions made while dragging.
    SelectClipRgn(dc, nullptr);
    DeleteObject(rgn);
    vd.flags &= ~kViewInPaint;
    // Reported only by the paint that gave the main view its first document, not by later ones.
    if (!hadDocument && vd.document.count > 0 && hWnd == hSgmlViewWnd && gFrame.firstformatted)
        gFrame.firstformatted();
    // The record window takes the keyboard focus only on a click or when it
    // is activated, not at every paint (dialogs keep theirs).
}

void Size(HWND hWnd, SgmlViewData& vd) {
    bClickedInTop = 0;
    bSgmlButtonDown = 0;
    if (vd.flags & kViewInPaint) return;
    RECT wr;
    GetWindowRect(hWnd, &wr);
    vd.flags |= kViewSizeChanged;
    // Text is laid out again only when the width changed, and not in page-width layout, where the
    // window's width does not matter. The outer window rectangle is compared, so a scroll bar
    // coming or going does not count as a new width.
    if (vd.document.count > 0 && !PageWidthLayout(vd.context.formatOptions) &&
        (wr.right - wr.left) != (vd.lastRect.right - vd.lastRect.left))
        vd.flags |= kViewReformat;
    vd.lastRect = SgmlRect{wr.left, wr.top, wr.right, wr.bottom};
    RECT rc;
    GetClientRect(hWnd, &rc);
    vd.pageHeight = (rc.bottom - rc.top) - kSgmlViewBottomMargin;
    InvalidateRect(hWnd, nullptr, TRUE);
}

void Scroll(HWND hWnd, SgmlViewData& vd, int bar, WPARAM wParam) {
    const int request = LOWORD(wParam), thumb = HIWORD(wParam);
    // A reference to the chosen axis, so the assignment below moves the view itself.
    int32_t& pos = bar == SB_VERT ? vd.vertPos : vd.horzPos;
    const int32_t p = bar == SB_VERT
                          ? SgmlScrollPosition(request, thumb, pos, vd.vertStep, vd.pageHeight,
                                               vd.documentHeight)
                          : SgmlScrollPosition(request, thumb, pos, vd.horzStep, vd.clientWidth,
                                               vd.horzRange);
    // At either end of the range nothing moves, which spares a full repaint.
    if (p == pos) return;
    pos = p;
    if (bar == SB_VERT) nSgmlViewPos = p;
    SetScrollPos(hWnd, bar, p, TRUE);
    InvalidateRect(hWnd, nullptr, TRUE);
}

void Destroy(HWND hWnd, SgmlViewData& vd) {
    bClickedInTop = 0;
    bSgmlButtonDown = 0;
    if (GetCapture() == hWnd) ReleaseCapture();
    // Losing the capture above has normally ended the drag already; this covers a drag that no
    // longer held it.
    if (vd.flags & kViewSelecting) ClipCursor(nullptr);
    if (vd.dc) ReleaseDC(hWnd, static_cast<HDC>(vd.dc));
    vd.dc = nullptr;
    FreeSgmlHotSpots(vd);
    // The globals are cleared only if they name this window, so that closing one view does not
    // drop the other.
    if (hSgmlViewWnd == hWnd) hSgmlViewWnd = nullptr;
    if (hwylentryname == hWnd) hwylentryname = nullptr;
    SgmlViewFree(vd);
    vd.callback = nullptr;
    // Unbinding comes last. Later messages go to DefWindowProcA, while the object itself lives on
    // until WM_NCDESTROY.
    UnbindSgmlViewData(hWnd);
}

// Window rectangle of a child in its parent's client coordinates.
RECT ChildRect(HWND child, HWND parent) {
    RECT r{};
    GetWindowRect(child, &r);
    // A RECT has the layout of two POINTs, so both corners are converted in one call.
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

int WindowHeight(HWND w) {
    RECT r;
    // A missing window counts as height 0, so callers can add the result without testing.
    return w && GetWindowRect(w, &r) ? r.bottom - r.top : 0;
}

// Makes the view's window and its state; the state is bound once the
// window has its DC and context.
SgmlViewWindow* NewView(HINSTANCE hInst, HWND parent, const char* title, DWORD style, int x, int y,
                        int cx, int cy, HWND* out) {
    auto* w = new SgmlViewWindow;
    HWND h = QvxCreateWindow(w, 0, kClassName, title, style, x, y, cx, cy, parent, nullptr, hInst);
    if (!h) {
        delete w;
        return nullptr;
    }
    // Messages sent during creation found no bound state and got default handling. The caller must
    // bind vd, and must check vd.dc, which can be null.
    w->vd.callback = SgmlUserCallback;
    w->vd.dc = GetDC(h);
    w->vd.arrowCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    *out = h;
    return w;
}

}  // namespace

void setsgmlviewframe(const SgmlViewFrame& frame) { gFrame = frame; }
SgmlViewFrame& sgmlviewframe() { return gFrame; }

BOOL RegisterSgmlView(HINSTANCE hInst) {
    QvxClass c;
    c.name = kClassName;
    // Each view keeps its DC from creation to destruction: it must be its own.
    c.style = CS_DBLCLKS | CS_OWNDC;
    c.windowExtra = 4;
    c.instance = hInst;
    c.background = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    c.menu = "SGMLVIEWMENU";
    return QvxRegisterClass(c) != 0;
}

int InitSgmlContext(SgmlFormatContext* X, HWND hWnd, HDC hDC, const RECT* pRect, BOOL bScreen,
                    const SgmlOptions* pFormat, SgmlCallbackProc pfnUser) {
    if (!X || !pRect) return 0;
    // Copied before *X is reset, because the options may live in X itself, either by default or
    // because pFormat points there.
    const SgmlOptions format = pFormat ? *pFormat : X->formatOptions;
    *X = SgmlFormatContext{};
    X->hWnd = hWnd;
    X->hDC = hDC;
    QvxSgmlSelectDevice(hWnd, hDC, bScreen, &SgmlFontTable, &X->fontData);
    X->formatRect = SgmlRect{pRect->left, pRect->top, pRect->right, pRect->bottom};
    // Page-width layout takes the page size in printer dots and converts it to screen pixels: 4800
    // dots at 600 dpi on a 96 dpi screen give 768. The product is made in 64 bits so that it
    // cannot overflow. Without usable printer resolutions the rectangle stays as passed in.
    if (bScreen && PageWidthLayout(format) && nDefaultPageWidth && nDefaultPageHeight) {
        SgmlDeviceInfo info{};
        QvxSgmlDeviceInfo(hWnd, &SgmlFontTable, &info, &X->deviceMetrics);
        if (info.printerDpiX > 0 && info.printerDpiY > 0) {
            X->formatRect.right = pRect->left + int32_t(int64_t(nDefaultPageWidth) * info.screenDpiX /
                                                        info.printerDpiX);
            X->formatRect.bottom = pRect->top + int32_t(int64_t(nDefaultPageHeight) *
                                                        info.screenDpiY / info.printerDpiY);
        }
    }
    X->pageNumber = 1;
    X->flags = (bScreen ? kSgmlFlagScreen : kSgmlFlagPaginate | kSgmlFlagPrinterScale) |
               kSgmlFlagFirstRecord;
    X->formatOptions = format;
    X->userCallback = pfnUser;
    // The tables are program-wide globals held by address; the context does not own them.
    X->controlTable = &SgmlControlTable;
    X->entityTable = &SgmlEntityTable;
    X->fontTable = &SgmlFontTable;
    X->pageTable = &SgmlPageTable;
    X->globals = hSgmlGlobals.get();
    return 1;
}

HWND CreateSgmlView(HINSTANCE hInst, HWND parent, ListGlobal* lines) {
    DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL;
    if (bCatalogue) style |= WS_BORDER;
    if (PageWidthLayout(SgmlFormatOptions)) style |= WS_HSCROLL;
    HWND h = nullptr;
    // Created with no size at all: ShowSgmlView has to place it with PositionSgmlView.
    SgmlViewWindow* w = NewView(hInst, parent, "View Entry", style, 0, 0, 0, 0, &h);
    if (!w) return nullptr;
    SgmlViewData& vd = w->vd;
    if (lines) {
        // The lines change owner here, and the caller's list is left empty.
        vd.source = std::move(*lines);
        *lines = ListGlobal{};
    }
    // Its first paint sizes and formats it.
    vd.flags |= kViewSizeChanged | kViewReformat;
    if (vd.dc) {
        RECT rc;
        GetClientRect(h, &rc);
        vd.pageHeight = (rc.bottom - rc.top) - kSgmlViewBottomMargin;
        vd.clientWidth = rc.right - rc.left;
        InitSgmlContext(&vd.context, h, static_cast<HDC>(vd.dc), &rc, TRUE, &SgmlFormatOptions,
                        vd.callback);
    }
    // Bound even when there is no DC, so that the DestroyWindow below reaches Destroy and the
    // lines already taken are freed.
    BindSgmlViewData(h, &vd);
    if (!vd.dc) {
        DestroyWindow(h);
        return nullptr;
    }
    ShowWindow(h, SW_SHOWNORMAL);
    return h;
}

// Creates the strip but does not store its handle in hwylentryname; the caller has to do that
// before the other routines treat it as the strip.
HWND CreateEntryNameView(HINSTANCE hInst, HWND parent, ListGlobal* lines) {
    RECT pr{};
    GetClientRect(parent, &pr);
    DebugLogf("entry rect=%d,%d,%d,%d", int(pr.left), int(pr.top), int(pr.right), int(pr.bottom));
    HWND h = nullptr;
    SgmlViewWindow* w = NewView(hInst, parent, "", WS_CHILD | WS_VISIBLE | WS_BORDER, pr.left,
                                pr.top + gFrame.nViewBarsHeight, pr.right - pr.left,
                                2 * GetSystemMetrics(SM_CYCAPTION), &h);
    if (!w) {
        DebugLog("Error create");
        return nullptr;
    }
    SgmlViewData& vd = w->vd;
    // A fixed view never gets a vertical scroll bar from Paint; it is made taller instead.
    vd.flags |= kViewFixed;
    if (lines) {
        vd.source = std::move(*lines);
        *lines = ListGlobal{};
    }
    RECT rc{};
    GetClientRect(h, &rc);
    vd.pageHeight = rc.bottom - rc.top;
    vd.clientWidth = rc.right - rc.left;
    vd.vertPos = vd.horzPos = 0;
    nSgmlViewPos = 0;
    BindSgmlViewData(h, &vd);
    if (!vd.dc) {
        DestroyWindow(h);
        return nullptr;
    }
    InitSgmlContext(&vd.context, h, static_cast<HDC>(vd.dc), &rc, TRUE, &SgmlFormatOptions,
                    vd.callback);
    // Formatted at once, since the height needed is known only from the finished layout.
    SgmlViewFormat(vd);
    SgmlSize ext{};
    QvxSgmlDocumentExtent(&vd.context, &vd.document, &ext);
    if (ext.cy > rc.bottom - rc.top) {
        RECT sr = ChildRect(h, parent);
        // The strip only ever grows: text 60 high with a caption height of 23 asks for 83.
        int height = ext.cy + GetSystemMetrics(SM_CYCAPTION);
        MoveWindow(h, sr.left, sr.top, sr.right - sr.left, height, TRUE);
        GetClientRect(h, &rc);
        vd.pageHeight = rc.bottom - rc.top;
    }
    if (hSgmlViewWnd) {
        RECT sr = ChildRect(h, parent), dr = ChildRect(hSgmlViewWnd, parent);
        // The main view starts one border below the strip and keeps its bottom edge: moved from 40
        // to 90 with its bottom at 400, it becomes 310 high.
        int top = sr.bottom + GetSystemMetrics(SM_CYBORDER);
        if (dr.top != top)
            MoveWindow(hSgmlViewWnd, dr.left, top, dr.right - dr.left, std::max(0L, dr.bottom - top), TRUE);
    }
    DebugLog("update");
    ShowWindow(h, SW_SHOWNORMAL);
    UpdateWindow(h);
    return h;
}

int SetSgmlViewLines(HWND hWnd, ListGlobal* lines) {
    SgmlViewData* vd = FindSgmlViewData(hWnd);
    // On 0 the lines have not been taken and still belong to the caller.
    if (!vd) return 0;
    SgmlViewNewLines(*vd, lines);
    InvalidateRect(hWnd, nullptr, TRUE);
    // Paints at once, so a visible view is already formatted when this returns.
    UpdateWindow(hWnd);
    return 1;
}

void PositionSgmlView() {
    HWND view = gFrame.hViewWnd;
    if (!view || !hSgmlViewWnd) return;
    RECT rc;
    GetClientRect(view, &rc);
    int top = rc.top;
    const int border = GetSystemMetrics(SM_CYBORDER);
    bool raised = false;
    if (gFrame.hViewToolBar) {
        // Running example: a toolbar 28 high puts top at 33; a strip 50 high with a border of 1
        // moves it to 84.
        top += WindowHeight(gFrame.hViewToolBar) + 5;
        if (hwylentryname) {
            DebugLog("hwylentryname set so increase top");
            top += WindowHeight(hwylentryname) + border;
            raised = true;
        } else {
            DebugLog("hwylentryname not set");
        }
    } else if (InitSettings.iViewRibbonBar) {
        top += 25;
    }
    if (gFrame.bSecondViewBar) top += 25;
    if (bCatalogue) {
        top += 25;
        if (gFrame.cDisplayView == 2) top += 70;
    }
    int bottom = rc.bottom - WindowHeight(gFrame.hViewStatusBar);
    MoveWindow(hSgmlViewWnd, rc.left, top, rc.right - rc.left, std::max(0, bottom - top), TRUE);
    if (hwylentryname) {
        // In the example above the strip goes to 84 - 1 - 50 = 33, right under the toolbar. Extra
        // bars add to top first and so push the strip down as well.
        const int h = WindowHeight(hwylentryname);
        // Not raised for the strip: it goes right below the bars.
        const int y = raised ? top - border - h : gFrame.nViewBarsHeight;
        MoveWindow(hwylentryname, rc.left, y, rc.right - rc.left, h, TRUE);
    }
}

int ShowSgmlView(ListGlobal* lines) {
    HWND view = gFrame.hViewWnd;
    if (!hSgmlViewWnd) {
        // Created without lines, so that new and existing windows both get their text from
        // SetSgmlViewLines below.
        hSgmlViewWnd = view ? CreateSgmlView(GetModuleHandleA(nullptr), view, nullptr) : nullptr;
        if (!hSgmlViewWnd) {
            // The lines are used up in either case: on failure they are freed here, so the caller
            // must not free them again.
            if (lines) QvxListGlobalFree(nullptr, lines);
            return 0;
        }
        PositionSgmlView();
    } else if (bCatalogue) {
        // Done for every record in the catalogue, because the space above the view depends on
        // cDisplayView.
        PositionSgmlView();
    }
    if (!SetSgmlViewLines(hSgmlViewWnd, lines)) {
        if (lines) QvxListGlobalFree(nullptr, lines);
        return 0;
    }
    return 1;
}

int ShowSgmlView(SgmlLineList& lines) {
    ListGlobal chunks;
    for (const std::string& c : lines) QvxListGlobalAdd(nullptr, &chunks, kGhnd, 0, c.c_str(), 0);
    // The caller's list is emptied whether or not the view can be shown.
    lines.clear();
    return ShowSgmlView(&chunks);
}

void ScrollCompoundIntoView(long lRecord, long first, long last) {
    SgmlViewData* vd = FindSgmlViewData(hSgmlViewWnd);
    // Without a vertical scroll bar there is nowhere to scroll to.
    if (!vd || cDataType != 2 || !(vd->flags & kViewVertScrollBar)) return;
    DebugLogf("ScrollCompoundIntoView lrec=%ld, start=%ld,end=%ld", lRecord, first, last);
    // Markers are counted from the start of the block: record 57 in a block from 50 is marker 7.
    // If it lies at 850 in a document 1000 high with a page of 400, the position is cut to 600.
    int32_t y = SgmlCompoundMarkerY(vd->document, lRecord - first);
    // Kept within the scroll range: a marker near the end cannot come to the top.
    y = std::max(0, std::min(y, vd->documentHeight - vd->pageHeight));
    DebugLogf("ScrollCompoundIntoView pos=%d", int(y));
    vd->vertPos = y;
    nSgmlViewPos = y;
    SetScrollPos(hSgmlViewWnd, SB_VERT, y, TRUE);
    InvalidateRect(hSgmlViewWnd, nullptr, TRUE);
    if (gFrame.enableviewbuttons) gFrame.enableviewbuttons(gFrame.hViewWnd);
}

int IsSgmlSelection(SgmlViewData* vd, HWND hWnd) {
    if (!vd) {
        if (!hWnd) return 0;
        vd = FindSgmlViewData(ViewFor(hWnd, true));
        if (!vd) return 0;
    }
    // Equal ends mean that nothing is selected, which is also the state after a clear.
    return QvxSgmlComparePos(&vd->selStart, &vd->selEnd) != 0;
}

int SelectAllSgml(HWND hWnd) {
    HWND h = ViewFor(hWnd, false);
    SgmlViewData* vd = h ? FindSgmlViewData(h) : nullptr;
    if (!vd) return 0;
    QvxSgmlSelectAll(&vd->context, &vd->document, 0, &vd->selStart, &vd->selEnd);
    vd->drawnEnd = vd->selEnd;
    InvalidateRect(h, nullptr, TRUE);
    if (cDataType == 2) {
        HWND other = h == hwylentryname ? hSgmlViewWnd : hwylentryname;
        if (SgmlViewData* o = other ? FindSgmlViewData(other) : nullptr) {
            // The other window's highlight is flipped off directly, with no repaint, so this must
            // happen before its ends are reset.
            Invert(*o, o->selEnd, o->selStart);
            o->selStart = o->selEnd = o->drawnEnd = SgmlTextPos{};
        }
    }
    return 1;
}

int ClearSgmlSelection(HWND hWnd) {
    HWND h = ViewFor(hWnd, false);
    SgmlViewData* vd = h ? FindSgmlViewData(h) : nullptr;
    if (!vd) return 0;
    // The highlight is not inverted away here; the repaint draws clean text and then finds an
    // empty range.
    vd->selStart = vd->selEnd = vd->drawnEnd = SgmlTextPos{};
    InvalidateRect(h, nullptr, TRUE);
    return 1;
}

std::string JoinSgmlChunks(const ListGlobal& list) {
    std::string s;
    // A chunk is read up to its terminator or its full size, whichever comes first; null chunks
    // are skipped.
    for (const BlockHandle& b : list.items)
        if (b) s.append(b->text(), strnlen(b->text(), b->size()));
    return s;
}

bool GetSgmlSelectionText(HWND hWnd, std::string* text) {
    // No mapping from the record window takes place here, so hWnd must be the view itself.
    SgmlViewData* vd = FindSgmlViewData(hWnd);
    return vd && SgmlSelectionText(*vd, text);
}

void CopySgmlSelection(HWND hWnd) {
    HWND h = ViewFor(hWnd, true);
    std::string text;
    if (!h || !GetSgmlSelectionText(h, &text)) return;
    // CF_TEXT has to end in a zero byte, hence the extra one.
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (!g) return;
    if (char* p = static_cast<char*>(GlobalLock(g))) {
        std::memcpy(p, text.c_str(), text.size() + 1);
        GlobalUnlock(g);
    }
    if (!OpenClipboard(hWnd)) {
        GlobalFree(g);
        return;
    }
    EmptyClipboard();
    // Once accepted, the memory belongs to the system and must not be freed; it is still ours only
    // when the call fails.
    if (!SetClipboardData(CF_TEXT, g)) GlobalFree(g);
    CloseClipboard();
}

long FindClickedCompound(HWND, int, int y, SgmlViewData* vd, long first) {
    if (cDataType != 2 || !gFrame.bStructureWindows || gFrame.bReportShown || !vd) return -1;
    // The client y is turned into a document y first, since markers are stored in document
    // coordinates.
    return SgmlClickedCompound(vd->document, y + vd->vertPos, first);
}

LRESULT SgmlViewWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    SgmlViewData* vd = FindSgmlViewData(hWnd);
    if (!vd) return DefWindowProcA(hWnd, msg, wParam, lParam);
    // These macros keep the sign: a point 5 above the client area gives -5, where LOWORD or HIWORD
    // would give 65531. The values mean something only for mouse messages.
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    switch (msg) {
        case WM_PAINT:
            if (vd->flags & kViewInPaint) break;
            Paint(hWnd, *vd);
            return 0;
        case WM_SIZE:
            Size(hWnd, *vd);
            return 0;
        case WM_VSCROLL:
            Scroll(hWnd, *vd, SB_VERT, wParam);
            return 0;
        case WM_HSCROLL:
            Scroll(hWnd, *vd, SB_HORZ, wParam);
            return 0;
        case WM_KEYDOWN: {
            int request = -1;
            switch (wParam) {
                case VK_PRIOR: request = SB_PAGEUP; break;
                case VK_NEXT: request = SB_PAGEDOWN; break;
                case VK_END: request = SB_BOTTOM; break;
                case VK_HOME: request = SB_TOP; break;
                case VK_UP: request = SB_LINEUP; break;
                case VK_DOWN: request = SB_LINEDOWN; break;
            }
            // Keys take the same path as the scroll bar; -1 marks a key that does nothing here.
            if (request >= 0) SendMessageA(hWnd, WM_VSCROLL, WPARAM(request), 0);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (wParam & MK_LBUTTON) {
                SgmlExtendSelection(hWnd, wParam, x, y, *vd);
                RECT rc;
                GetClientRect(hWnd, &rc);
                // The pointer is confined to the client area during a drag, so reaching its first
                // or last row is the sign to scroll one line.
                if (y == rc.top) PostMessageA(hWnd, WM_VSCROLL, SB_LINEUP, 0);
                if (y == rc.bottom - 1) PostMessageA(hWnd, WM_VSCROLL, SB_LINEDOWN, 0);
            } else {
                SgmlMouseMove(hWnd, wParam, x, y, *vd);
            }
            return 0;
        case WM_LBUTTONDOWN:
            DebugLog("SGML VIEW LBUTTONDN");
            bSgmlButtonDown = 1;
            if (gFrame.hViewWnd) SetFocus(gFrame.hViewWnd);
            // A clicked jump can destroy this window and its state, so neither hWnd nor vd may be
            // used after this call.
            SgmlLButtonDown(hWnd, wParam, x, y, *vd);
            return 0;
        case WM_LBUTTONUP:
            DebugLog("SGML VIEW LBUTTONUP");
            mouseleftbuttonup(hWnd, wParam, x, y, *vd);
            return 0;
        // Swallowed without default handling. The second press of a double click arrives as
        // WM_LBUTTONDBLCLK and so does not start a new selection.
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MBUTTONDBLCLK:
            return 0;
        case WM_NCMOUSEMOVE:
            vd->flags |= kViewCursorReset;
            break;
        case WM_CANCELMODE:
        case WM_CAPTURECHANGED:
            // A box or another window took the mouse: the drag ends here.
            if (vd->flags & kViewSelecting) {
                ClipCursor(nullptr);
                vd->flags &= ~kViewSelecting;
            }
            // With WM_CAPTURECHANGED the capture has already gone; only WM_CANCELMODE leaves it to
            // be given up here.
            if (msg == WM_CANCELMODE && GetCapture() == hWnd) ReleaseCapture();
            return 0;
        case WM_DESTROY:
            Destroy(hWnd, *vd);
            return 0;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

}  // namespace qvx
