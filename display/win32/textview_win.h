// The plain-text view in the record window: it has no window of its own and
// draws into the record window's text area, below its bars and left of its
// scroll bar, through the record window's DC.
//
// The record window, while records are shown as plain text:
//   WM_CREATE    settextviewframe, then settextmetrics (after its font is set)
//   WM_SIZE      sizetextview
//   WM_PAINT     painttextview, between BeginPaint and EndPaint
//   WM_VSCROLL   scrolltextview (display/textview.h), unless the report page is shown
//   mouse        mousetextview for WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP
//   WM_DESTROY   closetextview
//   Copy         copytextselection; Select All: selectalltext;
//                whether there is anything to copy: istextselection
//   a record     begintextfeed, the composer's feedtext and feeddiagram,
//                endtextfeed (display/textfeed.h)
#pragma once

#include <windows.h>

#include "display/textfeed.h"
#include "display/textview.h"

namespace qvx {

// The record window's parts the view uses.
struct TextViewFrame {
    HWND hViewWnd = nullptr;        // the record window
    HWND hViewBarWnd = nullptr;     // its bar child: the grey band is its size
    HWND hViewScrollBar = nullptr;  // its scroll-bar control (id 190)
    int bSecondViewBar = 0;         // the record window has a second bar
    double dViewWidthFactor = 1.0;  // widens the selection when the mask declares its widest line
};
// Hands the record window's parts to the view (and makes it the view's window).
void settextviewframe(const TextViewFrame& frame);
const TextViewFrame& textviewframe();

// Measures the view font in the view DC: the cell and the line height.
void settextmetrics();
void sizetextview(HWND hWnd, int width, int height);
void painttextview(HWND hWnd, const PAINTSTRUCT* ps);
void mousetextview(HWND hWnd, UINT message, WPARAM keys, int x, int y);
// The view is closed: the store is freed and the window forgotten.
void closetextview();

// The record window's DC set up for the view (font, origin at the text
// area, clipping); nested users share one. Message 184 when it cannot be had.
HDC gettextdc();
void releasetextdc();

// The place where the structure code draws a diagram line (its structure,
// or the structure program's painting of the line's query slot) into
// `rows`, the line's visible rows in the view DC's coordinates; lineTop is
// where the line itself starts. Unset, a framed placeholder is drawn.
extern void (*pfnPaintTextDiagram)(HDC dc, const TextLine& line, const RECT& rows, int lineTop);
// Set by the report page: called after each size of the record window so
// that the page can follow it while it is shown.
extern void (*pfnTextViewSized)(HWND hWnd);

}  // namespace qvx
