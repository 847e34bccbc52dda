// Bubble help ("HelpMsgWnd"): one pop-up at a time under the item the mouse
// is on, and the search screen's row hit tests that find its items.
#pragma once

#include <windows.h>

#include "support/commands.h"

namespace qvx {

extern HWND hHelpMsgWnd;     // the bubble, 0 when none is shown
extern HFONT hHelpMessFont;  // from [INIT] "HelpMessFont", made with the first bubble

// Class "HelpMsgWnd"; nonzero on success (also when it is registered already).
int RegisterBubbleHelpClass(HINSTANCE hInst);

// Shows, moves or removes the bubble. pRect is the item's rectangle on the
// screen; the bubble's top-left corner goes to its bottom-left. szText with
// a non-zero id is the text, else string nStringId of hStrings; id 0 (or an
// empty text) removes the bubble. bField: a search-mask field (its switch
// is bFieldBubbleHelp, else bBubbleHelp).
void ShowBubbleHelp(HWND hOwner, HINSTANCE hStrings, int nStringId, const RECT* pRect, const char* szText,
                    BOOL bField);

// The search screen's rows under the mouse (screen coordinates): the
// 1-based row (1 for the order button) or 0; pRect gets where its bubble goes.
int maskfieldundercursor(HWND hWnd, int unused, RECT* pRect);
int maskbrowseundercursor(HWND hWnd, int unused, RECT* pRect);
int orderbuttonundercursor(HWND hWnd, int unused, RECT* pRect);

// Status and bubble help of the main window on WM_SETCURSOR (wParam the
// window under the mouse), and of the record window.
void mainsetcursorhelp(HWND hWnd, HWND under);
void viewsetcursorhelp(HWND hWnd, HWND under);

// Commands 54 and 55: switch bBubbleHelp or bFieldBubbleHelp and save both.
void togglebubblehelp(unsigned id);

// Serves 54 and 55 (bubble switches) and 425 and 447 (keypad, toolbox).
void helpcommandrows(CommandTable& t);
// Commands 31 and 60 close the keypad and the toolbox first.
void closefloatingwindows(HWND hWnd);

// Deletes the bubble font (the main window closes).
void freebubblefont();

}  // namespace qvx
