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

}  // namespace qvx
