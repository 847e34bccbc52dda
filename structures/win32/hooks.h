// What the structures, pictures and the structure-search link do in the
// program's start-up, in the main window and in shutdown. Until they are
// built each is a stub in structures/win32/hooks.cpp; replace a stub by its
// routine there (or delete the stub when the routine lives in a file of its own).
#pragma once

#include <windows.h>

#include "support/commands.h"

namespace qvx {

// Start-up.
// Registers the structure paint windows' and the picture viewer's classes; 0 on failure.
int start_registerstructureclasses(HINSTANCE hInst);
// Starts the structure-search program minimised; 0 when it cannot be started.
int start_launchvug();
// Empties the record window's 20 structure slots and connects the structure
// side to the engine (the structure count of each data set opened, the
// library, name-record texts, window rectangles for centring).
void start_structureslots();
// Starts the structure model with an empty drawing and clears the slot table.
void start_structuremodel();

// Run time.
// Connects to a structure-search program that is already running (at
// start-up, and when the mouse or the focus moves in the main window).
void initiatevug(HWND hWnd);
// A DDE message of the structure-search program to the main window.
void ddemessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Timer 1 of the main window: polls a running structure search.
void pollstructuresearch();
// Serves the structure subsystem's commands in the main window's command
// table (once, when the table is built).
void structurescommandrows(CommandTable& t);
// The record window is being destroyed: its structure slots are emptied.
void recordwindowstructures_destroy();

// The record window.
// 1 when record lRecord has a structure (bit lists 4 and 5 set for it).
int recordhasstructure(HWND hViewWnd, long lRecord);
// Closes the record window's structure hot-spot windows.
void closehotspotwindows(HWND hViewWnd);
// The hot-spot windows follow the record window.
void movehotspotwindows(HWND hViewWnd);
// Asks the picture viewer to close; pictureviewershown: 1 while it is open.
void closepictureviewer();
int pictureviewershown();
// The record shown has its picture looked up again and shown in the viewer
// (the viewer follows the record while the picture tool is on).
void showrecordpicture(HWND hViewWnd, long lRecord);

// Shutdown.
// Sends "[exit]" and ends the conversation with the structure-search program.
void stop_exitvug();

}  // namespace qvx
