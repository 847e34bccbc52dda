// Pixels of a window or a DIB section for Wine tests: read back, looked at
// and saved as a bitmap file (look at the PNG made from it).
#pragma once

#include <windows.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace qvxtest {

// The client area's pixels.
struct Shot {
    int w = 0, h = 0;
    std::vector<uint32_t> px;  // 0x00RRGGBB, top row first
    uint32_t at(int x, int y) const { return px[size_t(y) * w + x]; }
    bool ink(int x, int y) const { return (at(x, y) & 0xFFFFFF) != 0xFFFFFF; }
};

// A w x h rectangle of `src` from (x, y).
inline Shot CaptureDc(HDC src, int x, int y, int w, int h) {
    Shot s;
    s.w = w;
    s.h = h;
    HDC mem = CreateCompatibleDC(src);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(src, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, dib);
    BitBlt(mem, 0, 0, w, h, src, x, y, SRCCOPY);
    GdiFlush();
    s.px.assign(static_cast<uint32_t*>(bits), static_cast<uint32_t*>(bits) + size_t(w) * h);
    for (uint32_t& p : s.px) p &= 0xFFFFFF;
    SelectObject(mem, old);
    DeleteObject(dib);
    DeleteDC(mem);
    return s;
}

// The client area's pixels through the window's own DC.
inline Shot Capture(HWND w) {
    RECT rc;
    GetClientRect(w, &rc);
    HDC dc = GetDC(w);
    Shot s = CaptureDc(dc, 0, 0, rc.right, rc.bottom);
    ReleaseDC(w, dc);
    return s;
}

// What the screen shows of the client area of `w` (a window of another
// process too; it must not be covered).
inline Shot CaptureOnScreen(HWND w) {
    RECT rc;
    GetClientRect(w, &rc);
    POINT o{0, 0};
    ClientToScreen(w, &o);
    HDC screen = GetDC(nullptr);
    Shot s = CaptureDc(screen, o.x, o.y, rc.right, rc.bottom);
    ReleaseDC(nullptr, screen);
    return s;
}

inline void SaveBmp(const Shot& s, const std::string& path) {
    BITMAPFILEHEADER fh{};
    BITMAPINFOHEADER ih{};
    ih.biSize = sizeof ih;
    ih.biWidth = s.w;
    ih.biHeight = -s.h;
    ih.biPlanes = 1;
    ih.biBitCount = 32;
    const DWORD bytes = DWORD(s.px.size() * 4);
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof ih;
    fh.bfSize = fh.bfOffBits + bytes;
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(&fh), sizeof fh);
    f.write(reinterpret_cast<const char*>(&ih), sizeof ih);
    f.write(reinterpret_cast<const char*>(s.px.data()), bytes);
}

// Rows [y0, y1) of columns [x0, x1) hold ink.
inline bool AnyInk(const Shot& s, int x0, int x1, int y0, int y1) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (s.ink(x, y)) return true;
    return false;
}

// The lowest row with ink in columns [x0, x1), -1 when none.
inline int LowestInk(const Shot& s, int x0, int x1, int y0, int y1) {
    int low = -1;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (s.ink(x, y)) low = y;
    return low;
}

// A white 32-bit top-down DIB section selected into a memory DC.
class DibCanvas {
public:
    DibCanvas(int w, int h) : w_(w), h_(h) {
        HDC screen = GetDC(nullptr);
        dc_ = CreateCompatibleDC(screen);
        ReleaseDC(nullptr, screen);
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        dib_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits_, nullptr, 0);
        old_ = SelectObject(dc_, dib_);
        RECT all = {0, 0, w, h};
        FillRect(dc_, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
        SetBkMode(dc_, OPAQUE);
        SetBkColor(dc_, RGB(255, 255, 255));
    }
    ~DibCanvas() {
        SelectObject(dc_, old_);
        DeleteObject(dib_);
        DeleteDC(dc_);
    }
    DibCanvas(const DibCanvas&) = delete;
    DibCanvas& operator=(const DibCanvas&) = delete;
    HDC dc() const { return dc_; }
    Shot shot() const {
        GdiFlush();
        Shot s;
        s.w = w_;
        s.h = h_;
        const uint32_t* p = static_cast<const uint32_t*>(bits_);
        s.px.assign(p, p + size_t(w_) * h_);
        return s;
    }

private:
    int w_, h_;
    HDC dc_;
    HBITMAP dib_;
    HGDIOBJ old_;
    void* bits_ = nullptr;
};

}  // namespace qvxtest
