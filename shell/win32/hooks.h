// What the shell's own later parts (status bars, tool bars, the welcome and
// front screens, the record window, help) do in start-up, in the main window
// and in shutdown. Until they are built each is a stub in
// shell/win32/hooks.cpp; replace a stub by its routine there (or delete the
// stub when the routine lives in a file of its own).
#pragma once

#include <windows.h>

#include "shell/menus.h"
#include "shell/viewrules.h"

namespace qvx {

// Start-up.
// Registers the "StatusBar" class; 0 on failure.
int start_registerstatusbarclass(HINSTANCE hInst);
// Creates the main status bar.
void start_createstatusbar(HWND hWnd);
// Shows the welcome screen.
void start_welcomescreen(HWND hWnd);
// The front screen chooses the data set (and the sub-dictionary) and opens
// it; 0 when it was cancelled or the data set did not open.
int start_frontscreen(HWND hWnd);
// Reads the default search form and the data set's SGML switches (the
// expanded-symbol table is loaded by the start-up list itself).
void start_datasetsettings(HWND hWnd);
// Starts the SGML formatter on its tables (shell/win32/sgmlstart.cpp); 0 on
// failure (message 70 follows).
int start_initsgml(HWND hWnd);
// Registers "Tool Bar Class" and "HelpMsgWnd"; 0 on failure.
int start_registerbarclasses(HINSTANCE hInst);
// Creates the "Main" tool bar.
void start_createmaintoolbar(HWND hWnd);
// The client height of the "Main" tool bar, 0 without one.
int start_maintoolbarheight();

// Creates the record window's status bar; nullptr without one.
HWND start_createviewstatusbar(HWND hViewWnd);
// Creates the record window's "Display" tool bar; nullptr without one.
HWND start_createdisplaytoolbar(HWND hViewWnd);

// Run time.
// The record window's bars follow its client size.
void sizeviewbars(HWND hViewWnd, int cx, int cy);
// The record window's bars follow it when it moves.
void moveviewbars(HWND hViewWnd);
// The "Display" tool bar's buttons take their states.
void setdisplaytoolbar(const ViewButtons& b);
// The status bar, the tool bar and the search screen follow the main window's size.
void sizemainchildren(HWND hWnd, int cx, int cy);
// Paints [INIT] "SearchBackGroundBitmap" on the main window.
void paintbackgroundbitmap(HWND hWnd, HDC hdc);
// Status help for the control under the mouse.
void setcursorhelp(HWND hWnd, WPARAM wParam);
// Status help for the menu item selected.
void menuselecthelp(HWND hWnd, WPARAM wParam, LPARAM lParam);
// Clears the status help when the mouse leaves the client area.
void clearstatushelp();
// The main window's scroll bars.
void scrollmainwindow(HWND hWnd, UINT uMsg, WPARAM wParam);
// The states of the main menu that the later parts know (the search
// screen, the history, the clipboard, bubble help ...).
void fillmenustate(MainMenuState& s);
// Enables and disables the tool-bar buttons and menu items that follow the
// open data set and the current hits.
void enablebuttons(HWND hWnd);
// Loads the record window's menu from the language DLL again.
void reloadviewmenu();
// Context help for the current help context (lHelpContext).
void contexthelp();

// The tool bars' help for the item under the cursor: the bubble beside the
// item's window (rc on the screen) and the status bar's help, both the string
// `id` of `module`; id 0 removes them.
void toolbarbubblehelp(HWND hOwner, HINSTANCE module, unsigned id, const RECT* rc);
void toolbarstatushelp(HWND hStatusBar, HINSTANCE module, unsigned id);

// Shutdown.
// Frees the fonts made from the INIT file (bubble help, drug levels).
void stop_freeinifonts();
// Destroys the main status bar.
void stop_destroystatusbar();
// Frees the SGML formatter's tables (shell/win32/sgmlstart.cpp).
void stop_freesgml(HWND hWnd);

}  // namespace qvx
