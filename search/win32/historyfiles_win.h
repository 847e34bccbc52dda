// The history's file commands: 11 opens a HIT file, 12 saves the history
// (to the file last opened, without asking, when hits are saved), 13 saves
// it under a name asked for; 133 saves the marked records as a bookmark
// file (LST), merging with or replacing one that exists (dialog 63), and 134
// loads one as the current hit list and the marks.
#pragma once

#include <windows.h>

namespace qvx {

// Command 11 (after the save offer): 1 when a file was loaded (its first
// entry then current).
int openhistory(HWND hWnd);
// Commands 12 and 13: 1 when saved, 0 when the save failed (its message
// shown, the history still changed), -1 when no file was chosen.
int savehistory(HWND hWnd, int nCmd);
// Commands 133 and 134: 1 when saved or loaded.
int savebookmarks(HWND hWnd);
int loadbookmarks(HWND hWnd);

}  // namespace qvx
