// Molecular formulae in element order: carbon, hydrogen, then the other
// elements alphabetically.
#pragma once

#include <cstddef>

namespace qvx {

// Formulae are worked on in a block of this size; longer ones are cut.
constexpr size_t kFormulaBlock = 1000;

// Writes `formula` in element order into out (outSize bytes, the result is
// cut to fit). A formula containing "-ALL" or "-ONLY" is copied unchanged.
void hillorder(const char* formula, char* out, size_t outSize);

// Takes the element `symbol` with its count out of the formula: the first
// place where the symbol is followed by the end, a blank, an upper-case
// letter or a digit. The taken text goes to out and is blanked in the
// formula. Returns 1, or 0 when the element is not there.
int takeelement(char* formula, const char* symbol, char* out, size_t outSize);

// Takes the alphabetically first remaining element token (an upper-case
// letter with the lower-case letters and digits after it); of two tokens
// where one is a prefix of the other, the earlier stays the choice. Returns 1,
// or 0 when no token is left.
int takefirstelement(char* formula, char* out, size_t outSize);

}  // namespace qvx
