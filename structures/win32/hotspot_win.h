// Windows of the class "VUGPAINT": structures the structure program paints
// into the program's windows. The search screen's query window is one; the
// structure windows of a record's structures (slot (k, k) of the slot
// tables, structures/hotspots.h) are the others.
#pragma once

#include <windows.h>

#include "structures/win32/vugprogram_win.h"

namespace qvx {

// "VUGPAINT" (CS_DBLCLKS | CS_GLOBALCLASS); 1 when registered.
int registerhotspotclass(HINSTANCE hInstance);
// The search screen's query window, a bordered child; 1 when made.
int createssswindow(int x, int y, int cx, int cy, HWND hParent);

// The window of the k-th structure record (from 0) of list 4, owned by
// hParent, its structure fetched from the structure program; only raised
// when row k has windows. nMode 3 opens; any other opens nothing. nArg and
// lText change nothing. 1 when a window was opened or raised.
int openhotspotwindows(HWND hParent, int k, int nMode, int nArg, long lText);
// Fetches the served slot's structure into it (the structure program
// started when needed); 1 unless there is no partner.
int requesthotspotstruc(HWND hWnd);
// A structure window went (WM_DESTROY, WM_ENDSESSION).
void hotspotdestroyed(HWND hWnd);
// Forgets every structure window, closing each first when bClose; clears
// bVugFetchPending.
void closehotspotwindows(HWND hWnd, int bClose);
// Frees every slot's structure.
void freeallghstruct(int nArg);
// The search screen's clear command: the query goes, its window repaints.
void clearsssstruc();
// The record window changed size: the structure windows stay where they are.
void movehotspotwindow(HWND hParent);
// The served slot becomes (0, 0).
void resethotspotslot();

}  // namespace qvx
