#include "shell/win32/startsteps.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "shell/language.h"
#include "shell/startup.h"
#include "shell/win32/shellwin.h"
#include "support/debuglog.h"
#include "support/host.h"
#include "textdb/dbopen.h"
#include "textdb/specfile.h"
#include "support/resource.h"

namespace qvx {

long lHelpContext = 20000;


int start_readinifile() {
    // A new INIT file written from old WIN.INI settings names this language.
    std::snprintf(szLanguageDll, sizeof szLanguageDll, "%s", LanguageDlls[nIniLanguage]);
    return readinifile(hMainWnd);
}

int start_registerstatusbarclass(HINSTANCE) { return 1; }
int start_registerpartclasses(HINSTANCE) { return 1; }
int start_registerscrollwindow(HINSTANCE, HBRUSH) { return 1; }
WNDPROC start_viewwndproc() { return DefWindowProcA; }
void start_createstatusbar(HWND) {}
void start_welcomescreen(HWND) {}
int start_frontscreen(HWND) { return 1; }
// Without the front screen the INIT file's data set is opened here, so the
// program can be used without one.
int start_opendataset(HWND) { return opentextdataset(); }
void start_datasetsettings(HWND) {}
int start_initsgml(HWND) { return 1; }
int start_launchvug() { return 1; }
void start_clearsavedquery(HWND) {}
int start_allocbitlists(HWND hWnd) { return allocbitlists(hWnd); }
void start_createhistoryfile(HWND) {}
void start_structuremodel() {}
int start_registerbarclasses(HINSTANCE) { return 1; }
void start_createmaintoolbar(HWND) {}
void start_initiatevug(HWND) {}
int start_maintoolbarheight() { return 0; }
int start_createsearchscreen(HWND) { return 1; }
int start_createhistorywindow(HWND) { return 1; }
void start_refreshhistorylist(HWND) {}
void start_afterloop_prepare(HWND) {}
void start_freehistoryproc() {}

void start_layout(HWND, int, int) {}
void start_paintbitmap(HWND, HDC) {}
void start_setcursorhelp(HWND, WPARAM) {}
void start_menuselect(HWND, WPARAM, LPARAM) {}
void start_clearstatushelp() {}
void start_ddemessage(HWND, UINT, WPARAM, LPARAM) {}
void start_pollsearch() {}
void start_scroll(HWND, UINT, WPARAM) {}
void start_menustate(MainMenuState&) {}
void start_enablebuttons(HWND) {}
int start_searchrunning() { return 0; }
int start_printrunning() { return 0; }
void start_command(HWND, WPARAM, LPARAM) {}

void start_setmainwindowtexts() {
    if (!hMainWnd) return;
    std::string title = InitSettings.szHistoryWindowTitle;
    if (title.empty()) title = std::string(LangString1100(15));
    SetWindowTextA(MainWnd(), title.c_str());
}

void start_reloadviewmenu() {}

void contexthelp() { DebugLogf("contexthelp context=%ld", lHelpContext); }

void stop_close_begin(HWND) {}
void stop_exitvug() {}
void stop_savehistory(HWND) {}
void stop_freesgml(HWND) {}
void stop_destroy_fonts() {}
void stop_destroy_data(HWND) {
    closezbtree();
    closetestindex();
    DebugLog("cd.c  - text database closed");
    freebitlists();
    DebugLog("cd.c  - bit lists freed");
    // The run's temporary history file is deleted here once the history exists.
}

}  // namespace qvx
