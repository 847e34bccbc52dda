// Stubs of the shell's hooks for its later parts (shell/win32/hooks.h).
#include "shell/win32/hooks.h"

#include "search/win32/searchscreen.h"
#include "shell/win32/apptoolbars_win.h"
#include "shell/win32/shellwin.h"
#include "shell/win32/toolbar_win.h"
#include "shell/win32/viewwnd.h"
#include "textdb/searchform.h"

namespace qvx {

int start_registerstatusbarclass(HINSTANCE) { return 1; }
void start_createstatusbar(HWND) {}
void start_welcomescreen(HWND) {}
void start_datasetsettings(HWND) { loaddefaultsearchform(); }
HWND start_createviewstatusbar(HWND) { return nullptr; }

void sizeviewbars(HWND, int cx, int cy) { SizeToolBar(hViewToolBar, cx, cy, 0, 0); }
void moveviewbars(HWND) { MoveToolBar(hViewToolBar, 0, 0, 0, 0); }
void sizemainchildren(HWND hWnd, int cx, int cy) {
    SizeToolBar(hMainToolBar, cx, cy, 0, 0);
    sizesearchscreen(hWnd);
}
void paintbackgroundbitmap(HWND, HDC) {}
void setcursorhelp(HWND, WPARAM) {}
void menuselecthelp(HWND, WPARAM, LPARAM) {}
void clearstatushelp() {}
void fillmenustate(MainMenuState&) {}
void toolbarbubblehelp(HWND, HINSTANCE, unsigned, const RECT*) {}
void toolbarstatushelp(HWND, HINSTANCE, unsigned) {}

void stop_freeinifonts() {}
void stop_destroystatusbar() {}

}  // namespace qvx
