/*
 * Turns a GDI bitmap into the grey picture the document writer takes. The pixels are fetched as
 * 32-bit values into a local buffer and reduced to one byte each, and the two writer calls pass
 * the result on from a local picture. Nothing keeps the bitmap handle.
 */
#include "platform/win32/qvxword_win.h"

#include <cstring>
#include <vector>

namespace qvx {

bool QvxPictureFromBitmap(HBITMAP bmp, QvxPicture* out) {
    if (!bmp || !out)
        return false;
    BITMAP bm;
    if (GetObjectA(bmp, sizeof bm, &bm) != sizeof bm || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return false;
    BITMAPINFO bi;
    std::memset(&bi, 0, sizeof bi);
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = bm.bmWidth;
    bi.bmiHeader.biHeight = -bm.bmHeight;  // top row first
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> px(size_t(bm.bmWidth) * size_t(bm.bmHeight));
    HDC dc = GetDC(nullptr);
    int rows = GetDIBits(dc, bmp, 0, UINT(bm.bmHeight), px.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    // A short read counts as failure, and out is still untouched at this point.
    if (rows != bm.bmHeight)
        return false;
    out->width = bm.bmWidth;
    out->height = bm.bmHeight;
    out->grey.resize(px.size());
    for (size_t i = 0; i < px.size(); ++i) {
        uint32_t p = px[i];
        unsigned b = p & 0xFF, g = (p >> 8) & 0xFF, r = (p >> 16) & 0xFF;
        // The weights add up to 1000 and the 500 rounds to nearest: pure red gives (76245 + 500) /
        // 1000 = 76.
        out->grey[i] = uint8_t((r * 299 + g * 587 + b * 114 + 500) / 1000);
    }
    return true;
}

void QvxWordCellBitmap(const char* text, long width, int lastInRow, int style, HBITMAP bmp) {
    QvxPicture pic;
    // The cell is written even without a picture, so its text and the end of the row are not lost.
    bool have = QvxPictureFromBitmap(bmp, &pic);
    QvxWordCell(text, width, lastInRow, style, have ? &pic : nullptr);
}

void QvxWordPictureBitmap(HBITMAP bmp, long width) {
    QvxPicture pic;
    if (QvxPictureFromBitmap(bmp, &pic))
        QvxWordPicture(&pic, width);
}

}  // namespace qvx
