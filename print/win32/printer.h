// The printer set-up of the program run: the Print dialog's PRINTDLG, the
// DEVMODE and DEVNAMES of the last Print or Page Setup dialog (every later
// dialog starts from them; kept until the program ends) and the page
// orientation they give.
#pragma once

#include <windows.h>
#include <commdlg.h>

namespace qvx {

extern PRINTDLGA pdPrint;
extern HGLOBAL hSavedDevMode, hSavedDevNames;
// '}' landscape, '~' portrait (the report page set-up reads it).
extern char cOrientation;

// Keeps a dialog's returned handles (the dialog was given the kept ones)
// and sets cOrientation from the DEVMODE.
void keepprinterhandles(HGLOBAL hDevMode, HGLOBAL hDevNames);
// An information context of the chosen printer (the kept DEVNAMES and
// DEVMODE, else the default printer), or 0. The caller deletes it.
HDC getPrinterIC(HWND hOwner);
// A device context of the chosen printer (as getPrinterIC), or 0.
HDC getPrinterDC(HWND hOwner);
// TRUE when a printer information context can be made; else message 79.
int checkprinter(HWND hOwner);
// Frees the kept handles (shutdown and tests).
void freeprinterhandles();

// The "Printing" progress box of a run, owned by the command's window:
// while it is up the program's other windows take no input (its Cancel is
// the one thing the user can press); closeprintprogress gives them their
// input back before the box goes, and the command's window comes to the
// front again.
HWND openprintprogress(HWND hOwner);
void closeprintprogress(HWND hBox);

}  // namespace qvx
