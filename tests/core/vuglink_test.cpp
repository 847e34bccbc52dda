// The structure link over a scripted transport: launch and conversation,
// acknowledgements matched to their item, blocks freed once, the search and
// its failures.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fakedde.h"
#include "structures/vuglink.h"
#include "textdb/thermometer.h"

namespace {

using namespace qvx;
using qvxtest::FakeDde;

// These flags leave the block with the receiver to free and also ask it for an ACK. A negative ACK
// turns that round: the block stays the sender's, which is why Script remembers what it sent.
constexpr uint16_t kAnswer = kDdeResponse | kDdeRelease | kDdeAckReq;

// Builds a whole bit list block and returns it without its first four bytes, the form SendData
// takes as an item's value. An offset in the block is therefore four less here: block offset 132
// is index 128.
std::vector<uint8_t> ResultValue(std::vector<uint8_t> bits, uint32_t records, uint32_t flag = 0) {
    BitListBlock b;
    b.byteSize = uint32_t(bits.size());
    b.records = records;
    b.flag = flag;
    // Points into the parameter's own storage, so the block has to be built before this function
    // returns.
    b.bits = bits.data();
    std::vector<uint8_t> block = BuildBitListBlock(b);
    return std::vector<uint8_t>(block.begin() + 4, block.end());
}

// The partner as a test sets it: acknowledges what it is sent, answers
// polls with the next percentage, completes after the last, answers the
// result REQUEST.
struct Script {
    FakeDde& dde;
    enum Ack { kPositive, kNegative, kSilent };
    // Looked up by the whole command text, so a test must spell out a command with its options
    // exactly as the link sends it.
    std::map<std::string, Ack> execAck;  // by command; kPositive otherwise
    Ack pokeAck = kPositive;
    std::vector<int> progress{50};       // poll answers; then completion
    bool complete = true;
    bool answerPolls = true;
    bool answerResult = true;
    uint32_t resultDelay = 0;
    std::vector<uint8_t> result = ResultValue({0xA0}, 8);
    // Holds one block per atom: a second send of the same item replaces the entry, and a refusal
    // then frees the later block.
    std::map<uint16_t, uint32_t> sent;   // DATA blocks by atom, to free on a negative ACK
    // Runs on from one search to the next. A test that wants the percentages again has to set it
    // back to 0.
    size_t poll = 0;
    // Set by a search command and cleared when the completion goes out, so one search gets one
    // completion however often it is polled.
    bool searching = false;

    // Starts with the partner already running; a test that counts launches sets running to false
    // first. The handler keeps this object's address, so a Script must stay where it was built for
    // as long as the fake delivers messages.
    explicit Script(FakeDde& d) : dde(d) {
        dde.running = true;
        dde.partner = [this](const FakeDde::Msg& m) { On(m); };
    }

    void Send(const std::string& item, const std::vector<uint8_t>& value, uint32_t delay = 0) {
        const uint32_t b = dde.SendData(item, kAnswer, value, delay);
        sent[dde.FindAtom(item)] = b;
    }

    void On(const FakeDde::Msg& m) {
        switch (m.msg) {
        case kDdeExecute: {
            dde.NoteExecute(m);
            // NoteExecute has to come first, since the command is read back as the last one noted.
            const std::string cmd = dde.Executed().back();
            const auto it = execAck.find(cmd);
            const Ack a = it == execAck.end() ? kPositive : it->second;
            // The flagsonly command also begins with "[search]" but starts no search. Counting it
            // would leave searching set after the result, and a later poll would bring a second
            // completion.
            if (cmd.compare(0, 8, "[search]") == 0 && cmd.find("flagsonly") == std::string::npos) searching = true;
            // Bit 0x8000 of the status is the positive answer. The high word goes back unchanged,
            // because it names the command being acknowledged.
            if (a != kSilent) dde.SendAck(a == kPositive ? 0x8000 : 0, m.high);
            if (cmd == "[exit]") dde.running = false;
            break;
        }
        case kDdePoke:
            if (pokeAck == kSilent) break;
            // Accepting a poke passes its block to the partner. After a refusal or silence the
            // block is still the link's to free.
            if (pokeAck == kPositive) dde.PartnerFrees(m.low);
            dde.SendAck(pokeAck == kPositive ? 0x8000 : 0, m.high);
            break;
        case kDdeRequest: {
            const std::string item = dde.AtomName(uint16_t(m.high));
            if (item == kItemSearching && answerPolls) {
                // With progress {10, 20} the polls answer 10, 20 and then 255 for as long as they
                // go on.
                const int pc = poll < progress.size() ? progress[poll++] : 255;
                Send(item, {uint8_t(pc)});
                // Tested after poll has moved on, so the last percentage and the completion come
                // from the same poll. With {0, 40, 80} the third poll sends 80, then the
                // completion 10 ticks later. An empty value without an ACK request needs no entry
                // in sent.
                if (poll >= progress.size() && complete && searching) {
                    searching = false;
                    dde.SendData(kItemSearchDone, kDdeRelease, {}, 10);
                }
            } else if (item == kItemSearchBitList && answerResult) {
                Send(item, result, resultDelay);
            }
            break;
        }
        // In an ACK of DATA the high word is the item's atom, cut to 16 bits to match the keys of
        // sent. A positive ACK needs nothing here, as the block was then the link's to free.
        case kDdeAck:
            // Our DATA refused: the block comes back to us.
            if (!(m.low & 0x8000) && sent.count(uint16_t(m.high))) dde.PartnerFrees(sent[uint16_t(m.high)]);
            break;
        case kDdeTerminate:
            dde.windows.erase(FakeDde::kPartner);
            dde.running = false;
            break;
        default:
            break;
        }
    }
};

// Joins one link to one scripted partner and records what the hooks report. The hooks are filled
// in before the link is built from them, and the fake is then pointed at that link; a test that
// builds another link has to point it there instead.
class VugLinkTest : public ::testing::Test {
protected:
    VugLinkTest() : script(dde) {
        hooks.log = [this](const std::string& s) { log.push_back(s); };
        hooks.box = [this](const std::string& text, const std::string&) { boxes.push_back(text); };
        // Turns the result into record numbers, counting bits from the high end: the default 0xA0
        // is 1010 0000, so records 0 and 2 are hits. Each result replaces the list before it.
        hooks.searchResult = [this](const BitListBlock& b) {
            hits.clear();
            for (uint32_t i = 0; i < b.records; ++i)
                if (BitListHas(b, i)) hits.push_back(i);
        };
        link.reset(new VugLink(dde, hooks));
        dde.link = link.get();
    }
    // Gives 1 when a conversation stands afterwards, whether new or already open, and 0 when none
    // could be had.
    int Connect() { return link->launchvug(true, 0, "vug -lsi01 -cqvx.exe", ""); }
    // Searches within all eight records (0xFF). The bits live in this function, so they are good
    // only until RunSearch returns.
    int Search(bool previous = false) {
        BitListBlock within;
        std::vector<uint8_t> bits{0xFF};
        within.byteSize = 1;
        within.records = 8;
        within.bits = bits.data();
        return link->RunSearch("si01", within, previous, false, false, 0, VugRect{0, 0, 100, 80});
    }

    // Declared before script and link so that it is built first and destroyed last; both hold on
    // to it.
    FakeDde dde;
    Script script;
    VugLinkHooks hooks;
    std::unique_ptr<VugLink> link;
    std::vector<std::string> log, boxes;
    std::vector<uint32_t> hits;
};

// The program's ".exe" is dropped while the path after -c keeps its own, and an empty program path
// falls back to plain "vug".
TEST(VugLaunchLine, FromTheInitKeys) {
    FakeDde dde;
    VugLink link(dde, {});
    EXPECT_EQ(link.LaunchCommandLine("d:\\s\\vug.exe", "si01", "c:\\qvx\\qvx.exe"), "d:\\s\\vug -lsi01 -cc:\\qvx\\qvx.exe");
    EXPECT_EQ(link.LaunchCommandLine("", "si01", "c:\\qvx.exe"), "vug -lsi01 -cc:\\qvx.exe");
}

// A second launch on an open conversation neither starts nor initiates anything. The menu command
// is not sent on the first start, only on the one after the exit, and once although launchvug is
// called twice. The DLL name given there brings the French wording; \xE0 is the accented a in the
// Windows Latin code page.
TEST_F(VugLinkTest, OneInitiateForTwoLaunchesAndOneAppendMenuAfterExit) {
    dde.running = false;
    ASSERT_EQ(Connect(), 1);
    EXPECT_EQ(link->hvugWnd, FakeDde::kPartner);
    ASSERT_EQ(Connect(), 1);
    EXPECT_EQ(dde.launches, 1);
    EXPECT_EQ(dde.initiates, 1);
    EXPECT_TRUE(dde.Executed().empty());
    link->exitvug();
    EXPECT_EQ(dde.Executed(), (std::vector<std::string>{"[exit]"}));
    EXPECT_FALSE(link->Connected());
    EXPECT_EQ(dde.posted.back().msg, unsigned(kDdeTerminate));
    // The link's TERMINATE made the partner drop its window, so it is put back here for the second
    // start to find.
    dde.windows.insert(FakeDde::kPartner);
    ASSERT_EQ(link->launchvug(true, 0, "vug -lsi01 -cqvx.exe", "ZUDODIDI.DLL"), 1);
    ASSERT_EQ(link->launchvug(true, 0, "vug -lsi01 -cqvx.exe", "ZUDODIDI.DLL"), 1);
    EXPECT_EQ(dde.launches, 2);
    EXPECT_EQ(dde.Executed(), (std::vector<std::string>{"[exit]", "[appendmenu][recherche][Retourner \xE0 &Main...]"}));
    EXPECT_EQ(dde.LiveBlocks(), 0u);
}

// While the program runs but does not answer, Connect repeats the INITIATE and gives 0. The next
// Connect asks again, with launches still at 1.
TEST_F(VugLinkTest, AnUnansweredInitiateIsAskedAgainNotRelaunched) {
    dde.running = false;
    dde.answerInitiate = false;
    EXPECT_EQ(Connect(), 0);
    EXPECT_EQ(dde.launches, 1);
    EXPECT_GT(dde.initiates, 1);
    dde.answerInitiate = true;
    EXPECT_EQ(Connect(), 1);
    EXPECT_EQ(dde.launches, 1);
    // A failed start: the code and the line go to the box.
    dde.running = false;
    link->exitvug();
    dde.launchCode = 2;
    int code = 0;
    hooks.launchError = [&](int c, const std::string&) { code = c; };
    VugLink other(dde, hooks);
    // Messages must now reach the new link, not the fixture's.
    dde.link = &other;
    EXPECT_EQ(other.launchvug(true, 0, "vug -lx -cy", ""), 0);
    EXPECT_EQ(code, 2);
}

// Both windows answer the INITIATE. The first is kept and the other gets a TERMINATE, and the
// topic atom's count returns to zero, so neither answer leaves a reference behind.
TEST_F(VugLinkTest, ASecondServerIsLetGo) {
    dde.servers = {FakeDde::kPartner, FakeDde::kSecond};
    ASSERT_EQ(Connect(), 1);
    EXPECT_EQ(link->hvugWnd, FakeDde::kPartner);
    ASSERT_FALSE(dde.posted.empty());
    EXPECT_EQ(dde.posted.back().to, FakeDde::kSecond);
    EXPECT_EQ(dde.posted.back().msg, unsigned(kDdeTerminate));
    EXPECT_EQ(dde.AtomRefs(kVugTopic), 0);
}

TEST_F(VugLinkTest, AcknowledgementsFindTheirOwnItem) {
    ASSERT_EQ(Connect(), 1);
    // Own-window, stranger and stray-item ACKs change nothing; the command's
    // own ACK ends the wait.
    script.execAck["[restore]"] = Script::kSilent;
    dde.SendAck(0, 0x1234, 0, FakeDde::kOwn);
    dde.SendAck(0, 0x4321, 0, FakeDde::kSecond);
    dde.SendAck(0x8000, dde.AddAtom("other item"));
    EXPECT_EQ(link->PostDdeExec("[restore]"), 1);  // unanswered counts as accepted
    // The return value cannot tell acceptance from a timeout, so this flag does: the silent
    // [restore] gives 1 and false, the refused [new] below gives 0 and true.
    EXPECT_FALSE(link->LastExecAnswered());
    EXPECT_TRUE(link->bExecAccepted);
    EXPECT_EQ(dde.LiveBlocks(), 0u);
    // Its late ACK frees nothing again (the fake fails a second free).
    const uint32_t late = dde.posted.back().high;
    dde.SendAck(0x8000, late);
    script.execAck["[new]"] = Script::kNegative;
    EXPECT_EQ(link->PostDdeExec("[new]"), 0);
    EXPECT_TRUE(link->LastExecAnswered());
    EXPECT_EQ(dde.LiveBlocks(), 0u);
    EXPECT_EQ(link->PendingBlocks(), 0u);
}

// Only a positive ACK makes a poke return 1. Whichever side owns the block after each of the three
// answers, none may be left, and the item's atom must be released too.
TEST_F(VugLinkTest, PokeBlocksAreFreedOnce) {
    ASSERT_EQ(Connect(), 1);
    for (Script::Ack a : {Script::kPositive, Script::kNegative, Script::kSilent}) {
        script.pokeAck = a;
        EXPECT_EQ(link->PokePaintWindow(0x99, VugRect{0, 0, 10, 10}), a == Script::kPositive ? 1 : 0);
        EXPECT_EQ(link->PokeStopSearch(), a == Script::kPositive ? 1 : 0);
        EXPECT_EQ(dde.LiveBlocks(), 0u) << a;
        EXPECT_EQ(dde.AtomRefs(kItemPaintWindow), 0) << a;
    }
    // A late ACK of the timed-out stop finds nothing.
    dde.SendAck(0, dde.FindAtom(kItemStopSearch) ? dde.FindAtom(kItemStopSearch) : 0xC0DE);
    // The loop ended on the silent answer, so it is set back before a poke with a null window and
    // an empty rectangle is tried.
    script.pokeAck = Script::kPositive;
    EXPECT_EQ(link->PokePaintWindow(0, VugRect{}), 1);
    EXPECT_EQ(dde.LiveBlocks(), 0u);
}

TEST_F(VugLinkTest, DataBlocksAreFreedByTheirOwner) {
    ASSERT_EQ(Connect(), 1);
    // An unknown item asking for an ACK gets status 0 and stays the
    // partner's; one not asking is ours to free.
    const uint32_t kept = dde.SendData("an item nobody knows", kAnswer, {1, 2});
    dde.SendData("another unknown item", kDdeRelease, {1, 2});
    const size_t before = dde.posted.size();
    while (dde.DispatchOne(0, true)) {
    }
    // Two DATA messages came in but only the one that asked for an ACK gets a post; the other
    // block is freed without a word.
    ASSERT_EQ(dde.posted.size(), before + 1);
    EXPECT_EQ(dde.posted.back().msg, unsigned(kDdeAck));
    EXPECT_EQ(dde.posted.back().low, 0u);
    EXPECT_EQ(dde.LiveBlocks(), 1u);
    EXPECT_FALSE(dde.Bytes(kept).empty());
    dde.PartnerFrees(kept);
    // A bit list whose header names more bits than it holds is refused.
    std::vector<uint8_t> bad = ResultValue({0xFF}, 8);
    // The size was 1 and becomes 200, while a single byte of bits follows it.
    bad[128] = 200;  // byte size at block offset 132
    int lists = 0;
    hooks.bitList = [&](const BitListBlock&, bool) { ++lists; };
    VugLink other(dde, hooks);
    dde.link = &other;
    ASSERT_EQ(other.launchvug(true, 0, "vug", ""), 1);
    dde.SendData(kItemBitListData, kDdeRelease, bad);
    dde.SendData(kItemBitListData, kDdeRelease, ResultValue({0x80}, 8));
    while (dde.DispatchOne(0, true)) {
    }
    // Only the well-formed list reaches the hook, yet both blocks must be gone: refusing the
    // contents does not release the link from freeing them.
    EXPECT_EQ(lists, 1);
    EXPECT_EQ(dde.LiveBlocks(), 0u);
}

TEST_F(VugLinkTest, ASearchTakesItsResult) {
    ASSERT_EQ(Connect(), 1);
    script.progress = {0, 40, 80};
    // The thermometer: one step more, and the partner's percentages as its
    // sub-step (0 shown as 1, the completion as 100).
    std::vector<int> progress;
    link->Hooks().progress = [&](int pc) { progress.push_back(pc); };
    qvx::thissearch = 2;
    VugLink& l = *link;
    ASSERT_EQ(Search(true), 1);
    EXPECT_EQ(hits, (std::vector<uint32_t>{0, 2}));
    EXPECT_EQ(l.bSearching, 0);
    EXPECT_EQ(qvx::thissearch, 3);
    EXPECT_EQ(progress, (std::vector<int>{1, 40, 80, 100}));
    // The order is part of the check: silent mode goes on before the structure is opened and off
    // as the last command, and the flagsonly command follows the search itself.
    EXPECT_EQ(dde.Executed(), (std::vector<std::string>{
                                  "[silent][on]", "[open][!][si01]",
                                  "[search][exact-no][previous-yes][keephitsifcancel-yes][painthits-no]",
                                  "[search][flagsonly][painthits-no]", "[silent][off]"}));
    EXPECT_EQ(dde.LiveBlocks(), 0u);
    EXPECT_EQ(l.PendingBlocks(), 0u);
    // A late progress answer after the search leaves bSearching alone.
    script.Send(kItemSearching, {30});
    while (dde.DispatchOne(0, true)) {
    }
    EXPECT_EQ(l.bSearching, 0);
    EXPECT_EQ(dde.LiveBlocks(), 0u);
}

// After the result the link looks once more for what the partner sends;
// any DATA ends that look, the full second only when nothing comes.
TEST_F(VugLinkTest, TheLastLookEndsAtAnyData) {
    for (bool more : {true, false}) {
        ASSERT_EQ(Connect(), 1);
        // Without this the second round would start past the end of the percentages, answer 255
        // and complete at its first poll.
        script.poll = 0;
        uint32_t resultAt = 0;
        link->Hooks().searchResult = [&](const BitListBlock&) {
            resultAt = dde.Ticks();
            if (more) script.Send(kItemSearching, {255}, 20);
        };
        ASSERT_EQ(Search(), 1);
        const uint32_t after = dde.Ticks() - resultAt;
        // The extra DATA is due 20 ticks after the result, so the look must end well before 200.
        // With nothing sent it lasts its full 1000.
        if (more) EXPECT_LT(after, 200u);
        else EXPECT_GE(after, 1000u);
        while (dde.DispatchOne(0, true)) {
        }
        EXPECT_EQ(dde.LiveBlocks(), 0u) << more;
    }
}

// Each case breaks one step of a search. Failures up to the completion show "Vug unable to
// Search", those in fetching the result "Error on Get Vug Hits", and either way there is exactly
// one box and a return of 0.
TEST_F(VugLinkTest, SearchFailuresEndWithOneBoxAndSilentOff) {
    struct Case {
        const char* what;
        std::function<void(Script&, FakeDde&, VugLink&)> arrange;
        const char* box;
    } cases[] = {
        {"garbage result", [](Script& s, FakeDde&, VugLink&) { s.result = {1, 2, 3}; }, "Error on Get Vug Hits"},
        {"no result", [](Script& s, FakeDde&, VugLink&) { s.answerResult = false; }, "Error on Get Vug Hits"},
        {"late result", [](Script& s, FakeDde&, VugLink&) { s.resultDelay = 8000; }, "Error on Get Vug Hits"},
        {"search refused",
         [](Script& s, FakeDde&, VugLink&) {
             s.execAck["[search][exact-no][previous-no][keephitsifcancel-yes][painthits-no]"] = Script::kNegative;
         },
         "Vug unable to Search"},
        {"partner hangs", [](Script& s, FakeDde&, VugLink&) { s.answerPolls = false; }, "Vug unable to Search"},
        {"partner terminates",
         [](Script&, FakeDde& d, VugLink&) { d.At(100, [&d] { d.SendTerminate(); }); }, "Vug unable to Search"},
        {"window vanishes",
         [](Script&, FakeDde& d, VugLink&) { d.At(100, [&d] { d.windows.erase(FakeDde::kPartner); }); },
         "Vug unable to Search"},
    };
    for (const Case& c : cases) {
        // Everything is built afresh for each case and hides the fixture's members, since some
        // cases leave the partner's window gone.
        FakeDde dde;
        Script script(dde);
        std::vector<std::string> boxes;
        int results = 0;
        VugLinkHooks h;
        h.box = [&](const std::string& text, const std::string&) { boxes.push_back(text); };
        h.searchResult = [&](const BitListBlock&) { ++results; };
        VugLink link(dde, h);
        dde.link = &link;
        ASSERT_EQ(link.launchvug(true, 0, "vug", ""), 1);
        script.progress = {10, 20, 30, 40};
        // Runs after the launch, so the trouble strikes the search and not the connection, and
        // after progress is set, so a case could still change it.
        c.arrange(script, dde, link);
        BitListBlock within;
        const uint32_t start = dde.Now();
        EXPECT_EQ(link.RunSearch("si01", within, false, false, false, 0, VugRect{}), 0) << c.what;
        EXPECT_EQ(boxes, (std::vector<std::string>{c.box})) << c.what;
        EXPECT_EQ(link.bSearching, 0) << c.what;
        EXPECT_LT(dde.Now() - start, 60000u) << c.what;
        const auto ex = dde.Executed();
        // A partner that is gone cannot be sent [silent][off], so it is expected only while the
        // conversation stands.
        if (link.Connected()) {
            EXPECT_EQ(ex.back(), "[silent][off]") << c.what;
        }
        for (const auto& e : ex) EXPECT_NE(e, "[exit]") << c.what;
        // What still comes after the failure changes no list.
        dde.Idle(20000);
        // The result delayed by 8000 has come due by now. Dispatching it must not reach
        // searchResult, because its search has already failed.
        while (dde.DispatchOne(0, true)) {
        }
        EXPECT_EQ(results, 0) << c.what;
        // The partner's refused DATA blocks go back to it.
        for (auto& s : script.sent)
            if (!dde.Bytes(s.second).empty()) dde.PartnerFrees(s.second);
        EXPECT_EQ(dde.LiveBlocks(), 0u) << c.what;
    }
}

// The script acknowledges the stop but sends no completion for it, so the link has to fetch the
// result on its own. Polls left unused show that the stop, not the last percentage, ended the
// search.
TEST_F(VugLinkTest, AStopKeepsTheHitsAndAQuitIsPassedOn) {
    ASSERT_EQ(Connect(), 1);
    script.progress = {10, 20, 30, 40, 50, 60};
    dde.At(6000, [this] { link->StopSearch(); });
    ASSERT_EQ(Search(), 1);
    EXPECT_EQ(hits, (std::vector<uint32_t>{0, 2}));
    EXPECT_LT(script.poll, script.progress.size());
    // A quit during the search ends it and goes on to the main loop.
    dde.At(100, [this] { dde.quit = true; });
    EXPECT_EQ(Search(), 0);
    // The search's own message loop has taken the quit off the queue, so it must be posted again
    // or the main loop would never see it.
    EXPECT_TRUE(dde.quitReposted);
}

TEST_F(VugLinkTest, CopiedPictureOnlyWhenTheClipboardChanged) {
    ASSERT_EQ(Connect(), 1);
    // "[copy]" acknowledged but nothing put on the clipboard.
    EXPECT_EQ(link->copystructureasmetafile("si01", 3), 0);
    script.execAck["[open][!][si01][#][3]"] = Script::kSilent;
    // Wraps the script's handler so that [copy] also changes the clipboard count. On runs first
    // because it notes the command that is then read back.
    dde.partner = [this](const FakeDde::Msg& m) {
        script.On(m);
        if (m.msg == kDdeExecute && dde.Executed().back() == "[copy]") ++dde.clipboard;
    };
    // A copy would now change the clipboard, so the 0 comes from the open: an unanswered command
    // counts as accepted in PostDdeExec but is not enough here.
    EXPECT_EQ(link->copystructureasmetafile("si01", 3), 0);  // the open went unanswered
    script.execAck.clear();
    EXPECT_EQ(link->copystructureasmetafile("si01", 3), 1);
    EXPECT_EQ(dde.LiveBlocks(), 0u);
}

// The link answers with its own TERMINATE and sends no [exit] to a partner already leaving. A
// command afterwards gives 0, unlike one that merely goes unanswered.
TEST_F(VugLinkTest, APartnersTerminateIsAnsweredOnly) {
    ASSERT_EQ(Connect(), 1);
    dde.SendTerminate();
    while (dde.DispatchOne(0, true)) {
    }
    EXPECT_FALSE(link->Connected());
    EXPECT_TRUE(dde.Executed().empty());
    ASSERT_FALSE(dde.posted.empty());
    EXPECT_EQ(dde.posted.back().msg, unsigned(kDdeTerminate));
    EXPECT_EQ(link->PostDdeExec("[restore]"), 0);
}

// The new program comes with the partner's window again.
struct RelaunchingDde : FakeDde {
    int Launch(const std::string& line, int show) override {
        windows.insert(kPartner);
        return FakeDde::Launch(line, show);
    }
};

// However the partner went (its window closed without a word, or its
// TERMINATE) and whether its process is still ending, the next launch
// starts the program again and talks to the new one; a post to the gone
// window ends the conversation at once.
TEST(VugLinkEnd, AGonePartnerIsStartedAgain) {
    enum Gone { kWindowClosed, kTerminated };
    const struct {
        Gone gone;
        bool lingers;  // its process still runs
        bool postFirst;
    } cases[] = {
        {kWindowClosed, false, false},
        {kWindowClosed, true, false},
        {kWindowClosed, true, true},
        {kTerminated, true, false},
        {kTerminated, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "gone " << c.gone << " lingers " << c.lingers << " post " << c.postFirst);
        RelaunchingDde dde;
        Script script(dde);
        int ended = 0;
        VugLinkHooks hooks;
        hooks.partnerEnded = [&] { ++ended; };
        VugLink link(dde, hooks);
        dde.link = &link;
        // Undoes what Script set, so that the first launch is a real one and the second brings the
        // count to 2.
        dde.running = false;
        ASSERT_EQ(link.launchvug(true, 0, "vug", ""), 1);
        if (c.gone == kWindowClosed) {
            dde.windows.erase(FakeDde::kPartner);
        } else {
            dde.SendTerminate();
            while (dde.DispatchOne(0, true)) {
            }
        }
        // Set only after the TERMINATE has been dispatched, because the script clears running when
        // the link's answer reaches it.
        dde.running = c.lingers;
        if (c.postFirst) {
            EXPECT_EQ(link.PostDdeExec("[restore]"), 0);
            EXPECT_FALSE(link.Connected());
        }
        // A window closed without a word is noticed at the next use.
        EXPECT_EQ(ended, c.gone == kTerminated || c.postFirst ? 1 : 0);
        const size_t before = dde.Executed().size();
        ASSERT_EQ(link.launchvug(true, 0, "vug", ""), 1);
        EXPECT_EQ(dde.launches, 2);
        EXPECT_EQ(link.hvugWnd, FakeDde::kPartner);
        EXPECT_EQ(link.PostDdeExec("[restore]"), 1);
        // The 1 above would also come from a command nobody answered; this shows that the new
        // partner replied.
        EXPECT_TRUE(link.LastExecAnswered());
        const std::vector<std::string> sent = dde.Executed();
        // The relaunch adds the menu command and then [restore] follows, so two more than before.
        // The empty DLL name gives the English wording.
        ASSERT_EQ(sent.size(), before + 2);
        EXPECT_EQ(sent[before], "[appendmenu][search][Return To &Main...]");
        // However the end was noticed, by TERMINATE, by the failed post or by the relaunch itself,
        // it is reported once.
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(dde.LiveBlocks(), 0u);
    }
}

}  // namespace
