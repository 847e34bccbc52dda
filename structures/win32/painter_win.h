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
// (its paint demand); set by the structure-program link; nonzero when the
// demand was taken. Unset or failing, the rows are framed.
extern int (*pfnPokeTextDiagram)(HDC dc, const TextLine& line, const RECT& rows, int lineTop);

// The paint demand of a diagram line: the slot's block (as received from
// the structure program) painted into the line's visible rows in the
// record window's client coordinates, from the left edge to the scroll
// bar. Only to a connected partner: 0 without one or for a slot not in
// block form. The demand is posted once the paint has ended (a repaint
// before then moves it to the rows painted last); a demand refused or not
// answered frames the rows then.
int poketextdiagram(HDC dc, const TextLine& line, const RECT& rows, int lineTop);
// Those rows ({0, top + bar height, client width - scroll bar, ...}).
RECT textdiagramrect(const RECT& rows);

}  // namespace qvx
