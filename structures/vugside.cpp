/*
 * Moves a structure query and its search results between the partner program and the record lists.
 * getvugstructure requests the drawing, the structure hook writes it through served_ into a local
 * buffer, and a blob that loads becomes query_, stamped with the conversation it came from.
 * doremote then needs that query and a live link to run the search, whose result block comes back
 * through the searchResult hook to TakeResult, which fills the structure and text lists.
 * viewstrucinvug and DDERead go the other way, telling the partner which record to open.
 */
#include "structures/vugside.h"

#include <algorithm>
#include <cstring>

#include "structures/cttable.h"
#include "structures/labelgeom.h"
#include "structures/qslots.h"
#include "structures/recstrucs.h"
#include "structures/strucdb.h"
#include "structures/vugbitlist.h"
#include "support/debuglog.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"
#include "textdb/recmap.h"
#include "textdb/specfile.h"

namespace qvx {

const char kQueryLostText[] =
    "The structure program was started again and no longer has the structure query, so the text rows "
    "were searched alone. Draw the structure again to search for it.";

VugSide::VugSide(VugLink& link) : link_(link) {
    // These hooks capture this, so the object must outlive any call the link makes through them.
    VugLinkHooks& h = link_.Hooks();
    h.searchResult = [this](const BitListBlock& b) { TakeResult(b); };
    h.structure = [this](const std::vector<uint8_t>& blob) {
        // served_ is set just around a Request made here; a structure arriving at another time
        // goes to otherStructure, or is dropped when that is unset.
        if (served_) *served_ = blob;
        else if (otherStructure) otherStructure(blob);
    };
    h.leaveMenu = [this] { getvugstructure(); };
}

// A blob shorter than its header counts as 0 objects, so the read at offset 4 stays inside the
// buffer.
int VugSide::QueryAtno() const { return query_.size() >= kStrucBlobHeader ? CtU16(query_.data() + 4) : 0; }

void VugSide::SetQuery(const std::vector<uint8_t>& blob) {
    query_ = blob;
    if (queryChanged) queryChanged();
}

void VugSide::clearsssstruc() { SetQuery({}); }

void VugSide::TakeResult(const BitListBlock& b) {
    if (resultArrived) resultArrived();
    if (nDataSSS) {
        DebugLog("SSS not allowed");
        return;
    }
    DebugLogf("search_block bitlistsize=%ld,bits=%ld,strucs=%ld,text=%ld", long(b.byteSize), long(b.setBits),
              long(b.records), long(b.textRecords));
    // The library's own count stays: bits past it are not taken.
    if (!TakeStrucBits(b)) return;
    // Without a mapping file a structure record and its text record share one number, so the bits
    // are copied as they are.
    if (!settings.mappingFile.empty() && bMappingFile)
        translatevugtotext(settings.mappingFile, kBitsStrucText, kBitsStruc, lRecordCount, lStrucCount);
    else
        DuplicateBits(kBitsStrucText, kBitsStruc, lRecordCount);
    nWhichList = kBitsStrucText;
    if (!bStrucSearchInSearch && structureHistory) structureHistory();
    if (resultTaken) resultTaken();
    if (b.flag && showHits) showHits();
}

int VugSide::doremote(int list) {
    DebugLogf("doremote list=%d", list);
    if (query_.empty()) {
        DebugLog("SUBMIT : no ghstruct");
        return 2;
    }
    if (QueryAtno() <= 1) {
        DebugLog("SUBMIT : ghstruct but no atno");
        return 2;
    }
    // Connected is tested again because launch may return true without a conversation being there.
    if (!(launch ? launch() : link_.Connected()) || !link_.Connected()) {
        // One box for every failure: the launch's own, else this one.
        if (!link_.LaunchErrorShown() && link_.Hooks().box)
            link_.Hooks().box("Vug unable to Search", "Vug unable to Search");
        return 0;
    }
    if (minimisePartner) minimisePartner();
    DebugLog("About to Search List...");
    // The text list as structure records in list 4, poked to search within.
    const BitListBlock within = StrucListBlock(list, settings.mappingFile);
    // A partner started after the query came back never had it handed:
    // its refusal says so, and the search goes on without the structure.
    const bool another = link_.Conversation() != queryConversation_;
    // If the query came from conversation 2 and a relaunch made it 3, another is true and a
    // refusal returns kSearchRefused without the link's own box.
    const int r = link_.RunSearch(settings.library, within, list != 0, settings.exact, settings.viewHits,
                                  settings.hQueryWnd, settings.queryRect, another);
    // Any outcome but 1 empties the structure list, so hits of an earlier search can't pass for
    // this one's.
    if (r != 1) ClearBits(kBitsStruc, 0, GetBitsCount(kBitsStruc) - 1, 0);
    if (r == VugLink::kSearchRefused) {
        DebugLog("SUBMIT : the structure program has lost the query");
        SetQuery({});
        if (link_.Hooks().box) link_.Hooks().box(kQueryLostText, "Structure Search");
        return 2;
    }
    return r;
}

int VugSide::getvugstructure() {
    DebugLog("getvugstructure");
    // The old query goes first: what comes back (or nothing) replaces it.
    if (!query_.empty()) {
        DebugLog("globalfree\tghstruct[0]");
        SetQuery({});
    }
    if (!link_.Connected()) return 0;
    std::vector<uint8_t> blob;
    served_ = &blob;
    const int got = link_.Request(kItemStructure, 5000);
    served_ = nullptr;
    if (!got || blob.empty()) {
        DebugLog("GetVUGStructure: no structure");
        return 0;
    }
    // Only a block that loads becomes the query.
    ConnectionTable* ct = new ConnectionTable;
    newdrawing(*ct);
    // The minimum of 2 objects matches doremote, which turns away a query of 1 or none.
    const bool ok = LoadReceivedBlock(*ct, blob.data(), blob.size()) && ct->atno >= 2;
    delete ct;
    if (!ok) return 0;
    DebugLog("GetVUGStructure: structure ok");
    SetQuery(blob);
    queryConversation_ = link_.Conversation();
    return 1;
}

int VugSide::viewstrucinvug(int wCmd, long lText) {
    const long s = getrecordsstruc(lText);
    DebugLogf("textrec=%ld,struc=%ld", lText, s);
    std::string command;
    // This comes before the wCmd test, so a record without a structure sends "[new]" even for
    // kDrawQueryCommand.
    if (s < 0) command = "[new]";
    else if (wCmd != kDrawQueryCommand) command = VugOpenRecordCommand(settings.library, s);
    if (!(launch ? launch() : link_.Connected()) || !link_.Connected()) return 0;
    link_.PostDdeExec("[restore]");
    if (!command.empty()) link_.PostDdeExec(command);
    link_.PostDdeExec("[restore]");
    return link_.Connected() ? 1 : 0;
}

int VugSide::DDERead(long lStruc) {
    if (!link_.Connected()) return 0;
    // Bit lists the partner sends meanwhile are dropped.
    FetchPending pending;
    link_.PostDdeExec(VugOpenRecordCommand(settings.library, lStruc));
    // PostDdeExec also returns 1 when no answer came in time, so both flags are checked; otherwise
    // the request could fetch a drawing other than lStruc's.
    if (!link_.LastExecAnswered() || !link_.bExecAccepted) return 0;
    std::vector<uint8_t> blob;
    served_ = &blob;
    const int got = link_.Request(kItemStructure, 5000);
    served_ = nullptr;
    ConnectionTable& ct = CurrentStructure();
    // From here the current drawing is emptied even if the fetch failed, while the earlier returns
    // leave it as it was.
    newdrawing(ct);
    if (!got || blob.empty() || !loadquerystate(blob.data(), blob.size())) {
        DebugLog("DDERead: no structure");
        return 0;
    }
    DebugLog("DDERead: got structure");
    postloadfixups(ct, CurrentStrucMetrics());
    return 1;
}

}  // namespace qvx
