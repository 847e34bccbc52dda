// The record print composer: one record into the print list, walking the
// print mask with the display layouts in their print form.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <vector>
#include <strings.h>

#include "config/ini.h"
#include "display/composer.h"
#include "display/fieldfmt.h"
#include "display/generics.h"
#include "display/layouts.h"
#include "display/linelist.h"
#include "display/pairedctl.h"
#include "display/recblock.h"
#include "display/recoptions.h"
#include "display/stdlayout.h"
#include "display/symtrans.h"
#include "support/debuglog.h"
#include "support/resource.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"
#include "textdb/flatstore.h"
#include "textdb/masks.h"
#include "textdb/specfile.h"
#include "textdb/titlexp.h"

namespace qvx {

// The blockstart of the block printed last; adl_print compares against it so that a block goes out
// once when several of its records are printed in turn.
int32_t lLastPrintedBlock = -1;
void (*pfnPlainPrintFooter)() = nullptr;

namespace {

constexpr int kMsgNoMemory = 178;
constexpr int kMsgUnreadable = 182;
constexpr int kMsgNoStore = 186;

bool TitleIs(const char* title) { return strcasecmp(szDisplayMaskTitle, title) == 0; }

class PrintWalk {
public:
    PrintWalk(long lRecord) : lRecord_(lRecord), table_(PrintFields[nCurrentSlave]) {}
    void Run();

private:
    void FieldRow(int i);
    const long lRecord_;
    const FieldTable& table_;
    // What has been printed so far for this record. Several mask rows can belong to one group or
    // block, and the first of them prints it for all, so these last for one walk.
    bool groupDone_ = false, blockDone_ = false, refsDone_ = false;
};

// Prints mask row i by the first route that fits: edition 2 rows, the grouped fields of edition 1,
// or a single field. The mask numbers fields from 1, so an aIndex of 5 is field 4 here.
void PrintWalk::FieldRow(int i) {
    const MaskField& row = table_.aRows[i];
    const int f = row.aIndex[0] - 1;
    if (cDataType == 2) {
        edition2row(lRecord_, i, 1, table_, &blockDone_, &refsDone_);
        return;
    }
    if (cDataType == 1 && nCurrentDatabase == 1 && isgroupfield(f)) {
        if (!groupDone_) groupdisplay(lRecord_, f, 1, table_, 1);
        // Set even on later rows of the group, which then return without printing the group again.
        groupDone_ = true;
        return;
    }
    // The separator flag is cleared only when the field really printed something, so an empty
    // field leaves it as it was.
    if (printfield(i, lRecord_)) bSeparatorWritten = 0;
}

// Walks the mask rows in order, except for a mask titled "Book", which has a layout of its own
// outside edition 2. The title files are opened before the first row and closed after the footer.
void PrintWalk::Run() {
    bSeparatorWritten = 0;
    if (cDataType == 2) opentitlefiles();
    if (cDataType != 2 && TitleIs("Book")) {
        bookdisplay(lRecord_, 1, table_);
    } else {
        // The table's own row count is capped at kMaskRows so that the index stays within the
        // mask.
        const int nRows = std::min<int>(table_.nRows, kMaskRows);
        for (int i = 0; i < nRows; ++i) {
            const char* label = printfieldlabel(i);
            if (!std::strstr(label, "[STRUCTURE]")) {
                // Database 2 prints its rows even when text printing is off.
                if (nCurrentDatabase == 2 || bPrintText) FieldRow(i);
                continue;
            }
            // The picture prints wherever pictures are on; with text off the
            // entry name goes with it.
            if (!bPrintPictures) continue;
            if (!bPrintText) {
                DebugLog("print struc only here");
                if (cDataType == 2 && szEntryName[0]) {
                    DebugLog(szEntryName);
                    AddSgmlText(0, szEntryName, -1);
                }
            }
            // The picture on a row of its own, below the text before it.
            AddSgmlImage(0, lRecord_, bSgmlDisplay && !SgmlPrintLines.empty() ? "<p>" : "");
        }
    }
    // The footer hook is optional and runs only for plain, page by page output.
    if (!bSgmlDisplay && !bPrintContinuous && pfnPlainPrintFooter) pfnPlainPrintFooter();
    if (cDataType == 2) closetitlefiles();
}

}  // namespace

struct KeepShownBlock::State {
    // The member initializers take the snapshot: creating a State copies the globals as they are
    // at that moment, so a new global to be kept needs a member here and a line in the destructor.
    int32_t start = blockstart, end = blockend;
    std::vector<uint32_t> offsets{std::begin(BlockOffsets), std::end(BlockOffsets)};
    std::string entryName = szEntryName;
    int32_t genericsOffset = lGenericsOffset, genericsSize = lGenericsSize;
    uint32_t hasGenerics = bHasGenerics;
    int32_t clicked = clickedrec, marked = lCurrMarkRec;
};

KeepShownBlock::KeepShownBlock() : kept_(new State) {}

// Puts the saved values back when the object leaves its scope, by whatever path, so a print that
// reads other blocks does not disturb the bounds and offsets of the one shown.
KeepShownBlock::~KeepShownBlock() {
    blockstart = kept_->start;
    blockend = kept_->end;
    std::copy(kept_->offsets.begin(), kept_->offsets.end(), std::begin(BlockOffsets));
    std::snprintf(szEntryName, sizeof szEntryName, "%s", kept_->entryName.c_str());
    lGenericsOffset = kept_->genericsOffset;
    lGenericsSize = kept_->genericsSize;
    bHasGenerics = kept_->hasGenerics;
    clickedrec = kept_->clicked;
    lCurrMarkRec = kept_->marked;
    delete kept_;
}

int adl_print(long lRecord) {
    DebugLogf("Print rec=%ld,blockstart=%ld", lRecord + 1, long(blockstart));
    lSgmlTextTotal = 0;
    // Each print starts with its messages unshown, so a refused block or too many open controls is
    // reported again for this record.
    forgetrefusedblock();
    forgettoomanyopen();
    // The flat files are opened first because readblock needs their handles. Each return after a
    // successful open closes them again.
    if (bFlatData) {
        if (!openflatfiles(CurrentDb().szFlatPtrFile)) {
            ErrorBox(recordview().owner(), kMsgNoStore);
            return 0;
        }
        if (!readflat(lRecord)) {
            closeflatfiles(1);
            ErrorBox(recordview().owner(), kMsgUnreadable);
            return 0;
        }
    }
    if (cDataType == 2) {
        DebugLog("call readblock from print");
        readblock(lRecord);
        DebugLogf("PRINT rec=%ld,blockstart=%ld,blockend=%ld,last=%ld", lRecord, long(blockstart),
                  long(blockend), long(lLastPrintedBlock));
        // Example: records 10 and 12 both lie in block 10-14. Printing 10 stores 10 in
        // lLastPrintedBlock; printing 12 finds the same blockstart and returns 1, success without
        // output.
        if (blockstart == lLastPrintedBlock) {
            DebugLog("don't print this one");
            closeflatfiles(1);
            return 1;
        }
        lLastPrintedBlock = blockstart;
        DebugLog("print this one");
    }
    try {
        PrintWalk(lRecord).Run();
    } catch (const std::bad_alloc&) {
        if (bFlatData) closeflatfiles(1);
        DebugLog("adl_print 178:1");
        ErrorBox(nullptr, kMsgNoMemory);
        return 0;
    }
    if (bFlatData) closeflatfiles(1);
    return 1;
}

}  // namespace qvx
