// What the program's structure-program windows share: the link and its
// structure side, the search screen's query window, the paint demand, the
// bit lists' hooks and the record window's calls.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "structures/vuglink.h"
#include "structures/vugside.h"

namespace qvx {

// Made on the main window at its first use; null before a main window.
VugLink* ProgramVugLink();
VugSide* ProgramVugSide();
// The structure program is there: vug.exe in the folder of [INIT] "Vug", or
// without one in the program's own folder (FindVug looks again).
extern int bVugEnabled;
// Launches (when needed) and connects; bAlways also sends the append-menu
// command after an exit.
int launchvug(int bAlways, int nCmdShow);

extern HWND hSSSWnd;  // the search screen's structure window
// Invalidates (erasing) and updates a window when it is not 0.
void repaintwindow(HWND hWnd);
// A "VUG Chemical Structure" value no other fetch waits for: into the
// served slot while a structure window's fetch runs, else dropped.
void RxHotSpotStruc(const std::vector<uint8_t>& value);
// Has the structure program paint `blob` into rect of hWnd (client
// coordinates): nonzero when the demand was taken within 2000 ms. Never
// starts the structure program nor shows a box (callers paint); a
// minimised window, no partner or a failed post give 0 at once.
int PokePaintDemand(HWND hWnd, const RECT& rect, const std::vector<uint8_t>& blob);

// The record window as the shell makes it (set at start-up).
struct VugRecordWindowCalls {
    HWND (*window)() = nullptr;             // the record window, or null
    int (*create)(HWND hParent) = nullptr;  // createviewwindow
    void (*show)(HWND hWnd, int) = nullptr; // displaycurrentrecord
};
extern VugRecordWindowCalls vugRecordWindowCalls;
// Gives the link's "Bitlist Data" items to RxVugBitList.
void installvugbitlists(VugLink& link);
// The search screen's view-hits option changed.
void poketoggle();

}  // namespace qvx
