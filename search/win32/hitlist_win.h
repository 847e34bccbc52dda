// The hit-list dialog (template 3) over the model of search/hitlist.h, and
// its go-to dialog (template 22).
//
// The list box (317) holds the page's lines and, when the list is longer,
// one placeholder; it is subclassed: its scroll bar runs over 0..nScrollMax,
// every key goes to the page (Page Up, Page Down, End, Home, Up and Down as
// scroll codes, space selects the caret line) and the wheel takes line steps.
#pragma once

#include <windows.h>

namespace qvx {

// Shows the current hit list nWhichList from lCurrentRec's page: 1 a hit was
// chosen (lCurrentRec is it), 2 the go-to dialog chose a hit (lNavigatorRec:
// start the navigator there), 0 cancelled or the titles cannot be read.
int showhitlist(HWND hWnd);

}  // namespace qvx
