/*
 * Draws a connection table by working out lines and labels in 64-bit coordinates and clamping them
 * as they go to the canvas. A paint selects the label font, refreshes DrawMetrics from it and
 * copies the label cell, which places the bonds and labels that follow. Bonds come first:
 * drawnbondends gives the shifted ends, ClipEnd may cut them at the labels, and Kind or Arrow
 * draws the lines. Labels come after, so their opaque cells cover the bond ends beneath.
 * DeviceMetricsImpl offers the same DrawMetrics values to callers outside a paint.
 */
#include "structures/painter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "config/ini.h"
#include "structures/drawmetrics.h"
#include "structures/textitems.h"

namespace qvx {

double dBondGapMm = 1.5;
double dBondGap2Mm = kBondGap2Mm;

namespace {

struct Pt {
    int64_t x = 0, y = 0;
};

// Rounded half away from zero in 64 bits (coordinates stay far inside).
int64_t Round(double d) {
    // Casting NaN or a number beyond the 64-bit range is undefined, so both are dealt with first.
    // For the rest, 2.5 gives 3 and -2.5 gives -3.
    if (std::isnan(d)) return 0;
    constexpr double kLimit = 9.0e15;
    if (d > kLimit) d = kLimit;
    if (d < -kLimit) d = -kLimit;
    return d > 0 ? int64_t(d + 0.5) : -int64_t(-d + 0.5);
}

Pt Mid(Pt a, Pt b) { return Pt{Round((double(a.x) + double(b.x)) / 2), Round((double(a.y) + double(b.y)) / 2)}; }

bool Valid(const ConnectionTable& ct, int i) { return i >= 1 && i < paintobjects(ct); }

// The pool holds pairs, the partner's number and then the type byte: with data at 100, bond 2 has
// its partner at 104 and its type at 105. The caller must have checked k against paintbondcount.
int BondTypeAt(const ConnectionTable& ct, int i, int k) { return ct.CtPool[ct.atoms[i].data + 2 * k + 1]; }

int attach(const ConnectionTable& ct, int i, int k, int cw) {
    return attachnibble(ct, i, k, FixedStrucMetrics(16, cw));
}

// Bond 0 is the reference, so its own shift is 0 and later bonds move by their difference from it.
// A missing back bond, k of -1, moves nothing.
int bondendshift(const ConnectionTable& ct, int i, int k, int cw) {
    if (k < 0) return 0;
    return attach(ct, i, k, cw) - attach(ct, i, 0, cw);
}

// The label's own moves of a bond end: an element symbol's, then that of
// types w, x and 127.
int64_t endshift(const ConnectionTable& ct, int i, int cw) {
    int64_t dx = 0;
    const std::string e = elementsymbol(ct, i);
    // One cell for each letter after the first: "Cl" with a cell of 8 moves the end 8 to the
    // right.
    if (!e.empty()) dx += int64_t(e.size() - 1) * cw;
    if (istypewx(ct, i)) {
        const int64_t n = int64_t(atomlabeltext(ct, i).size());
        const int64_t by = n > 0 ? (n - 1) * cw : 0;
        dx += (ct.atoms[i].b5 & kB5Element) ? -by : by;
    }
    return dx;
}

// Where the two barbs of a head at `tip` on a shaft from `from` start;
// false when the shaft has no length.
bool Barbs(Pt tip, Pt from, Pt* b1, Pt* b2) {
    // For a shaft from (0,0) to a tip at (20,0) the base is (11,0) and the barbs start at (11,4)
    // and (11,-4). Reversing the shaft puts b1 on the other side, which the half heads rely on.
    const double ddx = double(tip.x - from.x), ddy = double(tip.y - from.y);
    const double len = std::hypot(ddx, ddy);
    if (!(len > 0)) return false;
    const Pt base{Round(double(tip.x) - kArrowBack * ddx / len), Round(double(tip.y) - kArrowBack * ddy / len)};
    const int64_t s = Round(kArrowSide * ddx / len), c = Round(kArrowSide * ddy / len);
    *b1 = Pt{base.x - c, base.y + s};
    *b2 = Pt{base.x + c, base.y - s};
    return true;
}

class Painter {
public:
    Painter(const ConnectionTable& ct, StrucCanvas& c, int bClip)
        : ct_(ct), c_(c), clip_(bClip != 0), scale_(CurrentDrawScale()) {}
    void Run(int bPrintFont);

private:
    void Line(Pt a, Pt b, bool dotted) {
        c_.Line(clampcoord(a.x), clampcoord(a.y), clampcoord(b.x), clampcoord(b.y), dotted);
    }
    void Poly(const Pt* p, int n, bool filled) {
        StrucPoint q[4];
        for (int i = 0; i < n; ++i) q[i] = StrucPoint{clampcoord(p[i].x), clampcoord(p[i].y)};
        c_.Polygon(q, n, filled);
    }
    void Text(int64_t x, int64_t y, const char* s, int n, bool transparent) {
        c_.Text(clampcoord(x), clampcoord(y), s, n, transparent);
    }
    // The four points run round the band: out[0] and out[3] lie at a, out[1] and out[2] at b. So
    // the side lines are 0 to 1 and 2 to 3, and all four in order make a polygon.
    void Offsets(Pt a, Pt b, double mm, Pt out[4]) {
        int64_t p[8];
        bondoffsetlines(a.x, a.y, b.x, b.y, mm, scale_, p);
        for (int i = 0; i < 4; ++i) out[i] = Pt{p[2 * i], p[2 * i + 1]};
    }
    void Bond(const DrawnBond& b);
    void Kind(int t, Pt f, Pt s, const BondDrawing& d);
    void RingDouble(int kind, Pt a, Pt b, int inner);
    void Hash(Pt f, Pt s);
    void ZigZag(Pt f, Pt s);
    void Head(Pt tip, Pt from, bool full);
    void Arrow(int style, Pt p, Pt q);
    void ClipEnd(int obj, Pt* e, Pt other);
    // The text an object's label draws and its left edge; false for none.
    bool DrawnLabel(int i, std::string* text, int64_t* left) const;
    void Atom(int i, int64_t x);
    void LabelText(int64_t x, int64_t y, const std::string& t, bool userLabel, bool underline);
    void LabelObject(int i);

    const ConnectionTable& ct_;
    StrucCanvas& c_;
    bool clip_;
    DrawScale scale_;
    // The label cell's height and width, and how far its top left corner lies from the atom's
    // point; zero until Run copies them from DrawMetrics.
    int h_ = 0, cw_ = 0, dx_ = 0, dy_ = 0;
};

void Painter::Run(int bPrintFont) {
    bool made = c_.PushFont(paintlabelfont(bPrintFont), nullptr);
    if (!made) made = c_.PushFont(lfStockSystemFixed, nullptr);
    // The metrics must be taken after the font is selected and before the copies below, or the
    // labels would be placed by the cell of an earlier font.
    setlabelmetrics(c_);
    h_ = DrawMetrics.nAtomLabelHeight;
    cw_ = DrawMetrics.nAtomLabelWidth;
    dx_ = DrawMetrics.nAtomLabelDx;
    dy_ = DrawMetrics.nAtomLabelDy;

    drawnbonds(ct_, [this](const DrawnBond& b) { Bond(b); });

    const int atno = paintobjects(ct_);
    for (int i = 1; i < atno; ++i) {
        const int cls = CtAtomClass(ct_, i);
        const CtAtom& a = ct_.atoms[i];
        switch (cls) {
            case 4:
                if (a.type == kTypeUserLabel) Atom(i, int64_t(a.x) + labelshift(ct_, i, FixedStrucMetrics(16, cw_)));
                break;
            case 5:
                if (a.type == kTypeText) drawtextitem(c_, ct_, i);
                break;
            case 6:
                if (a.type == kTypeLabel) LabelObject(i);
                break;
            case 7:
                break;
            default:
                Atom(i, int64_t(a.x) + labelshift(ct_, i, FixedStrucMetrics(16, cw_)));
        }
    }
    if (made) c_.PopFont();
}

void Painter::Bond(const DrawnBond& b) {
    BondDrawing d;
    if (!drawnbondends(ct_, b, cw_, &d)) return;
    Pt f{d.x0, d.y0}, s{d.x1, d.y1};
    if (clip_) {
        // Each end is cut on the line to the other end as it was before clipping, so the first cut
        // cannot tilt the second.
        const Pt f0 = f, s0 = s;
        ClipEnd(d.iSecond, &s, f0);
        ClipEnd(d.iFirst, &f, s0);
    }
    const int t = BondTypeAt(ct_, b.i, b.k);
    if (ct_.atoms[d.iSecond].type == kTypeArrow) {
        // The style letter sits in b1 of the second end: 'A' gives 0 and 'K' gives 10. Arrow draws
        // nothing for values outside that range.
        Arrow(int(ct_.atoms[d.iSecond].b1) - 'A', f, s);
        return;
    }
    Kind(t, f, s, d);
}

void Painter::Kind(int t, Pt f, Pt s, const BondDrawing& d) {
    const int kind = t & 0x0F;
    Pt o[4];
    switch (kind) {
        case 0:
        case 2:
            if (t & kBondRing) {
                // The second end goes first because the sign of inner is defined for offsets taken
                // from second to first; the other order would put the inner line on the wrong
                // side.
                RingDouble(kind, s, f, d.inner);
                return;
            }
            Offsets(f, s, dBondGapMm, o);
            Line(o[0], o[1], false);
            Line(o[2], o[3], kind == 0);
            return;
        case 1:
            Line(f, s, false);
            return;
        case 3:
            Offsets(f, s, dBondGapMm, o);
            Line(o[0], o[1], false);
            Line(o[2], o[3], false);
            Line(f, s, false);
            return;
        case 4:
            Offsets(f, s, dBondGapMm, o);
            Line(o[0], o[1], true);
            Line(o[2], o[3], true);
            return;
        case 5:
        case 6:
            Line(f, s, true);
            return;
        case 7:
            Offsets(f, s, dBondGapMm, o);
            Poly(o, 4, true);
            return;
        case 8:
        case 9: {
            Offsets(f, s, dBondGapMm, o);
            const Pt tri[3] = {f, o[1], o[2]};
            Poly(tri, 3, kind == 8);
            if (kind == 9) Hash(f, s);
            return;
        }
        case 10:
            Line(f, s, false);
            Head(Mid(f, s), f, true);
            return;
        case 11:
            ZigZag(f, s);
            return;
        default:
            return;
    }
}

void Painter::RingDouble(int kind, Pt a, Pt b, int inner) {
    Line(a, b, false);
    Pt o[4];
    Offsets(a, b, dBondGap2Mm, o);
    if (inner > 0)
        Line(o[0], o[1], kind == 0);
    else
        Line(o[2], o[3], kind == 0);
}

// Walks along the axis and, at every third point, cuts a line across it to the wedge's triangle.
// The triangle is built from the same gap as the outline Kind draws, so the strokes end on that
// outline.
void Painter::Hash(Pt f, Pt s) {
    Pt o[4];
    Offsets(f, s, dBondGapMm, o);
    const double tri[6] = {double(f.x), double(f.y), double(o[1].x), double(o[1].y), double(o[2].x), double(o[2].y)};
    int32_t ox = 0, oy = 0;
    perpoffset(double(s.x - f.x), double(s.y - f.y), dBondGapMm, scale_, &ox, &oy);
    int64_t count = 0;
    linedda(f.x, f.y, s.x, s.y, [&](int64_t x, int64_t y) {
        if (++count % kHashStep) return;
        double cut[4];
        if (!cliptotriangle(double(x - ox), double(y + oy), double(x + ox), double(y - oy), tri, cut)) return;
        const Pt a{Round(cut[0]), Round(cut[1])}, b{Round(cut[2]), Round(cut[3])};
        if (a.x != b.x || a.y != b.y) Line(a, b, false);
    });
}

void Painter::ZigZag(Pt f, Pt s) {
    int32_t ox = 0, oy = 0;
    perpoffset(double(s.x - f.x), double(s.y - f.y), dBondGapMm, scale_, &ox, &oy);
    Pt at = f;
    int64_t count = 0;
    linedda(f.x, f.y, s.x, s.y, [&](int64_t x, int64_t y) {
        // With a period of 6 the turns fall on points 3, 6, 9 and 12, alternating between one side
        // (remainder 3) and the other (remainder 0).
        const int64_t r = ++count % kZigZagPeriod;
        if (r != 0 && r != kZigZagPeriod / 2) return;
        const Pt to = r == 0 ? Pt{x - ox, y + oy} : Pt{x + ox, y - oy};
        Line(at, to, false);
        at = to;
    });
    // Joins the last turn to the true end; a bond too short for a turn becomes one plain line.
    Line(at, s, false);
}

void Painter::Head(Pt tip, Pt from, bool full) {
    Pt b1, b2;
    if (!Barbs(tip, from, &b1, &b2)) return;
    Line(b1, tip, false);
    if (full) Line(b2, tip, false);
}

void Painter::Arrow(int style, Pt p, Pt q) {
    if (p.x == q.x && p.y == q.y) return;
    if (style < 0 || style > 10) return;
    Pt o[4];
    switch (style) {
        case 0:
            Line(p, q, false);
            Head(q, p, true);
            return;
        case 1:
        case 2:
        case 3:
        case 10: {
            Offsets(p, q, kArrowWideMm, o);
            // The first shaft has its head at u0 and points back to p, the second points on to q.
            // Style 2 halves the first and style 3 the second, and in both the head of the halved
            // shaft moves to the middle.
            const Pt u0 = style == 2 ? Mid(o[0], o[1]) : o[0], u1 = o[1];
            const Pt l0 = o[3], l1 = style == 3 ? Mid(o[3], o[2]) : o[2];
            Line(u0, u1, style == 10);
            Head(u0, u1, true);
            Line(l0, l1, false);
            Head(l1, l0, true);
            return;
        }
        case 4:
            Line(p, q, false);
            Head(q, p, true);
            Head(p, q, true);
            return;
        case 5:
        case 8:
        case 9: {
            Offsets(p, q, kArrowNarrowMm, o);
            const Pt u0 = o[0], u1 = o[1];
            const Pt l0 = o[3], l1 = style == 8 ? Mid(o[3], o[2]) : o[2];
            Line(u0, u1, style == 9);
            // A half head draws the b1 barb alone. The two shafts point opposite ways, so their
            // barbs fall on opposite sides.
            Head(u0, u1, false);
            Line(l0, l1, false);
            Head(l1, l0, false);
            return;
        }
        case 6: {
            const Pt m = Mid(p, q);
            // The X goes down before the shaft because its opaque cell would blot out a line
            // already there.
            Text(m.x - dx_, m.y - dy_, "X", 1, false);
            Line(p, q, false);
            Head(q, p, true);
            return;
        }
        case 7: {
            Offsets(p, q, kArrowNarrowMm, o);
            Poly(o, 4, true);
            const Pt tip{Round(double(p.x) + 0.75 * double(q.x - p.x)), Round(double(p.y) + 0.75 * double(q.y - p.y))};
            Pt b1, b2;
            if (!Barbs(tip, p, &b1, &b2)) return;
            const Pt head[3] = {b1, tip, b2};
            Poly(head, 3, true);
            return;
        }
        default:
            return;
    }
}

// Foretells for ClipEnd what Run, Atom and LabelText will draw, with the same choice of text and
// the same left edge. A change to either side must be made in the other, or bonds would be cut for
// a label that is not there.
bool Painter::DrawnLabel(int i, std::string* text, int64_t* left) const {
    const int cls = CtAtomClass(ct_, i);
    const CtAtom& a = ct_.atoms[i];
    if (cls == 5 || cls == 6 || cls == 7 || (cls == 4 && a.type != kTypeUserLabel) || isbarevertex(ct_, i))
        return false;
    *text = a.type == kTypeGroupLabel ? "G" + std::to_string(a.b2) : atomlabeltext(ct_, i);
    if (!text->empty() && (*text)[0] == '.') *text = ".";  // one dot in one cell
    *left = int64_t(a.x) + labelshift(ct_, i, FixedStrucMetrics(16, cw_)) - dx_;
    return !text->empty();
}

// Moves e along the line to other until it leaves the label's box. A carbon that is not shown, a
// type that is never clipped and an empty label leave it as it was.
void Painter::ClipEnd(int obj, Pt* e, Pt other) {
    const CtAtom& a = ct_.atoms[obj];
    if ((a.type == kTypeCarbon && !(a.b5 & kB5ShowCarbon)) || a.type == kTypeNeverClip) return;
    const size_t n = labelboxtext(ct_, obj).size();
    if (n == 0) return;
    const double ddx = double(other.x - e->x), ddy = double(other.y - e->y);
    const double half = (h_ + 2) / 2.0;
    // This first box is measured from the bond's end: with a cell 8 wide and 16 high and two
    // characters it reaches 5 left, 13 right and 9 up and down.
    double left = cw_ / 2 + 1;
    double right = (double(n) - 0.5) * cw_ + 1;
    double top = half, bottom = half;
    // The box also holds the label as it is drawn (an element symbol's
    // bonds end at its last letter, so one from the left would cross it).
    std::string drawn;
    int64_t x0 = 0;
    if (DrawnLabel(obj, &drawn, &x0)) {
        const double x1 = double(x0) + double(drawn.size()) * cw_;
        left = std::max(left, double(e->x - x0) + 1);
        right = std::max(right, x1 - double(e->x) + 1);
        top = std::max(top, double(e->y - (int64_t(a.y) - dy_)) + 1);
        bottom = std::max(bottom, double(int64_t(a.y) - dy_ + h_ - e->y) + 1);
    }
    double x = double(e->x), y = double(e->y);
    const double side = ddy > 0 ? bottom : top;
    // Tells whether the line leaves by the top or bottom rather than by a side. In a box reaching
    // 13 right and 9 down, a direction of (30,40) has ratio 0.75, below 13/9, so it leaves by the
    // bottom at 6.75 right and 9 down; (40,10) has ratio 4 and leaves by the right edge, 3.25
    // down.
    if (ddy != 0 && -left / side <= ddx / std::fabs(ddy) && ddx / std::fabs(ddy) <= right / side) {
        const double sign = ddy > 0 ? 1 : -1;
        x += sign * side * ddx / ddy;
        y += sign * side;
    } else if (ddx > 0) {
        x += right;
        y += right * ddy / ddx;
    } else if (ddx < 0) {
        x -= left;
        y -= left * ddy / ddx;
    } else {
        return;
    }
    e->x = int64_t(std::trunc(x));
    e->y = int64_t(std::trunc(y));
}

void Painter::Atom(int i, int64_t x) {
    const CtAtom& a = ct_.atoms[i];
    std::string t;
    if (!isbarevertex(ct_, i)) {
        if (a.type == kTypeGroupLabel)
            t = "G" + std::to_string(a.b2);
        else
            t = atomlabeltext(ct_, i);
    }
    LabelText(x - dx_, int64_t(a.y) - dy_, t, a.type == kTypeUserLabel, (a.b5 & kB5Underline) != 0);
}

void Painter::LabelText(int64_t x, int64_t y, const std::string& t, bool userLabel, bool underline) {
    if (!t.empty() && t[0] == '.') {
        c_.WhiteCell(clampcoord(x), clampcoord(y), clampcoord(x + cw_), clampcoord(y + h_));
        const double ry = cw_ / 3.5;
        const int64_t vr = Round(ry), hr = Round(ry * DrawMetrics.dAspectYX);
        const int64_t cx = x + cw_ / 2, cy = y + h_ / 2;
        c_.Ellipse(clampcoord(cx - hr), clampcoord(cy - vr), clampcoord(cx + hr), clampcoord(cy + vr));
    } else {
        // Each character is drawn by itself on the cell grid, so digits and charges can move and
        // the width stays size times cw_, as ClipEnd reckons.
        for (size_t k = 0; k < t.size(); ++k) {
            const char ch = t[k];
            int64_t cy = y;
            // In a user label "NH4+" the 4 is lowered and the final + raised; a sign elsewhere, or
            // in another kind of label, stays on the line.
            if (ch >= '0' && ch <= '9')
                cy += dy_;
            else if (userLabel && k + 1 == t.size() && (ch == '+' || ch == '-'))
                cy -= dy_;
            Text(x + int64_t(k) * cw_, cy, &ch, 1, false);
        }
    }
    if (underline) Line(Pt{x, y + h_}, Pt{x + cw_, y + h_}, false);
}

void Painter::LabelObject(int i) {
    const CtAtom& a = ct_.atoms[i];
    // b1 names the object the label belongs to, and a.x and a.y are offsets from it, so a label
    // without a valid owner, or owned by itself, is not drawn.
    if (!Valid(ct_, a.b1) || a.b1 == i) return;
    if (a.b2 != 1 && a.b2 != 2) return;
    const std::string t = labelobjecttext(ct_, i);
    if (t.empty()) return;
    const CtAtom& owner = ct_.atoms[a.b1];
    Text(int64_t(owner.x) + a.x - dx_, int64_t(owner.y) + a.y - dy_, t.data(), int(t.size()), true);
}

class DeviceMetricsImpl : public StrucMetrics {
public:
    int LabelHeight() const override { return DrawMetrics.nAtomLabelHeight; }
    int LabelWidth() const override { return DrawMetrics.nAtomLabelWidth; }
    int LabelDx() const override { return DrawMetrics.nAtomLabelDx; }
    int LabelDy() const override { return DrawMetrics.nAtomLabelDy; }
    StrucRect AtomHit() const override {
        const int32_t* r = DrawMetrics.rcAtomHit;
        return StrucRect{r[0], r[1], r[2], r[3]};
    }
    StrucRect TextItemRect(const ConnectionTable& ct, int iAtom, int bPrintDC) const override {
        // The canvas is on loan: an early return added here would have to give it back too.
        StrucCanvas& c = BorrowMeasureCanvas(bPrintDC);
        StrucRect r;
        textitembounds(c, ct, iAtom, &r);
        ReturnMeasureCanvas(c);
        return r;
    }
    int OriginX() const override { return nStrucViewOriginX; }
    int OriginY() const override { return nStrucViewOriginY; }
};

}  // namespace

bool drawnbondends(const ConnectionTable& ct, const DrawnBond& b, int cw, BondDrawing* out) {
    if (!Valid(ct, b.i) || !Valid(ct, b.j) || b.k < 0 || b.k >= paintbondcount(ct, b.i)) return false;
    const int t = BondTypeAt(ct, b.i, b.k);
    int si = b.i, sj = b.j;
    int64_t xi = int64_t(ct.atoms[b.i].x) + bondendshift(ct, b.i, b.k, cw);
    // m is -1 when j has no bond back to i; that end then takes no bond shift.
    int64_t xj = int64_t(ct.atoms[b.j].x) + bondendshift(ct, b.j, b.m, cw);
    int64_t yi = ct.atoms[b.i].y, yj = ct.atoms[b.j].y;
    if (t & kBondReverse) {
        std::swap(si, sj);
        std::swap(xi, xj);
        std::swap(yi, yj);
    }
    xi += endshift(ct, si, cw);
    xj += endshift(ct, sj, cw);
    BondDrawing& d = *out;
    d = BondDrawing();
    d.iSecond = si;
    d.iFirst = sj;
    d.x1 = xi;
    d.y1 = yi;
    d.x0 = xj;
    d.y0 = yj;
    const int kind = t & 0x0F;
    if ((kind == 0 || kind == 2) && (t & kBondRing) && ct.atoms[si].type != kTypeArrow) {
        // A is the second end, B the first.
        uint16_t below = 0, above = 0, right = 0, left = 0;
        // Both calls are given the same four counters, so the neighbours of both ends have a say
        // in the side of the inner line.
        neighbourquadrants(ct, si, sj, xi, yi, &below, &above, &right, &left, 0);
        neighbourquadrants(ct, sj, si, xj, yj, &below, &above, &right, &left, 0);
        const int rx = xj > xi ? 1 : xj < xi ? -1 : 0, ry = yj > yi ? 1 : yj < yi ? -1 : 0;
        bool plus = innerlineplus(rx, ry, below, above, right, left);
        if (t & kBondOtherSide) plus = !plus;
        d.inner = plus ? 1 : -1;
    }
    return true;
}

const LogFont& paintlabelfont(int bPrintFont) {
    if (InitSettings.bUpdate) return lfStockSystemFixed;
    return bPrintFont ? InitSettings.lfAtomP : InitSettings.lfAtomD;
}

void paintstructure(const ConnectionTable& ct, StrucCanvas& c, int bClip, int bPrintFont) {
    Painter(ct, c, bClip).Run(bPrintFont);
}

void paintstructure(StrucCanvas& c, int bClip, int bPrintFont) {
    paintstructure(CurrentStructure(), c, bClip, bPrintFont);
}

const StrucMetrics& DeviceStrucMetrics() {
    // Made once and never deleted, so the reference stays good even while statics are destroyed at
    // exit.
    static const DeviceMetricsImpl* m = new DeviceMetricsImpl();
    return *m;
}

}  // namespace qvx
