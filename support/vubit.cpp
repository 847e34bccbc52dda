#include "support/vubit.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#include "support/debuglog.h"
#include "support/resource.h"

namespace qvx {

int nWhichList = 2;

namespace {

struct BitListEntry {
    BlockHandle handle;
    long byteSize = 0;
    long bitCount = 0;
    // Bytes [lo, hi) may hold set bits; every byte outside them is 0. The
    // operations below keep it so and touch only those bytes where they
    // can; a pointer to the block given out (LockBits, GetBitsHandle) makes
    // it the whole list again.
    long lo = 0, hi = 0;
    // Every bit below the count is known to be set (a list of all records);
    // false when not known. Whatever may clear a bit makes it false.
    bool full = false;
    // A list of all records whose bytes are not written yet (full is true,
    // lo and hi span the list): its block's bytes [dlo, dhi) may hold
    // anything, the rest are 0. Written out (Materialise) before its bytes
    // are read or changed; counts, walks, copies and an AND into it need not.
    bool pending = false;
    long dlo = 0, dhi = 0;
};

// Clears the bits of the last byte at or past the bit count.
void ClearPadding(BitListEntry& e);

// A list's block may have its memory reserved but no bytes yet (a new list
// that nothing has written): all its bytes stand for 0. They are made, as
// 0s, when first written or handed out, so a list never written costs no
// clearing and no memory touched.
inline bool Backed(const BitListEntry& e) { return long(e.handle->size()) == e.byteSize; }
inline uint8_t* Data(BitListEntry& e) {
    if (!Backed(e))
        e.handle->bytes.resize(size_t(e.byteSize), 0);  // within the memory reserved
    return e.handle->data();
}
// Whether block h can be a list's of `bytes` bytes: of that size, or
// reserved for it.
inline bool Fits(const GlobalBlock& h, long bytes) {
    return long(h.size()) == bytes || (h.size() == 0 && long(h.bytes.capacity()) == bytes);
}

// A pending list's bytes written out: every bit below the count set.
inline void Materialise(BitListEntry& e) {
    if (!e.pending)
        return;
    std::memset(Data(e), 0xFF, size_t(e.byteSize));
    e.pending = false;
    e.lo = 0;
    e.hi = e.byteSize;
    ClearPadding(e);
}
// The bytes of e's block that may be nonzero, whatever e stands for.
inline long WrittenLo(const BitListEntry& e) { return e.pending ? e.dlo : e.lo; }
inline long WrittenHi(const BitListEntry& e) { return e.pending ? e.dhi : e.hi; }
// e becomes a pending list of all its records; its bytes stay as they are.
inline void MakePending(BitListEntry& e) {
    if (!e.pending) {
        e.dlo = e.lo;
        e.dhi = e.hi;
    }
    e.pending = true;
    e.full = true;
    e.lo = 0;
    e.hi = e.byteSize;
}

inline void Whole(BitListEntry& e) {
    Data(e);
    Materialise(e);
    e.lo = 0;
    e.hi = e.byteSize;
    e.full = false;
}
// The caller has cleared the bytes that may be nonzero.
inline void Nothing(BitListEntry& e) {
    e.lo = e.hi = 0;
    e.full = false;
    e.pending = false;
}
// Clears the bytes that may be nonzero: the list then holds no bit.
inline void ClearWritten(BitListEntry& e) {
    const long lo = WrittenLo(e), hi = WrittenHi(e);
    if (hi > lo)
        std::memset(Data(e) + lo, 0, size_t(hi - lo));
    Nothing(e);
}
// A list still locked may be written through its pointer: all of it may be set.
inline void Settle(BitListEntry& e) {
    if (e.handle && e.handle->lockCount != 0)
        Whole(e);
}
// Grows e's bytes to take in [lo, hi) (an empty range changes nothing).
inline void Take(BitListEntry& e, long lo, long hi) {
    if (lo >= hi)
        return;
    if (e.lo >= e.hi) {
        e.lo = lo;
        e.hi = hi;
    } else {
        if (lo < e.lo)
            e.lo = lo;
        if (hi > e.hi)
            e.hi = hi;
    }
}

BitListEntry BitListTable[kBitLists];

// The entry when the list has memory, else nullptr.
BitListEntry* Live(int list) {
    if (list < 0 || list >= kBitLists)
        return nullptr;
    BitListEntry& e = BitListTable[list];
    if (!e.handle || e.byteSize <= 0)
        return nullptr;
    return &e;
}

// Eight bytes as one word, the first byte most significant, so that bit 63
// of the word is the lowest record number of the eight bytes.
inline uint64_t Load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return v;
#else
    return __builtin_bswap64(v);
#endif
}

inline int Pop64(uint64_t v) { return __builtin_popcountll(v); }
inline int Pop8(unsigned v) { return __builtin_popcount(v & 0xFFu); }
// Offset (0 = most significant) of the first set bit of a nonzero byte.
inline int Lead8(unsigned v) { return __builtin_clz(v & 0xFFu) - (int(sizeof(unsigned)) * 8 - 8); }
// Offset of the last set bit of a nonzero byte.
inline int Last8(unsigned v) { return 7 - __builtin_ctz(v & 0xFFu); }

// Mask of bits from..7 (0 = 0x80) of a byte.
inline unsigned FromMask(long bit) { return 0xFFu >> (bit & 7); }
// Mask of bits 0..to of a byte.
inline unsigned UpToMask(long bit) { return (0xFF00u >> ((bit & 7) + 1)) & 0xFFu; }

// Set bits of n bytes, a word at a time; with the processor's popcount
// instruction where there is one.
long CountBytesGeneric(const uint8_t* p, size_t n) {
    long c = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        c += Pop64(w);
    }
    for (; i < n; ++i)
        c += Pop8(p[i]);
    return c;
}

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
}  // namespace
}  // namespace qvx
#include <immintrin.h>
namespace qvx {
namespace {

__attribute__((target("popcnt"))) long CountBytesPopcnt(const uint8_t* p, size_t n) {
    long c = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        c += __builtin_popcountll(w);
    }
    for (; i < n; ++i)
        c += __builtin_popcount(p[i]);
    return c;
}

// With AVX2: each byte counted by its two halves in a 16-entry table, the
// sums gathered per 64-bit lane (the known vector method for popcount).
__attribute__((target("avx2"))) long CountBytesAvx2(const uint8_t* p, size_t n) {
    const __m256i table = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4, 0, 1, 1, 2, 1, 2, 2, 3, 1,
                                           2, 2, 3, 2, 3, 3, 4);
    const __m256i low = _mm256_set1_epi8(0x0F);
    __m256i sum = _mm256_setzero_si256();
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        __m256i lo = _mm256_shuffle_epi8(table, _mm256_and_si256(v, low));
        __m256i hi = _mm256_shuffle_epi8(table, _mm256_and_si256(_mm256_srli_epi16(v, 4), low));
        sum = _mm256_add_epi64(sum, _mm256_sad_epu8(_mm256_add_epi8(lo, hi), _mm256_setzero_si256()));
    }
    uint64_t lanes[4];
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes), sum);
    long c = long(lanes[0] + lanes[1] + lanes[2] + lanes[3]);
    return c + CountBytesPopcnt(p + i, n - i);
}

// With AVX-512's population count of each 64-bit lane.
__attribute__((target("avx512f,avx512vpopcntdq"))) long CountBytesAvx512(const uint8_t* p, size_t n) {
    __m512i sum = _mm512_setzero_si512();
    size_t i = 0;
    for (; i + 64 <= n; i += 64)
        sum = _mm512_add_epi64(sum, _mm512_popcnt_epi64(_mm512_loadu_si512(p + i)));
    uint64_t lanes[8];
    _mm512_storeu_si512(lanes, sum);
    long c = 0;
    for (uint64_t v : lanes)
        c += long(v);
    return c + CountBytesPopcnt(p + i, n - i);
}

int CountWay() {
    static const int way = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512vpopcntdq") && __builtin_cpu_supports("avx512f") ? 3
               : __builtin_cpu_supports("avx2")                                                 ? 2
               : __builtin_cpu_supports("popcnt")                                               ? 1
                                                                                                : 0;
    }();
    return way;
}

long CountBytesBy(int way, const uint8_t* p, size_t n) {
    return way == 3   ? CountBytesAvx512(p, n)
           : way == 2 ? CountBytesAvx2(p, n)
           : way == 1 ? CountBytesPopcnt(p, n)
                      : CountBytesGeneric(p, n);
}

long CountBytes(const uint8_t* p, size_t n) { return CountBytesBy(CountWay(), p, n); }
#else
int CountWay() { return 0; }
long CountBytesBy(int, const uint8_t* p, size_t n) { return CountBytesGeneric(p, n); }
long CountBytes(const uint8_t* p, size_t n) { return CountBytesGeneric(p, n); }
#endif

// Clears the bits of the last byte at or past the bit count.
void ClearPadding(BitListEntry& e) {
    if (!Backed(e))
        return;  // every byte 0
    long used = e.bitCount - (e.byteSize - 1) * 8;  // bits used in the last byte
    if (used > 0 && used < 8)
        e.handle->data()[e.byteSize - 1] &= uint8_t(UpToMask(used - 1));
    else if (used <= 0)
        e.handle->data()[e.byteSize - 1] = 0;
}

// Clamps an inclusive range to the list: false when it is out of range or
// empty. A last index equal to the bit count stands for bit count - 1.
bool ClampRange(const BitListEntry& e, long first, long& last) {
    if (first < 0 || last < 0 || first > e.bitCount || last > e.bitCount)
        return false;
    if (last >= e.bitCount)
        last = e.bitCount - 1;
    if (last > (e.byteSize * 8) - 1)
        last = e.byteSize * 8 - 1;
    return first <= last;
}

void FillRange(BitListEntry& e, long first, long last, bool set) {
    if (!ClampRange(e, first, last))
        return;
    uint8_t* p = Data(e);
    long fb = first / 8, lb = last / 8;
    unsigned head = FromMask(first), tail = UpToMask(last);
    if (fb == lb) {
        unsigned m = head & tail;
        p[fb] = uint8_t(set ? (p[fb] | m) : (p[fb] & ~m));
        return;
    }
    p[fb] = uint8_t(set ? (p[fb] | head) : (p[fb] & ~head));
    if (lb - fb > 1)
        std::memset(p + fb + 1, set ? 0xFF : 0x00, size_t(lb - fb - 1));
    p[lb] = uint8_t(set ? (p[lb] | tail) : (p[lb] & ~tail));
}

enum class Op { And, Or, AndNot, Clear };

// b = a op b (AND NOT: a AND NOT b; Clear: b AND NOT a), written out where
// it is used (a helper function would not be inlined into the AVX2 loop).
#define QVX_OF(K, a, b)                                               \
    ((K) == Op::And ? ((a) & (b)) : (K) == Op::Or ? ((a) | (b)) \
                                 : (K) == Op::AndNot ? ((a) & ~(b)) : ((b) & ~(a)))

// b = a op b over n bytes, a vector of W bytes at a time (one loop per
// operation, so each compiles to the same straight code; the two lists never
// overlap), then a word, then a byte at a time.
#define QVX_COMBINE_BODY(W)                                                            \
    typedef uint64_t V __attribute__((vector_size(W), aligned(1), may_alias));        \
    size_t i = 0;                                                                      \
    for (; i + 2 * (W) <= n; i += 2 * (W)) {                                           \
        const V* x = reinterpret_cast<const V*>(pa + i);                              \
        V* y = reinterpret_cast<V*>(pb + i);                                           \
        V y0 = y[0], y1 = y[1];                                                        \
        y[0] = QVX_OF(K, x[0], y0);                                                    \
        y[1] = QVX_OF(K, x[1], y1);                                                    \
    }                                                                                  \
    for (; i + 8 <= n; i += 8) {                                                       \
        uint64_t x, y;                                                                 \
        std::memcpy(&x, pa + i, 8);                                                    \
        std::memcpy(&y, pb + i, 8);                                                    \
        y = QVX_OF(K, x, y);                                                           \
        std::memcpy(pb + i, &y, 8);                                                    \
    }                                                                                  \
    for (; i < n; ++i)                                                                 \
        pb[i] = uint8_t(QVX_OF(K, unsigned(pa[i]), unsigned(pb[i])));

template <Op K>
void CombineSse(const uint8_t* __restrict pa, uint8_t* __restrict pb, size_t n) {
    QVX_COMBINE_BODY(16)
}

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
template <Op K>
__attribute__((target("avx2"))) void CombineAvx2(const uint8_t* __restrict pa, uint8_t* __restrict pb,
                                                 size_t n) {
    QVX_COMBINE_BODY(32)
}

template <Op K>
void CombineBytes(const uint8_t* pa, uint8_t* pb, size_t n) {
    static const bool hasAvx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    if (hasAvx2)
        CombineAvx2<K>(pa, pb, n);
    else
        CombineSse<K>(pa, pb, n);
}
#else
template <Op K>
void CombineBytes(const uint8_t* pa, uint8_t* pb, size_t n) {
    CombineSse<K>(pa, pb, n);
}
#endif
#undef QVX_COMBINE_BODY
#undef QVX_OF

// From byte b, past the 8-byte words of 0 that end by `end`: the first
// word with a set bit, or where fewer than 8 bytes are left.
inline long SkipZeroWords(const uint8_t* p, long b, long end) {
    while (b + 8 <= end) {
        uint64_t w;
        std::memcpy(&w, p + b, 8);
        if (w)
            break;
        b += 8;
    }
    return b;
}

// From byte lo, past the 32-byte stretches of 0 that end by hi (four
// words tested at once): where a stretch with a set bit starts, or where
// fewer than 32 bytes are left. ZeroTail does the same from hi down.
inline long SkipZeroStretchesGeneric(const uint8_t* p, long lo, long hi) {
    for (; lo + 32 <= hi; lo += 32) {
        uint64_t w[4];
        std::memcpy(w, p + lo, 32);
        if (w[0] | w[1] | w[2] | w[3])
            break;
    }
    return lo;
}
inline long ZeroTailGeneric(const uint8_t* p, long lo, long hi) {
    for (; hi - 32 >= lo; hi -= 32) {
        uint64_t w[4];
        std::memcpy(w, p + hi - 32, 32);
        if (w[0] | w[1] | w[2] | w[3])
            break;
    }
    return hi;
}

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
// With AVX2: 64 bytes tested at a time.
__attribute__((target("avx2"))) long SkipZeroStretchesAvx2(const uint8_t* p, long lo, long hi) {
    for (; lo + 64 <= hi; lo += 64) {
        __m256i v = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + lo)),
                                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + lo + 32)));
        if (!_mm256_testz_si256(v, v))
            break;
    }
    return SkipZeroStretchesGeneric(p, lo, hi);
}
__attribute__((target("avx2"))) long ZeroTailAvx2(const uint8_t* p, long lo, long hi) {
    for (; hi - 64 >= lo; hi -= 64) {
        __m256i v = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + hi - 64)),
                                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + hi - 32)));
        if (!_mm256_testz_si256(v, v))
            break;
    }
    return ZeroTailGeneric(p, lo, hi);
}
inline bool HasAvx2() { return CountWay() >= 2; }  // AVX-512 processors have AVX2
inline long SkipZeroStretches(const uint8_t* p, long lo, long hi) {
    return HasAvx2() ? SkipZeroStretchesAvx2(p, lo, hi) : SkipZeroStretchesGeneric(p, lo, hi);
}
inline long ZeroTail(const uint8_t* p, long lo, long hi) {
    return HasAvx2() ? ZeroTailAvx2(p, lo, hi) : ZeroTailGeneric(p, lo, hi);
}
#else
inline long SkipZeroStretches(const uint8_t* p, long lo, long hi) { return SkipZeroStretchesGeneric(p, lo, hi); }
inline long ZeroTail(const uint8_t* p, long lo, long hi) { return ZeroTailGeneric(p, lo, hi); }
#endif

// Cuts e's range to its first and last byte with a set bit.
void Trim(BitListEntry& e) {
    if (e.lo >= e.hi) {
        e.lo = e.hi = 0;
        return;
    }
    const uint8_t* p = Data(e);
    long lo = SkipZeroStretches(p, e.lo, e.hi);
    lo = SkipZeroWords(p, lo, e.hi);
    while (lo < e.hi && !p[lo])
        ++lo;
    long hi = ZeroTail(p, lo, e.hi);
    while (hi > lo && !p[hi - 1])
        --hi;
    if (lo >= hi)
        lo = hi = 0;
    e.lo = lo;
    e.hi = hi;
}

// Zeroes bytes [lo, hi) of p that lie outside [keepLo, keepHi).
inline void ZeroOutside(uint8_t* p, long lo, long hi, long keepLo, long keepHi) {
    if (lo >= hi)
        return;
    if (keepLo >= keepHi) {
        std::memset(p + lo, 0, size_t(hi - lo));
        return;
    }
    if (keepLo > lo)
        std::memset(p + lo, 0, size_t((keepLo < hi ? keepLo : hi) - lo));
    if (keepHi < hi) {
        long from = keepHi > lo ? keepHi : lo;
        std::memset(p + from, 0, size_t(hi - from));
    }
}

template <Op K>
void Combine(int a, int b) {
    BitListEntry* ea = Live(a);
    BitListEntry* eb = Live(b);
    if (!ea || !eb)
        return;
    if (ea == eb) {  // a list with itself: AND and OR keep it, AND NOT empties it
        if (K == Op::AndNot)
            ClearWritten(*eb);
        return;
    }
    // B AND a list of all of B's records, and B OR anything when B holds
    // all its records, are B as it is.
    if ((K == Op::And && ea->full && ea->bitCount >= eb->bitCount) || (K == Op::Or && eb->full))
        return;
    // B OR a list of all of B's records (and more) is all of B's records.
    if (K == Op::Or && ea->full && ea->bitCount >= eb->bitCount && eb->handle->lockCount == 0) {
        MakePending(*eb);
        return;
    }
    if (K == Op::And && eb->pending && ea->byteSize >= eb->byteSize) {
        // All of B's records AND A: A's bytes that may be set, cut to B's count.
        Materialise(*ea);
        const long aLo = ea->lo, aHi = ea->hi < eb->byteSize ? ea->hi : eb->byteSize;
        ClearWritten(*eb);
        if (aLo < aHi) {
            std::memcpy(Data(*eb) + aLo, Data(*ea) + aLo, size_t(aHi - aLo));
            eb->lo = aLo;
            eb->hi = aHi;
            ClearPadding(*eb);
            Trim(*eb);
        }
        return;
    }
    Materialise(*ea);
    Materialise(*eb);
    eb->full = false;
    const long n = ea->byteSize < eb->byteSize ? ea->byteSize : eb->byteSize;
    const uint8_t* pa = Data(*ea);
    uint8_t* pb = Data(*eb);
    // A's bytes that may be set, and B's, within the n bytes combined.
    const long aLo = ea->lo, aHi = ea->hi < n ? ea->hi : n;
    const long bLo = eb->lo, bHi = eb->hi < n ? eb->hi : n;
    // B's bytes past the n keep their value.
    const long restLo = eb->lo > n ? eb->lo : n, restHi = eb->hi;
    long lo = 0, hi = 0;  // B's new bytes that may be set, within the n
    if (K == Op::Or) {
        if (aLo < aHi)
            CombineBytes<K>(pa + aLo, pb + aLo, size_t(aHi - aLo));
        lo = bLo;
        hi = bHi;
        if (lo >= hi) {
            lo = aLo;
            hi = aHi;
        } else if (aLo < aHi) {
            lo = aLo < lo ? aLo : lo;
            hi = aHi > hi ? aHi : hi;
        }
    } else if (K == Op::And || K == Op::Clear) {
        // Set bits stay only where B had them and A does (And) or may not (Clear).
        const long cLo = K == Op::And ? (aLo > bLo ? aLo : bLo) : bLo;
        const long cHi = K == Op::And ? (aHi < bHi ? aHi : bHi) : bHi;
        if (K == Op::And)
            ZeroOutside(pb, bLo, bHi, cLo, cHi);
        if (cLo < cHi) {
            // Clear: only where A may hold bits does B change.
            const long xLo = K == Op::Clear ? (aLo > cLo ? aLo : cLo) : cLo;
            const long xHi = K == Op::Clear ? (aHi < cHi ? aHi : cHi) : cHi;
            if (xLo < xHi)
                CombineBytes<K>(pa + xLo, pb + xLo, size_t(xHi - xLo));
            lo = cLo;
            hi = cHi;
        }
    } else {  // AndNot: B := A AND NOT B, set only where A is
        ZeroOutside(pb, bLo, bHi, aLo, aHi);
        if (aLo < aHi) {
            CombineBytes<K>(pa + aLo, pb + aLo, size_t(aHi - aLo));
            lo = aLo;
            hi = aHi;
        }
    }
    if (lo >= hi)
        lo = hi = 0;
    eb->lo = lo;
    eb->hi = hi;
    if (restLo < restHi)
        Take(*eb, restLo, restHi);
    // What AND and AND NOT leave is often far smaller: the range is cut to
    // its first and last set byte (a read that stops at the first found).
    if (K != Op::Or)
        Trim(*eb);
    Settle(*eb);
    // A may stand for more records than B in the same number of bytes.
    ClearPadding(*eb);
}

// The blocks of freed lists, kept for the next list of the same size (a
// search frees and makes the same lists again): at most kSpareBlocks, only
// plain unlocked blocks.
// plain unlocked blocks. Each keeps the bytes that may be set, as its list had them.
constexpr int kSpareBlocks = 6;
struct Spare {
    BlockHandle h;
    long lo = 0, hi = 0;
};
Spare g_spare[kSpareBlocks];
int g_nextSpare = 0;  // the slot replaced when all are taken

void KeepSpare(BlockHandle h, long lo, long hi) {
    if (!h || h->lockCount != 0 || h->owner || h->flags != kGhnd)
        return;
    if (lo >= hi)
        lo = hi = 0;
    if (hi > long(h->size()))
        hi = long(h->size());
    for (Spare& s : g_spare)
        if (!s.h) {
            s = Spare{std::move(h), lo, hi};
            return;
        }
    g_spare[g_nextSpare] = Spare{std::move(h), lo, hi};
    g_nextSpare = (g_nextSpare + 1) % kSpareBlocks;
}

// A kept block of exactly `bytes` bytes (or reserved for them) as it was
// (*lo, *hi: its bytes that may be set), or null: of those that fit, the
// one with the fewest bytes to clear.
BlockHandle SpareOfSize(size_t bytes, long* lo, long* hi) {
    Spare* best = nullptr;
    for (Spare& s : g_spare)
        if (s.h && Fits(*s.h, long(bytes)) && (!best || s.hi - s.lo < best->hi - best->lo))
            best = &s;
    if (!best)
        return nullptr;
    *lo = best->lo;
    *hi = best->hi;
    return std::move(best->h);
}

void FreeList(int list) {
    BitListEntry& e = BitListTable[list];
    if (e.handle) {
        KeepSpare(std::move(e.handle), WrittenLo(e), WrittenHi(e));
        DebugLogf("Free OK:vubit ClearBits %d", list);
    }
    e.handle.reset();
    e.byteSize = 0;
    Nothing(e);
}

// Copies s's bytes that may be set into d's block (n bytes of it), d's
// other bytes cleared where they may be set; d then has s's range. A
// pending s of all d's records (and more) makes d pending too.
void CopyRange(BitListEntry& d, BitListEntry& s, long n) {
    if (s.pending && s.bitCount >= d.bitCount && n >= d.byteSize) {
        MakePending(d);
        return;
    }
    Materialise(s);
    const long sLo = s.lo, sHi = s.hi < n ? s.hi : n;
    const long dLo = WrittenLo(d), dHi = WrittenHi(d) < d.byteSize ? WrittenHi(d) : d.byteSize;
    if (dLo < dHi)
        ZeroOutside(Data(d), dLo, dHi, sLo, sHi);
    d.pending = false;
    if (sLo < sHi) {
        uint8_t* pd = Data(d);
        if (s.full) {
            // Every bit set: written, not read (the source's last byte as it is).
            std::memset(pd + sLo, 0xFF, size_t(sHi - sLo));
            pd[sHi - 1] = Data(s)[sHi - 1];
        } else {
            std::memcpy(pd + sLo, Data(s) + sLo, size_t(sHi - sLo));
        }
        d.lo = sLo;
        d.hi = sHi;
    } else {
        Nothing(d);
    }
}

}  // namespace

namespace {

// A block with memory reserved for `bytes` bytes and none made (see
// Backed), a kept one of the size, or null when memory runs out.
BlockHandle ReservedBlock(long bytes, long* lo, long* hi) {
    *lo = *hi = 0;
    if (BlockHandle h = SpareOfSize(size_t(bytes), lo, hi))
        return h;
    try {
        BlockHandle h(new GlobalBlock);
        h->bytes.reserve(size_t(bytes));
        return h;
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (const std::length_error&) {
        return nullptr;
    }
}

// Whether list e's block can be kept for a list of `bytes` bytes.
bool Reusable(const BitListEntry& e, long bytes) {
    return e.handle && e.handle->lockCount == 0 && bytes > 0 && e.byteSize == bytes && Fits(*e.handle, bytes);
}

}  // namespace

int AllocBits(int list, long lBits) {
    if (list < 0 || list >= kBitLists)
        return 0;
    if (lBits == 0)
        lBits = 1;
    BitListEntry& old = BitListTable[list];
    const long bytes = lBits > 0 ? lBits / 8 + (lBits % 8 != 0) : 0;
    if (Reusable(old, bytes)) {
        // The same size again: the block is kept and cleared.
        ClearWritten(old);
        old.bitCount = lBits;
        return 1;
    }
    FreeList(list);
    BitListEntry& e = BitListTable[list];
    e.byteSize = 0;
    e.bitCount = 0;
    long lo = 0, hi = 0;
    BlockHandle h = bytes > 0 ? ReservedBlock(bytes, &lo, &hi) : nullptr;
    if (!h) {
        BitsMessage(nullptr, 0);
        return 0;
    }
    e.handle = std::move(h);
    e.byteSize = bytes;
    e.bitCount = lBits;
    e.lo = lo;
    e.hi = hi;
    ClearWritten(e);
    return 1;
}

int DuplicateBits(int dst, int src, long lBits) {
    if (dst < 0 || dst >= kBitLists)
        return 0;
    if (lBits == 0)
        lBits = 1;
    BitListEntry& d = BitListTable[dst];
    const long bytes = lBits > 0 ? lBits / 8 + (lBits % 8 != 0) : 0;
    BitListEntry* s = Live(src);
    if (dst == src && s && s->bitCount == lBits)
        return 1;
    if (!Reusable(d, bytes) || dst == src) {
        if (!s || bytes <= 0 || dst == src) {
            if (!AllocBits(dst, lBits))
                return 0;
            return s ? CopyBits(dst, GetBitsHandle(src), 1) : 0;
        }
        // A kept block of the size or a new one; only the source's bytes
        // that may be set are copied.
        long lo = 0, hi = 0;
        BlockHandle h = ReservedBlock(bytes, &lo, &hi);
        FreeList(dst);
        if (!h) {
            d.bitCount = 0;
            BitsMessage(nullptr, 0);
            return 0;
        }
        d.handle = std::move(h);
        d.byteSize = bytes;
        d.lo = lo;
        d.hi = hi;
    }
    d.bitCount = lBits;
    if (!s) {
        // As AllocBits then a copy from no list: cleared.
        ClearWritten(d);
        return 0;
    }
    size_t n = size_t(s->byteSize < bytes ? s->byteSize : bytes);
    CopyRange(d, *s, long(n));
    ClearPadding(d);
    d.full = s->full && s->bitCount >= lBits;
    return 1;
}

void MoveBits(int dst, int src) {
    if (dst < 0 || dst >= kBitLists || src < 0 || src >= kBitLists || dst == src)
        return;
    BitListEntry& d = BitListTable[dst];
    BitListEntry& s = BitListTable[src];
    FreeList(dst);
    d.handle = std::move(s.handle);
    d.byteSize = d.handle ? s.byteSize : 0;
    d.bitCount = s.bitCount;
    d.lo = s.lo;
    d.hi = s.hi;
    d.full = d.handle && s.full;
    d.pending = d.handle && s.pending;
    d.dlo = s.dlo;
    d.dhi = s.dhi;
    Settle(d);
    s.byteSize = 0;
    Nothing(s);
}

int ReAllocBits(int list, long lBits) {
    if (list < 0 || list >= kBitLists)
        return 0;
    BitListEntry& e = BitListTable[list];
    if (!e.handle)
        return AllocBits(list, lBits);
    if (lBits == 0)
        lBits = 1;
    if (lBits < 0)
        return 0;
    Materialise(e);
    long bytes = lBits / 8 + (lBits % 8 != 0);
    if (!GlobalBlockReAlloc(e.handle.get(), size_t(bytes)))
        return 0;
    e.byteSize = bytes;
    e.bitCount = lBits;
    Whole(e);
    ClearPadding(e);
    return 1;
}

void ClearBits(int list, long first, long last, int bFree) {
    if (list < 0 || list >= kBitLists)
        return;
    if (bFree) {
        FreeList(list);
        return;
    }
    if (BitListEntry* e = Live(list)) {
        long l = last;
        if (ClampRange(*e, first, l)) {
            Materialise(*e);
            e->full = false;
        }
        FillRange(*e, first, last, false);
    }
}

void SetBits(int list, long first, long last) {
    BitListEntry* e = Live(list);
    if (!e)
        return;
    long l = last;
    if (!ClampRange(*e, first, l) || e->pending)
        return;  // nothing to set, or every bit is set already
    if (first == 0 && l == e->bitCount - 1 && e->handle->lockCount == 0) {
        // Every record: written when its bytes are first needed.
        MakePending(*e);
        return;
    }
    Take(*e, first / 8, l / 8 + 1);
    FillRange(*e, first, last, true);
}

long CountBits(int list, long first, long last) {
    BitListEntry* e = Live(list);
    if (!e || !ClampRange(*e, first, last))
        return 0;
    if (e->pending)
        return last - first + 1;
    // Only the bytes that may be set are counted.
    if (first / 8 < e->lo)
        first = e->lo * 8;
    if (last / 8 >= e->hi)
        last = e->hi * 8 - 1;
    if (first > last)
        return 0;
    const uint8_t* p = Data(*e);
    long fb = first / 8, lb = last / 8;
    unsigned head = FromMask(first), tail = UpToMask(last);
    if (fb == lb)
        return Pop8(p[fb] & head & tail);
    return Pop8(p[fb] & head) + Pop8(p[lb] & tail) + CountBytes(p + fb + 1, size_t(lb - fb - 1));
}

long NextSetBit(int list, long index) {
    BitListEntry* e = Live(list);
    if (!e || index < 0 || index >= e->bitCount)
        return -1;
    if (e->pending)
        return index;
    if (index / 8 < e->lo)
        index = e->lo * 8;
    if (index / 8 >= e->hi)
        return -1;
    const uint8_t* p = Data(*e);
    long size = e->hi;
    long b = index / 8;
    long found = -1;
    if (unsigned v = p[b] & FromMask(index)) {
        found = b * 8 + Lead8(v);
    } else {
        ++b;
        for (; b + 8 <= size; b += 8) {
            uint64_t w = Load64(p + b);
            if (w) {
                found = b * 8 + __builtin_clzll(w);
                break;
            }
        }
        if (found < 0) {
            for (; b < size; ++b)
                if (p[b]) {
                    found = b * 8 + Lead8(p[b]);
                    break;
                }
        }
    }
    return found < e->bitCount ? found : -1;
}

// Eight bytes as one word with the bits of each byte reversed, so that bit
// k of the word is record k of the eight bytes (ctz finds the lowest). Bytes
// past `avail` read as 0.
inline uint64_t LoadRecordOrder(const uint8_t* p, long avail) {
    uint64_t x = 0;
    if (avail >= 8) {
        std::memcpy(&x, p, 8);
    } else {
        uint8_t tail[8] = {};
        std::memcpy(tail, p, size_t(avail));
        std::memcpy(&x, tail, 8);
    }
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    x = __builtin_bswap64(x);
#endif
    x = ((x >> 1) & 0x5555555555555555ULL) | ((x & 0x5555555555555555ULL) << 1);
    x = ((x >> 2) & 0x3333333333333333ULL) | ((x & 0x3333333333333333ULL) << 2);
    x = ((x >> 4) & 0x0F0F0F0F0F0F0F0FULL) | ((x & 0x0F0F0F0F0F0F0F0FULL) << 4);
    return x;
}

long NextSetBits(int list, long index, long* out, long max) {
    BitListEntry* e = Live(list);
    if (!e || !out || max <= 0 || index < 0 || index >= e->bitCount)
        return 0;
    if (e->pending) {
        const long n = std::min(max, e->bitCount - index);
        for (long i = 0; i < n; ++i)
            out[i] = index + i;
        return n;
    }
    if (index / 8 < e->lo)
        index = e->lo * 8;
    if (index / 8 >= e->hi)
        return 0;
    const uint8_t* p = Data(*e);
    const long size = e->hi, bits = e->bitCount;  // bytes past hi are 0
    long n = 0;
    long b = index / 8;  // first byte of the word looked at
    uint64_t x = LoadRecordOrder(p + b, size - b) & (~uint64_t(0) << (index & 7));
    for (;;) {
        const long base = b * 8;
        if (base + 64 <= bits && max - n >= 64) {
            // The whole word fits the list and the room left.
            while (x) {
                out[n++] = base + __builtin_ctzll(x);
                x &= x - 1;
            }
        } else {
            while (x) {
                long bit = base + __builtin_ctzll(x);
                if (bit >= bits || n == max)
                    return n;
                out[n++] = bit;
                x &= x - 1;
            }
        }
        // Words without a set bit, skipped eight bytes at a time.
        b = SkipZeroWords(p, b + 8, size);
        if (b >= size)
            return n;
        x = LoadRecordOrder(p + b, size - b);
    }
}

long NextClearBit(int list, long index) {
    BitListEntry* e = Live(list);
    if (!e || index < 0 || index >= e->bitCount)
        return -1;
    if (e->pending)
        return -1;
    if (!Backed(*e))
        return index;  // every bit 0
    const uint8_t* p = e->handle->data();
    long size = e->byteSize;
    long b = index / 8;
    long found = -1;
    if (unsigned v = ~p[b] & FromMask(index) & 0xFFu) {
        found = b * 8 + Lead8(v);
    } else {
        ++b;
        for (; b + 8 <= size; b += 8) {
            uint64_t w = ~Load64(p + b);
            if (w) {
                found = b * 8 + __builtin_clzll(w);
                break;
            }
        }
        if (found < 0) {
            for (; b < size; ++b)
                if (p[b] != 0xFF) {
                    found = b * 8 + Lead8(~p[b] & 0xFFu);
                    break;
                }
        }
    }
    return found >= 0 && found < e->bitCount ? found : -1;
}

long PrevSetBit(int list, long index) {
    BitListEntry* e = Live(list);
    if (!e || index < 1 || index > e->bitCount)
        return -1;
    if (e->pending)
        return index - 1;
    if (!Backed(*e))
        return index;  // no bit set
    const uint8_t* p = e->handle->data();
    long pos = index - 1;
    long b = pos / 8;
    if (unsigned v = p[b] & UpToMask(pos))
        return b * 8 + Last8(v);
    // b is now the count of bytes still to look at, below the current one.
    for (; b >= 8; b -= 8) {
        uint64_t w = Load64(p + b - 8);
        if (w)
            return (b - 8) * 8 + 63 - __builtin_ctzll(w);
    }
    for (; b > 0; --b)
        if (p[b - 1])
            return (b - 1) * 8 + Last8(p[b - 1]);
    return index;
}

unsigned char* LockBits(long offset, int list) {
    BitListEntry* e = Live(list);
    if (!e || offset < 0 || offset >= e->byteSize)
        return nullptr;
    Data(*e);
    unsigned char* p = LockBlock(e->handle.get());
    if (!p) {
        BitsMessage(nullptr, 6);
        return nullptr;
    }
    Whole(*e);
    return p + offset;
}

int CopyBits(int list, GlobalBlock* block, int bIntoList) {
    if (!block)
        return 0;
    BitListEntry* e = Live(list);
    if (!e)
        return 0;
    Data(*e);
    Materialise(*e);
    for (BitListEntry& t : BitListTable)
        if (t.handle && t.handle.get() == block) {
            Data(t);
            Materialise(t);
        }
    unsigned char* src = LockBlock(block);
    if (!src) {
        BitsMessage(nullptr, 6);
        return 0;
    }
    size_t n = size_t(e->byteSize);
    if (block->size() < n)
        n = block->size();
    GlobalBlock* own = e->handle.get();
    if (block != own && n > 0) {
        if (bIntoList)
            std::memcpy(own->data(), src, n);
        else
            std::memcpy(src, own->data(), n);
    }
    UnlockBlock(block);
    // A block written for a longer list may carry bits past our count; so
    // may another list's block that we were copied into.
    if (bIntoList) {
        Whole(*e);
        ClearPadding(*e);
    } else {
        for (int i = 0; i < kBitLists; ++i)
            if (BitListEntry* t = Live(i); t && t->handle.get() == block) {
                Whole(*t);
                ClearPadding(*t);
            }
    }
    return 1;
}

GlobalBlock* GetBitsHandle(int list) {
    if (list < 0 || list >= kBitLists)
        return nullptr;
    BitListEntry& e = BitListTable[list];
    if (e.handle)
        Whole(e);
    return e.handle.get();
}

void NarrowBits(int list, long lo, long hi) {
    BitListEntry* e = Live(list);
    if (!e || e->handle->lockCount != 0 || e->pending)
        return;
    if (lo < 0)
        lo = 0;
    if (hi > e->byteSize)
        hi = e->byteSize;
    if (lo >= hi)
        lo = hi = 0;
#ifndef NDEBUG
    // Checked where it costs nothing that matters: a wrong range loses hits.
    const uint8_t* p = Data(*e);
    for (long i = 0; i < e->byteSize; ++i)
        if (p[i] && (i < lo || i >= hi))
            std::abort();
#endif
    if (lo < e->lo || hi > e->hi) {
        // Only ever narrows: what the list knew already stays.
        if (lo < e->lo)
            lo = e->lo;
        if (hi > e->hi)
            hi = e->hi;
        if (lo >= hi)
            lo = hi = 0;
    }
    e->lo = lo;
    e->hi = hi;
}

void SaveBits(int list, SavedBits* saved) {
    // The saved bytes' memory is kept for the next save into the same place.
    saved->allocated = false;
    saved->bits = 0;
    saved->full = false;
    saved->lo = 0;
    saved->bytes.clear();
    BitListEntry* e = Live(list);
    if (!e)
        return;
    Settle(*e);
    saved->allocated = true;
    saved->bits = e->bitCount;
    saved->full = e->full;
    if (!e->full && e->lo < e->hi) {
        saved->lo = e->lo;
        saved->bytes.assign(Data(*e) + e->lo, Data(*e) + e->hi);
    }
}

int RestoreBits(int list, const SavedBits& saved) {
    if (!saved.allocated) {
        ClearBits(list, 0, 0, 1);
        return 1;
    }
    if (!AllocBits(list, saved.bits))
        return 0;
    BitListEntry* e = Live(list);
    if (!e)
        return 0;
    if (saved.full) {
        SetBits(list, 0, saved.bits - 1);
    } else if (!saved.bytes.empty() && saved.lo + long(saved.bytes.size()) <= e->byteSize) {
        std::memcpy(Data(*e) + saved.lo, saved.bytes.data(), saved.bytes.size());
        e->lo = saved.lo;
        e->hi = saved.lo + long(saved.bytes.size());
        Settle(*e);
    }
    return 1;
}

AsideBits::~AsideBits() {
    if (block)
        KeepSpare(std::move(block), pending ? dlo : lo, pending ? dhi : hi);
}

int SetAsideBits(int list, AsideBits* aside) {
    if (list < 0 || list >= kBitLists)
        return 0;
    BitListEntry& e = BitListTable[list];
    if (e.handle && e.handle->lockCount != 0)
        return 0;
    if (aside->block)
        KeepSpare(std::move(aside->block), aside->pending ? aside->dlo : aside->lo,
                  aside->pending ? aside->dhi : aside->hi);
    aside->block = std::move(e.handle);
    aside->byteSize = aside->block ? e.byteSize : 0;
    aside->bitCount = e.bitCount;
    aside->lo = e.lo;
    aside->hi = e.hi;
    aside->dlo = e.dlo;
    aside->dhi = e.dhi;
    aside->full = e.full;
    aside->pending = e.pending;
    aside->taken = true;
    e.byteSize = 0;
    Nothing(e);
    return 1;
}

void PutBackBits(int list, AsideBits* aside) {
    if (list < 0 || list >= kBitLists || !aside->taken)
        return;
    FreeList(list);
    BitListEntry& e = BitListTable[list];
    e.handle = std::move(aside->block);
    e.byteSize = e.handle ? aside->byteSize : 0;
    e.bitCount = aside->bitCount;
    e.lo = aside->lo;
    e.hi = aside->hi;
    e.dlo = aside->dlo;
    e.dhi = aside->dhi;
    e.full = e.handle && aside->full;
    e.pending = e.handle && aside->pending;
    if (!e.handle)
        Nothing(e);
    aside->taken = false;
}

int AllBitsSet(int list) {
    BitListEntry* e = Live(list);
    return e && e->full && e->handle->lockCount == 0;
}

long GetBitsSize(int list) {
    if (list < 0 || list >= kBitLists)
        return 0;
    return BitListTable[list].handle ? BitListTable[list].byteSize : 0;
}

long GetBitsCount(int list) {
    if (list < 0 || list >= kBitLists)
        return 0;
    return BitListTable[list].bitCount;
}

int BestCountWay() { return CountWay(); }

long CountBytesWay(int way, const unsigned char* p, size_t n) {
    return CountBytesBy(std::max(0, std::min(way, CountWay())), p, n);
}

void CombineBitBytes(BitBytesOp op, const unsigned char* a, unsigned char* b, size_t n) {
    if (n == 0)
        return;
    if (a == b) {
        if (op == kBytesAndNot || op == kBytesClear)
            std::memset(b, 0, n);
        return;
    }
    switch (op) {
    case kBytesAnd: CombineBytes<Op::And>(a, b, n); break;
    case kBytesOr: CombineBytes<Op::Or>(a, b, n); break;
    case kBytesAndNot: CombineBytes<Op::AndNot>(a, b, n); break;
    case kBytesClear: CombineBytes<Op::Clear>(a, b, n); break;
    }
}

void ANDBITLISTS(int a, int b) { Combine<Op::And>(a, b); }
void ORBITLISTS(int a, int b) { Combine<Op::Or>(a, b); }
void NOTBITLISTS(int a, int b) { Combine<Op::AndNot>(a, b); }

}  // namespace qvx
