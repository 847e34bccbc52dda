// Report output: Print Report (281), Print Hit List (112) and Export
// Report (282), and the save dialog of report and record exports.
#pragma once

#include <windows.h>

#include "support/commands.h"

namespace qvx {

// bPrint 1 prints (nCmd 112: the hit-list print columns), 0 exports.
void outputreport(HWND hWnd, int bPrint, int nCmd);
// The owner of a box the report and export commands show: the command's
// window, or for the main window the program's active window (the record
// window, a dialog in front of it).
HWND boxowner(HWND hWnd);
// 1 when the user declined a report of more than "MaxPrintRecs" records.
int confirmmaxrecords(HWND hWnd, long nRecords);
// The save dialog of file type nType (filter string 900 + nType, the
// default extension of the type); 1 with the path in szPath (MAX_PATH
// bytes), 0 when cancelled or the filter string is missing.
int savefiledialog(HWND hWnd, char* szPath, int nType);
UINT_PTR CALLBACK savedialoghook(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
// The default extension of save-dialog type n ("HIT" ... "SDF").
const char* savefileextension(int nType);

// A structure record drawn as the picture of a document cell (at screen
// size, monochrome); its width in twips. False when it has no drawing.
struct QvxPicture;
bool reportstructurepicture(long lStruc, QvxPicture* pic, long* widthTwips);

// Serves 112, 281 and 282 in the main window's command table.
void reportcommandrows(CommandTable& t);

}  // namespace qvx
