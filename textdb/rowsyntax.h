// Search-row syntax: the range rewrite, the row check, and the cutting of a
// row into terms and operators for the evaluator.
//
// A row alternates terms and operators separated by blanks:
//   term      word | "quoted text" | 'quoted text' | SIGN value | ( sub-row )
//   SIGN      =  <=  <  >=  >  and the range codes 14 (lower) / 15 (upper)
//   operator  AND / OR / NOT words of the language (any case),
//             NTW NTS NTP[distance] on full-text indexes only
#pragma once

#include <string>

namespace qvx {

// Operator codes (low nibble) and relational codes (high nibble).
enum RowOperator { kOpAnd = 0, kOpOr = 1, kOpNot = 2, kOpNtw = 3, kOpNts = 4, kOpNtp = 5 };
enum RowRelation : int {
    kRelNone = 0x00,
    kRelLessEq = 0x20,
    kRelLess = 0x30,
    kRelGreaterEq = 0x40,
    kRelGreater = 0x50,
    kRelUpper = 0x60,
    kRelLower = 0x70,
};
const char kRangeLower = 14;
const char kRangeUpper = 15;

// Row properties, reset at the start of every row.
extern int bProximity;
extern int bFullTextIndex;
extern int nRowTerms;
extern int nProximityDistance;

void resetrowsyntax();

// Rewrites "low - high" outside quotes into the internal range form
// (code 14 before the lower bound, the AND word, code 15 before the upper).
// Returns the row as typed when nothing is rewritten or the rewrite gives up.
std::string rewriteranges(void* owner, const std::string& row);

// What the check needs to know about the row's first index.
struct RowCheckContext {
    bool referenceIndex = false;  // edition 2 and the index of the field tagged SURN
};

// Checks a row without changing it. On FALSE, *cError is 9 (operator last) or
// 12 (no operator where one belongs), which the caller handles by retrying the
// row as one quoted phrase, or 0 when a message was shown already.
int checklineformat(void* owner, const char* row, int bSingleTerm, unsigned char* cError,
                    const RowCheckContext& ctx);

// The retry rule: for errors 9 and 12 a row without a double quote is searched
// again as one phrase. Returns true and sets `quoted` when the row is retried;
// false after showing message 9 or 12.
bool quoterow(void* owner, const std::string& row, unsigned char cError, std::string& quoted);

// Cuts the next term out of the writable text at `pos` (a terminator is written
// after it) and returns its start, or nullptr when only blanks remain. The
// relational code goes to *relation; *next receives where to read on.
char* nextterm(void* owner, char* pos, int* relation, char** next);

// Cuts and classifies the next word at `pos`: an operator code, or -1 at the
// end of the text or for any other word. *next receives where to read on.
int nextoperator(char* pos, char** next);

// The operator code of one word (-1 if it is none); sets the proximity state.
int operatorcode(const std::string& word);

}  // namespace qvx
