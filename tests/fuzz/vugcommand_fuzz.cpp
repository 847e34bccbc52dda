// What the stand-in structure program is sent: EXECUTE commands, POKE
// blocks and REQUESTs, and the test commands, the first byte choosing
// which, against a small library in memory. Nothing it refuses changes its
// state; whatever it takes it answers.
#include <string>
#include <vector>

#include "structures/vuglink.h"
#include "tools/vug/core/server.h"
#include "tools/vug/core/testcmds.h"

namespace {

// A transport that holds one block and counts what the server posts.
class Sink : public qvx::DdeTransport {
public:
    // Served by BlockBytes under handle 1 only.
    std::vector<uint8_t> block;
    int posts = 0;
    std::vector<std::string> atoms;
    // An atom is 0xC000 plus the name's place in the list, so the third name gets 0xC002. A known
    // name gets its old number back, which keeps the list from growing with each input.
    uint16_t AddAtom(const std::string& n) override {
        for (size_t k = 0; k < atoms.size(); ++k)
            if (atoms[k] == n) return uint16_t(0xC000 + k);
        atoms.push_back(n);
        return uint16_t(0xC000 + atoms.size() - 1);
    }
    // Adds a name it does not know, so a lookup here never fails.
    uint16_t FindAtom(const std::string& n) override { return AddAtom(n); }
    void DeleteAtom(uint16_t) override {}
    std::string AtomName(uint16_t a) override {
        return a >= 0xC000 && size_t(a - 0xC000) < atoms.size() ? atoms[a - 0xC000] : std::string();
    }
    // Drops the bytes and gives the same handle each time. BlockBytes refuses 7, so what the
    // server sends cannot be read back.
    uint32_t NewBlock(const std::vector<uint8_t>&) override { return 7; }
    bool BlockBytes(uint32_t h, std::vector<uint8_t>* out) override {
        if (h != 1) return false;
        *out = block;
        return true;
    }
    void FreeBlock(uint32_t) override {}
    uint32_t OwnWindow() override { return 2; }
    bool IsWindow(uint32_t) override { return true; }
    // Only counts; the message itself is ignored and posting always succeeds.
    bool Post(uint32_t, unsigned, uint32_t, uint32_t) override { return ++posts, true; }
    void BroadcastInitiate(uint16_t, uint16_t) override {}
    void AnswerInitiate(uint32_t, uint16_t, uint16_t) override {}
    bool DispatchOne(unsigned, bool) override { return false; }
    void Idle(uint32_t) override {}
    uint32_t Ticks() override { return 0; }
    int Launch(const std::string&, int) override { return 0; }
    bool LaunchedRunning() override { return false; }
    bool QuitSeen() override { return false; }
    void RepostQuit() override {}
    uint32_t ClipboardSequence() override { return 0; }
};

// The choice below takes a byte modulo 7, so that number must change along with this list.
const char* kItems[] = {qvx::kItemPokeBitList, qvx::kItemPaintWindow, qvx::kItemPaintDemand, qvx::kItemStopSearch,
                        qvx::kItemSearching, qvx::kItemStructure, qvx::kItemSearchBitList};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    if (size < 2 || size > 4096) return 0;
    // Kept from input to input, so posts keeps adding up and the checks below compare it with a
    // count taken just before.
    static Sink sink;
    vug::ServerHooks hooks;
    hooks.paint = [](uint32_t, const qvx::VugRect&, const qvx::ConnectionTable& ct) { return ct.atno >= 2; };
    hooks.copy = [](const qvx::ConnectionTable&) { return true; };
    vug::VugServer server(sink, hooks);
    // The conversation is opened first, with window 5 as the client; the pokes and requests below
    // come from the same window.
    server.Received(qvx::kDdeInitiate, 5, sink.AddAtom(qvx::kVugService), sink.AddAtom(qvx::kVugTopic));
    if (!server.Client()) __builtin_trap();
    server.SetQuery("c1ccccc1");
    const int kind = data[0] % 4;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (kind == 3) {
        vug::TestCommandHooks th;
        // Does nothing, so a quit command cannot end the fuzzing process.
        th.quit = [] {};
        std::string why;
        const std::string before = server.QueryLine();
        const int posts = sink.posts;
        const bool ok = vug::RunTestCommand(server, text, th, &why);
        // A refused command must say why and leave the query line as it was.
        if (!ok && (why.empty() || server.QueryLine() != before)) __builtin_trap();
        if (sink.posts > posts + 1) __builtin_trap();  // one message at most
        // Tick is asked only when Step has nothing left to do. The limit of 100 turns ends the
        // loop even if one of them keeps answering true.
        for (int k = 0; k < 100 && (server.Step(100) || server.Tick()); ++k) {
        }
    } else if (kind == 0) {
        const std::string before = server.QueryLine();
        if (!server.Execute(text) && server.QueryLine() != before) __builtin_trap();
        // This loop has no limit: it ends only because Step answers false once the search is done.
        while (server.Step(100)) {
        }
    } else {
        const uint16_t atom = sink.AddAtom(kItems[data[1] % 7]);
        // With an input of just two bytes the block is empty, which the server must answer as
        // well.
        sink.block.assign(data + 2, data + size);
        const int posts = sink.posts;
        // Kind 1 pokes and kind 2 requests. The 1 passed here is the handle under which the sink
        // serves its block.
        server.Received(kind == 1 ? qvx::kDdePoke : qvx::kDdeRequest, 5, 1, atom);
        if (sink.posts != posts + 1) __builtin_trap();  // one answer, ACK or DATA
    }
    return 0;
}
