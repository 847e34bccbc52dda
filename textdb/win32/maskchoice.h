// The mask chooser and the browse-list choice: dialogs of the language DLL
// (templates 14 and 10) over the portable list-filling of the mask code.
#pragma once

#include <windows.h>

namespace qvx {

// lParam of WM_INITDIALOG: the mask kind (1 search .. 4 index). Ends with the
// chosen mask number, 0 when cancelled.
INT_PTR CALLBACK maskchooserproc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
// Ends with 1 for the main list, 3 for the second, -1 when cancelled.
INT_PTR CALLBACK browselistchoiceproc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

// Runs the mask chooser for nKind; its result.
int runmaskchooser(HWND owner, int nKind);
// The mask chooser for nKind (1 search .. 4 index), its choice taken
// (applymaskchoice): 1 when the mask of that kind changed, else 0.
int choosemaskdialog(HWND hWnd, int nKind);
// Runs the browse-list choice for the current row; its result.
int runbrowselistchoice(HWND owner);

}  // namespace qvx
