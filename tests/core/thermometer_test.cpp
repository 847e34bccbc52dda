#include <gtest/gtest.h>

#include "textdb/rowsyntax.h"
#include "textdb/thermometer.h"

namespace {

struct ThermoCase {
    int width, steps, done, rowTerms, rowDone, right;  // right -1: nothing filled
};

TEST(Thermometer, BarEndTable) {
    const ThermoCase cases[] = {
        // two one-term rows over a 201-pixel window (inner right edge 200)
        {201, 2, 1, 1, 1, 100},  // first term of row 1 done
        {201, 2, 1, 1, 0, 100},  // after row 1
        {201, 2, 2, 1, 0, 200},  // after row 2
        {201, 3, 3, 1, 0, 200},  // three steps: ends at W, not 3 * 66
        {201, 3, 2, 2, 1, 66 + 33},
        {201, 2, 5, 1, 0, 200},  // beyond the steps: full width
        {201, 0, 1, 0, 0, 200},  // no steps counts as one
        {201, 2, 0, 1, 0, -1},   // nothing begun: left of the start
        {201, 4, 1, 0, 3, 0 + 150},  // no row terms: done counts itself, limited below
    };
    for (const ThermoCase& c : cases) {
        qvx::nSearchSteps = c.steps;
        qvx::thissearch = c.done;
        qvx::nRowTerms = c.rowTerms;
        qvx::nRowTermsDone = c.rowDone;
        qvx::ThermoRect bar;
        bool filled = qvx::thermometerbar({0, 0, c.width, 20}, &bar);
        if (c.right < 0) {
            EXPECT_FALSE(filled) << c.width << "/" << c.steps << "/" << c.done;
        } else {
            ASSERT_TRUE(filled);
            EXPECT_EQ(c.right, bar.right) << c.width << "/" << c.steps << "/" << c.done;
            EXPECT_EQ(1, bar.left);
            EXPECT_EQ(19, bar.bottom);
        }
    }
}

}  // namespace
