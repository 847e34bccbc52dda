/*
 * Implements a fixed-size set of record numbers as 32-bit words, lowest bit first, with its
 * combinations, walks and a compact stream form. The hit count is cached in nCount: -1 means
 * unknown, changes to the bits set it so, and QuerySetCount fills it again. Complementing also
 * flips the unused bits of the last word, so counting and walking stop at nBits rather than
 * trusting those bits. QuerySetWrite picks the encoding through QuerySetEncoding, and QuerySetRead
 * rebuilds the set while checking each position.
 */
#include "textdb/queryset.h"

#include <cstring>
#include <new>

namespace qvx {

namespace {

// Rounds up: 32 bits need one word, 33 need two.
size_t WordsFor(uint32_t bits) { return (static_cast<size_t>(bits) + 31) / 32; }

struct ByteCounts {
    unsigned char n[256];
    ByteCounts() {
        for (int i = 0; i < 256; ++i) {
            int c = 0;
            // v &= v - 1 clears the lowest set bit, so the loop runs once per set bit: three times
            // for 11 (binary 1011).
            for (int v = i; v; v &= v - 1) ++c;
            n[i] = static_cast<unsigned char>(c);
        }
    }
};
const ByteCounts kByteCounts;

bool Valid(long i, const QuerySet* s) { return i >= 0 && static_cast<unsigned long>(i) < s->nBits; }

void SetOne(QuerySet* s, uint32_t i) { s->words[i >> 5] |= 1u << (i & 31); }
bool TestOne(const QuerySet* s, uint32_t i) { return (s->words[i >> 5] >> (i & 31)) & 1u; }

// The first bit after i (below nBits) that is set (want 1) or clear (want 0).
long NextWith(const QuerySet* s, long i, bool want) {
    if (!s) return -1;
    uint32_t n = s->nBits;
    // 64 bits wide, so i + 1 and the word steps cannot wrap near the largest bit count.
    uint64_t b = i < 0 ? 0 : static_cast<uint64_t>(i) + 1;
    // XOR with this turns the wanted bits into ones, so a word without any compares equal to 0 in
    // both modes.
    const uint32_t flip = want ? 0u : ~0u;
    while (b < n && (b & 31) != 0) {
        if (TestOne(s, static_cast<uint32_t>(b)) == want) return static_cast<long>(b);
        ++b;
    }
    if (b >= n) return -1;
    size_t w = static_cast<size_t>(b >> 5), words = WordsFor(n);
    while (w < words && (s->words[w] ^ flip) == 0) ++w;
    // The word found may be the last one with its only match past nBits; the bound on b then ends
    // the search with -1.
    for (b = static_cast<uint64_t>(w) << 5; b < n; ++b)
        if (TestOne(s, static_cast<uint32_t>(b)) == want) return static_cast<long>(b);
    return -1;
}

void Put16(std::vector<unsigned char>& v, uint32_t x) {
    v.push_back(static_cast<unsigned char>(x));
    v.push_back(static_cast<unsigned char>(x >> 8));
}
void Put32(std::vector<unsigned char>& v, uint32_t x) {
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}

bool Get16(QueryStream& in, uint32_t* x) {
    unsigned char b[2];
    if (!in.Read(b, 2)) return false;
    *x = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8;
    return true;
}
bool Get32(QueryStream& in, uint32_t* x) {
    unsigned char b[4];
    if (!in.Read(b, 4)) return false;
    *x = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
         static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    return true;
}

}  // namespace

QuerySet* QuerySetCreate(long lBits) {
    // A set has at least one bit, even for an empty data set.
    if (lBits < 1) lBits = 1;
    if (static_cast<unsigned long>(lBits) > kQuerySetMaxBits) return nullptr;
    QuerySet* s = new (std::nothrow) QuerySet;
    if (!s) return nullptr;
    try {
        s->nBits = static_cast<uint32_t>(lBits);
        s->words.assign(WordsFor(s->nBits), 0u);
    } catch (const std::bad_alloc&) {
        delete s;
        return nullptr;
    }
    s->nCount = 0;
    return s;
}

QuerySet* QuerySetCopy(const QuerySet* set) {
    if (!set) return nullptr;
    QuerySet* s = new (std::nothrow) QuerySet;
    if (!s) return nullptr;
    // Copying the words may allocate and throw; the half-made set is then deleted.
    try {
        *s = *set;
    } catch (const std::bad_alloc&) {
        delete s;
        return nullptr;
    }
    return s;
}

void QuerySetFree(QuerySet* set) { delete set; }

QuerySet* QuerySetAnd(QuerySet* dest, const QuerySet* source) {
    if (!dest || !source) return nullptr;
    // Sets of different length are combined over their common words; further words of dest stay as
    // they are.
    size_t n = dest->words.size() < source->words.size() ? dest->words.size() : source->words.size();
    for (size_t i = 0; i < n; ++i) dest->words[i] &= source->words[i];
    dest->nCount = -1;
    return dest;
}

QuerySet* QuerySetOr(QuerySet* dest, const QuerySet* source) {
    if (!dest || !source) return nullptr;
    size_t n = dest->words.size() < source->words.size() ? dest->words.size() : source->words.size();
    for (size_t i = 0; i < n; ++i) dest->words[i] |= source->words[i];
    dest->nCount = -1;
    return dest;
}

QuerySet* QuerySetNot(QuerySet* set) {
    if (!set) return nullptr;
    for (uint32_t& w : set->words) w = ~w;
    // A known count can be carried over: 3 hits of 10 become 7.
    if (set->nCount >= 0) set->nCount = static_cast<int32_t>(set->nBits - static_cast<uint32_t>(set->nCount));
    return set;
}

void QuerySetBit(QuerySet* set, long i) {
    if (!set || !Valid(i, set)) return;
    SetOne(set, static_cast<uint32_t>(i));
    set->nCount = -1;
}

void QuerySetRange(QuerySet* set, long first, long end) {
    if (!set) return;
    if (first < 0) first = 0;
    uint64_t a = static_cast<uint64_t>(first);
    uint64_t b = end < 0 ? 0 : static_cast<uint64_t>(end);
    if (b > set->nBits) b = set->nBits;
    if (a >= b) return;
    // Set only once the range is known not to be empty, so an empty call keeps the cached count.
    // The range excludes `end`: 30 to 70 sets bits 30 and 31 singly, word 1 whole, then bits 64 to
    // 69.
    set->nCount = -1;
    while (a < b && (a & 31) != 0) SetOne(set, static_cast<uint32_t>(a++));
    while (a + 32 <= b) {
        set->words[static_cast<size_t>(a >> 5)] = ~0u;
        a += 32;
    }
    while (a < b) SetOne(set, static_cast<uint32_t>(a++));
}

long QuerySetCount(QuerySet* set) {
    if (!set) return -1;
    if (set->nCount >= 0) return set->nCount;
    // Whole bytes go through the table and the remaining bits are tested singly, which leaves out
    // the unused ones. With 20 bits, two bytes are looked up and bits 16 to 19 tested.
    const uint32_t bytes = set->nBits / 8;
    long n = 0;
    for (uint32_t j = 0; j < bytes; ++j) n += kByteCounts.n[(set->words[j >> 2] >> (8 * (j & 3))) & 0xFF];
    for (uint32_t i = bytes * 8; i < set->nBits; ++i) n += TestOne(set, i);
    set->nCount = static_cast<int32_t>(n);
    return n;
}

long QuerySetNext(const QuerySet* set, long i) { return NextWith(set, i, true); }

long QuerySetFirst(const QuerySet* set) { return QuerySetNext(set, -1); }

// ---- streams ----

bool QueryFileStream::Read(void* out, size_t n) { return f_ && std::fread(out, 1, n, f_) == n; }

bool QueryFileStream::Write(const void* data, size_t n) { return f_ && std::fwrite(data, 1, n, f_) == n; }

bool QueryMemoryStream::Read(void* out, size_t n) {
    // Comparing with what is left avoids overflow in at_ + n. A read that is too long fails
    // without moving the position.
    if (n > size_ - at_) return false;
    if (n) std::memcpy(out, in_ + at_, n);
    at_ += n;
    return true;
}

bool QueryMemoryStream::Write(const void* data, size_t n) {
    try {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        bytes.insert(bytes.end(), p, p + n);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// ---- the bit-list file ----

int QuerySetEncoding(QuerySet* set) {
    // Compares the size of a position list, two bytes each, with that of the plain words. For 320
    // bits the words take 40 bytes: 19 hits give 0 (set positions), 20 give 2 (plain words), and
    // 301 give 1 (clear positions, 19 of them).
    if (!set) return -1;
    const uint64_t w = WordsFor(set->nBits) * 4;
    const uint64_t k = static_cast<uint64_t>(QuerySetCount(set));
    if (2 * k < w) return 0;
    if (2 * (set->nBits - k) >= w) return 2;
    return 1;
}

int QuerySetWrite(QuerySet* set, QueryStream& out) {
    if (!set) return 0;
    const uint32_t k = static_cast<uint32_t>(QuerySetCount(set));
    const int encoding = QuerySetEncoding(set);
    std::vector<unsigned char> b;
    try {
        Put32(b, set->nBits);
        // The stored number is that of the listed positions, so encoding 1 stores the count of
        // clear bits.
        Put32(b, encoding == 1 ? set->nBits - k : k);
        Put16(b, static_cast<uint32_t>(encoding));
        if (encoding == 2) {
            for (uint32_t w : set->words) Put32(b, w);
        } else {
            const bool want = encoding == 0;
            uint64_t base = 0;
            for (long p = NextWith(set, -1, want); p >= 0; p = NextWith(set, p, want)) {
                // Positions are 16-bit offsets from base, and 0xFFFF is reserved to advance base
                // by 65535. Position 70000 is written as 0xFFFF, 4465; a following 70001 is just
                // 4466, as base stays.
                while (static_cast<uint64_t>(p) - base >= 0xFFFF) {
                    Put16(b, 0xFFFF);
                    base += 0xFFFF;
                }
                Put16(b, static_cast<uint32_t>(static_cast<uint64_t>(p) - base));
            }
        }
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return out.Write(b.data(), b.size()) ? 1 : 0;
}

QuerySet* QuerySetRead(QueryStream& in, uint32_t maxBits) {
    uint32_t nBits = 0, stored = 0, encoding = 0;
    if (!Get32(in, &nBits) || !Get32(in, &stored) || !Get16(in, &encoding)) return nullptr;
    if (nBits < 1 || nBits > maxBits || nBits > kQuerySetMaxBits || encoding > 2 || stored > nBits)
        return nullptr;
    QuerySet* s = QuerySetCreate(static_cast<long>(nBits));
    if (!s) return nullptr;
    bool ok = true;
    if (encoding == 2) {
        for (uint32_t& w : s->words)
            if (!(ok = Get32(in, &w))) break;
        // Forces a real recount, so the number in the header is checked against the bits read.
        s->nCount = -1;
        ok = ok && static_cast<uint32_t>(QuerySetCount(s)) == stored;
    } else {
        uint64_t base = 0;
        // Positions must rise strictly; a duplicate would otherwise count twice in `got` and make
        // nCount wrong.
        int64_t last = -1;
        for (uint32_t got = 0; ok && got < stored;) {
            uint32_t v = 0;
            if (!(ok = Get16(in, &v))) break;
            if (v == 0xFFFF) {
                base += 0xFFFF;
                ok = base < nBits;  // every later position would be past the set
                continue;
            }
            uint64_t p = base + v;
            ok = p < nBits && static_cast<int64_t>(p) > last;
            if (ok) {
                SetOne(s, static_cast<uint32_t>(p));
                last = static_cast<int64_t>(p);
                ++got;
            }
        }
        // Must come before the complement, which turns this count of listed positions into the
        // count of hits.
        s->nCount = static_cast<int32_t>(stored);
        if (ok && encoding == 1) QuerySetNot(s);
    }
    if (!ok) {
        QuerySetFree(s);
        return nullptr;
    }
    return s;
}

}  // namespace qvx
