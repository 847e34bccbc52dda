#include "support/vubit.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "support/debuglog.h"
#include "support/resource.h"

namespace qvx {

int nWhichList = 2;

namespace {

struct BitListEntry {
    BlockHandle handle;
    long byteSize = 0;
    long bitCount = 0;
};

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

long CountBytes(const uint8_t* p, size_t n) {
    static const int kind = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") ? 2 : __builtin_cpu_supports("popcnt") ? 1 : 0;
    }();
    return kind == 2 ? CountBytesAvx2(p, n) : kind == 1 ? CountBytesPopcnt(p, n) : CountBytesGeneric(p, n);
}
#else
long CountBytes(const uint8_t* p, size_t n) { return CountBytesGeneric(p, n); }
#endif

// Clears the bits of the last byte at or past the bit count.
void ClearPadding(BitListEntry& e) {
    long used = e.bitCount - (e.byteSize - 1) * 8;  // bits used in the last byte
    if (used > 0 && used < 8)
        e.handle->bytes[size_t(e.byteSize - 1)] &= uint8_t(UpToMask(used - 1));
    else if (used <= 0)
        e.handle->bytes[size_t(e.byteSize - 1)] = 0;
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
    uint8_t* p = e.handle->data();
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

template <Op K>
void Combine(int a, int b) {
    BitListEntry* ea = Live(a);
    BitListEntry* eb = Live(b);
    if (!ea || !eb)
        return;
    if (ea == eb) {  // a list with itself: AND and OR keep it, AND NOT empties it
        if (K == Op::AndNot)
            std::memset(eb->handle->data(), 0, size_t(eb->byteSize));
        return;
    }
    size_t n = size_t(ea->byteSize < eb->byteSize ? ea->byteSize : eb->byteSize);
    CombineBytes<K>(ea->handle->data(), eb->handle->data(), n);
    // A may stand for more records than B in the same number of bytes.
    ClearPadding(*eb);
}

// The blocks of freed lists, kept for the next list of the same size (a
// search frees and makes the same lists again): at most kSpareBlocks, only
// plain unlocked blocks.
constexpr int kSpareBlocks = 6;
BlockHandle g_spare[kSpareBlocks];
int g_nextSpare = 0;  // the slot replaced when all are taken

void KeepSpare(BlockHandle h) {
    if (!h || h->lockCount != 0 || h->owner || h->flags != kGhnd)
        return;
    for (BlockHandle& s : g_spare)
        if (!s) {
            s = std::move(h);
            return;
        }
    g_spare[g_nextSpare] = std::move(h);
    g_nextSpare = (g_nextSpare + 1) % kSpareBlocks;
}

// A kept block of exactly `bytes` bytes (its contents as they were), or null.
BlockHandle SpareOfSize(size_t bytes) {
    for (BlockHandle& s : g_spare)
        if (s && s->size() == bytes)
            return std::move(s);
    return nullptr;
}

void FreeList(int list) {
    BitListEntry& e = BitListTable[list];
    if (e.handle) {
        KeepSpare(std::move(e.handle));
        DebugLogf("Free OK:vubit ClearBits %d", list);
    }
    e.handle.reset();
    e.byteSize = 0;
}

}  // namespace

int AllocBits(int list, long lBits) {
    if (list < 0 || list >= kBitLists)
        return 0;
    if (lBits == 0)
        lBits = 1;
    BitListEntry& old = BitListTable[list];
    const long bytes = lBits > 0 ? lBits / 8 + (lBits % 8 != 0) : 0;
    if (old.handle && old.handle->lockCount == 0 && bytes > 0 && old.byteSize == bytes &&
        long(old.handle->size()) == bytes) {
        // The same size again: the block is kept and cleared.
        std::memset(old.handle->data(), 0, size_t(bytes));
        old.bitCount = lBits;
        return 1;
    }
    FreeList(list);
    BitListEntry& e = BitListTable[list];
    e.byteSize = 0;
    e.bitCount = 0;
    BlockHandle h = bytes > 0 ? SpareOfSize(size_t(bytes)) : nullptr;
    if (h)
        std::memset(h->data(), 0, size_t(bytes));
    else if (lBits > 0)
        h = GlobalBlockAlloc(size_t(bytes));
    if (!h) {
        BitsMessage(nullptr, 0);
        return 0;
    }
    e.handle = std::move(h);
    e.byteSize = lBits / 8 + (lBits % 8 != 0);
    e.bitCount = lBits;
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
    if (!(d.handle && d.handle->lockCount == 0 && bytes > 0 && d.byteSize == bytes &&
          long(d.handle->size()) == bytes && dst != src)) {
        if (!s || bytes <= 0 || dst == src) {
            if (!AllocBits(dst, lBits))
                return 0;
            return s ? CopyBits(dst, GetBitsHandle(src), 1) : 0;
        }
        // A new block made from the source's bytes (written once, not
        // cleared first).
        const size_t n = size_t(s->byteSize < bytes ? s->byteSize : bytes);
        BlockHandle h = SpareOfSize(size_t(bytes));
        if (h) {
            std::memcpy(h->data(), s->handle->data(), n);
            std::memset(h->data() + n, 0, size_t(bytes) - n);
        }
        try {
            if (!h) {
                h.reset(new GlobalBlock);
                h->bytes.reserve(size_t(bytes));
                h->bytes.assign(s->handle->data(), s->handle->data() + n);
                h->bytes.resize(size_t(bytes), 0);
            }
        } catch (const std::bad_alloc&) {
            FreeList(dst);
            d.bitCount = 0;
            BitsMessage(nullptr, 0);
            return 0;
        }
        FreeList(dst);
        d.handle = std::move(h);
        d.byteSize = bytes;
        d.bitCount = lBits;
        ClearPadding(d);
        return 1;
    }
    d.bitCount = lBits;
    if (!s) {
        // As AllocBits then a copy from no list: cleared.
        std::memset(d.handle->data(), 0, size_t(bytes));
        return 0;
    }
    size_t n = size_t(s->byteSize < bytes ? s->byteSize : bytes);
    std::memcpy(d.handle->data(), s->handle->data(), n);
    if (size_t(bytes) > n)
        std::memset(d.handle->data() + n, 0, size_t(bytes) - n);
    ClearPadding(d);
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
    s.byteSize = 0;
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
    long bytes = lBits / 8 + (lBits % 8 != 0);
    if (!GlobalBlockReAlloc(e.handle.get(), size_t(bytes)))
        return 0;
    e.byteSize = bytes;
    e.bitCount = lBits;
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
    if (BitListEntry* e = Live(list))
        FillRange(*e, first, last, false);
}

void SetBits(int list, long first, long last) {
    if (BitListEntry* e = Live(list))
        FillRange(*e, first, last, true);
}

long CountBits(int list, long first, long last) {
    BitListEntry* e = Live(list);
    if (!e || !ClampRange(*e, first, last))
        return 0;
    const uint8_t* p = e->handle->data();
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
    const uint8_t* p = e->handle->data();
    long size = e->byteSize;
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
    const uint8_t* p = e->handle->data();
    const long size = e->byteSize, bits = e->bitCount;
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
        b += 8;
        // Words without a set bit, skipped eight bytes at a time.
        while (b + 8 <= size) {
            uint64_t w;
            std::memcpy(&w, p + b, 8);
            if (w)
                break;
            b += 8;
        }
        if (b >= size)
            return n;
        x = LoadRecordOrder(p + b, size - b);
    }
}

long NextClearBit(int list, long index) {
    BitListEntry* e = Live(list);
    if (!e || index < 0 || index >= e->bitCount)
        return -1;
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
    unsigned char* p = LockBlock(e->handle.get());
    if (!p) {
        BitsMessage(nullptr, 6);
        return nullptr;
    }
    return p + offset;
}

int CopyBits(int list, GlobalBlock* block, int bIntoList) {
    if (!block)
        return 0;
    BitListEntry* e = Live(list);
    if (!e)
        return 0;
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
        ClearPadding(*e);
    } else {
        for (int i = 0; i < kBitLists; ++i)
            if (BitListEntry* t = Live(i); t && t->handle.get() == block)
                ClearPadding(*t);
    }
    return 1;
}

GlobalBlock* GetBitsHandle(int list) {
    if (list < 0 || list >= kBitLists)
        return nullptr;
    return BitListTable[list].handle.get();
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
