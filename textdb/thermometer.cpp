#include "textdb/thermometer.h"

#include <cmath>

#include "textdb/rowsyntax.h"

namespace qvx {

int nSearchSteps = 0;
int thissearch = 0;
int nRowTermsDone = 0;
int bThermometerHalf = 0;

bool thermometerbar(const ThermoRect& rc, ThermoRect* bar) {
    ThermoRect in{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
    const int W = in.right;
    const int steps = nSearchSteps > 0 ? nSearchSteps : 1;
    const int w = nSearchSteps > 0 ? W / nSearchSteps : W;
    long x;
    if (nRowTermsDone != 0) {
        double f = nRowTerms != 0 ? double(nRowTermsDone) / double(nRowTerms) : double(nRowTermsDone);
        x = long(std::floor(double(thissearch - 1) * w + 0.5)) + long(std::floor(f * w + 0.5));
        // The sub-step position is not halved: the bar would fall back at
        // the first term of every row.
    } else {
        x = long(W) * thissearch / steps;
    }
    if (x > W) x = W;
    if (x < in.left) return false;
    *bar = in;
    bar->right = int(x);
    return true;
}

}  // namespace qvx
