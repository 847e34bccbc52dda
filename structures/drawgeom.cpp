/*
 * Turns a bond width in millimetres into pixel offsets on the device and decides which side of a
 * ring double bond takes its inner line. CurrentDrawScale gathers resolution and print
 * enlargement, perpoffset makes one offset from them, and bondoffsetlines applies it to both ends
 * of the bond. neighbourquadrants adds to the caller's counters, so they must be zeroed first and
 * filled from both ends before innerlineplus compares them. Clipping a segment to a triangle
 * stands apart from that path.
 */
#include "structures/drawgeom.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "config/ini.h"
#include "structures/drawmetrics.h"

namespace qvx {

int bPrintEnlarge = 0;

int32_t roundtoint(double d) {
    if (std::isnan(d)) return 0;
    // Adding half with the sign of d and cutting the fraction rounds halves outwards: -2.5 becomes
    // trunc(-3.0) = -3. The limits are tested before the cast because converting an out-of-range
    // double to int32_t is undefined.
    const double r = d > 0 ? std::trunc(d + 0.5) : std::trunc(d - 0.5);
    if (r >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (r <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return int32_t(r);
}

DrawScale CurrentDrawScale() {
    DrawScale s;
    s.dPixPerMmX = DrawMetrics.dPixPerMmX;
    s.dPixPerMmY = DrawMetrics.dPixPerMmY;
    if (bPrintEnlarge && InitSettings.dPrintEnlarge != 1.0) s.dEnlarge = InitSettings.dPrintEnlarge;
    return s;
}

void perpoffset(double ddx, double ddy, double dWidthMm, const DrawScale& s, int32_t* pOx, int32_t* pOy) {
    *pOx = *pOy = 0;
    if (ddx == 0 && ddy == 0) return;
    if (!(s.dPixPerMmX > 0) || !(s.dPixPerMmY > 0)) return;
    // The right angle is built in millimetres, since one built in pixels would be skewed where the
    // two resolutions differ. Direction (100, 0) at 4 pixels per mm with a 3 mm width gives half =
    // 1.5 and the offset (0, 6).
    const double mx = ddx / s.dPixPerMmX, my = ddy / s.dPixPerMmY;
    const double len = std::hypot(mx, my);
    if (!(len > 0) || !std::isfinite(len)) return;
    const double half = dWidthMm * s.dEnlarge / 2;
    *pOx = roundtoint(half * s.dPixPerMmX * my / len);
    *pOy = roundtoint(half * s.dPixPerMmY * mx / len);
}

void bondoffsetlines(int64_t x0, int64_t y0, int64_t x1, int64_t y1, double dWidthMm, const DrawScale& s,
                     int64_t p[8]) {
    int32_t ox = 0, oy = 0;
    perpoffset(double(x1 - x0), double(y1 - y0), dWidthMm, s, &ox, &oy);
    p[0] = x0 + ox;
    p[1] = y0 - oy;
    p[2] = x1 + ox;
    p[3] = y1 - oy;
    p[4] = x1 - ox;
    p[5] = y1 + oy;
    p[6] = x0 - ox;
    p[7] = y0 + oy;
}

void neighbourquadrants(const ConnectionTable& ct, int iAtom, int iExclude, int64_t ax, int64_t ay,
                        uint16_t* pBelow, uint16_t* pAbove, uint16_t* pRight, uint16_t* pLeft, int bAll) {
    const int atno = ct.atno < kCtSlots ? ct.atno : kCtSlots;
    if (iAtom < 1 || iAtom >= atno) return;
    const CtAtom& a = ct.atoms[iAtom];
    if (!a.data || CtIsBlockType(a.type)) return;
    // Neighbour and bond type lie in pairs from a.data, so the count is cut to the pairs that
    // still fit in the pool.
    const int n = std::min<int>(a.nbonds, (kCtPoolSize - a.data) / 2);
    for (int k = 0; k < n; ++k) {
        const int j = ct.CtPool[a.data + 2 * k];
        const int t = ct.CtPool[a.data + 2 * k + 1];
        if (j < 1 || j >= atno) continue;
        if (!bAll && (!(t & kBondRing) || j == iExclude)) continue;
        const CtAtom& b = ct.atoms[j];
        // A diagonal neighbour grows two counters; one level with the point on an axis grows
        // neither counter of that axis.
        if (b.y > ay) ++*pBelow;
        if (b.y < ay) ++*pAbove;
        if (b.x > ax) ++*pRight;
        if (b.x < ax) ++*pLeft;
    }
}

void neighbourquadrants(const ConnectionTable& ct, int iAtom, int iExclude, uint16_t* pBelow, uint16_t* pAbove,
                        uint16_t* pRight, uint16_t* pLeft, int bAll) {
    if (iAtom < 1 || iAtom >= kCtSlots) return;
    neighbourquadrants(ct, iAtom, iExclude, ct.atoms[iAtom].x, ct.atoms[iAtom].y, pBelow, pAbove, pRight, pLeft,
                       bAll);
}

// Swapping A and B negates the answer and also swaps the plus and minus sides, so the line stays
// on the same side of the drawing. On a tie a level bond gets it below and an upright one to the
// left.
bool innerlineplus(int rx, int ry, int D, int U, int R, int L) {
    if (rx > 0 && ry > 0) return U > D || R > L;
    if (rx > 0 && ry == 0) return U > D;
    if (rx > 0 && ry < 0) return U > D || L > R;
    if (rx == 0 && ry < 0) return R <= L;
    if (rx < 0 && ry < 0) return U <= D && R <= L;
    if (rx < 0 && ry == 0) return U <= D;
    if (rx < 0 && ry > 0) return U <= D && L <= R;
    if (rx == 0 && ry > 0) return R > L;
    return false;
}

bool cliptotriangle(double ax, double ay, double bx, double by, const double t[6], double out[4]) {
    // Cyrus-Beck against each edge, the inside being the side of the third point.
    double t0 = 0, t1 = 1;
    const double dx = bx - ax, dy = by - ay;
    for (int e = 0; e < 3; ++e) {
        const double px = t[2 * e], py = t[2 * e + 1];
        const double qx = t[(2 * e + 2) % 6], qy = t[(2 * e + 3) % 6];
        const double rx = t[(2 * e + 4) % 6], ry = t[(2 * e + 5) % 6];
        // n . (X - P) >= 0 inside, n the edge normal towards the third point.
        double nx = -(qy - py), ny = qx - px;
        if (nx * (rx - px) + ny * (ry - py) < 0) {
            nx = -nx;
            ny = -ny;
        }
        const double num = nx * (ax - px) + ny * (ay - py);
        const double den = nx * dx + ny * dy;
        // Parallel to this edge: the whole segment lies on one side, and dividing by den is
        // impossible.
        if (den == 0) {
            if (num < 0) return false;
            continue;
        }
        // s is where the segment crosses the edge's line; den > 0 means it is entering there,
        // otherwise leaving. From (-5, 2) to (5, 2) the edge x = 0 of triangle (0, 0), (10, 0),
        // (0, 10) gives s = 0.5, so the result starts at (0, 2).
        const double s = -num / den;
        if (den > 0) {
            if (s > t0) t0 = s;
        } else if (s < t1) {
            t1 = s;
        }
        if (t0 > t1) return false;
    }
    out[0] = ax + t0 * dx;
    out[1] = ay + t0 * dy;
    out[2] = ax + t1 * dx;
    out[3] = ay + t1 * dy;
    return true;
}

}  // namespace qvx
