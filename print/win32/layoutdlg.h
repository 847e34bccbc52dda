// The report layout dialog (template 51, command 280) and the report
// definition file commands (286 open, 287 save) with their file dialogs.
#pragma once

#include <windows.h>

#include <string>

namespace qvx {

// Command 280: the dialog over the layout copy of the report columns; OK
// writes them into the report section; "OK & Preview" (132) then asks the
// record window for the print preview (command 288).
void reportlayout(HWND hWnd);
INT_PTR CALLBACK reportlayoutproc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

// Command 287: the save dialog and the definition file of the report
// section; a file that cannot be saved says "Unable to create file" or
// "Error writing file" (the path its caption).
void savereportdefinition(HWND hWnd);
// Command 286 (bRedisplay 1) and the layout dialog's Open (0): the open
// dialog and the copy into the report section; 1 when a file was loaded.
// A refused file shows its message and changes nothing.
int loadreportdefinition(HWND hWnd, int bRedisplay);

// Shows the print preview again after a definition was loaded (the report
// view installs it); null: nothing to refresh.
extern void (*pfnRefreshReport)();

// The printer information context the dialog measures the printable
// width with (getPrinterIC; tests give their own).
extern HDC (*pfnLayoutPrinterIC)(HWND owner);

// Sets bWordFontProportional from the word font's metrics on hWnd's DC.
void checkwordfontpitch(HWND hWnd);

}  // namespace qvx
