// The stand-in structure program's faults (its test file and one key at a
// time) and its test commands: what each makes the server post, over a
// transport that records every post and keeps a clock the test moves.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "structures/qslots.h"
#include "structures/vuglink.h"
#include "support/host.h"
#include "support/host_portable.h"
#include "testutil.h"
#include "tools/lib/dataset.h"
#include "tools/vug/core/faults.h"
#include "tools/vug/core/server.h"
#include "tools/vug/core/testcmds.h"

namespace {

using namespace qvx;

// The only two handles Wire::IsWindow accepts; the server under test owns kServer and talks to
// kProgram.
constexpr uint32_t kProgram = 0x1111, kServer = 0x2222;

// One recorded post. What the two values hold depends on the message: for DATA, `low` is the block
// handle and `high` the item's atom; for an ACK, `low` is the status.
struct Sent {
    uint32_t to;
    unsigned msg;
    uint32_t low, high;
};

// Records what the server posts and delivers none of it. The tests play the program by calling
// Received themselves, so nothing happens between two calls that a test did not cause.
class Wire : public DdeTransport {
public:
    // Moves only through Idle or when a test adds to it, which makes the delays exact to the
    // millisecond.
    uint32_t now = 5000;
    std::vector<Sent> posts;
    int initiateAnswers = 0;
    // The same name gets the same number back, which is 0xC000 plus its index. Names are compared
    // exactly, including case. Atoms are never removed, so the item of an old post can still be
    // named by AtomName.
    uint16_t AddAtom(const std::string& n) override {
        for (size_t k = 0; k < atoms_.size(); ++k)
            if (atoms_[k] == n) return uint16_t(0xC000 + k);
        atoms_.push_back(n);
        return uint16_t(0xC000 + atoms_.size() - 1);
    }
    uint16_t FindAtom(const std::string& n) override { return AddAtom(n); }
    void DeleteAtom(uint16_t) override {}
    std::string AtomName(uint16_t a) override {
        return a >= 0xC000 && size_t(a - 0xC000) < atoms_.size() ? atoms_[a - 0xC000] : std::string();
    }
    uint32_t NewBlock(const std::vector<uint8_t>& b) override {
        // Handles count up and are not reused, so once a block is freed its handle stays dead and
        // Live cannot mistake a later block for it.
        blocks_[next_] = b;
        return next_++;
    }
    bool BlockBytes(uint32_t h, std::vector<uint8_t>* out) override {
        auto it = blocks_.find(h);
        if (it == blocks_.end()) return false;
        *out = it->second;
        return true;
    }
    void FreeBlock(uint32_t h) override { blocks_.erase(h); }
    bool Live(uint32_t h) const { return blocks_.count(h) != 0; }
    uint32_t OwnWindow() override { return kServer; }
    bool IsWindow(uint32_t h) override { return h == kProgram || h == kServer; }
    bool Post(uint32_t to, unsigned msg, uint32_t low, uint32_t high) override {
        posts.push_back({to, msg, low, high});
        return true;
    }
    void BroadcastInitiate(uint16_t, uint16_t) override {}
    void AnswerInitiate(uint32_t, uint16_t, uint16_t) override { ++initiateAnswers; }
    bool DispatchOne(unsigned, bool) override { return false; }
    void Idle(uint32_t ms) override { now += ms; }
    uint32_t Ticks() override { return now; }
    int Launch(const std::string&, int) override { return 0; }
    bool LaunchedRunning() override { return true; }
    bool QuitSeen() override { return false; }
    void RepostQuit() override {}
    uint32_t ClipboardSequence() override { return 0; }

    // The value of a posted DATA; its flags in *flags.
    std::vector<uint8_t> DataValue(const Sent& p, uint16_t* flags = nullptr) {
        std::vector<uint8_t> b;
        // Gives an empty vector for anything that is not DATA with a live block and a full header,
        // and also for DATA whose value is empty. `flags` is written only when the header could be
        // read.
        if (p.msg != kDdeData || !BlockBytes(p.low, &b) || b.size() < size_t(kDdeHeader)) return {};
        if (flags) *flags = uint16_t(b[0] | b[1] << 8);
        return std::vector<uint8_t>(b.begin() + kDdeHeader, b.end());
    }

private:
    std::vector<std::string> atoms_;
    std::map<uint32_t, std::vector<uint8_t>> blocks_;
    uint32_t next_ = 0x7000;
};

class VugFaultsTest : public ::testing::Test {
protected:
    // Builds the sample data set once for the suite in a test directory; the tests open it by the
    // base name kept in base_.
    static void SetUpTestSuite() {
        qvxtools::DataSetDescription d;
        std::string error;
        ASSERT_TRUE(qvxtools::LoadDataSetFile(qvxtest::SourcePath("tools/sample/compounds.qds"), &d, &error)) << error;
        qvxtools::BuiltDataSet b;
        ASSERT_TRUE(qvxtools::BuildDataSet(d, qvxtest::MakeTestDir(), &b, &error)) << error;
        base_ = new std::string(b.base);
    }

    VugFaultsTest() {
        vug::ServerHooks h;
        h.log = [this](const std::string& s) { log.push_back(s); };
        // The comma counts the call and then reports success, so a server that reaches this hook
        // believes the copy worked.
        h.copy = [this](const ConnectionTable&) { return ++copies, true; };
        h.paint = [this](uint32_t, const VugRect&, const ConnectionTable&) { return ++paints, true; };
        h.quit = [this] { ++quits; };
        server.reset(new vug::VugServer(wire, h));
    }

    // Connected, the library open, a query typed.
    void Connect(const vug::VugFaults& f = vug::VugFaults()) {
        server->SetFaults(f);
        server->Received(kDdeInitiate, kProgram, wire.AddAtom(kVugService), wire.AddAtom(kVugTopic));
        ASSERT_EQ(server->Client(), kProgram);
        ASSERT_TRUE(server->Execute(VugOpenCommand(*base_)));
        ASSERT_TRUE(server->SetQuery("c1ccccc1"));
        wire.posts.clear();
    }
    void Request(const char* item) { server->Received(kDdeRequest, kProgram, 0, wire.AddAtom(item)); }
    // Posts since `from` of message msg (and item, when given).
    std::vector<Sent> Posted(unsigned msg, const char* item = nullptr, size_t from = 0) {
        // The item is compared through the atom in `high`, so it makes sense only for messages
        // that carry one there. `from` is an index taken earlier, which limits the search to newer
        // posts.
        std::vector<Sent> out;
        for (size_t k = from; k < wire.posts.size(); ++k)
            if (wire.posts[k].msg == msg && (!item || wire.AtomName(uint16_t(wire.posts[k].high)) == item))
                out.push_back(wire.posts[k]);
        return out;
    }
    bool Logged(const std::string& line) const {
        for (const std::string& l : log)
            if (l == line) return true;
        return false;
    }
    // Runs the search's slices (the clock standing still).
    void RunSlices(int n = 200) {
        // Stops when Step has nothing more to do. The cap on rounds matters because the clock
        // stands still here: a search held back by SearchMs could not finish however often it is
        // stepped.
        for (int k = 0; k < n && server->Step(1000); ++k) {
        }
    }

    static std::string* base_;
    Wire wire;
    std::unique_ptr<vug::VugServer> server;
    std::vector<std::string> log;
    int copies = 0, paints = 0, quits = 0;
};
std::string* VugFaultsTest::base_ = nullptr;

// A refused value must leave the faults untouched, hence "none" in those rows. A taken one may
// also read "none", since "0" and an empty item list switch a fault off. Keys ignore case, values
// are trimmed, and NoAnswer splits at the bar and lowers its items.
TEST(VugFaultKeys, EachKeyTakesItsValuesOnly) {
    struct Case {
        const char *key, *value;
        bool taken;
        const char* described;  // Describe() after it, on fresh faults
    } cases[] = {
        {"NoInitiateAnswer", "1", true, "NoInitiateAnswer=1"},
        {"noinitiateanswer", " 1 ", true, "NoInitiateAnswer=1"},
        {"NoInitiateAnswer", "yes", false, "none"},
        {"NoPaintAck", "1", true, "NoPaintAck=1"},
        {"NoPaintAck", "0", true, "none"},
        {"NoAnswer", "searching | SSEARCH Structure Search Bitlist", true,
         "NoAnswer=searching|ssearch structure search bitlist"},
        {"NoAnswer", "*", true, "NoAnswer=*"},
        {"NoAnswer", "", true, "none"},
        {"NoCopyAck", "1", true, "NoCopyAck=1"},
        {"CopyLeavesClipboard", "1", true, "CopyLeavesClipboard=1"},
        {"GarbageResult", "2", true, "GarbageResult=2"},
        {"GarbageResult", "3", false, "none"},
        {"LateResultMs", "1500", true, "LateResultMs=1500"},
        {"LateProgressMs", "-5", false, "none"},
        {"LateProgressMs", "9999999999", false, "none"},
        {"SearchMs", "60000", true, "SearchMs=60000"},
        {"MidSearch", "Terminate", true, "MidSearch=terminate"},
        {"MidSearch", "exit", true, "MidSearch=exit"},
        {"MidSearch", "crash", false, "none"},
        {"MidSearchMs", "200", true, "MidSearchMs=200"},
        {"NoSuchFault", "1", false, "none"},
    };
    for (const Case& c : cases) {
        vug::VugFaults f;
        EXPECT_EQ(f.Set(c.key, c.value), c.taken) << c.key << "=" << c.value;
        EXPECT_EQ(f.Describe(), c.described) << c.key << "=" << c.value;
    }
}

TEST(VugFaultKeys, TheTestFileIsReadAsData) {
    // Static because SetHost is given its address, which must stay valid after this test has
    // returned.
    static qvx::PortableHost host;
    qvx::SetHost(&host);
    const std::string file = qvxtest::MakeTestDir() + "/vugtest.ini";
    {
        // Binary mode writes the \r\n line ends as they stand on every platform.
        std::FILE* f = std::fopen(file.c_str(), "wb");
        ASSERT_TRUE(f);
        // SearchMs=5 stands under another section and must not appear in the result. The bad
        // GarbageResult line sits before NoAnswer, which shows that a refused line does not end
        // the reading.
        std::fputs("[Other]\r\nSearchMs=5\r\n[faults]\r\nnopaintack=1\r\nLateResultMs = 250\r\n"
                   "GarbageResult=many\r\nNoAnswer=VUG Chemical Structure\r\n",
                   f);
        std::fclose(f);
    }
    vug::VugFaults faults;
    std::vector<std::string> refused;
    ASSERT_TRUE(vug::ReadVugFaults(file, &faults, &refused));
    // Describe has its own fixed order: NoAnswer comes before LateResultMs here although the file
    // lists them the other way round.
    EXPECT_EQ(faults.Describe(), "NoPaintAck=1 NoAnswer=vug chemical structure LateResultMs=250");
    EXPECT_EQ(refused, (std::vector<std::string>{"GarbageResult=many"}));
    EXPECT_TRUE(faults.Unanswered("VUG Chemical Structure"));
    EXPECT_FALSE(faults.Unanswered("searching"));
    vug::VugFaults none;
    EXPECT_FALSE(vug::ReadVugFaults(file + ".missing", &none));
    EXPECT_EQ(none.Describe(), "none");
}

TEST_F(VugFaultsTest, AnInitiateGoesUnanswered) {
    vug::VugFaults f;
    f.noInitiateAnswer = true;
    server->SetFaults(f);
    server->Received(kDdeInitiate, kProgram, wire.AddAtom("vug"), wire.AddAtom("VUG TO SHELL REGISTER"));
    EXPECT_EQ(wire.initiateAnswers, 0);
    EXPECT_EQ(server->Client(), 0u);
    // The log line proves that the fault kept the server silent. Without it, a mismatch in the
    // service or topic name would pass the checks above just as well.
    EXPECT_TRUE(Logged("fault: no answer"));
}

TEST_F(VugFaultsTest, RequestsOfTheNamedItemsGoUnanswered) {
    vug::VugFaults f;
    f.noAnswer = {"searching"};
    Connect(f);
    Request(kItemSearching);
    EXPECT_TRUE(wire.posts.empty());
    Request(kItemStructure);
    ASSERT_EQ(Posted(kDdeData, kItemStructure).size(), 1u);
    // Faults can be changed in the middle of a conversation. "*" covers all items, including the
    // structure request answered a moment ago.
    server->Faults().Set("NoAnswer", "*");
    const size_t from = wire.posts.size();
    for (const char* item : {kItemStructure, kItemSearchBitList, kItemSearching}) Request(item);
    EXPECT_EQ(wire.posts.size(), from);
}

TEST_F(VugFaultsTest, APaintDemandIsNeitherPaintedNorAcknowledgedAndStaysTheSenders) {
    vug::VugFaults f;
    f.noPaintAck = true;
    Connect(f);
    ConnectionTable ct;
    // The demand carries a real picture, entry 16 of the library drawn and serialised, so its
    // silence comes from the fault and not from a blob the server could not read.
    std::vector<uint8_t> blob;
    ASSERT_TRUE(vug::DrawQuery(server->Lib().Entry(16).graph, ct));
    WriteReceivedBlock(ct, blob);
    const uint32_t block = wire.NewBlock(BuildPaintDemandBlock(0x4444, VugRect{2, 2, 98, 58}, blob.data(), blob.size()));
    server->Received(kDdePoke, kProgram, block, wire.AddAtom(kItemPaintDemand));
    EXPECT_TRUE(wire.posts.empty());
    EXPECT_EQ(paints, 0);
    // Without an acknowledgement the block still belongs to the sender, so the server must not
    // free it.
    EXPECT_TRUE(wire.Live(block));
    // Other POKEs are still answered.
    const uint32_t stop = wire.NewBlock(BuildStopBlock());
    server->Received(kDdePoke, kProgram, stop, wire.AddAtom(kItemStopSearch));
    ASSERT_EQ(Posted(kDdeAck).size(), 1u);
    EXPECT_EQ(Posted(kDdeAck)[0].low, uint32_t(kDdeAckPositive));
}

TEST_F(VugFaultsTest, CopyUnacknowledgedOrAcknowledgedWithoutTheClipboard) {
    struct Case {
        const char* fault;
        size_t acks;
    } cases[] = {{"NoCopyAck", 0}, {"CopyLeavesClipboard", 1}};
    for (const Case& c : cases) {
        vug::VugFaults f;
        ASSERT_TRUE(f.Set(c.fault, "1"));
        // Each row gets a server of its own. The old one is destroyed first, so two servers never
        // share the wire, and Connect then clears the posts so that the ACK count starts at zero.
        server.reset();
        log.clear();
        vug::ServerHooks h;
        h.log = [this](const std::string& s) { log.push_back(s); };
        h.copy = [this](const ConnectionTable&) { return ++copies, true; };
        server.reset(new vug::VugServer(wire, h));
        Connect(f);
        // The command text ends with a zero byte, and an EXECUTE carries its block in the last
        // argument, where a REQUEST has the item's atom.
        const uint32_t block = wire.NewBlock(std::vector<uint8_t>{'[', 'c', 'o', 'p', 'y', ']', 0});
        server->Received(kDdeExecute, kProgram, 0, block);
        ASSERT_EQ(Posted(kDdeAck).size(), c.acks) << c.fault;
        if (c.acks) EXPECT_EQ(Posted(kDdeAck)[0].low, uint32_t(kDdeAckPositive)) << c.fault;
        // Neither fault reaches the copy hook. They differ only in what the program is told:
        // nothing, or a positive ACK for a copy that did not happen.
        EXPECT_EQ(copies, 0) << c.fault;
    }
}

TEST_F(VugFaultsTest, GarbageResultsFailTheBitListParse) {
    for (int kind : {1, 2}) {
        vug::VugFaults f;
        f.garbageResult = kind;
        server->SetFaults(f);
        // Only the first pass connects. The second changes the faults on the open conversation,
        // and `from` keeps its answer apart from the first.
        if (!server->Client()) Connect(f);
        const size_t from = wire.posts.size();
        Request(kItemSearchBitList);
        const std::vector<Sent> data = Posted(kDdeData, kItemSearchBitList, from);
        ASSERT_EQ(data.size(), 1u) << kind;
        uint16_t flags = 0;
        const std::vector<uint8_t> value = wire.DataValue(data[0], &flags);
        EXPECT_TRUE(flags & kDdeResponse) << kind;
        // DataValue has taken the DDE header off, so an empty one is put back; otherwise the parse
        // would fail for the wrong reason.
        std::vector<uint8_t> block(kDdeHeader, 0);
        block.insert(block.end(), value.begin(), value.end());
        BitListBlock b;
        EXPECT_FALSE(ParseBitListBlock(block.data(), block.size(), &b)) << kind;
    }
}

// With T as the time of the search, progress is asked at T and due at T+700. The search, held for
// 100 ms, ends once the clock reads T+150; the result asked then is due at T+450. It is still
// missing at T+449, comes at T+450, and the progress follows at T+850.
TEST_F(VugFaultsTest, LateAnswersComeWhenDueWithWhatWasAsked) {
    vug::VugFaults f;
    f.lateProgressMs = 700;
    f.lateResultMs = 300;
    f.searchMs = 100;
    Connect(f);
    ASSERT_TRUE(server->Execute("[search][exact-no][previous-no][keephitsifcancel-yes][painthits-no]"));
    RunSlices();
    ASSERT_TRUE(server->Searching());  // held by SearchMs
    Request(kItemSearching);
    EXPECT_TRUE(Posted(kDdeData).empty());
    EXPECT_TRUE(server->Busy());
    wire.now += 150;
    RunSlices();
    EXPECT_FALSE(server->Searching());
    ASSERT_EQ(Posted(kDdeData, kItemSearchDone).size(), 1u);
    Request(kItemSearchBitList);
    wire.now += 299;
    EXPECT_TRUE(server->Tick());
    EXPECT_TRUE(Posted(kDdeData, kItemSearchBitList).empty());
    wire.now += 1;
    EXPECT_TRUE(server->Tick());
    const std::vector<Sent> result = Posted(kDdeData, kItemSearchBitList);
    ASSERT_EQ(result.size(), 1u);
    std::vector<uint8_t> block(kDdeHeader, 0), value = wire.DataValue(result[0]);
    block.insert(block.end(), value.begin(), value.end());
    BitListBlock b;
    ASSERT_TRUE(ParseBitListBlock(block.data(), block.size(), &b));
    EXPECT_EQ(b.setBits, server->Hits().size());
    EXPECT_GT(b.setBits, 10u);
    // The progress answer, after the search: the progress of a running one.
    EXPECT_TRUE(Posted(kDdeData, kItemSearching).empty());
    wire.now += 400;
    // False because nothing is owed any more; the two calls before answered true while the
    // progress answer was still waiting.
    EXPECT_FALSE(server->Tick());
    const std::vector<Sent> progress = Posted(kDdeData, kItemSearching);
    ASSERT_EQ(progress.size(), 1u);
    const std::vector<uint8_t> pc = wire.DataValue(progress[0]);
    ASSERT_EQ(pc.size(), 1u);
    // The value is the one from the moment of asking, when the search was still running, even
    // though the search has ended by the time it is sent.
    EXPECT_LT(pc[0], 100);
    EXPECT_FALSE(server->Busy());
}

TEST_F(VugFaultsTest, MidSearchTheServerTerminatesOrGoes) {
    struct Case {
        const char* mid;
        bool terminated;
        int quits;
    } cases[] = {{"terminate", true, 0}, {"exit", false, 1}};
    for (const Case& c : cases) {
        vug::VugFaults f;
        ASSERT_TRUE(f.Set("MidSearch", c.mid));
        f.midSearchMs = 200;
        // Far longer than the 200 ms of midSearchMs, so the search cannot end by itself before the
        // fault strikes.
        f.searchMs = 60000;
        quits = 0;
        // The first row ends the conversation, so the second has to connect again. Connect clears
        // the posts, which is why `from` is taken only afterwards.
        if (!server->Client()) Connect(f);
        server->SetFaults(f);
        const size_t from = wire.posts.size();
        ASSERT_TRUE(server->Execute("[search][exact-no][previous-no][keephitsifcancel-yes][painthits-no]"));
        // No time passes during these slices, so the fault must stay quiet: it depends on the
        // clock, not on the work done.
        RunSlices(5);
        EXPECT_TRUE(Posted(kDdeTerminate, nullptr, from).empty()) << c.mid;
        EXPECT_EQ(quits, 0) << c.mid;
        wire.now += 200;
        server->Step(1000);
        EXPECT_EQ(Posted(kDdeTerminate, nullptr, from).size(), c.terminated ? 1u : 0u) << c.mid;
        // "terminate" posts a TERMINATE and forgets the client. "exit" only calls the quit hook,
        // so the client stays set, as with a process that vanishes without a word.
        EXPECT_EQ(server->Client() == 0, c.terminated) << c.mid;
        EXPECT_EQ(quits, c.quits) << c.mid;
        // Only once per search.
        wire.now += 200;
        server->Step(1000);
        EXPECT_LE(Posted(kDdeTerminate, nullptr, from).size(), 1u) << c.mid;
        EXPECT_EQ(quits, c.quits) << c.mid;
        server->Execute("[search][flagsonly][painthits-no]");
        vug::VugFaults none;
        server->SetFaults(none);
    }
}

// The lines run in order on one server and build on each other: the first "terminate" ends the
// conversation, so the same line is refused the second time. Refused data lines include a digit
// that is not hex, an odd number of digits, a missing item and a tab in the item; "-" stands for
// an empty value.
TEST_F(VugFaultsTest, TestCommands) {
    Connect();
    struct Case {
        const char* line;
        bool taken;
        unsigned msg;          // what it posts (0 nothing)
        const char* item;      // DATA item
        std::vector<uint8_t> value;
    } cases[] = {
        {"data 0a0B Some Item", true, kDdeData, "Some Item", {0x0a, 0x0b}},
        {"DATA - Leaving Vug via Menu", true, kDdeData, "Leaving Vug via Menu", {}},
        {"data 0g Some Item", false, 0, nullptr, {}},
        {"data 012 Some Item", false, 0, nullptr, {}},
        {"data -", false, 0, nullptr, {}},
        {"leave", true, kDdeData, kItemLeaveMenu, {}},
        {"query C1CCCCC1", true, 0, nullptr, {}},
        {"query C1CC(", false, 0, nullptr, {}},
        {"fault SearchMs=50", true, 0, nullptr, {}},
        {"fault SearchMs", false, 0, nullptr, {}},
        {"fault Bogus=1", false, 0, nullptr, {}},
        {"nofaults", true, 0, nullptr, {}},
        {"frobnicate", false, 0, nullptr, {}},
        {"data 00 bad\titem", false, 0, nullptr, {}},
        {"terminate", true, kDdeTerminate, nullptr, {}},
        {"terminate", false, 0, nullptr, {}},  // no conversation any more
        {"exit", true, 0, nullptr, {}},
    };
    for (const Case& c : cases) {
        const size_t from = wire.posts.size();
        vug::TestCommandHooks hooks;
        hooks.quit = [this] { ++quits; };
        std::string why;
        EXPECT_EQ(vug::RunTestCommand(*server, c.line, hooks, &why), c.taken) << c.line << ": " << why;
        if (!c.taken) EXPECT_FALSE(why.empty()) << c.line;
        // Compares the number of new posts, so a refused line that still sent something would fail
        // here. ASSERT is needed because back() below relies on a post being there.
        ASSERT_EQ(wire.posts.size() - from, c.msg ? 1u : 0u) << c.line;
        if (!c.msg) continue;
        EXPECT_EQ(wire.posts.back().msg, c.msg) << c.line;
        if (c.msg != kDdeData) continue;
        EXPECT_EQ(wire.AtomName(uint16_t(wire.posts.back().high)), c.item) << c.line;
        uint16_t flags = 0;
        EXPECT_EQ(wire.DataValue(wire.posts.back(), &flags), c.value) << c.line;
        // This DATA was not asked for, so the response bit must be clear, while release and
        // acknowledge-request are both set.
        EXPECT_EQ(flags & (kDdeRelease | kDdeAckReq | kDdeResponse), kDdeRelease | kDdeAckReq) << c.line;
    }
    // The query refused for its open bracket must not have replaced the earlier one. Likewise
    // "none" below shows that "nofaults" removed SearchMs=50.
    EXPECT_EQ(server->QueryLine(), "C1CCCCC1");
    EXPECT_EQ(server->Faults().Describe(), "none");
    EXPECT_EQ(quits, 1);
}

}  // namespace
