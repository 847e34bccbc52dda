// Status bars of the main window and the record window ("StatusBar"): the
// help pane, the clock pane and the window-number pane.
#pragma once

#include <windows.h>

namespace qvx {

extern HWND hMainStatusBar;  // 0 when none (hViewStatusBar is the record window's)

// Class "StatusBar"; nonzero on success.
int RegisterStatusBarClass(HINSTANCE hInst);
// The main window's bar from "Help - Main Window" (when "Status Bar" is on).
void createmainstatusbar();
// The record window's bar from "Help - Display Window"; 0 without one.
HWND createviewstatusbar(HWND hWndRecord);
HWND CreateStatusBar(HWND hParent, int nWindow, unsigned options);
// The parent's client width and height packed as low and high word.
void showandsizestatusbar(HWND hStatusBar, LPARAM size, BOOL bShow);
int SizeStatusBar(HWND hStatusBar, LPARAM size);
void ShowStatusBar(HWND hStatusBar, BOOL bShow);
// Puts a help text in the help pane: szText when given, else string
// nStringId of hStrings; id 0 empties it.
void SetStatusHelp(HWND hStatusBar, HINSTANCE hStrings, int nStringId, const char* szText);
// The text shown in a bar's help pane ("" when none).
const char* statushelptext(HWND hStatusBar);
// The help string of a control: hWnd itself, or the window at `point` (screen
// coordinates, 0 for none) unless it is hWnd. pRect gets its window
// rectangle (screen), moved down with the history ribbon bar on top.
int controlhelpid(HWND hWnd, DWORD point, RECT* pRect);

}  // namespace qvx
