// The browse index dialog's rules without its windows: what a text typed
// into the position edit positions the list at, what adding a term and OK
// insert, and where the dialog's controls go over the search screen.
#pragma once

#include <string>
#include <vector>

namespace qvx {

// Position edit: at most this many characters are taken.
constexpr size_t kBrowsePositionMax = 64;
// The first characters of a line are its count; the term starts after them.
constexpr size_t kBrowseLinePrefix = 7;

// Operators of combo 600, in its order: the words of strings 1125, 1127 and
// 1126 (AND, OR, NOT), then the relational ones.
enum BrowseOperator : int { kOpAndWord, kOpOrWord, kOpNotWord, kOpLess, kOpGreater, kOpLessEq, kOpGreaterEq, kOpRange };
constexpr int kBrowseOperators = 8;
constexpr int kBrowseDefaultOperator = kOpOrWord;
std::vector<std::string> browseoperators();

// On the references index a typed prefix becomes its letter: the first
// min(length, 5) characters compared in any case with AUTH= PTEE= RTAG=
// TITL= VOLN= YEAR=, the first that matches replaced by A P R T V Y.
std::string shortenreferenceprefix(const std::string& typed);
// The term to position the list at (at most 64 characters, the prefix
// shortened on the references index, leading blanks skipped); empty: back
// to the first term.
std::string browsepositionterm(const std::string& typed, bool refIndex);

// Whether an added term goes in double quotes: every term of the second
// list, and terms with a hyphen, a blank or an asterisk.
bool browsetermquoted(const std::string& term, bool secondList);
// The term of a list line (from its eighth character); false for a line
// too short to hold one.
bool browselineterm(const std::string& line, std::string* term);
// What adding line `line` inserts at the caret of a target holding
// `target` (or over its selection, without an operator); empty when nothing
// is added.
std::string browseaddtext(const std::string& line, const std::string& target, bool hasSelection, int op,
                          bool secondList);
// What OK adds at the end of a row edit that holds `row`: the operator word
// when the row holds text and the operator is a word, then the query text.
std::string browseoktext(const std::string& row, const std::string& query, int op);

// Where the dialog and its list and query edit go: the dialog over the
// search-screen container (screen position left, top; client size w x h),
// with b the OK button's height and e the position edit's.
struct BrowseRect {
    int x = 0, y = 0, w = 0, h = 0;
};
struct BrowseLayout {
    BrowseRect dialog, list, query;
};
BrowseLayout browsedialoglayout(int containerTop, int w, int h, int b, int e);

}  // namespace qvx
