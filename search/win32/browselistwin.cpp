/*
 * Shows a browse list in a list box one page at a time. initbrowselist measures the page,
 * subclasses the box and hangs the caller's BrowseListWindow on it as a window property.
 * browselistproc finds it there and turns scroll, key and wheel messages into Scroll and Key
 * calls, whose effects come back to the box through Win32BrowseListBox. The BrowseListWindow stays
 * the caller's and must live until closebrowselist has given the box its old procedure back.
 */
#include "search/win32/browselistwin.h"

#include <cstdlib>

#include "display/win32/greekfont.h"
#include "support/debuglog.h"
#include "support/resource.h"

namespace qvx {

namespace {

// Names the window property that holds the box's BrowseListWindow; on a box without it the fill,
// position, reset and close functions do nothing.
const char kListProp[] = "QvxBrowseList";

// Major version times 100 plus the minor, which GetVersion keeps in the low and high byte of its
// low word: 4.10 gives 410.
int32_t WinVersion() {
    DWORD v = GetVersion();
    return int32_t(LOBYTE(LOWORD(v))) * 100 + int32_t(HIBYTE(LOWORD(v)));
}

// The box's own scrolling (a click on a partly shown line, the wheel, type-
// ahead) would bring the placeholders into view: the page stays at the top.
void KeepTop(BrowseListWindow* w) {
    if (w->list.State().bPlaceholders && SendMessageA(w->box.hList, LB_GETTOPINDEX, 0, 0) != 0)
        SendMessageA(w->box.hList, LB_SETTOPINDEX, 0, 0);
}

// The list's key code for a virtual key, or -1 for a key the list has no use for.
int BrowseKeyOf(WPARAM vk) {
    switch (vk) {
        case VK_SPACE: return kKeySpace;
        case VK_PRIOR: return kKeyPageUp;
        case VK_NEXT: return kKeyPageDown;
        case VK_END: return kKeyEnd;
        case VK_HOME: return kKeyHome;
        case VK_LEFT: return kKeyLeft;
        case VK_RIGHT: return kKeyRight;
        case VK_UP: return kKeyUp;
        case VK_DOWN: return kKeyDown;
        default: return -1;
    }
}

}  // namespace

// Switching redraw off also renews the horizontal extent: twice the client width less a vertical
// bar, so 1000 pixels and a 17 pixel bar give 1966.
void Win32BrowseListBox::Redraw(bool on) {
    SendMessageA(hList, WM_SETREDRAW, on ? TRUE : FALSE, 0);
    if (on) return;
    RECT rc = {};
    GetClientRect(hMainWnd ? HWND(hMainWnd) : hList, &rc);
    SendMessageA(hList, LB_SETHORIZONTALEXTENT, WPARAM(2 * (rc.right - GetSystemMetrics(SM_CXVSCROLL))), 0);
}

void Win32BrowseListBox::Clear() { SendMessageA(hList, LB_RESETCONTENT, 0, 0); }

// A list box has no message that changes a line's text, so the line is deleted and inserted again
// at the same index.
void Win32BrowseListBox::SetItem(int i, const std::string& text) {
    SendMessageA(hList, LB_DELETESTRING, WPARAM(i), 0);
    SendMessageA(hList, LB_INSERTSTRING, WPARAM(i), LPARAM(text.c_str()));
}

bool Win32BrowseListBox::AddItem(const std::string& text) {
    LRESULT r = SendMessageA(hList, LB_ADDSTRING, 0, LPARAM(text.c_str()));
    return r != LB_ERR && r != LB_ERRSPACE;
}

int Win32BrowseListBox::TopIndex() { return int(SendMessageA(hList, LB_GETTOPINDEX, 0, 0)); }
void Win32BrowseListBox::SetTopIndex(int i) { SendMessageA(hList, LB_SETTOPINDEX, WPARAM(i), 0); }

// LB_SETCURSEL notifies nobody, so the parent is sent the LBN_SELCHANGE that a click would have
// caused.
void Win32BrowseListBox::Select(int i) {
    SendMessageA(hList, LB_SETCURSEL, WPARAM(i), 0);
    SendMessageA(GetParent(hList), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hList), LBN_SELCHANGE), LPARAM(hList));
}

int Win32BrowseListBox::SelectedLine() {
    LRESULT r = SendMessageA(hList, LB_GETCURSEL, 0, 0);
    return r == LB_ERR ? -1 : int(r);
}

int Win32BrowseListBox::CaretLine() { return int(SendMessageA(hList, LB_GETCARETINDEX, 0, 0)); }

void Win32BrowseListBox::SetScrollRange(int max, bool enabled) {
    ::SetScrollRange(hList, SB_VERT, 0, max, TRUE);
    // A range of 0 to 0 hides the bar, so an enabled one is shown again explicitly.
    if (enabled) ShowScrollBar(hList, SB_VERT, TRUE);
    EnableScrollBar(hList, SB_VERT, enabled ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
    ::SetScrollRange(hList, SB_HORZ, 0, 0, TRUE);
}

int Win32BrowseListBox::ScrollPos() { return GetScrollPos(hList, SB_VERT); }
void Win32BrowseListBox::SetScrollPos(int pos) { ::SetScrollPos(hList, SB_VERT, pos, TRUE); }

void Win32BrowseListBox::Refresh() {
    InvalidateRect(hList, nullptr, TRUE);
    UpdateWindow(hList);
}

BrowseListWindow* browselistwindow(HWND hList) {
    return static_cast<BrowseListWindow*>(GetPropA(hList, kListProp));
}

int32_t initbrowselist(HWND hList, BrowseListWindow* w, bool wide) {
    if (!storebrowsestate(hList, &w->list)) return -1;
    w->box.hList = hList;
    // The font comes before the measuring below, since the item height and so the page size depend
    // on it.
    setgreekfont(hList);
    RECT rc = {};
    GetClientRect(hList, &rc);
    // Less a horizontal bar where the box has one.
    const bool hbar = (GetWindowLongA(hList, GWL_STYLE) & WS_HSCROLL) != 0;
    const int usable = rc.bottom - (hbar ? GetSystemMetrics(SM_CXHSCROLL) : 0);
    HFONT font = HFONT(SendMessageA(hList, WM_GETFONT, 0, 0));
    // WM_GETFONT answers null for a box drawing in the system font, so that font is measured
    // instead.
    if (!font) font = HFONT(GetStockObject(SYSTEM_FONT));
    LOGFONTA lf = {};
    GetObjectA(font, sizeof lf, &lf);
    const int itemHeight = int(SendMessageA(hList, LB_GETITEMHEIGHT, 0, 0));
    // A character height (negative) is less than a line: then the line.
    const int fontHeight = lf.lfHeight > 0 ? lf.lfHeight : itemHeight;
    const int nPage = browsepagelines(usable - rc.top, fontHeight, itemHeight, wide);
    DebugLogf(wide ? "wide: browseentries=%d,rectbot=%d,lhHeight=%d,nHt=%d"
                   : "not wide: browseentries=%d,rectbot=%d,lhHeight=%d",
              nPage, int(rc.bottom), int(lf.lfHeight), itemHeight);
    // Init needs box.hList set, and runs while the box still has its own procedure.
    const int32_t terms = w->list.Init(nPage, WinVersion());
    w->oldProc = WNDPROC(SetWindowLongPtrA(hList, GWLP_WNDPROC, LONG_PTR(browselistproc)));
    SetPropA(hList, kListProp, w);
    return terms;
}

void fillbrowselist(HWND hList) {
    if (BrowseListWindow* w = browselistwindow(hList)) w->list.Fill();
}

void positionbrowselist(HWND hList, const std::string& szTerm) {
    if (BrowseListWindow* w = browselistwindow(hList)) w->list.Position(szTerm);
}

void resetbrowselist(HWND hList) {
    if (BrowseListWindow* w = browselistwindow(hList)) w->list.Reset();
}

// A second call finds no property and does nothing.
void closebrowselist(HWND hList) {
    BrowseListWindow* w = browselistwindow(hList);
    if (!w) return;
    w->list.Close();
    freebrowsestate(hList);
    SetWindowLongPtrA(hList, GWLP_WNDPROC, LONG_PTR(w->oldProc));
    RemovePropA(hList, kListProp);
}

LRESULT CALLBACK browselistproc(HWND hList, UINT msg, WPARAM wParam, LPARAM lParam) {
    BrowseListWindow* w = browselistwindow(hList);
    if (!w) return DefWindowProcA(hList, msg, wParam, lParam);
    switch (msg) {
        case WM_VSCROLL:
            w->list.Scroll(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_HSCROLL:
            return 0;
        // Key presses end here, known or not, so the box never moves its own selection by
        // keyboard.
        case WM_KEYDOWN: {
            int key = BrowseKeyOf(wParam);
            if (key >= 0) w->list.Key(key);
            return 0;
        }
        // Swallowed, or the box would run its own type-ahead search over the lines of the page.
        case WM_CHAR:
            return 0;
        case WM_MOUSEWHEEL: {
            // Three lines for each whole notch of 120: a delta of 240 scrolls up six lines, -120
            // scrolls down three.
            int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
            for (int i = 0; i < 3 * std::abs(notches); ++i) w->list.Scroll(notches > 0 ? kScrollLineUp : kScrollLineDown);
            return 0;
        }
        // With the button held, moves are kept from the box so that a drag doesn't carry the
        // selection along.
        case WM_MOUSEMOVE:
            if (w->buttonDown) return 0;
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK: {
            // Windows sends a double-click in place of the second press, so it counts as button
            // down too.
            w->buttonDown = msg != WM_LBUTTONUP;
            LRESULT r = CallWindowProcA(w->oldProc, hList, msg, wParam, lParam);
            KeepTop(w);
            return r;
        }
    }
    return CallWindowProcA(w->oldProc, hList, msg, wParam, lParam);
}

}  // namespace qvx
