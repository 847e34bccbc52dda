// Tool bar windows of the class "Tool Bar Class": the bar, its bitmap and
// icon buttons (drawn by the bar) and its other items (system controls).
// The layout and the lookups are shell/toolbar.h.
#pragma once

#include <windows.h>

#include "shell/toolbar.h"

namespace qvx {

// Registers "Tool Bar Class"; nonzero on success.
ATOM RegisterToolBarClass(HINSTANCE hInst);

// Reads the bar's INIT-file section into `info` (bounded by the screen).
void ReadToolBarSettings(HWND hOwner, ToolBarInfo& info);

// Builds the bar of `info` (which it takes over) owned by hOwner, its bitmaps
// and icons from hInst; nullptr when the window cannot be made.
HWND CreateToolBar(HINSTANCE hInst, HWND hOwner, ToolBarInfo info);

// The owner's WM_SIZE (new client size) and WM_MOVE; a docked bar follows
// its corner, a floating one stays. dx, dy are added to the position.
void SizeToolBar(HWND hBar, int cxClient, int cyClient, int dx, int dy);
void MoveToolBar(HWND hBar, int x, int y, int dx, int dy);

// The visible item window with that command id; nullptr when none (or hBar
// is no bar).
HWND GetToolBarButton(HWND hBar, unsigned nCmd);
// Shows another item of the run of nCmd: kRunLast, kRunFirst, kRunPrevious, kRunNext.
void SetToolBarButtonState(HWND hBar, unsigned nCmd, int nCode);

// The lookups: the bar's item (copied) whose window is hItem, whose command
// is nCmd, or under the screen point pt; false when nothing visible matches
// (or hBar is no bar). FindToolBarItemByWindow finds nothing for the main and
// the record window.
bool FindToolBarItemByWindow(HWND hBar, HWND hItem, ToolBarItem* out);
bool FindToolBarItemByCommand(HWND hBar, unsigned nCmd, ToolBarItem* out, FoundItem* where = nullptr);
bool FindToolBarItemAtPoint(HWND hBar, POINT pt, ToolBarItem* out);

LRESULT CALLBACK ToolBarWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace qvx
