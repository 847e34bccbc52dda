// The "Symbol Keypad" and the "Operator Toolbox": floating windows that type
// into the search row (the browse dialog's query edit while it is open).
#pragma once

#include <windows.h>

namespace qvx {

extern HWND hSymbolKeypad, hOperatorToolbox;  // 0 while closed

// Shows the tool-bar button of 425 or 447 down (shown) or up; set by the
// tool bar, unset: nothing.
extern void (*pfnKeypadButton)(unsigned id, bool shown);

// 425 toggles the keypad, any other command the toolbox; 1.
int keypadcommand(HWND hWnd, unsigned id);
// 1 when the window was opened or closed, 0 when it could not be made.
int togglesymbolkeypad(HINSTANCE hInst, HWND hWndMain);
int toggleoperatortoolbox(HINSTANCE hInst, HWND hWndMain);
void destroysymbolkeypad(HWND hWnd);
void destroyoperatortoolbox(HWND hWnd);

}  // namespace qvx
