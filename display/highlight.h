// Query-term highlighting: the words of the current query wrapped in
// "<high>" ... "</high>" in the fields they apply to.
//
// Until the query terms are matched, both routines leave the text as it is;
// highlightfield still marks the field as done, so a chunk is never marked
// twice once matching lands.
#pragma once

#include <cstdint>
#include <string>

namespace qvx {

// A layout has marked the terms of its field itself: AddSgmlText does not
// mark the chunk again. Cleared by the composers before every mask row.
extern uint32_t bHighlightDone;

// The terms of every search row that applies to field nField (a display-mask
// row when bByIndex is 0, a 0-based index when 1). Returns 1.
int highlightterms(std::string& text, int nField, int bByIndex);

// highlightterms by index on one field's text; sets bHighlightDone. Returns 1.
int highlightfield(std::string& text, int nField);

}  // namespace qvx
