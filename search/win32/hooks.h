// What the search screens, hit lists and history do in the program's
// start-up, in the main window and in shutdown. Until they are built each
// is a stub in search/win32/hooks.cpp; replace a stub by its routine there
// (or delete the stub when the routine lives in a file of its own).
#pragma once

#include <windows.h>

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
// Fills the history list from the history file.
void start_refreshhistorylist(HWND hWnd);
// With database 2 of edition 1 current: the browse command of the search screen.
void start_browseseconddatabase(HWND hWnd);

// Run time.
// 1 while a search runs (the main window then refuses a Windows shutdown).
int searchrunning();
// A command of the search screens, hit lists or history: 1 when it was one.
int searchcommand(HWND hWnd, WPARAM wParam, LPARAM lParam);

// Shutdown.
// Offers to save a changed history.
void stop_savehistory(HWND hWnd);
// Destroys the history window.
void stop_destroyhistorywindow(HWND hWnd);
// Deletes the run's temporary history file.
void stop_deletehistoryfile(HWND hWnd);
// After the message loop: forgets the history window's procedure instance.
void stop_freehistoryproc();

}  // namespace qvx
