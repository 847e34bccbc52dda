/*
 * Keeps the working history in a temporary file and adds, loads and removes its entries. These
 * operations read the whole file into a HistoryImage and have it walked before they use it, so
 * createhistoryfile has to run first. addhistoryentry and savestructurehistory append through
 * AppendEntry, removehistoryentry rewrites the file, and loadhistoryentry brings back a hit list
 * and, for a query, the saved search rows. The shared selection and dirty flag are updated after a
 * successful write. Dialogs and window updates go through the installed HistoryUi.
 */
#include "search/historystore.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "config/ini.h"
#include "search/savedquery.h"
#include "search/searchrun.h"
#include "search/searchstate.h"
#include "support/debuglog.h"
#include "support/host.h"
#include "support/hostfile.h"
#include "support/resource.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"
#include "textdb/masks.h"
#include "textdb/specfile.h"

namespace qvx {

std::string ofHistory;
int nHistoryCount = 0;
int nHistoryStrucCount = 0;
int nHistorySel = -1;
uint32_t bHistoryDirty = 0;
std::string szHistoryName;
// Carries a default title into the name dialog and the entered one back out, at most 500 bytes of
// it.
std::string szLineText;
std::string szCombineExpression;

namespace {

HistoryUi gNoUi;
HistoryUi* gUi = &gNoUi;

// DatabasePart writes this text into titles and checkhistorydatabase searches for it, so a change
// would keep files already saved from being matched by name.
const char kDatabasePart[] = " / (database ";

// The bytes of bit list nList.
std::vector<uint8_t> ListBytes(int nList) {
    GlobalBlock b;
    b.bytes.resize(size_t(GetBitsSize(nList)));
    if (!CopyBits(nList, &b, 0)) b.bytes.clear();
    return b.bytes;
}

// Bit list nList from `n` bytes (the bits past its records cleared).
void PutList(int nList, const uint8_t* p, size_t n) {
    GlobalBlock b;
    b.bytes.assign(p, p + n);
    // Cleared over its whole range first, so that no bits of the former contents remain where the
    // bytes do not reach.
    ClearBits(nList, 0, GetBitsCount(nList) - 1, 0);
    CopyBits(nList, &b, 1);
}

long Hits(int nList) { return lRecordCount > 0 ? CountBits(nList, 0, lRecordCount - 1) : 0; }

// The title's database part: " / (database NAME)" and, with sub-databases,
// " / (ALIAS)".
std::string DatabasePart(bool withName) {
    std::string s;
    if (withName) {
        int db = nCurrentDatabase >= 1 && nCurrentDatabase <= kMaxDatabases ? nCurrentDatabase : 1;
        s = std::string(kDatabasePart) + InitSettings.szDatabaseName[db - 1] + ")";
    }
    if (InitSettings.nNumSlaves > 0) s += std::string(" / (") + CurrentDb().szAlias + ")";
    return s;
}

bool StartsNoCase(const char* text, const char* prefix) {
    for (; *prefix; ++text, ++prefix)
        if (std::tolower(static_cast<unsigned char>(*text)) != std::tolower(static_cast<unsigned char>(*prefix)))
            return false;
    return true;
}

// Writes `text` + `list` as the entry after the walked ones, then its
// directory entry; the file ends with the new data. 1, or 0 after 180/181
// (the directory then still ends before the new data).
int AppendEntry(void* hWnd, const HistoryImage& image, uint8_t flags, const std::vector<uint8_t>& text,
                const std::vector<uint8_t>& list, int32_t hits) {
    std::FILE* f = std::fopen(ofHistory.c_str(), "r+b");
    if (!f) {
        ErrorBoxText(hWnd, 180, (" " + ofHistory).c_str());
        return 0;
    }
    const size_t end = image.end();
    const int n = int(image.entries.size());
    std::vector<uint8_t> dir(image.bytes.begin(), image.bytes.begin() + kHistoryDirSize);
    // This sets the new entry and the end mark behind it, and both are written below, 26 bytes.
    // The callers refuse a history of 254 entries, so n is at most 253 and the second entry
    // exists.
    puthistoryentry(dir.data(), n, flags, uint32_t(text.size()), uint32_t(list.size()), hits);
    bool ok = std::fseek(f, long(end), SEEK_SET) == 0 && std::fwrite(text.data(), 1, text.size(), f) == text.size() &&
              std::fwrite(list.data(), 1, list.size(), f) == list.size() && std::fflush(f) == 0;
    // The directory last: until it is written the file is the history before.
    ok = ok && std::fseek(f, long(n) * kHistoryEntrySize, SEEK_SET) == 0 &&
         std::fwrite(&dir[size_t(n) * kHistoryEntrySize], 1, 2 * kHistoryEntrySize, f) == 2 * kHistoryEntrySize;
    // The call stands before && so that it also runs after a failure, when it cuts the file back
    // to its old end.
    ok = HostTruncate(f, long(ok ? end + text.size() + list.size() : end)) && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        ErrorBoxText(hWnd, 181, (" " + ofHistory).c_str());
        return 0;
    }
    return 1;
}

}  // namespace

void (*pfnResetBitLists)() = nullptr;

void HistoryUi::resetbitlists() {
    if (pfnResetBitLists) pfnResetBitLists();
}

HistoryUi* sethistoryui(HistoryUi* ui) {
    HistoryUi* old = gUi;
    gUi = ui ? ui : &gNoUi;
    return old;
}
HistoryUi& historyui() { return *gUi; }

// The first "%ld", else the first "%d", is replaced as text, and other percent signs stay as they
// are: "Set %d" with 4 gives "Set 4". A string with neither comes back unchanged.
std::string numberedstring(int id, long n) {
    std::string s = LangString(id);
    for (const char* f : {"%ld", "%d"}) {
        size_t at = s.find(f);
        if (at != std::string::npos) return s.replace(at, std::strlen(f), std::to_string(n));
    }
    return s;
}

int readhistoryimage(void* hWnd, const std::string& path, HistoryImage* out, bool bListSize) {
    out->entries.clear();
    HostReadResult r = HostReadFile(path, &out->bytes);
    if (r == kHostNotOpened) {
        ErrorBoxText(hWnd, 180, (" " + path).c_str());
        return 0;
    }
    // A file that was opened but not read counts as too short, so it gets message 182 and not 180.
    // A list size of -1 turns off that check of the walk.
    HistoryFault fault = r == kHostRead ? walkhistory(out->bytes.data(), out->bytes.size(),
                                                      bListSize ? GetBitsSize(kBitsSubset) : -1, &out->entries)
                                        : kHistoryShort;
    if (fault != kHistoryValid) {
        DebugLogf("history file %s: %s", path.c_str(), historyfaulttext(fault));
        out->entries.clear();
        ErrorBoxText(hWnd, 182, (" " + path).c_str());
        return 0;
    }
    return 1;
}

int readworkinghistory(void* hWnd, HistoryImage* out) { return readhistoryimage(hWnd, ofHistory, out); }

int createhistoryfile(void* hWnd) {
    // The old file goes while ofHistory still names it; afterwards its path would be lost.
    deletehistoryfile(hWnd);
    ofHistory = host().TempFileName("qvx");
    if (ofHistory.empty()) {
        ErrorBox(hWnd, 180);
        return 0;
    }
    std::vector<uint8_t> dir = emptyhistorydirectory();
    std::FILE* f = std::fopen(ofHistory.c_str(), "wb");
    bool ok = f && std::fwrite(dir.data(), 1, dir.size(), f) == dir.size();
    // Buffered bytes may fail to reach the file until it is closed, so a failing close counts as a
    // failed write.
    if (f && std::fclose(f) != 0) ok = false;
    DebugLogf("history file %s", ofHistory.c_str());
    if (!ok) {
        ErrorBoxText(hWnd, 181, (" " + ofHistory).c_str());
        return 0;
    }
    return 1;
}

void deletehistoryfile(void*) {
    if (!ofHistory.empty()) std::remove(ofHistory.c_str());
    ofHistory.clear();
}

// Has three uses. Without bLoad and pCopy it reports the hit count, and nothing is loaded; with
// pCopy the list goes into the copy and bit list nList is untouched; otherwise nList receives it.
// In the last two, bQuery also restores the search rows of a kind-1 entry.
int loadhistoryentry(void* hWnd, int nEntry, int nList, int bQuery, int bLoad, long* plHits,
                     HistoryCopy* pCopy) {
    if (nEntry < 0 || nEntry > kHistoryMaxEntries || nList < 0 || nList > 9) return 0;
    HistoryImage image;
    if (!readworkinghistory(hWnd, &image)) return 0;
    if (nEntry >= int(image.entries.size())) return 0;
    const HistoryEntry& e = image.entries[size_t(nEntry)];
    if (plHits) *plHits = e.hits;
    if (!bLoad && !pCopy) return 1;
    const uint8_t* text = image.bytes.data() + e.textAt;
    if (bQuery && e.kind() == kHistoryQuery) {
        restorehistoryquery(hWnd, text, e.textLen, e.flags);
        if (pCopy) pCopy->text.assign(text, text + e.textLen);
    }
    const uint8_t* list = image.bytes.data() + e.listAt;
    if (pCopy) {
        pCopy->flags = e.flags;
        pCopy->textLen = e.textLen;
        pCopy->listLen = e.listLen;
        pCopy->hits = e.hits;
        // A list that is not to be used is replaced by zeros of the same length, so the copy keeps
        // its size but holds no hits.
        if (e.hits == -1) pCopy->list.assign(e.listLen, 0);
        else pCopy->list.assign(list, list + e.listLen);
    } else {
        PutList(nList, list, e.hits == -1 ? 0 : e.listLen);
    }
    // Counted from the loaded bits and not taken from the entry, whose count may be -1.
    if (bLoad && !pCopy) lSavedTotal = Hits(nList);
    return 1;
}

std::string historyentrytitle(const HistoryImage& image, int nEntry) {
    if (nEntry < 0 || nEntry >= int(image.entries.size())) return "";
    const HistoryEntry& e = image.entries[size_t(nEntry)];
    return historytitle(image.bytes.data() + e.textAt, e.textLen);
}

int removehistoryentry(void* hWnd, int nEntry) {
    HistoryImage image;
    if (!readworkinghistory(hWnd, &image)) return 0;
    if (nEntry < 0 || nEntry >= int(image.entries.size())) return 0;
    std::vector<uint8_t> out = emptyhistorydirectory();
    const std::string combination = LangString(1175);
    int n = 0;
    for (int i = 0; i < int(image.entries.size()); ++i) {
        if (i == nEntry) continue;
        const HistoryEntry& e = image.entries[size_t(i)];
        puthistoryentry(out.data(), n++, e.flags, e.textLen, e.listLen, e.hits);
        // An offset and not a pointer, because the insert may move the vector's storage.
        const size_t textAt = out.size();
        out.insert(out.end(), image.bytes.begin() + long(e.textAt), image.bytes.begin() + long(e.listAt + e.listLen));
        // A combination names entries by number: those after the removed
        // entry go down by one (other titles, and a default combination
        // title, keep their numbers).
        char* title = reinterpret_cast<char*>(&out[textAt]);
        if (e.kind() == kHistoryCombination && std::strncmp(title, combination.c_str(), combination.size()) != 0)
            renumberhistorytitle(title, historytitle(&out[textAt], e.textLen).size(), nEntry + 1);
    }
    if (!host().SaveFileSafely(ofHistory, out.data(), out.size())) {
        ErrorBoxText(hWnd, 181, (" " + ofHistory).c_str());
        return 0;
    }
    // Removing the selected entry leaves none selected. With 4 selected, removing 2 moves the
    // selection to 3, which is the same entry at its new index.
    if (nHistorySel == nEntry) nHistorySel = -1;
    else if (nHistorySel > nEntry) --nHistorySel;
    bHistoryDirty = 1;
    return 1;
}

// Returns 1 also when the setting calls for no dialog; pShown tells the two cases apart.
// szLineText offers the default text and takes the answer, and it stays as it was when the dialog
// returns 0.
int namesearchdialog(void* hWnd, int bStructure, bool* pShown) {
    int nTemplate = 0;
    switch (InitSettings.iNameSearch) {
        case 1: nTemplate = 20; break;
        case 2: nTemplate = 40; break;
        case 3: nTemplate = bStructure ? 40 : 0; break;
        default: break;
    }
    if (pShown) *pShown = nTemplate != 0;
    if (!nTemplate) return 1;
    std::string text = szLineText;
    if (!historyui().namesearch(hWnd, nTemplate, &text)) return 0;
    if (text.size() > 500) text.resize(500);
    szLineText = text;
    return 1;
}

int addhistoryentry(const char* pszText, void* hWnd, int nList, int nMode, const std::vector<HistoryRow>& rows) {
    HistoryImage image;
    if (!readworkinghistory(hWnd, &image)) return 0;
    if (int(image.entries.size()) >= kHistoryMaxEntries) return 0;
    std::string strategy = pszText ? pszText : "";
    while (!strategy.empty() && (strategy.back() == '\r' || strategy.back() == '\n' || strategy.back() == ' '))
        strategy.pop_back();
    const int number = int(image.entries.size()) + 1;
    std::string title = nMode == 1 ? (InitSettings.bStrategyInHistory && pszText ? strategy : numberedstring(1137, number))
                                   : numberedstring(1185, number);
    ClearBits(kBitsMarked, 0, GetBitsCount(kBitsMarked) - 1, 0);
    szLineText = title;
    // The expression becomes the title without a dialog, which keeps its entry numbers where
    // renumberhistorytitle can adjust them after a removal.
    if (nMode == 2 && InitSettings.iNameSearch == 3 && !szCombineExpression.empty()) {
        title = szCombineExpression;
    } else {
        bool shown = false;
        if (!namesearchdialog(hWnd, 0, &shown)) return 0;
        if (shown && !szLineText.empty()) title = szLineText;
        else if (szLineText.empty()) szLineText = title;
    }
    title += DatabasePart(true);
    const int kind = nMode == 1 ? kHistoryQuery : kHistoryCombination;
    int form = historyform(nSearchMask);
    std::vector<HistoryRow> records = nMode == 1 ? rows : std::vector<HistoryRow>{};
    // Rows that share their first index (a row of NAME, another of NAME and
    // SYNS) cannot be found again by it: such an entry names its mask rows.
    bool byIndex = true;
    for (const HistoryRow& r : records)
        if (r.nRow >= 0 && findmaskrow(r.nField, kMaskSearch) != r.nRow) byIndex = false;
    if (!byIndex) {
        // With the bit cleared, form 36 becomes 32, and nField then holds the mask row;
        // restorehistoryquery tests the same bit to tell which it reads.
        form &= ~kHistoryFormIndexNumbers;
        for (HistoryRow& r : records) r.nField = r.nRow;
    }
    std::vector<uint8_t> text = historytextpart(title, kind, form, records);
    // Slot 2 with a query gives 2 * 4 + 1 = 9; slot() and kind() take the byte apart again.
    const uint8_t flags = uint8_t(nCurrentSlave * 4 + kind);
    if (!AppendEntry(hWnd, image, flags, text, ListBytes(nList), int32_t(Hits(nList)))) return 0;
    nHistorySel = int(image.entries.size());
    nHistoryCount = int(image.entries.size()) + 1;
    bHistoryDirty = 1;
    if (nMode == 2 && InitSettings.bCombineHistoryScreen) historyui().clearsearchrows();
    return 1;
}

// From the structure list, kBitsStrucText is saved with slot 0 and no database text in the title;
// otherwise nWhichList is saved with the current slot. Each exit calls enablebuttons, so a further
// return would need the call too.
int savestructurehistory(void* hWnd, int bFromStructureList, int bQuiet) {
    HistoryImage image;
    if (!readworkinghistory(hWnd, &image) || int(image.entries.size()) >= kHistoryMaxEntries) {
        historyui().enablebuttons();
        return 0;
    }
    const int number = int(image.entries.size()) + 1;
    const std::string byDefault = numberedstring(bFromStructureList ? 1138 : 1179, number);
    szLineText = byDefault;
    ClearBits(kBitsMarked, 0, GetBitsCount(kBitsMarked) - 1, 0);
    if (!bQuiet && !namesearchdialog(hWnd, 1)) {
        historyui().enablebuttons();
        return 0;
    }
    if (szLineText.empty()) szLineText = byDefault;
    std::string title = szLineText;
    if (!bFromStructureList) title += DatabasePart(false);
    const int nList = bFromStructureList ? kBitsStrucText : nWhichList;
    const uint8_t flags = uint8_t(bFromStructureList ? kHistoryStructure : nCurrentSlave * 4 + kHistoryStructure);
    const long hits = Hits(nList);
    if (!AppendEntry(hWnd, image, flags, historytextpart(title, kHistoryStructure, 0, {}), ListBytes(nList),
                     int32_t(hits))) {
        historyui().enablebuttons();
        return 0;
    }
    ++nHistoryStrucCount;
    nHistorySel = int(image.entries.size());
    nHistoryCount = int(image.entries.size()) + 1;
    bHistoryDirty = 1;
    if (InitSettings.bCombineHistoryScreen) {
        historyui().clearsearchrows();
        historyui().showhitcount(std::to_string(hits));
    }
    historyui().enablebuttons();
    return 1;
}

void restorehistoryquery(void* hWnd, const uint8_t* pText, size_t nLen, uint8_t bFlags) {
    // Freed before the text is checked, so the former query does not survive a text that cannot be
    // taken apart.
    freesavedquery();
    if (!pText || nLen == 0) return;
    HistoryText t;
    if (parsehistorytext(pText, nLen, kHistoryQuery, &t) != kHistoryValid || !t.hasQuery) return;
    clearsavedrows();
    const bool mapped = (t.form & kHistoryFormIndexNumbers) != 0;
    for (const HistoryRow& r : t.rows) {
        // With the index-number bit set, nField is mapped to its row in the present search mask.
        // Without it nField is the row itself, and the index is looked up from that.
        const int row = mapped ? findmaskrow(r.nField, kMaskSearch) : r.nField;
        const bool inMask = row >= 0 && row < nMaskRows && row < kMaxMaskRows;
        const int field = mapped ? r.nField : inMask ? searchfieldindex(row) : -1;
        // A negative index, as a restricted row has, is not stored here; the text of such a row is
        // kept by row below.
        if (field >= 0 && field < indexcount() && field < kSavedFields) ghFieldText[field] = r.text;
        if (!inMask) continue;
        gSavedConnector[row] = uint8_t(r.connector);
        ghRowText[row] = r.text;
    }
    bSavedQuery = 1;
    if (!InitSettings.bCombineHistoryScreen) bRowsSearched = bRestrictToHits;
}

// Two tests decide: each hit list must have the byte size of the open database's lists, and the
// first entry's title must name the current database. An empty history passes.
int checkhistorydatabase(void* hWnd, const HistoryImage& image) {
    bool belongs = true;
    for (const HistoryEntry& e : image.entries)
        if (e.listLen != uint64_t(GetBitsSize(kBitsSubset))) belongs = false;
    if (belongs && !image.entries.empty()) {
        const std::string title = historyentrytitle(image, 0);
        size_t at = title.find(kDatabasePart);
        // A title without the database part counts as naming database 1.
        int n = 1;
        if (at != std::string::npos) {
            const char* name = title.c_str() + at + std::strlen(kDatabasePart);
            // 0 remains when no configured name fits, and it equals no current database, so such a
            // file is refused.
            n = 0;
            for (int db = 1; db <= InitSettings.nNumDatabases && !n; ++db) {
                // The closing bracket belongs to the comparison, so that "NEWS)" is not taken for
                // a database called "NEW".
                const std::string want = std::string(InitSettings.szDatabaseName[db - 1]) + ")";
                if (StartsNoCase(name, want.c_str())) n = db;
            }
        }
        belongs = n == (nCurrentDatabase >= 1 ? nCurrentDatabase : 1);
    }
    if (belongs) return 1;
    ErrorBox(hWnd, 204);
    return 0;
}

}  // namespace qvx
