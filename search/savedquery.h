// The saved query rows: what a reloaded history entry puts back into the
// search screen (its rows' texts and connectors, texts by field), kept
// until the screen takes them (restoresavedquery) or they are dropped
// (freesavedquery). Printing and reports read them while bSavedQuery is set.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "display/highlight.h"
#include "search/searchstate.h"

namespace qvx {

constexpr int kSavedFields = 100;

// ghRowText (display/highlight.h): the text per mask row.
static_assert(kRowTexts == kMaxMaskRows, "one row text per mask row");
extern std::optional<std::string> ghRowHits[kMaxMaskRows];   // hit-count text per row
extern std::optional<std::string> ghFieldText[kSavedFields]; // text per index number
// Connector code per row: the screen's connectors (ghMaskOps) take them only
// when the rows go back to the screen, so the buttons and the search agree.
extern uint8_t gSavedConnector[kMaxMaskRows];
extern long lSavedTotal;                                     // the total shown with them
extern uint32_t bSavedQuery;                                 // a saved query is present

// Every row and field text cleared, every connector AND and the saved total
// 0 (the flag stays).
void clearsavedrows();
// Drops every saved row and resets the saved state.
void freesavedquery();

// Where restoresavedquery puts the saved rows.
class SavedQueryView {
public:
    virtual ~SavedQueryView() = default;
    virtual void showtotal(const std::string& text) {}
    // Row nRow's connector word, its text (null: left as it is) and its hit count.
    virtual void setrow(int nRow, const std::string& connector, const std::string* text,
                        const std::string& hits) {}
};
// Puts the saved rows into `view` and their connectors into ghMaskOps (the
// total only when a row was searched since the screen was set up, or the
// search is restricted), then frees them.
void restoresavedquery(void* hWnd, SavedQueryView& view);

}  // namespace qvx
