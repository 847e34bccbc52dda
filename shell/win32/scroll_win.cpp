// The main window's scroll bars move its client area (shell/scroll.h).
#include <windows.h>

#include "shell/scroll.h"
#include "shell/win32/hooks.h"
#include "shell/win32/shellwin.h"
#include "support/debuglog.h"

namespace qvx {

namespace {
// How far the content is scrolled now. This is kept apart from the bar's position, which runs in
// the bar's own range, 0 to 10 for the horizontal bar that Layout sets up.
int g_offset[2] = {0, 0};  // horizontal, vertical
}  // namespace

void scrollmainpane(HWND hWnd, int code, int thumb, int bVertical) {
    int v = bVertical ? 1 : 0;
    int bar = v ? SB_VERT : SB_HORZ;
    int lo = 0, hi = 0;
    GetScrollRange(hWnd, bar, &lo, &hi);
    int pos = GetScrollPos(hWnd, bar);
    RECT rc{};
    GetClientRect(hWnd, &rc);
    int extent = v ? hiddenheight(rcMainClient.bottom, rc.bottom)
                   : hiddenwidth(rcMainClient.right, rc.right, GetSystemMetrics(SM_CXVSCROLL));
    PaneScroll s = scrollpane(code, thumb, pos, hi, extent, g_offset[v]);
    if (!s.changed) return;
    // ScrollWindow moves the child windows along with the picture. The new offset has to be stored
    // with each move, because the next call hands it to scrollpane as the starting point.
    ScrollWindow(hWnd, v ? 0 : s.delta, v ? s.delta : 0, nullptr, nullptr);
    g_offset[v] = s.offset;
    SetScrollPos(hWnd, bar, s.position, TRUE);
    InvalidateRect(hWnd, nullptr, TRUE);
    DebugLogf("scroll %s position %d extent %d offset %d", v ? "vertical" : "horizontal",
              s.position, extent, s.offset);
}

void scrollmainwindow(HWND hWnd, UINT uMsg, WPARAM wParam) {
    scrollmainpane(hWnd, LOWORD(wParam), int(HIWORD(wParam)), uMsg == WM_VSCROLL);
}

}  // namespace qvx
