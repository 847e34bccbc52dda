// The program's structure side of the link: the query structure in a slot
// of its own (never the transit slot of record structures), the structure
// search of a search run (doremote), the query fetched when the user comes
// back from the structure program (getvugstructure), a record's structure
// fetched for drawing (DDERead), and the result bit lists into lists 4 and 1.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "structures/vuglink.h"

namespace qvx {

constexpr int kDrawQueryCommand = 421;
// Told when a structure program started afresh refuses the query's search.
extern const char kQueryLostText[];

struct VugSideSettings {
    std::string library;         // [INIT] "Structures" of the open database
    std::string mappingFile;     // record mapping file, "" for none
    bool exact = false;          // the search screen's exact radio button
    bool viewHits = false;       // [INIT] "StructureSearchViewHits"
    uint32_t hQueryWnd = 0;      // the search screen's structure window
    VugRect queryRect;
};

class VugSide {
public:
    // Takes over the link's DATA hooks for results, structures and the menu.
    explicit VugSide(VugLink& link);

    // Starts the program and connects (the caller's launch rules).
    std::function<bool()> launch;
    // A result that did not come from a search run: the history entry.
    std::function<void()> structureHistory;
    // The result block asked to show the hits (flag 152).
    std::function<void()> showHits;
    // A result arrived (before it is taken: the windows are updated).
    std::function<void()> resultArrived;
    // A result was taken into lists 4 and 1: the record window closes, the
    // main window comes back, the history list is refreshed.
    std::function<void()> resultTaken;
    // The structure program's window is minimised for the search.
    std::function<void()> minimisePartner;
    // The query changed (the structure window repaints).
    std::function<void()> queryChanged;
    // A structure that no fetch of this side waits for (the structure
    // windows' fetches).
    std::function<void(const std::vector<uint8_t>&)> otherStructure;

    VugSideSettings settings;
    bool bStrucSearchInSearch = false;

    // 1 hits in list 1 (text records), 0 failure (a box said why), 2 no
    // query (none, or a drawing of one object or none; or one that a
    // structure program started since refused: it is dropped, and the user
    // told once).
    int doremote(int list);
    // The user left the structure program: its structure becomes the query.
    // The query before is let go first: without an answer (or with an
    // empty one) there is none.
    int getvugstructure();
    // Record lStruc's structure into the current drawing: 1 when loaded.
    int DDERead(long lStruc);
    // Shows text record lText's structure in the structure program (wCmd
    // 435), or lets the user draw a query (421: only shown, nothing opened);
    // "[new]" for a record without one. 1 unless there is no partner.
    int viewstrucinvug(int wCmd, long lText);

    const std::vector<uint8_t>& Query() const { return query_; }
    void SetQuery(const std::vector<uint8_t>& blob);
    void clearsssstruc();
    // Objects of the query drawing (its atno), 0 without one.
    int QueryAtno() const;

private:
    void TakeResult(const BitListBlock& b);

    VugLink& link_;
    std::vector<uint8_t> query_;
    std::vector<uint8_t>* served_ = nullptr;  // where the next structure goes
    uint32_t queryConversation_ = 0;          // the conversation it came from
};

}  // namespace qvx
