// The strategy text: the readable form of a finished search, which titles
// its history entry, and the history link of the search run that makes the
// entry (buildstrategy) or makes the selected entry current again.
//
// Elements in order: the structure query when one is drawn and runs first,
// each row with text, the structure query when it runs after the rows.
// Each is its connector part and its body:
//   body        a row: its field label, "/", its text; the structure query:
//               "Search Structure"
//   connector   the first element: none, but for a NOT row while no
//               structure query is drawn: the word (1126) and a blank; a
//               later one: a blank, the word (1125 AND, 1127 OR, 1126 NOT)
//               and a blank. The structure query's
//               connector, and that of the first row after it, is the
//               structure connector; every other row's is its own.
#pragma once

#include <string>
#include <vector>

#include "search/historyfile.h"
#include "search/searchrun.h"

namespace qvx {

// The strategy text of the rows of `in` (those with text are elements).
std::string strategytext(const SearchInput& in, bool structureDrawn);
// The field records of the rows with text: the row's first index (negated
// for a restricted row), its connector, text and mask row.
std::vector<HistoryRow> strategyrows(const SearchInput& in);
// Composes the strategy text of the search just run and adds its history
// entry (the hits in the current hit list); 1 when added.
int buildstrategy(void* hWnd, const SearchInput& in, bool structureDrawn);

// The search run's history link over the history store: a search with a
// result becomes an entry; a search without result makes the selected
// entry current again. `input` is the run's input (read when the entry is
// made, after the run has put the browse text into it).
class HistoryStoreLink : public HistoryLink {
public:
    HistoryStoreLink(const SearchInput* input, const StructureSearcher* structures = nullptr)
        : input_(input), structures_(structures) {}
    void buildstrategy(void* owner) override;
    int reloadselected(void* owner, long* plHits) override;
    void refreshhistorylist(void* owner) override;
    // The history list's selection (the Windows side reads its list box);
    // unset: nHistorySel.
    int (*selection)() = nullptr;
    // Refills the history list; unset: nothing to refill.
    void (*refresh)(void* owner) = nullptr;

private:
    const SearchInput* input_;
    const StructureSearcher* structures_;
};

}  // namespace qvx
