// Term lookup: a typed term becomes the key form of its index, is looked up
// in the index's key B-tree, and its matching keys are handed to the postings
// reader as quick items (textdb/postings.h), or, on an index without postings
// files (direct mode, ".n%02d" trees whose data words are 1 + a record
// number), set as records at once.
//
// Kinds of term (after the key form, textdb/keyform.h):
//   "*"            every key
//   ABC            exact (trailing blanks dropped unless the index has split keys)
//   ABC**          exact "ABC*"
//   ABC*  ABC??    any continuation / exactly two more characters
//   *ABC  ?ABC     left truncation: ',' + reversed, on REVERSE INDEXING only
//   AB*CD AB?CD    inner wildcards: "AB*" walked, the rest matched per key;
//                  REVERSE INDEXING only
//   relational code 2..5 and range ends 6 (upper) and 7 (lower)
// Terms and keys are compared in the B-tree's byte order (keycompare).
// Split keys (INDEXKEYSIZE1): a key's whole value is its B-tree part and the
// tail at the head of its postings group; relational terms, range ends and
// '?' positions are compared with whole values (the groups of an exact or
// longer term are checked by the postings reader). Direct trees hold whole
// keys, so there a split-key index is searched as one of INDEXKEYSIZE.
// On REVERSE INDEXING indexes relational terms and ranges leave out the
// ','-keys (their spans become runs around them). Direct mode serves every
// kind of term from the ".n" tree. A range whose end finds no key, or whose
// start found none, gives no hits.
#pragma once

#include <cstdint>
#include <string>

#include "isam/lio.h"
#include "textdb/keyform.h"
#include "textdb/postings.h"

namespace qvx {

// What lookupterm reads besides the index's own settings.
struct LookupSettings {
    int edition = 1;              // cDataType
    bool refIndex = false;        // edition 2: the index of the field tagged SURN
    bool casIndex = false;        // edition 2: CASM
    bool subsetIndex = false;     // edition 2: SUBS
    bool refExtraByte = false;    // [INIT] RefSearchIndexExtraByte
    bool rightDigits = true;      // [INIT] RightDigits
    int keyExtra = 1;             // [INIT] KEY_EXTRA
    bool combineTextAndHistory = false;
    long recordCount = 0;         // bits of the direct-mode result
    void* owner = nullptr;        // owner of the boxes
    // REORDERBROWSETERMS 3: the formula in Hill order (unset: unchanged).
    std::string (*hillorder)(const std::string& formula) = nullptr;
    // TITL=: the abbreviation of an expanded title (any case); false when
    // there is none (unset: no expanded titles).
    bool (*findtitleabbrev)(const std::string& title, std::string* abbrev) = nullptr;
};
extern LookupSettings gLookupSettings;

// Flags of the last lookup.
extern int bRightTrunc, bLeftTrunc, bBothTrunc;
// The start term of the current range found its key (the evaluator clears it).
extern int startrangehit;
// The range warning was shown for the row being searched: it is shown once a
// row (the evaluator clears it).
extern int bRangeWarned;
// The last lookup was refused (language string 11 shown): the row fails
// without a second message (the evaluator clears bSearchValid and sets
// bSearchErrorShown).
extern int bLookupRefused;
// The last lookup failed reading its key B-tree (a node or a key's tail
// cannot be read, or the tree is damaged): -1, and nothing shown; the
// caller names the index in its message and fails the row.
extern int bLookupFailed;
// Bit list 3 of the lookup: the direct-mode result (empty in quick mode).
extern PostingBits LookupBits;
// Key B-tree nodes read by the lookups (for the benchmark).
extern uint64_t nLookupSteps;

// The seven subset titles of the SUBS index and their codes A V B N X P F.
const char* subsettitle(int i);
char subsetcode(int i);

// Returns the number of matching keys / items (see the header), 0 for no hits
// after an early return, -1 when the term is refused, memory fails or the
// tree cannot be read (bLookupFailed).
// `term` is rewritten in place. `leftover` is the open postings file of a
// split-key index (for inner wildcards), else null. *plHits gets the records
// of LookupBits.
int32_t lookupterm(std::string& term, const KeyIndex& ix, int bOp, long* plHits, LioFile* hTree,
                   int bQuick, PostingsInput* leftover);

// Bit list 2 := bit list nList when a search starts (1); the hook after a
// search does nothing (1).
int initsearchresult(int nList);
int postsearchhook(int nList);

// The term as it meets the B-tree: quotes, reference prefixes, CAS hyphens
// and subset titles, Hill order, capitals, truncation, the cut to the key
// size, right-justified digits and numeric keys. For tests.
struct TermForm {
    std::string typed;      // the form saved as the typed term
    std::string key;        // the key form
    std::string endPattern; // inner wildcards: from the first wildcard on
    int wildcardMode = 0;   // 1 '*', 2 '?'
    bool justified = false; // right-justified digits
    size_t cutLength = 0;   // length after the cut to the key size
    bool refused = false;   // left truncation / inner wildcards without REVERSE INDEXING
    bool noTitle = false;   // TITL= text that is no expanded title
    bool rightTrunc = false, leftTrunc = false, bothTrunc = false;
};
TermForm normaliseterm(const std::string& term, const KeyIndex& ix);

// Whether `key` (with the head before the end pattern) matches the end pattern.
int analyseendstring(const std::string& head, const std::string& key, const std::string& end,
                     const KeyIndex& ix, int32_t lData, PostingsInput* leftover);

}  // namespace qvx
