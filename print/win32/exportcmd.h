// Export Records (command 284): the marked records, else the hit list,
// written field by field into a text file or a document.
#pragma once

#include <windows.h>

namespace qvx {

void exportrecords(HWND hWnd);

// The print range dialog with hit numbers, the current record preselected
// (the command rows install printrangedialog): its result, the range left
// in gPrintRange. Null: the whole list is exported.
extern int (*pfnPrintRangeDialog)(HWND hWnd, int bByHits);

}  // namespace qvx
