// The Windows side of the shell: process-wide handles and the routines of
// start-up, the main window and the language DLL.
#pragma once

#include <windows.h>

#include <string>

#include "platform/win32/wndclass.h"
#include "search/win32/navigator_win.h"
#include "shell/frontscreen.h"
#include "shell/help.h"
#include "shell/menus.h"
#include "support/commands.h"
#include "support/resource.h"

namespace qvx {

extern HINSTANCE hInst;
extern HINSTANCE hLangInst;
// The main window (kept as an opaque handle with the shared settings).
inline HWND MainWnd() { return static_cast<HWND>(hMainWnd); }
extern HWND hViewWnd;       // the record window, 0 when none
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
// The main window's command table: every id, served or not.
const CommandTable& maincommands();
// A command the program sends the main window itself: it skips the rule of
// whether the user could give it now.
void sendcommand(unsigned id);
void showchildwindows();
LRESULT CALLBACK msgfilterhook(int code, WPARAM wParam, LPARAM lParam);
void closevug();

// The wait cursor on, or the cursor before it back.
void waitcursor(bool on);

// The front screen: 1 when a data set was chosen and is ready.
int selectsearchmode(HWND hWnd, BOOL bStartup);
// Command 70: the front screen again, the main window hidden meanwhile.
void frontscreenagain(HWND hWnd);
// The data-disc wait over the thread's message queue: the messages are
// dispatched, a quit message ends the wait and is posted again.
DiscWait& messagewait();

// Help, the about box and documents.
void helponhelp(HWND hWnd);
void help(HWND hWnd);  // the about box
void viewpdf(HWND hWnd, const std::string& path);
void viewmanual(HWND hWnd);
void viewintroduction(HWND hWnd);
void viewZEFGeneric(HWND hWnd, const std::string& path);
void choosemanual(HWND hWnd);
void searchcompletemsg(HWND hWnd);
// Width (low word) and height (high word) of `text` wrapped to `maxWidth` in `font`.
DWORD MeasureWrappedText(HWND hWnd, const char* text, int maxWidth, HFONT font);
// The version details dialog: opens only while Ctrl and Alt are held.
void versiondetails(HINSTANCE instance, HWND owner, int bDebug);
// The version of the change log's first line (1.18 of "Version 1.18a"); 0
// without the resource. `buffer` (at least 128 bytes) gets the version line.
double versionnumber(HINSTANCE instance, char* buffer);
// Whether Ctrl and Alt are both held (GetKeyState); tests replace it.
extern bool (*pfnCtrlAltDown)();

// The main window's scroll bars.
void scrollmainpane(HWND hWnd, int code, int thumb, int bVertical);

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
// The same for a popup of the record window's menu ("view  - popup N CAPTION").
void logviewmenupopup(HMENU popup, int pos);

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
    bool AppendCommand(unsigned id, const std::string& text) override;

private:
    HMENU h_;
    std::vector<std::unique_ptr<Win32Menu>> subs_;
};

// One message of the loop: the record navigator's dialog first, then
// accelerator table 2 while the focus is in the record window or one of its
// children, table 1 otherwise; the rest is translated and dispatched.
void loopmessage(MSG& msg);

// The program: start-up, message loop, the exit code.
int qvxwinmain(HINSTANCE hInstance, HINSTANCE hPrev, LPSTR lpCmdLine, int nCmdShow);

}  // namespace qvx
