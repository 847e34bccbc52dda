// What the search screens, hit lists and history do in the program's
// start-up, in the main window and in shutdown (search/win32/hooks.cpp).
// The search screen's own routines are in search/win32/searchscreen.h, the
// history window's in search/win32/historywin.h.
#pragma once

#include <windows.h>

#include "support/commands.h"

namespace qvx {

// Start-up.
// Registers the search screen's scrolling container class; 0 on failure.
int start_registerscrollwindow(HINSTANCE hInst, HBRUSH hBack);
// Forgets the saved query rows: row texts, row hits, field texts.
void start_clearsavedquery(HWND hWnd);
// Creates the run's temporary history file.
void start_createhistoryfile(HWND hWnd);
// Creates the search screen in the main window; 0 on failure (message 67 follows).
int start_createsearchscreen(HWND hWnd);
// Creates the history window; 0 on failure.
int start_createhistorywindow(HWND hWnd);
// With database 2 of edition 1 current: the browse command of the search screen.
void start_browseseconddatabase(HWND hWnd);

// Run time.
// 1 while a search runs (the main window then refuses a Windows shutdown).
int searchrunning();
// The history entry selected in the history window, -1 for none.
int selectedhistoryentry();
// Loads the hits of history entry `entry` into bit list 2 (its query rows
// with them); 1 when they loaded.
int loadhistoryhits(HWND hWnd, int entry);
// Frees the query rows the search screen saved (for the browse dialog and
// the highlighting of a history entry's terms).
void freesavedquery(HWND hWnd);
// Serves the commands of the search screens, hit lists and history in the
// main window's command table (once, when the table is built).
void searchcommandrows(CommandTable& t);
// The search screen's handler of the notifications of its rows (900 + r).
int searchcommand(HWND hWnd, WPARAM wParam, LPARAM lParam);
// Fills the history list from the history file.
void refreshhistorylist(HWND hWnd);
// 1 once the run's history exists (its commands can be given).
int historyready();
// What the main menu's history items follow: the entries, whether the
// history window is shown and a line of it selected.
struct HistoryMenuState {
    int nCount = 0;
    bool bVisible = false, bSelection = false;
};
HistoryMenuState historymenustate();
// When the history changed and the save prompt is on, offers to save it
// before it is left (exit, closing, a new or opened history, another data
// set) through save as (13; search/win32/historyfiles_win.cpp). 1 when the
// caller goes on, the history marked unchanged: saved, or the user chose no
// file (the changes are given up); 0 when the save failed (its message
// shown, the history still changed) and the command that asked stops.
// With bCancelStays (leaving the program) no file chosen also gives 0 and
// keeps the changes.
int offersavehistory(HWND hWnd, bool bCancelStays = false);
// A new, empty history (the bit lists reset for the database).
void newhistory(HWND hWnd);
// After the front screen or another database: the search mask loaded again
// and the search screen rebuilt in the main window; 0 on failure.
int rebuildsearchscreen(HWND hWnd);

// Shutdown.
// Offers to save a changed history before the main window closes: 0 when
// the user kept it (no file chosen, or the save failed) and the window
// stays; with bForced (the session ends) the window goes whatever the answer.
int stop_savehistory(HWND hWnd, bool bForced = false);
// Destroys the history window.
void stop_destroyhistorywindow(HWND hWnd);
// Deletes the run's temporary history file.
void stop_deletehistoryfile(HWND hWnd);
// After the message loop: forgets the history window's procedure instance.
void stop_freehistoryproc();

}  // namespace qvx
