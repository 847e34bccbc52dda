// The stand-in structure program's server with the program's link on the
// other end of one scripted transport, over the sample's structures.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fakedde.h"
#include "vugserverend.h"
#include "structures/qslots.h"
#include "structures/vuglink.h"
#include "structures/vugside.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"
#include "textdb/specfile.h"
#include "testutil.h"
#include "tools/lib/dataset.h"
#include "tools/vug/core/server.h"

namespace {

using namespace qvx;
using qvxtest::FakeDde;
using qvxtest::ServerEnd;

class VugServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        base_ = new std::string(qvxtest::SampleVugBase());
        ASSERT_FALSE(base_->empty());
    }

    VugServerTest() : end(dde) {
        vug::ServerHooks sh;
        sh.log = [this](const std::string& s) { serverLog.push_back(s); };
        sh.appendMenu = [this](const std::string& menu, const std::string& text) {
            menus.push_back(menu + "/" + text);
            return true;
        };
        sh.copy = [this](const ConnectionTable&) {
            ++dde.clipboard;
            return true;
        };
        sh.paint = [this](uint32_t h, const VugRect&, const ConnectionTable& ct) {
            painted.push_back(h);
            paintedAtoms = ct.atno;
            return true;
        };
        server.reset(new vug::VugServer(end, sh));
        VugLinkHooks lh;
        lh.searchResult = [this](const BitListBlock& b) {
            hits.clear();
            for (uint32_t i = 0; i < b.records; ++i)
                if (BitListHas(b, i)) hits.push_back(i);
        };
        lh.structure = [this](const std::vector<uint8_t>& blob) { received = blob; };
        lh.box = [this](const std::string& t, const std::string&) { boxes.push_back(t); };
        link.reset(new VugLink(dde, lh));
        qvxtest::WireServer(dde, *link, server);
    }

    static std::string* base_;
    FakeDde dde;
    ServerEnd end;
    std::unique_ptr<vug::VugServer> server;
    std::unique_ptr<VugLink> link;
    std::vector<std::string> serverLog, menus, boxes;
    std::vector<uint32_t> hits, painted;
    int paintedAtoms = 0;
    std::vector<uint8_t> received;
};
std::string* VugServerTest::base_ = nullptr;

TEST_F(VugServerTest, ASearchFindsWhatVugqFinds) {
    ASSERT_EQ(link->launchvug(true, 0, "vug", ""), 1);
    ASSERT_TRUE(server->SetQuery("c1ccccc1"));
    BitListBlock within;
    EXPECT_EQ(link->RunSearch(*base_, within, false, false, false, 0, VugRect{}), 1);
    vug::MolGraph q;
    ASSERT_TRUE(vug::ParseQueryLine("c1ccccc1", &q));
    EXPECT_EQ(hits, vug::SearchLibrary(server->Lib(), q, false));
    EXPECT_GT(hits.size(), 10u);
    EXPECT_TRUE(boxes.empty());
    // Within records 16 to 23 only, exact.
    std::vector<uint8_t> bits(25, 0);
    bits[2] = 0xFF;
    within.byteSize = 25;
    within.records = 196;
    within.bits = bits.data();
    EXPECT_EQ(link->RunSearch(*base_, within, true, true, false, 0, VugRect{}), 1);
    EXPECT_EQ(hits, (std::vector<uint32_t>{16}));
    link->exitvug();
    EXPECT_EQ(dde.LiveBlocks(), 0u);
}

TEST_F(VugServerTest, StructuresComeBackAndCopiesCount) {
    ASSERT_EQ(link->launchvug(true, 0, "vug", ""), 1);
    // A record opened and requested: the drawing the library holds.
    EXPECT_EQ(link->PostDdeExec(VugOpenRecordCommand(*base_, 16)), 1);
    EXPECT_EQ(server->QueryLine(), "") << "an opened record is no query";
    ASSERT_EQ(link->Request(kItemStructure, 5000), 1);
    ConnectionTable ct;
    ASSERT_EQ(LoadReceivedBlock(ct, received.data(), received.size()), 1);
    EXPECT_EQ(ct.atno, 7);
    EXPECT_EQ(link->copystructureasmetafile(*base_, 16), 1);
    // A paint demand with that blob.
    EXPECT_EQ(link->PokePaintDemand(0x777, VugRect{2, 2, 98, 58}, received), 1);
    EXPECT_EQ(painted, (std::vector<uint32_t>{0x777}));
    EXPECT_EQ(paintedAtoms, 7);
    // Refused: a record past the library, a bad command, a garbage blob.
    EXPECT_EQ(link->PostDdeExec(VugOpenRecordCommand(*base_, 100000)), 0);
    EXPECT_EQ(link->PostDdeExec("[open]x"), 0);
    EXPECT_EQ(link->PokePaintDemand(0x777, VugRect{}, std::vector<uint8_t>(20, 1)), 0);
    // "[new]" leaves nothing to request: refused at once, not timed out.
    EXPECT_EQ(link->PostDdeExec("[new]"), 1);
    const uint32_t before = dde.Now();
    EXPECT_EQ(link->Request(kItemStructure, 5000), 0);
    EXPECT_LT(dde.Now() - before, 100u);
    EXPECT_EQ(link->PostDdeExec(VugAppendMenuCommand(true)), 1);
    EXPECT_EQ(menus, (std::vector<std::string>{"recherche/Retourner \xE0 &Main..."}));
    link->exitvug();
    EXPECT_EQ(dde.LiveBlocks(), 0u);
}

TEST_F(VugServerTest, OnlyItsOwnNamesAreAnswered) {
    struct Case {
        const char *app, *topic;
        bool answered;
    } cases[] = {{"Vug", "VUG to Shell Register", true},
                 {"VUG", "vug to shell register", true},
                 {"Vug", "System", false},
                 {"Other", "VUG to Shell Register", false}};
    for (const Case& c : cases) {
        vug::VugServer s(end, {});
        s.Received(kDdeInitiate, FakeDde::kOwn, dde.AddAtom(c.app), dde.AddAtom(c.topic));
        EXPECT_EQ(s.Client() != 0, c.answered) << c.app << " / " << c.topic;
    }
}

TEST_F(VugServerTest, TheQueryComesBackAndSearchesTheLists) {
    VugSide side(*link);
    side.settings.library = *base_;
    int histories = 0;
    side.structureHistory = [&] { ++histories; };
    lRecordCount = lStrucCount = 196;
    bMappingFile = 0;
    for (int l : {kBitsSubset, kBitsStrucText, kBitsText, kBitsStruc}) ASSERT_TRUE(AllocBits(l, 196));
    SetBits(kBitsSubset, 0, 195);
    // No query yet: nothing is sent.
    const size_t posted = dde.posted.size();
    EXPECT_EQ(side.doremote(kBitsSubset), 2);
    EXPECT_EQ(dde.posted.size(), posted);
    ASSERT_EQ(link->launchvug(true, 0, "vug", ""), 1);
    // The user types a query and goes back through the menu item.
    ASSERT_TRUE(server->SetQuery("c1ccccc1"));
    ASSERT_TRUE(server->LeaveToMain());
    while (dde.DispatchOne(0, true)) {
    }
    ASSERT_EQ(side.QueryAtno(), 7);
    EXPECT_EQ(side.doremote(kBitsSubset), 1);
    vug::MolGraph q;
    ASSERT_TRUE(vug::ParseQueryLine("c1ccccc1", &q));
    const std::vector<uint32_t> want = vug::SearchLibrary(server->Lib(), q, false);
    std::vector<uint32_t> got;
    for (long r = NextSetBit(kBitsStrucText, 0); r >= 0; r = NextSetBit(kBitsStrucText, r + 1)) got.push_back(uint32_t(r));
    EXPECT_EQ(got, want);
    EXPECT_EQ(nWhichList, kBitsStrucText);
    EXPECT_EQ(histories, 1);
    // Within the text hits 16 to 23: only those.
    ClearBits(kBitsText, 0, 195, 0);
    SetBits(kBitsText, 16, 23);
    side.bStrucSearchInSearch = true;
    EXPECT_EQ(side.doremote(kBitsText), 1);
    EXPECT_EQ(CountBits(kBitsStrucText, 0, 195), 8);
    EXPECT_EQ(histories, 1);
    EXPECT_NE(dde.Executed().end(), std::find(dde.Executed().begin(), dde.Executed().end(),
                                              "[search][exact-no][previous-yes][keephitsifcancel-yes][painthits-no]"));
    // A record's structure for drawing goes to the current drawing, not to
    // the query.
    ASSERT_EQ(side.DDERead(115), 1);
    EXPECT_GT(CurrentStructure().atno, 10);
    EXPECT_EQ(side.QueryAtno(), 7);
    // A structure that no fetch of the side waits for (a structure
    // window's) goes to its own handler; the side's own fetches do not.
    std::vector<std::vector<uint8_t>> others;
    side.otherStructure = [&](const std::vector<uint8_t>& b) { others.push_back(b); };
    ASSERT_EQ(side.DDERead(115), 1);
    EXPECT_TRUE(others.empty());
    ASSERT_EQ(link->PostDdeExec(VugOpenRecordCommand(*base_, 115)), 1);
    ASSERT_EQ(link->Request(kItemStructure, 5000), 1);
    ASSERT_EQ(others.size(), 1u);
    ConnectionTable other;
    EXPECT_EQ(LoadReceivedBlock(other, others[0].data(), others[0].size()), 1);
    EXPECT_EQ(other.atno, CurrentStructure().atno);
    EXPECT_EQ(side.QueryAtno(), 7);
    side.clearsssstruc();
    EXPECT_EQ(side.doremote(kBitsSubset), 2);
    // Drawing a query on a record with a structure: "[restore]" twice only;
    // showing it opens the record between; no structure: "[new]".
    for (int l : {kBitsShown}) ASSERT_TRUE(AllocBits(l, 196));
    struct {
        int cmd;
        long record;
        std::vector<std::string> sent;
    } views[] = {{421, 16, {"[restore]", "[restore]"}},
                 {435, 16, {"[restore]", VugOpenRecordCommand(*base_, 16), "[restore]"}}};
    for (const auto& v : views) {
        const size_t from = dde.Executed().size();
        EXPECT_EQ(side.viewstrucinvug(v.cmd, v.record), 1);
        const std::vector<std::string> all = dde.Executed();
        EXPECT_EQ(std::vector<std::string>(all.begin() + long(from), all.end()), v.sent) << v.cmd;
    }
    ClearBits(kBitsShown, 0, 0, 1);
    link->exitvug();
    EXPECT_EQ(dde.LiveBlocks(), 0u);
    for (int l : {kBitsSubset, kBitsStrucText, kBitsText, kBitsStruc}) ClearBits(l, 0, 0, 1);
}

// The drawn query stays what the user typed while the program fetches
// record structures (a structure picture's "[copy]", DDERead, a hot-spot
// window's REQUEST); the same search then finds the same hits.
TEST_F(VugServerTest, FetchingRecordsKeepsTheQuery) {
    VugSide side(*link);
    side.settings.library = *base_;
    int minimised = 0;
    side.minimisePartner = [&] { ++minimised; };
    lRecordCount = lStrucCount = 196;
    bMappingFile = 0;
    for (int l : {kBitsSubset, kBitsStrucText, kBitsStruc}) ASSERT_TRUE(AllocBits(l, 196));
    SetBits(kBitsSubset, 0, 195);
    ASSERT_EQ(link->launchvug(true, 0, "vug", ""), 1);
    ASSERT_TRUE(server->SetQuery("c1ccccc1"));
    ASSERT_TRUE(server->LeaveToMain());
    while (dde.DispatchOne(0, true)) {
    }
    ASSERT_EQ(side.doremote(kBitsSubset), 1) << (boxes.empty() ? "" : boxes.back());
    EXPECT_EQ(minimised, 1);
    const long first = CountBits(kBitsStrucText, 0, 195);
    EXPECT_EQ(first, 42);
    const std::vector<std::function<bool()>> fetches = {
        [&] { return side.DDERead(115) == 1; },
        [&] { return link->copystructureasmetafile(*base_, 115) == 1; },
        [&] { return link->PostDdeExec(VugOpenRecordCommand(*base_, 115)) && link->Request(kItemStructure, 5000); },
    };
    for (size_t k = 0; k < fetches.size(); ++k) {
        ASSERT_TRUE(fetches[k]()) << k;
        EXPECT_EQ(server->QueryLine(), "c1ccccc1") << k;
        ASSERT_EQ(side.doremote(kBitsSubset), 1) << k;
        EXPECT_EQ(CountBits(kBitsStrucText, 0, 195), first) << k;
    }
    // The user leaves after a fetch: the query goes back, not caffeine.
    ASSERT_EQ(link->PostDdeExec(VugOpenRecordCommand(*base_, 115)), 1);
    ASSERT_TRUE(server->LeaveToMain());
    while (dde.DispatchOne(0, true)) {
    }
    EXPECT_EQ(side.QueryAtno(), 7);
    // Shown to the user (command 435): the record becomes what is drawn.
    ASSERT_TRUE(AllocBits(kBitsShown, 196));
    EXPECT_EQ(side.viewstrucinvug(435, 115), 1);
    vug::MolGraph caffeine;
    ASSERT_TRUE(vug::ParseQueryLine(server->QueryLine(), &caffeine));
    EXPECT_EQ(vug::SearchLibrary(server->Lib(), caffeine, true), (std::vector<uint32_t>{115}));
    ClearBits(kBitsShown, 0, 0, 1);
    link->exitvug();
    EXPECT_EQ(dde.LiveBlocks(), 0u);
    for (int l : {kBitsSubset, kBitsStrucText, kBitsStruc}) ClearBits(l, 0, 0, 1);
}

// View Hits: the poked window and rectangle, each hit painted as it is found.
TEST_F(VugServerTest, HitsArePaintedIntoThePokedWindow) {
    ASSERT_EQ(link->launchvug(true, 0, "vug", ""), 1);
    ASSERT_TRUE(server->SetQuery("c1ccoc1"));
    BitListBlock within;
    EXPECT_EQ(link->RunSearch(*base_, within, false, false, true, 0x4242, VugRect{0, 0, 120, 90}), 1);
    EXPECT_EQ(hits, (std::vector<uint32_t>{90}));
    EXPECT_EQ(painted, (std::vector<uint32_t>{0x4242}));
    EXPECT_EQ(paintedAtoms, 6);
    EXPECT_NE(std::find(serverLog.begin(), serverLog.end(), "painted hit 90"), serverLog.end());
    // Every hit in turn, the last one last.
    painted.clear();
    ASSERT_TRUE(server->SetQuery("c1ccncc1"));
    EXPECT_EQ(link->RunSearch(*base_, within, false, false, true, 0x4242, VugRect{0, 0, 120, 90}), 1);
    EXPECT_EQ(hits.size(), 4u);
    EXPECT_EQ(painted.size(), hits.size());
    std::string last;
    for (const std::string& l : serverLog)
        if (l.compare(0, 12, "painted hit ") == 0) last = l;
    EXPECT_EQ(last, "painted hit " + std::to_string(hits.back()));
    // Without View Hits nothing is painted.
    painted.clear();
    EXPECT_EQ(link->RunSearch(*base_, within, false, false, false, 0x4242, VugRect{0, 0, 120, 90}), 1);
    EXPECT_TRUE(painted.empty());
    link->exitvug();
    EXPECT_EQ(dde.LiveBlocks(), 0u);
}

// A result the program did not ask for (the stand-in's own Search): one
// history entry, the hits shown when flagged; none where the data set
// forbids structure searches.
TEST_F(VugServerTest, AnUnaskedResultMakesOneHistoryEntry) {
    VugSide side(*link);
    side.settings.library = *base_;
    int histories = 0, shows = 0, taken = 0;
    side.structureHistory = [&] { ++histories; };
    side.showHits = [&] { ++shows; };
    side.resultTaken = [&] { ++taken; };
    lRecordCount = lStrucCount = 196;
    bMappingFile = 0;
    for (int l : {kBitsStrucText, kBitsStruc}) ASSERT_TRUE(AllocBits(l, 196));
    ASSERT_EQ(link->launchvug(true, 0, "vug", ""), 1);
    ASSERT_TRUE(server->Execute("[open][!][" + *base_ + "]"));
    ASSERT_TRUE(server->SetQuery("c1ccsc1"));
    ASSERT_TRUE(server->SearchFromMenu());
    while (server->Step(50)) {
    }
    while (dde.DispatchOne(0, true)) {
    }
    EXPECT_EQ(histories, 1);
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(CountBits(kBitsStrucText, 0, 195), 1);
    EXPECT_EQ(NextSetBit(kBitsStrucText, 0), 91);
    ASSERT_TRUE(server->SendResult(false));
    while (dde.DispatchOne(0, true)) {
    }
    EXPECT_EQ(histories, 2);
    EXPECT_EQ(shows, 1);
    nDataSSS = 1;
    ASSERT_TRUE(server->SendResult(true));
    while (dde.DispatchOne(0, true)) {
    }
    nDataSSS = 0;
    EXPECT_EQ(histories, 2);
    EXPECT_EQ(shows, 1);
    link->exitvug();
    EXPECT_EQ(dde.LiveBlocks(), 0u);
    for (int l : {kBitsStrucText, kBitsStruc}) ClearBits(l, 0, 0, 1);
}

// Coming back with nothing (an empty drawing, or no answer) lets the old
// query go: the next search runs without a structure.
TEST_F(VugServerTest, AnEmptyReturnDropsTheOldQuery) {
    VugSide side(*link);
    side.settings.library = *base_;
    int changes = 0;
    side.queryChanged = [&] { ++changes; };
    ASSERT_EQ(link->launchvug(true, 0, "vug", ""), 1);
    for (const char* how : {"new", "no answer"}) {
        ASSERT_TRUE(server->SetQuery("c1ccccc1"));
        ASSERT_TRUE(server->LeaveToMain());
        while (dde.DispatchOne(0, true)) {
        }
        ASSERT_EQ(side.QueryAtno(), 7) << how;
        if (std::string(how) == "new") ASSERT_TRUE(server->Execute("[new]"));
        else server->Faults().Set("NoAnswer", "VUG Chemical Structure");
        changes = 0;
        ASSERT_TRUE(server->LeaveToMain());
        while (dde.DispatchOne(0, true)) {
        }
        server->SetFaults(vug::VugFaults());
        EXPECT_EQ(side.QueryAtno(), 0) << how;
        EXPECT_EQ(changes, 1) << how;
        EXPECT_EQ(side.doremote(kBitsSubset), 2) << how;
    }
    link->exitvug();
    EXPECT_EQ(dde.LiveBlocks(), 0u);
}

// The structure program ends (its TERMINATE, or its window simply gone)
// after the query came back; the search starts another, which has no
// query and refuses the search: the text rows' search stands, the query
// goes, the user is told once, and the next search sends nothing.
TEST_F(VugServerTest, AQueryLostWithItsProgramIsToldOnce) {
    lRecordCount = lStrucCount = 196;
    bMappingFile = 0;
    for (int l : {kBitsSubset, kBitsStrucText, kBitsStruc}) ASSERT_TRUE(AllocBits(l, 196));
    SetBits(kBitsSubset, 0, 195);
    vug::ServerHooks fresh;
    fresh.log = [this](const std::string& s) { serverLog.push_back(s); };
    for (const char* how : {"terminated", "gone"}) {
        SCOPED_TRACE(how);
        VugSide side(*link);
        side.settings.library = *base_;
        side.launch = [&] { return link->launchvug(true, 0, "vug", "") == 1; };
        int changes = 0;
        side.queryChanged = [&] { ++changes; };
        boxes.clear();
        ASSERT_EQ(link->launchvug(true, 0, "vug", ""), 1);
        ASSERT_TRUE(server->SetQuery("c1ccccc1"));
        ASSERT_TRUE(server->LeaveToMain());
        while (dde.DispatchOne(0, true)) {
        }
        ASSERT_EQ(side.QueryAtno(), 7);
        // Searched by the program that drew it.
        ASSERT_EQ(side.doremote(kBitsSubset), 1);
        EXPECT_EQ(CountBits(kBitsStrucText, 0, 195), 42);
        if (std::string(how) == "terminated") {
            ASSERT_TRUE(server->Terminate());
            while (dde.DispatchOne(0, true)) {
            }
            ASSERT_FALSE(link->Connected());
        } else {
            // Its window is back (the same handle) only when the new one starts.
            dde.windows.erase(FakeDde::kPartner);
            dde.onInitiate = [&, wired = dde.onInitiate](uint16_t app, uint16_t topic) {
                dde.windows.insert(FakeDde::kPartner);
                wired(app, topic);
            };
        }
        dde.running = false;
        server.reset(new vug::VugServer(end, fresh));
        changes = 0;
        EXPECT_EQ(side.doremote(kBitsSubset), 2);
        EXPECT_TRUE(link->Connected()) << "no program was started again";
        EXPECT_EQ(boxes, std::vector<std::string>{kQueryLostText});
        EXPECT_EQ(side.QueryAtno(), 0);
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(CountBits(kBitsStruc, 0, 195), 0);
        const size_t posted = dde.posted.size();
        EXPECT_EQ(side.doremote(kBitsSubset), 2);
        EXPECT_EQ(dde.posted.size(), posted);
        EXPECT_EQ(boxes.size(), 1u);
        // A query drawn in the new program is searched again.
        ASSERT_TRUE(server->SetQuery("c1ccccc1"));
        ASSERT_TRUE(server->LeaveToMain());
        while (dde.DispatchOne(0, true)) {
        }
        EXPECT_EQ(side.doremote(kBitsSubset), 1);
        EXPECT_EQ(CountBits(kBitsStrucText, 0, 195), 42);
        EXPECT_EQ(boxes.size(), 1u);
        link->exitvug();
        while (dde.DispatchOne(0, true)) {
        }
    }
    // The program that drew the query refusing its search is a failure.
    VugSide side(*link);
    side.settings.library = *base_;
    side.launch = [&] { return link->launchvug(true, 0, "vug", "") == 1; };
    boxes.clear();
    server.reset(new vug::VugServer(end, fresh));
    ASSERT_EQ(link->launchvug(true, 0, "vug", ""), 1);
    ASSERT_TRUE(server->SetQuery("c1ccccc1"));
    ASSERT_TRUE(server->LeaveToMain());
    while (dde.DispatchOne(0, true)) {
    }
    ASSERT_TRUE(server->Execute("[new]"));
    EXPECT_EQ(side.doremote(kBitsSubset), 0);
    EXPECT_EQ(boxes, std::vector<std::string>{"Vug unable to Search"});
    EXPECT_EQ(side.QueryAtno(), 7);
    link->exitvug();
    EXPECT_EQ(dde.LiveBlocks(), 0u);
    for (int l : {kBitsSubset, kBitsStrucText, kBitsStruc}) ClearBits(l, 0, 0, 1);
}

}  // namespace
