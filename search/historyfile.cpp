/*
 * Converts between the bytes of a history file and its entries, in memory alone. Reading goes
 * through walkhistory, which follows the directory, works out where each entry's data lie and has
 * parsehistorytext check the text part. Writers fill a directory with puthistoryentry and build
 * text parts with historytextpart. Both directions share the offsets and markers, so a change to
 * one has to be matched in the other.
 */
#include "search/historyfile.h"

#include <cstdio>
#include <cstring>

#include "isam/flen3.h"

namespace qvx {

const char* historyfaulttext(HistoryFault fault) {
    switch (fault) {
        case kHistoryValid: return "valid";
        case kHistoryShort: return "shorter than its directory";
        case kHistoryNoEnd: return "a directory without an end";
        case kHistoryBadKind: return "an entry of no known kind";
        case kHistoryPastEnd: return "an entry past the end of the file";
        case kHistoryListSize: return "a hit list of another size";
        case kHistoryNoTitleEnd: return "a title without its end";
        case kHistoryBadRecord: return "a search row past its entry";
    }
    return "?";
}

std::string historytitle(const uint8_t* text, size_t size) {
    const void* nul = std::memchr(text, 0, size);
    size_t n = nul ? size_t(static_cast<const uint8_t*>(nul) - text) : size;
    return std::string(reinterpret_cast<const char*>(text), n);
}

namespace {

bool MarkerPair(const uint8_t* p, size_t left) {
    return left >= 8 && LioU32(p) == kHistoryMarker && LioU32(p + 4) == kHistoryMarker;
}

}  // namespace

HistoryFault parsehistorytext(const uint8_t* text, size_t size, int kind, HistoryText* out) {
    HistoryText t;
    const void* nul = std::memchr(text, 0, size);
    if (!nul) return kHistoryNoTitleEnd;
    size_t at = size_t(static_cast<const uint8_t*>(nul) - text);
    t.title.assign(reinterpret_cast<const char*>(text), at);
    ++at;
    // The 9 bytes are the marker pair and the form byte. Without them the text still counts as
    // valid, with hasQuery false and no rows.
    if (kind != kHistoryStructure && MarkerPair(text + at, size - at) && size - at >= 9) {
        t.hasQuery = true;
        t.form = text[at + 8];
        at += 9;
        // Records up to the marker pair; a restricted row of index 1 has the
        // nField 0xFFFFFFFF, so only the pair ends the list.
        while (at < size && !MarkerPair(text + at, size - at)) {
            if (size - at < size_t(kHfHeader)) return kHistoryBadRecord;
            HistoryRow r;
            r.nField = int32_t(LioU32(text + at + kHfField));
            uint32_t cb = LioU32(text + at + kHfTextLen);
            r.connector = text[at + kHfConnector];
            at += kHfHeader;
            // `cb` is compared with what is left after the header, so an oversized length cannot
            // carry `at` past the text part.
            if (cb > size - at || r.connector > 2) return kHistoryBadRecord;
            r.text.assign(reinterpret_cast<const char*>(text + at), cb);
            at += cb;
            t.rows.push_back(std::move(r));
        }
    }
    // `out` is written on success alone; after a fault it keeps what it held.
    if (out) *out = std::move(t);
    return kHistoryValid;
}

HistoryFault walkhistory(const uint8_t* file, size_t size, long listSize,
                         std::vector<HistoryEntry>* entries) {
    if (entries) entries->clear();
    if (size < kHistoryDirSize) return kHistoryShort;
    size_t at = kHistoryDirSize;
    for (int n = 0;; ++n) {
        // Tested before the entry is read, since entry 256 would lie behind the directory.
        if (n == kHistoryEntries) return kHistoryNoEnd;
        const uint8_t* d = file + n * kHistoryEntrySize;
        // As an ordinary flags byte 0xFF would mean slot 63 with kind 3, so kind 3 cannot be given
        // to an entry.
        if (d[kHdFlags] == kHistoryUnused) return kHistoryValid;
        HistoryEntry e;
        e.flags = d[kHdFlags];
        e.textLen = LioU32(d + kHdTextLen);
        e.listLen = LioU32(d + kHdListLen);
        e.hits = int32_t(LioU32(d + kHdHits));
        if (e.kind() == 3) return kHistoryBadKind;
        // Subtracting in this order keeps the unsigned differences from wrapping. With 4000 bytes
        // and `at` 3328, 672 are left; a text of 100 leaves at most 572 for the list.
        if (e.textLen > size - at || e.listLen > size - at - e.textLen) return kHistoryPastEnd;
        if (listSize >= 0 && e.listLen != uint64_t(listSize)) return kHistoryListSize;
        e.textAt = at;
        e.listAt = at + e.textLen;
        HistoryFault f = parsehistorytext(file + e.textAt, e.textLen, e.kind(), nullptr);
        if (f != kHistoryValid) return f;
        at = e.listAt + e.listLen;
        if (entries) entries->push_back(e);
    }
}

size_t historyend(const std::vector<HistoryEntry>& entries) {
    return entries.empty() ? kHistoryDirSize : entries.back().listAt + entries.back().listLen;
}

// Mask 3 gives 2 * 16 + 4 = 36. Masks 1 to 16 give distinct bytes.
int historyform(int nMask) { return ((nMask - 1) * 16 + kHistoryFormIndexNumbers) & 0xFF; }

// Title "A" with one query row "cat" takes 31 bytes: 2 for the title, 8 for the pair, 1 for the
// form, 9 + 3 for the record and 8 for the closing pair.
std::vector<uint8_t> historytextpart(const std::string& title, int kind, int form,
                                     const std::vector<HistoryRow>& rows) {
    std::vector<uint8_t> t(title.begin(), title.end());
    t.push_back(0);
    if (kind == kHistoryStructure) return t;
    auto u32 = [&t](uint32_t v) {
        uint8_t b[4];
        LioPut32(b, v);
        t.insert(t.end(), b, b + 4);
    };
    u32(kHistoryMarker);
    u32(kHistoryMarker);
    t.push_back(uint8_t(form));
    if (kind == kHistoryQuery) {
        for (const HistoryRow& r : rows) {
            u32(uint32_t(r.nField));
            u32(uint32_t(r.text.size()));
            t.push_back(uint8_t(r.connector));
            t.insert(t.end(), r.text.begin(), r.text.end());
        }
    }
    u32(kHistoryMarker);
    u32(kHistoryMarker);
    return t;
}

void puthistoryentry(uint8_t* dir, int n, uint8_t flags, uint32_t textLen, uint32_t listLen,
                     int32_t hits) {
    uint8_t* d = dir + n * kHistoryEntrySize;
    d[kHdFlags] = flags;
    LioPut32(d + kHdTextLen, textLen);
    LioPut32(d + kHdListLen, listLen);
    LioPut32(d + kHdHits, uint32_t(hits));
    // Writing entry n wipes entry n + 1, so entries are written in ascending order. Entry 255 has
    // no successor to mark.
    if (n + 1 < kHistoryEntries) {
        std::memset(d + kHistoryEntrySize, 0, kHistoryEntrySize);
        d[kHistoryEntrySize + kHdFlags] = kHistoryUnused;
    }
}

std::vector<uint8_t> emptyhistorydirectory() {
    std::vector<uint8_t> dir(kHistoryDirSize, 0);
    for (int n = 0; n < kHistoryEntries; ++n) dir[n * kHistoryEntrySize] = kHistoryUnused;
    return dir;
}

// Three digits keep the value at 999 or less. "007" gives 7; "000" gives 0, like a word that is no
// number.
int parsehistoryref(const std::string& word) {
    if (word.empty() || word.size() > 3) return 0;
    int n = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

void renumberhistorytitle(char* title, size_t length, int removed) {
    size_t at = 0;
    while (at < length) {
        while (at < length && title[at] == ' ') ++at;
        size_t end = at;
        while (end < length && title[end] != ' ') ++end;
        const size_t width = end - at;
        int n = parsehistoryref(std::string(title + at, width));
        if (n > removed && n <= 255) {
            char digits[4];
            int k = std::snprintf(digits, sizeof digits, "%d", n - 1);
            // n - 1 has no more digits than n, so it fits the word, and blanking first removes a
            // leftover digit. With entry 3 removed, "1 OR 3 NOT 10" becomes "1 OR ? NOT 9 ".
            std::memset(title + at, ' ', width);
            std::memcpy(title + at, digits, size_t(k));
        } else if (n == removed && n > 0) {
            std::memset(title + at, ' ', width);
            title[at] = '?';
        }
        at = end;
    }
}

}  // namespace qvx
