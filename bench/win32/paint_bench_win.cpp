// The painter's benchmark under Windows, a plain loop (no Google Benchmark
// here): caffeine and the generated structure of 100 atoms painted through
// GDI into a 24-bit DIB section and into an enhanced metafile (made, painted
// and closed each time, which alone costs what the first line shows). Prints
// microseconds a paint; aim: under 1 ms.
#include <windows.h>

#include <cstdio>

#include "bench/paintset.h"
#include "structures/win32/gdicanvas.h"

namespace {

double Now() {
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) * 1e6 / double(f.QuadPart);
}

template <class F>
double PerCall(F&& f) {
    f();  // fonts and caches warm
    int n = 0;
    const double start = Now();
    double now = start;
    while (now - start < 500000 && n < 100000) {
        f();
        ++n;
        now = Now();
    }
    return (now - start) / n;
}

}  // namespace

int main() {
    qvxbench::PaintSet& set = qvxbench::Drawings();
    if (!set.ok) return 1;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = 1280;
    bi.bmiHeader.biHeight = 256;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bmp);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(255, 255, 255));
    const struct {
        const char* name;
        const qvx::ConnectionTable* ct;
    } drawings[] = {{"caffeine", &set.caffeine}, {"fused rings, 100 atoms", &set.fused}};
    // What making and closing an empty metafile costs alone.
    const double empty =
        PerCall([&] { DeleteEnhMetaFile(CloseEnhMetaFile(CreateEnhMetaFileA(screen, nullptr, nullptr, nullptr))); });
    std::printf("%-24s               EMF %8.1f us\n", "an empty metafile", empty);
    for (const auto& d : drawings) {
        const double dib = PerCall([&] {
            qvx::GdiCanvas c(dc);
            qvx::paintstructure(*d.ct, c, 0, 0);
            GdiFlush();
        });
        const double emf = PerCall([&] {
            HDC meta = CreateEnhMetaFileA(screen, nullptr, nullptr, nullptr);
            {
                qvx::GdiCanvas c(meta);
                qvx::paintstructure(*d.ct, c, 0, 0);
            }
            DeleteEnhMetaFile(CloseEnhMetaFile(meta));
        });
        std::printf("%-24s DIB %8.1f us   EMF %8.1f us\n", d.name, dib, emf);
    }
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return 0;
}
