// Query sets: the record sets the query language works on, independent of
// the numbered bit lists, and their bit-list file (".BL").
//
// A set: bit i (record i, from 0) is bit i % 32 of word i / 32, counted from
// the least significant bit. Bits at or past nBits carry no meaning (a
// complement sets them); counting and searching never look at them.
//
// Bit-list file, little-endian, fields read and written one by one:
//
//   offset  size  field       check on read
//   0       4     nBits       1 .. maxBits (the reader's bound)
//   4       4     count       set bits (encodings 0, 2), clear bits below
//                             nBits (encoding 1); at most nBits
//   8       2     encoding    0, 1 or 2, else refused
//   10      rest  payload
//
//   encodings 0 and 1: `count` positions (of the set bits, or of the clear
//     bits below nBits) as u16 words against a running base from 0: 0xFFFF
//     adds 65535 to the base, any other word v is the position base + v.
//     Positions below nBits and increasing, else refused.
//   encoding 2: the ceil(nBits / 32) words, bit i in byte i / 8 under the
//     mask 1 << (i % 8); the bits below nBits must hold `count` set bits.
//   A short read anywhere refuses the file.
//
// The writer takes, with W = ceil(nBits / 32) * 4 and K set bits: encoding 0
// when 2K < W, else 2 when 2(nBits - K) >= W, else 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace qvx {

// The largest set (the largest record count a data set can have).
constexpr uint32_t kQuerySetMaxBits = 0x7FFFFFF8u;

struct QuerySet {
    uint32_t nBits = 1;           // records the set stands for, at least 1
    int32_t nCount = 0;           // cached count of set bits, -1 not known
    std::vector<uint32_t> words;  // ceil(nBits / 32) words
};

// A new empty set (a count below 1 is taken as 1), or nullptr when memory
// is short or the count is above kQuerySetMaxBits.
QuerySet* QuerySetCreate(long lBits);
// A new set with the same bits and count; nullptr for a missing set or
// short memory.
QuerySet* QuerySetCopy(const QuerySet* set);
void QuerySetFree(QuerySet* set);  // nullptr allowed
// dest := dest AND / OR source over the words of the shorter set (dest words
// beyond it keep their value); returns dest, nullptr when either is missing.
QuerySet* QuerySetAnd(QuerySet* dest, const QuerySet* source);
QuerySet* QuerySetOr(QuerySet* dest, const QuerySet* source);
// Complements every word; a known count c becomes nBits - c. Returns the set.
QuerySet* QuerySetNot(QuerySet* set);
// Set one bit / the bits first .. end - 1; bits outside 0 .. nBits - 1 are ignored.
void QuerySetBit(QuerySet* set, long i);
void QuerySetRange(QuerySet* set, long first, long end);
// Set bits below nBits (cached); -1 for a missing set.
long QuerySetCount(QuerySet* set);
// The first set bit after `i` (below nBits), or -1. First = Next(-1).
long QuerySetNext(const QuerySet* set, long i);
long QuerySetFirst(const QuerySet* set);

// Where a bit-list file is read from or written to.
class QueryStream {
public:
    virtual ~QueryStream() = default;
    // Exactly n bytes, or false.
    virtual bool Read(void* out, size_t n) = 0;
    virtual bool Write(const void* data, size_t n) = 0;
};

// An open stdio stream (not owned).
class QueryFileStream : public QueryStream {
public:
    explicit QueryFileStream(std::FILE* f) : f_(f) {}
    bool Read(void* out, size_t n) override;
    bool Write(const void* data, size_t n) override;

private:
    std::FILE* f_;
};

// Bytes in memory: reads from `data`, appends writes to `bytes`.
class QueryMemoryStream : public QueryStream {
public:
    QueryMemoryStream() = default;
    QueryMemoryStream(const unsigned char* data, size_t size) : in_(data), size_(size) {}
    bool Read(void* out, size_t n) override;
    bool Write(const void* data, size_t n) override;
    std::vector<unsigned char> bytes;

private:
    const unsigned char* in_ = nullptr;
    size_t size_ = 0, at_ = 0;
};

// Which encoding the writer takes for the set.
int QuerySetEncoding(QuerySet* set);
// Writes the set as a bit-list file at the stream's position: 1, or 0 when
// the set is missing or a write fails.
int QuerySetWrite(QuerySet* set, QueryStream& out);
// A new set read from a bit-list file, or nullptr (checks above); a file
// whose nBits is above `maxBits` is refused before anything is allocated.
QuerySet* QuerySetRead(QueryStream& in, uint32_t maxBits = kQuerySetMaxBits);

}  // namespace qvx
