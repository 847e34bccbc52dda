// Search rows from the input through the range rewrite, the row check and
// the evaluator over a term source that gives each term records by its
// text. Checks: no crash, counts within the data set, no work list left
// allocated, the nesting depth back at 0.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/host_portable.h"
#include "support/vubit.h"
#include "textdb/rowsearch.h"

using namespace qvx;

namespace {

// Record numbers run from 0 to 60. The modulus in HashSource keeps its bits in that range.
constexpr long kRecords = 61;

void Check(bool ok) {
    if (!ok) std::abort();
}

// Answers depend only on the term texts: items holds the XOR of the hashes since the last
// freshterm or freequick, and its bits then decide truncation and quickunravel. Looking up the
// same term twice cancels it out again.
class HashSource : public RowTermSource {
public:
    std::string lower;
    unsigned items = 0;
    int terms = 0;
    int quickindex(int i) override { return i != 1; }
    int alternativeindex(int i) override { return i == 0 ? 2 : -1; }
    int openindex(int) override { return 1; }
    void closeindex(int) override {}
    void freshterm() override { items = 0; }
    int lookupterm(char* szTerm, int, int bOp, long* plHits, int bQuick) override {
        ++terms;
        unsigned h = 2166136261u;
        for (const char* p = szTerm; *p; ++p) h = (h ^ uint8_t(*p)) * 16777619u;
        items ^= h;
        *plHits = 0;
        if (!bQuick) {
            AllocBits(5, kRecords);
            // Both arguments stay below 61 but come in either order: a hash of 1000 gives 1000 %
            // 61 = 24 and (1000 >> 8) % 61 = 3.
            SetBits(5, h % kRecords, (h >> 8) % kRecords);
        }
        return (bOp & 0xF0) == 0x70 ? 1 : int(h & 1);
    }
    int lefttruncated() override { return items & 2; }
    int righttruncated() override { return items & 4; }
    int quickunravel(int, int) override {
        AllocBits(7, kRecords);
        if (items & 8) SetBits(7, items % kRecords, (items >> 8) % kRecords);
        ANDBITLISTS(0, 7);
        return 1;
    }
    int termcount() override { return terms; }
    void settermcount(int n) override { terms = n; }
    void clearterms() override { terms = 0; }
    void freequick() override { items = 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PortableHost host;
    SetHost(&host);
    // The host is static, so boxes and messages of earlier inputs would pile up without this.
    host.boxes.clear();
    host.messages.clear();
    if (size < 2) return 0;
    RowPlan plan;
    plan.nEdition = 1 + data[0] % 3;
    plan.bFullText = data[0] & 0x10;
    plan.bAltLeftTrunc = data[0] & 0x20;
    plan.bAltRightTrunc = data[0] & 0x40;
    // A second byte of 0x25 (37) gives 1 + 37 % 3 = 2 indexes and connector 2 % 3 = 2.
    plan.nIndexes = 1 + data[1] % 3;
    for (int i = 0; i < plan.nIndexes; ++i) plan.aIndex[i] = i;
    plan.lRecordCount = kRecords;
    const int connector = (data[1] >> 4) % 3;
    std::string row(reinterpret_cast<const char*>(data + 2), size - 2 > 3000 ? 3000 : size - 2);
    for (char& c : row)
        if (c == 0) c = ' ';

    AllocBits(0, kRecords);
    SetBits(0, 0, kRecords - 1);
    // The hole at records 7 to 11 makes the subset recognisable: list 2 is copied from list 0
    // after it, and no hit may fall inside.
    ClearBits(0, 7, 11, 0);
    AllocBits(2, kRecords);
    CopyBits(2, GetBitsHandle(0), 1);
    HashSource src;
    std::string text = rewriteranges(nullptr, row);
    // -7 lies outside the accepted range, so a search that reports hits without setting the total
    // fails the check below.
    long total = -7;
    long hits = runsearchrow(nullptr, text, plan, connector, &total, src);
    Check(hits >= -1 && hits <= kRecords);
    if (hits >= 0) Check(total >= 0 && total <= kRecords);
    // Every hit is a record of the subset.
    for (long r = NextSetBit(2, 0); r >= 0; r = NextSetBit(2, r + 1)) Check(r < 7 || r > 11);
    // List 7 counts too, although HashSource allocates it in quickunravel: the search has to free
    // it.
    for (int l : {7, 8, 9, 10, 12}) Check(GetBitsSize(l) == 0);
    Check(nNestDepth == 0);
    return 0;
}
