// The stand-in structure program's side of the DDE conversation, over the
// same transport as the program's link: it answers the INITIATE of "Vug" /
// "VUG to Shell Register" (any case), serves every EXECUTE command, POKE
// and REQUEST of structures/vugblocks.h, runs searches in slices and sends
// their completion. Ownership: a POKE block it takes (positive ACK) it
// frees; an EXECUTE block stays the sender's; its DATA carries the release
// bit and is freed here only when the ACK is negative. Answers to a REQUEST
// set bits 12 and 15 alike; results it sends unasked carry flag 152.
//
// The drawn query and the open record are two things: "[open][!][L][#][n]"
// opens record n for the one REQUEST of "VUG Chemical Structure" or
// "[copy]" that follows (the program's fetches for drawing); "[search]"
// always searches the drawn query. A "[restore]" while a record is open
// (the record shown to the user to work on) makes it the query; "[open]"
// of the library alone, a typed query, "[new]" and leaving through the menu
// close it. While a search runs with "[painthits-yes]" each hit found is
// painted into the poked paint window.
//
// The log (one line per message, decoded) is what tests compare.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "structures/cttable.h"
#include "structures/vuglink.h"
#include "tools/vug/core/faults.h"
#include "tools/vug/core/library.h"
#include "tools/vug/core/queryline.h"

namespace vug {

// What the program around the server does.
struct ServerHooks {
    std::function<void(const std::string&)> log;
    // Adds the item to the menu (true when added or already there).
    std::function<bool(const std::string& menu, const std::string& text)> appendMenu;
    // Puts the drawing on the clipboard as a picture.
    std::function<bool(const qvx::ConnectionTable&)> copy;
    // Paints the drawing into a window of the program.
    std::function<bool(uint32_t hWnd, const qvx::VugRect&, const qvx::ConnectionTable&)> paint;
    // The open structure or query changed (the window shows its line).
    std::function<void()> changed;
    std::function<void(bool)> restore;  // true: restore and show
    std::function<void()> quit;
    // A bit list was poked: the records it holds, to show.
    std::function<void(const std::vector<uint32_t>&)> shown;
    // A search of the menu ended with these hits.
    std::function<void(const std::vector<uint32_t>&)> found;
};

class VugServer {
public:
    VugServer(qvx::DdeTransport& t, ServerHooks hooks);

    // Every DDE message to the server's window.
    void Received(unsigned msg, uint32_t from, uint32_t low, uint32_t high);
    // One EXECUTE command; false when refused.
    bool Execute(const std::string& command);
    // A slice of the running search; true while one runs.
    bool Step(long budget);
    // Sends what a fault delays once it is due; true while something waits.
    bool Tick();
    // A search runs or a delayed answer waits (the caller keeps its timer).
    bool Busy() const { return searching_ || !later_.empty(); }

    // Faults to make (tools/vug/core/faults.h).
    void SetFaults(const VugFaults& f) { faults_ = f; }
    VugFaults& Faults() { return faults_; }
    // Ends the conversation from this side: TERMINATE to the program.
    bool Terminate();
    // DATA of any item, unasked (release and ACK-request bits).
    bool SendUnasked(const std::string& item, const std::vector<uint8_t>& value);

    // The query the user typed; false when the line does not parse.
    bool SetQuery(const std::string& line, std::string* why = nullptr);
    const std::string& QueryLine() const { return queryLine_; }
    // The user leaves through "Return To &Main...": the DATA "Leaving Vug
    // via Menu" to the program.
    bool LeaveToMain();
    // Sends the hits of the last search unasked ("Bitlist Data").
    bool SendHits();
    // Sends the hits of the last search unasked as a structure search
    // result ("SSEARCH Structure Search Bitlist"), flag 152 showHits.
    bool SendResult(bool showHits);
    // The menu's "&Search": the drawn query over the whole library; its
    // result goes to the program unasked, asking it to show the hits.
    // False without a library or a query, or while a search runs.
    bool SearchFromMenu();
    // Sends chosen records to be shown ("Bitlist Data", or with update
    // "Bitlist Data Update"); false without a library or a client.
    bool SendRecords(const std::vector<uint32_t>& records, bool update);
    // The records of the bit list poked last.
    const std::vector<uint32_t>& Shown() const { return shown_; }

    uint32_t Client() const { return client_; }
    bool Searching() const { return searching_; }
    const std::vector<uint32_t>& Hits() const { return hits_; }
    const Library& Lib() const { return lib_; }
    long OpenRecord() const { return record_; }
    bool Silent() const { return silent_; }

private:
    void Log(const std::string& s) const;
    void Ack(uint32_t to, bool positive, uint32_t high);
    bool SendData(const std::string& item, const std::vector<uint8_t>& value, bool answer);
    // The mid-search fault, when its time has come.
    void MidSearchFault();
    bool Poked(const std::string& item, const std::vector<uint8_t>& bytes);
    void Requested(uint16_t atom);
    // The last hits as a result value, flag 152 set or not.
    std::vector<uint8_t> ResultValue(bool flag) const;
    // The drawing of the open record, or of the query when none is open.
    bool Drawing(qvx::ConnectionTable& ct) const;
    void AdoptOpenRecord();
    void StartSearch(bool exact, bool previous, bool ownMenu);
    void PaintNewHits();

    qvx::DdeTransport& t_;
    ServerHooks hooks_;
    uint32_t client_ = 0;
    Library lib_;
    long record_ = -1;
    MolGraph query_;
    std::string queryLine_;
    bool silent_ = false, paintHits_ = false, searching_ = false;
    std::vector<bool> within_;
    uint32_t paintWnd_ = 0;
    qvx::VugRect paintRect_;
    LibrarySearch search_;
    std::vector<uint32_t> hits_, shown_;
    std::vector<std::pair<uint16_t, uint32_t>> sent_;  // DATA awaiting its ACK
    VugFaults faults_;
    uint32_t searchStart_ = 0;
    bool searchDone_ = false, midDone_ = false, ownSearch_ = false;
    size_t painted_ = 0;  // hits of the running search painted so far
    // Answers a fault delays: when, the item, the value (the result's is
    // made when it is sent), and a reference of our own to the item's atom,
    // held until the answer is out: the program lets its own go when its
    // wait is over, and a freed atom's number can come back as another item.
    struct Later {
        uint32_t due;
        std::string item;
        std::vector<uint8_t> value;
        bool result;
        uint16_t held;
    };
    std::vector<Later> later_;
};

// The line of a command of several words for the log.
std::string DescribeCommand(const std::vector<std::string>& words);

}  // namespace vug
