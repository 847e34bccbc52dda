/*
 * Runs the program's side of the DDE conversation over a DdeTransport: it finds or starts the
 * partner, posts EXECUTE, POKE and REQUEST messages, and waits for each answer by dispatching
 * messages itself. Posted blocks and atoms stay in pending_ until an ACK, a timeout or the end of
 * the conversation settles them. Received hands messages to RxAck and RxData, which mark the
 * current Wait in wait_ as done. A partner can be lost during any such wait, so callers test
 * Connected() again afterwards. launchvug or initiatevug has to come first.
 */
#include "structures/vuglink.h"

#include <algorithm>
#include <cstdlib>

#include "textdb/thermometer.h"

namespace qvx {

namespace {

// Milliseconds, before Scaled divides them.
constexpr uint32_t kAckWait = 5000, kDataWait = 5000, kSecondResultWait = 1000, kPollPeriod = 5000;
// Polls that may fail in a row before a search is given up. With divisor 1 each takes a 5 s pause
// and a 5 s wait, so a silent partner is dropped after about 30 s.
constexpr int kPollsUnanswered = 3;

// Accepts a whole number from 1 to 1000; an unset variable, trailing text such as "20x" or a value
// out of range gives 1, the full waits.
uint32_t DivisorFromEnvironment() {
    const char* v = std::getenv("QVX_DDE_TIMEOUT_DIVISOR");
    if (!v || !*v) return 1;
    char* end = nullptr;
    const long n = std::strtol(v, &end, 10);
    return end && !*end && n >= 1 && n <= 1000 ? uint32_t(n) : 1;
}

}  // namespace

VugLink::VugLink(DdeTransport& t, VugLinkHooks hooks) : t_(t), hooks_(std::move(hooks)) {
    divisor_ = DivisorFromEnvironment();
}

void VugLink::Log(const std::string& s) const {
    if (hooks_.log) hooks_.log(s);
}

// Never below 1 ms, so a large divisor cannot turn a wait into none at all.
uint32_t VugLink::Scaled(uint32_t ms) const { return std::max<uint32_t>(1, ms / divisor_); }

bool VugLink::IsAtom(uint16_t atom, const char* name) {
    const uint16_t a = t_.FindAtom(name);
    // The test for 0 keeps a message without an atom from matching a name that has none.
    return a && a == atom;
}

// The directory is taken from vugProgram and its file name replaced by "vug": C:\A\B.EXE gives
// C:\A\vug. Without a separator the line starts with plain "vug".
std::string VugLink::LaunchCommandLine(const std::string& vugProgram, const std::string& library,
                                       const std::string& modulePath) const {
    std::string line;
    if (!vugProgram.empty()) {
        const size_t sep = vugProgram.find_last_of("\\/:");
        if (sep != std::string::npos) line = vugProgram.substr(0, sep + 1);
    }
    return line + "vug -l" + library + " -c" + modulePath;
}

void VugLink::Initiate() {
    const uint16_t app = t_.AddAtom(kVugService), topic = t_.AddAtom(kVugTopic);
    bAcked = false;
    // ACKs that arrive while this flag is set are read by RxAck as answers to the INITIATE, so the
    // result is ready in bAcked and hvugWnd when the broadcast returns.
    initiating_ = true;
    Log("Sending INITIATE...");
    t_.BroadcastInitiate(app, topic);
    initiating_ = false;
    t_.DeleteAtom(app);
    t_.DeleteAtom(topic);
}

int VugLink::launchvug(bool bAlways, int nCmdShow, const std::string& commandLine, const std::string& language) {
    Log("launchvug called");
    launchErrorShown_ = false;
    // A partner whose window went without a word has ended the conversation.
    if (Connected() && !t_.IsWindow(hvugWnd)) PartnerLost("the structure program's window is gone");
    // Saved before the flag is reset below. PartnerLost above sets it too, so a partner just found
    // gone counts as closing, and its successor gets the menu command when bAlways is set.
    const bool wasClosing = bVugClosing;
    if (!Connected()) {
        bVugClosing = false;
        // A program still running from the last launch is asked again, not
        // started twice, unless the window of its ended conversation is gone
        // (it is on its way out).
        if (!t_.LaunchedRunning() || (endedPartner_ && !t_.IsWindow(endedPartner_))) {
            Log("WinExecing Vug... " + commandLine);
            const int code = t_.Launch(commandLine, nCmdShow);
            // As with WinExec, a value above 31 means the program was started.
            if (code < 32) {
                t_.Beep();
                Log(" (code=" + std::to_string(code) + ")");
                if (hooks_.launchError) hooks_.launchError(code, commandLine);
                // Stays false when there was no hook to report the failure.
                launchErrorShown_ = hooks_.launchError != nullptr;
                return 0;
            }
            Log("Vug WinExeced");
            endedPartner_ = 0;
        }
        if (!bVugConnected) {
            // The new program makes its window while we ask: ask again
            // until it answers, it ends, or the wait is over.
            const uint32_t start = t_.Ticks();
            for (;;) {
                Initiate();
                if (bAcked) break;
                if (t_.Ticks() - start > Scaled(kAckWait) || !t_.LaunchedRunning()) {
                    t_.Beep();
                    Log("Timed out awaiting Vug's ACK to my INITIATE");
                    return 0;
                }
                // Pauses up to 100 ms between attempts, less when the scaled wait is shorter:
                // divisor 1000 makes it 5 ms.
                t_.Idle(std::min<uint32_t>(100, Scaled(kAckWait)));
            }
        }
    }
    if (bAlways && wasClosing) {
        Log("sending appendmenu etc");
        PostDdeExec(VugAppendMenuCommand(VugLanguageFrench(language)));
    }
    return 1;
}

// Asks once for a partner that is already running and starts nothing. It does not ask while
// bVugClosing is set, a flag launchvug clears.
void VugLink::initiatevug(const std::string& language) {
    if (bVugClosing || bVugConnected || Connected()) return;
    Initiate();
    if (!Connected()) return;
    Log("sending appendmenu etc");
    PostDdeExec(VugAppendMenuCommand(VugLanguageFrench(language)));
}

void VugLink::EndConversation() {
    // Remembered before hvugWnd is reset, so launchvug can tell whether the old program's window
    // is still there.
    if (Connected()) endedPartner_ = hvugWnd;
    hvugWnd = kNoPartner;
    bVugConnected = false;
    // Nothing posted is taken any more.
    for (const Pending& p : pending_) {
        t_.FreeBlock(p.block);
        if (p.atom) t_.DeleteAtom(p.atom);
    }
    pending_.clear();
}

// Ends the conversation from this side after a failed post or a vanished window. The window is
// saved first because EndConversation resets hvugWnd, and the hook runs last, when no conversation
// or pending block is left.
void VugLink::PartnerLost(const char* why) {
    Log(why);
    const uint32_t was = hvugWnd;
    bVugClosing = true;
    EndConversation();
    if (t_.IsWindow(was)) t_.Post(was, kDdeTerminate, 0, 0);
    if (hooks_.partnerEnded && !exiting_) hooks_.partnerEnded();
}

void VugLink::exitvug() {
    bVugClosing = true;
    if (!Connected()) return;
    // Keeps PartnerLost from calling partnerEnded if the partner disappears while [exit] waits for
    // its answer.
    exiting_ = true;
    PostDdeExec("[exit]");
    exiting_ = false;
    // The partner may have ended the conversation during that wait, and then no TERMINATE is due.
    if (Connected()) t_.Post(hvugWnd, kDdeTerminate, 0, 0);
    EndConversation();
}

// Gives up one posted block after a timeout. If the conversation ended during the wait,
// EndConversation has already released the entry; it is not found here and so is not freed twice.
void VugLink::Settle(uint32_t block, bool free) {
    for (size_t k = 0; k < pending_.size(); ++k) {
        if (pending_[k].block != block) continue;
        if (free) t_.FreeBlock(block);
        if (pending_[k].atom) t_.DeleteAtom(pending_[k].atom);
        pending_.erase(pending_.begin() + long(k));
        return;
    }
}

// Dispatches messages until RxAck or RxData marks w done, the partner is lost or the scaled time
// is over. With all false just the awaited kind is dispatched, so other messages are held back;
// with all true everything is. A dispatched message may start another wait, so the outer one is
// put back at the end.
bool VugLink::WaitFor(Wait& w, uint32_t ms, bool all) {
    Wait* outer = wait_;
    wait_ = &w;
    const uint32_t start = t_.Ticks(), limit = Scaled(ms);
    while (!w.done) {
        if (!Connected()) break;
        if (!t_.IsWindow(hvugWnd)) {
            PartnerLost("the structure program's window is gone");
            break;
        }
        if (t_.Ticks() - start > limit) break;
        // A REQUEST may be refused by an ACK instead of its DATA.
        const bool any = t_.DispatchOne(all ? 0 : w.msg, all) || (!all && w.msg == kDdeData && t_.DispatchOne(kDdeAck, false));
        if (!any) t_.Idle(std::min<uint32_t>(10, limit));
    }
    wait_ = outer;
    return w.done;
}

// Returns 0 when the command could not be posted, was refused or the partner was lost. A timeout
// with the partner still there returns 1 but leaves execAnswered_ false, so a caller that needs a
// real answer has to test that too.
int VugLink::PostDdeExec(const std::string& command) {
    bExecAccepted = true;
    execAnswered_ = false;
    if (!Connected()) return 0;
    std::vector<uint8_t> bytes(command.begin(), command.end());
    // Zero-padded to twice the length and at least one byte longer than the text, so a NUL always
    // follows: "[exit]" takes 12 bytes, an empty command 1.
    bytes.resize(std::max<size_t>(2 * command.size(), command.size() + 1), 0);
    const uint32_t block = t_.NewBlock(bytes);
    if (!block) {
        Log("PostDdeExec...1");
        return 0;
    }
    Log("posting DDEEXECUTE " + command);
    if (!t_.Post(hvugWnd, kDdeExecute, 0, block)) {
        Log("PostDdeExec...4");
        t_.FreeBlock(block);
        PartnerLost("the structure program takes no message");
        return 0;
    }
    // Atom 0 marks an EXECUTE; RxAck then matches the answer by block and not by atom.
    pending_.push_back(Pending{block, 0});
    Wait w;
    w.msg = kDdeAck;
    w.block = block;
    if (!WaitFor(w, kAckWait)) {
        Log("Timed out on EXECUTE");
        t_.Beep();
        Settle(block, true);
        return Connected() ? 1 : 0;
    }
    execAnswered_ = true;
    return w.positive ? 1 : 0;
}

// Unlike PostDdeExec, a timeout counts as failure here. The answer is matched by the item's atom,
// and after a positive one the block belongs to the partner.
int VugLink::Poke(const char* item, const std::vector<uint8_t>& bytes, uint32_t ms) {
    if (!Connected()) return 0;
    const uint32_t block = t_.NewBlock(bytes);
    if (!block) return 0;
    const uint16_t atom = t_.AddAtom(item);
    if (!t_.Post(hvugWnd, kDdePoke, block, atom)) {
        // Not yet in pending_, so EndConversation would not release these two; that has to happen
        // here.
        t_.FreeBlock(block);
        t_.DeleteAtom(atom);
        PartnerLost("the structure program takes no message");
        return 0;
    }
    pending_.push_back(Pending{block, atom});
    Wait w;
    w.msg = kDdeAck;
    w.atom = atom;
    if (!WaitFor(w, ms)) {
        Log(std::string("Timed out on POKE ") + item);
        t_.Beep();
        Settle(block, true);
        return 0;
    }
    return w.positive ? 1 : 0;
}

int VugLink::PokeBitList(const BitListBlock& b) {
    Log("packandPost - DDE_ITEM_POKE_BITLIST");
    return Poke(kItemPokeBitList, BuildBitListBlock(b), kAckWait);
}

int VugLink::PokePaintWindow(uint32_t hWnd, const VugRect& r) {
    Log(hWnd ? "Poking Paint Window" : "Poking Paint Window NULL");
    return Poke(kItemPaintWindow, BuildPaintWindowBlock(hWnd, r), kAckWait);
}

// Waits 2000 ms where the other pokes wait 5000.
int VugLink::PokePaintDemand(uint32_t hWnd, const VugRect& r, const std::vector<uint8_t>& blob) {
    if (r.bottom < r.top) t_.Beep();
    return Poke(kItemPaintDemand, BuildPaintDemandBlock(hWnd, r, blob.data(), blob.size()), 2000);
}

int VugLink::PokeStopSearch() {
    if (!Connected()) return 0;
    const int r = Poke(kItemStopSearch, BuildStopBlock(), kAckWait);
    Log(r ? "...WaitForBoolTrue for poke ack done OK" : "...WaitForBoolTrue for poke ack FAIL");
    // Ends the loop in RunSearch, which takes 0 as a finished search and goes on to request the
    // hits.
    if (r) bSearching = 0;
    return r;
}

// A REQUEST carries no block, so nothing goes into pending_. The atom is deleted here on failure;
// when DATA arrives, RxData disposes of the one that came with it.
int VugLink::Request(const char* item, uint32_t ms) {
    if (!Connected()) return 0;
    const uint16_t atom = t_.AddAtom(item);
    if (!t_.Post(hvugWnd, kDdeRequest, kCfText, atom)) {
        t_.DeleteAtom(atom);
        PartnerLost("the structure program takes no message");
        return 0;
    }
    Wait w;
    w.msg = kDdeData;
    w.atom = atom;
    // Makes the wait end on a result that parsed correctly; by atom alone a malformed block would
    // end it too.
    if (std::string(item) == kItemSearchBitList) w.fTask = 4;
    if (!WaitFor(w, ms) || w.refused) {
        Log(std::string(w.refused ? "Refused REQUEST " : "Timed out on REQUEST ") + item);
        t_.Beep();
        t_.DeleteAtom(atom);
        return 0;
    }
    return 1;
}

int VugLink::PollSearch() {
    if (!Connected()) return 0;
    // RxData takes a progress byte just while this is set, so a late answer to an earlier poll
    // cannot change the state between polls.
    inPoll_ = true;
    const int r = Request(kItemSearching, kDataWait);
    inPoll_ = false;
    // Counts failures in a row: one answered poll starts again from 0.
    unansweredPolls_ = r ? 0 : unansweredPolls_ + 1;
    return r;
}

void VugLink::StopSearch() {
    if (bSearching != 1) return;
    // RunSearch leaves its loop on this flag, since bSearching stays 1 when the stop was not
    // acknowledged.
    if (!PokeStopSearch()) stopFailed_ = true;
}

// Runs a whole search and returns when it is over: 1 when the hits arrived, 0 after the failure
// box or without a partner, kSearchRefused for a refusal the caller wants to handle itself. The
// library, the list to search within and the paint window are sent before the search command. The
// hits do not come back as a value but through the searchResult hook.
int VugLink::RunSearch(const std::string& library, const BitListBlock& within, bool previous, bool exact,
                       bool viewHits, uint32_t hPaintWnd, const VugRect& paintRect, bool quietRefusal) {
    auto fail = [&](const char* text, const char* caption) {
        bSearching = 0;
        if (hooks_.box) hooks_.box(text, caption);
        PostDdeExec("[silent][off]");
        return 0;
    };
    if (!Connected()) return 0;
    PostDdeExec("[silent][on]");
    Log("incr thissearch from cddde.c");
    ++qvx::thissearch;
    PostDdeExec(VugOpenCommand(library));
    PokeBitList(within);
    PokePaintWindow(viewHits ? hPaintWnd : 0, paintRect);
    if (!PostDdeExec(VugSearchCommand(exact, previous, viewHits))) {
        // execAnswered_ separates a negative answer from a command that could not be sent. A
        // timed-out command returned 1 above, so the search goes on and the polls decide.
        if (quietRefusal && execAnswered_ && Connected()) {
            PostDdeExec("[silent][off]");
            return kSearchRefused;
        }
        return fail("Vug unable to Search", "Vug unable to Search");
    }
    bSearching = 1;
    stopFailed_ = false;
    unansweredPolls_ = 0;
    uint32_t nextPoll = t_.Ticks() + Scaled(kPollPeriod);
    bool quit = false;
    // RxData sets bSearching to 2 when the partner reports completion and to 0 when a poll answers
    // 255; an acknowledged stop sets 0 as well.
    while (bSearching == 1) {
        if (!Connected() || !t_.IsWindow(hvugWnd)) {
            if (Connected()) PartnerLost("the structure program's window is gone");
            break;
        }
        if (stopFailed_ || unansweredPolls_ >= kPollsUnanswered) break;
        if (t_.QuitSeen()) {
            quit = true;
            break;
        }
        // The signed difference stays right when the tick counter wraps: at 0xFFFFFFF0 with
        // nextPoll 0x10 it is -32, so the poll is not yet due.
        if (int32_t(t_.Ticks() - nextPoll) >= 0) {
            PollSearch();
            nextPoll = t_.Ticks() + Scaled(kPollPeriod);
            continue;
        }
        // Dispatches every kind of message, so the program stays usable during the search and
        // StopSearch can be reached.
        if (!t_.DispatchOne(0, true)) t_.Idle(std::min<uint32_t>(10, nextPoll - t_.Ticks()));
    }
    // The breaks above leave bSearching at 1, so a quit, a lost partner, a failed stop or too many
    // unanswered polls count as not ended.
    const bool ended = bSearching == 2 || bSearching == 0;
    bSearching = 0;
    Log("Poll Timer Ended");
    t_.Beep();
    if (quit) t_.RepostQuit();
    if (!ended || !Connected()) {
        if (Connected() && (stopFailed_ || unansweredPolls_ >= kPollsUnanswered)) {
            Log("the structure program does not answer");
            // A partner that stopped answering is let go; fail's [silent][off] then returns at
            // once because nobody is connected.
            t_.Post(hvugWnd, kDdeTerminate, 0, 0);
            EndConversation();
        }
        return fail("Vug unable to Search", "Vug unable to Search");
    }
    PokePaintWindow(0, paintRect);
    if (!PostDdeExec(VugFlagsCommand(false))) return fail("Vug unable to Search", "Vug unable to Search");
    Log("send to VUG a request for bitlist");
    // The searchResult hook has run by the time this returns 1, as RxData calls it while handling
    // the message that ends the wait.
    if (!Request(kItemSearchBitList, kDataWait)) return fail("Error on Get Vug Hits", "");
    Log("finished waiting for bitlist");
    // A last look for anything the partner still sends about the search.
    Wait more;
    more.msg = kDdeData;
    // Whatever DATA comes first ends this wait. Running out of time is no error here, so the
    // result is ignored.
    more.anyData = true;
    WaitFor(more, kSecondResultWait);
    PostDdeExec("[silent][off]");
    return 1;
}

int VugLink::copystructureasmetafile(const std::string& library, long n) {
    Log("copystructureasmetafile for record " + std::to_string(n));
    PostDdeExec(VugOpenRecordCommand(library, n));
    if (!execAnswered_ || !bExecAccepted) return 0;
    const uint32_t before = t_.ClipboardSequence();
    const int r = PostDdeExec("[copy]");
    // A timeout also returns 1, hence the test of execAnswered_; the changed clipboard sequence
    // number shows that something was really put there.
    return execAnswered_ && r && t_.ClipboardSequence() != before ? 1 : 0;
}

void VugLink::Received(unsigned msg, uint32_t from, uint32_t low, uint32_t high) {
    switch (msg) {
    case kDdeInitiate:
        Log("INITIATE received");
        return;
    case kDdeTerminate:
        Log("received DDE_TERM");
        // A TERMINATE from a window other than the partner's must not end the conversation.
        if (from != hvugWnd || !Connected()) return;
        // Answer only: the partner is going.
        t_.Post(from, kDdeTerminate, 0, 0);
        bVugClosing = true;
        EndConversation();
        if (hooks_.partnerEnded) hooks_.partnerEnded();
        return;
    case kDdeAck:
        RxAck(from, low, high);
        return;
    case kDdeData:
        RxData(from, low, high);
        return;
    default:
        return;
    }
}

void VugLink::RxAck(uint32_t from, uint32_t low, uint32_t high) {
    if (from == t_.OwnWindow()) return;
    if (initiating_) {
        // The answer to an INITIATE: the partner's service and topic atoms.
        const bool ours = IsAtom(uint16_t(high), kVugTopic);
        Log("ACK rx to INITIATE");
        if (ours && !bAcked) {
            bAcked = true;
            hvugWnd = from;
            bVugConnected = true;
            ++conversation_;
            Log("setting hvugWnd to " + std::to_string(from));
        } else if (ours) {
            // One partner is enough: any other server is let go.
            t_.Post(from, kDdeTerminate, 0, 0);
        }
        // The atoms in an INITIATE's answer are the receiver's to delete, whether or not the
        // sender was taken as partner.
        t_.DeleteAtom(uint16_t(low));
        t_.DeleteAtom(uint16_t(high));
        return;
    }
    if (from != hvugWnd) return;
    const uint16_t status = uint16_t(low);
    const bool positive = (status & kDdeAckPositive) != 0;
    wLastAckStatus = status;
    bExecAccepted = positive;
    for (size_t k = 0; k < pending_.size(); ++k) {
        // A copy, because the entry is erased below while its block and atom are still in use.
        const Pending p = pending_[k];
        const bool exec = p.atom == 0 && p.block == high;
        const bool poke = p.atom != 0 && p.atom == uint16_t(high);
        if (!exec && !poke) continue;
        Log(std::string(positive ? "Positive" : "Negative") + " ACK rx");
        // The waiting call is released if this answer belongs to what it posted; an answer to
        // something else settles its own entry and leaves the wait running.
        if (wait_ && wait_->msg == kDdeAck && ((exec && wait_->block == p.block) || (poke && wait_->atom == p.atom))) {
            wait_->done = true;
            wait_->positive = positive;
        }
        // An EXECUTE's block is always ours; a POKE's is the partner's once
        // it took it.
        if (exec || !positive) t_.FreeBlock(p.block);
        if (p.atom) t_.DeleteAtom(p.atom);
        pending_.erase(pending_.begin() + long(k));
        return;
    }
    if (wait_ && wait_->msg == kDdeData && wait_->atom == uint16_t(high)) {
        // The partner has no answer to our REQUEST.
        wait_->done = wait_->refused = true;
        return;
    }
    Log("ACK for nothing pending: dropped");
}

// Sorts the item into a task number, releases a matching wait, answers the partner, calls the hook
// and frees the block, in that order. An item that is unknown or does not parse keeps task 0 and
// reaches no hook.
void VugLink::RxData(uint32_t from, uint32_t low, uint32_t high) {
    if (from != hvugWnd || !Connected()) return;
    const uint32_t block = low;
    const uint16_t atom = uint16_t(high);
    std::vector<uint8_t> bytes;
    const bool have = block && t_.BlockBytes(block, &bytes);
    uint16_t flags = 0;
    const bool header = have && ParseDdeHeader(bytes.data(), bytes.size(), &flags);
    // 1 structure, 2 bit list, 3 leaving by menu, 4 search result, 5 bit-list update, 6 search
    // completed; 0 is nothing to take.
    int fTask = 0;
    BitListBlock bits;
    if (IsAtom(atom, kItemStructure) && header) {
        fTask = 1;
    } else if (IsAtom(atom, kItemSearching) && header) {
        uint8_t pc = 0;
        // Progress counts only as the answer to a poll of a running search.
        if (ParseProgress(bytes.data(), bytes.size(), &pc) && inPoll_ && bSearching == 1) {
            cSearchPerCent = pc;
            bSearching = pc != kNotSearching ? 1 : 0;
            Log("cSearchPerCent=" + std::to_string(pc));
            // The hook gets 1 for a search at 0 percent, because 0 tells it that no search is
            // running; 255 becomes that 0, other values pass unchanged.
            if (hooks_.progress) hooks_.progress(pc == 0 ? 1 : pc == kNotSearching ? 0 : pc);
        }
    } else if (IsAtom(atom, kItemBitListData) && header) {
        fTask = ParseBitListBlock(bytes.data(), bytes.size(), &bits) ? 2 : 0;
    } else if (IsAtom(atom, kItemBitListUpdate) && header) {
        fTask = ParseBitListBlock(bytes.data(), bytes.size(), &bits) ? 5 : 0;
    } else if (IsAtom(atom, kItemLeaveMenu)) {
        fTask = 3;
    } else if (IsAtom(atom, kItemSearchBitList) && header) {
        fTask = ParseBitListBlock(bytes.data(), bytes.size(), &bits) ? 4 : 0;
    } else if (IsAtom(atom, kItemSearchDone)) {
        fTask = 6;
        if (bSearching == 1) bSearching = 2;
        if (hooks_.progress) hooks_.progress(100);
    }
    if (have && !header) Log("DATA block without its header: refused");
    // An answer to a result REQUEST whose wait is over (it failed): the
    // search it belongs to has ended, its hits are not taken.
    if (fTask == 4 && (flags & kDdeResponse) && !(wait_ && wait_->msg == kDdeData && wait_->fTask == 4)) {
        Log("late search result refused");
        fTask = 0;
    }
    // A wait for any data ends on whatever arrives, one with a task number on that task, and the
    // others on the item's atom.
    const bool answered = wait_ && wait_->msg == kDdeData &&
                          (wait_->anyData || (wait_->fTask >= 0 ? wait_->fTask == fTask : wait_->atom == atom));
    if (answered) wait_->done = true;
    const bool wantsAck = header && (flags & (kDdeResponse | kDdeAckReq));
    const bool release = header && (flags & kDdeRelease);
    // The atom travels back with the ACK; when none is wanted or posting fails, it is deleted
    // here. Answering before the hooks run keeps the partner from waiting while a hook opens
    // windows or sends commands.
    if (!wantsAck || !t_.Post(from, kDdeAck, fTask > 0 ? kDdeAckPositive : 0, atom)) t_.DeleteAtom(atom);
    switch (fTask) {
    case 1:
        if (hooks_.structure) hooks_.structure(std::vector<uint8_t>(bytes.begin() + kDdeHeader, bytes.end()));
        break;
    case 2:
    case 5:
        // The bits point into the local copy in bytes, so the hook has to copy what it keeps
        // before it returns.
        if (hooks_.bitList) hooks_.bitList(bits, fTask == 5);
        break;
    case 3:
        if (hooks_.leaveMenu) hooks_.leaveMenu();
        break;
    case 4:
        Log("Rx Search Bitlist...");
        if (hooks_.searchResult) hooks_.searchResult(bits);
        break;
    default:
        break;
    }
    // Ours to free: what we took, and a refused block nobody is told of.
    if (block && release && (fTask > 0 || !wantsAck)) t_.FreeBlock(block);
}

}  // namespace qvx
