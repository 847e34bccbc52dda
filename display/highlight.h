// Query-term highlighting: the words of the current query wrapped in
// "<high>" ... "</high>" in the fields they apply to. A search row's terms
// apply to a field when the [HIGHLIGHT] list of the row's index names the
// field's index. Matching ignores case, skips tags and entities whole and
// respects word boundaries.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qvx {

// A layout has marked the terms of its field itself: AddSgmlText does not
// mark the chunk again. Cleared by the composers before every mask row.
extern uint32_t bHighlightDone;

// The query text of each row of the search mask, in row order: a search
// puts the rows it ran here, a reloaded history entry its rows (which stay
// once the screen takes them, search/savedquery.h).
constexpr int kRowTexts = 100;
extern std::optional<std::string> ghRowText[kRowTexts];
// ghRowText[r] = texts[r] for the first rows, the others cleared.
void sethighlightrows(const std::vector<std::string>& texts);

// The terms of every search row that applies to field nField (a display-mask
// row when bByIndex is 0, a 0-based index when 1). Returns 1.
int highlightterms(std::string& text, int nField, int bByIndex);

// highlightterms by index on one field's text; sets bHighlightDone. Returns 1.
int highlightfield(std::string& text, int nField);

// 1 when the highlight list of index nRowIndex names field nField's index.
int rowhighlightsfield(int nField, int nRowIndex);

// The next term of a row text from `pos`: operator words (strings 1011-1013)
// skipped, a term after '"' runs to the closing quote. Returns the characters
// consumed; `term` empty at the end of the text.
size_t nexthighlightterm(const std::string& text, size_t pos, std::string& term);

// 0 when `term` matches the text at `pos` (case ignored; tags, symbol bytes
// and a tag right after the match taken into the span, *matchLength), -1
// otherwise.
int matchterm(const std::string& text, size_t pos, const std::string& term, size_t* matchLength);

// The sub-dictionary titles a SUBS term may name, with their one-letter codes.
struct SubDictionary {
    const char* title;
    const char* code;
};
extern const SubDictionary kSubDictionaries[7];

}  // namespace qvx
