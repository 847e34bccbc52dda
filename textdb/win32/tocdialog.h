// The TOC type dialog (template 78 of the language DLL): the data set's TOC
// types as six buttons and the chosen type's entries (textdb/toc.h).
#pragma once

#include <windows.h>

namespace qvx {

// Buttons 320-325 carry the type captions ([TOCN Types]) and are enabled
// when their type is offered; list 360 holds the chosen type's entries; OK
// is enabled while a line is selected. OK sets nTocSelection and
// cTocEntryCode and ends with 1 (nTocType and nTocFirstLine follow the type
// buttons); Cancel ends with 0.
INT_PTR CALLBACK tocntypesproc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

// Reads the type list (message 80 with its path when it does not open: 0)
// and runs the dialog; its result.
int loadtocntypes(HWND hWnd);

}  // namespace qvx
