// The shell's hooks for its later parts (shell/win32/hooks.h): status bars,
// bubble help, the welcome screen and the tool bars' help.
#include "shell/win32/hooks.h"

#include "config/ini.h"
#include "search/win32/searchscreen.h"
#include "shell/helpmsg.h"
#include "shell/statusbar.h"
#include "shell/win32/apptoolbars_win.h"
#include "shell/win32/helpmsg_win.h"
#include "shell/win32/shellwin.h"
#include "shell/win32/statusbar_win.h"
#include "shell/win32/toolbar_win.h"
#include "shell/win32/viewwnd.h"
#include "shell/win32/welcome_win.h"
#include "textdb/searchform.h"

namespace qvx {

int start_registerstatusbarclass(HINSTANCE h) { return RegisterStatusBarClass(h) && RegisterBubbleHelpClass(h); }
void start_createstatusbar(HWND) {
    readbubblehelp(szIniFile, "INIT");
    createmainstatusbar();
}
void start_welcomescreen(HWND hWnd) { showwelcome(hWnd); }
void start_datasetsettings(HWND) { loaddefaultsearchform(); }
HWND start_createviewstatusbar(HWND hWnd) { return createviewstatusbar(hWnd); }

void sizeviewbars(HWND, int cx, int cy) {
    SizeToolBar(hViewToolBar, cx, cy, 0, 0);
    SizeStatusBar(hViewStatusBar, MAKELPARAM(cx, cy));
}
void moveviewbars(HWND) { MoveToolBar(hViewToolBar, 0, 0, 0, 0); }
void sizemainchildren(HWND hWnd, int cx, int cy) {
    SizeToolBar(hMainToolBar, cx, cy, 0, 0);
    showandsizestatusbar(hMainStatusBar, MAKELPARAM(cx, cy), TRUE);
    sizesearchscreen(hWnd);
}
void paintbackgroundbitmap(HWND hWnd, HDC hdc) { paintbitmapfile(hWnd, hdc, InitSettings.szSearchBackGroundBitmap); }
void setcursorhelp(HWND hWnd, WPARAM wParam) { mainsetcursorhelp(hWnd, HWND(wParam)); }
void menuselecthelp(HWND, WPARAM wParam, LPARAM lParam) {
    SetStatusHelp(hMainStatusBar, hLangInst, menuhelpid(1, uint32_t(wParam), lParam), nullptr);
}
void clearstatushelp() { SetStatusHelp(hMainStatusBar, nullptr, 0, nullptr); }
void fillmenustate(MainMenuState& s) {
    s.bBubbleHelp = bBubbleHelp != 0;
    s.bFieldBubbleHelp = bFieldBubbleHelp != 0;
}
void toolbarbubblehelp(HWND o, HINSTANCE m, unsigned id, const RECT* rc) { ShowBubbleHelp(o, m, int(id), rc, nullptr, FALSE); }
void toolbarstatushelp(HWND s, HINSTANCE m, unsigned id) { SetStatusHelp(s, m, int(id), nullptr); }

void stop_freeinifonts() { freebubblefont(); }
void stop_destroystatusbar() {
    if (hMainStatusBar && IsWindow(hMainStatusBar)) DestroyWindow(hMainStatusBar);
    hMainStatusBar = nullptr;
    mainFrame.hMainStatusBar = nullptr;
}

}  // namespace qvx
