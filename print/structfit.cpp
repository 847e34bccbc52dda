/*
 * Carries the current drawing onto a printer page by working out a mapping, rewriting the atom
 * coordinates through it and painting the result. fitstructurerect collects source and destination
 * edges object by object, then corrects the mapping for proportions and for the size limit,
 * leaving its scales in the bond gap and text scale globals. printstructure saves those globals,
 * runs the fit, sizes the label font from dTextScale, places the labels again and paints through
 * an offset canvas. The globals are put back at the end; the atom coordinates stay rewritten.
 */
#include "print/structfit.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "config/ini.h"
#include "support/resource.h"
#include "structures/drawgeom.h"
#include "structures/drawmetrics.h"
#include "structures/painter.h"
#include "structures/strucfix.h"
#include "structures/textitems.h"

namespace qvx {

namespace {

// Half the source extent is added before the division, so a positive quotient rounds to the
// nearest: p 1 in a source of 0..4 onto 10..20 gives (2 + 10) / 4 = 3, plus 10 is 13. The product
// is taken in 64 bits and the result held to the int32_t range, so far-off points do not wrap
// around.
int32_t MapOne(int32_t p, int32_t s0, int32_t se, int32_t d0, int32_t de) {
    if (se == 0) return INT32_MAX;
    int64_t v = (int64_t(se) / 2 + (int64_t(p) - s0) * de) / se + d0;
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return int32_t(v);
}

// Halves go away from zero on both sides: 2.5 gives 3, -2.5 gives -3.
int32_t RoundAway(double v) { return int32_t(std::lround(v)); }

bool HasDigit(const std::string& s) {
    for (char ch : s)
        if (ch >= '0' && ch <= '9') return true;
    return false;
}

// Edges rather than origin and extent, so that the fit can move one side and leave the opposite
// one where it is.
struct Edges {
    int32_t left, top, right, bottom;
};

StrucMapping MakeMapping(const Edges& s, const Edges& d) {
    StrucMapping m;
    m.srcX = s.left;
    m.srcY = s.top;
    m.srcW = s.right - s.left;
    m.srcH = s.bottom - s.top;
    m.dstX = d.left;
    m.dstY = d.top;
    m.dstW = d.right - d.left;
    m.dstH = d.bottom - d.top;
    return m;
}

// An offset canvas: the rectangle's top left becomes (0, 0).
class OffsetCanvas : public StrucCanvas {
public:
    // Keeps a reference to the canvas, which must outlive this object.
    OffsetCanvas(StrucCanvas& c, int32_t dx, int32_t dy) : c_(c), dx_(dx), dy_(dy) {}
    void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool dotted) override {
        c_.Line(x0 + dx_, y0 + dy_, x1 + dx_, y1 + dy_, dotted);
    }
    void Polygon(const StrucPoint* p, int n, bool filled) override {
        // The caller's points are const and stay unshifted; the shift is made on a copy.
        std::vector<StrucPoint> q(p, p + n);
        for (auto& pt : q) {
            pt.x += dx_;
            pt.y += dy_;
        }
        c_.Polygon(q.data(), n, filled);
    }
    void Ellipse(int32_t l, int32_t t, int32_t r, int32_t b) override {
        c_.Ellipse(l + dx_, t + dy_, r + dx_, b + dy_);
    }
    void WhiteCell(int32_t l, int32_t t, int32_t r, int32_t b) override {
        c_.WhiteCell(l + dx_, t + dy_, r + dx_, b + dy_);
    }
    void Text(int32_t x, int32_t y, const char* s, int n, bool transparent) override {
        c_.Text(x + dx_, y + dy_, s, n, transparent);
    }
    // Font and measuring calls pass straight through, since a shift changes no size.
    bool PushFont(const LogFont& lf, StrucTextMetrics* tm) override { return c_.PushFont(lf, tm); }
    void PopFont() override { c_.PopFont(); }
    StrucTextMetrics TextMetrics() override { return c_.TextMetrics(); }
    StrucSize TextExtent(const char* s, int n) override { return c_.TextExtent(s, n); }

private:
    StrucCanvas& c_;
    int32_t dx_, dy_;
};

}  // namespace

int32_t StrucMapping::MapX(int32_t x) const { return MapOne(x, srcX, srcW, dstX, dstW); }
int32_t StrucMapping::MapY(int32_t y) const { return MapOne(y, srcY, srcH, dstY, dstH); }

// One pass over the objects finds the edges, a second step sets the scale, and only then are the
// coordinates rewritten, because the pass needs every object in the old coordinates. Nothing is
// written before the test of `any`, so a false return leaves the drawing and the globals alone.
bool fitstructurerect(ConnectionTable& ct, const StrucRect& dest, double xRatio, double yRatio,
                      const StrucMetrics& m, StrucMapping* out) {
    const int n = paintobjects(ct);
    const int h = m.LabelHeight(), cw = m.LabelWidth(), dx = m.LabelDx(), dy = m.LabelDy();
    bool any = false;
    Edges src{}, dst{};
    StrucMapping map;
    int32_t minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int i = 1; i < n; ++i) {
        int cls = CtAtomClass(ct, i);
        // The rewriting loop below skips the same classes, so these entries keep their old
        // coordinates.
        if (cls == 6 || cls == 7) continue;
        const CtAtom& a = ct.atoms[i];
        minX = any ? std::min(minX, a.x) : a.x;
        maxX = any ? std::max(maxX, a.x) : a.x;
        minY = any ? std::min(minY, a.y) : a.y;
        maxY = any ? std::max(maxY, a.y) : a.y;
        // The part of `dest` in which this object's own point may lie. With a label it shrinks by
        // the text around the point: for dest 0..100, width 6, dx 3 and a label of two characters,
        // x may run from 3 to 100 - (12 - 3) = 91, and a text from 88 to 100 still fits.
        Edges t{dest.left, dest.top, dest.right, dest.bottom};
        if (cls != 5 && !isbarevertex(ct, i)) {
            const char* s = AtomTypeString(a.type, a.b2);
            std::string label = s ? s : "";
            int32_t len = int32_t(label.size());
            t.left += dx;
            t.top += dy;
            t.right -= len * cw - dx;
            t.bottom -= h - dy;
            if (HasDigit(label)) t.bottom -= dy;
        }
        if (!any) {
            any = true;
            // The first object gets a source two units wide around it, so the mapping has an
            // extent to divide by from the start. An atom at x 10 gives 9..11, which onto 0..100
            // maps it to (1 + 100) / 2 = 50.
            src = {a.x - 1, a.y - 1, a.x + 1, a.y + 1};
            dst = t;
            map = MakeMapping(src, dst);
            continue;
        }
        // An object that maps inside its own limits moves nothing. One outside pins the edge it
        // passed: its coordinate becomes the source edge and its limit the destination edge. After
        // the first atom at 10, one at 30 maps to 1050, beyond 100, so the source becomes 9..30.
        // The two axes are tested separately.
        bool changed = false;
        int32_t mx = map.MapX(a.x), my = map.MapY(a.y);
        if (mx < t.left) {
            src.left = a.x;
            dst.left = t.left;
            changed = true;
        } else if (mx > t.right) {
            src.right = a.x;
            dst.right = t.right;
            changed = true;
        }
        if (my < t.top) {
            src.top = a.y;
            dst.top = t.top;
            changed = true;
        } else if (my > t.bottom) {
            src.bottom = a.y;
            dst.bottom = t.bottom;
            changed = true;
        }
        if (changed) map = MakeMapping(src, dst);
    }
    if (!any) return false;
    // Both extents are divisors from here on and must not be 0.
    if (map.srcW == 0) map.srcW = cw > 0 ? cw : 1;
    if (map.srcH == 0) map.srcH = h > 0 ? h : 1;
    // Written as negated comparisons so that a NaN is caught too. Both ratios are reset together,
    // which keeps the aspect at 1.
    if (!(xRatio > 0.0) || !(yRatio > 0.0)) xRatio = yRatio = 1.0;

    // The quotient of horizontal to vertical scale that keeps the proportions on a printer whose
    // pixels are not square.
    const double aspect = xRatio / yRatio;
    const bool spreadX = maxX > minX, spreadY = maxY > minY;
    double textScale = 0, gapScale = 0;  // exact scales, when set
    if (!spreadX || !spreadY) {
        // An axis along which the objects do not spread (a row of ions, one
        // atom) has no scale of its own: it takes the other's, or, with
        // neither, the largest (60 % of the screen size); each axis rescaled
        // about its middle, where such objects map.
        double scaleX = 0.6 * xRatio, scaleY = 0.6 * yRatio;
        if (spreadX) {
            scaleX = std::min(double(map.dstW) / map.srcW, scaleX);
            scaleY = scaleX / aspect;
        } else if (spreadY) {
            scaleY = std::min(double(map.dstH) / map.srcH, scaleY);
            scaleX = scaleY * aspect;
        }
        const int32_t w = RoundAway(map.srcW * scaleX), h = RoundAway(map.srcH * scaleY);
        map.dstX += RoundAway((map.dstW - w) / 2.0);
        map.dstW = w;
        map.dstY += RoundAway((map.dstH - h) / 2.0);
        map.dstH = h;
        // The exact scale is kept because the rounded extent is too coarse for a small source:
        // srcH 2 at scale 1.3 gives a dstH of 3, which would read back as 1.5.
        textScale = scaleY;
        gapScale = scaleX / xRatio;
    } else {
        // Proportions.
        const double sx = double(map.dstW) / map.srcW, sy = double(map.dstH) / map.srcH;
        // The axis with the smaller scale decides, the other is cut to match and centred. Source
        // 100 x 100 onto 200 x 300 with aspect 1 has scales 2 and 3: the height loses 100, dstH is
        // 200 and dstY moves down by 50.
        if (sy != 0.0 && sx / sy <= aspect) {
            int32_t excess = RoundAway(map.dstH - sx * map.srcH / aspect);
            map.dstH -= excess;
            map.dstY += RoundAway(excess / 2.0);
        } else {
            int32_t excess = RoundAway(map.dstW - sy * aspect * map.srcW);
            map.dstW -= excess;
            map.dstX += RoundAway(excess / 2.0);
        }
        // At most 60 % of the screen size in millimetres.
        if (double(map.dstW) / map.srcW > 0.6 * xRatio) {
            // With dstW 200, srcW 100 and xRatio 1 the width may be 60: ex is 140 and dstX moves
            // right by 70.
            int32_t ex = RoundAway(map.dstW - map.srcW * xRatio * 0.6);
            int32_t ey = RoundAway(map.dstH - map.srcH * yRatio * 0.6);
            map.dstW -= ex;
            map.dstX += RoundAway(ex / 2.0);
            map.dstH -= ey;
            map.dstY += RoundAway(ey / 2.0);
        }
    }
    for (int i = 1; i < n; ++i) {
        int cls = CtAtomClass(ct, i);
        if (cls == 6 || cls == 7) continue;
        ct.atoms[i].x = map.MapX(ct.atoms[i].x);
        ct.atoms[i].y = map.MapY(ct.atoms[i].y);
    }
    // The gaps are in millimetres, so the printer to screen ratio is divided out again. They are
    // multiplied in place: a second fit without restoring them would scale them twice, whereas
    // dTextScale is simply set.
    if (gapScale == 0) gapScale = double(map.dstW) / (map.srcW * xRatio);
    dBondGapMm *= gapScale;
    dBondGap2Mm *= gapScale;
    dTextScale = textScale != 0 ? textScale : double(map.dstH) / map.srcH;
    if (out) *out = map;
    return true;
}

bool printstructure(StrucCanvas& c, const StrucRect& rect, const PrinterCaps& caps) {
    if (caps.horzSize <= 0 || caps.vertSize <= 0) return false;
    const DrawMetricsRec savedMetrics = DrawMetrics;
    const double savedGap = dBondGapMm, savedGap2 = dBondGap2Mm, savedScale = dTextScale;
    const LogFont savedFont = InitSettings.lfAtomP;
    const int savedEnlarge = bPrintEnlarge;
    // Used on both ways out once the globals have been saved. It does not cover the atoms'
    // coordinates.
    auto restore = [&] {
        DrawMetrics = savedMetrics;
        dBondGapMm = savedGap;
        dBondGap2Mm = savedGap2;
        dTextScale = savedScale;
        InitSettings.lfAtomP = savedFont;
        bPrintEnlarge = savedEnlarge;
    };

    const double ppmX = double(caps.horzRes) / caps.horzSize;
    // Example: 4800 pixels over 200 mm are 24 per millimetre; against a screen with 4 the ratio is
    // 6.
    const double ppmY = double(caps.vertRes) / caps.vertSize;
    const double xRatio = savedMetrics.dPixPerMmX > 0 ? ppmX / savedMetrics.dPixPerMmX : 1.0;
    const double yRatio = savedMetrics.dPixPerMmY > 0 ? ppmY / savedMetrics.dPixPerMmY : 1.0;
    // The fit works from (0, 0); the rectangle's real position is added by the OffsetCanvas when
    // painting.
    StrucRect dest{0, 0, rect.right - rect.left, rect.bottom - rect.top};
    // The fit measures labels with the screen's sizes, because the print font's size follows from
    // the dTextScale that the fit itself sets.
    FixedStrucMetrics m(savedMetrics.nAtomLabelHeight, savedMetrics.nAtomLabelWidth,
                        savedMetrics.nAtomLabelDx, savedMetrics.nAtomLabelDy);
    ConnectionTable& ct = CurrentStructure();
    StrucMapping map;
    if (!fitstructurerect(ct, dest, xRatio, yRatio, m, &map)) {
        restore();
        return false;
    }
    InitSettings.lfAtomP.lfHeight = RoundAway(savedFont.lfHeight * dTextScale);
    InitSettings.lfAtomP.lfWidth = RoundAway(savedFont.lfWidth * dTextScale);
    DrawMetrics.dPixPerMmX = ppmX;
    DrawMetrics.dPixPerMmY = ppmY;
    StrucTextMetrics tm;
    // When the font cannot be selected, the label sizes stay those of the screen.
    if (c.PushFont(InitSettings.lfAtomP, &tm)) {
        DrawMetrics.nAtomLabelHeight = tm.tmHeight;
        DrawMetrics.nAtomLabelWidth = tm.tmAveCharWidth;
        DrawMetrics.nAtomLabelDy = (tm.tmAscent + tm.tmInternalLeading) / 2;
        DrawMetrics.nAtomLabelDx = tm.tmAveCharWidth / 2;
        c.PopFont();
    }
    // Charges and numbers beside their labels as the label font draws them:
    // numbers keep their place scaled with the drawing, charges are placed
    // again with the label font's measures.
    for (int i = 1; i < ct.atno; ++i) {
        CtAtom& a = ct.atoms[i];
        if (a.type != kTypeLabel) continue;
        // Only scaled, with no origin added: 10 with dstW 60 and srcW 20 becomes 30. The divisors
        // are not 0 after a successful fit.
        a.x = RoundAway(a.x * double(map.dstW) / map.srcW);
        a.y = RoundAway(a.y * double(map.dstH) / map.srcH);
    }
    replacechargelabels(ct, FixedStrucMetrics(DrawMetrics.nAtomLabelHeight, DrawMetrics.nAtomLabelWidth,
                                              DrawMetrics.nAtomLabelDx, DrawMetrics.nAtomLabelDy));
    OffsetCanvas oc(c, rect.left, rect.top);
    bPrintEnlarge = 1;
    paintstructure(ct, oc, 1, 1);
    restore();
    return true;
}

}  // namespace qvx
