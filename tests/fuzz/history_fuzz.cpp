// The history file's walk on arbitrary bytes: every entry it accepts lies
// inside the file, in order, and its text part takes apart; a text part
// rebuilt from what was taken apart takes apart to the same title and
// (a search's) rows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "search/historyfile.h"

using namespace qvx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<HistoryEntry> entries;
    HistoryFault f = walkhistory(data, size, -1, &entries);
    if (entries.size() > size_t(kHistoryEntries - 1)) std::abort();
    size_t at = kHistoryDirSize;
    for (const HistoryEntry& e : entries) {
        if (e.textAt != at || e.listAt != e.textAt + e.textLen || e.listAt + e.listLen > size) std::abort();
        at = e.listAt + e.listLen;
        HistoryText t;
        if (parsehistorytext(data + e.textAt, e.textLen, e.kind(), &t) != kHistoryValid) std::abort();
        if (!t.hasQuery) continue;
        std::vector<uint8_t> again = historytextpart(t.title, e.kind(), t.form, t.rows);
        HistoryText u;
        if (parsehistorytext(again.data(), again.size(), e.kind(), &u) != kHistoryValid) std::abort();
        // Only a search keeps its rows.
        if (e.kind() != kHistoryQuery) t.rows.clear();
        if (u.title != t.title || u.rows.size() != t.rows.size()) std::abort();
        for (size_t i = 0; i < t.rows.size(); ++i)
            if (u.rows[i].text != t.rows[i].text || u.rows[i].nField != t.rows[i].nField) std::abort();
    }
    if (f == kHistoryValid && historyend(entries) > size) std::abort();
    // A title renumbered keeps its length.
    if (!entries.empty()) {
        const HistoryEntry& e = entries.front();
        std::vector<char> title(data + e.textAt, data + e.textAt + e.textLen);
        renumberhistorytitle(title.data(), title.size(), 1 + int(size % 255));
        if (title.size() != e.textLen) std::abort();
    }
    return 0;
}
