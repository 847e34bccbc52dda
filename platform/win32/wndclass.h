// Window classes, and the C++ objects behind windows and dialogs.
//
// A class registered without a procedure of its own sends every message of
// its windows to the QvxWindow object the window was created for. The object
// is found through the window's data block (QvxSetWindowData at
// GWLP_USERDATA), so the class needs no extra bytes of its own.
//
//   class HitListWindow : public QvxWindow {
//   public:
//       LRESULT Message(HWND w, UINT msg, WPARAM wp, LPARAM lp) override {
//           switch (msg) {
//               case WM_PAINT: ...; return 0;
//           }
//           return DefWindowProcA(w, msg, wp, lp);
//       }
//   };
//
//   QvxClass c;                       // once, at start-up
//   c.name = "HitList";
//   c.style = CS_DBLCLKS;
//   c.instance = hInst;
//   c.cursor = LoadCursor(nullptr, IDC_ARROW);
//   if (!QvxRegisterClass(c)) ...;    // 0 when it failed
//
//   static HitListWindow hitList;     // the caller's; it outlives its window
//   HWND w = QvxCreateWindow(&hitList, 0, "HitList", "Hits", WS_OVERLAPPEDWINDOW,
//                            x, y, cx, cy, hMainWnd, nullptr, hInst);
//
// A class with a procedure of its own (c.proc, e.g. DefDlgProcA) is only
// registered; its messages go to that procedure.
//
// Dialogs: pass QvxDialogProc and QvxDialogParam(&object) to DialogBoxParam,
// CreateDialogParam or LangDialogBoxParam. The QvxDialog object gets every
// message from WM_INITDIALOG on and answers as a dialog procedure does.
#pragma once

#include <windows.h>

#include <initializer_list>

namespace qvx {

class QvxWindow {
public:
    virtual ~QvxWindow() = default;
    // Every message from WM_NCCREATE to WM_NCDESTROY; the window procedure's result.
    virtual LRESULT Message(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) = 0;
};

class QvxDialog {
public:
    virtual ~QvxDialog() = default;
    // Every message from WM_INITDIALOG to WM_NCDESTROY; TRUE when handled
    // (and for WM_INITDIALOG, TRUE to let the default focus stand).
    virtual INT_PTR Message(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) = 0;
};

// One window class; fields left 0 stay 0 in the WNDCLASS (cbClsExtra is always 0).
struct QvxClass {
    const char* name = nullptr;
    UINT style = 0;
    WNDPROC proc = nullptr;     // null: messages go to the window's QvxWindow
    int windowExtra = 0;        // cbWndExtra
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    const char* menu = nullptr;
};

// RegisterClass of the class; its atom, 0 on failure.
ATOM QvxRegisterClass(const QvxClass& c);

// CreateWindowEx of a window of a class registered without a procedure,
// whose messages go to `object`.
HWND QvxCreateWindow(QvxWindow* object, DWORD exStyle, const char* className, const char* title,
                     DWORD style, int x, int y, int cx, int cy, HWND parent, HMENU menu,
                     HINSTANCE instance);

// The object behind a window or a dialog, nullptr when it has none.
QvxWindow* QvxWindowObject(HWND hWnd);
QvxDialog* QvxDialogObject(HWND hDlg);

// The procedure of classes registered without one of their own.
LRESULT CALLBACK QvxWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The dialog procedure that hands messages to the QvxDialog of QvxDialogParam.
INT_PTR CALLBACK QvxDialogProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
inline LPARAM QvxDialogParam(QvxDialog* object) { return reinterpret_cast<LPARAM>(object); }

// Floating windows owned by `owner` (the null ones, the hidden and the
// minimised are passed over) put back above it: under Wine a click raises
// the owner on the screen over what it owns. Each goes right above the
// owner, below a box the owner shows (none moves while it stands there);
// a topmost one goes on top again and stays topmost.
void QvxKeepAboveOwner(HWND owner, std::initializer_list<HWND> floaters);

}  // namespace qvx
