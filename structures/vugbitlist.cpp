/*
 * Carries hit lists across the link in both directions. A received block is copied into list 4,
 * turned into text records in list 5 and shown through the VugRecordWindow; an outgoing text list
 * is turned into structure records in list 4 and poked through VugLink. List 4 (kBitsStruc)
 * therefore serves both directions, and the block from StrucListBlock points straight into it, so
 * it has to be sent before that list is filled again.
 */
#include "structures/vugbitlist.h"

#include <algorithm>
#include <cstring>

#include "search/currentrec.h"
#include "search/historystore.h"
#include "support/debuglog.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"
#include "textdb/recmap.h"

namespace qvx {

int bPrintCommandActive = 0;
long lVugShownStruc = -1;
int bMainMinimisedForVug = 0;
void (*pfnOpenVugLibrary)() = nullptr;

namespace {
// Without a loaded and named mapping file, text and structure records are taken to have the same
// numbers, and the callers copy the bits unchanged.
bool Mapped(const std::string& mappingFile) { return bMappingFile && !mappingFile.empty(); }
}  // namespace

bool TakeStrucBits(const BitListBlock& b) {
    if (!AllocBits(kBitsStruc, lStrucCount > 0 ? lStrucCount : 1)) return false;
    const long have = GetBitsSize(kBitsStruc);
    unsigned char* bits = LockBits(0, kBitsStruc);
    if (!bits) return false;
    // The shorter of the two sizes is copied, so a block made for a larger library cannot run past
    // the end of the list.
    const long n = std::min<long>(have, long(b.byteSize));
    if (n > 0) std::memcpy(bits, b.bits, size_t(n));
    const long count = GetBitsCount(kBitsStruc);
    // Clears the padding after the last record, which a block that fills the list may have set.
    // With 13 records count % 8 is 5, 0xFF00 >> 5 is 0x07F8, and its low byte 0xF8 keeps the top
    // five bits.
    if (count % 8 && n == have && have > 0) bits[have - 1] &= uint8_t(0xFF00 >> (count % 8));
    DebugLogf(" rx size=%ld. bitlist size=%ld", long(b.byteSize), have);
    return true;
}

BitListBlock StrucListBlock(int list, const std::string& mappingFile) {
    if (Mapped(mappingFile))
        maptexttostrucs(mappingFile, list, kBitsStruc, lRecordCount, lStrucCount);
    else
        DuplicateBits(kBitsStruc, list, lStrucCount);
    BitListBlock b;
    b.byteSize = uint32_t(std::max<long>(0, GetBitsSize(kBitsStruc)));
    // Capped at eight records per byte, because ParseBitListBlock refuses a block that names more
    // records than bits.
    b.records = uint32_t(std::max<long>(0, std::min<long>(GetBitsCount(kBitsStruc), long(b.byteSize) * 8)));
    b.setBits = uint32_t(std::max<long>(0, CountBits(kBitsStruc, 0, GetBitsCount(kBitsStruc) - 1)));
    b.flag = 1;
    b.bits = LockBits(0, kBitsStruc);
    if (!b.bits) b.byteSize = b.records = b.setBits = 0;
    return b;
}

int RxVugBitList(const BitListBlock* b, bool update, VugRecordWindow& w, const std::string& mappingFile) {
    DebugLog("Rx Bitlist...");
    if (bPrintCommandActive || bVugFetchPending || !b || (update && !w.Exists())) {
        DebugLog("drop out from update");
        return kBitListDropped;
    }
    DebugLogf("search_block bitlistsize=%ld,bits=%ld,strucs=%ld,text=%ld", long(b->byteSize), long(b->setBits),
              long(b->records), long(b->textRecords));
    if (!TakeStrucBits(*b)) return kBitListDropped;
    DebugLog("Copied Bitlist...");
    w.Wait(true);
    if (Mapped(mappingFile))
        translatevugtotext(mappingFile, kBitsShown, kBitsStruc, lRecordCount, lStrucCount);
    else
        DuplicateBits(kBitsShown, kBitsStruc, lRecordCount);
    w.Wait(false);
    nWhichList = kBitsShown;
    if (w.Exists()) {
        DebugLog("in cddde.c 2 - destroying window");
        w.Close();
    }
    const long first = NextSetBit(kBitsShown, 0);
    if (first < 0) return kBitListNoText;
    bVugViewRequest = 1;
    bHitListScreen = 0;
    if (!w.Create()) return kBitListNoWindow;
    lCurrentRec = int32_t(first);
    // First set bit of list 4, a structure record number, while lCurrentRec above is a text record
    // number from list 5.
    lVugShownStruc = NextSetBit(kBitsStruc, 0);
    // No second set bit means a single hit, which is shown without asking the user to pick.
    if (NextSetBit(kBitsShown, first + 1) < 0) {
        w.Show();
        return kBitListShown;
    }
    const int r = w.PickHit();
    if (r == 0) {
        // Nothing was shown in it: no empty window stays behind.
        w.Close();
        return kBitListCancelled;
    }
    if (r == 2) {
        w.Navigator();
        return kBitListNavigator;
    }
    w.Show();
    return kBitListPicked;
}

bool hitsforvug(int entry, const std::function<bool(int)>& load) {
    if (entry < 0) {
        DuplicateBits(kBitsText, kBitsSubset, lRecordCount);
        nWhichList = kBitsText;
        DuplicateBits(kBitsStrucText, kBitsText, lRecordCount);
        return true;
    }
    if (!load || !load(entry)) return false;
    nWhichList = kBitsText;
    // Reached after a successful load only, so a failed one leaves lists 11 and 1 and nHistorySel
    // untouched here.
    DuplicateBits(kBitsPrevious, kBitsText, lRecordCount);
    nHistorySel = entry;
    DuplicateBits(kBitsStrucText, kBitsText, lRecordCount);
    return true;
}

int sendlisttovug(VugLink& link, const VugSendCalls& c) {
    DebugLog("launchvug from cddde.c: 1");
    if (!(c.launch ? c.launch() : link.Connected()) || !link.Connected()) {
        if (c.refreshHistory) c.refreshHistory();
        return 0;
    }
    if (c.catalogue && c.minimiseMain) {
        c.minimiseMain();
        bMainMinimisedForVug = 1;
    }
    DebugLog("sending [open] database");
    link.PostDdeExec(VugOpenCommand(c.library));
    link.PostDdeExec("[restore]");
    DebugLog("poke bitlist from cddde.c");
    // Built after both commands and poked at once, since its bits are list 4 itself and not a
    // copy.
    const BitListBlock b = StrucListBlock(nWhichList, c.mappingFile);
    return link.PokeBitList(b);
}

int poketoggle(VugLink& link, bool viewHits, uint32_t hSSSWnd, const VugRect& r) {
    DebugLog(viewHits ? "poketoggle on" : "poketoggle off");
    if (link.Connected()) link.PokePaintWindow(viewHits ? hSSSWnd : 0, r);
    // The partner may be lost while the poke waits for its answer, so the connection is tested
    // again. The poke's own result does not count; the flags command decides.
    if (link.Connected() && link.PostDdeExec(VugFlagsCommand(viewHits))) return 1;
    if (link.Hooks().box) link.Hooks().box("Vug unable to Search", "Vug unable to Search");
    ClearBits(kBitsStruc, 0, GetBitsCount(kBitsStruc) - 1, 0);
    return 0;
}

void openvuglibrary(VugLink& link, const std::string& library) {
    if (link.Connected() && !library.empty()) link.PostDdeExec(VugOpenCommand(library));
}

}  // namespace qvx
