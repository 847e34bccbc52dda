// Browse sort keys: the order a browse list's terms stand in. The builder
// files each term under its key and the browse dialog turns a typed term into
// the same key before it looks it up, so both sides go through these.
//
// Methods (REORDERBROWSETERMS; other values act as 0):
//   0  the term unchanged
//   1  letters and digits, in capitals                    1,3-Butadiene -> 13BUTADIENE
//   2  chemical name: name words, then the locants        2,4-Dinitrophenol -> DINITROPHENOL24
//      (empty: method 5, then method 1)
//   3  formula: C and H with four-digit counts, then the   C6H12O6 -> C0006H0012O06
//      other elements alphabetically ("001", "05", "12")
//   4  registry number: the part before the first '-'     50-00-0 -> "    50-00-0"
//      right-aligned in six columns, then the rest
//   5  the letters, then the digits, in capitals           2,3-cis -> CIS23
//   6  method 1 for a term beginning with 'T', else 0
//   7  the term without blanks, in capitals
//
// Letters and digits are the ASCII ones. Work areas are bounded and the
// input is cut to them: a key has at most kSortKeyMax characters, methods 2
// and 3 read at most kSortWorkMax characters of the term, a word of method 2
// keeps at most kNameWordDigits digits and kNameWordRest other characters,
// method 5 at most kLetterDigitsMax digits.
#pragma once

#include <cstddef>
#include <string>

namespace qvx {

constexpr size_t kSortKeyMax = 199;
constexpr size_t kSortWorkMax = 999;
constexpr size_t kNameWordDigits = 49;
constexpr size_t kNameWordRest = 199;
constexpr size_t kLetterDigitsMax = 99;

// The sort key of `term` by `method`; an empty term stays empty.
std::string sortkeyof(int method, const std::string& term);
// Rewrites szTerm into the sort key of index iIndex's method (0-based index
// of the open data set).
void sortkey(int iIndex, std::string& szTerm);

std::string alnumsortkey(const std::string& term);
std::string namesortkey(const std::string& term);
std::string formulasortkey(const std::string& term);
std::string cassortkey(const std::string& term);
std::string lettersdigitssortkey(const std::string& term);
std::string removeblanksupper(const std::string& term);

// Tags ('<' with '>' at most nine characters further, no blank between) and
// entities ('&' with ';' at most eleven further, no blank between) removed.
std::string stripmarkup(const std::string& text);

}  // namespace qvx
