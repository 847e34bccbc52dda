#include "shell/win32/startsteps.h"

#include <cctype>
#include <string>

#include "shell/startup.h"
#include "shell/win32/shellwin.h"
#include "support/debuglog.h"
#include "support/host.h"
#include "support/resource.h"

namespace qvx {

ShellSettings Shell;
long lHelpContext = 20000;

namespace {

std::string Ini(const char* key, size_t max = 80) {
    std::string v = host().ProfileString("INIT", key, "", szIniFile);
    if (v.size() > max) v.resize(max);
    return v;
}

bool IniBool(const char* key, bool def) {
    std::string v = Ini(key);
    if (v.empty()) return def;
    for (char& c : v) c = char(std::tolower(static_cast<unsigned char>(c)));
    return v == "yes";
}

std::string LowerIni(const char* key) {
    std::string v = Ini(key);
    for (char& c : v) c = char(std::tolower(static_cast<unsigned char>(c)));
    return v;
}

}  // namespace

int start_readinifile() {
    Shell.szHistoryWindowTitle = Ini("HistoryWindowTitle", 143);
    Shell.szHelpMenuText = Ini("HelpMenuText", 143);
    Shell.bStartMaximized = IniBool("StartMaximized", false);
    std::string sel = LowerIni("SelectSearchMode");
    Shell.iSelectSearchMode = sel == "yes" ? 1 : sel == "all" ? 2 : 0;
    Shell.bLoadVugOnStartup = IniBool("LoadVugOnStartup", true);
    Shell.bCombineHistoryScreen = IniBool("CombineTextAndHistory", false);
    Shell.bUpdate = IniBool("Update", false);
    Shell.bTextSearchColour = IniBool("TextSearchColour", false);
    Shell.bToggleHistory = IniBool("ToggleHistory", false);
    std::string hr = LowerIni("HistoryRibbonBar");
    Shell.iHistoryRibbonBar = hr == "top" ? 1 : hr == "toolbar" ? 2 : 0;
    return !Ini("Text", 143).empty() && !Ini("SpecFile", 143).empty();
}

int start_registerstatusbarclass(HINSTANCE) { return 1; }
int start_registerpartclasses(HINSTANCE) { return 1; }
int start_registerscrollwindow(HINSTANCE, HBRUSH) { return 1; }
WNDPROC start_viewwndproc() { return DefWindowProcA; }
void start_createstatusbar(HWND) {}
void start_welcomescreen(HWND) {}
int start_frontscreen(HWND) { return 1; }
int start_opendataset(HWND) { return 1; }
void start_datasetsettings(HWND) {}
int start_initsgml(HWND) { return 1; }
int start_launchvug() { return 1; }
void start_clearsavedquery(HWND) {}
int start_allocbitlists(HWND) { return 1; }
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
    std::string title = Shell.szHistoryWindowTitle;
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
void stop_destroy_data(HWND) {}

}  // namespace qvx
