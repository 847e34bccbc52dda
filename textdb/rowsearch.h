// Search-row evaluation: one typed row of the search screen into a bit list,
// folded into the text-search result (list 2) by the row's connector.
//
// Bit lists used while a row runs:
//   0   the subset: start of every level and of every term
//   2   the text-search result; the row is folded into it
//   5   term lookup's result list; the postings reader's work list
//   7   a term's records, then an index's result, then the row's result
//   8   a parenthesised group
//   9   the OR over the field's indexes
//   10  the row level within one index
//   12  a term's first-index records while its alternative index is searched
//   13  a NOT's operand gathered over the row's other indexes
//
// Within a level terms and groups combine strictly left to right, each by
// the operator written before it (the first is ANDed with the subset); the
// indexes of the field are ORed, but the operand of a NOT (a term or a
// group) is looked up in every index of the field, so a record any of whose
// indexes holds it is excluded; rows fold into list 2 in row order.
#pragma once

#include <cstdint>
#include <string>

#include "textdb/rowsyntax.h"

namespace qvx {

// Row state read by the search screen and the thermometer (nRowTerms is in
// rowsyntax.h, nRowTermsDone in thermometer.h).
extern uint32_t bSearchValid;       // cleared when the row fails its check or its index
extern uint32_t bSearchErrorShown;  // a message about the failing row is already shown
extern uint32_t bRefSearch;         // edition 2: the reference index was searched
extern int32_t nNestDepth;          // 1 at the row level, 2 inside a group
extern uint32_t nLastOperator;      // operator written before the term being evaluated

constexpr int kMaxRowIndexes = 20;   // indexes of one search-mask row
constexpr int kMaxRowTermInfo = 255; // term records kept per index
constexpr int kMaxTermLength = 1023; // characters of one term

// Messages of this module (string 100 + n).
enum : int {
    kMsgSearchFailed = 3,
    kMsgNestedTooDeep = 10,
    kMsgTermTooLong = 11,
    kMsgIndexOpen = 185,  // a key B-tree cannot be opened
    kMsgTooManyTerms = 95,
};

// Where the evaluator gets its terms from: term lookup and the postings
// reader over the open files of an index. The engine's own source is in
// rowsource.cpp; tests install fakes.
class RowTermSource {
public:
    virtual ~RowTermSource() = default;

    // 1 when the index has postings files (quick mode), 0 for direct mode.
    virtual int quickindex(int iIndex) = 0;
    // The index's alternative index (0-based), -1 none.
    virtual int alternativeindex(int iIndex) = 0;

    // Opens the key B-tree (and, for split keys, the postings file) of an
    // index: 1; 0 when the key B-tree will not open; -1 when the postings
    // file will not open. Several indexes may be open at once.
    virtual int openindex(int iIndex) = 0;
    virtual void closeindex(int iIndex) = 0;

    // Empties the quick lists before a fresh term (first operator word 0).
    virtual void freshterm() = 0;
    // A range begins (its lower bound is looked up next).
    virtual void beginrange() {}
    // Looks a term up (the text may be changed) with the operator byte
    // bOp (relational code high nibble, Boolean code low nibble); the
    // matches go into list 5 (direct mode) or the quick lists. -1 refused.
    virtual int lookupterm(char* szTerm, int iIndex, int bOp, long* plHits, int bQuick) = 0;
    // Truncation of the term looked up last.
    virtual int lefttruncated() = 0;
    virtual int righttruncated() = 0;
    // Reads the quick lists into list 7 (restriction -1: main entries only).
    // 1, or 0 on failure.
    virtual int quickunravel(int iIndex, int nRestriction) = 0;

    // Term records (TermInfo pairs) made so far for the current index.
    virtual int termcount() = 0;
    virtual void settermcount(int n) = 0;
    virtual void clearterms() = 0;
    // Frees the quick lists at the end of a row.
    virtual void freequick() = 0;
};

// What a row needs to know about its field and the data set.
struct RowPlan {
    int aIndex[kMaxRowIndexes] = {};  // 0-based index numbers of the row's field
    int nIndexes = 0;
    int nEdition = 1;                 // cDataType
    int nRestriction = 0;             // getrowrestriction of the row (-1 main entries)
    int nRefIndex = -1;               // index of the field tagged SURN (edition 2), -1 none
    int bFullText = 0;                // the first index is a full-text index
    int bAltLeftTrunc = 0;            // [INIT] UseAltIndexLeftTrunc
    int bAltRightTrunc = 0;           // [INIT] UseAltIndexRightTrunc
    long lRecordCount = 0;
    void* hProgressWnd = nullptr;     // passed to the progress hook
};

// Repaints the progress bar after every term (the Windows search screen
// installs it); bThermometerHalf is set to the index's quick flag first.
extern void (*pfnRowProgress)(void* hWnd);

// Checks the row (retrying it as one quoted phrase on errors 9 and 12) and
// evaluates it. `text` may be changed (the quotes of the retry are added).
// Returns the row's own hit count and stores the count of list 2 after the
// fold through plTotal; -1 on failure (its message shown).
long runsearchrow(void* owner, std::string& text, const RowPlan& plan, int nConnector,
                  long* plTotal, RowTermSource& source);

// The row after its check: every index of the field, ORed, folded into list 2.
long searchline(void* owner, const std::string& text, const RowPlan& plan, int nConnector,
                long* plTotal, RowTermSource& source);

// One level (the row or a group) within one index; recursive for groups.
// Its records are in list 10 (the row) or 8 (a group). Returns 0, or -1.
struct RowLevelContext {
    void* owner;
    const RowPlan* plan;
    RowTermSource* source;
    int iIndex;
    int bQuick;
};
long evalterms(const RowLevelContext& ctx, const std::string& text);

// The engine's side, over the open data set (rowsource.cpp).
// The term source over the open data set's index files.
RowTermSource& enginetermsource();
// The plan of search-mask row `nRow` (1-based); 0 when the row has no index.
int makerowplan(int nRow, RowPlan* plan);
// Runs search-mask row `nRow` (1-based) with the engine's term source; the
// search screen calls it for each row with text after rewriteranges. The
// two flags are 0 in every call.
long runsearchline(void* owner, std::string& text, int nRow, int nConnector, long* plTotal,
                   int bByIndex, int bFirstOnly);

}  // namespace qvx
