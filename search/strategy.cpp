/*
 * Turns the rows of a search into one readable line and a set of field records, and stores both as
 * a history entry. The line and the records are built by separate walks over the same rows, and
 * both skip rows without text, so they describe the same rows in the same order. The history link
 * holds only pointers to the input and the structure searcher and reads them when it is called, so
 * both must outlive it.
 */
#include "search/strategy.h"

#include "search/historystore.h"
#include "search/searchstate.h"
#include "support/resource.h"
#include "support/vubit.h"
#include "textdb/masks.h"

namespace qvx {

namespace {

// The strategy's word of a connector code.
std::string Word(int code) {
    return LangString(code == kConnOr ? 1127 : code == kConnNot ? 1126 : 1125);
}

// Trailing blanks go so that the slash follows the label directly; a label of blanks only becomes
// empty.
std::string Label(int nRow) {
    std::string s = searchfieldlabel(nRow);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

// Example: a leading structure query, searchOrder 2 and one row labelled Title with connector 1
// and text gold give "Search Structure NOT Title/gold"; the row's own OR is not used.
std::string strategytext(const SearchInput& in, bool structureDrawn) {
    std::string text;
    bool first = true;
    bool afterStructure = false;
    // The first element has no connector word but for a NOT row in a search
    // without a structure query.
    auto element = [&](int code, const std::string& body, bool row) {
        if (!first) text += " " + Word(code) + " ";
        else if (row && code == kConnNot && !structureDrawn) text += Word(code) + " ";
        text += body;
        first = false;
    };
    if (structureDrawn && in.structureFirst) {
        element(in.searchOrder, "Search Structure", false);
        afterStructure = true;
    }
    for (const SearchRowInput& r : in.rows) {
        if (!rowholdstext(r.text)) continue;
        // The first row after a leading structure query is joined to it by
        // the structure connector.
        element(afterStructure ? in.searchOrder : r.connector, Label(r.nRow) + "/" + r.text, true);
        // Reached only by a row with text, so empty rows before it do not use up the structure
        // connector.
        afterStructure = false;
    }
    if (structureDrawn && !in.structureFirst) element(in.searchOrder, "Search Structure", false);
    return text;
}

std::vector<HistoryRow> strategyrows(const SearchInput& in) {
    std::vector<HistoryRow> rows;
    for (const SearchRowInput& r : in.rows) {
        if (!rowholdstext(r.text)) continue;
        HistoryRow h;
        h.nField = searchfieldindex(r.nRow);
        if (getrowrestriction(r.nRow) != 0) h.nField = -h.nField;
        h.connector = r.connector;
        h.text = r.text;
        h.nRow = r.nRow;
        rows.push_back(std::move(h));
    }
    return rows;
}

int buildstrategy(void* hWnd, const SearchInput& in, bool structureDrawn) {
    const std::string text = strategytext(in, structureDrawn);
    return addhistoryentry(text.c_str(), hWnd, nWhichList, 1, strategyrows(in));
}

void HistoryStoreLink::buildstrategy(void* owner) {
    // Without a structure searcher no query counts as drawn. The cast is needed because querydrawn
    // is not const.
    const bool drawn = structures_ && const_cast<StructureSearcher*>(structures_)->querydrawn();
    qvx::buildstrategy(owner, *input_, drawn);
}

int HistoryStoreLink::reloadselected(void* owner, long* plHits) {
    const int sel = selection ? selection() : nHistorySel;
    if (sel < 0) return -1;
    if (!loadhistoryentry(owner, sel, kBitsText, 1, 1, plHits, nullptr)) return 0;
    // The selection moves only after a successful load; a failed one leaves nHistorySel as it was.
    nHistorySel = sel;
    return 1;
}

void HistoryStoreLink::refreshhistorylist(void* owner) {
    if (refresh) refresh(owner);
}

}  // namespace qvx
