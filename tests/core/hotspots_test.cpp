/*
 * Checks the table that ties structure windows to their slots. Plan picks the structure and window
 * position for an index k, Opened records the new window's handle and makes its row the served
 * one, Received stores the arriving bytes there, and Destroyed decides when the stored bytes are
 * freed.
 */
#include "structures/hotspots.h"

#include <gtest/gtest.h>

namespace qvx {
namespace {

TEST(HotspotSlots, WhichStructureEachKOpens) {
    struct Case {
        int k;
        std::vector<long> list4;
        int wantK;
        long wantStruc;
    } cases[] = {
        {0, {7, 9}, 0, 7},    // two structures: one window, the first
        {1, {7, 9}, 1, 9},
        {2, {7, 9}, -1, -1},  // fewer than k + 1 structures
        {0, {}, -1, -1},
        {-1, {7}, -1, -1},
        {19, std::vector<long>(25, 3), 19, 3},
        {20, std::vector<long>(25, 3), -1, -1},  // past the table
        {1000, std::vector<long>(25, 3), -1, -1},
    };
    for (const Case& c : cases) {
        // A new table for each case, so no window opened earlier changes the plan.
        HotspotSlots t;
        const HotspotOpen p = t.Plan(c.k, c.list4, 8, 6);
        EXPECT_FALSE(p.bringToTop);
        EXPECT_EQ(p.k, c.wantK) << c.k;
        EXPECT_EQ(p.lStruc, c.wantStruc) << c.k;
    }
}

TEST(HotspotSlots, WindowsKeepTheirSlotAndCascade) {
    HotspotSlots t;
    const std::vector<long> list4 = {4, 5, 6};
    HotspotOpen p0 = t.Plan(0, list4, 8, 6);
    EXPECT_EQ(p0.x, 100);
    EXPECT_EQ(p0.y, 70);
    t.Opened(p0, 0x100);
    EXPECT_EQ(t.Received({1, 2, 3}), 0x100u);
    EXPECT_TRUE(t.Plan(0, list4, 8, 6).bringToTop);  // open again: raised only

    HotspotOpen p2 = t.Plan(2, list4, 8, 6);
    // The step is 8 across and 6 down for each open window, not for each row: k is 2, but one
    // window is open, so 100 + 8 and 70 + 6.
    EXPECT_EQ(p2.x, 108);  // one window in rows 0..2
    EXPECT_EQ(p2.y, 76);
    t.Opened(p2, 0x200);
    EXPECT_EQ(t.servedRow(), 2);
    EXPECT_EQ(t.Received({9}), 0x200u);
    t.ResetServed();

    int r = -1, c = -1;
    ASSERT_TRUE(t.SlotOf(0x200, &r, &c));
    EXPECT_EQ(r, 2);
    EXPECT_EQ(c, 2);
    // The slot holds the structure number plus one: list4[2] is 6, stored as 7.
    EXPECT_EQ(t.at(2, 2).lStruc, 7);
    EXPECT_EQ(t.at(2, 2).blob, std::vector<uint8_t>({9}));
    EXPECT_EQ(t.at(0, 0).blob, std::vector<uint8_t>({1, 2, 3}));
    EXPECT_FALSE(t.SlotOf(0x300, &r, &c));
    EXPECT_FALSE(t.SlotOf(0, &r, &c));
}

TEST(HotspotSlots, TheLastWindowFreesTheStructuresUnlessTheMaskIsRebuilt) {
    const std::vector<long> list4 = {4, 5};
    HotspotSlots t;
    t.Opened(t.Plan(0, list4, 1, 1), 0x10);
    t.Received({1});
    t.Opened(t.Plan(1, list4, 1, 1), 0x11);
    t.Received({2});
    bool rebuild = false;
    EXPECT_FALSE(t.Destroyed(0x10, rebuild));  // one remains: all kept
    EXPECT_EQ(t.at(0, 0).blob.size(), 1u);
    rebuild = true;
    EXPECT_FALSE(t.Destroyed(0x11, rebuild));  // mask rebuilt: kept once
    EXPECT_FALSE(rebuild);
    EXPECT_EQ(t.at(1, 1).blob.size(), 1u);
    // No window is left and the call before cleared rebuild, so this one frees the bytes of both
    // slots.
    EXPECT_TRUE(t.Destroyed(0, rebuild));
    EXPECT_TRUE(t.at(0, 0).blob.empty());
    EXPECT_TRUE(t.at(1, 1).blob.empty());
}

}  // namespace
}  // namespace qvx
