// What printing, reports and export do in the main window and in shutdown.
// Until they are built each is a stub in print/win32/hooks.cpp; replace a
// stub by its routine there (or delete the stub when the routine lives in a
// file of its own).
#pragma once

#include <windows.h>

#include "support/commands.h"

namespace qvx {

// Run time.
// 1 while a print job or another output command runs (the exit command
// then asks first).
int printrunning();
// One output command (print, report, export) at a time: the dispatcher
// marks one for as long as it runs, dialogs included, and meanwhile
// refuses the commands of refusedwhileoutput with message 98.
class OutputCommand {
public:
    OutputCommand();
    ~OutputCommand();
    OutputCommand(const OutputCommand&) = delete;
    OutputCommand& operator=(const OutputCommand&) = delete;
};
int outputcommandrunning();
bool isoutputcommand(unsigned id);
// The other output commands, the printer set-ups, the report's columns and
// preview, another data set or language.
bool refusedwhileoutput(unsigned id);
constexpr int kMsgOutputRunning = 98;
// Serves the commands of printing, reports and export in the main window's
// command table (once, when the table is built).
void printcommandrows(CommandTable& t);

// The Print (100), Page Setup (102) and Print History (111) commands
// (print/win32/printcmd.cpp).
void print(HWND hWnd);
// The Print dialog's hook: the range buttons relabelled for the marked
// records, or for report printing while bReportPrintDialog is 1.
extern int bReportPrintDialog;
UINT_PTR CALLBACK printdlghook(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
void setup(HWND hWnd);
void printhistory(HWND hWnd);
// The Print Setup dialog (1 OK, 0 cancel): record printing (command 115)
// or reports (283, only when checkprinter finds a printer); after a
// record-mode OK the formatter's "<print page>" takes the margins (0 when
// it has no such page). print/win32/printsetup.cpp.
int printsetup(HWND hWnd, BOOL bReport);
void printsetupcommandrows(CommandTable& t);
// The print range dialog of report output (starting on all hits) and record
// export (bCurrentRecord: on the current record); 1 OK with the choice in
// gPrintRange (print/printrange.h), 0 cancelled. OK stays off while the
// hits typed are no range of the list. print/win32/printrangedlg.cpp.
int printrangedialog(HWND hWnd, BOOL bCurrentRecord);

// Shutdown: frees the hit-list report columns.
void stop_freehitlistcolumns();

}  // namespace qvx
