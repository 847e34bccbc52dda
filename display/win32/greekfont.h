// The special-symbol font: the TrueType file "qvxspec.ttf" beside the
// program, added for the process at start-up, and the font made from it for
// the controls that show special-symbol bytes (browse lists, search rows,
// the symbol keypad).
#pragma once

#include <windows.h>

namespace qvx {

// The special-symbol font, or none when the file could not be added.
extern HFONT Greekfont;

// Adds the font file and makes Greekfont (face "qvxspec", the symbol
// character set, height -[INIT] "BrowseSearchFontSize"); every top-level
// window is told of the change.
void loadgreekfont();
// Gives the control the special-symbol font; the WM_SETFONT answer, 0 when
// there is no font.
LRESULT setgreekfont(HWND hWnd);
// Removes the font file and deletes Greekfont.
void freegreekfont();

}  // namespace qvx
