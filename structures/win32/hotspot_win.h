// Windows of the class "VUGPAINT": structures the structure program paints
// into the program's windows. The search screen's query window is one.
#pragma once

#include <windows.h>

namespace qvx {

extern HWND hSSSWnd;  // the search screen's structure window

// "VUGPAINT" (CS_DBLCLKS | CS_GLOBALCLASS); 1 when registered.
int registerhotspotclass(HINSTANCE hInstance);
// The search screen's query window, a bordered child; 1 when made.
int createssswindow(int x, int y, int cx, int cy, HWND hParent);
// Invalidates (erasing) and updates a window when it is not 0.
void repaintwindow(HWND hWnd);

}  // namespace qvx
