// Bitmaps into the document writer: the writer takes pixels, copied here
// inside the call, so the caller may delete the bitmap right after.
#pragma once

#include <windows.h>

#include "platform/qvxword.h"

namespace qvx {

// The bitmap's pixels as grey levels; false for a missing or unreadable one.
bool QvxPictureFromBitmap(HBITMAP bmp, QvxPicture* out);
void QvxWordCellBitmap(const char* text, long width, int lastInRow, int style, HBITMAP bmp);
void QvxWordPictureBitmap(HBITMAP bmp, long width);

}  // namespace qvx
