/*
 * Turns the user's choice of what to print into checked hit numbers and 0-based record numbers.
 * Page numbers from the Print dialog are repaired by clamphitrange, while numbers typed in the
 * range dialog are refused: rangehitnumber gives 0 and rangeokenabled then says no. rangeresult
 * repeats that test before looking up records, and writes the caller's range only on success.
 */
#include "print/printrange.h"

#include <cctype>

#include "search/hitlist.h"
#include "support/vubit.h"

namespace qvx {

PrintRange gPrintRange;

PrintDialogPages printdialogpages(long hits, bool jumpShown) {
    PrintDialogPages p;
    if (jumpShown || hits <= 0) {
        p.noPageNums = true;
        return p;
    }
    p.from = 1;
    p.to = hits > kMaxPrintPage ? kMaxPrintPage : hits;
    return p;
}

void clamphitrange(long hits, long* from, long* to) {
    // Each end is mended before the two are compared. With 10 hits, 0..3 becomes 1..3, but 8..3
    // becomes 1..10.
    if (*from < 1 || *from > hits) *from = 1;
    if (*to < 1 || *to > hits) *to = hits;
    if (*from > *to) {
        *from = 1;
        *to = hits;
    }
}

long rangehitnumber(const std::string& text, long hits) {
    if (text.size() > size_t(kRangeEditChars)) return 0;
    size_t a = 0, b = text.size();
    while (a < b && text[a] == ' ') ++a;
    while (b > a && text[b - 1] == ' ') --b;
    if (a == b) return 0;
    long long v = 0;
    for (size_t i = a; i < b; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return 0;
        v = v * 10 + (text[i] - '0');  // at most 10 digits: fits
    }
    // Compared before narrowing, so 9999999999 is refused even where long has 32 bits.
    if (v < 1 || v > hits) return 0;
    return long(v);
}

bool rangeokenabled(const RangeChoice& c, long hits) {
    if (c.choice != kRangeHits) return true;
    long from = rangehitnumber(c.fromText, hits), to = rangehitnumber(c.toText, hits);
    return from > 0 && to > 0 && from <= to;
}

bool rangeresult(const RangeChoice& c, int nList, long lRecordCount, long lCurrentRec,
                 PrintRange* out) {
    long hits = lRecordCount > 0 ? CountBits(nList, 0, lRecordCount - 1) : 0;
    if (!rangeokenabled(c, hits)) return false;
    PrintRange r;
    if (c.choice == kRangeHits) {
        r.from = rangehitnumber(c.fromText, hits);
        r.to = rangehitnumber(c.toText, hits);
        r.first = nthhit(nList, r.from, lRecordCount);
        r.last = nthhit(nList, r.to, lRecordCount);
        r.byHits = true;
    } else if (c.choice == kRangeCurrent) {
        // The current record need not be a hit; its hit numbers are simply set to 1.
        if (lCurrentRec < 0) return false;
        r.from = r.to = 1;
        r.first = r.last = lCurrentRec;
        r.currentOnly = true;
    } else {
        if (hits <= 0) return false;
        r.from = 1;
        r.to = hits;
        r.first = nthhit(nList, 1, lRecordCount);
        r.last = nthhit(nList, hits, lRecordCount);
    }
    if (r.first < 0 || r.last < 0) return false;
    *out = r;
    return true;
}

}  // namespace qvx
