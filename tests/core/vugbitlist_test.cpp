// Bit lists between the program and the structure program: records sent to
// be shown (into lists 4 and 5 and the record window), the hits sent to the
// stand-in (command 31), the view-hits toggle and the library opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fakedde.h"
#include "recfixture.h"
#include "search/currentrec.h"
#include "search/historystore.h"
#include "strucfixture.h"
#include "structures/recstrucs.h"
#include "structures/strucopen.h"
#include "structures/vugbitlist.h"
#include "structures/vuglink.h"
#include "support/vubit.h"
#include "testutil.h"
#include "textdb/dbopen.h"
#include "tools/lib/dataset.h"
#include "tools/vug/core/hitlist.h"
#include "tools/vug/core/server.h"
#include "vugserverend.h"

namespace {

using namespace qvx;
using qvxtest::FakeDde;

// Walks the list with NextSetBit, restarting one past each hit until it answers a negative number.
// The result is therefore ascending, and the literal vectors the tests compare it with must be
// ascending too.
std::vector<long> List(int l) {
    std::vector<long> v;
    for (long b = NextSetBit(l, 0); b >= 0; b = NextSetBit(l, b + 1)) v.push_back(b);
    return v;
}

// Clears the whole list before setting bits, so afterwards it holds exactly `records` and nothing
// from an earlier case. The range comes from the list's own size, so the list has to be allocated
// first.
void SetList(int l, const std::vector<long>& records) {
    ClearBits(l, 0, GetBitsCount(l) - 1, 0);
    for (long r : records) SetBits(l, r, r);
}

// The record window, scripted: what was done to it, in order.
class FakeWindow : public VugRecordWindow {
public:
    // With `creates` false, Create is still logged but the window stays closed, which is how a
    // failing window is played.
    bool open = false, creates = true;
    int pick = 1;          // what the hit list answers
    long picked = -1;      // the record chosen there (-1: the first)
    std::vector<std::string> calls;
    long shown = -1;

    bool Exists() override { return open; }
    void Close() override {
        calls.push_back("close");
        open = false;
    }
    // Logs whether bVugViewRequest was already raised at this moment. An expected "create vug"
    // thus checks an order as well as a call: the flag must be set before the window is created.
    bool Create() override {
        calls.push_back(std::string("create") + (bVugViewRequest ? " vug" : ""));
        open = creates;
        return creates;
    }
    // Takes the record from lCurrentRec when called, so "show 7" also proves that record 7 was
    // made current before the window was told to show.
    void Show() override {
        calls.push_back("show " + std::to_string(lCurrentRec));
        shown = lCurrentRec;
    }
    // Counts the hits of whichever list nWhichList names at this moment, so "hit list 3" fails if
    // the list is switched or filled too late. A chosen record is handed back through lCurrentRec;
    // the return value says only how the dialog ended: 0 cancelled, 1 picked, 2 navigator.
    int PickHit() override {
        calls.push_back("hit list " + std::to_string(ListHits()));
        if (picked >= 0) lCurrentRec = int32_t(picked);
        return pick;
    }
    void Navigator() override { calls.push_back("navigator"); }

private:
    static long ListHits() { return CountBits(nWhichList, 0, GetBitsCount(nWhichList) - 1); }
};

// A received block over `count` records with `set` set.
struct Block {
    std::vector<uint8_t> value;
    BitListBlock b;
    // RecordsValue gives the value without a DDE header, while ParseBitListBlock expects a whole
    // block, so kDdeHeader zero bytes go in front. The bytes reach their final place in `value`
    // before parsing, and stay there as long as `b`, because a BitListBlock refers to its bits by
    // pointer.
    Block(const std::vector<uint32_t>& set, uint32_t count) {
        value = vug::RecordsValue(set, count, "Structure Records", false);
        std::vector<uint8_t> whole(kDdeHeader, 0);
        whole.insert(whole.end(), value.begin(), value.end());
        value = whole;
        EXPECT_TRUE(ParseBitListBlock(value.data(), value.size(), &b));
    }
};

class VugBitListTest : public ::testing::Test {
protected:
    // The code under test works on globals, so each test starts by setting them. Both counts are
    // 10 and there is no mapping file, so structure n stands for text record n in the tests of
    // this fixture.
    void SetUp() override {
        lRecordCount = 10;
        lStrucCount = 10;
        bMappingFile = 0;
        bPrintCommandActive = bVugFetchPending = 0;
        bVugViewRequest = bVugView = 0;
        for (int l : {kBitsSubset, kBitsStrucText, kBitsText, kBitsStruc, kBitsShown, kBitsPrevious})
            ASSERT_TRUE(AllocBits(l, 10));
        SetBits(kBitsSubset, 0, 9);
    }
    void TearDown() override {
        for (int l : {kBitsSubset, kBitsStrucText, kBitsText, kBitsStruc, kBitsShown, kBitsPrevious})
            ClearBits(l, 0, 0, 1);
        // These flags outlive the fixture. They are put back here, not at the end of each test, so
        // that a test stopped by an ASSERT does not pass them on to the next one.
        bVugViewRequest = 0;
        bPrintCommandActive = bVugFetchPending = 0;
    }
};

// Runs the four conditions under which a received list is dropped and checks that a drop has no
// side effects: no window call, the window's state kept, both lists and nWhichList unchanged.
TEST_F(VugBitListTest, DroppedWhilePrintingFetchingWithoutBlockOrUpdateWithoutWindow) {
    const Block one({3}, 10);
    struct {
        const char* what;
        int print, fetch;
        bool block, update, windowOpen;
    } cases[] = {
        {"printing", 1, 0, true, false, true},
        {"fetch pending", 0, 1, true, false, false},
        {"no block", 0, 0, false, false, true},
        {"update without record window", 0, 0, true, true, false},
    };
    for (const auto& c : cases) {
        // Record 8 is seeded while the block carries record 3, and nWhichList starts on the text
        // list while a successful receive selects kBitsShown. Any write made before the drop is
        // decided would therefore show.
        SetList(kBitsStruc, {8});
        SetList(kBitsShown, {8});
        nWhichList = kBitsText;
        bPrintCommandActive = c.print;
        bVugFetchPending = c.fetch;
        FakeWindow w;
        w.open = c.windowOpen;
        EXPECT_EQ(RxVugBitList(c.block ? &one.b : nullptr, c.update, w, ""), kBitListDropped) << c.what;
        EXPECT_TRUE(w.calls.empty()) << c.what;
        EXPECT_EQ(w.open, c.windowOpen) << c.what;
        EXPECT_EQ(List(kBitsStruc), std::vector<long>{8}) << c.what;
        EXPECT_EQ(List(kBitsShown), std::vector<long>{8}) << c.what;
        EXPECT_EQ(nWhichList, kBitsText) << c.what;
    }
}

TEST_F(VugBitListTest, OneRecordReopensTheRecordWindowOnIt) {
    // An open record window is not reused, whether the list comes as an update or as a new one: it
    // is closed, created again and then shown, in that order.
    for (bool update : {false, true}) {
        const Block one({7}, 10);
        FakeWindow w;
        w.open = true;
        // Starts at 1 so that the check for 0 below proves RxVugBitList clears it.
        bHitListScreen = 1;
        EXPECT_EQ(RxVugBitList(&one.b, update, w, ""), kBitListShown);
        EXPECT_EQ(w.calls, (std::vector<std::string>{"close", "create vug", "show 7"})) << update;
        EXPECT_EQ(lCurrentRec, 7);
        EXPECT_EQ(lVugShownStruc, 7);
        EXPECT_EQ(nWhichList, kBitsShown);
        EXPECT_EQ(List(kBitsShown), std::vector<long>{7});
        EXPECT_EQ(List(kBitsStruc), std::vector<long>{7});
        EXPECT_EQ(bHitListScreen, 0u);
        // Lowered by hand so that "create vug" in the next pass can only come from that call
        // raising the flag again.
        bVugViewRequest = 0;
    }
    // The window does not open: nothing is shown.
    const Block one({2}, 10);
    FakeWindow w;
    // No "close" is expected here because this window was not open, and no "show" because creation
    // failed.
    w.creates = false;
    EXPECT_EQ(RxVugBitList(&one.b, false, w, ""), kBitListNoWindow);
    EXPECT_EQ(w.calls, (std::vector<std::string>{"create vug"}));
}

TEST_F(VugBitListTest, SeveralRecordsGoThroughTheHitList) {
    struct {
        int pick;
        int result;
        std::vector<std::string> calls;
    } cases[] = {
        {0, kBitListCancelled, {"create vug", "hit list 3", "close"}},
        {2, kBitListNavigator, {"create vug", "hit list 3", "navigator"}},
        {1, kBitListPicked, {"create vug", "hit list 3", "show 5"}},
    };
    // Three hits make the hit list come up, and its answer decides the rest: 0 closes the window
    // just created, 2 goes to the navigator, 1 shows record 5, which the fake left in lCurrentRec.
    for (const auto& c : cases) {
        const Block three({1, 5, 9}, 10);
        FakeWindow w;
        w.pick = c.pick;
        w.picked = 5;
        EXPECT_EQ(RxVugBitList(&three.b, false, w, ""), c.result) << c.pick;
        EXPECT_EQ(w.calls, c.calls) << c.pick;
        // This is the first structure of the received list, not the record chosen: it stays 1 even
        // in the row where record 5 is shown.
        EXPECT_EQ(lVugShownStruc, 1);
        EXPECT_EQ(List(kBitsShown), (std::vector<long>{1, 5, 9}));
        bVugViewRequest = 0;
    }
}

TEST_F(VugBitListTest, RecordsWithoutTextRecordLeaveTheWindowClosed) {
    // More structures than text records: 7 and 8 have none. Bits past the
    // library's own count (a block claiming 64 records) are not taken.
    lRecordCount = 6;
    // Shrinks the shown list to the six text records while the structure list keeps ten bits.
    // Records 7 and 8 therefore fit the structure list but have no place in the shown one; 12 and
    // 40 lie beyond both, although the block's count of 64 covers them.
    ASSERT_TRUE(AllocBits(kBitsShown, 6));
    struct {
        const char* what;
        std::vector<uint32_t> set;
        uint32_t count;
    } cases[] = {{"past the text records", {7, 8}, 10}, {"past the library", {12, 40}, 64}};
    for (const auto& c : cases) {
        const Block b(c.set, c.count);
        FakeWindow w;
        w.open = true;
        EXPECT_EQ(RxVugBitList(&b.b, false, w, ""), kBitListNoText) << c.what;
        // The old window is closed although nothing replaces it. The absence of a "create" shows
        // that the empty result is found before a new window is made.
        EXPECT_EQ(w.calls, std::vector<std::string>{"close"}) << c.what;
        EXPECT_FALSE(w.open);
        EXPECT_TRUE(List(kBitsShown).empty()) << c.what;
        EXPECT_EQ(bVugViewRequest, 0u);
        // The count a block claims must not change the library's own: after the block of 64 this
        // is still 10.
        EXPECT_EQ(lStrucCount, 10);
    }
}

// Uses a real data set with a mapping file instead of the fixture's one-to-one numbering. Record 0
// owns structures 0 and 1, record 1 has none and record 2 owns structure 2. Both counts are 3, so
// equal counts do not mean equal numbers.
TEST(VugBitListMapping, StructuresAreShownAsTheirTextRecords) {
    qvxtest::ScopedPortableHost host;
    InstallStructureSide();
    qvxtools::BuiltDataSet built;
    ASSERT_TRUE(qvxtest::BuildAndOpen(
        qvxtest::StrucSet("plain", "[record]\nF1 = a\n[structure]\ntitle = A1\natom 1 C 0 0\n[structure]\ntitle = "
                                   "A2\natom 1 O 0 0\n[record]\nF1 = b\n[record]\nF1 = c\n[structure]\ntitle = "
                                   "C1\natom 1 N 0 0\n"),
        &built));
    pfnCountStructures = nullptr;
    ASSERT_TRUE(bMappingFile);
    ASSERT_EQ(lStrucCount, 3);
    for (int l : {kBitsStruc, kBitsShown}) ASSERT_TRUE(AllocBits(l, 3));
    // Structures 0 and 1 are both record 0's: one text record, shown at once.
    struct {
        // `set` holds structure numbers and `text` the record numbers they map to. For {0, 1} both
        // structures map to record 0, leaving one text record and so no hit list; {0, 2} maps to
        // two records and brings the hit list up with 2 hits.
        std::vector<uint32_t> set;
        std::vector<long> text;
        long shownStruc;
        std::vector<std::string> calls;
    } cases[] = {
        {{1}, {0}, 1, {"create vug", "show 0"}},
        {{0, 1}, {0}, 0, {"create vug", "show 0"}},
        {{0, 2}, {0, 2}, 0, {"create vug", "hit list 2", "show 0"}},
    };
    for (const auto& c : cases) {
        const Block b(c.set, 3);
        FakeWindow w;
        RxVugBitList(&b.b, false, w, szStrucMappingFile);
        EXPECT_EQ(List(kBitsShown), c.text);
        // lVugShownStruc stays a structure number: the first row shows text record 0 but expects
        // structure 1 here.
        EXPECT_EQ(lVugShownStruc, c.shownStruc);
        EXPECT_EQ(w.calls, c.calls);
        bVugViewRequest = 0;
    }
    // While the window shows them, lists 4 and 5 stay what was sent.
    bVugView = 1;
    EXPECT_EQ(setrecordstrucs(2), 0);
    EXPECT_EQ(List(kBitsShown), (std::vector<long>{0, 2}));
    bVugView = 0;
    // With bVugView down, the same call that just answered 0 takes effect and replaces the {0, 2}
    // left by the last row with record 2 alone.
    EXPECT_EQ(setrecordstrucs(2), 2);
    EXPECT_EQ(List(kBitsShown), std::vector<long>{2});
    for (int l : {kBitsStruc, kBitsShown}) ClearBits(l, 0, 0, 1);
    closetextdataset();
}

// Checks where the hits come from. Without an entry the loader is not asked and all ten records
// are taken; a loaded entry also becomes the previous list and the history selection; a failed
// load leaves the lists, nWhichList and the selection as they were.
TEST_F(VugBitListTest, CommandThirtyOneMakesItsHitsCurrent) {
    struct {
        const char* what;
        int entry;
        bool loads;
        bool result;
        int which;
        std::vector<long> text, strucText, previous;
        int historySel;
    } cases[] = {
        {"no entry: all records", -1, true, true, kBitsText, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {4}, -7},
        {"entry loaded", 3, true, true, kBitsText, {2, 6}, {2, 6}, {2, 6}, 3},
        {"entry not loaded", 3, false, false, kBitsShown, {8}, {8}, {4}, -7},
    };
    for (const auto& c : cases) {
        SetList(kBitsText, {8});
        SetList(kBitsStrucText, {8});
        SetList(kBitsPrevious, {4});
        nWhichList = kBitsShown;
        // -7 is neither the "no entry" value -1 nor the entry 3, so an untouched selection can be
        // told from one that was written.
        nHistorySel = -7;
        std::vector<int> asked;
        EXPECT_EQ(hitsforvug(c.entry,
                             [&](int e) {
                                 asked.push_back(e);
                                 // The loader puts its hits into kBitsText itself, and hitsforvug
                                 // has to carry them on to the other lists. When it refuses it
                                 // writes nothing, so the seeded {8} must survive.
                                 if (c.loads) SetList(kBitsText, {2, 6});
                                 return c.loads;
                             }),
                  c.result)
            << c.what;
        EXPECT_EQ(asked, c.entry < 0 ? std::vector<int>{} : std::vector<int>{c.entry}) << c.what;
        EXPECT_EQ(nWhichList, c.which) << c.what;
        EXPECT_EQ(List(kBitsText), c.text) << c.what;
        EXPECT_EQ(List(kBitsStrucText), c.strucText) << c.what;
        EXPECT_EQ(List(kBitsPrevious), c.previous) << c.what;
        EXPECT_EQ(nHistorySel, c.historySel) << c.what;
    }
    nHistorySel = -1;
}

// The program's link and the stand-in over one scripted transport.
class VugBitListServerTest : public VugBitListTest {
protected:
    static void SetUpTestSuite() {
        base_ = new std::string(qvxtest::SampleVugBase());
        ASSERT_FALSE(base_->empty());
    }

    // Joins both ends in one process: what the server posts travels through `dde` to the link,
    // whose bitList hook runs the real RxVugBitList on the fake window and keeps its result. `dde`
    // is declared before `end`, so it exists when `end` takes it.
    VugBitListServerTest() : end(dde) {
        vug::ServerHooks sh;
        sh.log = [this](const std::string& s) { serverLog.push_back(s); };
        sh.shown = [this](const std::vector<uint32_t>& r) { shownLists.push_back(r); };
        server.reset(new vug::VugServer(end, sh));
        VugLinkHooks lh;
        lh.box = [this](const std::string& t, const std::string&) { boxes.push_back(t); };
        lh.bitList = [this](const BitListBlock& b, bool update) { results.push_back(RxVugBitList(&b, update, window, "")); };
        link.reset(new VugLink(dde, lh));
        qvxtest::WireServer(dde, *link, server);
    }
    void SetUp() override {
        VugBitListTest::SetUp();
        // Overrides the base fixture's ten records, since these tests use numbers up to 115. The
        // lists have to be allocated again at the same size, and the base SetUp must run first or
        // it would set the counts back.
        lRecordCount = lStrucCount = 196;
        for (int l : {kBitsSubset, kBitsStrucText, kBitsText, kBitsStruc, kBitsShown, kBitsPrevious})
            ASSERT_TRUE(AllocBits(l, 196));
    }
    // Dispatches until nothing is waiting, so that replies posted while a message is handled are
    // delivered as well.
    void Deliver() {
        while (dde.DispatchOne(0, true)) {
        }
    }
    std::vector<std::string> ExecutedFrom(size_t from) const {
        // A single copy is kept so that both iterators belong to the same vector. The min below
        // turns a start past the end into an empty result.
        const std::vector<std::string> all = dde.Executed();
        return std::vector<std::string>(all.begin() + long(std::min(from, all.size())), all.end());
    }
    VugSendCalls Calls() {
        VugSendCalls c;
        c.library = *base_;
        c.launch = [this] { return link->launchvug(true, 0, "vug", "") == 1; };
        c.refreshHistory = [this] { ++refreshes; };
        c.minimiseMain = [this] { ++minimised; };
        return c;
    }

    static std::string* base_;
    FakeDde dde;
    qvxtest::ServerEnd end;
    std::unique_ptr<vug::VugServer> server;
    std::unique_ptr<VugLink> link;
    FakeWindow window;
    std::vector<std::string> serverLog, boxes;
    std::vector<std::vector<uint32_t>> shownLists;
    std::vector<int> results;
    int refreshes = 0, minimised = 0;
};
std::string* VugBitListServerTest::base_ = nullptr;

TEST_F(VugBitListServerTest, TheHitsAreShownInTheStandIn) {
    SetList(kBitsText, {16, 17, 115});
    nWhichList = kBitsText;
    bMainMinimisedForVug = 0;
    ASSERT_EQ(sendlisttovug(*link, Calls()), 1);
    EXPECT_EQ(ExecutedFrom(0), (std::vector<std::string>{VugOpenCommand(*base_), "[restore]"}));
    EXPECT_EQ(shownLists, (std::vector<std::vector<uint32_t>>{{16, 17, 115}}));
    EXPECT_EQ(server->Shown(), (std::vector<uint32_t>{16, 17, 115}));
    EXPECT_EQ(List(kBitsStruc), (std::vector<long>{16, 17, 115}));
    // Without the catalogue flag the main window is left alone; the second send below sets the
    // flag and expects exactly one minimise.
    EXPECT_EQ(minimised, 0);
    EXPECT_EQ(bMainMinimisedForVug, 0);
    // The catalogue edition minimises the main window first.
    VugSendCalls c = Calls();
    c.catalogue = true;
    SetList(kBitsText, {3});
    ASSERT_EQ(sendlisttovug(*link, c), 1);
    EXPECT_EQ(minimised, 1);
    EXPECT_EQ(bMainMinimisedForVug, 1);
    EXPECT_EQ(server->Shown(), std::vector<uint32_t>{3});
    EXPECT_EQ(refreshes, 0);
    // The stand-in going away is told to the program (which restores it).
    int ended = 0;
    link->Hooks().partnerEnded = [&] { ++ended; };
    dde.SendTerminate();
    Deliver();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(link->Connected());
    // Zero live blocks means every memory block handed over during the conversation was freed by
    // one side, even though the partner ended it.
    EXPECT_EQ(dde.LiveBlocks(), 0u);
    bMainMinimisedForVug = 0;
}

TEST_F(VugBitListServerTest, WithoutTheProgramOnlyTheHistoryListIsRefreshed) {
    // Both ways to a partner are closed: the initiate gets no answer and the launch below fails.
    // The send must then answer 0 and post nothing, with one refresh of the history list as its
    // only effect.
    dde.answerInitiate = false;
    dde.onInitiate = nullptr;
    VugSendCalls c = Calls();
    c.launch = [] { return false; };
    const size_t posted = dde.posted.size();
    EXPECT_EQ(sendlisttovug(*link, c), 0);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(dde.posted.size(), posted);
    EXPECT_TRUE(shownLists.empty());
}

TEST_F(VugBitListServerTest, RecordsChosenInTheStandInOpenTheRecordWindow) {
    ASSERT_EQ(link->launchvug(true, 0, "vug", ""), 1);
    ASSERT_EQ(link->PostDdeExec(VugOpenCommand(*base_)), 1);
    struct {
        const char* what;
        std::vector<uint32_t> records;
        bool update, windowOpen;
        int result;
        std::vector<std::string> calls;
    } cases[] = {
        {"one record", {115}, false, false, kBitListShown, {"create vug", "show 115"}},
        {"three records", {16, 17, 18}, false, false, kBitListPicked, {"create vug", "hit list 3", "show 16"}},
        {"update without window", {20}, true, false, kBitListDropped, {}},
        {"update with window", {20}, true, true, kBitListShown, {"close", "create vug", "show 20"}},
    };
    for (const auto& c : cases) {
        // Starts each row with an empty call log and `picked` at -1, so the fake leaves
        // lCurrentRec alone; that is why the row of three records shows 16, the first. The hook
        // reaches the window through `this`, so assigning a new value is enough.
        window = FakeWindow();
        window.open = c.windowOpen;
        results.clear();
        ASSERT_TRUE(server->SendRecords(c.records, c.update)) << c.what;
        Deliver();
        EXPECT_EQ(results, std::vector<int>{c.result}) << c.what;
        EXPECT_EQ(window.calls, c.calls) << c.what;
        bVugViewRequest = 0;
    }
    EXPECT_NE(std::find(serverLog.begin(), serverLog.end(), "sending records 16,17,18"), serverLog.end());
    link->exitvug();
    EXPECT_EQ(dde.LiveBlocks(), 0u);
}

TEST_F(VugBitListServerTest, TheViewHitsToggleTellsTheStandIn) {
    ASSERT_EQ(link->launchvug(true, 0, "vug", ""), 1);
    for (bool on : {true, false}) {
        const size_t from = dde.Executed().size();
        EXPECT_EQ(poketoggle(*link, on, 0x4242, VugRect{0, 0, 200, 100}), 1);
        EXPECT_EQ(ExecutedFrom(from), std::vector<std::string>{VugFlagsCommand(on)});
        // The window POKE is expected one line before the last, so the paint window is told first
        // and the flags command follows it.
        EXPECT_EQ(serverLog.end()[-2], "POKE Tell Vug my Paint Window");
    }
    EXPECT_TRUE(boxes.empty());
    // A data set opened: the partner opens its library.
    const size_t from = dde.Executed().size();
    openvuglibrary(*link, *base_);
    EXPECT_EQ(ExecutedFrom(from), std::vector<std::string>{VugOpenCommand(*base_)});
    link->exitvug();
    // Without a partner: the failure box, list 4 cleared, nothing sent.
    SetList(kBitsStruc, {5});
    // From here on there is no partner. The toggle answers with a box and clears list 4, while
    // openvuglibrary returns quietly; the post count taken here covers both calls.
    const size_t posted = dde.posted.size();
    EXPECT_EQ(poketoggle(*link, true, 0x4242, VugRect{}), 0);
    EXPECT_EQ(boxes, std::vector<std::string>{"Vug unable to Search"});
    EXPECT_TRUE(List(kBitsStruc).empty());
    openvuglibrary(*link, *base_);
    EXPECT_EQ(dde.posted.size(), posted);
    EXPECT_EQ(dde.LiveBlocks(), 0u);
}

}  // namespace
