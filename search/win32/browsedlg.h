// The browse index dialog (templates 9 and 37 of the language DLL): the
// current row's browse list in a virtual list box (search/win32/
// browselistwin.h), a position edit that moves it to a typed term, and a
// query edit that terms are added to with an operator. OK puts the query
// into the row; while the dialog is open its query edit is hlastwindow, so
// that a search started meanwhile searches its text.
#pragma once

#include <windows.h>

namespace qvx {

// The dialog while it is open, else 0.
extern HWND hBrowseDlg;
// 1 while the search screen runs a browse command.
extern int bBrowsing;

// Commands 39 (the first list), 40 (the second) and 50 (the list the row
// has; asked with dialog 10 when it has both). 1 when OK ended the dialog,
// 0 when it was cancelled or not shown ([INIT] "WideBrowseList" Both, or no
// list to show).
int browsedialog(HWND hWnd, int nCmd);
// The search screen's commands 39, 40 and 50: the dialog, then the focus
// back in the current row.
void browsecommand(HWND hWnd, unsigned id);

}  // namespace qvx
