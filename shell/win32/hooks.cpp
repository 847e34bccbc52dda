// Stubs of the shell's hooks for its later parts (shell/win32/hooks.h).
#include "shell/win32/hooks.h"

#include "search/win32/searchscreen.h"
#include "shell/win32/shellwin.h"
#include "textdb/searchform.h"

namespace qvx {

// Gives the shell's hooks bodies that let start-up and shutdown run through: registrations answer
// 1 for success, creators answer nullptr and the tool bar height is 0, while only
// start_datasetsettings and sizemainchildren pass work on.
int start_registerstatusbarclass(HINSTANCE) { return 1; }
void start_createstatusbar(HWND) {}
void start_welcomescreen(HWND) {}
void start_datasetsettings(HWND) { loaddefaultsearchform(); }
int start_registerbarclasses(HINSTANCE) { return 1; }
void start_createmaintoolbar(HWND) {}
int start_maintoolbarheight() { return 0; }
HWND start_createviewstatusbar(HWND) { return nullptr; }
HWND start_createdisplaytoolbar(HWND) { return nullptr; }

void sizeviewbars(HWND, int, int) {}
void moveviewbars(HWND) {}
void setdisplaytoolbar(const ViewButtons&) {}
// The new width and height are dropped; sizesearchscreen gets only the window.
void sizemainchildren(HWND hWnd, int, int) { sizesearchscreen(hWnd); }
void paintbackgroundbitmap(HWND, HDC) {}
void setcursorhelp(HWND, WPARAM) {}
void menuselecthelp(HWND, WPARAM, LPARAM) {}
void clearstatushelp() {}
void fillmenustate(MainMenuState&) {}
void enablebuttons(HWND) {}

void stop_freeinifonts() {}
void stop_destroystatusbar() {}

}  // namespace qvx
