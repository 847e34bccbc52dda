#include "support/vubit.h"

#include <cstdint>
#include <cstring>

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

long CountBytes(const uint8_t* p, size_t n) {
    static const bool hasPopcnt = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("popcnt") != 0;
    }();
    return hasPopcnt ? CountBytesPopcnt(p, n) : CountBytesGeneric(p, n);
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

enum class Op { And, Or, AndNot };

void Combine(int a, int b, Op op) {
    BitListEntry* ea = Live(a);
    BitListEntry* eb = Live(b);
    if (!ea || !eb)
        return;
    const uint8_t* pa = ea->handle->data();
    uint8_t* pb = eb->handle->data();
    size_t n = size_t(ea->byteSize < eb->byteSize ? ea->byteSize : eb->byteSize);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, pa + i, 8);
        std::memcpy(&y, pb + i, 8);
        y = op == Op::And ? (x & y) : op == Op::Or ? (x | y) : (x & ~y);
        std::memcpy(pb + i, &y, 8);
    }
    for (; i < n; ++i) {
        unsigned x = pa[i], y = pb[i];
        pb[i] = uint8_t(op == Op::And ? (x & y) : op == Op::Or ? (x | y) : (x & ~y));
    }
    // A may stand for more records than B in the same number of bytes.
    ClearPadding(*eb);
}

void FreeList(int list) {
    BitListEntry& e = BitListTable[list];
    if (e.handle) {
        e.handle.reset();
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
    FreeList(list);
    BitListEntry& e = BitListTable[list];
    e.byteSize = 0;
    e.bitCount = 0;
    BlockHandle h = lBits > 0 ? GlobalBlockAlloc(size_t(lBits / 8 + (lBits % 8 != 0))) : nullptr;
    if (!h) {
        BitsMessage(nullptr, 0);
        return 0;
    }
    e.handle = std::move(h);
    e.byteSize = lBits / 8 + (lBits % 8 != 0);
    e.bitCount = lBits;
    return 1;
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

void ANDBITLISTS(int a, int b) { Combine(a, b, Op::And); }
void ORBITLISTS(int a, int b) { Combine(a, b, Op::Or); }
void NOTBITLISTS(int a, int b) { Combine(a, b, Op::AndNot); }

}  // namespace qvx
