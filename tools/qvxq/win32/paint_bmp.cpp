// qvxq.exe paint --bmp: the current drawing painted through GDI into a
// white 24-bit DIB section as large as the drawing's extent and its margin,
// written as a bitmap file; the primitives are recorded on the way.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "structures/ctcoord.h"
#include "structures/drawmetrics.h"
#include "structures/painter.h"
#include "structures/win32/gdicanvas.h"
#include "structures/win32/painter_win.h"

namespace qvxq {

namespace {

constexpr int kMargin = 24;
constexpr int kMaxSide = 4096;

// The pixels start right after the two headers, at 14 + 40 = 54 bytes. The file is closed even
// after a short write, and a failing close also makes the result false, since buffered data may
// only reach the disk then.
bool WriteBitmapFile(const std::string& path, const BITMAPINFOHEADER& bih, const void* bits, DWORD size) {
    BITMAPFILEHEADER bfh{};
    bfh.bfType = 0x4D42;  // "BM"
    bfh.bfOffBits = sizeof bfh + sizeof bih;
    bfh.bfSize = bfh.bfOffBits + size;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(&bfh, sizeof bfh, 1, f) == 1 && std::fwrite(&bih, sizeof bih, 1, f) == 1 &&
              std::fwrite(bits, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

}  // namespace

bool PaintBitmap(const std::string& path, int bClip, int bPrintFont, std::string* lines) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // The metrics are filled from the screen before the extent is taken, because the extent is
    // computed from the current metrics.
    qvx::filldrawmetrics(qvx::MeasureDevice(screen), qvx::DrawMetrics);
    ReleaseDC(nullptr, screen);
    const qvx::StrucRect ext = qvx::structureextent(qvx::CurrentStructure(), qvx::CurrentStrucMetrics());
    // The margin is added at the right and bottom only, then the side is held between 32 and 4096:
    // an extent of 300 gives 324, one of 5000 gives 4096 and the rest is cut off.
    const int w = std::max(32, std::min(kMaxSide, int(ext.right) + kMargin));
    const int h = std::max(32, std::min(kMaxSide, int(ext.bottom) + kMargin));
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    // A positive height makes the rows run bottom-up, the order a bitmap file expects, so the bits
    // can be written unchanged.
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bmp = dc ? CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    if (!bmp) {
        if (dc) DeleteDC(dc);
        std::fprintf(stderr, "qvxq: no %d x %d bitmap\n", w, h);
        return false;
    }
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT all = {0, 0, w, h};
    FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(255, 255, 255));
    qvx::RecordingCanvas rec;
    {
        qvx::GdiCanvas gdi(dc);
        qvx::TeeCanvas tee(gdi, rec);
        qvx::paintstructure(tee, bClip, bPrintFont);
    }
    // GDI may batch its drawing; the section's memory is complete only after the flush.
    GdiFlush();
    // Each row is padded to a multiple of 4 bytes: a width of 325 takes 975 bytes, rounded up to
    // 976.
    const DWORD size = DWORD(((w * 3 + 3) & ~3) * h);
    const bool ok = WriteBitmapFile(path, bi.bmiHeader, bits, size);
    // A bitmap still selected into a device context cannot be deleted, so the old one is selected
    // back first.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    if (!ok) {
        std::fprintf(stderr, "qvxq: cannot write %s\n", path.c_str());
        return false;
    }
    *lines = rec.Dump();
    return true;
}

}  // namespace qvxq
