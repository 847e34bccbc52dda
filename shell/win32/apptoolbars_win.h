// The program's two tool bars as windows: the "Main" bar of the main window
// and the "Display" bar of the record window (tables: shell/apptoolbars.h).
#pragma once

#include <windows.h>

namespace qvx {

extern HWND hMainToolBar;  // the "Main" bar, nullptr without one

// The "Main" bar of the main window; nullptr when it cannot be built.
HWND createmaintoolbar(HWND hWndMain);
// The "Display" bar of the record window; nullptr when it cannot be built.
HWND createdisplaytoolbar(HWND hWndRecord);

}  // namespace qvx
