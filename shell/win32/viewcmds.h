// The commands of the hit lists and the record window: view hits (60), the
// record window's exit (103), marks (116, 127, 132, 136), copy and select
// all (123, 130), the hit list and steps (140, 141, 142, 170), display views
// (157-161, 163) and masks (320-328), closing (165) and back from a jump
// (424).
#pragma once

#include <cstddef>

#include <windows.h>

namespace qvx {

// Makes the selected history entry (or, with none, all records) the
// current hit list and shows it.
void viewhits(HWND hWnd, int nIgnored);

// One row of the commands: ids first..last, what they do (hWnd: the window
// whose procedure got the command) and when they can be given (null: always).
struct RecordCommand {
    unsigned first, last;
    void (*run)(HWND hWnd, unsigned id);
    bool (*available)();
};
extern const RecordCommand kRecordCommands[];
extern const size_t kRecordCommandCount;
// The row of `id`, nullptr when it is none of these.
const RecordCommand* findrecordcommand(unsigned id);

}  // namespace qvx
