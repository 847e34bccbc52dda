// The program's one conversation with the structure program: the link on
// the main window over the Win32 transport, and its structure side.
#pragma once

#include <windows.h>

#include "structures/win32/vugprogram_win.h"

namespace qvx {

// The structure program is there (bVugEnabled): vug.exe in the folder of
// [INIT] "Vug", or without one in the program's own folder; looks again.
bool FindVug();
// A structure record's number written as decimal digits (blanks around them
// allowed, at most 9 digits).
bool ParseStructureNumber(const char* text, long* n);

}  // namespace qvx
