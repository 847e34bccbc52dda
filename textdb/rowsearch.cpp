#include "textdb/rowsearch.h"

#include <cstring>
#include <map>
#include <vector>

#include "support/debuglog.h"
#include "support/resource.h"
#include "support/vubit.h"
#include "textdb/lookup.h"
#include "textdb/postings.h"
#include "textdb/thermometer.h"

namespace qvx {

uint32_t bSearchValid = 0;
uint32_t bSearchErrorShown = 0;
uint32_t bRefSearch = 0;
int32_t nNestDepth = 0;
uint32_t nLastOperator = 0;
void (*pfnRowProgress)(void* hWnd) = nullptr;

namespace {

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return s.substr(b, e - b);
}

// The text without one pair of parentheses round the whole of it.
std::string StripOuterParens(const std::string& s) {
    if (s.size() < 2 || s.front() != '(' || s.back() != ')') return s;
    int depth = 0;
    char quote = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return i + 1 == s.size() ? Trim(s.substr(1, s.size() - 2)) : s;
        }
    }
    return s;
}

// dst = copy of src, sized for the row's records.
void CopyList(int dst, int src, long lRecords) { DuplicateBits(dst, src, lRecords); }

// Folds list `src` into list `dst` by an operator code: AND (and the
// proximity codes), OR, AND NOT (dst = dst AND NOT src; src is used up).
void Fold(int src, int dst, int op, const char* where) {
    switch (op & 0x0F) {
        case kOpOr:
            DebugLogf("ORBITLISTS %s", where);
            ORBITLISTS(src, dst);
            break;
        case kOpNot:
            DebugLogf("NOTBITLISTS %s", where);
            NOTBITLISTS(dst, src);  // src = dst AND NOT src
            CopyBits(dst, GetBitsHandle(src), 1);
            break;
        default:
            DebugLogf("ANDBITLISTS %s", where);
            ANDBITLISTS(src, dst);
            break;
    }
}

long Count(int list) {
    long n = GetBitsCount(list);
    return n > 0 ? CountBits(list, 0, n - 1) : 0;
}

void FreeList(int list) { ClearBits(list, 0, 0, 1); }

// How many levels of the row are using each open index. A term's other
// indexes (its alternative, a NOT's other indexes) may be the index being
// evaluated: it is opened by the first use and closed by the last only.
std::map<int, int> gIndexUses;

// 1, or what openindex gave when the index had to be opened and would not.
int UseIndex(RowTermSource& src, int iIndex) {
    int& uses = gIndexUses[iIndex];
    if (uses > 0) {
        ++uses;
        return 1;
    }
    const int r = src.openindex(iIndex);
    if (r > 0)
        uses = 1;
    else
        gIndexUses.erase(iIndex);
    return r;
}

void DoneWithIndex(RowTermSource& src, int iIndex) {
    auto it = gIndexUses.find(iIndex);
    if (it != gIndexUses.end() && --it->second > 0) return;
    if (it != gIndexUses.end()) gIndexUses.erase(it);
    src.closeindex(iIndex);
}

// A NOT's operand over the row's other indexes is gathered in list 13 (the
// reference-entry mapping's, which is made only after the rows).
constexpr int kBitsWiden = kBitsRefMap2;

// Whether list 7 holds records of the subset only (set with its records).
bool gTermWithinSubset = false;
// Whether the row's list (10) still stands for a copy of the subset, not
// made yet: searchline starts each index so, and the first fold makes it.
bool gRowPending = false;

// A term's records in list 7 after its lookup: the postings reader in quick
// mode; in direct mode term lookup has set them in list 5 already.
int TermRecords(const RowLevelContext& ctx, int iIndex, int bQuick) {
    gTermWithinSubset = false;
    if (bQuick) {
        bUnravelWithinSubset = 0;
        const int r = ctx.source->quickunravel(iIndex, ctx.plan->nRestriction);
        gTermWithinSubset = r && bUnravelWithinSubset;
        return r;
    }
    CopyList(kBitsTerm, kBitsLookup, ctx.plan->lRecordCount);
    ANDBITLISTS(kBitsSubset, kBitsTerm);
    gTermWithinSubset = GetBitsSize(kBitsTerm) == GetBitsSize(kBitsSubset);
    return 1;
}

// The row's list made (a copy of the subset) if it is still pending.
void MakeRow(long lRecords) {
    if (!gRowPending) return;
    gRowPending = false;
    CopyList(kBitsRow, kBitsSubset, lRecords);
}

// Folds list 7 into `level` by `op`. A pending row ANDed with records of the
// subset only (or of a subset of every record) is those records: list 7's
// block becomes the row's.
void FoldTerm(int level, int op, long lRecords) {
    if (level == kBitsRow && gRowPending) {
        const int code = op & 0x0F;
        if (code != kOpOr && code != kOpNot && (gTermWithinSubset || AllBitsSet(kBitsSubset)) &&
            GetBitsCount(kBitsTerm) == lRecords && GetBitsCount(kBitsSubset) == lRecords) {
            gRowPending = false;
            DebugLog("ANDBITLISTS 2");
            MoveBits(kBitsRow, kBitsTerm);
            return;
        }
        MakeRow(lRecords);
    }
    Fold(kBitsTerm, level, op, "2");
}

struct TermKept {
    std::string text;       // as cut from the row, before the lookup changed it
    int relation = 0;       // relational code of the term
    std::string lowerText;  // a range: its lower bound
    int nTermCount = 0;     // term records before the lookup
    int nLowerCount = 0;    // a range: term records before its lower bound
};

// Term lookup on a writable copy of the term (the lookup may change it).
int Lookup(const RowLevelContext& ctx, int iIndex, const std::string& term, int bOp, int bQuick,
           long* plHits = nullptr) {
    std::vector<char> buf(term.begin(), term.end());
    buf.resize(kMaxTermLength + 2, 0);
    long hits = 0;
    int r = ctx.source->lookupterm(buf.data(), iIndex, bOp, &hits, bQuick);
    if (plHits) *plHits = hits;
    return r;
}

// The term's records in index nIdx (not the one being evaluated) into list
// 7, looked up afresh: a range again whole, a relational term with its sign
// (a bound alone, taken as an exact term, would find other records). The
// term records go back to the count they had before its lookup. Returns 1,
// or -1 on failure (message shown where one belongs).
int TermInIndex(const RowLevelContext& ctx, int nIdx, const TermKept& kept) {
    RowTermSource& src = *ctx.source;
    src.freshterm();
    const bool range = kept.relation == kRelUpper && !kept.lowerText.empty();
    src.settermcount(range ? kept.nLowerCount : kept.nTermCount);

    int r = UseIndex(src, nIdx);
    if (r <= 0) {
        if (r == 0) ErrorBox(ctx.owner, kMsgIndexOpen);
        if (r == 0) bSearchErrorShown = 1;
        return -1;
    }
    const int bQuick = src.quickindex(nIdx);
    DebugLogf("search for %s in index %d", kept.text.c_str(), nIdx);
    int rc;
    if (range) {
        src.beginrange();
        rc = Lookup(ctx, nIdx, kept.lowerText, kRelLower, bQuick);
        if (rc != -1) rc = Lookup(ctx, nIdx, kept.text, kRelUpper, bQuick);
    } else {
        rc = Lookup(ctx, nIdx, kept.text, kept.relation == kRelUpper ? 0 : kept.relation, bQuick);
    }
    if (rc == -1) {
        DoneWithIndex(src, nIdx);
        return -1;
    }
    if (bDebugLog) DebugLogf("%ld hits from %s in index %d", Count(kBitsLookup), kept.text.c_str(), nIdx);
    if (!TermRecords(ctx, nIdx, bQuick)) {
        DebugLog("search error 3");
        ErrorBox(ctx.owner, kMsgSearchFailed);
        bSearchErrorShown = 1;
        src.clearterms();
        DoneWithIndex(src, nIdx);
        return -1;
    }
    DoneWithIndex(src, nIdx);
    return 1;
}

// The alternative index of a term: its records are ORed into list 7.
// Returns 1, or -1 on failure.
int SearchAlternative(const RowLevelContext& ctx, int nAlt, const TermKept& kept) {
    DebugLog("use alternative in zbtree3.c");
    CopyList(kBitsAltTerm, kBitsTerm, ctx.plan->lRecordCount);
    DebugLogf("alternative search for %s in index %d", kept.text.c_str(), nAlt);
    if (TermInIndex(ctx, nAlt, kept) < 0) {
        FreeList(kBitsAltTerm);
        return -1;
    }
    if (bDebugLog) DebugLogf("Oring list7=%ld,list12=%ld", Count(kBitsTerm), Count(kBitsAltTerm));
    ORBITLISTS(kBitsAltTerm, kBitsTerm);
    if (bDebugLog) DebugLogf("Ored list7=%ld", Count(kBitsTerm));
    FreeList(kBitsAltTerm);
    DebugLog("restore original search file");
    return 1;
}

// List 7 holds the term's records in ctx.iIndex: its alternative index's
// are ORed in when it found none or was truncated as the INIT file asks.
int WithAlternative(const RowLevelContext& ctx, const TermKept& kept) {
    RowTermSource& src = *ctx.source;
    const RowPlan& plan = *ctx.plan;
    const int nAlt = src.alternativeindex(ctx.iIndex);
    if (nAlt >= 0 && (Count(kBitsTerm) == 0 || (plan.bAltLeftTrunc && src.lefttruncated()) ||
                      (plan.bAltRightTrunc && src.righttruncated()))) {
        if (SearchAlternative(ctx, nAlt, kept) < 0) return -1;
        gTermWithinSubset = false;  // two answers ORed
    }
    return 1;
}

// Set while a NOT's group is evaluated in the row's other indexes: within it
// a name matches as a whole, so nothing is widened again.
bool gWidening = false;

// Whether the operand of operator `op` is looked up in every index of the
// row: the operand of a NOT in a row over several indexes.
bool Widened(const RowLevelContext& ctx, int op) {
    return !gWidening && (op & 0x0F) == kOpNot && ctx.plan->nIndexes > 1;
}

// List 7 holds a NOT's term in ctx.iIndex: the term's records in the row's
// other indexes (with their alternatives) are ORed in, so a record any of
// whose indexes holds the term is excluded. Returns 1, or -1.
int TermInEveryIndex(const RowLevelContext& ctx, const TermKept& kept) {
    const RowPlan& plan = *ctx.plan;
    RowTermSource& src = *ctx.source;
    const int terms = src.termcount();
    MoveBits(kBitsWiden, kBitsTerm);
    if (!ReAllocBits(kBitsWiden, plan.lRecordCount)) return -1;
    for (int slot = 0; slot < plan.nIndexes && slot < kMaxRowIndexes && plan.aIndex[slot] >= 0; ++slot) {
        const int nIdx = plan.aIndex[slot];
        if (nIdx == ctx.iIndex) continue;
        RowLevelContext other{ctx.owner, &plan, &src, nIdx, src.quickindex(nIdx)};
        if (TermInIndex(other, nIdx, kept) < 0 || WithAlternative(other, kept) < 0) {
            FreeList(kBitsWiden);
            return -1;
        }
        ORBITLISTS(kBitsTerm, kBitsWiden);
    }
    MoveBits(kBitsTerm, kBitsWiden);
    src.settermcount(terms);
    gTermWithinSubset = false;
    return 1;
}

// List 8 holds a NOT's group evaluated in ctx.iIndex: the group evaluated in
// each other index of the row is ORed in. Returns 0, or -1.
long GroupInEveryIndex(const RowLevelContext& ctx, const std::string& group) {
    const RowPlan& plan = *ctx.plan;
    RowTermSource& src = *ctx.source;
    const int terms = src.termcount();
    SavedBits acc;
    SaveBits(kBitsGroup, &acc);
    gWidening = true;
    long rc = 0;
    for (int slot = 0; rc == 0 && slot < plan.nIndexes && slot < kMaxRowIndexes && plan.aIndex[slot] >= 0;
         ++slot) {
        const int nIdx = plan.aIndex[slot];
        if (nIdx == ctx.iIndex) continue;
        const int r = UseIndex(src, nIdx);
        if (r <= 0) {
            if (r == 0) ErrorBox(ctx.owner, kMsgIndexOpen);
            if (r == 0) bSearchErrorShown = 1;
            rc = -1;
            break;
        }
        src.freshterm();
        RowLevelContext other{ctx.owner, &plan, &src, nIdx, src.quickindex(nIdx)};
        rc = evalterms(other, group);
        DoneWithIndex(src, nIdx);
        if (rc < 0) break;
        if (!RestoreBits(kBitsWiden, acc)) {
            rc = -1;
            break;
        }
        ORBITLISTS(kBitsGroup, kBitsWiden);
        SaveBits(kBitsWiden, &acc);
        FreeList(kBitsWiden);
    }
    gWidening = false;
    FreeList(kBitsWiden);
    src.settermcount(terms);
    if (rc < 0) return -1;
    return RestoreBits(kBitsGroup, acc) ? 0 : -1;
}

}  // namespace

long evalterms(const RowLevelContext& ctx, const std::string& text) {
    const RowPlan& plan = *ctx.plan;
    RowTermSource& src = *ctx.source;
    const int limit = plan.nEdition == 1 ? 2 : 1;
    if (nNestDepth >= limit) {
        DebugLogf("nesting too deep 2: %d", int(nNestDepth));
        ErrorBox(ctx.owner, kMsgNestedTooDeep);
        bSearchErrorShown = 1;
        bSearchValid = 0;
        return -1;
    }
    ++nNestDepth;

    std::string work = StripOuterParens(Trim(text));
    work.resize(work.size() + 30, 0);
    nLastOperator = 0;
    int rangeOperator = -1;  // the operator written before a range's lower bound
    std::string lowerText;
    int lowerCount = 0;

    const int level = nNestDepth == 1 ? kBitsRow : kBitsGroup;
    if (level == kBitsGroup) CopyList(kBitsGroup, kBitsSubset, plan.lRecordCount);

    char* pos = &work[0];
    for (;;) {
        int relation = 0;
        char* next = nullptr;
        char* term = nextterm(ctx.owner, pos, &relation, &next);
        if (!term) break;
        if (relation == kRelLower) {
            DebugLog("set startrangehit to FALSE");
            src.beginrange();
        }
        if (relation != kRelUpper) src.freshterm();

        if (term[0] == '(' && relation == kRelNone && term == pos + std::strspn(pos, " ")) {
            const uint32_t op = nLastOperator;
            const std::string group = term;
            // A NOT's group matches within each index as a whole, this one too.
            const bool widened = Widened(ctx, int(op));
            gWidening = gWidening || widened;
            const long evaluated = evalterms(ctx, group);
            if (widened) gWidening = false;
            if (evaluated < 0 || (widened && GroupInEveryIndex(ctx, group) < 0)) {
                --nNestDepth;
                return -1;
            }
            if (level == kBitsRow) MakeRow(plan.lRecordCount);
            Fold(kBitsGroup, level, int(op), "3");
            nLastOperator = op;
        } else {
            if (std::strlen(term) > size_t(kMaxTermLength)) {
                ErrorBox(ctx.owner, kMsgTermTooLong);
                bSearchErrorShown = 1;
                --nNestDepth;
                return -1;
            }
            if (src.termcount() >= kMaxRowTermInfo) {
                DebugLogf("too many terms in index %d", ctx.iIndex);
                ErrorBox(ctx.owner, kMsgTooManyTerms);
                bSearchErrorShown = 1;
                --nNestDepth;
                return -1;
            }
            TermKept kept;
            kept.text = term;
            kept.relation = relation;
            kept.nTermCount = src.termcount();
            if (relation == kRelUpper) {
                kept.lowerText = lowerText;
                kept.nLowerCount = lowerCount;
            }

            ++nRowTermsDone;
            DebugLogf("search for %s in index %d", term, ctx.iIndex);
            int bOp = relation | (relation == kRelUpper ? int(nLastOperator & 0x0F) : 0);
            long hits = 0;
            if (Lookup(ctx, ctx.iIndex, kept.text, bOp, ctx.bQuick, &hits) == -1) {
                --nNestDepth;
                return -1;
            }
            DebugLogf("%ld hits from %s in index %d", hits, kept.text.c_str(), ctx.iIndex);
            bThermometerHalf = ctx.bQuick;
            if (pfnRowProgress) pfnRowProgress(plan.hProgressWnd);

            if (relation == kRelLower) {
                rangeOperator = int(nLastOperator);
                lowerText = kept.text;
                lowerCount = kept.nTermCount;
            } else {
                if (!TermRecords(ctx, ctx.iIndex, ctx.bQuick)) {
                    DebugLog("search error 3");
                    ErrorBox(ctx.owner, kMsgSearchFailed);
                    bSearchErrorShown = 1;
                    src.clearterms();
                    --nNestDepth;
                    return -1;
                }
                // A range folds by the operator before its lower bound, not by
                // the AND written between its bounds.
                int op = int(nLastOperator);
                if (relation == kRelUpper && rangeOperator >= 0) op = rangeOperator;
                rangeOperator = -1;
                lowerText.clear();
                if (WithAlternative(ctx, kept) < 0 || (Widened(ctx, op) && TermInEveryIndex(ctx, kept) < 0)) {
                    --nNestDepth;
                    return -1;
                }
                FoldTerm(level, op, plan.lRecordCount);
            }
        }

        char* after = nullptr;
        int op = nextoperator(next, &after);
        if (op < 0) break;
        nLastOperator = uint32_t(op);
        pos = after;
    }
    --nNestDepth;
    return 0;
}

long searchline(void* owner, const std::string& text, const RowPlan& plan, int nConnector,
                long* plTotal, RowTermSource& source) {
    const long n = plan.lRecordCount;
    // Lists 7 and 8 are written before they are read (by the first term and
    // the first group); list 9 starts as the first index's result.

    int nIndexes = 0;
    while (nIndexes < plan.nIndexes && nIndexes < kMaxRowIndexes && plan.aIndex[nIndexes] >= 0)
        ++nIndexes;
    nRowTerms *= nIndexes;

    auto fail = [&]() -> long {
        FreeList(kBitsTerm);
        FreeList(kBitsGroup);
        FreeList(kBitsIndexOr);
        FreeList(kBitsRow);
        FreeList(kBitsAltTerm);
        return -1;
    };

    int lastIndex = -1;
    gIndexUses.clear();
    for (int slot = 0; slot < nIndexes; ++slot) {
        const int iIndex = plan.aIndex[slot];
        int r = UseIndex(source, iIndex);
        if (r == 0) {
            ErrorBox(owner, kMsgIndexOpen);
            bSearchValid = 0;
            return fail();
        }
        if (r < 0) {
            DebugLog("quickunravel error 1");
            return fail();
        }
        source.freshterm();
        source.clearterms();
        nLastOperator = 0;
        nNestDepth = 0;
        // The row starts as the subset (made when its first fold needs it).
        FreeList(kBitsRow);
        gRowPending = true;
        RowLevelContext ctx{owner, &plan, &source, iIndex, source.quickindex(iIndex)};
        const long evaluated = evalterms(ctx, text);
        if (evaluated >= 0) MakeRow(n);
        gRowPending = false;
        if (evaluated < 0) {
            FreeList(kBitsRow);
            if (!bSearchErrorShown) {
                DebugLog("search error 1");
                ErrorBox(owner, kMsgSearchFailed);
            }
            bSearchErrorShown = 0;
            DoneWithIndex(source, iIndex);
            source.clearterms();
            return fail();
        }
        DebugLog("close b file for keysize1");
        DoneWithIndex(source, iIndex);
        // The indexes of the field are ORed in list 9 (the first one's
        // result becomes it).
        if (slot == 0) {
            MoveBits(kBitsIndexOr, kBitsRow);
        } else {
            ORBITLISTS(kBitsRow, kBitsIndexOr);
            FreeList(kBitsRow);
        }
        source.clearterms();
        lastIndex = iIndex;
    }
    if (nIndexes == 0) AllocBits(kBitsIndexOr, n);
    if (plan.nEdition == 2 && lastIndex >= 0 && lastIndex == plan.nRefIndex) bRefSearch = 1;

    const long lRow = Count(kBitsIndexOr);
    if (bDebugLog) DebugLogf("1: WHAT OP IS IT? op=%d,list7=%ld,list2=%ld", nConnector, lRow, Count(kBitsText));
    const int connector = nConnector == kOpOr ? kOpOr : nConnector == kOpNot ? kOpNot : kOpAnd;
    long total = -1;  // known without counting
    if (connector == kOpAnd && AllBitsSet(kBitsText) && GetBitsCount(kBitsText) == GetBitsCount(kBitsIndexOr)) {
        // Every record ANDed with the row is the row: its block is taken.
        DebugLog("ANDBITLISTS 1");
        MoveBits(kBitsText, kBitsIndexOr);
        total = lRow;
    } else {
        Fold(kBitsIndexOr, kBitsText, connector, "1");
    }
    nWhichList = kBitsText;
    FreeList(kBitsIndexOr);
    FreeList(kBitsTerm);
    FreeList(kBitsGroup);
    if (plTotal) *plTotal = total >= 0 ? total : Count(kBitsText);
    return lRow;
}

long runsearchrow(void* owner, std::string& text, const RowPlan& plan, int nConnector,
                  long* plTotal, RowTermSource& source) {
    bSearchValid = 1;
    bSearchErrorShown = 0;
    bRangeWarned = 0;
    resetrowsyntax();
    bFullTextIndex = plan.bFullText ? 1 : 0;
    nRowTermsDone = 0;
    nNestDepth = 0;

    RowCheckContext check;
    check.referenceIndex =
        plan.nEdition == 2 && plan.nIndexes > 0 && plan.aIndex[0] == plan.nRefIndex;
    unsigned char cError = 0;
    if (!checklineformat(owner, text.c_str(), 0, &cError, check)) {
        std::string quoted;
        if (cError == 0 || !quoterow(owner, text, cError, quoted)) {
            bSearchValid = 0;
            return -1;
        }
        text = quoted;
        nRowTerms = 1;  // one phrase
    }
    long r = searchline(owner, text, plan, nConnector, plTotal, source);
    source.freequick();
    if (r < 0) bSearchValid = 0;
    return r;
}

}  // namespace qvx
