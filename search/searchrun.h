// The search run: one press of Search. Every row with text is searched in
// order and folded into bit list 2 by its connector (the first one's OR taken
// as AND, which the strategy and the history then say), the structure query is
// searched before or after the rows, the two results are combined by the
// structure connector, a restricted search is ANDed with the previous hits,
// and list 2 becomes the current hit list (also kept in list 11).
//
// Bit lists of a run:
//   0   all records; list 2 starts as a copy of it
//   1   structure hits as text records (the structure searcher fills it)
//   2   the result
//   3   the start list's copy for the engine (a lone "*" term), freed at the end
//   11  previous hits: the start list of a restricted search; the result after
//   12, 13  main-entry mapping
//
// A run needs four things from outside, each a small interface below with a
// default that does nothing (or the engine's rows):
//   RowSearcher        one row through the engine (rewriteranges, runsearchline)
//   StructureSearcher  the structure query (doremote: 1 hits in list 1, 2 no
//                      query, 0 failed after its own message)
//   HistoryLink        the history entry of a search (buildstrategy), and the
//                      selected entry made current again after a search
//                      without result
//   SearchView         what the user sees: counts, thermometer, Stop, beeps,
//                      the cursor, the row edits, the search-complete dialog,
//                      and the browse index dialog's query text (step 2)
#pragma once

#include <string>
#include <vector>

namespace qvx {

// One row, in the order rows fold: its mask row (0-based), connector code
// (0 AND, 1 OR, 2 NOT) and text.
struct SearchRowInput {
    int nRow = 0;
    int connector = 0;
    std::string text;
};

struct SearchInput {
    std::vector<SearchRowInput> rows;
    bool restrictToHits = false;   // start from list 11
    bool entryLevel = false;       // edition 2: main entries only
    bool structureFirst = false;   // the structure query before the rows
    int searchOrder = 0;           // structure result to text result
    bool showCompleteMsg = false;  // the search-complete dialog at the end
    int currentRow = 0;            // the entry of `rows` the browse text goes into
};

// A row holds text when it has a character other than a blank.
bool rowholdstext(const std::string& text);
// A row's text on one line: each line break (CR LF, CR, LF) and TAB a blank,
// as every row is read before it is searched.
std::string rowonline(const std::string& text);

class RowSearcher {
public:
    virtual ~RowSearcher() = default;
    // Searches `text` as mask row nRow (0-based) and folds it into list 2 by
    // the connector: the row's hits, the new total in *plTotal; -1 after the
    // row's message. The default is the engine's.
    virtual long searchrow(void* owner, const std::string& text, int nRow, int connector,
                           long* plTotal);
};

class StructureSearcher {
public:
    virtual ~StructureSearcher() = default;
    // A structure query is drawn (it counts as a step of the thermometer).
    virtual bool querydrawn() { return false; }
    // Searches the query within bit list `list`: 1 hits as text records in
    // list 1, 2 no query, 0 failed (reported by it).
    virtual int doremote(void* owner, int list) { return 2; }
    // The Stop button while the structure search runs (command 423).
    virtual void stop() {}
    // "Structure Drawing" (421): the structure program to draw the query in.
    virtual void drawquery() {}
    // The view-hits option (450) changed.
    virtual void viewhitschanged() {}
};

class HistoryLink {
public:
    virtual ~HistoryLink() = default;
    // A search with a result: its strategy text becomes a history entry.
    virtual void buildstrategy(void* owner) {}
    // A search without result: the selected history entry's hits go into
    // list 2. -1 none selected, 0 not loaded, 1 loaded (*plHits its count).
    virtual int reloadselected(void* owner, long* plHits) { return -1; }
    // The history list shows the history again.
    virtual void refreshhistorylist(void* owner) {}
};

class SearchView {
public:
    virtual ~SearchView() = default;
    // Step 2: the browse index dialog is open and its query edit holds
    // `*text`. The run then clears the screen (clearscreen) and searches that
    // text in the current row.
    virtual bool browsetext(std::string* text) { return false; }
    virtual void clearscreen() {}
    virtual void setrowtext(int entry, const std::string& text) {}

    virtual void waitcursor(bool on) {}
    virtual void enableinputs(bool on) {}
    // The total: what it shows now, and a new text (a count as "%ld", " ").
    virtual std::string total() { return total_; }
    virtual void settotal(const std::string& text) { total_ = text; }
    // Entry `entry` of the input's rows: its hit count, or "" when empty.
    virtual void rowhits(int entry, const std::string& text) {}
    virtual void structurehits(const std::string& text) {}
    virtual void showthermometer() {}
    virtual void paintthermometer() {}
    virtual void hidethermometer() {}
    virtual void stopbutton(bool shown) {}
    virtual void beep() {}
    // The search is over: buttons that follow the current list, the focus.
    virtual void searchended() {}
    virtual void searchcomplete() {}

private:
    std::string total_ = " ";
};

// The structure searcher of the search screen's runs (installed by the
// structure link; null without one).
extern StructureSearcher* pScreenStructureSearcher;

struct SearchLinks {
    void* owner = nullptr;  // owner of the boxes (the main window)
    RowSearcher* rows = nullptr;
    StructureSearcher* structures = nullptr;
    HistoryLink* history = nullptr;
    SearchView* view = nullptr;
};

// How a run ended.
enum SearchOutcome : int {
    kSearchIgnored,  // a search was running already
    kSearchRefused,  // the work list could not be had (message 178); nothing changed
    kSearchFailed,   // a row failed: lists 2 and 11, the current list and the total as before
    kSearchNothing,  // nothing searched (or the structure search failed): the selected entry is current
    kSearchDone,     // a result in list 2 and list 11, a history entry made
};

// Runs the search. Null links take the defaults.
SearchOutcome runsearch(SearchInput& input, const SearchLinks& links);

// Row `entry` of the input: 1 when it was empty or searched, 0 when the
// search must stop.
int searchrow(const SearchInput& input, int entry, const SearchLinks& links);

// Edition 2: replaces the hits of list nList by their main entries (the
// nearest main entry at or below each hit, from the main-entry bit file).
// Without the file the list is left as it is.
void mapreftomainentries(int nList);

// The main-entry bit file of the current database: its Text path with ".ENT".
std::string mainentryfile();

// Run state the screen and the structure search read.
extern unsigned bTextSearched;        // a row was searched in this search
extern unsigned bRowSearchOk;         // the row being searched has not failed
extern long lLastRowTotal;            // total of list 2 after the last searched row
extern unsigned bStrucSearchInSearch; // the structure search of a run is running
extern unsigned bRowsSearched;        // a row was searched since the screen was built

}  // namespace qvx
