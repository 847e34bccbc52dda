// The structure painter: draws the drawing in memory onto a canvas (bonds
// of every kind, arrows, atom labels with lowered digits, charge and number
// labels, text items) in black with one-pixel lines, at the objects' own
// coordinates. It reads the table and never writes it: every bond-end and
// label move is a local value. The label cell of the font it selects goes
// to DrawMetrics at each paint.
//
// Bond kinds (low 4 bits of the type byte), first end to second end:
//   0  ring (0x40): centre line and a dotted inner line; else a solid and
//      a dotted line 1.5 mm apart      1  one line
//   2  ring: centre line and a solid inner line; else two lines 1.5 mm apart
//   3  the two lines of 2 and a centre line    4  two dotted lines
//   5, 6  one dotted line          7  the 1.5 mm band filled
//   8  filled wedge, point at the first end    9  outlined wedge, hashed
//   10 a line with a head at its middle        11 zig-zag
//   12-15  nothing
// The first end is the lower-numbered object, the second the higher; 0x80
// exchanges them. 0x20 puts a ring bond's inner line on the other side.
#pragma once

#include <cstdint>

#include "structures/cttable.h"
#include "structures/drawgeom.h"
#include "structures/labelgeom.h"
#include "structures/struccanvas.h"

namespace qvx {

// Double-bond gap, wedge and bold width, hash and zig-zag amplitude; and the
// ring gap, whose half parts the inner line from the centre line. The print
// set-up scales both.
extern double dBondGapMm;   // 1.5
extern double dBondGap2Mm;  // 3.0
constexpr double kArrowWideMm = 3.0;    // the shafts of equilibrium arrows
constexpr double kArrowNarrowMm = 1.0;  // half-head arrows and the bold arrow
constexpr int kArrowBack = 9;           // a head's barbs start 9 back ...
constexpr int kArrowSide = 4;           // ... and 4 to the side
constexpr int kHashStep = 3;
constexpr int kZigZagPeriod = 6;

// Draws the current drawing. bClip cuts bonds at their labels (printing and
// reports); bPrintFont takes [INIT] "AtomPFont" for the labels, else
// "AtomDFont"; the system fixed font when [INIT] "Update" is on or the font
// cannot be made.
void paintstructure(StrucCanvas& c, int bClip, int bPrintFont);
void paintstructure(const ConnectionTable& ct, StrucCanvas& c, int bClip, int bPrintFont);
// The label font a paint asks for first.
const LogFont& paintlabelfont(int bPrintFont);

// Bond k of object i leads to j; m is j's first bond back to i (-1 none).
struct DrawnBond {
    int i, k, j, m;
};
// The bonds the painter draws, in its order, each once: from the higher-
// numbered end, an arrow from its second point; at most as many run pairs
// as the pool holds are read.
template <class F>
void drawnbonds(const ConnectionTable& ct, F&& visit);

// How the painter draws bond k of object i: its ends as drawn (bond-end
// shifts made, before clipping) with the label cell width cw, and for a ring
// double bond the side of its inner line: +1 the plus side of
// bondoffsetlines(second, first), -1 the minus side, 0 for other bonds.
struct BondDrawing {
    int64_t x0 = 0, y0 = 0;  // first end
    int64_t x1 = 0, y1 = 0;  // second end
    int iFirst = 0, iSecond = 0;
    int inner = 0;
};
bool drawnbondends(const ConnectionTable& ct, const DrawnBond& b, int cw, BondDrawing* out);

// Label geometry of the device: DrawMetrics' label cell and pick rectangle,
// text items measured on the borrowed measuring canvas, the view origin.
const StrucMetrics& DeviceStrucMetrics();

// Objects of the table the painter may read: 1 .. this - 1.
inline int paintobjects(const ConnectionTable& ct) { return ct.atno < kCtSlots ? ct.atno : kCtSlots; }
// Bonds of an object's run that lie inside the pool (none for blocks).
inline int paintbondcount(const ConnectionTable& ct, int i) {
    const CtAtom& a = ct.atoms[i];
    if (!a.data || CtIsBlockType(a.type)) return 0;
    const int room = (kCtPoolSize - a.data) / 2;
    return a.nbonds < room ? a.nbonds : room;
}

template <class F>
void drawnbonds(const ConnectionTable& ct, F&& visit) {
    const int atno = paintobjects(ct);
    // A sound table's runs share the pool: no more pairs than it holds.
    int budget = (kCtPoolSize - kCtPoolStart) / 2;
    for (int i = 1; i < atno && budget > 0; ++i) {
        const int cls = CtAtomClass(ct, i);
        const int type = ct.atoms[i].type;
        if (cls == 6 || cls == 7) continue;
        if (cls == 5) {
            if (type != kTypeArrow) continue;
            // An arrow is drawn once, from its second point.
            if (i + 1 >= atno || ct.atoms[i + 1].type != kTypeArrow) continue;
            ++i;
        }
        const int n = paintbondcount(ct, i);
        for (int k = 0; k < n && budget-- > 0; ++k) {
            const int j = ct.CtPool[ct.atoms[i].data + 2 * k];
            if (j < 1 || j >= i) continue;
            int m = -1;
            const int nj = paintbondcount(ct, j);
            for (int q = 0; q < nj && m < 0; ++q)
                if (ct.CtPool[ct.atoms[j].data + 2 * q] == i) m = q;
            visit(DrawnBond{i, k, j, m});
        }
    }
}

}  // namespace qvx
