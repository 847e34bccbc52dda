// The user controls on Windows: icon 451, bitmap 659, metafiles and
// drawing with GDI on the context's DC (display/sgmluser.h).
#pragma once

#include <windows.h>

#include "display/sgmluser.h"

namespace qvx {

// Installs the GDI platform for every context (start-up).
void InstallSgmlUserControls();

// Code 1's first steps, the structure-search link's: have the structure
// program put the drawing of `name` on the clipboard as CF_METAFILEPICT
// (starting the program, minimised and not activated, when no
// conversation runs); nonzero when it did. Unset while there is no link:
// a structure picture then shows a framed placeholder with its name.
extern int (*pfnStructureToClipboard)(HWND hWnd, const char* name);
// Codes 9 and 19: the record picture at `path` sized for the device
// (structures/win32/pictures_win.h installs getprintmetafile).
extern BOOL (*pfnGetPrintMetafile)(const char* path, HDC hDC, METAFILEPICT* pMFP, BOOL* pbZol,
                                   HENHMETAFILE* phEmf);

// The structure's drawing taken over from the clipboard into *pMFP: the
// record copied and the metafile copied, so that the control owns its own
// whatever happens to the clipboard. FALSE when there is none.
BOOL GetStructureMetaFilePict(HWND hWnd, int a, int b, const char* name, METAFILEPICT* pMFP);
BOOL CopyMetaHandleFromClipboardData(HANDLE hData, METAFILEPICT* pMFP);

// The whole bitmap stretched into the rectangle (nothing without one).
void DrawStretchedBitmap(HDC hDC, HBITMAP hBitmap, int x, int y, int width, int height);

}  // namespace qvx
