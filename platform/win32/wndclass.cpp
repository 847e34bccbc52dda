#include "platform/win32/wndclass.h"

#include "platform/win32/qvxdll_win.h"

namespace qvx {

namespace {

template <typename T>
T* ObjectAt(HWND hWnd, int offset) {
    T* object = nullptr;
    if (!QvxGetWindowData(hWnd, offset, &object, sizeof object)) return nullptr;
    return object;
}

template <typename T>
bool Attach(HWND hWnd, int offset, T* object) {
    return object && QvxSetWindowData(hWnd, offset, &object, sizeof object);
}

}  // namespace

ATOM QvxRegisterClass(const QvxClass& c) {
    WNDCLASSA wc{};
    wc.style = c.style;
    wc.lpfnWndProc = c.proc ? c.proc : QvxWindowProc;
    wc.cbWndExtra = c.windowExtra;
    wc.hInstance = c.instance;
    wc.hIcon = c.icon;
    wc.hCursor = c.cursor;
    wc.hbrBackground = c.background;
    wc.lpszMenuName = c.menu;
    wc.lpszClassName = c.name;
    return RegisterClassA(&wc);
}

HWND QvxCreateWindow(QvxWindow* object, DWORD exStyle, const char* className, const char* title,
                     DWORD style, int x, int y, int cx, int cy, HWND parent, HMENU menu,
                     HINSTANCE instance) {
    return CreateWindowExA(exStyle, className, title, style, x, y, cx, cy, parent, menu, instance,
                           object);
}

QvxWindow* QvxWindowObject(HWND hWnd) { return ObjectAt<QvxWindow>(hWnd, GWLP_USERDATA); }

QvxDialog* QvxDialogObject(HWND hDlg) { return ObjectAt<QvxDialog>(hDlg, DWLP_USER); }

LRESULT CALLBACK QvxWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        const CREATESTRUCTA* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        QvxWindow* object = static_cast<QvxWindow*>(cs->lpCreateParams);
        if (object && !Attach(hWnd, GWLP_USERDATA, object)) return FALSE;
    }
    QvxWindow* object = QvxWindowObject(hWnd);
    // Messages before WM_NCCREATE, and windows created without an object.
    if (!object) return DefWindowProcA(hWnd, msg, wParam, lParam);
    LRESULT r = object->Message(hWnd, msg, wParam, lParam);
    if (msg == WM_NCDESTROY) QvxFreeWindowData(hWnd, GWLP_USERDATA);
    return r;
}

INT_PTR CALLBACK QvxDialogProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG && !Attach(hDlg, DWLP_USER, reinterpret_cast<QvxDialog*>(lParam)))
        return FALSE;
    QvxDialog* object = QvxDialogObject(hDlg);
    if (!object) return FALSE;
    INT_PTR r = object->Message(hDlg, msg, wParam, lParam);
    if (msg == WM_NCDESTROY) QvxFreeWindowData(hDlg, DWLP_USER);
    return r;
}

void QvxKeepAboveOwner(HWND owner, std::initializer_list<HWND> floaters) {
    const auto floating = [&](HWND w) {
        for (HWND f : floaters)
            if (f && f == w) return true;
        return false;
    };
    const auto passedOver = [&](HWND w) { return floating(w) || !IsWindowVisible(w) || IsIconic(w); };
    for (HWND f : floaters) {
        if (!f || !IsWindow(f) || !IsWindowVisible(f) || IsIconic(f) || GetWindow(f, GW_OWNER) != owner) continue;
        // The first window shown above the owner that is none of them.
        HWND above = GetWindow(owner, GW_HWNDPREV);
        while (above && passedOver(above)) above = GetWindow(above, GW_HWNDPREV);
        const UINT how = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
        // A topmost one, or one with nothing shown above the owner, may stand
        // above the owner in Windows' order while the screen shows the owner
        // over it: it is always put on top again.
        const bool topmost = (GetWindowLongA(f, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
        if (above && !topmost) {
            // Already above the owner with only floaters and unseen windows between.
            HWND w = GetWindow(owner, GW_HWNDPREV);
            while (w && w != f && passedOver(w)) w = GetWindow(w, GW_HWNDPREV);
            if (w != f) SetWindowPos(f, above, 0, 0, 0, 0, how);
            continue;
        }
        // On top. Wine restacks its windows on the screen only for one that
        // becomes the first: from just below the owner, then up.
        SetWindowPos(f, owner, 0, 0, 0, 0, how | SWP_NOREDRAW);
        SetWindowPos(f, topmost ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0, how);
    }
}

}  // namespace qvx
