// The bit lists between the program and the structure program on Windows:
// the records it sends shown in the record window, the current hits sent to
// it (command 31), 415, the record's structure in it (435), a query drawn in
// it (421), the view-hits toggle and the library of each data set opened.
#pragma once

#include <windows.h>

#include "structures/win32/vugprogram_win.h"
#include "support/commands.h"

namespace qvx {

// Serves 31, 415, 421 and 435.
void vugbitlistcommandrows(CommandTable& t);

// Command 31 after its hits are made current.
void sendlisttovug(HWND hWnd);
// Command 415: closes the record window (or its hit-list page) and sends
// the hits to the structure program; 1.
int returnfromhyperjump(HWND hWnd, int nArg);

}  // namespace qvx
