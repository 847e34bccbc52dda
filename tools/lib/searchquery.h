// Random query-language queries over a generated search set (its search
// mask 2 captions every index by its name), one a line as `qvxq query`
// reads them, and their answers as it prints them, worked out by brute
// force over the records.
//
// What the queries hold: captions in any letter case (sometimes quoted, now
// and then one the mask does not have), '=' with exact values, quoted
// values, '*' at either end and inside, '?'; the four comparisons on WT,
// TEMP and DENS (integers and decimals written as 12, 12., .5, 12.5;
// negative values with '=' only) and on TEXT (numbers: 6, 06, 2.49); AND, OR and NOT in any case, with and without
// parentheses; #n of earlier answers (also ones not made yet); queries that
// break off (none) and complete queries with text after them.
//
// Semantics the answers follow: AND and NOT (and-not) bind equally and more
// strongly than OR, all to the left; a term that fails (unknown caption, #n
// without an answer) makes the query answer none; text values compare in
// capitals (FORM as typed), patterns match the whole key; numbers compare
// as numbers (TEMP in tenths, DENS in hundredths); on TEXT a number (a
// sign, digits, perhaps a full stop) is the key of its number taken to a
// whole one, right-justified, compared with the keys byte by byte (so 06
// finds the text 6 and not 06); every answered query becomes the next #n.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "tools/lib/searchset.h"

namespace qvxtools {

// One operand of a query level, with the operator written before it.
struct QueryItem {
    int op = 0;  // 0 AND, 1 OR, 2 NOT; the first item's is not used
    enum Kind { kCompare, kPrevious, kGroup } kind = kCompare;
    int field = 0;                 // SearchSetIndex; -1 a caption the mask does not have
    int cmp = 0;                   // 0 =, 1 <, 2 <=, 3 >, 4 >=
    std::string value;             // as the engine gets it (quotes taken off)
    long tenths = 0;               // WT and TEMP: the value as a number (WT whole, TEMP tenths)
    long previous = 0;             // #n
    std::vector<QueryItem> items;  // a group
};

struct LanguageQuery {
    std::string text;               // the line
    std::vector<QueryItem> items;   // the complete part
    bool complete = true;           // false: the text breaks off, the answer is none
};

// A random query; `answers` is the number of answers so far (for #n).
LanguageQuery RandomLanguageQuery(std::mt19937& rng, const SearchSet& set, long answers);

// The records (0-based, ascending) of the query, false for none; `answers`
// holds the earlier answers, and an answer is added to it.
bool BruteForceQuery(const SearchSet& set, const LanguageQuery& q, std::vector<std::vector<long>>* answers,
                     std::vector<long>* records);

// `count` random queries one a line, and their answers as `qvxq query`
// prints them ("hits N" and the records line, or "none").
void RandomLanguageQueries(std::mt19937& rng, const SearchSet& set, int count, std::string* queries,
                           std::string* expected);

}  // namespace qvxtools
