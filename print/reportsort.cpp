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
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    return c;
}

int allocsorttable(long nEntries) {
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

void sortreporttable() {
    const bool second = iSortSecondary >= 0;
    const bool desc1 = bSortPrimaryDesc != 0, desc2 = bSortSecondaryDesc != 0;
    std::stable_sort(SortTable.begin(), SortTable.end(),
                     [&](const ReportSortEntry& a, const ReportSortEntry& b) {
                         int c = std::memcmp(a.key1, b.key1, 21);
                         if (c != 0) return desc1 ? c > 0 : c < 0;
                         if (!second) return false;
                         c = std::memcmp(a.key2, b.key2, 21);
                         return desc2 ? c > 0 : c < 0;
                     });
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

void takefirstentries(long count) {
    for (long i = 0; i < count && size_t(i) < SortTable.size(); ++i) SortTable[size_t(i)].bTaken = 1;
}

}  // namespace qvx
