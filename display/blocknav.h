// Moving the record window from record to record inside the loaded block
// (combined edition) without composing the display again, and the reaction
// to a click on a record of the displayed block.
#pragma once

#include <string>

namespace qvx {

// The record window and the structure side as block navigation needs them.
class BlockWindow {
public:
    virtual ~BlockWindow() = default;
    // Composes lCurrentRec anew (the record window's full display).
    virtual void displaycurrentrecord(int bFlag) = 0;
    virtual void closepictureviewer() = 0;
    // Closes the structure hot-spot windows and frees their structures.
    virtual void closestructurewindows() = 0;
    // Notes whether the record has a structure record.
    virtual void setrecordstructure(long lRecord) = 0;
    // The option that opens structure or picture windows with each record.
    virtual bool structurewindows() = 0;
    // The picture of a main record; the structure windows of a sub-record.
    virtual void displayimage(long lRecord) = 0;
    virtual void openhotspotwindows(long lRecord) = 0;
    // The hit-list report page is shown in the record window.
    virtual bool reportshown() = 0;
    // The record shown before the last hypertext jump, -1 none.
    virtual long hyperjumped() = 0;
    virtual void settitle(const std::string& title) = 0;
    virtual void scrollcompoundintoview(long lRecord, long lStart, long lEnd) = 0;
};

// The record window's title for hit n of m: strings 1519 (edition 1), 1529
// (edition 3), else [INIT] EntryWindowTitle or string 1523; with the report
// page 1521, 1530, HitListWindowTitle or 1524.
std::string blockrecordtitle(long n, long m, bool bReportShown);

// Shows lCurrentRec inside the loaded block: 1; 0 when a clicked record is
// marked or the record lies outside the block, and the full display was
// asked for instead.
int showblockrecord(BlockWindow& w, int bFlag);

// A click on record lRecord of the displayed block (-1: none): redisplays
// unless bFlag, then opens the record's picture or structure windows when
// that option is on.
void selectblockrecord(BlockWindow& w, long lRecord, int bFlag);

}  // namespace qvx
