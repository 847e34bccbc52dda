// The client side of the DDE link to the structure program, over a
// transport (Win32 window messages, or a scripted fake in tests): starting
// the program and the one conversation, EXECUTE, POKE and REQUEST with their
// bounded waits, and the router of what the partner sends.
//
// Ownership of blocks: a block we post stays ours until its acknowledgement
// says the partner took it (positive ACK of a POKE with the release bit);
// a negative ACK, a failed post or a wait that times out frees it, once. An
// ACK completes only the wait for its own item (the command block of an
// EXECUTE, the item atom of a POKE); a late ACK finds nothing to free. A
// DATA block with the release bit is ours once we take it, also when we
// refuse it (fTask 0) without an acknowledgement.
//
// Waits: `msTimeout / QVX_DDE_TIMEOUT_DIVISOR` (environment, default 1;
// the poll timer too). A partner window that disappears ends the
// conversation and every wait at once.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "structures/vugblocks.h"
#include "support/resource.h"

namespace qvx {

enum : unsigned {
    kDdeInitiate = 0x3E0, kDdeTerminate = 0x3E1, kDdeAck = 0x3E4, kDdeData = 0x3E5,
    kDdeRequest = 0x3E6, kDdePoke = 0x3E7, kDdeExecute = 0x3E8,
};
constexpr uint32_t kNoPartner = 0xFFFF;

class DdeTransport {
public:
    virtual ~DdeTransport() = default;
    virtual uint16_t AddAtom(const std::string& name) = 0;
    // 0 when no such atom exists.
    virtual uint16_t FindAtom(const std::string& name) = 0;
    virtual void DeleteAtom(uint16_t atom) = 0;
    // "" when the atom names nothing.
    virtual std::string AtomName(uint16_t atom) = 0;
    // A shared block holding `bytes`; 0 when none can be had.
    virtual uint32_t NewBlock(const std::vector<uint8_t>& bytes) = 0;
    virtual bool BlockBytes(uint32_t block, std::vector<uint8_t>* out) = 0;
    virtual void FreeBlock(uint32_t block) = 0;
    virtual uint32_t OwnWindow() = 0;
    virtual bool IsWindow(uint32_t hWnd) = 0;
    // Posts msg (low and high packed as the message needs) from OwnWindow.
    virtual bool Post(uint32_t to, unsigned msg, uint32_t low, uint32_t high) = 0;
    // Sends the INITIATE to every top-level window; answers arrive inside.
    virtual void BroadcastInitiate(uint16_t app, uint16_t topic) = 0;
    // A server's answer to an INITIATE (sent, not posted).
    virtual void AnswerInitiate(uint32_t to, uint16_t app, uint16_t topic) = 0;
    // Hands one waiting DDE message (of `msg`, or any when 0) to the link's
    // Received; false when none waits. With `all`, other messages of the
    // thread are dispatched too (the search wait).
    virtual bool DispatchOne(unsigned msg, bool all) = 0;
    // Sleeps until a message may wait or `ms` pass.
    virtual void Idle(uint32_t ms) = 0;
    virtual uint32_t Ticks() = 0;
    // Starts the program: >= 32 started, else a WinExec-style code.
    virtual int Launch(const std::string& commandLine, int nCmdShow) = 0;
    // The program last launched still runs.
    virtual bool LaunchedRunning() = 0;
    // A quit request arrived during an `all` dispatch; RepostQuit hands it
    // on to the main loop.
    virtual bool QuitSeen() = 0;
    virtual void RepostQuit() = 0;
    // The clipboard's sequence number (changes whenever it is written).
    virtual uint32_t ClipboardSequence() = 0;
    virtual void Beep() {}
};

// What the link asks of the rest of the program.
struct VugLinkHooks {
    std::function<void(const std::string&)> log;
    // Boxes: text and caption.
    std::function<void(const std::string&, const std::string&)> box;
    // A structure search's result ("SSEARCH Structure Search Bitlist").
    std::function<void(const BitListBlock&)> searchResult;
    // "Bitlist Data" (update 0) and "Bitlist Data Update" (1).
    std::function<void(const BitListBlock&, bool update)> bitList;
    // "Leaving Vug via Menu".
    std::function<void()> leaveMenu;
    // A "VUG Chemical Structure" value (the received StrucBlob).
    std::function<void(const std::vector<uint8_t>&)> structure;
    // Progress for the thermometer (sub-step).
    std::function<void(int)> progress;
    // The program could not be started: the code and the command line.
    std::function<void(int, const std::string&)> launchError;
    // The partner ended the conversation (its TERMINATE).
    std::function<void()> partnerEnded;
};

class VugLink {
public:
    VugLink(DdeTransport& t, VugLinkHooks hooks);
    VugLinkHooks& Hooks() { return hooks_; }

    // Conversation.
    std::string LaunchCommandLine(const std::string& vugProgram, const std::string& library,
                                  const std::string& modulePath) const;
    int launchvug(bool bAlways, int nCmdShow, const std::string& commandLine, const std::string& language);
    // The last launchvug showed its own error (the program did not start).
    bool LaunchErrorShown() const { return launchErrorShown_; }
    void initiatevug(const std::string& language);
    void exitvug();
    bool Connected() const { return hvugWnd != 0 && hvugWnd != kNoPartner; }
    // Counts the conversations made: a partner of another one is another
    // run of the program, which holds nothing handed to an earlier one.
    uint32_t Conversation() const { return conversation_; }
    // An INITIATE broadcast is out: an ACK now answers it (not packed).
    bool Initiating() const { return initiating_; }

    // EXECUTE: 1 accepted (or no answer in time), 0 refused or not sent.
    int PostDdeExec(const std::string& command);
    // Whether the last EXECUTE was acknowledged at all.
    bool LastExecAnswered() const { return execAnswered_; }
    // POKEs: 1 when the partner took the block.
    int PokeBitList(const BitListBlock& b);
    int PokePaintWindow(uint32_t hWnd, const VugRect& r);
    int PokePaintDemand(uint32_t hWnd, const VugRect& r, const std::vector<uint8_t>& blob);
    int PokeStopSearch();
    // REQUEST of an item; waits for its DATA. 1 answered.
    int Request(const char* item, uint32_t msTimeout);
    int PollSearch();

    // The search (the part of doremote after the query test): 1 result
    // taken, 0 failure (a box told why). It is a step of the thermometer
    // (raises `thissearch`, textdb/thermometer.h); progress goes to
    // hooks.progress. With `quietRefusal`, a search command the partner
    // refuses is kSearchRefused, without a box (the caller says why).
    static constexpr int kSearchRefused = 3;
    int RunSearch(const std::string& library, const BitListBlock& within, bool previous, bool exact,
                  bool viewHits, uint32_t hPaintWnd, const VugRect& paintRect, bool quietRefusal = false);
    // Asks the partner to stop; the search keeps the hits found.
    void StopSearch();

    // Copies structure n to the clipboard as a picture: 1 when the clipboard
    // changed after an acknowledged "[copy]".
    int copystructureasmetafile(const std::string& library, long n);

    // Every DDE message for the main window.
    void Received(unsigned msg, uint32_t from, uint32_t low, uint32_t high);

    // Conversation state.
    uint32_t hvugWnd = kNoPartner;
    bool bVugConnected = false, bVugClosing = false, bAcked = false;
    // The program's own flag (message boxes stay silent while it is set).
    int& bSearching = qvx::bSearching;
    uint8_t cSearchPerCent = kNotSearching;
    bool bExecAccepted = true;
    uint16_t wLastAckStatus = 0;

    // Blocks posted and not yet settled (tests check nothing is left).
    size_t PendingBlocks() const { return pending_.size(); }

private:
    bool launchErrorShown_ = false;
    // The partner of the conversation that ended last, until the next launch.
    uint32_t endedPartner_ = 0;
    bool exiting_ = false;
    struct Pending {
        uint32_t block;
        uint16_t atom;  // 0 for an EXECUTE (matched by block)
    };
    struct Wait {
        unsigned msg = 0;        // kDdeAck, kDdeData, 0 none
        uint32_t block = 0;      // an EXECUTE's command block
        uint16_t atom = 0;       // the POKE's or REQUEST's item
        bool done = false;
        bool positive = false;
        bool refused = false;    // a REQUEST answered by a negative ACK
        int fTask = -1;          // a result wait: only this fTask ends it
        bool anyData = false;    // any DATA ends it
    };
    // Broadcasts the INITIATE; the answer sets bAcked and hvugWnd.
    void Initiate();
    uint32_t Scaled(uint32_t ms) const;
    bool WaitFor(Wait& w, uint32_t ms, bool all = false);
    int Poke(const char* item, const std::vector<uint8_t>& block, uint32_t ms);
    void Settle(uint32_t block, bool free);
    void RxAck(uint32_t from, uint32_t low, uint32_t high);
    void RxData(uint32_t from, uint32_t low, uint32_t high);
    void EndConversation();
    // The partner went or takes no message: the conversation ends as after
    // exitvug, the partner is told when its window is still there.
    void PartnerLost(const char* why);
    void Log(const std::string& s) const;
    bool IsAtom(uint16_t atom, const char* name);

    DdeTransport& t_;
    VugLinkHooks hooks_;
    std::vector<Pending> pending_;
    Wait* wait_ = nullptr;
    bool execAnswered_ = false;
    bool inPoll_ = false;
    int unansweredPolls_ = 0;
    bool stopFailed_ = false;
    bool initiating_ = false;
    std::vector<uint32_t> extraServers_;
    uint32_t divisor_ = 1;
    uint32_t conversation_ = 0;
};

}  // namespace qvx
