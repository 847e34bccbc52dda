// Which records a print, report or export run takes: the Print dialog's
// page numbers (standing for hit numbers) and the print range dialog
// (all hits, the current record, or hits from .. to). Portable rules; the
// dialogs are in print/win32.
#pragma once

#include <cstdint>
#include <string>

namespace qvx {

// The Print dialog's largest page number: a WORD, and 65535 is its "none".
constexpr long kMaxPrintPage = 65534;

// The page numbers the Print dialog starts with for a list of `hits` hits.
struct PrintDialogPages {
    long from = 0, to = 0;
    bool noPageNums = false;  // PD_NOPAGENUMS
};
PrintDialogPages printdialogpages(long hits, bool jumpShown);

// Page numbers chosen in the Print dialog as hit numbers: a from outside
// 1..hits becomes 1, a to outside it becomes hits (at most kMaxPrintPage
// could be typed, so a list longer than that prints to its end), and from
// after to gives the whole list.
void clamphitrange(long hits, long* from, long* to);

// Radio buttons of the print range dialog.
enum : int { kRangeAll = 320, kRangeCurrent = 321, kRangeHits = 322 };
// The edits take this many characters.
constexpr int kRangeEditChars = 10;

// A hit number typed in the range dialog: digits only (blanks around
// allowed, at most 10 characters), 1..hits; else 0.
long rangehitnumber(const std::string& text, long hits);

struct RangeChoice {
    int choice = kRangeAll;
    std::string fromText, toText;
};
// OK is enabled for all or the current record, and for hits when both
// numbers are valid and from is not after to.
bool rangeokenabled(const RangeChoice& c, long hits);

// What the range dialog leaves for report output and export.
struct PrintRange {
    long first = -1, last = -1;  // records, 0-based
    long from = 0, to = 0;       // hit numbers
    bool byHits = false;         // chosen by hit numbers
    bool currentOnly = false;    // the current record alone
};
// The range of an accepted choice over bit list nList (records below
// lRecordCount); false when the choice is not acceptable (OK disabled) or
// the list has no such hits.
bool rangeresult(const RangeChoice& c, int nList, long lRecordCount, long lCurrentRec,
                 PrintRange* out);

// The last accepted range (lRangeFirst, lRangeLast, bRangeByHits,
// bCurrentRecordOnly and the hit numbers).
extern PrintRange gPrintRange;

}  // namespace qvx
