// The row container "Scolling Window Class": holds the search screen's rows
// and structure panel and scrolls them by moving them (search/scrollstate.h).
// Its ScrollState is kept in a data block at offset 0 of its 4 extra bytes.
//
// Clicks on row buttons become the search screen's commands posted to the
// parent (the main window): browse button 427 -> the row's edit is focused
// and made current, then 50; structure-first 448 -> 449; name button 433 ->
// MAKELONG(235, row); connector 434 -> MAKELONG(234, row). Every other
// command goes to the parent unchanged.
#pragma once

#include <windows.h>

#include "search/scrollstate.h"

namespace qvx {

extern const char kScrollClass[];  // "Scolling Window Class"

// Control ids of the rows' buttons and the structure-first button.
enum : int {
    kIdBrowseBtn = 427,
    kIdIndexBtn = 433,
    kIdBoolBtn = 434,
    kIdStructureFirstBtn = 448,
};

// What the container asks of the screen: which row a button belongs to,
// and making a row current before its browse command.
struct ScrollHost {
    // The row whose window `w` is (of the given id), -1 none.
    int (*rowofbutton)(HWND w, int id) = nullptr;
    // Focuses row r's edit and makes it the current row.
    void (*focusrow)(int r) = nullptr;
    // Owner-drawn buttons (browse and structure-first).
    void (*drawbutton)(const DRAWITEMSTRUCT* d, bool pressed) = nullptr;
    // WM_CTLCOLOR* of a child: the brush to paint it with, 0 for the default.
    HBRUSH (*ctlcolor)(UINT msg, HDC dc, HWND child) = nullptr;
};
extern ScrollHost scrollHost;

ATOM registerscrollingclass(HINSTANCE hInst, HBRUSH hBrush, BOOL bUseBrush);
// The object a container is created for (QvxCreateWindow).
class QvxWindow;
QvxWindow& scrollingwindowobject();
// Measures the children and sets up the scrolling.
void initscrollingwindow(HWND hWnd, int nLineX, int nLineY, BOOL bHideOutside);
// Moves the container to pRect and scrolls back to the origin.
void movescrollingwindow(HWND hWnd, const RECT* pRect, BOOL bRepaint);
// Places every child again where it is (the hide-outside rule; repaints).
void refreshscrollingwindow(HWND hWnd);
// The container's state (zeros when it has none).
ScrollState scrollingstate(HWND hWnd);

}  // namespace qvx
