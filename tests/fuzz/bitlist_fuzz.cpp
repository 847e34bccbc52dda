// The bit-list file reader on arbitrary bytes: a file it accepts writes back
// into a file that reads as the same set.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "textdb/queryset.h"

using namespace qvx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QueryMemoryStream in(data, size);
    QuerySet* s = QuerySetRead(in, 1u << 20);
    if (!s) return 0;
    long count = s->nCount;
    s->nCount = -1;
    if (QuerySetCount(s) != count) std::abort();
    QueryMemoryStream out;
    if (!QuerySetWrite(s, out)) std::abort();
    QueryMemoryStream again(out.bytes.data(), out.bytes.size());
    QuerySet* t = QuerySetRead(again, 1u << 20);
    if (!t || t->nBits != s->nBits || QuerySetCount(t) != count) std::abort();
    for (long a = QuerySetFirst(s), b = QuerySetFirst(t);; a = QuerySetNext(s, a), b = QuerySetNext(t, b)) {
        if (a != b) std::abort();
        if (a < 0) break;
    }
    QuerySetFree(t);
    QuerySetFree(s);
    return 0;
}
