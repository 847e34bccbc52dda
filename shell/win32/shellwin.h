// The Windows side of the shell: process-wide handles and the routines of
// start-up, the main window and the language DLL.
#pragma once

#include <windows.h>

#include "platform/win32/wndclass.h"
#include "shell/menus.h"
#include "support/resource.h"

namespace qvx {

extern HINSTANCE hInst;
extern HINSTANCE hLangInst;
// The main window (kept as an opaque handle with the shared settings).
inline HWND MainWnd() { return static_cast<HWND>(hMainWnd); }
extern HWND hViewWnd;       // the record window, 0 when none
extern HWND hNavigatorDlg;  // the modeless record navigator, 0 when none
extern HWND hFrontScreenDlg;
extern HMENU hMainMenu;
extern HMENU hViewMenu;
extern HACCEL hMainAccel;   // table 1
extern HACCEL hViewAccel;   // table 2
extern HHOOK hMsgFilterHook;
extern HBRUSH hMainBackBrush;
extern RECT rcMainClient;
extern unsigned nWinVersion;
extern int nHelpMenuPos, nOptionsMenuPos, nSearchMenuPos;
extern int bExcludeTaskBar;
extern int bExitConfirmed;
extern long lHelpContext;
extern int bFrontScreenClassRegistered;  // under the current language DLL
extern HINSTANCE hFrontScreenClassInst;  // the module it was registered with
extern int nSearchTop;         // y at which the search screen starts
extern int nHistoryPaneWidth;  // kept free for the docked history list
extern HWND hToolBarSeparator; // the strip under the "Main" tool bar, 0 none
extern char szInitialTitle[144];  // [INIT] "InitialTitle"

// Classes.
ATOM registerclasses(HINSTANCE h);
ATOM registerviewclass(HINSTANCE h);
ATOM registerfrontscreenclass(HINSTANCE h);

LRESULT CALLBACK mainwndproc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
// The object "ZUZOD" windows send their messages to (it calls mainwndproc).
QvxWindow& MainWindowObject();
void maincommand(HWND hWnd, WPARAM wParam, LPARAM lParam);
void showchildwindows();
LRESULT CALLBACK msgfilterhook(int code, WPARAM wParam, LPARAM lParam);
void closevug();

// Language DLL and menus.
BOOL loadlanguage(int n, BOOL bPrune);
void freelanguage();
void prunemainmenu();
int findmenuposition(HWND hWnd, const char* szCaption);
void removemainmenupopup(HWND hWnd, const char* szCaption);
// Loads (again) accelerator tables 1 and 2 from the language DLL.
void loadaccelerators();
// With the debug log on: the main menu's items and states, one line per popup.
void logmainmenu();
void logmenupopup(HMENU popup, int pos);

// A Menu over a Windows menu handle (not owned).
class Win32Menu : public Menu {
public:
    explicit Win32Menu(HMENU h) : h_(h) {}
    int ItemCount() override;
    std::string ItemText(int pos) override;
    unsigned ItemId(int pos) override;
    Menu* SubMenu(int pos) override;
    bool RemoveAt(int pos) override;
    bool DeleteAt(int pos) override;
    bool DeleteCommand(unsigned id) override;
    bool EnableCommand(unsigned id, bool enable) override;
    bool CheckCommand(unsigned id, bool check) override;
    bool SetCommandText(unsigned id, const std::string& text) override;

private:
    HMENU h_;
    std::vector<std::unique_ptr<Win32Menu>> subs_;
};

// One message of the loop: the record navigator's dialog first, then
// accelerator table 2 while the record window has the focus, table 1
// otherwise; the rest is translated and dispatched.
void loopmessage(MSG& msg);

// The program: start-up, message loop, the exit code.
int qvxwinmain(HINSTANCE hInstance, HINSTANCE hPrev, LPSTR lpCmdLine, int nCmdShow);

}  // namespace qvx
