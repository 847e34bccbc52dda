// Plane geometry of structure drawings: lines beside a bond at a distance
// in millimetres on a device whose x and y resolutions may differ, rounding,
// the points GDI's LineDDA walks, and the neighbour counts that put the
// inner line of a ring double bond on one side of it.
//
// Plus and minus side of a line P0 -> P1 with offset (ox, oy) from
// perpoffset: plus is P0 + (ox, -oy) -> P1 + (ox, -oy) (above a line drawn
// left to right), minus is P1 - (ox, -oy) -> P0 - (ox, -oy).
#pragma once

#include <cstdint>
#include <cstdlib>

#include "structures/cttable.h"

namespace qvx {

// d rounded half away from zero, saturated to 32 bits; NaN gives 0.
int32_t roundtoint(double d);
// A coordinate worked out in 64 bits, saturated to the device's 32.
inline int32_t clampcoord(int64_t v) {
    return int32_t(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v);
}

// What millimetres are on the device: DrawMetrics' resolution, and the
// print enlargement while a structure is printed.
struct DrawScale {
    double dPixPerMmX = 0, dPixPerMmY = 0;
    double dEnlarge = 1.0;
};
// Raised by the print set-up for the duration of a print paint: distances
// are then multiplied by [INIT] "PrintEnlarge".
extern int bPrintEnlarge;
DrawScale CurrentDrawScale();

// Half of dWidthMm across the direction (ddx, ddy): (0, 0) for no direction
// (and on a device without a resolution).
void perpoffset(double ddx, double ddy, double dWidthMm, const DrawScale& s, int32_t* pOx, int32_t* pOy);
// The two lines at dWidthMm / 2 either side of (x0, y0) -> (x1, y1): the
// plus line from start to end, then the minus line from end to start.
void bondoffsetlines(int64_t x0, int64_t y0, int64_t x1, int64_t y1, double dWidthMm, const DrawScale& s,
                     int64_t pOut[8]);

// For each bond of iAtom that is a ring bond (0x40) to another object than
// iExclude, or each bond with bAll: the counters of neighbours below (larger
// y), above, right and left of (ax, ay) grow. Counters are not reset.
void neighbourquadrants(const ConnectionTable& ct, int iAtom, int iExclude, int64_t ax, int64_t ay,
                        uint16_t* pBelow, uint16_t* pAbove, uint16_t* pRight, uint16_t* pLeft, int bAll);
// The same from the atom's own position.
void neighbourquadrants(const ConnectionTable& ct, int iAtom, int iExclude, uint16_t* pBelow, uint16_t* pAbove,
                        uint16_t* pRight, uint16_t* pLeft, int bAll);

// Whether the inner line of a ring double bond goes on the plus side of
// bondoffsetlines(A, B): rx, ry the signs of B - A, then the neighbours of
// both ends below, above, right and left.
bool innerlineplus(int rx, int ry, int nBelow, int nAbove, int nRight, int nLeft);

// The points LineDDA gives from (x0, y0) towards (x1, y1): the first, not
// the last; at most kMaxLinePoints of them. `point(x, y)` for each.
constexpr int64_t kMaxLinePoints = 65536;
template <class F>
void linedda(int64_t x0, int64_t y0, int64_t x1, int64_t y1, F&& point) {
    int64_t dx = x1 - x0, dy = y1 - y0;
    const int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    dx = dx < 0 ? -dx : dx;
    dy = dy < 0 ? -dy : dy;
    // Steps along the major axis; the minor one follows the error term.
    const bool xMajor = dx > dy;
    const int64_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    int64_t x = x0, y = y0, err = 2 * minor - major;
    const int64_t n = major < kMaxLinePoints ? major : kMaxLinePoints;
    for (int64_t c = 0; c < n; ++c) {
        point(x, y);
        if (err > 0) {
            (xMajor ? y : x) += xMajor ? sy : sx;
            err += 2 * minor - 2 * major;
        } else {
            err += 2 * minor;
        }
        (xMajor ? x : y) += xMajor ? sx : sy;
    }
}

// The part of the segment a -> b inside the triangle t (three points, x and
// y in turn), edges included; false when none.
bool cliptotriangle(double ax, double ay, double bx, double by, const double t[6], double out[4]);

}  // namespace qvx
