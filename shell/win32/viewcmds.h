// The commands of the hit lists and the record window: view hits (60), the
// record window's exit (103), marks (116, 127, 132, 136), copy and select
// all (123, 130), the hit list and steps (140, 141, 142, 170), display views
// (157-161, 163) and masks (320-328), closing (165) and back from a jump
// (424), loading bookmarks (134).
#pragma once

#include <windows.h>

#include "support/commands.h"

namespace qvx {

// Makes the selected history entry (or, with none, all records) the
// current hit list and shows it.
void viewhits(HWND hWnd, int nIgnored);
// Shows the current hit list (nWhichList) from its first hit: the hit list
// (modal style, more than one hit) and the record window made anew.
void showcurrentlist();

// Serves these commands in the main window's command table (once, when
// the table is built); the record window's need it open.
void recordcommandrows(CommandTable& t);

}  // namespace qvx
