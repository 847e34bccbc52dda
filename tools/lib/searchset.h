// A generated data set for testing and timing searches, random searches over
// it in the row form `qvxq search` reads, and their answers worked out by
// brute force over the records.
//
// Fields (one term each): NAME and SYN (words made of syllables, capitals,
// REVERSE INDEXING for left truncation), CODE ("K" and a number, alternative
// index CODE2), WT (an integer 1..999 on a plain index), TEMP (a signed
// decimal -300.0 .. 300.0, one place, [SIGNED] 500), FORM (a formula in
// mixed case, a case-sensitive index), DENS (an unsigned decimal 0.00 ..
// 99.99, two places) and TEXT (a plain index of words and numbers typed as
// text: 6, 06, 2.5, -4). Search mask 1 rows: "Name" (NAME), "Synonym"
// (SYN), "Any name" (NAME and SYN), "Code" (CODE), "Weight" (WT), "Any code"
// (CODE and its alternative CODE2), "Temperature" (TEMP), "Density" (DENS),
// "Text" (TEXT). Search mask 2 (the query language's captions) is an INI
// mask with a row per index, captioned with the index name.
//
// Row semantics the answers follow: within a row terms and groups combine
// strictly left to right from the subset (all records); a range folds by the
// operator written before it; a term without hits in CODE takes CODE2's;
// the indexes of a row are ORed, but the operand of a NOT (a term or a
// group) is looked up in every index of the row (within such a group, in
// the one index); the result starts as every record and each row folds
// into it by its own connector, the first row's included (a first row with
// OR is ANDed, with NOT gives every record without its hits). Numbers: on
// WT, TEMP and DENS a bound is compared with its value as typed and a range
// written high to low is the range it names; a number alone is taken to
// the field's places (halves away from zero). On TEXT a term is its key
// (capitals; digits alone right-justified to the key size of 10), and
// bounds compare keys byte by byte (a range of two digit terms written high
// to low is turned round).
#pragma once

#include <random>
#include <string>
#include <vector>

#include "textdb/keyform.h"

namespace qvxtools {

struct DataSetDescription;

struct SearchSetRecord {
    std::string name, syn, code, code2;
    long weight = 0;
    long temp10 = 0;  // TEMP in tenths
    std::string form;
    long dens100 = 0;  // DENS in hundredths
    std::string text;  // TEXT
};

// Index numbers (0-based) of the fields.
enum SearchSetIndex {
    kSetName, kSetSyn, kSetCode, kSetCode2, kSetWeight, kSetTemp, kSetForm, kSetDens, kSetText, kSetIndexes
};

struct SearchSet {
    std::vector<SearchSetRecord> records;
};

// `count` records from `seed` (the same seed gives the same records).
SearchSet MakeSearchSet(unsigned seed, long count);
// The data-set description (the builder's .qds text) of the set.
std::string SearchSetDescription(const SearchSet& set);
// The text of index i (SearchSetIndex) of a record, and the key settings
// the description gives that index.
std::string SearchSetField(const SearchSetRecord& r, int index);
qvx::KeyIndex SearchSetKeyIndex(int index);
// The description as ParseDataSet reads SearchSetDescription's text, made
// without the text.
bool SearchSetDataSet(const SearchSet& set, DataSetDescription* d, std::string* error);
// Builds the data set into `dir` (its INIT file is dir/gen.ini) with the key
// B-trees and postings of every index, plain and compressed, and their
// direct trees.
bool BuildSearchSet(const SearchSet& set, const std::string& dir, std::string* error);

// A term of a generated row, for brute force.
struct SearchTerm {
    enum Kind { kExact, kPrefix, kSuffix, kRange, kRel } kind = kExact;
    std::string text;  // capitals, without its wildcard; TEXT: the key of a term or a bound
    std::string hiText;  // TEXT: the key of a range's upper bound
    long lo = 0, hi = 0;  // numbers in thousandths, as typed (a range: as written)
    int rel = 0;  // 2 <=, 3 <, 4 >=, 5 >
};

// An item of a row: a term or a parenthesised group, with the operator
// written before it (0 AND, 1 OR, 2 NOT; the first item's is 0).
struct SearchItem {
    int op = 0;
    bool group = false;
    SearchTerm term;
    std::vector<SearchItem> items;
};

struct SearchRowQuery {
    int connector = 0;  // 0 and, 1 or, 2 not
    std::string caption, text;
    std::vector<SearchItem> items;  // what `text` says
};
using SearchQuery = std::vector<SearchRowQuery>;

// A search of 2 to `maxRows` rows with mixed connectors (the first row's too), truncation, ranges,
// relational terms and one level of parentheses.
SearchQuery RandomSearch(std::mt19937& rng, const SearchSet& set, int maxRows = 5);
// The records (0-based, ascending) the search must find.
std::vector<long> BruteForceSearch(const SearchSet& set, const SearchQuery& query);
// The rows as `qvxq search` reads them: CONNECTOR TAB CAPTION TAB TEXT lines.
std::string FormatSearch(const SearchQuery& query);
// The answer as `qvxq search` prints it: "hits N" and one record a line.
std::string FormatHits(const std::vector<long>& hits);

}  // namespace qvxtools
