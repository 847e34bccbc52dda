// Printing the current structure into a rectangle of a printer page: a
// mapping from structure coordinates to the rectangle that keeps every atom
// label inside it and the drawing's proportions, at most 60 % of its screen
// size. The coordinates are rewritten in place (keep a CtSnapshot when they
// are needed as they were).
#pragma once

#include <cstdint>

#include "structures/cttable.h"
#include "structures/labelgeom.h"
#include "structures/struccanvas.h"

namespace qvx {

// p maps to (src extent / 2 + (p - src origin) * dst extent) / src extent +
// dst origin; to INT32_MAX when the source extent is 0.
struct StrucMapping {
    int32_t srcX = 0, srcY = 0, srcW = 0, srcH = 0;
    int32_t dstX = 0, dstY = 0, dstW = 0, dstH = 0;
    int32_t MapX(int32_t x) const;
    int32_t MapY(int32_t y) const;
};

// Fits the drawing's objects (all but group blocks and deleted ones) into
// `dest`; the ratios are the printer's pixels per millimetre over the
// screen's. Scales dBondGapMm and dBondGap2Mm and sets dTextScale. False,
// with nothing changed, when the drawing has no object to fit.
bool fitstructurerect(ConnectionTable& ct, const StrucRect& dest, double xRatio, double yRatio,
                      const StrucMetrics& m, StrucMapping* mapping = nullptr);

// What printstructure needs of the printer: GetDeviceCaps HORZRES, VERTRES
// (pixels) and HORZSIZE, VERTSIZE (millimetres).
struct PrinterCaps {
    int32_t horzRes = 0, vertRes = 0, horzSize = 0, vertSize = 0;
};

// Prints the current structure into `rect` (device pixels) on `c`: fitted
// as above against the screen's DrawMetrics, painted in print mode with the
// label font ([INIT] "AtomPFont") scaled by dTextScale. DrawMetrics, the
// bond gaps, dTextScale and the label font are as before afterwards. False
// when nothing was painted (no fitted object, no printer size).
bool printstructure(StrucCanvas& c, const StrucRect& rect, const PrinterCaps& caps);

}  // namespace qvx
