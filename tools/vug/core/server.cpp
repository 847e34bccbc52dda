/*
 * Holds a structure search program's end of a DDE conversation. Received checks each message and
 * passes it to Execute, Poked or Requested, while acknowledgements and data go back through Ack
 * and SendData. An INITIATE has to come first, because client_ is what later messages are checked
 * against and what data is sent to. Commands choose a library, an open record and a drawn query;
 * StartSearch arms a search from them, and Step carries it on in slices until its hits land in
 * hits_, from which results are built. Step and Tick need a caller that keeps calling them while
 * Busy holds.
 */
#include "tools/vug/core/server.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "structures/qslots.h"
#include "tools/vug/core/hitlist.h"

namespace vug {

namespace {

// The cast matters: tolower is undefined for a negative char, which a letter above 0x7F can be.
std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool SameText(const std::string& a, const char* b) { return Lower(a) == Lower(b); }

// Nine digits at most keep the value within 999999999, so it fits a 32-bit long and strtol cannot
// overflow. A sign is refused like any other non-digit, which leaves -1 free to mean "no record".
// *n is written only on success.
bool ParseRecord(const std::string& s, long* n) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    *n = std::strtol(s.c_str(), nullptr, 10);
    return true;
}

}  // namespace

// A short check value of a block for the log (FNV-1a).
static std::string Digest(const uint8_t* p, size_t n) {
    // The product wraps at 32 bits, as the hash needs. An empty block gives the start value,
    // "#811c9dc5".
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
    char out[16];
    std::snprintf(out, sizeof out, "#%08x", unsigned(h));
    return out;
}

std::string DescribeCommand(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
    return out;
}

VugServer::VugServer(qvx::DdeTransport& t, ServerHooks hooks) : t_(t), hooks_(std::move(hooks)) {}

void VugServer::Log(const std::string& s) const {
    if (hooks_.log) hooks_.log(s);
}

// high goes back as it came, the block of an EXECUTE or the item atom of a POKE or REQUEST, so
// that the client can tell which message is answered.
void VugServer::Ack(uint32_t to, bool positive, uint32_t high) {
    t_.Post(to, qvx::kDdeAck, positive ? qvx::kDdeAckPositive : 0, high);
}

bool VugServer::SetQuery(const std::string& line, std::string* why) {
    // Parsed into a local graph, so a line that fails leaves the query, its text and the open
    // record as they were.
    MolGraph g;
    if (!ParseQueryLine(line, &g, why)) return false;
    query_ = g;
    // Written back from the graph, not kept as typed, so the line shown describes what is
    // searched.
    queryLine_ = WriteQueryLine(g);
    // Drawing prefers an open record, which would otherwise hide the new query.
    record_ = -1;
    if (hooks_.changed) hooks_.changed();
    return true;
}

bool VugServer::Drawing(qvx::ConnectionTable& ct) const {
    if (record_ >= 0) return lib_.LoadDrawing(size_t(record_), ct);
    if (query_.atoms.empty()) return false;
    return DrawQuery(query_, ct);
}

void VugServer::AdoptOpenRecord() {
    // Without an open record the drawn query stays. With one that has no drawing the query becomes
    // empty, and a search is then refused.
    if (record_ < 0) return;
    const LibraryEntry& e = lib_.Entry(size_t(record_));
    query_ = e.drawn ? e.graph : MolGraph();
    queryLine_ = e.drawn ? WriteQueryLine(query_) : std::string();
    record_ = -1;
    Log("the open record is the query: " + queryLine_);
    if (hooks_.changed) hooks_.changed();
}

// The return value becomes the sign of the ACK in Received. Verbs and flags are compared in lower
// case; the library base is taken as written.
bool VugServer::Execute(const std::string& command) {
    std::vector<std::string> w;
    if (!qvx::SplitVugCommand(command, &w)) return false;
    const std::string verb = Lower(w[0]);
    if (verb == "open") {
        // Either three words, "open ! BASE", or five, "open ! BASE # 12".
        if (w.size() != 3 && !(w.size() == 5 && w[3] == "#")) return false;
        if (w[1] != "!" || w[2].empty()) return false;
        for (char c : w[2])
            if (static_cast<unsigned char>(c) < 0x20) return false;
        long n = -1;
        if (w.size() == 5 && !ParseRecord(w[4], &n)) return false;
        // A library that is already open under this base is not read again, so fetching one record
        // after another stays cheap.
        if (lib_.Base() != w[2]) {
            std::string why;
            if (!lib_.Open(w[2], &why)) {
                Log("refused: " + why);
                return false;
            }
        }
        // A record is open for the REQUEST or "[copy]" that follows; the
        // drawn query stays.
        if (n >= 0 && size_t(n) >= lib_.Count()) return false;
        // Records count from 0, so a library of 50 takes 0 to 49. Without a number n is still -1,
        // which closes the open record.
        record_ = n;
        return true;
    }
    if (verb == "new" && w.size() == 1) {
        record_ = -1;
        query_ = MolGraph();
        queryLine_.clear();
        if (hooks_.changed) hooks_.changed();
        return true;
    }
    if (verb == "restore" && w.size() == 1) {
        // Shown to the user: a record opened for that is what they work on.
        AdoptOpenRecord();
        if (hooks_.restore) hooks_.restore(true);
        return true;
    }
    if (verb == "copy" && w.size() == 1) {
        std::unique_ptr<qvx::ConnectionTable> ct(new qvx::ConnectionTable);
        const bool drawn = Drawing(*ct);
        // Closed whether or not there was a drawing: an opened record serves one copy.
        record_ = -1;
        if (!drawn) return false;
        if (faults_.copyLeavesClipboard) {
            Log("fault: clipboard left as it was");
            return true;
        }
        return hooks_.copy && hooks_.copy(*ct);
    }
    if (verb == "silent" && w.size() == 2) {
        if (SameText(w[1], "on")) silent_ = true;
        else if (SameText(w[1], "off")) silent_ = false;
        else return false;
        return true;
    }
    if (verb == "appendmenu" && w.size() == 3) return hooks_.appendMenu && hooks_.appendMenu(w[1], w[2]);
    if (verb == "exit" && w.size() == 1) return true;
    if (verb != "search") return false;
    // Changes the painting without starting a search. PaintNewHits reads the flag at each slice,
    // so switching it on in mid-search also paints the hits found before.
    if (w.size() == 3 && SameText(w[1], "flagsonly")) {
        if (SameText(w[2], "painthits-yes")) paintHits_ = true;
        else if (SameText(w[2], "painthits-no")) paintHits_ = false;
        else return false;
        return true;
    }
    // A flag that is not named counts as "no", and of a repeated one the last wins. An unknown
    // word refuses the command before any state has changed.
    bool exact = false, previous = false, paint = false;
    for (size_t k = 1; k < w.size(); ++k) {
        const std::string f = Lower(w[k]);
        if (f == "exact-yes" || f == "exact-no") exact = f == "exact-yes";
        else if (f == "previous-yes" || f == "previous-no") previous = f == "previous-yes";
        else if (f == "painthits-yes" || f == "painthits-no") paint = f == "painthits-yes";
        else if (f != "keephitsifcancel-yes") return false;
    }
    // Checked before paintHits_ is set, so a refused search leaves the flag alone.
    if (lib_.Base().empty() || query_.atoms.empty()) return false;
    paintHits_ = paint;
    StartSearch(exact, previous, false);
    return true;
}

// With previous set the search is given within_, the records of the bit list poked last. hits_ is
// emptied at once, so a result requested before the end holds no hits from the search before.
void VugServer::StartSearch(bool exact, bool previous, bool ownMenu) {
    search_.Start(lib_, query_, exact, previous ? &within_ : nullptr);
    searching_ = true;
    searchDone_ = midDone_ = false;
    ownSearch_ = ownMenu;
    searchStart_ = t_.Ticks();
    hits_.clear();
    // An index into the new search's hits, so it has to start again with them.
    painted_ = 0;
}

bool VugServer::SearchFromMenu() {
    // The menu does not restart a running search; a "[search]" command does.
    if (searching_ || lib_.Base().empty() || query_.atoms.empty()) return false;
    Log("search from the menu");
    StartSearch(false, false, true);
    return true;
}

void VugServer::PaintNewHits() {
    const std::vector<uint32_t>& found = search_.Hits();
    if (!paintHits_ || !paintWnd_ || !hooks_.paint) return;
    // Each hit in turn; the window keeps the last one.
    std::unique_ptr<qvx::ConnectionTable> ct;
    // painted_ lasts from slice to slice: with 3 painted and 5 found, only the last two are drawn.
    // A hit that cannot be loaded or painted is passed over, not tried again.
    for (; painted_ < found.size(); ++painted_) {
        if (!ct) ct.reset(new qvx::ConnectionTable);
        if (lib_.LoadDrawing(found[painted_], *ct) && hooks_.paint(paintWnd_, paintRect_, *ct))
            Log("painted hit " + std::to_string(found[painted_]));
    }
}

bool VugServer::Step(long budget) {
    if (!searching_) return false;
    MidSearchFault();
    // The fault may just have ended the search and taken the client with it.
    if (!searching_) return false;
    if (!searchDone_) {
        const bool done = search_.Step(budget);
        PaintNewHits();
        if (!done) return true;
    }
    // Remembered so that calls made while searchMs runs out do not step a finished search again.
    // Until then searching_ stays true and the client still sees a search under way.
    searchDone_ = true;
    if (t_.Ticks() - searchStart_ < faults_.searchMs) return true;
    hits_ = search_.Hits();
    searching_ = false;
    Log("search done: " + std::to_string(hits_.size()) + " hits");
    // A search of our own menu lists its hits and hands them to the
    // program unasked.
    if (ownSearch_) {
        if (hooks_.found) hooks_.found(hits_);
        SendResult(true);
    } else if (client_) {
        // Carries no hits: the client is told of the end and asks for the result itself.
        SendData(qvx::kItemSearchDone, {}, false);
    }
    return false;
}

bool VugServer::SendResult(bool showHits) { return SendData(qvx::kItemSearchBitList, ResultValue(showHits), false); }

// Built from hits_ at the time of the call, so a delayed answer carries the hits known when it
// leaves.
std::vector<uint8_t> VugServer::ResultValue(bool flag) const {
    return RecordsValue(hits_, uint32_t(lib_.Count()), "Structure Results", flag);
}

void VugServer::MidSearchFault() {
    if (faults_.midSearch == VugFaults::Mid::None || midDone_ || t_.Ticks() - searchStart_ < faults_.midSearchMs)
        return;
    // Once per search; StartSearch clears it again.
    midDone_ = true;
    if (faults_.midSearch == VugFaults::Mid::Terminate) {
        Log("fault: TERMINATE in the search");
        search_.Stop();
        // The hits found so far are kept. searching_ is cleared as well, so Step reports the end
        // straight away.
        hits_ = search_.Hits();
        searching_ = false;
        Terminate();
        return;
    }
    Log("fault: gone in the search");
    // Here the client gets no message, unlike with the TERMINATE fault above.
    if (hooks_.quit) hooks_.quit();
}

bool VugServer::Tick() {
    const uint32_t now = t_.Ticks();
    for (size_t k = 0; k < later_.size();) {
        // The signed difference survives the wrap of the tick counter: due at 0x10 with now at
        // 0xFFFFFFF0 gives -32, so the answer still waits.
        if (int32_t(now - later_[k].due) < 0) {
            ++k;
            continue;
        }
        // Copied because the erase destroys the entry. The next one moves into place k, so k does
        // not advance.
        const Later l = later_[k];
        later_.erase(later_.begin() + long(k));
        SendData(l.item, l.result ? ResultValue(false) : l.value, true);
        t_.DeleteAtom(l.held);
    }
    return !later_.empty();
}

bool VugServer::Terminate() {
    if (!client_) return false;
    const uint32_t to = client_;
    // Cleared before the post, so nothing more is sent and the client's own TERMINATE in reply is
    // ignored by Received.
    client_ = 0;
    Log("TERMINATE sent");
    return t_.Post(to, qvx::kDdeTerminate, 0, 0);
}

bool VugServer::SendUnasked(const std::string& item, const std::vector<uint8_t>& value) {
    return SendData(item, value, false);
}

// Every DATA message leaves through here. The block and atom stay ours until the post succeeds, so
// a failed post has to give back both; after that they wait in sent_ for the ACK.
bool VugServer::SendData(const std::string& item, const std::vector<uint8_t>& value, bool answer) {
    if (!client_) return false;
    const uint16_t flags = qvx::kDdeRelease | qvx::kDdeAckReq | (answer ? qvx::kDdeResponse : 0);
    const uint32_t block = t_.NewBlock(qvx::BuildDataBlock(flags, value.data(), value.size()));
    if (!block) return false;
    const uint16_t atom = t_.AddAtom(item);
    if (!t_.Post(client_, qvx::kDdeData, block, atom)) {
        t_.FreeBlock(block);
        t_.DeleteAtom(atom);
        return false;
    }
    Log("DATA " + item + " " + std::to_string(value.size()) + " bytes " +
        Digest(value.data(), value.size()));
    // The ACK names only the atom, so the block is noted beside it.
    sent_.push_back({atom, block});
    return true;
}

bool VugServer::LeaveToMain() {
    // The REQUEST that follows takes the drawn query, not a record opened.
    record_ = -1;
    return SendData(qvx::kItemLeaveMenu, {}, false);
}

bool VugServer::SendHits() { return SendData(qvx::kItemBitListData, ResultValue(true), false); }

// False makes the ACK negative and leaves the block with the sender. bytes still starts with the
// DDE header.
bool VugServer::Poked(const std::string& item, const std::vector<uint8_t>& bytes) {
    if (item == qvx::kItemPokeBitList) {
        qvx::BitListBlock b;
        if (!qvx::ParseBitListBlock(bytes.data(), bytes.size(), &b)) return false;
        // One flag per record, kept for a later "[search]" with "previous-yes"; shown_ holds the
        // same list as record numbers.
        within_.assign(b.records, false);
        for (uint32_t i = 0; i < b.records; ++i) within_[i] = qvx::BitListHas(b, i);
        shown_ = BitListRecords(b);
        Log("showing " + std::to_string(shown_.size()) + " records: " + RecordsText(shown_));
        if (hooks_.shown) hooks_.shown(shown_);
        return true;
    }
    if (item == qvx::kItemPaintWindow) {
        if (!qvx::ParsePaintWindowBlock(bytes.data(), bytes.size(), &paintWnd_, &paintRect_)) return false;
        char line[80];
        std::snprintf(line, sizeof line, "paint window %08x %d,%d,%d,%d", unsigned(paintWnd_), int(paintRect_.left),
                      int(paintRect_.top), int(paintRect_.right), int(paintRect_.bottom));
        Log(line);
        return true;
    }
    if (item == qvx::kItemStopSearch) {
        if (!qvx::ParseStopBlock(bytes.data(), bytes.size())) return false;
        // Stopping when nothing runs is accepted too. The hits so far stay available, and no end
        // of search is sent.
        if (searching_) {
            search_.Stop();
            hits_ = search_.Hits();
            searching_ = false;
        }
        return true;
    }
    if (item == qvx::kItemPaintDemand) {
        qvx::PaintDemand d;
        if (!qvx::ParsePaintDemandBlock(bytes.data(), bytes.size(), &d) || d.command != qvx::kPaintCommand) return false;
        char line[96];
        std::snprintf(line, sizeof line, "paint demand %08x %d,%d,%d,%d ", unsigned(d.hWnd), int(d.rect.left),
                      int(d.rect.top), int(d.rect.right), int(d.rect.bottom));
        Log(line + std::to_string(d.blobSize) + " bytes " + Digest(d.blob, d.blobSize));
        std::unique_ptr<qvx::ConnectionTable> ct(new qvx::ConnectionTable);
        qvx::newdrawing(*ct);
        if (!qvx::LoadReceivedBlock(*ct, d.blob, d.blobSize) || ct->atno < 2) return false;
        return hooks_.paint && hooks_.paint(d.hWnd, d.rect, *ct);
    }
    return false;
}

void VugServer::Requested(uint16_t atom) {
    const std::string item = t_.AtomName(atom);
    Log("REQUEST " + item);
    if (faults_.Unanswered(item)) {
        Log("fault: no answer");
        return;
    }
    bool ok = false;
    if (item == qvx::kItemSearching) {
        // Held at 99 while searching_ is set, so a search whose end is being delayed does not
        // report 100.
        const int pc = searching_ ? std::min(99, search_.Percent()) : qvx::kNotSearching;
        if (faults_.lateProgressMs) {
            Log("fault: answer " + std::to_string(faults_.lateProgressMs) + " ms late");
            later_.push_back({t_.Ticks() + faults_.lateProgressMs, item, {uint8_t(pc)}, false, t_.AddAtom(item)});
            return;
        }
        ok = SendData(qvx::kItemSearching, {uint8_t(pc)}, true);
    } else if (item == qvx::kItemSearchBitList && !lib_.Base().empty()) {
        if (faults_.garbageResult == 1) {
            Log("fault: garbage result");
            ok = SendData(item, {'j', 'u', 'n', 'k'}, true);
        } else if (faults_.garbageResult == 2) {
            Log("fault: garbage result");
            std::vector<uint8_t> v = ResultValue(false);
            const uint32_t claimed = 0x00FFFFFF;  // bit bytes past the end
            // Writes the size low byte first: FF FF FF 00. The offset is reduced by the header
            // because v starts behind it.
            for (int b = 0; b < 4; ++b) v[qvx::kBitListBytes - qvx::kDdeHeader + b] = uint8_t(claimed >> (8 * b));
            ok = SendData(item, v, true);
        } else if (faults_.lateResultMs) {
            Log("fault: answer " + std::to_string(faults_.lateResultMs) + " ms late");
            later_.push_back({t_.Ticks() + faults_.lateResultMs, item, {}, true, t_.AddAtom(item)});
            return;
        } else {
            ok = SendData(qvx::kItemSearchBitList, ResultValue(false), true);
            // Said once more after the result: the program's last look for
            // anything about the search ends at once.
            if (ok) SendData(qvx::kItemSearchDone, {}, false);
        }
    } else if (item == qvx::kItemStructure) {
        std::unique_ptr<qvx::ConnectionTable> ct(new qvx::ConnectionTable);
        std::vector<uint8_t> blob;
        if (Drawing(*ct)) {
            qvx::WriteReceivedBlock(*ct, blob);
            ok = SendData(qvx::kItemStructure, blob, true);
        }
        // Closed even when nothing could be sent, so the next request falls back to the drawn
        // query.
        record_ = -1;
    }
    // A negative ACK carries the request's atom back to the client. After DATA the atom is
    // released here, since SendData took a reference of its own. Unknown items end in the negative
    // ACK.
    if (!ok) Ack(client_, false, atom);
    else t_.DeleteAtom(atom);
}

void VugServer::Received(unsigned msg, uint32_t from, uint32_t low, uint32_t high) {
    if (msg == qvx::kDdeInitiate) {
        const std::string app = t_.AtomName(uint16_t(low)), topic = t_.AtomName(uint16_t(high));
        if (!SameText(app, qvx::kVugService) || !SameText(topic, qvx::kVugTopic)) return;
        Log("INITIATE " + app + " " + topic);
        if (faults_.noInitiateAnswer) {
            Log("fault: no answer");
            return;
        }
        // From here on messages from other windows are dropped by the check below.
        client_ = from;
        t_.AnswerInitiate(from, t_.AddAtom(qvx::kVugService), t_.AddAtom(qvx::kVugTopic));
        return;
    }
    if (!client_ || from != client_) return;
    switch (msg) {
    case qvx::kDdeTerminate:
        Log("TERMINATE");
        t_.Post(from, qvx::kDdeTerminate, 0, 0);
        client_ = 0;
        return;
    case qvx::kDdeExecute: {
        std::vector<uint8_t> bytes;
        std::string cmd;
        // The text ends at the first zero byte or at the end of the block, which need not hold a
        // zero. An unreadable block leaves cmd empty.
        if (t_.BlockBytes(high, &bytes)) cmd.assign(reinterpret_cast<const char*>(bytes.data()), strnlen(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        if (faults_.noCopyAck && Lower(cmd) == "[copy]") {
            Log("EXECUTE " + cmd);
            Log("fault: no acknowledgement");
            return;
        }
        const bool ok = Execute(cmd);
        Log(std::string("EXECUTE ") + cmd + (ok ? "" : " refused"));
        Ack(from, ok, high);
        // Quits after the ACK is posted, so the client has its answer first.
        if (ok && Lower(cmd) == "[exit]" && hooks_.quit) hooks_.quit();
        return;
    }
    case qvx::kDdePoke: {
        std::vector<uint8_t> bytes;
        const std::string item = t_.AtomName(uint16_t(high));
        if (faults_.noPaintAck && item == qvx::kItemPaintDemand) {
            Log("POKE " + item);
            Log("fault: no acknowledgement");
            return;  // the block stays the sender's
        }
        uint16_t flags = 0;
        // The order counts: the block is read only if there is one, and the header only if the
        // block could be read. flags stays 0 otherwise.
        const bool read = low && t_.BlockBytes(low, &bytes) && qvx::ParseDdeHeader(bytes.data(), bytes.size(), &flags);
        const bool ok = read && Poked(item, bytes);
        Log("POKE " + item + (ok ? "" : " refused"));
        Ack(from, ok, high);
        if (ok && (flags & qvx::kDdeRelease)) t_.FreeBlock(low);
        return;
    }
    case qvx::kDdeRequest:
        Requested(uint16_t(high));
        return;
    case qvx::kDdeAck:
        for (size_t k = 0; k < sent_.size(); ++k) {
            // The first match is the oldest, so several messages of one item are settled in the
            // order they were sent. An ACK that matches nothing is ignored.
            if (sent_[k].first != uint16_t(high)) continue;
            if (!(low & qvx::kDdeAckPositive)) t_.FreeBlock(sent_[k].second);
            t_.DeleteAtom(sent_[k].first);
            sent_.erase(sent_.begin() + long(k));
            return;
        }
        return;
    default:
        return;
    }
}

}  // namespace vug
