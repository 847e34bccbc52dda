// Metrics of the device structures are drawn on: the label font's cell, the
// resolution in pixels per millimetre, the aspect and the atom pick
// rectangle. Filled from the screen at start-up; the painter rewrites the
// label cell at each paint and the print set-up replaces the rest while
// printing.
#pragma once

#include <cstdint>

namespace qvx {

struct DrawMetricsRec {
    int32_t nAtomLabelHeight = 0;
    int32_t nAtomLabelWidth = 0;
    int32_t nAtomLabelDy = 0;
    int32_t nAtomLabelDx = 0;
    double dPixPerMmX = 0;
    double dPixPerMmY = 0;
    uint16_t wAspectX = 0;
    uint16_t wAspectY = 0;
    double dAspectYX = 0;
    int32_t rcAtomHit[4] = {0, 0, 0, 0};  // left, top, right, bottom
};
// A 96-dpi screen with the 8 x 16 system fixed font until start-up measures
// the real one.
extern DrawMetricsRec DrawMetrics;

// What the device reports: text metrics of the font selected and GetDeviceCaps values.
struct DeviceMetrics {
    int tmHeight = 0, tmAveCharWidth = 0, tmAscent = 0, tmInternalLeading = 0;
    int horzRes = 0, vertRes = 0, horzSize = 0, vertSize = 0;
    int aspectX = 0, aspectY = 0;
};
// The ring bond gap in millimetres; half of it sizes the atom pick rectangle.
constexpr double kBondGap2Mm = 3.0;
void filldrawmetrics(const DeviceMetrics& dm, DrawMetricsRec& out);
// The metrics of a 96-dpi screen (1024 x 768 on 271 x 203 mm) whose system
// fixed font is 8 x 16 with ascent 13 and internal leading 3.
DeviceMetrics DefaultDeviceMetrics();

}  // namespace qvx
