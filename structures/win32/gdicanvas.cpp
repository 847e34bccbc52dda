/*
 * Draws lines, shapes and text into a borrowed device context, keeping its own record of the
 * selected pen and brush so that repeated calls skip needless selection. The shape methods go
 * through UsePen and UseBrush; selecting a pen or brush directly on dc() would make that record
 * wrong. Fonts form a stack: PushFont selects a new one over the last and PopFont goes back.
 * MeasureDevice stands apart and needs no canvas.
 */
#include "structures/win32/gdicanvas.h"

#include "config/win32/logfont_win.h"

namespace qvx {

// The initialisers run in the order the members are declared: the pens and brushes must exist
// before oldPen_ and oldBrush_ are filled by selecting them.
GdiCanvas::GdiCanvas(HDC dc)
    : dc_(dc),
      solid_(CreatePen(PS_SOLID, 1, RGB(0, 0, 0))),
      dot_(CreatePen(PS_DOT, 1, RGB(0, 0, 0))),
      black_(CreateSolidBrush(RGB(0, 0, 0))),
      white_(CreateSolidBrush(RGB(255, 255, 255))),
      oldPen_(SelectObject(dc, solid_)),
      oldBrush_(SelectObject(dc, black_)),
      oldText_(SetTextColor(dc, RGB(0, 0, 0))) {
    pen_ = solid_;
    brush_ = black_;
}

GdiCanvas::~GdiCanvas() {
    while (!fonts_.empty()) PopFont();
    // GDI will not delete an object that is still selected, so the context's own pen and brush go
    // back before the deletions.
    SelectObject(dc_, oldPen_);
    SelectObject(dc_, oldBrush_);
    SetTextColor(dc_, oldText_);
    DeleteObject(solid_);
    DeleteObject(dot_);
    DeleteObject(black_);
    DeleteObject(white_);
}

void GdiCanvas::UsePen(HPEN pen) {
    if (pen_ != pen) SelectObject(dc_, pen);
    pen_ = pen;
}

void GdiCanvas::UseBrush(HGDIOBJ brush) {
    if (brush_ != brush) SelectObject(dc_, brush);
    brush_ = brush;
}

void GdiCanvas::Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool dotted) {
    UsePen(dotted ? dot_ : solid_);
    // LineTo leaves out the end point: from (0,0) to (5,0) it sets pixels 0 to 4.
    MoveToEx(dc_, x0, y0, nullptr);
    LineTo(dc_, x1, y1);
}

void GdiCanvas::Polygon(const StrucPoint* p, int n, bool filled) {
    POINT q[8];
    // The buffer holds eight points; a longer list, or fewer than two points, draws nothing.
    if (n < 2 || n > 8) return;
    for (int i = 0; i < n; ++i) q[i] = POINT{p[i].x, p[i].y};
    UsePen(solid_);
    // The stock null brush leaves the inside untouched while the outline is still drawn; being a
    // stock object, it needs no deletion.
    UseBrush(filled ? static_cast<HGDIOBJ>(black_) : GetStockObject(NULL_BRUSH));
    ::Polygon(dc_, q, n);
}

void GdiCanvas::Ellipse(int32_t l, int32_t t, int32_t r, int32_t b) {
    UsePen(solid_);
    UseBrush(black_);
    ::Ellipse(dc_, l, t, r, b);
}

void GdiCanvas::WhiteCell(int32_t l, int32_t t, int32_t r, int32_t b) {
    RECT rc = {l, t, r, b};
    // FillRect takes its brush as an argument, so the tracked brush stays valid. The right and
    // bottom edges are left out: 0 to 10 fills pixels 0 to 9.
    FillRect(dc_, &rc, white_);
}

void GdiCanvas::Text(int32_t x, int32_t y, const char* s, int n, bool transparent) {
    const int mode = transparent ? SetBkMode(dc_, TRANSPARENT) : 0;
    TextOutA(dc_, x, y, s, n);
    if (transparent) SetBkMode(dc_, mode);
}

bool GdiCanvas::PushFont(const LogFont& lf, StrucTextMetrics* tm) {
    const LOGFONTA f = ToLOGFONT(lf);
    HFONT font = CreateFontIndirectA(&f);
    // On failure nothing is pushed, so the caller must not call PopFont for it: that would remove
    // the font below.
    if (!font) return false;
    fonts_.push_back(MadeFont{font, SelectObject(dc_, font)});
    // Measured after the new font is selected, so the figures are that font's.
    if (tm) *tm = TextMetrics();
    return true;
}

void GdiCanvas::PopFont() {
    if (fonts_.empty()) return;
    // The earlier font must be selected again before this one can be deleted.
    SelectObject(dc_, fonts_.back().before);
    DeleteObject(fonts_.back().font);
    fonts_.pop_back();
}

StrucTextMetrics GdiCanvas::TextMetrics() {
    TEXTMETRICA m{};
    GetTextMetricsA(dc_, &m);
    StrucTextMetrics tm;
    tm.tmHeight = m.tmHeight;
    tm.tmAveCharWidth = m.tmAveCharWidth;
    tm.tmAscent = m.tmAscent;
    tm.tmInternalLeading = m.tmInternalLeading;
    tm.tmExternalLeading = m.tmExternalLeading;
    return tm;
}

StrucSize GdiCanvas::TextExtent(const char* s, int n) {
    // Zeroed first, so a failed measurement gives an empty size.
    SIZE z{};
    GetTextExtentPoint32A(dc_, s, n, &z);
    return StrucSize{z.cx, z.cy};
}

DeviceMetrics MeasureDevice(HDC dc) {
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    DeviceMetrics m;
    m.tmHeight = tm.tmHeight;
    m.tmAveCharWidth = tm.tmAveCharWidth;
    m.tmAscent = tm.tmAscent;
    m.tmInternalLeading = tm.tmInternalLeading;
    // The RES values are in pixels and the SIZE values in millimetres.
    m.horzRes = GetDeviceCaps(dc, HORZRES);
    m.vertRes = GetDeviceCaps(dc, VERTRES);
    m.horzSize = GetDeviceCaps(dc, HORZSIZE);
    m.vertSize = GetDeviceCaps(dc, VERTSIZE);
    m.aspectX = GetDeviceCaps(dc, ASPECTX);
    m.aspectY = GetDeviceCaps(dc, ASPECTY);
    // The caller's font goes back; the fixed font is a stock object and is not deleted.
    SelectObject(dc, old);
    return m;
}

}  // namespace qvx
