// The text view feed: how a record reaches the plain-text view. The record
// window begins a feed, the record display composer hands over the record's
// lines one string at a time (each ended with CR) with the range of a
// highlighted search term, and its structure diagram, and the record window
// ends the feed, which shows the top of the new text.
#pragma once

#include <cstdint>

namespace qvx {

// Before a record: the store and the selection are emptied.
void begintextfeed();
// Feeds a NUL-ended string: code 15 before the character numbered iHiFrom,
// code 14 after the one numbered iHiTo (-1 and -1: no highlight).
// Characters count from 0; a pair CR CR is fed as one CR and counted once.
void feedtext(const char* text, int iHiFrom, int iHiTo);
// Adds the structure in memory as a diagram line that paints the
// structure of query slot `attribute`; a structure without objects adds nothing.
void feeddiagram(uint32_t attribute);
// After the record.
void endtextfeed();
// Shows the top of the text.
void showtexttop();

}  // namespace qvx
