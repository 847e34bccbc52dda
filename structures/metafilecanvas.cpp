/*
 * Turns drawing calls into metafile records and keeps the bounding box of what they cover. A shape
 * selects the pen and brush it needs, and text its font and background mode; pen, brush and mode
 * records are written only when they change. The shape's own record and a larger box go with it.
 * Finish comes last: it hands the box to the writer and returns the bytes.
 */
#include "structures/metafilecanvas.h"

#include <algorithm>
#include <string>

namespace qvx {

namespace {
constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kHollow = 0xFFFFFFFFu;
}  // namespace

MetafileCanvas::MetafileCanvas() : wmf_(0, 0, 1, 1, 96) {}

void MetafileCanvas::Cover(int32_t l, int32_t t, int32_t r, int32_t b) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    // The first shape replaces the zero box, so the origin is not drawn into it: a lone line from
    // 50 to 80 gives 50 to 80, not 0 to 80.
    if (!drawn_) {
        left_ = l, top_ = t, right_ = r, bottom_ = b;
        drawn_ = true;
        return;
    }
    left_ = std::min(left_, l), top_ = std::min(top_, t);
    right_ = std::max(right_, r), bottom_ = std::max(bottom_, b);
}

void MetafileCanvas::UsePen(PenKind p) {
    // Pen and brush both start at kNone, so the first use of each always writes a record.
    if (pen_ == p) return;
    pen_ = p;
    wmf_.Pen(kBlack, 1, p == PenKind::kDot ? WmfWriter::kDot : p == PenKind::kNull ? WmfWriter::kNoPen
                                                                                    : WmfWriter::kSolid);
}

void MetafileCanvas::UseBrush(BrushKind b) {
    if (brush_ == b) return;
    brush_ = b;
    wmf_.Brush(b == BrushKind::kBlack ? kBlack : b == BrushKind::kWhite ? kWhite : kHollow);
}

void MetafileCanvas::UseFont() {
    // The font record waits for the first text, so a font pushed and popped unused leaves no
    // record.
    if (fontMade_ || fonts_.empty()) return;
    wmf_.Font(fonts_.back());
    fontMade_ = true;
}

void MetafileCanvas::Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool dotted) {
    UsePen(dotted ? PenKind::kDot : PenKind::kSolid);
    wmf_.Line(x0, y0, x1, y1);
    Cover(x0, y0, x1, y1);
}

void MetafileCanvas::Polygon(const StrucPoint* p, int n, bool filled) {
    if (n < 3 || n > 8) return;  // as the GDI canvas draws them
    std::vector<int> xy;
    for (int i = 0; i < n; ++i) {
        xy.push_back(p[i].x);
        xy.push_back(p[i].y);
        Cover(p[i].x, p[i].y, p[i].x, p[i].y);
    }
    UsePen(PenKind::kSolid);
    UseBrush(filled ? BrushKind::kBlack : BrushKind::kHollow);
    wmf_.Polygon(xy);
}

void MetafileCanvas::Ellipse(int32_t l, int32_t t, int32_t r, int32_t b) {
    UsePen(PenKind::kSolid);
    UseBrush(BrushKind::kBlack);
    wmf_.Ellipse(l, t, r, b);
    Cover(l, t, r, b);
}

void MetafileCanvas::WhiteCell(int32_t l, int32_t t, int32_t r, int32_t b) {
    // Without a pen a rectangle fills all but its right and bottom edges.
    UsePen(PenKind::kNull);
    UseBrush(BrushKind::kWhite);
    wmf_.Rectangle(l, t, r + 1, b + 1);
    Cover(l, t, r, b);
}

void MetafileCanvas::Text(int32_t x, int32_t y, const char* s, int n, bool transparent) {
    if (n <= 0) return;
    UseFont();
    const int mode = transparent ? WmfWriter::kTransparent : WmfWriter::kOpaque;
    if (bkMode_ != mode) {
        wmf_.BackgroundMode(WmfWriter::BkMode(mode));
        if (mode == WmfWriter::kOpaque && bkMode_ == 0) wmf_.BackgroundColour(kWhite);
        bkMode_ = mode;
    }
    wmf_.Text(x, y, std::string(s, size_t(n)));
    const StrucSize z = TextExtent(s, n);
    Cover(x, y, x + z.cx, y + z.cy);
}

bool MetafileCanvas::PushFont(const LogFont& lf, StrucTextMetrics* tm) {
    // When the base class refuses, fonts_ stays as it was and lists just the fonts that were
    // really pushed.
    if (!FakeMeasureCanvas::PushFont(lf, tm)) return false;
    fonts_.push_back(lf);
    fontMade_ = false;
    return true;
}

void MetafileCanvas::PopFont() {
    FakeMeasureCanvas::PopFont();
    if (fonts_.empty()) return;
    fonts_.pop_back();
    // The font below must be made again before more text, as the popped one may still be selected
    // in the metafile.
    fontMade_ = false;
}

std::vector<uint8_t> MetafileCanvas::Finish(int margin) {
    if (drawn_)
        wmf_.SetBox(left_ - margin, top_ - margin, right_ + margin, bottom_ + margin);
    return wmf_.Finish();
}

}  // namespace qvx
