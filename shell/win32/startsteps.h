// The steps of start-up and shutdown that the shell does itself
// (shell/win32/steps.cpp). Their order is in shell/win32/startsteps.cpp; the
// steps other subsystems serve are their hooks (X/win32/hooks.h).
#pragma once

#include <windows.h>

namespace qvx {

// The structure library named on the command line (the INIT file's
// "Structures" replaces it).
extern char szCmdStructures[256];

// Start-up, in the order startsteps.cpp calls them.
void installwin32host();
void takeprogrampaths(HINSTANCE hInstance);
void chooselanguage();
void measurescreen();
// Reads the INIT file, with the system's defaults and the window-system
// hooks in place; 0 after the box "Insufficient information in INIT file".
int readsettings();
void loadlanguagedll(HINSTANCE hInstance);
void startdebuglog();
// 0 when the main window cannot be created.
int createmainwindow();
void findmenupositions();
void installhelphook();
void readinitialtitle();
// Without the front screen the INIT file's data set is opened here, so the
// program can be used without one; 0 after its messages.
int opendatasetwithoutfrontscreen(HWND hWnd);
// Reads [SGML Symbols] and starts the formatter when the data set is shown
// as SGML; 0 after message 70.
int startformatter(HWND hWnd);
// Starts the structure-search program when [INIT] "LoadVugOnStartup" asks;
// a failure only shows "Can't launch Vug".
void launchstructureprogram();
void setmainbackground();
void measuredrawing(HWND hWnd);
void measuremainclient(HWND hWnd);
// nSearchTop, nHistoryPaneWidth and the strip under the "Main" tool bar.
void laysearcharea(HWND hWnd);
void showmainwindow(HWND hWnd, int nCmdShow);
// GetMessage until WM_QUIT; the WM_QUIT wParam (0 when GetMessage failed).
int runmessageloop();
void removehelphook();
// Every stop of start-up: the language DLL and the hook go; returns 0.
int stopstartup(const char* why);

// Shutdown steps of the shell's own.
void freemainbackbrush();
void freemaskops();
// The text database closed and the data set's bit lists freed.
void closetextdatabase();

// Shutdown, in the orders of startsteps.cpp.
// The main window is asked to close (WM_CLOSE).
void shutdownonclose(HWND hWnd);
// The main window is gone (WM_DESTROY); posts WM_QUIT.
void shutdownondestroy(HWND hWnd);
// Windows ends the session (WM_ENDSESSION with wParam TRUE).
void shutdownforsession(HWND hWnd);

}  // namespace qvx
