// The record display composer: one record number into the chunks of record
// SGML the record view shows, walking the display mask row by row.
//
// The composer reaches everything outside the record formatting through
// four small ports, installed with SetComposerPorts:
//
//   ChunkSink      where finished chunks go (the screen and the print list;
//                  by default SgmlViewLines and SgmlPrintLines)
//   TextFeed       the plain-text record view, used while SGML display is off
//                  (by default the view's feed, display/textfeed.h)
//   PictureSource  pictures and structures of a record (by default none;
//                  the picture side installs its lookup)
//   RecordView     the record window: buttons, the hand-over of the chunk
//                  list and the entry-name strip (by default none)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvx {

struct MaskField;

using SgmlLineList = std::vector<std::string>;  // chunks in order of arrival

// Receives every finished chunk: bView 1 for the record on screen, 0 for
// the record being printed. The default appends to SgmlViewLines or
// SgmlPrintLines (display/linelist.h).
class ChunkSink {
public:
    virtual ~ChunkSink() = default;
    virtual void addchunk(int bView, std::string chunk) = 0;
};

// The plain-text record view.
class TextFeed {
public:
    virtual ~TextFeed() = default;
    // Appends text (CR LF lines; byte 20 starts and 14 ends a highlight).
    virtual void feedtext(const std::string& text) {}
    // Appends the diagram of structure slot nSlot.
    virtual void feeddiagram(int nSlot) {}
    // The view's line height in pixels.
    virtual int lineheight() { return 16; }
};

// Pictures and structures of a record.
class PictureSource {
public:
    virtual ~PictureSource() = default;
    // 1 when the record has a picture, with its picture name (in the combined
    // edition the picture of the loaded block's main record).
    virtual int isimageavailable(long lRecord, std::string* name) { return 0; }
    // The title of structure record lStruc; false when it cannot be read.
    virtual bool structuretitle(long lStruc, std::string* title) { return false; }
    // Loads structure record lStruc for the plain-text view; nonzero on success.
    virtual int showrecordstructure(long lStruc) { return 0; }
};

// The record window as the composer needs it.
class RecordView {
public:
    virtual ~RecordView() = default;
    // Owner of the composer's message boxes.
    virtual void* owner() { return nullptr; }
    // Restores the query rows of the history entry whose hits are shown, so
    // that highlighting uses them.
    virtual void restorehistoryquery() {}
    virtual void enableviewbuttons() {}
    // The plain-text view's structure slots: freed before a record, slot n
    // keeps the structure loaded last.
    virtual void freequeryslots() {}
    virtual void savequeryslot(int nSlot) {}
    // The window has its own "Display" tool bar ([INIT] ViewRibbonBar "ToolBar").
    virtual bool hasdisplaytoolbar() { return false; }
    // Takes the screen chunks over (`lines` is left empty); false when the
    // display window cannot be made (the chunks are then dropped).
    virtual bool showsgmlview(SgmlLineList& lines) { return false; }
    // The entry-name strip: the old one destroyed, a new one made from one
    // chunk; false when it cannot be made.
    virtual void destroyentryname() {}
    virtual bool createentryname(const std::string& strip) { return false; }
};

struct ComposerPorts {
    ChunkSink* sink = nullptr;
    TextFeed* feed = nullptr;
    PictureSource* pictures = nullptr;
    RecordView* view = nullptr;
};
// The installed ports (null members are the defaults).
ComposerPorts& composerports();
// Installs `ports` (null members: the defaults) and returns the previous set.
ComposerPorts SetComposerPorts(const ComposerPorts& ports);
ChunkSink& chunksink();
TextFeed& textfeed();
PictureSource& picturesource();
RecordView& recordview();

// The record shown or selected, 0-based (set by the record window and the
// hit lists).
extern int32_t lCurrentRec;
// The last output was a separator: a "[SEPARATOR]" row writes nothing.
extern uint32_t bSeparatorWritten;
// The record window was opened from the structure side, and the first
// structure record of bit list 4 then (-1 none).
extern uint32_t bViewFromStructures;
extern int32_t lFirstStructureHit;
// The record shown has a picture (edition 1).
extern uint32_t bTalvoimageexists;
// Characters handed over by all displays (logged only).
extern int32_t lgrandtotal;

// The title of the first structure record of bit list 4 when the window was
// opened from the structure side ("" otherwise or when it cannot be read).
std::string firststructuretitle();
// A mask row passes the structure-mask filter chosen by that title.
bool structuremaskshows(const MaskField& row, const std::string& title);

// Composes record lRecord (0-based) for the record view: 1 when composed,
// 0 after its message (186 the store will not open, 182 the record cannot
// be read, 178 memory).
int adl_display(long lRecord);

// Composes record lRecord (0-based) for printing into the print list: the
// print mask's rows with the print toggles (bPrintText, bPrintPictures); a
// "[STRUCTURE]" row gives the record's picture whenever pictures are on,
// with the entry name too when text is off. In edition 2 a block prints for
// its first hit only (a later hit of it adds nothing). 1 when composed or
// skipped, 0 after its message (as adl_display).
int adl_print(long lRecord);
// First record of the block printed last (edition 2); -1 when a print
// command starts.
extern int32_t lLastPrintedBlock;
// The shown block's state (bounds, offsets, entry name, generics, the
// clicked and marked records), which printing other blocks overwrites: kept
// while this lives, given back when it goes.
class KeepShownBlock {
public:
    KeepShownBlock();
    ~KeepShownBlock();
    KeepShownBlock(const KeepShownBlock&) = delete;
    KeepShownBlock& operator=(const KeepShownBlock&) = delete;

private:
    struct State;
    State* kept_;
};
// Plain (non-SGML) printing of one record per page: the page footer after
// each record (set by the printing side).
extern void (*pfnPlainPrintFooter)();

}  // namespace qvx
