// The history window: one line an entry of the search history in list box
// 360, floating (template 47, with [INIT] "ToggleHistory": shown and hidden
// by command 27 and its system menu) or docked in the main window's history
// pane (template 48). Its commands go to the main window; a selection there
// makes the entry's hits the current hit list.
#pragma once

#include <windows.h>

namespace qvx {

// The list box (360) of the history window, nullptr while there is none.
extern HWND hHistoryList;

// Creates the window (or brings it to the top) and returns its list box;
// bShow shows a floating one.
HWND createhistorywindow(HWND hWndMain, int nArg, BOOL bShow);
void destroyhistorywindow(HWND hWnd);
// Command 27: shows a hidden floating window, hides a shown one.
void togglehistorywindow(HWND hWnd);
// The floating window just above its owner `hWnd` again, when it is shown
// (the owner was raised or activated over it).
void keephistoryabove(HWND hWnd);
// The history window when it floats, else nullptr.
HWND floatinghistory();
// Refills the list from the working history (loadhistorylist).
void loadhistorylist(HWND hWnd);
// The main window's command 360: a selected line loads its entry.
void historylistcommand(HWND hWnd, unsigned code);
// Command 49: while the window is shown, removes the selected entry.
void deletehistoryentry(HWND hWnd);
// 1 while the window is shown.
int historywindowshown();
// Command 37: dialog 32 combines entries by number into a new entry.
void combinehistory(HWND hWnd);

}  // namespace qvx
