// The main background: the main window's and the row container's erasing.
#pragma once

#include <windows.h>

namespace qvx {

// Fills `r` with `brush` (the main background brush), or when there is none
// with the database colour ([INIT] "MainBackColour" of the current database).
void FillMainBack(HDC dc, const RECT& r, HBRUSH brush);

}  // namespace qvx
