// The structure painter in the program: the plain-text view's diagram lines
// and the record window's context for measuring text items.
#pragma once

#include <windows.h>

#include "display/textview.h"

namespace qvx {

// Sets the text view's diagram painter and the measuring canvas.
void InstallStructurePainter();

// A diagram line of the plain-text view: with [INIT] "VUGPaintStructures"
// off, the line's slot is restored, moved onto the line and painted in
// copy-pen mode on white, clipped to the visible rows.
void painttextdiagram(HDC dc, const TextLine& line, const RECT& rows, int lineTop);

// With "VUGPaintStructures" on the structure program paints the line's slot
// (its paint demand); set by the structure-program link. Unset, the rows
// are framed.
extern void (*pfnPokeTextDiagram)(HDC dc, const TextLine& line, const RECT& rows, int lineTop);

}  // namespace qvx
