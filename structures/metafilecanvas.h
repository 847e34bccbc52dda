// A structure canvas that writes a placeable metafile: the painter's
// primitives as the GDI canvas draws them (black one-pixel pens, black and
// hollow brushes, white cells, text in the pushed fonts), measured as fixed
// cells (FakeMeasureCanvas). The metafile's box is what was drawn and a
// margin, 96 units an inch, so it plays back at the drawing's own size.
#pragma once

#include <cstdint>
#include <vector>

#include "structures/struccanvas.h"
#include "structures/wmfwrite.h"

namespace qvx {

class MetafileCanvas : public FakeMeasureCanvas {
public:
    MetafileCanvas();
    void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool dotted) override;
    void Polygon(const StrucPoint* p, int n, bool filled) override;
    void Ellipse(int32_t l, int32_t t, int32_t r, int32_t b) override;
    void WhiteCell(int32_t l, int32_t t, int32_t r, int32_t b) override;
    void Text(int32_t x, int32_t y, const char* s, int n, bool transparent) override;
    bool PushFont(const LogFont& lf, StrucTextMetrics* tm) override;
    void PopFont() override;

    // Whether anything was drawn.
    bool Drawn() const { return drawn_; }
    // The metafile: the drawn area grown by `margin` units on every side
    // (an empty 1 x 1 box when nothing was drawn).
    std::vector<uint8_t> Finish(int margin);

private:
    enum class PenKind { kNone, kSolid, kDot, kNull };
    enum class BrushKind { kNone, kBlack, kHollow, kWhite };
    void UsePen(PenKind p);
    void UseBrush(BrushKind b);
    void UseFont();
    void Cover(int32_t l, int32_t t, int32_t r, int32_t b);

    WmfWriter wmf_;
    PenKind pen_ = PenKind::kNone;
    BrushKind brush_ = BrushKind::kNone;
    std::vector<LogFont> fonts_;
    bool fontMade_ = false;  // the current font is the metafile's
    int bkMode_ = 0;
    bool drawn_ = false;
    int32_t left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
};

}  // namespace qvx
