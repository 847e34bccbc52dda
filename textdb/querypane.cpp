/*
 * Runs typed queries against the open data set and keeps each successful result in memory under a
 * number. RunCmdLineQuery registers the callbacks, opens the query database, parses, stores the
 * set with its list line in gResults and copies it to the text bit list. Later queries reach
 * stored sets through ReadPreviousResult, which hands the parser copies. bTextSearchDone is raised
 * only after the copy into the bit list has succeeded.
 */
#include "textdb/querypane.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "support/debuglog.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"
#include "textdb/queryindex.h"
#include "textdb/querylang.h"

namespace qvx {

uint32_t bTextSearchDone = 0;

namespace {

struct SetFree {
    void operator()(QuerySet* s) const { QuerySetFree(s); }
};
using SetPtr = std::unique_ptr<QuerySet, SetFree>;

struct Result {
    SetPtr set;
    std::string line;
};
std::vector<Result> gResults;
// Set before every query: another caller of the parser may have set its own.
void RegisterCallbacks() {
    SetIndexCallbacks(OpenQueryIndex, CloseQueryIndex, LookupQueryTerm, QueryLess, QueryLessEqual, QueryGreater,
                      QueryGreaterEqual);
    SetSetCallbacks(QuerySetCreate, QuerySetFree, QuerySetAnd, QuerySetOr, QuerySetNot);
}

// Byte b with its bit order reversed: a set's LSB-first byte as a bit list's MSB-first one.
unsigned char Reversed(unsigned b) {
    // Bit i moves to bit 7 - i, so 0x06 becomes 0x60.
    unsigned r = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1u << i)) r |= 0x80u >> i;
    return static_cast<unsigned char>(r);
}

// Bit list 2 := the set. 0 when the list cannot be had.
int CopyToTextList(const QuerySet* s) {
    static unsigned char table[256];
    static bool made = false;
    if (!made) {
        for (unsigned i = 0; i < 256; ++i) table[i] = Reversed(i);
        made = true;
    }
    if (!AllocBits(kBitsText, static_cast<long>(s->nBits))) return 0;
    unsigned char* p = LockBits(0, kBitsText);
    if (!p) return 0;
    // Byte j is taken from its word by shifting, which gives the same order whatever the machine's
    // byte order. The last byte is masked because a complemented set can have ones past its bit
    // count: with 13 bits, 0xFF00 >> 5 leaves 0xF8, the top five bits.
    const size_t bytes = static_cast<size_t>(GetBitsSize(kBitsText));
    for (size_t j = 0; j < bytes; ++j) p[j] = table[(s->words[j >> 2] >> (8 * (j & 3))) & 0xFF];
    // Bits at or past the bit count stay clear in a bit list.
    if (s->nBits % 8) p[bytes - 1] &= static_cast<unsigned char>(0xFF00u >> (s->nBits % 8));
    UnlockBlock(GetBitsHandle(kBitsText));
    return 1;
}

}  // namespace

std::string MakeQueryListLine(int n, long hits, const std::string& query) {
    char head[48];
    std::snprintf(head, sizeof head, "#%d\t%ld\t", n, hits);
    std::string text;
    // A run of tabs and line ends is only noted here and becomes a blank when more text follows,
    // so runs at either end vanish. Ordinary blanks are copied as they are.
    bool gap = false;
    for (char c : query) {
        if (c == '\t' || c == '\r' || c == '\n') {
            gap = true;
            continue;
        }
        if (gap && !text.empty()) text += ' ';
        gap = false;
        text += c;
    }
    return head + text;
}

std::string PreviousResultPath(int n, const std::string& dir) {
    char name[32];
    std::snprintf(name, sizeof name, "PREV%04d.BL", n);
    return dir + name;
}

int QueryResultCount() { return static_cast<int>(gResults.size()); }

const QuerySet* QueryResult(int n) {
    // The set is held by pointer, so the answer stays valid while results are added, until
    // ClearQueryResults.
    return n >= 1 && n <= QueryResultCount() ? gResults[static_cast<size_t>(n - 1)].set.get() : nullptr;
}

std::string QueryListLine(int n) {
    return n >= 1 && n <= QueryResultCount() ? gResults[static_cast<size_t>(n - 1)].line : std::string();
}

// Swapping with an empty vector also releases its storage; numbering then restarts at 1.
void ClearQueryResults() { std::vector<Result>().swap(gResults); }

QuerySet* ReadPreviousResult(long n, void* context) {
    const int count = context ? *static_cast<const int*>(context) : 0;
    if (n < 1 || n > count) return nullptr;
    const QuerySet* s = QueryResult(static_cast<int>(n));
    // A result of another data set (or of another record count) is not used.
    if (!s || s->nBits != static_cast<uint32_t>(lRecordCount > 0 ? lRecordCount : 1)) return nullptr;
    // The parser overwrites and frees its operands, so it must not get the stored set.
    return QuerySetCopy(s);
}

int RunCmdLineQuery(const std::string& text, std::string* pIgnored) {
    if (pIgnored) pIgnored->clear();
    RegisterCallbacks();
    // The count before this query is the highest #n it may name.
    int n = QueryResultCount();
    QueryDatabase* db = OpenQueryDatabase();
    size_t ignoredAt = std::string::npos;
    SetPtr result(ParseQuery(db, text, ReadPreviousResult, &n, &ignoredAt));
    CloseQueryDatabase(db);
    bTextSearchDone = 0;
    if (!result) {
        DebugLog("query: no result");
        return 0;
    }
    const QuerySet* kept = nullptr;
    try {
        if (ignoredAt != std::string::npos) {
            DebugLogf("query: ignored %s", text.c_str() + ignoredAt);
            if (pIgnored) *pIgnored = text.substr(ignoredAt);
        }
        Result r;
        // The line is built before the set moves into r, because the hit count is read through
        // `result`.
        r.line = MakeQueryListLine(n + 1, QuerySetCount(result.get()), text);
        r.set = std::move(result);
        gResults.push_back(std::move(r));
        kept = gResults.back().set.get();
    } catch (const std::bad_alloc&) {
        DebugLog("query: no memory for the result");
        return 0;
    }
    // If the bit list cannot be had, the result is still kept and the answer is still 1; only the
    // flag stays 0.
    if (CopyToTextList(kept)) bTextSearchDone = 1;
    return 1;
}

}  // namespace qvx
