// The search thermometer: how far the progress bar reaches. Painting is on
// the Windows side; the arithmetic is here.
#pragma once

namespace qvx {

extern int nSearchSteps;   // rows with text, plus 1 for a structure query
extern int thissearch;     // steps begun so far
extern int nRowTermsDone;  // sub-steps done in the current row
extern int bThermometerHalf;  // kept for callers; the position is not halved

struct ThermoRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The bar's right end inside `rc` (its inner rectangle is rc shrunk by one
// pixel); returns false when nothing is to be filled.
bool thermometerbar(const ThermoRect& rc, ThermoRect* bar);

}  // namespace qvx
