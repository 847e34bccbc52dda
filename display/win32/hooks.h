// What the record display does in the program's start-up and shutdown.
// Until it is built each is a stub in display/win32/hooks.cpp; replace a
// stub by its routine there (or delete the stub when the routine lives in a
// file of its own).
#pragma once

#include <windows.h>

namespace qvx {

// Start-up: adds the special-symbol font (display/win32/greekfont.cpp).
void start_loadgreekfont();
// Start-up, inside the formatter's: registers "SGML View Window"; FALSE on
// failure (display/win32/sgmlview_win.cpp).
BOOL RegisterSgmlView(HINSTANCE hInst);

// Shutdown: removes the private font (every window is told) and frees the
// special-symbol font.
void stop_freegreekfont();

}  // namespace qvx
