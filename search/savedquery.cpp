/*
 * Holds a saved query's hit counts, connectors, field texts and total, and hands its rows to the
 * screen once. restoresavedquery passes the rows to the view one by one, then calls
 * freesavedquery, which empties the shared arrays through clearsavedrows and drops the flag.
 */
#include "search/savedquery.h"

#include <algorithm>
#include <vector>

#include "search/connectors.h"
#include "search/searchrun.h"

namespace qvx {

std::optional<std::string> ghRowHits[kMaxMaskRows];
std::optional<std::string> ghFieldText[kSavedFields];
long lSavedTotal = 0;
uint32_t bSavedQuery = 0;
uint8_t gSavedConnector[kMaxMaskRows] = {};

void clearsavedrows() {
    for (auto& t : ghRowText) t.reset();
    for (auto& t : ghRowHits) t.reset();
    for (auto& t : ghFieldText) t.reset();
    for (uint8_t& c : gSavedConnector) c = kConnAnd;
    lSavedTotal = 0;
}

void freesavedquery() {
    clearsavedrows();
    bSavedQuery = 0;
}

void restoresavedquery(void*, SavedQueryView& view) {
    if (bRowsSearched || bRestrictToHits) view.showtotal(std::to_string(lSavedTotal));
    for (int r = 0; r < nMaskRows && r < kMaxMaskRows; ++r) {
        // This points into ghRowText, which freesavedquery resets below, so a view that keeps the
        // text has to copy it during setrow.
        const std::string* text = ghRowText[r] ? &*ghRowText[r] : nullptr;
        // The size check leaves out rows for which ghMaskOps has no element.
        if (ghMaskOps && size_t(r) < ghMaskOps->size()) ghMaskOps->data()[r] = gSavedConnector[r];
        view.setrow(r, rowconnectorword(maskconnector(r)), text, ghRowHits[r] ? *ghRowHits[r] : " ");
    }
    // The rows the screen now shows are the current query: their texts stay
    // for the highlighter once the saved query is freed.
    std::vector<std::optional<std::string>> shown(ghRowText, ghRowText + kRowTexts);
    freesavedquery();
    std::copy(shown.begin(), shown.end(), ghRowText);
}

}  // namespace qvx
