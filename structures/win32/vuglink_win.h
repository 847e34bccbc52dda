// The program's one conversation with the structure program: the link on
// the main window over the Win32 transport, and its structure side.
#pragma once

#include <windows.h>

#include "structures/vuglink.h"
#include "structures/vugside.h"

namespace qvx {

// Made on the main window at its first use; null before a main window.
VugLink* ProgramVugLink();
VugSide* ProgramVugSide();
// The structure program is there: vug.exe in the folder of [INIT] "Vug", or
// without one in the program's own folder. FindVug looks again.
extern int bVugEnabled;
bool FindVug();
// A structure record's number written as decimal digits (blanks around them
// allowed, at most 9 digits).
bool ParseStructureNumber(const char* text, long* n);
// Launches (when needed) and connects; bAlways also sends the append-menu
// command after an exit.
int launchvug(int bAlways, int nCmdShow);

}  // namespace qvx
