// The stand-in structure program's server with the program's link on the
// other end of one scripted transport, over the sample's structures.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fakedde.h"
#include "structures/qslots.h"
#include "structures/vuglink.h"
#include "structures/vugside.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"
#include "testutil.h"
#include "tools/lib/dataset.h"
#include "tools/vug/core/server.h"

namespace {

using namespace qvx;
using qvxtest::FakeDde;

// The server's end: the fake's atoms and blocks, its own window, posts
// queued for the link.
class ServerEnd : public DdeTransport {
public:
    explicit ServerEnd(FakeDde& d) : d_(d) {}
    uint16_t AddAtom(const std::string& n) override { return d_.AddAtom(n); }
    uint16_t FindAtom(const std::string& n) override { return d_.FindAtom(n); }
    void DeleteAtom(uint16_t a) override { d_.DeleteAtom(a); }
    std::string AtomName(uint16_t a) override { return d_.AtomName(a); }
    uint32_t NewBlock(const std::vector<uint8_t>& b) override { return d_.NewBlock(b); }
    bool BlockBytes(uint32_t h, std::vector<uint8_t>* out) override { return d_.BlockBytes(h, out); }
    void FreeBlock(uint32_t h) override { d_.FreeBlock(h); }
    uint32_t OwnWindow() override { return FakeDde::kPartner; }
    bool IsWindow(uint32_t h) override { return d_.IsWindow(h); }
    bool Post(uint32_t to, unsigned msg, uint32_t low, uint32_t high) override {
        if (!d_.IsWindow(to)) return false;
        d_.Queue(FakeDde::Msg{to, FakeDde::kPartner, msg, low, high, d_.Now()});
        return true;
    }
    void BroadcastInitiate(uint16_t, uint16_t) override {}
    void AnswerInitiate(uint32_t to, uint16_t app, uint16_t topic) override {
        d_.link->Received(kDdeAck, FakeDde::kPartner, app, topic);
    }
    bool DispatchOne(unsigned, bool) override { return false; }
    void Idle(uint32_t) override {}
    uint32_t Ticks() override { return d_.Now(); }
    int Launch(const std::string&, int) override { return 0; }
    bool LaunchedRunning() override { return true; }
    bool QuitSeen() override { return false; }
    void RepostQuit() override {}
    uint32_t ClipboardSequence() override { return 0; }

private:
    FakeDde& d_;
};

class VugServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        qvxtools::DataSetDescription d;
        std::string error;
        ASSERT_TRUE(qvxtools::LoadDataSetFile(qvxtest::SourcePath("tools/sample/compounds.qds"), &d, &error)) << error;
        qvxtools::BuiltDataSet b;
        ASSERT_TRUE(qvxtools::BuildDataSet(d, qvxtest::MakeTestDir(), &b, &error)) << error;
        base_ = new std::string(b.base);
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
        dde.link = link.get();
        dde.running = true;
        dde.onInitiate = [this](uint16_t app, uint16_t topic) {
            server->Received(kDdeInitiate, FakeDde::kOwn, app, topic);
        };
        dde.partner = [this](const FakeDde::Msg& m) {
            if (m.msg == kDdeExecute) dde.NoteExecute(m);
            server->Received(m.msg, FakeDde::kOwn, m.low, m.high);
            // The stand-in's timer runs its search in slices meanwhile.
            while (server->Step(50)) {
            }
        };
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
    EXPECT_EQ(server->QueryLine(), "c1ccccc1");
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

}  // namespace
