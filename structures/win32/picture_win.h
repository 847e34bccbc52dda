// Pictures on Windows: ZOL drawings as enhanced metafiles, placeable
// metafiles as memory metafiles sized for a device, the "WMFViewer" window
// and the clipboard copy. Every picture is read and checked by the portable
// readers (structures/picsource.h, structures/picformat.h) first.
#pragma once

#include <windows.h>

#include <string>

namespace qvx {

// The enhanced metafile of the current ZOL drawing (valid while the current
// picture is one).
extern HENHMETAFILE hZolEmf;
// The viewer window, nullptr while none is open.
extern HWND hWMFViewer;

// Connects the picture lookup to the ZOL painter (drawings become hZolEmf)
// and owns its boxes by hOwner.
void InstallPictureSide(HWND hOwner);

// Parses, lays out and paints a ZOL drawing into a new memory enhanced
// metafile with the screen as reference device.
BOOL create_metafile(HWND hWnd, const std::string& text, HENHMETAFILE* phEmf);

// The current metafile picture (store record or file) as a memory metafile
// with xExt and yExt in pixels of hWnd's screen; mm is left to the caller.
BOOL getviewermetafile(HWND hWnd, METAFILEPICT* pMFP);
// The current picture for printing on hDC (and for the view's picture
// control): a metafile sized by hDC's LOGPIXELSX/Y from the store or, for
// per-record pictures, from the file szPath; or (*pbZol TRUE, edition 2)
// the ZOL drawing in *phEmf scaled by k. FALSE when there is none.
BOOL getprintmetafile(const char* szPath, HDC hDC, METAFILEPICT* pMFP, BOOL* pbZol,
                      HENHMETAFILE* phEmf);

// Registers the "WMFViewer" class; FALSE on failure.
BOOL registerwmfviewer(HINSTANCE hInstance);
// Shows the current picture (isimageavailable has run for lRecord) in the
// viewer owned by hParent, or brings an open viewer to the top.
void displayimage(HWND hParent, int nImage, long lRecord);
// Puts the current picture on the clipboard: ZOL drawings as
// CF_ENHMETAFILE, metafiles as CF_METAFILEPICT (0.01 mm), bitmaps as CF_DIB.
// No picture: the clipboard is emptied.
void CopyIMAGEToClipboard(HWND hWnd);

}  // namespace qvx
