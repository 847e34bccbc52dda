// The fourteen numbered bit lists: one bit per record, addressed by number.
//
// Layout of a list's bytes (shared with the history, bookmark, subset and
// main-entry files and the structure-search link, so it is fixed):
//
//   byte i / 8, mask 0x80 >> (i % 8)   bit of record i (most significant bit
//                                      of a byte = lowest record number)
//   byte size = (bit count + 7) / 8    exactly; no rounding to words
//   bits at or past the bit count      always 0 (every operation keeps them so)
//
// Indexes are 0-based; ranges are inclusive (callers pass count - 1 as the
// last). An index out of range, or a list with no memory, changes nothing:
// counts answer 0, searches -1. Work is done 64 bits at a time, and only
// over the bytes of a list that may hold set bits (each list knows them).
#pragma once

#include <cstddef>
#include <vector>

#include "support/globalblock.h"

namespace qvx {

constexpr int kBitLists = 14;

// The table's entries; fixed numbers used throughout the program.
enum BitListNumber : int {
    kBitsSubset = 0,       // records of the open subset
    kBitsStrucText = 1,    // structure hits as text records
    kBitsText = 2,         // text-search result, the usual hit list
    kBitsWork = 3,         // work list of one search
    kBitsStruc = 4,        // structure hits as structure records
    kBitsShown = 5,        // the record or records shown from the structure side
    kBitsLookup = 5,       // while a row runs: term lookup's records (direct mode)
    kBitsMarked = 6,       // bookmarks
    kBitsTerm = 7,         // 7..10 search-row evaluation work lists
    kBitsGroup = 8,
    kBitsIndexOr = 9,
    kBitsRow = 10,
    kBitsPrevious = 11,    // previous hits
    kBitsRefMap1 = 12,     // 12, 13 reference-entry mapping
    kBitsRefMap2 = 13,
    // While a row runs: a term's records from its first index, kept while its
    // alternative index is searched (freed before the row ends, so never at
    // the same time as the reference-entry mapping).
    kBitsAltTerm = 12,
};

// The current hit list's number (2 after a search); set and read by callers.
extern int nWhichList;

// Allocates `lBits` zeroed bits (0 is taken as 1), freeing what the list had.
// FALSE after BitsMessage 0 (the list then has no memory).
int AllocBits(int list, long lBits);
// List dst := a copy of list src with lBits bits (bytes past src's are 0),
// as AllocBits(dst, lBits) and CopyBits(dst, src's block, TRUE) do; a block
// of the right size is reused. FALSE when src has no memory (dst is then
// cleared) or memory runs out.
int DuplicateBits(int dst, int src, long lBits);
// List dst takes list src's block and counts (what dst had is freed); src
// is left without memory, as ClearBits(src, 0, 0, 1) leaves it.
void MoveBits(int dst, int src);
// Resizes keeping the bits (allocates when the list has none). TRUE on success.
int ReAllocBits(int list, long lBits);
// bFree 0: clears first..last. bFree != 0: frees the list (bit count kept).
void ClearBits(int list, long first, long last, int bFree);
void SetBits(int list, long first, long last);
// Set bits in first..last inclusive.
long CountBits(int list, long first, long last);
// First set bit at or after `index`, or -1.
long NextSetBit(int list, long index);
// The next set bits at or after `index`, at most `max` of them, into `out`
// in ascending order; how many (0 at the end). A walk over many bits:
//   for (long n, i = 0; (n = NextSetBits(l, i, buf, N)) > 0; i = buf[n - 1] + 1) ...
long NextSetBits(int list, long index, long* out, long max);
// First clear bit at or after `index` below the bit count, or -1.
long NextClearBit(int list, long index);
// Last set bit before `index`; `index` itself when there is none; -1 when
// index < 1 or index > bit count.
long PrevSetBit(int list, long index);
// Pointer to byte `offset` of the list (locked; unlock GetBitsHandle(list)
// with UnlockBlock), or nullptr (BitsMessage 6 when a lock fails).
unsigned char* LockBits(long offset, int list);
// Whole bytes between the list and `block` (bIntoList: block -> list), the
// smaller of the two sizes. FALSE for a missing block or list.
int CopyBits(int list, GlobalBlock* block, int bIntoList);
// Tells the list that its bytes outside [lo, hi) are all 0 (a writer that
// knows where it wrote, after unlocking): counts, walks and combinations
// then skip them. A list is never widened by it. Debug builds check it.
void NarrowBits(int list, long lo, long hi);
// A list's bits kept apart (only the bytes that may be set) and put back
// as they were: the list's count and bits, or no memory when it had none.
struct SavedBits {
    bool allocated = false;
    long bits = 0;
    bool full = false;
    long lo = 0;                       // list byte of bytes[0]
    std::vector<unsigned char> bytes;  // the list's bytes lo .. lo + size
};
void SaveBits(int list, SavedBits* saved);
// FALSE when memory runs out (the list then has none).
int RestoreBits(int list, const SavedBits& saved);
// A list set aside whole, its block and what it knows (no byte copied; the
// list is left without memory as ClearBits(list, 0, 0, 1) leaves it), and
// put back as it was. FALSE when the list is locked (nothing set aside).
// One not put back gives its block up as a freed list does.
struct AsideBits {
    BlockHandle block;
    long byteSize = 0, bitCount = 0, lo = 0, hi = 0, dlo = 0, dhi = 0;
    bool full = false, pending = false, taken = false;
    AsideBits() = default;
    AsideBits(const AsideBits&) = delete;
    AsideBits& operator=(const AsideBits&) = delete;
    ~AsideBits();
};
int SetAsideBits(int list, AsideBits* aside);
// The list as it was set aside (what it held since is freed).
void PutBackBits(int list, AsideBits* aside);
// Whether every bit below the list's count is known to be set (a list of
// all records: set so whole by SetBits and copied or moved since); FALSE
// when it may not be. A pointer to the block given out forgets it.
int AllBitsSet(int list);
// The list's block (nullptr when not allocated), byte size, bit count.
GlobalBlock* GetBitsHandle(int list);
long GetBitsSize(int list);
long GetBitsCount(int list);
// B = A AND B, A OR B, A AND NOT B over the smaller byte size; bytes of B
// beyond it keep their value.
void ANDBITLISTS(int a, int b);
void ORBITLISTS(int a, int b);
void NOTBITLISTS(int a, int b);

// The same combinations over n bytes of bits kept elsewhere (the postings
// reader's own arrays): b = a AND b, a OR b, a AND NOT b, or b AND NOT a.
enum BitBytesOp { kBytesAnd, kBytesOr, kBytesAndNot, kBytesClear };
void CombineBitBytes(BitBytesOp op, const unsigned char* a, unsigned char* b, size_t n);

// Counting set bytes' bits is done one of several ways, the best the
// processor has (0 plain, 1 popcnt, 2 AVX2, 3 AVX-512); the best here, and
// a count made one given way (no better than the best), for tests.
int BestCountWay();
long CountBytesWay(int way, const unsigned char* p, size_t n);

}  // namespace qvx
