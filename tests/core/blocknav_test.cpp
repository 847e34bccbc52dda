/*
 * Checks how moving to or clicking a record drives the window that shows its block. The fixture
 * sets global state to one block and a hit list, and a fake window logs the calls it receives, so
 * each test compares both the actions and their order. Titles are kept apart from that log and
 * compared on their own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/blocknav.h"
#include "display/composer.h"
#include "display/recblock.h"
#include "recfixture.h"
#include "config/ini.h"
#include "support/vubit.h"
#include "testutil.h"

namespace {

// Records every window action as a word.
struct FakeWindow : qvx::BlockWindow {
    std::vector<std::string> calls;
    // The tests set these to choose what the window answers; a `jumped` of -1 stands for no jump.
    bool windows = false, report = false;
    long jumped = -1;
    std::string title;
    void Log(const std::string& s) { calls.push_back(s); }
    void displaycurrentrecord(int bFlag) override { Log("display" + std::to_string(bFlag)); }
    void closepictureviewer() override { Log("closepicture"); }
    void closestructurewindows() override { Log("closestructures"); }
    void setrecordstructure(long r) override { Log("structure" + std::to_string(r)); }
    bool structurewindows() override { return windows; }
    void displayimage(long r) override { Log("image" + std::to_string(r)); }
    void openhotspotwindows(long r) override { Log("hotspots" + std::to_string(r)); }
    bool reportshown() override { return report; }
    long hyperjumped() override { return jumped; }
    // Not logged, so the expected call lists never mention the title.
    void settitle(const std::string& t) override { title = t; }
    void scrollcompoundintoview(long r, long s, long e) override {
        Log("scroll" + std::to_string(r) + "," + std::to_string(s) + "," + std::to_string(e));
    }
};

class BlockNavigation : public ::testing::Test {
protected:
    void SetUp() override {
        st_->cDataType = 2;
        st_->lRecordCount = 10;
        qvx::AllocBits(2, 10);
        // The hits are records 2, 3, 4 and 8, which gives the "of 4" in the titles. Record 5 lies
        // in the block 2 to 5 without being a hit.
        qvx::SetBits(2, 2, 4);
        qvx::SetBits(2, 8, 8);
        qvx::nWhichList = 2;
        qvx::blockstart = 2;
        qvx::blockend = 5;
        qvx::clickedrec = qvx::lCurrMarkRec = -1;
    }
    // These are globals, so a mark left set would reach the next test.
    void TearDown() override { qvx::clickedrec = qvx::lCurrMarkRec = -1; }
    recfix::ScopedState st_;
    qvxtest::ScopedPortableHost host_;
    FakeWindow w_;
};

TEST_F(BlockNavigation, InsideTheBlockTheTitleAndScrollChange) {
    using V = std::vector<std::string>;
    // The title counts the hits up to the current record: record 3 is the second hit, and record
    // 5, no hit itself, still shows 3. With structure windows open, the block's first record gets
    // its image and a later one its hotspots; with none open, neither call is made.
    struct Case {
        long current;
        bool windows;
        int result;
        V calls;
        const char* title;
    } cases[] = {
        {3, false, 1, {"closepicture", "closestructures", "structure3", "scroll3,2,5"}, "Entry: Record 2 of 4"},
        {2, true, 1, {"closepicture", "closestructures", "structure2", "image2", "scroll2,2,5"},
         "Entry: Record 1 of 4"},
        {5, true, 1, {"closepicture", "closestructures", "structure5", "hotspots5", "scroll5,2,5"},
         "Entry: Record 3 of 4"},
        {6, true, 0, {"display1"}, ""},  // outside the block: composed anew
        {1, false, 0, {"display1"}, ""},
    };
    for (const Case& c : cases) {
        w_.calls.clear();
        // Cleared for each case, so the empty title expected outside the block proves that none
        // was set.
        w_.title.clear();
        w_.windows = c.windows;
        qvx::lCurrentRec = c.current;
        EXPECT_EQ(c.result, qvx::showblockrecord(w_, 1)) << c.current;
        EXPECT_EQ(c.calls, w_.calls) << c.current;
        EXPECT_EQ(c.title, w_.title) << c.current;
    }
}

TEST_F(BlockNavigation, AMarkedRecordAsksForTheFullDisplay) {
    qvx::lCurrentRec = 3;
    // Record 3 is inside the block, yet the mark on 4 alone forces the full display. The flag 0 is
    // handed on, hence "display0".
    qvx::lCurrMarkRec = 4;
    EXPECT_EQ(0, qvx::showblockrecord(w_, 0));
    EXPECT_EQ(std::vector<std::string>{"display0"}, w_.calls);
}

TEST_F(BlockNavigation, TitlesByEditionSettingAndJump) {
    qvx::lCurrentRec = 3;
    // After a jump the title reads 1 of 1, whatever the hit list holds.
    w_.jumped = 7;
    qvx::showblockrecord(w_, 1);
    EXPECT_EQ("Entry: Record 1 of 1", w_.title);
    w_.jumped = -1;
    // Only the two numbers are filled in; the "%s" must come out as plain text. The report title
    // below wins over this setting.
    std::snprintf(qvx::InitSettings.szEntryWindowTitle, sizeof qvx::InitSettings.szEntryWindowTitle,
                  "%s", "Chem %s: Record %ld of %ld");
    qvx::showblockrecord(w_, 1);
    EXPECT_EQ("Chem %s: Record 2 of 4", w_.title);
    w_.report = true;
    qvx::showblockrecord(w_, 1);
    EXPECT_EQ("Report: Record 2 of 4", w_.title);
    st_->cDataType = 1;
    EXPECT_EQ("Dictionary Report: Record 2 of 4", qvx::blockrecordtitle(2, 4, true));
    EXPECT_EQ("Dictionary Entry: Record 2 of 4", qvx::blockrecordtitle(2, 4, false));
    st_->cDataType = 3;
    EXPECT_EQ("Directory Entry: Record 2 of 4", qvx::blockrecordtitle(2, 4, false));
    EXPECT_EQ("Directory Report: Record 2 of 4", qvx::blockrecordtitle(2, 4, true));
}

TEST_F(BlockNavigation, ClickOnABlockRecord) {
    qvx::lCurrentRec = 3;
    w_.windows = true;
    qvx::clickedrec = 4;
    // The last argument 0 brings the whole sequence; the call with 1 below only closes the
    // structure windows and shows the image of record 2.
    qvx::selectblockrecord(w_, 4, 0);
    std::vector<std::string> want = {"display1", "closepicture", "closestructures", "structure4", "hotspots4"};
    EXPECT_EQ(want, w_.calls);
    w_.calls.clear();
    qvx::selectblockrecord(w_, 2, 1);
    EXPECT_EQ((std::vector<std::string>{"closestructures", "image2"}), w_.calls);
    w_.calls.clear();
    // A negative record does nothing.
    qvx::selectblockrecord(w_, -1, 0);
    EXPECT_TRUE(w_.calls.empty());
}

}  // namespace
