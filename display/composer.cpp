/*
 * Composes one record for the record view by walking the rows of the current display mask.
 * adl_display clears the per-record state, reads the record from the flat store when bFlatData is
 * set, and runs a Walk, which sends each row down the structure, separator or field path. Output
 * leaves through the installed ports, or through the local defaults where a port is null. Rows
 * affect later ones through bSeparatorWritten and the walk's counters and once-flags, so mask
 * order matters.
 */
#include "display/composer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <strings.h>

#include "display/fieldfmt.h"
#include "display/highlight.h"
#include "display/layouts.h"
#include "display/linelist.h"
#include "display/pairedctl.h"
#include "display/recblock.h"
#include "display/specialfmt.h"
#include "display/stdlayout.h"
#include "display/symtrans.h"
#include "display/textfeed.h"
#include "display/textview.h"
#include "textdb/titlexp.h"
#include "platform/qvxsgml.h"
#include "config/ini.h"
#include "support/debuglog.h"
#include "support/resource.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"
#include "textdb/flatstore.h"
#include "textdb/masks.h"
#include "textdb/specfile.h"

namespace qvx {

int32_t lCurrentRec = 0;
uint32_t bSeparatorWritten = 0;
uint32_t bViewFromStructures = 0;
int32_t lFirstStructureHit = -1;
uint32_t bTalvoimageexists = 0;
int32_t lgrandtotal = 0;

namespace {

constexpr int kMsgNoMemory = 178;
constexpr int kMsgUnreadable = 182;
constexpr int kMsgNoStore = 186;
constexpr int kMsgTextDamaged = 249;  // a field runs past its record's end
constexpr int kSpecialDirect = 13;  // [SPECIAL] code that calls the field formatter itself
constexpr int kMaxRule = 1000;      // columns of a plain-text separator

// The plain-text view's own feed.
class ViewFeed : public TextFeed {
public:
    void feedtext(const std::string& text) override { ::qvx::feedtext(text.c_str(), -1, -1); }
    void feeddiagram(int nSlot) override { ::qvx::feeddiagram(uint32_t(nSlot)); }
    int lineheight() override { return textview.lineheight; }
};

LineListSink gListSink;
ViewFeed gViewFeed;
PictureSource gNoPictures;
RecordView gNoView;
ComposerPorts gPorts;

bool TitleIs(const char* title) { return strcasecmp(szDisplayMaskTitle, title) == 0; }

// A negative entry matches nothing; without that test a row with index 0, whose f is -1, could
// match an entry of -1.
bool Is(int f, SpecialField s) { return DbSpec.anSpecial[s] >= 0 && f == DbSpec.anSpecial[s]; }

// The n-th (from 0) set bit of a list, -1 when there are fewer.
long NthSetBit(int list, long n) {
    // With bits 3, 7 and 9 set, n = 1 steps from 3 to 7 and returns 7, while n = 3 runs past 9 and
    // returns -1.
    long b = NextSetBit(list, 0);
    while (b >= 0 && n-- > 0) b = NextSetBit(list, b + 1);
    return b;
}

// One display walk: the state shared by its rows.
class Walk {
public:
    // sgml_ is sampled once here, but the field formatters test bSgmlDisplay themselves, so the
    // flag must not change during a walk.
    Walk(long lRecord, RecordView& view)
        : lRecord_(lRecord), view_(view), feed_(textfeed()), sgml_(bSgmlDisplay != 0),
          table_(DisplayFields[nCurrentSlave]) {}

    void Run();

private:
    bool RowShown(const MaskField& row) const;
    void StructureRow();
    void SeparatorRow(const MaskField& row);
    void FieldRow(int i);
    void EntryStrip();

    const long lRecord_;
    RecordView& view_;
    TextFeed& feed_;
    const bool sgml_;
    const FieldTable& table_;
    // nPlaced_ is both the number of structures already placed and the slot number of the next
    // one; nIcons_ counts separately for the icon setting.
    long nStructures_ = 0, nPlaced_ = 0, nIcons_ = 0;
    std::string structureTitle_;
    // Several mask rows can lead to the same group, block or reference layout; these flags let it
    // be written once per record.
    bool groupDone_ = false, blockDone_ = false, refsDone_ = false;
};

bool Walk::RowShown(const MaskField& row) const { return structuremaskshows(row, structureTitle_); }

void Walk::StructureRow() {
    if (bViewFromStructures) return;
    if (!InitSettings.bStructureFromIcon) {
        // Each row takes the next structure, so with two structures a third "[STRUCTURE]" row
        // writes nothing.
        if (nPlaced_ >= nStructures_) return;
        const long s = NthSetBit(kBitsStruc, nPlaced_);
        if (sgml_) {
            AddSgmlImage(1, s);
            ++nPlaced_;
        } else if (picturesource().showrecordstructure(s)) {
            // The diagram and the saved slot must carry the same number, and the slot must be
            // saved before the next load, because it keeps the structure loaded last. A failed
            // load leaves nPlaced_ alone, so the next structure row tries the same one again.
            feed_.feeddiagram(int(nPlaced_));
            view_.savequeryslot(int(nPlaced_));
            bSeparatorWritten = 0;
            ++nPlaced_;
        }
    } else if (nIcons_ < nStructures_) {
        if (sgml_)
            AddSgmlImage(1, lRecord_);
        else
            textstructureline();
        ++nIcons_;
    }
}

void Walk::SeparatorRow(const MaskField& row) {
    // Adjacent separators collapse into one: the flag stays set until a later row produces output
    // and clears it.
    if (bSeparatorWritten) return;
    if (!sgml_) {
        // The clamp also keeps a negative layout number from turning into a huge string length.
        // Values 4 and 60 give four blanks and sixty dashes.
        const int a0 = std::clamp<int>(row.aLayout[0], 0, kMaxRule);
        const int a2 = std::clamp<int>(row.aLayout[2], 0, kMaxRule);
        feed_.feedtext(std::string(size_t(a0), ' ') + std::string(size_t(a2), '-') + "\r\n");
    } else {
        static const int32_t kRule[24] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                          0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0};
        char line[320];  // 24 numbers of at most 11 characters and the name
        QvxSgmlMakeControl("line", line, sizeof line, kRule);
        AddSgmlText(1, std::string("<p>") + line, -1);
    }
    bSeparatorWritten = 1;
}

void Walk::FieldRow(int i) {
    const MaskField& row = table_.aRows[i];
    if (!RowShown(row)) return;
    // Mask indexes count from 1 and field numbers from 0, so an unset index of 0 becomes -1.
    const int f = row.aIndex[0] - 1;
    if (cDataType == 2) {
        edition2row(lRecord_, i, 0, table_, &blockDone_, &refsDone_);
        return;
    }
    if (cDataType == 1 && isgroupfield(f)) {
        // Later rows of the group also return here, so their fields are not written a second time
        // by the field formatter.
        if (!groupDone_) groupdisplay(lRecord_, f, 0, table_, 1);
        groupDone_ = true;
        return;
    }
    // Both calls end in the same formatter for the current mode: displayfield hands over when SGML
    // display is off and formatfieldhook when it is on, so they cannot call each other endlessly.
    int wrote = table_.abSpecial[i] == kSpecialDirect ? displayfield(i, lRecord_)
                                                       : formatfieldhook(i, lRecord_);
    // A field without text leaves the flag as it was, so the separators on either side of it do
    // not both appear.
    if (wrote) bSeparatorWritten = 0;
}

void Walk::EntryStrip() {
    // The old strip goes first, so a record without an entry name does not keep the previous
    // record's strip.
    view_.destroyentryname();
    if (!szEntryName[0]) {
        DebugLog("no entryname in zbtree1");
        return;
    }
    std::string strip = szEntryName;
    if (translatesymbols(strip, 0)) {
        // One byte is kept for the terminator, which the copy of size() + 1 bytes includes.
        if (strip.size() >= kEntryNameSize) strip.resize(kEntryNameSize - 1);
        std::memcpy(szEntryName, strip.c_str(), strip.size() + 1);
    }
    if (!view_.createentryname(szEntryName)) DebugLog("failed to create entrynamewnd");
}

void Walk::Run() {
    forgetrefusedblock();
    forgettoomanyopen();
    // The last argument is the highest bit to count, which would be -1 if there were no
    // structures.
    nStructures_ = lStrucCount > 0 ? CountBits(kBitsStruc, 0, lStrucCount - 1) : 0;
    if (!sgml_) feed_.feedtext("\r\n");
    bSeparatorWritten = 0;
    // This has to be set before the first row, because RowShown filters by it.
    structureTitle_ = firststructuretitle();
    if (cDataType == 2)
        AddSgmlText(1, "<scl>", -1);
    else if (sgml_ && view_.hasdisplaytoolbar())
        AddSgmlText(1, "<p><p>", -1);
    if (cDataType == 2) {
        // The main-field layout notes the block's picture and generics; a mask
        // without it leaves none, not the previous block's.
        bTalvoimageexists = 0;
        bHasGenerics = 0;
        opentitlefiles();
    }

    // The book layout receives the whole table in one call, so the row loop is skipped.
    if (cDataType != 2 && TitleIs("Book")) {
        bHighlightDone = 1;
        bookdisplay(lRecord_, 0, table_);
    } else {
        // kMaskRows is the limit the field formatters also check before using their per-row
        // tables.
        const int nRows = std::min<int>(table_.nRows, kMaskRows);
        for (int i = 0; i < nRows; ++i) {
            bHighlightDone = 0;
            const char* label = displayfieldlabel(i);
            // In edition 2 a "[STRUCTURE]" row is not handled here; it falls through to the other
            // tests and usually ends in FieldRow.
            if (cDataType != 2 && std::strstr(label, "[STRUCTURE]"))
                StructureRow();
            else if (std::strstr(label, "[SEPARATOR]"))
                SeparatorRow(table_.aRows[i]);
            else
                FieldRow(i);
        }
    }

    if (cDataType == 1) {
        std::string name;
        bTalvoimageexists = picturesource().isimageavailable(lRecord_, &name) ? 1 : 0;
        DebugLogf("bTalvoimageexists=%d", int(bTalvoimageexists));
    }
    if (cDataType == 2) closetitlefiles();
    // The store opened by adl_display is closed here, once no row needs to read from it; the
    // caller closes it only when it leaves early.
    if (bFlatData) closeflatfiles(1);
    if (bDisplayScheme) {
        // This makes eighteen breaks, the first one and seventeen from the loop.
        std::string breaks = "<p>";
        for (int k = 1; k < 18; ++k) breaks += " <p>";
        AddSgmlText(1, breaks, -1);
        AddSgmlText(1, "<p>.<p>", -1);
    }
    if (sgml_) {
        // When the view does not take the list, the chunks are dropped here rather than left for a
        // later user of the list.
        if (!view_.showsgmlview(SgmlViewLines)) SgmlViewLines.clear();
        if (cDataType == 2) EntryStrip();
    }
}

}  // namespace

// Decides what one row of the combined edition contributes. The first row that is not a reference
// field writes the whole block, even if it is the kSpENTR row; later rows can only add the main
// field or, once, the references. The caller owns both flags and must pass the same pair for every
// row of a record.
void edition2row(long lRecord, int i, int bPrint, const FieldTable& table, bool* blockDone,
                 bool* refsDone) {
    const int f = table.aRows[i].aIndex[0] - 1;
    const bool standard = TitleIs("Standard Display");
    if (!*blockDone && !isreffield(f)) {
        *blockDone = true;
        if (standard)
            stddisplay(lRecord, bPrint, table);
        else
            derivsdisplay(lRecord, bPrint, table);
    } else if (Is(f, kSpENTR)) {
        // In print the main field always takes both (the display only off
        // the standard title).
        mainfielddisplay(lRecord, i, bPrint, table, bPrint ? 1 : !standard, 1);
    } else if (standard && Is(f, kSpXCAS)) {
        mainfielddisplay(lRecord, i, bPrint, table, 0, 0);
    } else if (isreffield(f) && !*refsDone) {
        *refsDone = true;
        refsdisplay(lRecord, bPrint, table, !standard);
    }
}

std::string firststructuretitle() {
    std::string title;
    // The title is cleared after a failed lookup, so a partly filled one cannot choose a mask.
    if (bViewFromStructures && lFirstStructureHit != -1 &&
        !picturesource().structuretitle(lFirstStructureHit, &title))
        title.clear();
    return title;
}

bool structuremaskshows(const MaskField& row, const std::string& title) {
    if (!bViewFromStructures || lFirstStructureHit == -1 || nStructureMaskPos <= 0) return true;
    if (long(title.size()) < nStructureMaskPos) return true;
    const char c = title[size_t(nStructureMaskPos - 1)];
    if (c < '0' || c > '9') return true;  // picks no structure mask: no filter
    // The digit picks the set: '2' uses anStructureMask[1], and '0' stands for set 10 at index 9.
    const int set = c == '0' ? 10 : c - '0';
    // Zero entries are unused places and never match, so a set holding only zeros hides every row.
    for (int32_t n : anStructureMask[set - 1])
        if (n != 0 && n == row.aIndex[0]) return true;
    return false;
}

ComposerPorts& composerports() { return gPorts; }

// Only pointers are copied, so the port objects must outlive their installation; passing the
// returned set back undoes it.
ComposerPorts SetComposerPorts(const ComposerPorts& ports) {
    ComposerPorts old = gPorts;
    gPorts = ports;
    return old;
}

ChunkSink& chunksink() { return gPorts.sink ? *gPorts.sink : gListSink; }
TextFeed& textfeed() { return gPorts.feed ? *gPorts.feed : gViewFeed; }
PictureSource& picturesource() { return gPorts.pictures ? *gPorts.pictures : gNoPictures; }
RecordView& recordview() { return gPorts.view ? *gPorts.view : gNoView; }

int adl_display(long lRecord) {
    DebugLogf("Display rec=%ld", lRecord + 1);
    clearhtlinks();
    bHighlightDone = 0;
    lSgmlTextTotal = 0;
    // Chunks are appended as they arrive, so anything left from the previous record would show in
    // front of this one.
    SgmlViewLines.clear();
    RecordView& view = recordview();
    // The query of the history entry shown: the highlighting takes its terms.
    view.restorehistoryquery();
    view.freequeryslots();
    if (bFlatData) {
        if (!openflatfiles(CurrentDb().szFlatPtrFile)) {
            ErrorBox(view.owner(), kMsgNoStore);
            return 0;
        }
        if (!readflat(lRecord)) {
            closeflatfiles(1);
            ErrorBox(view.owner(), kMsgUnreadable);
            return 0;
        }
    }
    view.enableviewbuttons();
    // Cleared before the walk, so that a report afterwards belongs to this record.
    bRecordTextDamaged = 0;
    try {
        Walk(lRecord, view).Run();
    } catch (const std::bad_alloc&) {
        // The walk may have stopped before its own close, and its half-built chunk list must not
        // be shown.
        if (bFlatData) closeflatfiles(1);
        SgmlViewLines.clear();
        DebugLog("adl_isplay 178:1");
        ErrorBox(view.owner(), kMsgNoMemory);
        return 0;
    }
    // What can be read is shown; the record is said to be damaged once.
    if (bRecordTextDamaged) {
        bRecordTextDamaged = 0;
        // Users see record numbers from 1, so lRecord 41 is reported as record 42. The result is
        // still 1, since the readable part was composed.
        ErrorBoxText(view.owner(), kMsgTextDamaged, (" (record " + std::to_string(lRecord + 1) + ")").c_str());
    }
    DebugLog("end adl_display");
    lgrandtotal += lSgmlTextTotal;
    DebugLogf("lgrandtotal=%ld", long(lgrandtotal));
    return 1;
}

}  // namespace qvx
