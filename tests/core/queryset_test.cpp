/*
 * Tests the bit set that holds query results: setting and walking bits, counting, combining, and
 * the file form. Make and Bits convert between a set and an ascending list of bit numbers, while
 * Write and Read pass a set through a memory stream. File builds the expected bytes by hand, so
 * the writer and the reader are each checked against the layout and not only against each other. A
 * set caches its count in nCount, with -1 for unknown, and several tests read that field directly
 * to see when it is kept.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "testutil.h"
#include "textdb/queryset.h"

namespace {

using namespace qvx;

// Owns one set and frees it at the end of the scope, also when an ASSERT leaves the test early. It
// must not be copied, and a set it already holds, such as the result of QuerySetAnd, must not be
// put in a second one, or the set would be freed twice. The conversion lends the pointer and gives
// nothing away.
struct SetPtr {
    QuerySet* p;
    explicit SetPtr(QuerySet* s) : p(s) {}
    ~SetPtr() { QuerySetFree(p); }
    QuerySet* operator->() const { return p; }
    operator QuerySet*() const { return p; }
};

// Ascending, and empty for a null set, because QuerySetFirst then gives -1.
std::vector<long> Bits(const QuerySet* s) {
    std::vector<long> v;
    for (long b = QuerySetFirst(s); b >= 0; b = QuerySetNext(s, b)) v.push_back(b);
    return v;
}

// The caller owns the result. Bits outside 0 to n - 1 are ignored by QuerySetBit.
QuerySet* Make(long n, const std::vector<long>& bits) {
    QuerySet* s = QuerySetCreate(n);
    for (long b : bits) QuerySetBit(s, b);
    return s;
}

std::vector<unsigned char> Write(QuerySet* s) {
    QueryMemoryStream out;
    EXPECT_EQ(1, QuerySetWrite(s, out));
    return out.bytes;
}

// Gives null when the reader refuses the bytes; otherwise the caller owns the set.
QuerySet* Read(const std::vector<unsigned char>& b, uint32_t maxBits = kQuerySetMaxBits) {
    QueryMemoryStream in(b.data(), b.size());
    return QuerySetRead(in, maxBits);
}

// Little-endian bytes of u32, u32, u16 and then u16 words.
std::vector<unsigned char> File(uint32_t bits, uint32_t count, uint32_t enc, const std::vector<uint32_t>& words16) {
    // The header takes 10 bytes, low byte first, and each word two more, so File(100, 2, 0, {3,
    // 70}) is 14 bytes long. In encodings 0 and 1 the count is that of the positions listed; in
    // encoding 2 it is that of the set bits.
    std::vector<unsigned char> b;
    for (int i = 0; i < 4; ++i) b.push_back((unsigned char)(bits >> (8 * i)));
    for (int i = 0; i < 4; ++i) b.push_back((unsigned char)(count >> (8 * i)));
    b.push_back((unsigned char)enc);
    b.push_back((unsigned char)(enc >> 8));
    for (uint32_t w : words16) {
        b.push_back((unsigned char)w);
        b.push_back((unsigned char)(w >> 8));
    }
    return b;
}

// Ranges run from first up to but not including end. For 30..70 that is 2 bits in word 0, all 32
// of word 1 and 6 in word 2, which makes 40.
TEST(QuerySet, CreateBitsAndRanges) {
    SetPtr one(QuerySetCreate(0));
    ASSERT_NE(nullptr, one.p);
    EXPECT_EQ(1u, one->nBits) << "a count below 1 is taken as 1";
    EXPECT_EQ(1u, one->words.size());
    EXPECT_EQ(0, QuerySetCount(one));
    EXPECT_EQ(nullptr, QuerySetCreate(long(kQuerySetMaxBits) + 1));

    struct Case {
        long bits, first, end;
        // Both positions are -1 when the range sets nothing.
        long count, firstSet, lastSet;
    } cases[] = {
        {100, 3, 4, 1, 3, 3},       // one bit
        {100, 30, 70, 40, 30, 69},  // a partial word, a whole word, a partial word
        {100, 32, 64, 32, 32, 63},  // exactly one word
        {100, 90, 500, 10, 90, 99}, // clamped to nBits
        {100, -5, 2, 2, 0, 1},      // clamped at 0
        {100, 50, 50, 0, -1, -1},   // empty
        {100, 60, 40, 0, -1, -1},   // reversed
        {65540, 0, 65540, 65540, 0, 65539},
    };
    for (const Case& c : cases) {
        SetPtr s(QuerySetCreate(c.bits));
        QuerySetRange(s, c.first, c.end);
        EXPECT_EQ(c.count, QuerySetCount(s)) << c.first << ".." << c.end;
        EXPECT_EQ(c.firstSet, QuerySetFirst(s)) << c.first << ".." << c.end;
        std::vector<long> v = Bits(s);
        EXPECT_EQ(c.lastSet, v.empty() ? -1 : v.back()) << c.first << ".." << c.end;
        EXPECT_EQ(size_t(c.count), v.size());
    }
    SetPtr s(QuerySetCreate(100));
    QuerySetBit(s, 100);
    QuerySetBit(s, -1);
    QuerySetBit(s, 1000);
    EXPECT_EQ(0, QuerySetCount(s)) << "bits at or past nBits are ignored";
    // Bit 100 would fall in word 3, which covers 96 to 127 and is allocated, so only the check
    // against nBits keeps it out.
    EXPECT_EQ(0u, s->words[3]);
}

// QuerySetNext looks strictly after the given bit, and a start past the end gives -1. The wide
// gaps in the first set make it cross long runs of zero words.
TEST(QuerySet, NextSkipsZeroWordsAndPadding) {
    SetPtr s(Make(200000, {0, 31, 32, 65535, 199999}));
    EXPECT_EQ((std::vector<long>{0, 31, 32, 65535, 199999}), Bits(s));
    EXPECT_EQ(65535, QuerySetNext(s, 32));
    EXPECT_EQ(-1, QuerySetNext(s, 199999));
    EXPECT_EQ(-1, QuerySetNext(s, 500000));
    // After a complement the padding bits of the last word are set; they
    // are neither counted nor found.
    SetPtr t(Make(70, {}));
    QuerySetNot(t);
    // 70 bits take three words, and the last uses only its low 6 bits; shifting those out leaves
    // the padding.
    EXPECT_NE(0u, t->words[2] >> 6);
    // Drops the cached count, so that QuerySetCount has to go through the words and leave the
    // padding out.
    t->nCount = -1;
    EXPECT_EQ(70, QuerySetCount(t));
    EXPECT_EQ(69, Bits(t).back());
    EXPECT_EQ(70u, Bits(t).size());
}

// QuerySetAnd and QuerySetOr write into their first argument and return it, so a.p stays the one
// owner.
TEST(QuerySet, CombinationsAndCounts) {
    SetPtr a(Make(100, {1, 2, 3, 70, 99}));
    SetPtr b(Make(100, {2, 3, 4, 99}));
    EXPECT_EQ(a.p, QuerySetAnd(a, b));
    EXPECT_EQ(-1, a->nCount) << "a changed set counts again";
    EXPECT_EQ((std::vector<long>{2, 3, 99}), Bits(a));
    SetPtr fifty(Make(100, {50}));
    EXPECT_EQ(a.p, QuerySetOr(a, fifty));
    EXPECT_EQ((std::vector<long>{2, 3, 50, 99}), Bits(a));
    QuerySetFree(nullptr);

    // A complement of a known count needs no counting.
    SetPtr c(QuerySetCreate(100));
    QuerySetRange(c, 0, 10);
    // This call also stores the count, which lets the complement work out 100 - 10 = 90 without a
    // scan.
    EXPECT_EQ(10, QuerySetCount(c));
    QuerySetNot(c);
    EXPECT_EQ(90, c->nCount);
    EXPECT_EQ(10, QuerySetFirst(c));

    // A 100-bit destination with a 40-bit source: words past the source keep their bits.
    SetPtr d(QuerySetCreate(100));
    QuerySetRange(d, 0, 100);
    SetPtr e(Make(40, {5}));
    // The 40-bit source has two words, so only bits 0 to 63 are combined and bit 5 is what remains
    // of them. Bits 64 to 99 are untouched: 36 of them, plus one, make 37.
    QuerySetAnd(d, e);
    std::vector<long> rest = Bits(d);
    ASSERT_EQ(37u, rest.size()) << "bit 5, then 64..99";
    EXPECT_EQ(5, rest[0]);
    EXPECT_EQ(64, rest[1]);
    EXPECT_EQ(99, rest.back());

    // Missing sets.
    EXPECT_EQ(nullptr, QuerySetAnd(nullptr, b));
    EXPECT_EQ(nullptr, QuerySetOr(b, nullptr));
    EXPECT_EQ(nullptr, QuerySetNot(nullptr));
    EXPECT_EQ(nullptr, QuerySetCopy(nullptr));
    EXPECT_EQ(-1, QuerySetCount(nullptr));
    EXPECT_EQ(-1, QuerySetFirst(nullptr));
    // These two return nothing; the check is that a null set does not crash them.
    QuerySetBit(nullptr, 1);
    QuerySetRange(nullptr, 0, 5);
    SetPtr copy(QuerySetCopy(b));
    EXPECT_EQ(Bits(b), Bits(copy));
    EXPECT_EQ(b->nBits, copy->nBits);
}

// The sizes lie on and around byte and word edges, where a partial last word is easy to miscount.
// The fixed seed makes each run use the same bits.
TEST(QuerySet, CountMatchesBitByBit) {
    std::mt19937 rng(5);
    for (long n : {1L, 7L, 8L, 9L, 31L, 32L, 33L, 1000L, 4099L}) {
        SetPtr s(QuerySetCreate(n));
        long expect = 0;
        for (long i = 0; i < n; ++i)
            if (rng() % 3 == 0) {
                QuerySetBit(s, i);
                ++expect;
            }
        EXPECT_EQ(expect, QuerySetCount(s)) << n;
        EXPECT_EQ(size_t(expect), Bits(s).size()) << n;
    }
}

// Encoding 0 lists the set bits, 1 the clear ones and 2 holds the raw words. A position is 16 bits
// wide, and each 0xFFFF before it moves the base up by 65535 for all that follow. So 3, 0xFFFF, 5,
// 0xFFFF, 5 means 3, then 65535 + 5 = 65540, then 131070 + 5 = 131075.
TEST(QuerySet, WriterEncodings) {
    struct Case {
        const char* what;
        long bits;
        std::vector<long> set;  // set bits; "all but" cases complement afterwards
        bool allBut;
        std::vector<unsigned char> file;
    } cases[] = {
        {"two bits of 100", 100, {3, 70}, false, File(100, 2, 0, {3, 70})},
        {"bit 65540: escape then 5", 100000, {65540}, false, File(100000, 1, 0, {0xFFFF, 5})},
        {"bit 65535: escape then 0", 100000, {65535}, false, File(100000, 1, 0, {0xFFFF, 0})},
        {"bits 3, 65540 and 131075", 200000, {3, 65540, 131075}, false,
         File(200000, 3, 0, {3, 0xFFFF, 5, 0xFFFF, 5})},
        {"all but bit 5 of 64", 64, {5}, true, File(64, 1, 1, {5})},
        {"all of 65535", 65535, {}, true, File(65535, 0, 1, {})},
        {"none of 1", 1, {}, false, File(1, 0, 0, {})},
        {"the one bit of 1", 1, {0}, false, File(1, 1, 0, {0})},
    };
    for (const Case& c : cases) {
        SetPtr s(Make(c.bits, c.set));
        if (c.allBut) QuerySetNot(s);
        EXPECT_EQ(c.file, Write(s)) << c.what;
    }
    // Half of 64 bits set: the words (2 * 32 >= 8).
    SetPtr half(QuerySetCreate(64));
    QuerySetRange(half, 0, 32);
    // Listing 32 positions would take 64 bytes, the two words only 8.
    EXPECT_EQ(2, QuerySetEncoding(half));
    std::vector<unsigned char> f = Write(half);
    EXPECT_EQ(File(64, 32, 2, {0xFFFF, 0xFFFF, 0, 0}), f);
}

// The sizes 65535 and 65540 lie on either side of the point where a position needs an escape, and
// the bits tested are the first or last ones or those next to that point.
TEST(QuerySet, RoundTrips) {
    std::mt19937 rng(11);
    struct Case {
        const char* what;
        long bits;
        int pattern;  // 0 empty, 1 full, 2 one bit at `at`, 3 all but `at`, 4 random half
        long at;
        int encoding;
    } cases[] = {
        {"empty 65535", 65535, 0, 0, 0},          {"full 65535", 65535, 1, 0, 1},
        {"empty 65540", 65540, 0, 0, 0},          {"full 65540", 65540, 1, 0, 1},
        {"bit 65534 of 65535", 65535, 2, 65534, 0}, {"bit 65539 of 65540", 65540, 2, 65539, 0},
        {"all but 65535 of 65540", 65540, 3, 65535, 1}, {"all but 0 of 65540", 65540, 3, 0, 1},
        {"half of 65535", 65535, 4, 0, 2},         {"half of 65540", 65540, 4, 0, 2},
        {"1 bit, empty", 1, 0, 0, 0},              {"1 bit, full", 1, 1, 0, 0},
        {"200000 bits, sparse far", 200000, 2, 199999, 0},
    };
    for (const Case& c : cases) {
        SetPtr s(QuerySetCreate(c.bits));
        switch (c.pattern) {
            case 1: QuerySetRange(s, 0, c.bits); break;
            case 2: QuerySetBit(s, c.at); break;
            case 3:
                // Two ranges leave just the bit at c.at clear. When it is 0 the first range is
                // empty and sets nothing.
                QuerySetRange(s, 0, c.at);
                QuerySetRange(s, c.at + 1, c.bits);
                break;
            case 4:
                // About half the bits are set, so listing either kind would take some 65000 bytes
                // against about 8200 for the words, and encoding 2 is chosen.
                for (long i = 0; i < c.bits; ++i)
                    if (rng() & 1) QuerySetBit(s, i);
                break;
            default: break;
        }
        // Confirms that the row uses the encoding it is there for; the round trip alone would pass
        // with another one.
        EXPECT_EQ(c.encoding, QuerySetEncoding(s)) << c.what;
        std::vector<unsigned char> f = Write(s);
        SetPtr back(Read(f));
        ASSERT_NE(nullptr, back.p) << c.what;
        EXPECT_EQ(s->nBits, back->nBits) << c.what;
        // Reads the field and not QuerySetCount, to show that the reader has already filled it in.
        EXPECT_EQ(QuerySetCount(s), back->nCount) << c.what;
        EXPECT_EQ(Bits(s), Bits(back)) << c.what;
    }
    // All but bit 5 of 64 reads back with 63 bits and the count known.
    SetPtr back(Read(File(64, 1, 1, {5})));
    ASSERT_NE(nullptr, back.p);
    // The file's count is 1, the one clear bit listed, and the reader turns it into 64 - 1 = 63.
    EXPECT_EQ(63, back->nCount);
    EXPECT_EQ(63u, Bits(back).size());
    // Bit 5 is the clear one, so the next after 4 is 6.
    EXPECT_EQ(6, QuerySetNext(back, 4));
}

// Each file breaks one rule: a complete header, a known encoding, as many positions or words as
// announced, positions that rise and stay below nBits, and a count that fits. For 70000 bits,
// 0xFFFF and 5000 give 70535, which is past the end although each word looks harmless.
TEST(QuerySet, ReaderRefusesBadFiles) {
    std::vector<unsigned char> good = File(100, 2, 0, {3, 70});
    std::vector<unsigned char> words2 = File(64, 32, 2, {0xFFFF, 0xFFFF, 0, 0});
    struct Case {
        const char* what;
        std::vector<unsigned char> file;
    } cases[] = {
        {"encoding 3", File(100, 0, 3, {})},
        {"no header", {}},
        {"header cut in the encoding", std::vector<unsigned char>(good.begin(), good.begin() + 9)},
        {"fewer positions than the count", std::vector<unsigned char>(good.begin(), good.end() - 2)},
        {"a position cut in half", std::vector<unsigned char>(good.begin(), good.end() - 1)},
        {"words cut short", std::vector<unsigned char>(words2.begin(), words2.end() - 1)},
        {"a position at nBits", File(100, 1, 0, {100})},
        {"a position past nBits after escapes", File(70000, 1, 0, {0xFFFF, 5000})},
        {"escapes past nBits", File(100, 1, 0, {0xFFFF, 0xFFFF, 0xFFFF})},
        {"clear positions past nBits", File(64, 1, 1, {64})},
        {"positions not increasing", File(100, 2, 0, {70, 3})},
        {"a position twice", File(100, 2, 0, {3, 3})},
        {"nBits 0", File(0, 0, 0, {})},
        {"a count above nBits", File(10, 11, 2, {0xFFFF, 0xFFFF})},
        {"words that disagree with the count", File(64, 31, 2, {0xFFFF, 0xFFFF, 0, 0})},
    };
    for (const Case& c : cases) EXPECT_EQ(nullptr, Read(c.file)) << c.what;
    // The bound is inclusive: 100 bits are refused at 99 and read at 100.
    EXPECT_EQ(nullptr, Read(good, 99)) << "nBits above the reader's bound";
    SetPtr ok(Read(good, 100));
    ASSERT_NE(nullptr, ok.p);
    EXPECT_EQ((std::vector<long>{3, 70}), Bits(ok));
}

// The same format through a real file. The test opens and closes the FILE itself around each
// stream.
TEST(QuerySet, FileStreams) {
    std::string path = qvxtest::MakeTestDir() + "/PREV0001.BL";
    SetPtr s(Make(1000, {1, 500, 999}));
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    QueryFileStream out(f);
    EXPECT_EQ(1, QuerySetWrite(s, out));
    // Closing flushes the buffered bytes, so the file is complete before it is opened for reading.
    std::fclose(f);
    f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(nullptr, f);
    QueryFileStream in(f);
    SetPtr back(QuerySetRead(in));
    std::fclose(f);
    ASSERT_NE(nullptr, back.p);
    EXPECT_EQ(Bits(s), Bits(back));
    // A stream that refuses writes fails the write.
    f = std::fopen(path.c_str(), "rb");
    // The file is open for reading only, so the writes fail and QuerySetWrite has to report 0.
    QueryFileStream readOnly(f);
    EXPECT_EQ(0, QuerySetWrite(s, readOnly));
    std::fclose(f);
    EXPECT_EQ(0, QuerySetWrite(nullptr, readOnly));
}

}  // namespace
