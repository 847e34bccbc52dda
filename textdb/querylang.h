// The query language: fields compared with values and combined with AND, OR
// and NOT (and-not), evaluated into query sets through a table of callbacks.
//
// Tokens (blanks, tabs, CR and LF between them are skipped):
//   "(" ")" "=" "<" "<=" ">" ">="
//   "..."        a word: the text between double quotes; a backslash is
//                dropped and keeps the next character (\" is a quote); a
//                text that ends inside the quotes ends the tokens there
//   other runs up to a blank, tab, CR, LF, ( ) < = > or the end, in order:
//     AND OR NOT (any letter case) | #digits: previous result n |
//     digits: integer | digits.digits, .digits, digits.: decimal | word
//
// Grammar: query : expr
//   expr : expr AND expr | expr NOT expr    (equal, left to right)
//        | expr OR expr                     (weaker, left to right)
//        | #n | word = word/integer/decimal | word < <= > >= integer/decimal
//        | ( expr )
// A complete expression followed by a token that cannot continue it answers
// that expression (the rest is ignored and its offset reported); a text that
// ends before a query is complete answers none. A combination with a missing
// operand answers none. Nesting is kept on the heap, limited by memory only.
#pragma once

#include <cstddef>
#include <string>

namespace qvx {

struct QuerySet;
struct QueryDatabase;
struct QueryIndex;

using QueryOpenFn = QueryIndex* (*)(QueryDatabase* db, const std::string& name);
using QueryCloseFn = void (*)(QueryIndex* index);
using QueryCompareFn = QuerySet* (*)(QueryIndex* index, const std::string& value);
using QueryCreateFn = QuerySet* (*)(long lBits);
using QueryFreeFn = void (*)(QuerySet* set);
// Combine into the first set and answer it (none on failure).
using QueryCombineFn = QuerySet* (*)(QuerySet* dest, const QuerySet* source);
using QueryNotFn = QuerySet* (*)(QuerySet* set);

struct QueryCallbacks {
    QueryOpenFn open = nullptr;
    QueryCloseFn close = nullptr;
    QueryCompareFn equal = nullptr, less = nullptr, lessEqual = nullptr, greater = nullptr,
                   greaterEqual = nullptr;
    QueryCreateFn create = nullptr;  // registered, not used by the grammar
    QueryFreeFn free = nullptr;
    QueryCombineFn andSets = nullptr, orSets = nullptr;
    QueryNotFn notSet = nullptr;
};
extern QueryCallbacks gQueryCallbacks;

void SetIndexCallbacks(QueryOpenFn open, QueryCloseFn close, QueryCompareFn equal, QueryCompareFn less,
                       QueryCompareFn lessEqual, QueryCompareFn greater, QueryCompareFn greaterEqual);
void SetSetCallbacks(QueryCreateFn create, QueryFreeFn free, QueryCombineFn andSets, QueryCombineFn orSets,
                     QueryNotFn notSet);

// The set of an earlier result n (a new set, which the parse frees or
// answers), or none.
using QueryResolver = QuerySet* (*)(long n, void* context);

// Parses and evaluates `text`; the caller owns the answer. *pIgnoredAt gets
// the offset of the text after a complete query that was not used
// (std::string::npos when there is none). No memory answers none.
QuerySet* ParseQuery(QueryDatabase* db, const std::string& text, QueryResolver resolver, void* context,
                     size_t* pIgnoredAt = nullptr);

}  // namespace qvx
