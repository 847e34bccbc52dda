// Bit lists between the program and the structure program: the records the
// structure program sends to be shown ("Bitlist Data" and its update) into
// lists 4 and 5 and the record window, the current hits sent to it (main
// command 31), the view-hits toggle and the library opened with a data set.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "structures/hotspots.h"
#include "structures/vuglink.h"

namespace qvx {

// While bVugFetchPending (structures/hotspots.h) is set, bit lists the
// structure program sends are dropped.
// The Print command runs (bit lists are dropped meanwhile).
extern int bPrintCommandActive;
// The first structure record of the records the structure program sent.
extern long lVugShownStruc;
// The main window was minimised when the hits were sent.
extern int bMainMinimisedForVug;

// What the bit lists do with the record window.
class VugRecordWindow {
public:
    virtual ~VugRecordWindow() = default;
    virtual bool Exists() = 0;
    virtual void Close() = 0;
    // Opens it (bVugViewRequest is set); false when it could not.
    virtual bool Create() = 0;
    // Shows lCurrentRec in it.
    virtual void Show() = 0;
    // The hit list over nWhichList: 0 cancelled, 2 the navigator, else the
    // record chosen is lCurrentRec.
    virtual int PickHit() = 0;
    virtual void Navigator() = 0;
    virtual void Wait(bool) {}
};

enum VugBitListResult {
    kBitListDropped,     // printing, a fetch pending, no block, an update without window
    kBitListNoText,      // the records map to no text record: window closed
    kBitListNoWindow,    // the record window could not be opened
    kBitListShown,       // one record shown
    kBitListPicked,      // several: the record chosen from the hit list shown
    kBitListNavigator,   // several: the navigator opened
    kBitListCancelled,   // several: the hit list cancelled (the window closed again)
};

// Bits of a received block into list 4, allocated for the library's own
// structure count (bits past it are not taken).
bool TakeStrucBits(const BitListBlock& b);
// Text list `list` as structure records in list 4 (through the mapping file
// when one is loaded) and the POKE block over it; its bits point into list 4.
BitListBlock StrucListBlock(int list, const std::string& mappingFile);

// "Bitlist Data" (update false) and "Bitlist Data Update" (true).
int RxVugBitList(const BitListBlock* b, bool update, VugRecordWindow& w, const std::string& mappingFile);

// Command 31's hits: with no history entry (entry < 0) all records (list 0
// into lists 2 and 1); else the entry's hits as `load` puts them into list
// 2, copied to lists 11 and 1 (nHistorySel = entry). nWhichList 2 unless the
// entry did not load; false then.
bool hitsforvug(int entry, const std::function<bool(int)>& load);

struct VugSendCalls {
    std::string library, mappingFile;
    bool catalogue = false;            // the edition minimises the main window
    std::function<bool()> launch;      // started and connected (shown normally)
    std::function<void()> refreshHistory;
    std::function<void()> minimiseMain;
};
// Sends the current hits (nWhichList) to be shown; 1 when poked.
int sendlisttovug(VugLink& link, const VugSendCalls& c);

// The view-hits option changed: the paint window (0 when off) and the
// flags. 0 after the failure box (list 4 cleared) when that is refused or
// no partner is there.
int poketoggle(VugLink& link, bool viewHits, uint32_t hSSSWnd, const VugRect& r);

// A data set was opened: the connected partner opens its library.
void openvuglibrary(VugLink& link, const std::string& library);
// Called when a data set's structure library is opened (null: nothing).
extern void (*pfnOpenVugLibrary)();

}  // namespace qvx
