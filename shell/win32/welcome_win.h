// The welcome screen and the program's bitmap-file services: a bitmap file
// stretched over a window, and the owner-drawn buttons' bitmap resources.
#pragma once

#include <windows.h>

#include "shell/welcome.h"

namespace qvx {

// Once at start-up after the main window exists; returns when its modal
// screens are closed (a modeless one stays).
void showwelcome(HWND hWndMain);
// Takes down a modeless welcome screen.
void closewelcome(HWND hWnd);

// 1 when the file is a bitmap file whose headers and pixels lie inside it.
int loadbmpfile(const char* szPath, BmpFileData* pBmp);
void freebmpfile(BmpFileData* pBmp);
// Stretches the bitmap file over the window's client area; nothing for a
// file that does not load.
void paintbitmapfile(HWND hWnd, HDC hdc, const char* szPath);
// Paints a "BM" bitmap resource over the rectangle; 1 when painted.
int paintdibresource(HDC hdc, const RECT* pRect, HGLOBAL hRes);
// The search screen's browse and structure-search-order buttons.
void drawbrowsebutton(HDC hdc, const RECT* pRect, BOOL bPressed);
void drawarrowbutton(HDC hdc, const RECT* pRect, BOOL bPressed);
// The same; false when the resource is missing or not a bitmap file.
bool paintbuttonbitmap(HDC hdc, const RECT* pRect, bool bPressed, bool bArrow);

}  // namespace qvx
