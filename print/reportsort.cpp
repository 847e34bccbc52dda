/*
 * Builds a table of sort keys for a list of records, orders it, and then hands the record numbers
 * out one at a time. buildsorttable allocates the table, turns the chosen column texts of each
 * record into fixed-size keys and sorts; nextsortedrecord then walks the result and marks entries
 * as taken. The table, its bSorted flag and the cursor are shared by these functions, so a new
 * build discards the previous order and its marks.
 */
#include "print/reportsort.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "print/reportcols.h"
#include "print/reportfields.h"
#include "support/host.h"
#include "support/resource.h"
#include "textdb/specfile.h"

namespace qvx {

std::vector<ReportSortEntry> SortTable;
int bSorted = 0;

namespace {
size_t gCursor = 0;  // no entry before it is untaken
}  // namespace

unsigned char upper1252(unsigned char c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c == 0x9A || c == 0x9C || c == 0x9E) return c - 16;  // s, oe, z caron
    if (c == 0xFF) return 0x9F;                               // y diaeresis
    // Letters from 0xE0 to 0xFE lie 32 above their capitals, so 0xE9 becomes 0xC9. 0xF7 is the
    // division sign; subtracting 32 would turn it into the multiplication sign.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    return c;
}

int allocsorttable(long nEntries) {
    // The old table's memory is given back before the new one is requested, so the two never exist
    // together. When memory runs out, the old table is gone too and bSorted is 0.
    freesorttable();
    try {
        SortTable.assign(size_t(nEntries > 0 ? nEntries : 0), ReportSortEntry{});
    } catch (const std::bad_alloc&) {
        SortTable.clear();
        bSorted = 0;
        BeepMessageBox(hMainWnd, "Insufficient memory to sort table", "Warning", kBoxIconExclamation);
        return 0;
    }
    gCursor = 0;
    bSorted = 1;
    return 1;
}

void freesorttable() {
    // Swapping with an empty temporary releases the storage, which clear() would keep as capacity.
    std::vector<ReportSortEntry>().swap(SortTable);
    bSorted = 0;
    gCursor = 0;
}

void cutsortkey(int iReportField, std::string& text) {
    if (!bPuxType) return;
    size_t semi = text.find(';');
    if (semi != std::string::npos) text.resize(semi);
}

void makesortkey(const std::string& raw, char key[21]) {
    std::string text = exportplaintext(raw, true);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (bIgnoreCase)
        for (char& c : text) c = char(upper1252(static_cast<unsigned char>(c)));
    // The zero fill terminates the key after 20 bytes at the latest and makes the unused tail
    // identical for equal texts, which the 21-byte memcmp in CompareKeys needs.
    std::memset(key, 0, 21);
    std::memcpy(key, text.data(), std::min<size_t>(text.size(), 20));
}

int buildsorttable(const std::vector<long>& records) {
    if (!allocsorttable(long(records.size()))) return 0;
    for (size_t i = 0; i < records.size(); ++i) {
        ReportSortEntry& e = SortTable[i];
        getcachedrecord(records[i], 0);
        std::string t = getcolumntext(records[i], iSortPrimary);
        cutsortkey(iSortPrimary, t);
        makesortkey(t, e.key1);
        // Without a secondary column, key2 keeps the zeros allocsorttable gave it.
        if (iSortSecondary >= 0) {
            t = getcolumntext(records[i], iSortSecondary);
            cutsortkey(iSortSecondary, t);
            makesortkey(t, e.key2);
        }
        e.lRecord = int32_t(records[i]);
        e.bTaken = 0;
        releasecachedblocks();
    }
    sortreporttable();
    return 1;
}

namespace {

// A key that reads as a number: a sign, digits and at most one decimal
// point, a digit at least. Its digits before and after the point.
struct KeyNumber {
    bool negative = false;
    std::string whole, fraction;  // no leading / trailing zeros
};

bool ReadKeyNumber(const char* key, KeyNumber* n) {
    const char* p = key;
    n->negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    bool point = false, digit = false;
    for (; *p; ++p) {
        if (*p >= '0' && *p <= '9') {
            (point ? n->fraction : n->whole) += *p;
            digit = true;
        } else if (*p == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (!digit) return false;
    const size_t lead = n->whole.find_first_not_of('0');
    // "007.50" ends up as whole "7" and fraction "5", and "0" as two empty strings, so equal
    // values have equal texts.
    n->whole.erase(0, lead == std::string::npos ? n->whole.size() : lead);
    while (!n->fraction.empty() && n->fraction.back() == '0') n->fraction.pop_back();
    if (n->whole.empty() && n->fraction.empty()) n->negative = false;  // -0 is 0
    return true;
}

int CompareMagnitude(const KeyNumber& a, const KeyNumber& b) {
    // Without leading zeros the longer whole part is the larger: 10 beats 9 by length, where a
    // text comparison would put it first. Fractions do compare as text, since .25 is below .3
    // whatever their lengths.
    if (a.whole.size() != b.whole.size()) return a.whole.size() < b.whole.size() ? -1 : 1;
    if (int c = a.whole.compare(b.whole)) return c < 0 ? -1 : 1;
    if (int c = a.fraction.compare(b.fraction)) return c < 0 ? -1 : 1;
    return 0;
}

// Empty keys first, then numbers by value, then texts byte by byte (the
// zero fill puts a shorter text before a longer one it begins).
int CompareKeys(const char* a, const char* b) {
    if (!*a || !*b) return *a ? 1 : *b ? -1 : 0;
    KeyNumber x, y;
    const bool nx = ReadKeyNumber(a, &x), ny = ReadKeyNumber(b, &y);
    if (nx != ny) return nx ? -1 : 1;
    if (!nx) return std::memcmp(a, b, 21);
    if (x.negative != y.negative) return x.negative ? -1 : 1;
    const int c = CompareMagnitude(x, y);
    return x.negative ? -c : c;
}

}  // namespace

void sortreporttable() {
    const bool second = iSortSecondary >= 0;
    const bool desc1 = bSortPrimaryDesc != 0, desc2 = bSortSecondaryDesc != 0;
    // Stable: equal keys keep the order the table was filled in.
    std::stable_sort(SortTable.begin(), SortTable.end(),
                     [&](const ReportSortEntry& a, const ReportSortEntry& b) {
                         int c = CompareKeys(a.key1, b.key1);
                         // Descending tests c > 0, so equal keys still give false in both
                         // directions, as stable_sort requires of its comparison.
                         if (c != 0) return desc1 ? c > 0 : c < 0;
                         if (!second) return false;
                         c = CompareKeys(a.key2, b.key2);
                         return desc2 ? c > 0 : c < 0;
                     });
    // Taken marks move with their entries, so untaken ones may now lie before the old cursor.
    gCursor = 0;
}

long nextsortedrecord() {
    while (gCursor < SortTable.size() && SortTable[gCursor].bTaken) ++gCursor;
    if (gCursor >= SortTable.size()) return -1;
    SortTable[gCursor].bTaken = 1;
    return SortTable[gCursor++].lRecord;
}

void cleartakenmarks(long count) {
    for (long i = 0; i < count && size_t(i) < SortTable.size(); ++i) SortTable[size_t(i)].bTaken = 0;
    gCursor = 0;
}

// The cursor can stay where it is: extra marks do not break its rule, and nextsortedrecord steps
// over them.
void takefirstentries(long count) {
    for (long i = 0; i < count && size_t(i) < SortTable.size(); ++i) SortTable[size_t(i)].bTaken = 1;
}

}  // namespace qvx
