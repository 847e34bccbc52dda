// The window-dependent part of the utility library: per-window data blocks,
// window text through global blocks, the default printer and the printing
// abort box.
#pragma once

#include <windows.h>

#include <cstddef>

#include "platform/qvxdll.h"

namespace qvx {

// A copy of `size` bytes becomes the window's data block; the block lives in
// the window's extra bytes at `offset` (0 for our classes, DWLP_USER for a
// dialog). An existing block is replaced. 1 on success.
int QvxSetWindowData(HWND hwnd, int offset, const void* data, size_t size);
// Copies the block (at most `size` bytes) into `buffer`; 0 when the window
// has none.
int QvxGetWindowData(HWND hwnd, int offset, void* buffer, size_t size);
// Frees the block (called at WM_DESTROY).
void QvxFreeWindowData(HWND hwnd, int offset);

// The window's text with its terminator in a new block, or nullptr.
BlockHandle QvxGetWindowTextGlobal(HWND hwnd);
// The control's text from the block (its text up to the terminator or end).
int QvxSetWindowTextGlobal(HWND hwnd, const GlobalBlock* block, int reserved);
// Inserts the text at the edit control's caret.
void QvxEditInsertText(HWND edit, int reserved, const char* text);

// A device context of the default printer, or nullptr; the caller deletes it.
HDC QvxGetPrinterDC(HWND owner, int a, int b, int c);

// A modeless box with the text and a cancel button; its handle or nullptr.
HWND QvxOpenAbortBox(HWND owner, const char* caption, const char* text, int reserved);
// Shows the text (when given) and handles waiting messages; 2 when the
// user cancelled, else 1.
int QvxUpdateAbortBox(HWND box, int reserved, const char* text);
void QvxCloseAbortBox(HWND box);

}  // namespace qvx
