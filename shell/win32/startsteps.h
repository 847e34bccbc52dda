// The steps of start-up, of the main window and of shutdown that other parts
// of the program serve. Each has one function here; the part that serves it
// fills it in.
#pragma once

#include <windows.h>

#include <string>

#include "config/ini.h"
#include "shell/menus.h"
#include "textdb/specfile.h"

namespace qvx {


// Start-up.
int start_readinifile();                          // step 6: 0 = incomplete INIT file
int start_registerstatusbarclass(HINSTANCE h);    // step 8
int start_registerpartclasses(HINSTANCE h);       // inside registerclasses: paint windows, picture viewer
int start_registerscrollwindow(HINSTANCE h, HBRUSH hBack);  // the search-screen container
WNDPROC start_viewwndproc();                      // the record window's procedure
void start_createstatusbar(HWND hWnd);            // step 13
void start_welcomescreen(HWND hWnd);              // step 14
int start_frontscreen(HWND hWnd);                 // step 17, front screen on
int start_opendataset(HWND hWnd);                 // step 17, front screen off
void start_datasetsettings(HWND hWnd);            // step 18
int start_initsgml(HWND hWnd);                    // step 19
int start_launchvug();                            // step 20
void start_clearsavedquery(HWND hWnd);            // step 22
int start_allocbitlists(HWND hWnd);               // step 23
void start_createhistoryfile(HWND hWnd);          // step 24
void start_structuremodel();                      // step 25
int start_registerbarclasses(HINSTANCE h);        // step 28
void start_createmaintoolbar(HWND hWnd);          // step 29
void start_initiatevug(HWND hWnd);                // step 30 and on mouse or focus changes
int start_maintoolbarheight();                    // step 31: 0 without the "Main" tool bar
int start_createsearchscreen(HWND hWnd);          // step 32
int start_createhistorywindow(HWND hWnd);         // step 33
void start_refreshhistorylist(HWND hWnd);         // step 36
void start_afterloop_prepare(HWND hWnd);          // step 38
void start_freehistoryproc();                     // step 39

// Main window.
void start_layout(HWND hWnd, int cx, int cy);     // status bar, tool bar, search screen
void start_paintbitmap(HWND hWnd, HDC hdc);       // [INIT] "SearchBackGroundBitmap"
void start_setcursorhelp(HWND hWnd, WPARAM wParam);
void start_menuselect(HWND hWnd, WPARAM wParam, LPARAM lParam);
void start_clearstatushelp();
void start_ddemessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
void start_pollsearch();
void start_scroll(HWND hWnd, UINT uMsg, WPARAM wParam);
void start_menustate(MainMenuState& s);           // values of later parts
void start_enablebuttons(HWND hWnd);
int start_searchrunning();
int start_printrunning();
void start_command(HWND hWnd, WPARAM wParam, LPARAM lParam);  // the rest of the dispatcher
void start_setmainwindowtexts();
void start_reloadviewmenu();
void contexthelp();

// Shutdown.
void stop_close_begin(HWND hWnd);    // freesymbols, fonts and brush, history window, status bar, connectors
void stop_exitvug();
void stop_savehistory(HWND hWnd);    // the save offer of a changed history
void stop_freesgml(HWND hWnd);
void stop_destroy_fonts();           // private font, special-symbol font, report columns
void stop_destroy_data(HWND hWnd);   // text database, bit lists, temporary history file

}  // namespace qvx
