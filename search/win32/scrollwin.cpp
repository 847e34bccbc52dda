/*
 * A container window that scrolls by moving its child windows and turns clicks on row buttons into
 * commands for its parent. Each container keeps a ScrollState in its window data:
 * initscrollingwindow measures the children and stores it, and every scroll reads it, works out a
 * new origin, stores that and shifts the children by the difference. The callbacks in scrollHost
 * find a button's row, focus a row, draw buttons and choose colours; each is tested before use, as
 * it may be unset.
 */
#include "search/win32/scrollwin.h"

#include <vector>

#include "config/ini.h"
#include "config/win32/mainback_win.h"
#include "platform/win32/qvxdll_win.h"
#include "platform/win32/wndclass.h"
#include "search/searchstate.h"
#include "search/win32/searchscreen.h"
#include "support/debuglog.h"

namespace qvx {

const char kScrollClass[] = "Scolling Window Class";
ScrollHost scrollHost;

namespace {

constexpr int kStateOffset = 0;

// Resets `s` first, so a window without stored data gives false and a default state. Some callers
// ignore the result and go on with those defaults.
bool GetState(HWND w, ScrollState* s) {
    *s = ScrollState();
    return QvxGetWindowData(w, kStateOffset, s, sizeof *s) != 0;
}

void PutState(HWND w, const ScrollState& s) { QvxSetWindowData(w, kStateOffset, &s, sizeof s); }

// The list is complete before any child is moved, shown or sent a message, so a change of the
// window order cannot disturb the walk.
std::vector<HWND> Children(HWND w) {
    std::vector<HWND> out;
    for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
    return out;
}

// A child's rectangle in the container's client coordinates.
RECT ChildRect(HWND parent, HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Takes `s` by non-const reference, and both callers store it with PutState afterwards; keep that
// order. The horizontal bar is hidden whatever fitscrollbars returns.
void SetBars(HWND w, ScrollState& s) {
    ScrollBarsSet bars = fitscrollbars(s, GetSystemMetrics(SM_CYHSCROLL));
    ShowScrollBar(w, SB_HORZ, FALSE);
    if (bars.vertical) {
        ShowScrollBar(w, SB_VERT, TRUE);
        SetScrollRange(w, SB_VERT, 0, bars.vMax, FALSE);
    } else {
        ShowScrollBar(w, SB_VERT, FALSE);
    }
    SetScrollPos(w, SB_HORZ, s.xPos, TRUE);
    SetScrollPos(w, SB_VERT, s.yPos, TRUE);
}

// Shifts each child by dx, dy pixels. The targets are worked out for all children before the first
// one moves.
void MoveChildren(HWND w, const ScrollState& s, int dx, int dy) {
    RECT client;
    GetClientRect(w, &client);
    struct Move {
        HWND child;
        RECT to;
    };
    std::vector<Move> moves;
    for (HWND c : Children(w)) {
        RECT r = ChildRect(w, c);
        OffsetRect(&r, dx, dy);
        moves.push_back({c, r});
    }
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE;
    HDWP batch = BeginDeferWindowPos(int(moves.size()));
    for (const Move& m : moves) {
        if (!batch) break;
        batch = DeferWindowPos(batch, m.child, nullptr, m.to.left, m.to.top, 0, 0, flags);
    }
    // A failed DeferWindowPos loses the whole batch. The targets are absolute positions, so moving
    // each child singly afterwards is right even if some had moved.
    if (!batch || !EndDeferWindowPos(batch))
        for (const Move& m : moves) SetWindowPos(m.child, nullptr, m.to.left, m.to.top, 0, 0, flags);
    if (s.fFlags & kHideOutside)
        for (const Move& m : moves) {
            // A child is shown only when it lies wholly inside: in a client area 400 high, one
            // reaching from 380 to 410 is hidden until it is scrolled fully into view.
            const bool inside = m.to.left >= client.left && m.to.top >= client.top &&
                                m.to.right <= client.right && m.to.bottom <= client.bottom;
            ShowWindow(m.child, inside ? SW_SHOWNORMAL : SW_HIDE);
        }
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
    if (HWND parent = GetParent(w)) {
        InvalidateRect(parent, nullptr, TRUE);
        UpdateWindow(parent);
    }
}

void Scroll(HWND w, int bar, WPARAM wParam) {
    ScrollState s;
    if (!GetState(w, &s)) return;
    const int code = LOWORD(wParam), thumb = short(HIWORD(wParam));
    if (bar == SB_VERT) {
        const int old = s.yPos;
        s.yPos = scrollorigin(code, thumb, s.yPos, s.cyLine, s.cyPage, s.cyExtent);
        // At the end of the range the origin does not change, and nothing is stored, moved or
        // repainted.
        if (s.yPos == old) return;
        PutState(w, s);
        SetScrollPos(w, SB_VERT, s.yPos, TRUE);
        // Children move against the origin: from 0 to 30 gives 0 - 30 = -30, which is upwards. The
        // new state is stored first, so messages sent during the move find it.
        MoveChildren(w, s, 0, old - s.yPos);
        return;
    }
    static const char* const kCodes[] = {"lineup", "linedown", "pageup", "pagedown", "thumbposition",
                                         "thumbtrack", "top", "bottom"};
    const int old = s.xPos;
    s.xPos = scrollorigin(code, thumb, s.xPos, s.cxLine, s.cxPage, s.cxExtent);
    // The test guards the table: SB_ENDSCROLL is 8 and has no entry.
    if (code >= 0 && code < 8) DebugLogf("MAIN HSCROLL: %s: X=%d", kCodes[code], s.xPos);
    if (s.xPos == old) return;
    PutState(w, s);
    SetScrollPos(w, SB_HORZ, s.xPos, TRUE);
    MoveChildren(w, s, old - s.xPos, 0);
}

// The row travels in the high word of wParam, where a control's notification code would be, with
// lParam 0.
void PostRowCommand(HWND w, unsigned id, int row) {
    PostMessageA(GetParent(w), WM_COMMAND, MAKEWPARAM(id, row), 0);
}

void BrowseRow(HWND w, int row) {
    // The browse command carries no row, so the row must get the focus before the command is
    // posted.
    if (scrollHost.focusrow) scrollHost.focusrow(row);
    PostMessageA(GetParent(w), WM_COMMAND, MAKEWPARAM(IDM_BROWSEROW, 0), 0);
}

// A click on a (perhaps disabled) row button: the row's command.
void Click(HWND w, LPARAM lParam) {
    if (!scrollHost.rowofbutton) return;
    // Windows gives clicks on a disabled child to its parent, so the button is searched for by
    // position, in the screen coordinates that GetWindowRect uses.
    POINT pt = {short(LOWORD(lParam)), short(HIWORD(lParam))};
    ClientToScreen(w, &pt);
    for (HWND c : Children(w)) {
        RECT r;
        GetWindowRect(c, &r);
        if (!PtInRect(&r, pt)) continue;
        const int id = GetDlgCtrlID(c);
        const int row = scrollHost.rowofbutton(c, id);
        // A negative row means that this child is no row button, and the search goes on to the
        // children below it.
        if (row < 0) continue;
        // Sent to the container itself with the button's handle in lParam, so that the WM_COMMAND
        // branch can find the row as it does for an enabled button.
        if (id == kIdBoolBtn) SendMessageA(w, WM_COMMAND, MAKEWPARAM(kIdBoolBtn, 0), LPARAM(c));
        if (id == kIdIndexBtn) SendMessageA(w, WM_COMMAND, MAKEWPARAM(kIdIndexBtn, 0), LPARAM(c));
        if (id == kIdBrowseBtn) BrowseRow(w, row);
        return;
    }
}

void Paint(HWND w) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    // WM_ERASEBKGND returns 0, so fErase is still set here when the background needs erasing;
    // without this fill it would stay undrawn.
    if (ps.fErase) FillMainBack(dc, ps.rcPaint, mainFrame.hMainBackBrush);
    // The search background bitmap ([INIT] "SearchBackGroundBitmap") comes
    // with the bitmaps.
    EndPaint(w, &ps);
}

class Container : public QvxWindow {
public:
    LRESULT Message(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
            case WM_VSCROLL:
                Scroll(w, SB_VERT, wParam);
                return 0;
            case WM_HSCROLL:
                Scroll(w, SB_HORZ, wParam);
                return 0;
            case WM_COMMAND: {
                const int id = LOWORD(wParam);
                HWND from = reinterpret_cast<HWND>(lParam);
                // The row is -1 without the callback or without a control handle. Commands that
                // match no branch below go on to the parent unchanged.
                const int row = scrollHost.rowofbutton && from ? scrollHost.rowofbutton(from, id) : -1;
                if (id == kIdBrowseBtn && row >= 0) {
                    BrowseRow(w, row);
                } else if (id == kIdStructureFirstBtn) {
                    PostMessageA(GetParent(w), WM_COMMAND, MAKEWPARAM(IDM_STRUCTUREFIRST, 0), 0);
                } else if (id == kIdIndexBtn && row >= 0) {
                    PostRowCommand(w, IDM_MASKDIALOG, row);
                } else if (id == kIdBoolBtn && row >= 0) {
                    PostRowCommand(w, IDM_CYCLECONNECTOR, row);
                } else {
                    PostMessageA(GetParent(w), WM_COMMAND, wParam, lParam);
                }
                return 0;
            }
            case WM_DRAWITEM: {
                const DRAWITEMSTRUCT* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
                if (d->itemAction & (ODA_DRAWENTIRE | ODA_SELECT | ODA_FOCUS)) {
                    // Pressed needs both: the selection has just changed, and the button is now
                    // selected. Releasing it gives the first without the second.
                    const bool pressed = (d->itemAction & ODA_SELECT) && (d->itemState & ODS_SELECTED);
                    if (scrollHost.drawbutton) scrollHost.drawbutton(d, pressed);
                }
                return 1;
            }
            case WM_CTLCOLOREDIT:
            case WM_CTLCOLORSTATIC:
            case WM_CTLCOLORBTN:
                // Without a callback, or when it returns no brush, DefWindowProcA supplies the
                // default colours.
                if (scrollHost.ctlcolor)
                    if (HBRUSH b = scrollHost.ctlcolor(msg, HDC(wParam), HWND(lParam))) return LRESULT(b);
                break;
            case WM_LBUTTONDOWN:
                Click(w, lParam);
                return 0;
            case WM_LBUTTONDBLCLK:
                // The coordinates passed on are still relative to the container, not to the
                // parent. The class needs CS_DBLCLKS to get this message at all.
                PostMessageA(GetParent(w), msg, wParam, lParam);
                return 0;
            case WM_MOUSEMOVE:
                SetCursor(LoadCursor(nullptr, IDC_ARROW));
                return 0;
            case WM_ERASEBKGND:
                return 0;  // WM_PAINT erases
            case WM_PAINT:
                Paint(w);
                return 0;
            case WM_DESTROY:
                // Releases the state that PutState stored at the same offset.
                QvxFreeWindowData(w, kStateOffset);
                return 0;
        }
        return DefWindowProcA(w, msg, wParam, lParam);
    }
};

Container gContainer;

}  // namespace

ATOM registerscrollingclass(HINSTANCE hInst, HBRUSH hBrush, BOOL bUseBrush) {
    QvxClass c;
    c.name = kScrollClass;
    c.style = CS_DBLCLKS;
    c.windowExtra = 4;
    c.instance = hInst;
    c.cursor = LoadCursor(nullptr, IDC_ARROW);
    // A null hBrush gives white, but only when bUseBrush is set.
    if (bUseBrush) c.background = hBrush ? hBrush : HBRUSH(GetStockObject(WHITE_BRUSH));
    return QvxRegisterClass(c);
}

QvxWindow& scrollingwindowobject() { return gContainer; }

// Call it once the children exist and stand at their unscrolled places, as it takes the extent
// from their right and bottom edges: with children ending at 180 and 240, cyExtent becomes 240.
void initscrollingwindow(HWND w, int nLineX, int nLineY, BOOL bHideOutside) {
    ScrollState s;
    for (HWND c : Children(w)) {
        RECT r = ChildRect(w, c);
        if (r.right > s.cxExtent) s.cxExtent = r.right;
        if (r.bottom > s.cyExtent) s.cyExtent = r.bottom;
        ++s.nChildren;
    }
    RECT client;
    GetClientRect(w, &client);
    s.cxPage = client.right;
    s.cyPage = client.bottom;
    s.cxLine = nLineX;
    s.cyLine = nLineY;
    s.fFlags = bHideOutside ? kHideOutside : 0;
    SetBars(w, s);
    PutState(w, s);
}

void movescrollingwindow(HWND w, const RECT* r, BOOL bRepaint) {
    if (!w || !r) return;
    MoveWindow(w, r->left, r->top, r->right - r->left, r->bottom - r->top, bRepaint);
    ScrollState s;
    GetState(w, &s);
    s.cxPage = r->right - r->left;
    s.cyPage = r->bottom - r->top;
    if (s.xPos || s.yPos) {
        // Puts the children back to their unscrolled places before the origin is zeroed: at yPos
        // 60 they move down 60. In the other order the distance would be lost.
        MoveChildren(w, s, s.xPos, s.yPos);
        s.xPos = s.yPos = 0;
    }
    SetBars(w, s);
    PutState(w, s);
}

void refreshscrollingwindow(HWND w) {
    ScrollState s;
    GetState(w, &s);
    // A shift of 0 leaves the children in place but decides again which are shown, and repaints
    // the container and its parent. The extents are not measured again.
    MoveChildren(w, s, 0, 0);
}

// Returns a copy, so changing it does not scroll the window.
ScrollState scrollingstate(HWND w) {
    ScrollState s;
    GetState(w, &s);
    return s;
}

}  // namespace qvx
