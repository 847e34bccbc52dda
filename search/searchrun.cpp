#include "search/searchrun.h"

#include <memory>
#include <string>

#include "config/ini.h"
#include "display/highlight.h"
#include "search/bitfile.h"
#include "search/searchstate.h"
#include "support/debuglog.h"
#include "support/resource.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"
#include "textdb/lookup.h"
#include "textdb/rowsearch.h"
#include "textdb/rowsyntax.h"
#include "textdb/specfile.h"
#include "textdb/thermometer.h"

namespace qvx {

StructureSearcher* pScreenStructureSearcher = nullptr;


unsigned bTextSearched = 0;
unsigned bRowSearchOk = 1;
long lLastRowTotal = 0;
unsigned bStrucSearchInSearch = 0;
unsigned bRowsSearched = 0;

bool rowholdstext(const std::string& text) { return text.find_first_not_of(' ') != std::string::npos; }

std::string rowonline(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        out += c == '\r' || c == '\n' || c == '\t' ? ' ' : c;
    }
    return out;
}

long RowSearcher::searchrow(void* owner, const std::string& text, int nRow, int connector,
                            long* plTotal) {
    std::string row = rewriteranges(owner, text);
    return runsearchline(owner, row, nRow + 1, connector, plTotal, 0, 0);
}

namespace {

long Count(int list) {
    long n = lRecordCount;
    return n > 0 ? CountBits(list, 0, n - 1) : 0;
}

std::string Number(long n) { return std::to_string(n); }

// dst := src over the records.
void CopyList(int dst, int src) {
    if (!DuplicateBits(dst, src, lRecordCount)) AllocBits(dst, lRecordCount);
}

void FreeList(int list) { ClearBits(list, 0, 0, 1); }

// Where a saved list's copy is made: its memory is kept from one search to
// the next (a search saves the same lists each time).
struct SavedPlace {
    SavedBits bits;
    bool busy = false;
};
SavedPlace gKeep2, gKeep11, gKeep0;

// A copy of a bit list, put back as it was; made in `place` unless a run
// within a run (a callback that searches) holds it, then in its own.
class SavedList {
public:
    SavedList(int list, SavedPlace& place) : list_(list), place_(place.busy ? nullptr : &place) {
        if (place_) place_->busy = true;
        SaveBits(list, &Saved());
    }
    ~SavedList() {
        if (place_) place_->busy = false;
    }
    SavedList(const SavedList&) = delete;
    SavedList& operator=(const SavedList&) = delete;
    void Restore() { RestoreBits(list_, Saved()); }

private:
    SavedBits& Saved() { return place_ ? place_->bits : own_; }
    int list_;
    SavedPlace* place_;
    SavedBits own_;
};

struct Defaults {
    RowSearcher rows;
    StructureSearcher structures;
    HistoryLink history;
    SearchView view;
};

// The links with defaults in place of the null ones.
struct Links {
    void* owner;
    RowSearcher& rows;
    StructureSearcher& structures;
    HistoryLink& history;
    SearchView& view;
};

Links Fill(const SearchLinks& l, Defaults& d) {
    return Links{l.owner, l.rows ? *l.rows : d.rows, l.structures ? *l.structures : d.structures,
                 l.history ? *l.history : d.history, l.view ? *l.view : d.view};
}

int SearchOneRow(const SearchInput& input, int entry, const Links& l) {
    const SearchRowInput& row = input.rows[size_t(entry)];
    if (!rowholdstext(row.text)) {
        l.view.rowhits(entry, "");
        return 1;
    }
    DebugLog("incr thissearch from search.c");
    ++thissearch;
    long total = 0;
    long hits = l.rows.searchrow(l.owner, row.text, row.nRow, row.connector, &total);
    if (hits < 0) return 0;
    lLastRowTotal = total;
    l.view.settotal(Number(total));
    nRowTermsDone = 0;
    l.view.paintthermometer();
    l.view.rowhits(entry, Number(hits));
    bRowsSearched = 1;
    bTextSearched = 1;
    return 1;
}

// One structure search within `list`; true when it found hits (list 1).
bool StructureSearch(const Links& l, int list) {
    bThermometerHalf = 0;
    bStrucSearchInSearch = 1;
    bool hits = false;
    l.view.stopbutton(true);
    nRowTerms = 100;
    nRowTermsDone = 0;
    int r = l.structures.doremote(l.owner, list);
    if (r == 0) bTextSearched = 0;
    if (r == 1) {
        hits = true;
        l.view.structurehits(Number(Count(kBitsStrucText)));
    }
    l.view.stopbutton(false);
    bStrucSearchInSearch = 0;
    return hits;
}

}  // namespace

std::string mainentryfile() { return changeextension(CurrentDb().szText, ".ENT"); }

int searchrow(const SearchInput& input, int entry, const SearchLinks& links) {
    if (entry < 0 || size_t(entry) >= input.rows.size()) return 1;
    Defaults d;
    return SearchOneRow(input, entry, Fill(links, d));
}

void mapreftomainentries(int nList) {
    AllocBits(kBitsRefMap1, lRecordCount);
    AllocBits(kBitsRefMap2, lRecordCount);
    if (lRecordCount > 0) ClearBits(kBitsRefMap2, 0, lRecordCount - 1, 0);
    const std::string path = mainentryfile();
    if (!loadbitfile(kBitsRefMap1, path)) {
        DebugLogf("no main-entry file, list %d kept: %s", nList, path.c_str());
    } else {
        long n = Count(nList);
        long h = -1;
        for (long i = 0; i < n; ++i) {
            h = NextSetBit(nList, h + 1);
            if (h < 0) break;
            DebugLogf("find bit %ld 's entry", h);
            if (NextSetBit(kBitsRefMap1, h) == h) {
                DebugLogf("bit %ld is a main entry", h);
                SetBits(kBitsRefMap2, h, h);
                continue;
            }
            long m = PrevSetBit(kBitsRefMap1, h);  // h itself when there is none
            if (m >= 0 && m < h) {
                DebugLogf("bit %ld is a main entry for deriv %ld", m, h);
                SetBits(kBitsRefMap2, m, m);
            } else {
                DebugLog("error finding main entry");
            }
        }
        CopyList(nList, kBitsRefMap2);
    }
    FreeList(kBitsRefMap1);
    FreeList(kBitsRefMap2);
}

SearchOutcome runsearch(SearchInput& input, const SearchLinks& links) {
    Defaults d;
    const Links l = Fill(links, d);

    DebugLog("SEARCHING");
    bRefSearch = 0;
    if (bSearchRunning) return kSearchIgnored;
    bRowSearchOk = 1;
    DebugLog(input.structureFirst ? "doing sss before text search" : "doing text before sss search");

    std::string browse;
    if (l.view.browsetext(&browse)) {
        l.view.clearscreen();
        for (SearchRowInput& r : input.rows) r.text.clear();
        if (input.currentRow >= 0 && size_t(input.currentRow) < input.rows.size()) {
            input.rows[size_t(input.currentRow)].text = browse;
            l.view.setrowtext(input.currentRow, browse);
        }
    }
    for (SearchRowInput& r : input.rows) r.text = rowonline(r.text);
    // The result starts as every record: the first row with text is ANDed
    // with it (by OR it would be every record); a NOT stays "all but".
    for (SearchRowInput& r : input.rows)
        if (rowholdstext(r.text)) {
            if (r.connector == kConnOr) r.connector = kConnAnd;
            break;
        }
    l.view.waitcursor(true);

    // What a failed row puts back.
    SavedList saved11(kBitsPrevious, gKeep11);
    const int savedWhich = nWhichList;
    const std::string savedTotal = l.view.total();

    const int start = input.restrictToHits ? kBitsPrevious : kBitsSubset;
    nWhichList = start;
    if (bDebugLog)
        DebugLogf("search2.c 1: setting nwhichlist to %d,bits=%ld", nWhichList, Count(nWhichList));

    // The work list: the start's copy (made at once, unless the entry file
    // is read into it first).
    const bool entryLevel = cDataType == 2 && input.entryLevel;
    const bool workMade = !entryLevel && DuplicateBits(kBitsWork, start, lRecordCount);
    if (!workMade && !AllocBits(kBitsWork, lRecordCount)) {
        ErrorBoxText(l.owner, 178, " (search work list)");
        nWhichList = savedWhich;
        l.view.waitcursor(false);
        return kSearchRefused;
    }

    // Entry level narrows the start list for this search only: list 0 is
    // put back afterwards (list 11 takes the result anyway).
    std::unique_ptr<SavedList> saved0;
    if (entryLevel) {
        DebugLog("ENTRY LEVEL SEARCH");
        const std::string path = mainentryfile();
        DebugLog(path.c_str());
        if (loadbitfile(kBitsWork, path)) {
            if (bDebugLog)
                DebugLogf("AND LIST WITH FILE-list3=%ld,whichlist=%d", Count(kBitsWork), nWhichList);
            if (start == kBitsSubset) saved0.reset(new SavedList(kBitsSubset, gKeep0));
            ANDBITLISTS(kBitsWork, start);
            if (bDebugLog)
                DebugLogf("ANDED LIST WITH FILE-nWhichList=%ld", Count(start));
        }
    }
    if (!workMade) CopyBits(kBitsWork, GetBitsHandle(start), 1);

    bTextSearched = 0;
    bSearchRunning = 1;
    l.view.enableinputs(false);
    l.view.settotal(" ");
    l.view.structurehits("");
    for (size_t i = 0; i < input.rows.size(); ++i) l.view.rowhits(int(i), "");
    // List 2 is made again here: what it held is set aside whole (no copy;
    // a locked list is copied).
    AsideBits aside2;
    std::unique_ptr<SavedList> saved2;
    if (!SetAsideBits(kBitsText, &aside2)) saved2.reset(new SavedList(kBitsText, gKeep2));
    initsearchresult(kBitsSubset);

    bool anyText = false;
    nSearchSteps = 0;
    for (const SearchRowInput& r : input.rows)
        if (rowholdstext(r.text)) {
            ++nSearchSteps;
            anyText = true;
        }
    if (l.structures.querydrawn()) ++nSearchSteps;
    thissearch = 0;
    nRowTermsDone = 0;
    if (nSearchSteps > 0) l.view.showthermometer();

    // Everything the run holds is given back the same way at its end.
    auto finish = [&]() {
        bSearchRunning = 0;
        l.view.enableinputs(true);
        if (saved0) saved0->Restore();
        l.view.waitcursor(false);
        FreeList(kBitsWork);
    };

    bool strucHits = false;
    if (input.structureFirst) {
        thissearch = 0;
        strucHits = StructureSearch(l, start);
    }

    for (size_t i = 0; i < input.rows.size(); ++i) {
        bRowSearchOk = 1;
        if (!SearchOneRow(input, int(i), l)) {
            // A failed row ends the search: nothing of it is kept.
            bRowSearchOk = 0;
            bTextSearched = 0;
            if (saved2) saved2->Restore(); else PutBackBits(kBitsText, &aside2);
            saved11.Restore();
            nWhichList = savedWhich;
            l.view.settotal(savedTotal);
            finish();
            l.view.hidethermometer();
            l.view.searchended();
            return kSearchFailed;
        }
    }
    DebugLog("finished text search here");
    // The rows searched are the current query: the records mark their terms.
    for (auto& t : ghRowText) t.reset();
    for (const SearchRowInput& r : input.rows)
        if (r.nRow >= 0 && r.nRow < kRowTexts) ghRowText[r.nRow] = r.text;

    if (cDataType == 2 && bRefSearch) {
        DebugLog("was a REF search in there somewhere");
        mapreftomainentries(kBitsText);
    }

    if (!input.structureFirst) {
        const int within = input.searchOrder == kConnAnd && anyText ? kBitsText : start;
        nWhichList = within;
        if (bDebugLog)
            DebugLogf("search2.c 2: setting nwhichlist to %d,bits=%ld", nWhichList, Count(nWhichList));
        strucHits = StructureSearch(l, within);
        nRowTermsDone = 0;
    }

    if (bTextSearched || strucHits) {
        if (!bTextSearched) {
            CopyList(kBitsText, kBitsStrucText);
        } else if (strucHits) {
            switch (input.searchOrder) {
                case kConnAnd: ANDBITLISTS(kBitsStrucText, kBitsText); break;
                case kConnOr: ORBITLISTS(kBitsStrucText, kBitsText); break;
                default:
                    // The part that ran first is kept.
                    if (input.structureFirst) {
                        NOTBITLISTS(kBitsStrucText, kBitsText);  // 2 := 1 AND NOT 2
                    } else {
                        // 2 := 2 AND NOT 1, through the work list (list 1 stays).
                        CopyBits(kBitsWork, GetBitsHandle(kBitsStrucText), 1);
                        NOTBITLISTS(kBitsText, kBitsWork);
                        CopyBits(kBitsText, GetBitsHandle(kBitsWork), 1);
                    }
                    break;
            }
        }
    } else if (bRowSearchOk && lRecordCount > 0) {
        ClearBits(kBitsText, 0, lRecordCount - 1, 0);
    }

    nWhichList = start;
    if (bDebugLog)
        DebugLogf("search2.c 3: setting nwhichlist to %d,bits=%ld", nWhichList, Count(nWhichList));
    if (bRowSearchOk && start == kBitsPrevious) {
        ANDBITLISTS(kBitsPrevious, kBitsText);
        l.view.settotal(Number(Count(kBitsText)));
    }
    CopyList(kBitsPrevious, kBitsText);
    nWhichList = kBitsText;
    if (bDebugLog)
        DebugLogf("search2.c 4: SAVE TO BITS 11 and setting nwhichlist to %d,bits=%ld", nWhichList,
                  Count(nWhichList));
    finish();
    if (lLastRowTotal == 0) l.view.beep();

    const bool result = bTextSearched || strucHits;
    if (result) {
        if (strucHits || bRefSearch) l.view.settotal(Number(Count(kBitsText)));
        l.history.buildstrategy(l.owner);
    } else {
        // The list made current is the previous hits from now on.
        long hits = 0;
        int r = l.history.reloadselected(l.owner, &hits);
        if (r < 0) CopyList(kBitsText, kBitsSubset);
        if (r != 0) {
            nWhichList = kBitsText;
            CopyList(kBitsPrevious, kBitsText);
        }
    }
    l.view.hidethermometer();
    bTextSearched = 0;
    l.history.refreshhistorylist(l.owner);
    l.view.searchended();
    if (!strucHits) l.view.beep();
    if (input.showCompleteMsg) l.view.searchcomplete();
    return result ? kSearchDone : kSearchNothing;
}

}  // namespace qvx
