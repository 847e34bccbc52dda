/*
 * Converts raw device measurements into the values drawing uses, and keeps the shared DrawMetrics
 * record filled from screen defaults until it is overwritten. filldrawmetrics sets each field of
 * the record, so nothing from an earlier device survives.
 */
#include "structures/drawmetrics.h"

#include "structures/drawgeom.h"

namespace qvx {

DeviceMetrics DefaultDeviceMetrics() {
    DeviceMetrics m;
    m.tmHeight = 16;
    m.tmAveCharWidth = 8;
    m.tmAscent = 13;
    m.tmInternalLeading = 3;
    m.horzRes = 1024;
    m.vertRes = 768;
    m.horzSize = 271;
    m.vertSize = 203;
    m.aspectX = m.aspectY = 36;
    return m;
}

namespace {
DrawMetricsRec DefaultDrawMetrics() {
    DrawMetricsRec d;
    filldrawmetrics(DefaultDeviceMetrics(), d);
    return d;
}
}  // namespace

DrawMetricsRec DrawMetrics = DefaultDrawMetrics();

void filldrawmetrics(const DeviceMetrics& dm, DrawMetricsRec& out) {
    out.nAtomLabelHeight = dm.tmHeight;
    out.nAtomLabelWidth = dm.tmAveCharWidth;
    out.nAtomLabelDy = (dm.tmAscent + dm.tmInternalLeading) / 2;
    out.nAtomLabelDx = dm.tmAveCharWidth / 2;
    // A reported size of zero gives resolution 0, which perpoffset answers with no offset.
    out.dPixPerMmX = dm.horzSize ? double(dm.horzRes) / dm.horzSize : 0;
    out.dPixPerMmY = dm.vertSize ? double(dm.vertRes) / dm.vertSize : 0;
    int ax = dm.aspectX == 38 ? 36 : dm.aspectX == 11 ? 12 : dm.aspectX;
    out.wAspectX = uint16_t(ax);
    out.wAspectY = uint16_t(dm.aspectY);
    out.dAspectYX = ax ? double(out.wAspectY) / ax : 0;
    long x = roundtoint(kBondGap2Mm / 2 * out.dPixPerMmX);
    long y = roundtoint(kBondGap2Mm / 2 * out.dPixPerMmY);
    // Right and bottom go one further, so the rectangle has an area even at resolution 0. The
    // defaults give 1.5 * 1024 / 271 = 5.67, rounded to 6, hence -6 to 7.
    out.rcAtomHit[0] = int32_t(-x);
    out.rcAtomHit[1] = int32_t(-y);
    out.rcAtomHit[2] = int32_t(x + 1);
    out.rcAtomHit[3] = int32_t(y + 1);
}

}  // namespace qvx
