// The structure canvas over a GDI device context. One canvas serves one
// paint: it makes the black pens (solid and dotted) and the black and white
// brushes when it is made and deletes them, with every font it made, when
// it goes, putting the context's own objects and text colour back; no GDI
// object outlives it. Text is drawn in black; its background follows the
// context's mode unless drawn transparent.
#pragma once

#include <windows.h>

#include <vector>

#include "structures/drawmetrics.h"
#include "structures/struccanvas.h"

namespace qvx {

class GdiCanvas : public StrucCanvas {
public:
    explicit GdiCanvas(HDC dc);
    ~GdiCanvas() override;
    GdiCanvas(const GdiCanvas&) = delete;
    GdiCanvas& operator=(const GdiCanvas&) = delete;

    void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool dotted) override;
    void Polygon(const StrucPoint* p, int n, bool filled) override;
    void Ellipse(int32_t l, int32_t t, int32_t r, int32_t b) override;
    void WhiteCell(int32_t l, int32_t t, int32_t r, int32_t b) override;
    void Text(int32_t x, int32_t y, const char* s, int n, bool transparent) override;
    bool PushFont(const LogFont& lf, StrucTextMetrics* tm) override;
    void PopFont() override;
    StrucTextMetrics TextMetrics() override;
    StrucSize TextExtent(const char* s, int n) override;

    HDC dc() const { return dc_; }

private:
    void UsePen(HPEN pen);
    void UseBrush(HGDIOBJ brush);

    HDC dc_;
    HPEN solid_, dot_;
    HBRUSH black_, white_;
    HGDIOBJ oldPen_, oldBrush_;
    COLORREF oldText_;
    HGDIOBJ pen_ = nullptr, brush_ = nullptr;
    struct MadeFont {
        HFONT font;
        HGDIOBJ before;
    };
    std::vector<MadeFont> fonts_;
};

// What the device reports with the stock system fixed font selected: its
// text metrics, resolution and aspect (for filldrawmetrics).
DeviceMetrics MeasureDevice(HDC dc);

}  // namespace qvx
