// The record navigator's step rule, its buttons and its placement.
#include <gtest/gtest.h>

#include "search/navigator.h"
#include "support/vubit.h"
#include "testutil.h"
#include "textdb/dbopen.h"

using namespace qvx;

namespace {

// These tests move between the records marked in a bit list. The fixture makes a list of 12
// records and sets the global record count to match; the stepping tests mark their hits, then call
// stephit directly or drive a NavigatorState. There startnavigator comes first, next and previous
// move current and update the button flags, and navigatorrearm tells whether automatic stepping
// goes on.
constexpr int kList = kBitsText;

class NavigatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        lRecordCount = 12;
        ASSERT_TRUE(AllocBits(kList, 12));
    }
    void TearDown() override {
        ClearBits(kList, 0, 0, 1);
        lRecordCount = saved_;
    }
    void Hit(long r) { SetBits(kList, r, r); }
    qvxtest::ScopedPortableHost host_;
    // Read while the fixture is constructed, before SetUp changes the count, so that TearDown can
    // put the old global back.
    int32_t saved_ = lRecordCount;
};

TEST_F(NavigatorTest, StepHit) {
    for (long r : {2, 5, 9}) Hit(r);
    // The result is the nearest hit strictly beyond from, or -1. The start need not be a hit: 3
    // gives 5 forwards and 2 backwards.
    struct {
        long from;
        int forward;
        long to;
    } cases[] = {
        {5, 1, 9},  {2, 1, 5},  {3, 1, 5},   {9, 1, -1},  // past the last hit
        {11, 1, -1},                                       // the next record is outside
        {-1, 1, 2},                                        // from before the first record
        {5, 0, 2},  {3, 0, 2},  {9, 0, 5},   {11, 0, 9},
        {2, 0, -1},                                        // the first hit itself
        {0, 0, -1},                                        // record 0
        {12, 0, -1}, {-1, 0, -1}, {40, 1, -1},             // out of range
    };
    for (auto& c : cases)
        EXPECT_EQ(c.to, stephit(kList, c.from, c.forward)) << c.from << (c.forward ? " forward" : " back");
}

TEST_F(NavigatorTest, OneHitDisablesEverything) {
    Hit(4);
    NavigatorState s;
    int32_t current = 0;
    ASSERT_TRUE(startnavigator(s, kList, 0, current));
    EXPECT_EQ(4, current);
    EXPECT_EQ(1, s.lHitShown);
    EXPECT_FALSE(s.bNextEnabled);
    EXPECT_FALSE(s.bPreviousEnabled);
    EXPECT_FALSE(s.bAutoEnabled);
}

TEST_F(NavigatorTest, StartingPastTheLastHitShowsNothingNew) {
    for (long r : {1, 3}) Hit(r);
    NavigatorState s;
    int32_t current = 7;
    // Both hits lie before record 5, so the start fails and current keeps its 7.
    EXPECT_FALSE(startnavigator(s, kList, 5, current));
    EXPECT_EQ(7, current);
    EXPECT_EQ(0, s.lHitShown);
    EXPECT_TRUE(s.bAutoEnabled);
}

TEST_F(NavigatorTest, StepsAndTheTimer) {
    for (long r : {0, 6, 10}) Hit(r);
    NavigatorState s;
    int32_t current = 0;
    // Unlike a step, the start counts its own position, so the hit at record 0 is found.
    ASSERT_TRUE(startnavigator(s, kList, 0, current));
    EXPECT_EQ(0, current);
    EXPECT_TRUE(s.bNextEnabled);
    EXPECT_FALSE(s.bPreviousEnabled);  // record 0
    EXPECT_FALSE(navigatorprevious(s, kList, current));  // nothing happens on record 0
    s.bAutoStep = 1;
    ASSERT_TRUE(navigatornext(s, kList, current));
    EXPECT_EQ(6, current);
    EXPECT_EQ(2, s.lHitShown);
    EXPECT_TRUE(navigatorrearm(s));
    ASSERT_TRUE(navigatornext(s, kList, current));
    EXPECT_EQ(10, current);
    EXPECT_FALSE(s.bNextEnabled);     // the end: the timer stops
    EXPECT_FALSE(navigatorrearm(s));
    EXPECT_FALSE(navigatornext(s, kList, current));
    EXPECT_EQ(10, current);
    ASSERT_TRUE(navigatorprevious(s, kList, current));
    EXPECT_EQ(6, current);
    EXPECT_EQ(0, s.bStepForward);
    EXPECT_TRUE(s.bNextEnabled);
    EXPECT_TRUE(navigatorrearm(s));   // backwards it goes on
    ASSERT_TRUE(navigatorprevious(s, kList, current));
    EXPECT_EQ(0, current);
    // Rearming follows the direction of the last step: it is refused here although 6 and 10 lie
    // ahead.
    EXPECT_FALSE(navigatorrearm(s));
    s.bAutoStep = 0;
    // This lands on 6 with 10 still ahead, so only the cleared bAutoStep stops the timer.
    ASSERT_TRUE(navigatornext(s, kList, current));
    EXPECT_FALSE(navigatorrearm(s));  // the box is not checked
}

TEST_F(NavigatorTest, Placement) {
    NavigatorMetrics m;
    m.cxVScroll = 16;
    m.cxFrame = 4;
    m.cyCaption = 18;
    m.cyFrame = 4;
    m.cyMenu = 19;
    struct {
        int box;
        bool placed;
        int x, y;
    } cases[] = {{1, true, 1000 - 16 - 150, 50 + 18 + 4 + 19}, {3, true, 100 + 4, 50 + 18 + 4 + 19},
                 {2, false, -1, -1}, {4, false, -1, -1}, {0, false, -1, -1}};
    for (auto& c : cases) {
        // Presetting -1 shows that a refused box leaves both outputs untouched.
        int x = -1, y = -1;
        EXPECT_EQ(c.placed, navigatorposition(c.box, 100, 50, 1000, 150, m, &x, &y)) << c.box;
        EXPECT_EQ(c.x, x) << c.box;
        EXPECT_EQ(c.y, y) << c.box;
    }
}

}  // namespace
