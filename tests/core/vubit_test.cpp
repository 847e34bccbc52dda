/*
 * Checks numbered bit lists, in which index i is the bit 0x80 >> (i % 8) of byte i / 8, against
 * hand-worked bytes and against models held in std::vector<bool>. The lists are reached by number
 * and outlive a single test, so the fixture frees them after each one. Bytes and SetBytes go to a
 * list's raw memory through a lock and unlock pair; the other checks use counting, walking,
 * combining and copying calls. Two tests run random operations from fixed seeds and compare every
 * result with the model. The later tests put a list away, overwrite it and expect its former state
 * back, and the last compares the byte-counting routines with a plain count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "support/vubit.h"
#include "testutil.h"

using namespace qvx;

namespace {

// The bytes of a list as a vector.
std::vector<uint8_t> Bytes(int list) {
    std::vector<uint8_t> v;
    // A list without memory gives a null pointer, so the result is an empty vector and there is no
    // lock to release.
    if (uint8_t* p = LockBits(0, list)) {
        v.assign(p, p + GetBitsSize(list));
        UnlockBlock(GetBitsHandle(list));
    }
    return v;
}

// Overwrites the whole list, so v must have exactly as many bytes as the list. The function
// returns void because ASSERT macros need that, and a failed one leaves only this helper, not the
// calling test.
void SetBytes(int list, const std::vector<uint8_t>& v) {
    uint8_t* p = LockBits(0, list);
    ASSERT_NE(nullptr, p);
    ASSERT_EQ(long(v.size()), GetBitsSize(list));
    std::memcpy(p, v.data(), v.size());
    UnlockBlock(GetBitsHandle(list));
}

// googletest builds a new fixture object for each test, so every test has its own host_ and sees
// only the message boxes raised during its own run.
class BitsTest : public ::testing::Test {
protected:
    // The fourth argument 1 makes ClearBits free the list's memory instead of clearing a range.
    // This runs before host_ is destroyed, and without it a test that expects a list to have no
    // memory could find one left by an earlier test.
    void TearDown() override {
        for (int i = 0; i < kBitLists; ++i)
            ClearBits(i, 0, 0, 1);
    }
    qvxtest::ScopedPortableHost host_;
};

TEST_F(BitsTest, AllocSizes) {
    // Bytes are the bits rounded up to whole bytes: 65 bits give (65 + 7) / 8 = 9. A request for 0
    // bits is the exception and makes a list of one bit in one byte.
    struct { long bits, bytes, count; } cases[] = {
        {10, 2, 10}, {16, 2, 16}, {0, 1, 1}, {1, 1, 1}, {8, 1, 8}, {9, 2, 9},
        {63, 8, 63}, {64, 8, 64}, {65, 9, 65}, {100001, 12501, 100001},
    };
    for (auto& c : cases) {
        // The same list is allocated again for each case without being freed first, so AllocBits
        // must replace the earlier block and its count.
        ASSERT_TRUE(AllocBits(3, c.bits)) << c.bits;
        EXPECT_EQ(c.bytes, GetBitsSize(3)) << c.bits;
        EXPECT_EQ(c.count, GetBitsCount(3)) << c.bits;
        EXPECT_EQ(size_t(c.bytes), GetBitsHandle(3)->size()) << c.bits;
        EXPECT_EQ(0, CountBits(3, 0, c.count - 1));
    }
    // List numbers outside the range are refused without a message box, unlike the negative count
    // in the next test.
    EXPECT_FALSE(AllocBits(14, 10));
    EXPECT_FALSE(AllocBits(-1, 10));
    EXPECT_TRUE(host_->boxes.empty());
}

TEST_F(BitsTest, NegativeCountFailsWithBox) {
    // A failed allocation must leave the list without a block and tell the user exactly once.
    EXPECT_FALSE(AllocBits(2, -5));
    EXPECT_EQ(nullptr, GetBitsHandle(2));
    ASSERT_EQ(1u, host_->boxes.size());
    EXPECT_EQ("Not enough memory for the hit list", host_->boxes[0].text);
}

TEST_F(BitsTest, SetBitsLayout) {
    ASSERT_TRUE(AllocBits(2, 16));
    SetBits(2, 3, 12);
    // Bits 3 to 7 fill the low five bits of the first byte (0x1F) and bits 8 to 12 the high five
    // of the second (0xF8), 10 bits in all, since both ends of a range are included.
    EXPECT_EQ((std::vector<uint8_t>{0x1F, 0xF8}), Bytes(2));
    EXPECT_EQ(10, CountBits(2, 0, 15));

    // Last index equal to the bit count acts as count - 1; above it does nothing.
    ASSERT_TRUE(AllocBits(2, 10));
    // With 10 bits, last index 11 is beyond the count, so the call is ignored rather than cut
    // short. The zero bytes expected next also show that allocating again cleared the bits set
    // above.
    SetBits(2, 0, 11);
    EXPECT_EQ((std::vector<uint8_t>{0, 0}), Bytes(2));
    // Index 10 equals the count and is taken as 9, so bits 4 to 9 are set: 0x0F, then 0xC0.
    SetBits(2, 4, 10);
    EXPECT_EQ((std::vector<uint8_t>{0x0F, 0xC0}), Bytes(2));
    SetBits(2, 5, 3);  // first above last
    SetBits(2, -1, 3);
    EXPECT_EQ((std::vector<uint8_t>{0x0F, 0xC0}), Bytes(2));
    // Clears bits 5 to 8 out of 4 to 9, which leaves bit 4 (0x08) in the first byte and bit 9
    // (0x40) in the second.
    ClearBits(2, 5, 8, 0);
    EXPECT_EQ((std::vector<uint8_t>{0x08, 0x40}), Bytes(2));
    ClearBits(2, 0, 10, 0);
    EXPECT_EQ((std::vector<uint8_t>{0, 0}), Bytes(2));
}

TEST_F(BitsTest, NextPrevAtEnds) {
    ASSERT_TRUE(AllocBits(2, 100));
    SetBits(2, 5, 5);
    SetBits(2, 70, 70);
    SetBits(2, 99, 99);
    // NextSetBit includes the index itself, while PrevSetBit looks strictly below it. If nothing
    // is set below, PrevSetBit returns the index it was given, as for 5, except that 0 gives -1.
    // An index equal to the count (100) is still accepted, so a backward walk can start there; 101
    // and -1 give -1 both ways.
    struct { long index, next, prev; } cases[] = {
        {0, 5, -1},  {5, 5, 5},    {6, 70, 5},   {64, 70, 5},  {70, 70, 5},
        {71, 99, 70}, {99, 99, 70}, {100, -1, 99}, {101, -1, -1}, {-1, -1, -1},
    };
    for (auto& c : cases) {
        EXPECT_EQ(c.next, NextSetBit(2, c.index)) << c.index;
        EXPECT_EQ(c.prev, PrevSetBit(2, c.index)) << c.index;
    }
    EXPECT_EQ(0, NextClearBit(2, 0));
    EXPECT_EQ(6, NextClearBit(2, 5));
    SetBits(2, 90, 99);
    // Bits 90 to 99 are all set, so the search reaches the end of the list and must not report a
    // clear bit past it.
    EXPECT_EQ(-1, NextClearBit(2, 90));
}

TEST_F(BitsTest, Combinations) {
    ASSERT_TRUE(AllocBits(7, 8));
    ASSERT_TRUE(AllocBits(8, 8));
    SetBits(7, 1, 3);
    SetBits(8, 2, 2);
    // The second list is both operand and target: it becomes A and not B. With A = {1, 2, 3} and B
    // = {2}, that leaves {1, 3}, or 0x50.
    NOTBITLISTS(7, 8);
    EXPECT_EQ((std::vector<uint8_t>{0x50}), Bytes(8));  // {1, 3}
    EXPECT_EQ((std::vector<uint8_t>{0x70}), Bytes(7));  // A unchanged

    // AND of a 2-byte list into a 3-byte list keeps the third byte.
    ASSERT_TRUE(AllocBits(7, 16));
    ASSERT_TRUE(AllocBits(8, 24));
    SetBytes(7, {0xF0, 0x0F});
    SetBytes(8, {0xFF, 0xFF, 0xA5});
    // Only the bytes both lists have are combined: 0xF0 & 0xFF = 0xF0 and 0x0F & 0xFF = 0x0F. The
    // third byte of list 8 has no partner and is not treated as if it were ANDed with 0.
    ANDBITLISTS(7, 8);
    EXPECT_EQ((std::vector<uint8_t>{0xF0, 0x0F, 0xA5}), Bytes(8));
    ORBITLISTS(7, 8);
    EXPECT_EQ((std::vector<uint8_t>{0xF0, 0x0F, 0xA5}), Bytes(8));

    // With a list that has no memory nothing changes.
    ANDBITLISTS(9, 8);
    ANDBITLISTS(8, 9);
    EXPECT_EQ((std::vector<uint8_t>{0xF0, 0x0F, 0xA5}), Bytes(8));
}

// A longer list of the same byte size must not leave bits past B's count.
TEST_F(BitsTest, CombinationsKeepPaddingClear) {
    ASSERT_TRUE(AllocBits(7, 16));
    ASSERT_TRUE(AllocBits(8, 10));
    SetBits(7, 0, 15);
    // Both lists take two bytes, so a plain byte OR would set bits 10 to 15 of list 8 as well. The
    // result must be cut to its 10 bits, 0xFF 0xC0, because counting and walking would otherwise
    // find indexes that do not exist.
    ORBITLISTS(7, 8);
    EXPECT_EQ((std::vector<uint8_t>{0xFF, 0xC0}), Bytes(8));
    EXPECT_EQ(10, CountBits(8, 0, 10));
    EXPECT_EQ(-1, NextSetBit(8, 10));
    ClearBits(8, 0, 10, 0);
    // List 8 was just emptied, so A and not B gives all 16 bits of A, and the same cut is needed
    // on this path.
    NOTBITLISTS(7, 8);
    EXPECT_EQ((std::vector<uint8_t>{0xFF, 0xC0}), Bytes(8));
    EXPECT_EQ(9, PrevSetBit(8, 10));
}

TEST_F(BitsTest, CopyBits) {
    ASSERT_TRUE(AllocBits(7, 24));
    ASSERT_TRUE(AllocBits(8, 12));
    SetBytes(7, {0x12, 0x34, 0x56});
    // From a larger list into a smaller: only the smaller's bytes, then
    // the padding past bit 12 is cleared.
    EXPECT_TRUE(CopyBits(8, GetBitsHandle(7), 1));
    EXPECT_EQ((std::vector<uint8_t>{0x12, 0x30}), Bytes(8));
    // Out into a block.
    BlockHandle out = GlobalBlockAlloc(5);
    // The block has 5 bytes and the list 3, so the copy stops after byte 2 and byte 3 stays 0.
    EXPECT_TRUE(CopyBits(7, out.get(), 0));
    EXPECT_EQ(0x56, out->bytes[2]);
    EXPECT_EQ(0, out->bytes[3]);
    // A block from a file written for more records.
    BlockHandle in = GlobalBlockAlloc(4);
    std::memset(in->data(), 0xFF, 4);
    EXPECT_TRUE(CopyBits(8, in.get(), 1));
    EXPECT_EQ(12, CountBits(8, 0, 12));
    EXPECT_EQ(-1, NextSetBit(8, 12));
    EXPECT_EQ((std::vector<uint8_t>{0xFF, 0xF0}), Bytes(8));

    // A missing block and a list without memory both make the copy fail with a false result.
    EXPECT_FALSE(CopyBits(8, nullptr, 1));
    EXPECT_FALSE(CopyBits(9, in.get(), 1));
}

// Copying a list out into another list's block must not leave bits past
// that list's count.
TEST_F(BitsTest, CopyBitsOutKeepsTargetPaddingClear) {
    ASSERT_TRUE(AllocBits(7, 16));
    ASSERT_TRUE(AllocBits(8, 10));
    SetBits(7, 0, 15);
    // The target is a raw block, but it belongs to list 8, so the copy has to respect that list's
    // count of 10 and not just the block's two bytes.
    EXPECT_TRUE(CopyBits(7, GetBitsHandle(8), 0));
    EXPECT_EQ((std::vector<uint8_t>{0xFF, 0xC0}), Bytes(8));
    EXPECT_EQ(10, CountBits(8, 0, 10));
    EXPECT_EQ(9, PrevSetBit(8, 10));
}

TEST_F(BitsTest, FreedListActsEmpty) {
    ASSERT_TRUE(AllocBits(6, 50));
    SetBits(6, 0, 49);
    ClearBits(6, 0, 0, 1);
    EXPECT_EQ(0, CountBits(6, 0, 49));
    EXPECT_EQ(-1, NextSetBit(6, 0));
    // A list that has memory but no set bit below 10 would return 10 here; a freed list returns
    // -1.
    EXPECT_EQ(-1, PrevSetBit(6, 10));
    // Freeing drops the memory but keeps the count, so a count above 0 does not mean that the list
    // has memory. GetBitsSize is what becomes 0.
    EXPECT_EQ(50, GetBitsCount(6));
    EXPECT_EQ(0, GetBitsSize(6));
    EXPECT_EQ(nullptr, GetBitsHandle(6));
    EXPECT_EQ(nullptr, LockBits(0, 6));
    SetBits(6, 0, 1);  // no crash, nothing
    EXPECT_TRUE(host_->boxes.empty());
}

TEST_F(BitsTest, LockBitsOffset) {
    ASSERT_TRUE(AllocBits(2, 20));
    // The first argument is a byte offset, so the pointer is to byte 2, whose top bit is index 16.
    uint8_t* p = LockBits(2, 2);
    ASSERT_NE(nullptr, p);
    *p = 0x80;
    UnlockBlock(GetBitsHandle(2));
    EXPECT_EQ(16, NextSetBit(2, 0));
    // 20 bits take 3 bytes, so offset 3 is just past the end. A refused offset must not take a
    // lock, which the lock count of 0 below confirms after a single unlock.
    EXPECT_EQ(nullptr, LockBits(3, 2));
    EXPECT_EQ(nullptr, LockBits(-1, 2));
    EXPECT_EQ(0, GetBitsHandle(2)->lockCount);
}

TEST_F(BitsTest, ReAllocKeepsBits) {
    ASSERT_TRUE(ReAllocBits(4, 10));  // allocates
    SetBits(4, 0, 9);
    ASSERT_TRUE(ReAllocBits(4, 30));
    EXPECT_EQ(10, CountBits(4, 0, 29));
    ASSERT_TRUE(ReAllocBits(4, 5));
    // Shrinking to 5 bits keeps one byte, and bits 5 to 7, set earlier, must be cleared in it:
    // 0xFF becomes 0xF8.
    EXPECT_EQ((std::vector<uint8_t>{0xF8}), Bytes(4));
}

// Every operation against a plain bool model over sizes around word edges.
TEST_F(BitsTest, AgreesWithModel) {
    // The fixed seed makes a failing run repeatable with the same standard library.
    std::mt19937 rng(12345);
    const long sizes[] = {1, 7, 8, 9, 63, 64, 65, 127, 129, 200, 517, 1031};
    for (long n : sizes) {
        for (int round = 0; round < 20; ++round) {
            ASSERT_TRUE(AllocBits(2, n));
            long m = std::uniform_int_distribution<long>(1, 1100)(rng);
            ASSERT_TRUE(AllocBits(3, m));
            std::vector<bool> a(static_cast<size_t>(n)), b(static_cast<size_t>(m));
            // This is the chance that a whole range is set rather than cleared, not the share of
            // set bits. One round in four mostly clears, one is even, and two mostly set.
            double density = round % 4 == 0 ? 0.01 : round % 4 == 1 ? 0.5 : 0.97;
            for (int k = 0; k < 6; ++k) {
                long f = std::uniform_int_distribution<long>(0, n - 1)(rng);
                long l = std::uniform_int_distribution<long>(f, n - 1)(rng);
                bool set = std::bernoulli_distribution(density)(rng);
                if (set) SetBits(2, f, l); else ClearBits(2, f, l, 0);
                for (long i = f; i <= l; ++i) a[size_t(i)] = set;
                f = std::uniform_int_distribution<long>(0, m - 1)(rng);
                l = std::uniform_int_distribution<long>(f, m - 1)(rng);
                SetBits(3, f, l);
                for (long i = f; i <= l; ++i) b[size_t(i)] = true;
            }
            // Count over random ranges.
            for (int k = 0; k < 10; ++k) {
                long f = std::uniform_int_distribution<long>(0, n - 1)(rng);
                long l = std::uniform_int_distribution<long>(f, n - 1)(rng);
                long want = 0;
                for (long i = f; i <= l; ++i) want += a[size_t(i)];
                ASSERT_EQ(want, CountBits(2, f, l)) << n << " " << f << ".." << l;
            }
            for (long i = 0; i <= n; ++i) {
                // The model starts from the answers for nothing found: -1 going forward, and the
                // index itself going back, with index 0 corrected to -1 below.
                long next = -1, prev = i;
                for (long j = i; j < n; ++j) if (a[size_t(j)]) { next = j; break; }
                for (long j = i - 1; j >= 0; --j) if (a[size_t(j)]) { prev = j; break; }
                if (i == 0) prev = -1;
                ASSERT_EQ(next, NextSetBit(2, i)) << n << " at " << i;
                ASSERT_EQ(prev, PrevSetBit(2, i)) << n << " at " << i;
            }
            // Batches of set bits from any start, cut at any count.
            for (long i : {0L, 1L, n / 3, n - 1}) {
                for (long max : {1L, 3L, 64L, 2000L}) {
                    // One spare entry and the fill value -7, which no index can equal, make an
                    // entry that is counted but never written show up in the comparison.
                    std::vector<long> want, got(size_t(max) + 1, -7);
                    for (long j = i; j < n && long(want.size()) < max; ++j)
                        if (a[size_t(j)]) want.push_back(j);
                    // The return value is the number of indexes written, at most max. A start
                    // equal to the count, as with n = 1 and i = 1, must give 0.
                    long k = NextSetBits(2, i, got.data(), max);
                    got.resize(size_t(k));
                    ASSERT_EQ(want, got) << n << " from " << i << " max " << max;
                }
            }
            // Combination into list 3 over the smaller byte size.
            int op = round % 3;
            // Bits past n inside a shared byte count as 0, while bytes beyond the shorter list
            // leave b as it was. With n = 7 and m = 64, only bits 0 to 7 of b can change, and bit
            // 7 is combined with 0.
            size_t bytes = size_t(std::min((n + 7) / 8, (m + 7) / 8));
            for (long i = 0; i < m; ++i) {
                if (size_t(i / 8) >= bytes) break;
                bool x = i < n && a[size_t(i)], y = b[size_t(i)];
                b[size_t(i)] = op == 0 ? (x && y) : op == 1 ? (x || y) : (x && !y);
            }
            if (op == 0) ANDBITLISTS(2, 3); else if (op == 1) ORBITLISTS(2, 3); else NOTBITLISTS(2, 3);
            // Built from indexes below m only, so the bits after the count in the last byte are 0
            // here and the list must match that too.
            std::vector<uint8_t> want((m + 7) / 8);
            for (long i = 0; i < m; ++i)
                if (b[size_t(i)]) want[size_t(i / 8)] |= uint8_t(0x80 >> (i % 8));
            ASSERT_EQ(want, Bytes(3)) << "op " << op << " n " << n << " m " << m;
        }
    }
}

}  // namespace

namespace {

// Every list operation in random order over a few lists of a few sizes,
// against a model; each list is read back by count and walk (which skip
// the bytes a list knows to be 0) after every step, and whole now and then.
TEST_F(BitsTest, OperationSequencesAgreeWithModel) {
    std::mt19937 rng(4242);
    constexpr int kLists = 5;
    const long sizes[] = {1, 9, 200, 1031, 4099};
    for (int round = 0; round < 40; ++round) {
        std::vector<std::vector<bool>> model(kLists);
        // Tells a list without memory from one with memory and no bits set. It must follow each
        // operation that makes, moves or frees a list.
        std::vector<bool> live(kLists, false);
        std::string trace;  // the steps so far, for a failure's message
        auto pick = [&](long lo, long hi) { return std::uniform_int_distribution<long>(lo, hi)(rng); };
        const long common = sizes[size_t(pick(0, 4))];
        for (int step = 0; step < 120; ++step) {
            // a and b may be the same list. The combining operations are run that way too, while
            // copying and moving skip it.
            const int a = int(pick(0, kLists - 1)), b = int(pick(0, kLists - 1));
            const int op = int(pick(0, 15));
            trace += " " + std::to_string(op) + ":" + std::to_string(a) + "," + std::to_string(b);
            if (op == 0) {  // most lists share one size, as a search's lists do
                const long n = pick(0, 3) ? common : sizes[size_t(pick(0, 4))];
                ASSERT_TRUE(AllocBits(a, n));
                model[size_t(a)].assign(size_t(n), false);
                live[size_t(a)] = true;
            } else if (!live[size_t(a)]) {
                // Most operations need memory in list a. Skipping the step also skips the checks
                // at the end of the loop body.
                continue;
            } else if (op == 1 || op == 2) {  // a few bits, or a range
                const long n = long(model[size_t(a)].size());
                const long f = pick(0, n - 1), l = op == 1 ? f : pick(f, std::min(n - 1, f + pick(0, 300)));
                SetBits(a, f, l);
                for (long i = f; i <= l; ++i) model[size_t(a)][size_t(i)] = true;
            } else if (op == 3) {
                const long n = long(model[size_t(a)].size());
                const long f = pick(0, n - 1), l = pick(f, n - 1);
                ClearBits(a, f, l, 0);
                for (long i = f; i <= l; ++i) model[size_t(a)][size_t(i)] = false;
            } else if (op == 4) {
                ClearBits(a, 0, 0, 1);
                live[size_t(a)] = false;
                model[size_t(a)].clear();
            } else if (op == 5 && a != b) {  // a copy sized as the copy's own count
                const long n = pick(0, 1) ? long(model[size_t(a)].size()) : common;
                DuplicateBits(b, a, n);
                std::vector<bool> m(size_t(n), false);
                // The copy takes whole bytes that both sizes have, so a 1031-bit source copied
                // with n = 200 gives 25 bytes, and a longer copy is 0 after the source's end.
                const size_t bytes = std::min((model[size_t(a)].size() + 7) / 8, size_t(n + 7) / 8);
                for (size_t i = 0; i < size_t(n) && i / 8 < bytes && i < model[size_t(a)].size(); ++i)
                    m[i] = model[size_t(a)][i];
                model[size_t(b)] = m;
                live[size_t(b)] = true;
            } else if (op == 6 && a != b) {
                // The source gives up its memory and list b takes its bits and count, replacing
                // whatever b held.
                MoveBits(b, a);
                model[size_t(b)] = model[size_t(a)];
                live[size_t(b)] = true;
                live[size_t(a)] = false;
                model[size_t(a)].clear();
            } else if (op >= 7 && op <= 9 && live[size_t(b)]) {  // b := a AND / OR / AND NOT b
                std::vector<bool>& x = model[size_t(a)];
                std::vector<bool>& y = model[size_t(b)];
                const size_t bytes = std::min((x.size() + 7) / 8, (y.size() + 7) / 8);
                std::vector<bool> r = y;
                for (size_t i = 0; i < y.size() && i / 8 < bytes; ++i) {
                    const bool u = i < x.size() && x[i], v = y[i];
                    // With a == b, AND NOT combines each bit with its own inverse, so the shared
                    // bytes become 0.
                    r[i] = op == 7 ? (u && v) : op == 8 ? (u || v) : (a == b ? false : (u && !v));
                }
                if (op == 7) ANDBITLISTS(a, b); else if (op == 8) ORBITLISTS(a, b); else NOTBITLISTS(a, b);
                y = r;
            } else if (op == 10) {  // written through its pointer
                const long n = long(model[size_t(a)].size());
                uint8_t* p = LockBits(0, a);
                ASSERT_NE(nullptr, p);
                const long i = pick(0, n - 1);
                // The list is not told which byte changed, so after a plain LockBits write,
                // counting and walking must not go on skipping a byte that used to be 0.
                p[i / 8] |= uint8_t(0x80 >> (i % 8));
                model[size_t(a)][size_t(i)] = true;
                UnlockBlock(GetBitsHandle(a));
            } else if (op == 11) {  // a writer that says where it wrote
                const long n = long(model[size_t(a)].size());
                ASSERT_TRUE(AllocBits(a, n));
                model[size_t(a)].assign(size_t(n), false);
                uint8_t* p = LockBits(0, a);
                const long i = pick(0, n - 1);
                p[i / 8] |= uint8_t(0x80 >> (i % 8));
                model[size_t(a)][size_t(i)] = true;
                UnlockBlock(GetBitsHandle(a));
                // Gives the range of bytes that may hold set bits, with the end excluded. For i =
                // 20 the byte is 2 and the range is 2 to 3. It has to cover every set bit, and
                // does so here because the list was just allocated clear.
                NarrowBits(a, i / 8, i / 8 + 1);
            } else if (op == 12) {  // every record, as a subset of all records is made
                const long n = long(model[size_t(a)].size());
                SetBits(a, 0, n - 1);
                model[size_t(a)].assign(size_t(n), true);
                ASSERT_TRUE(AllBitsSet(a));
            } else if (op == 13) {  // kept apart, the list made anew, put back
                SavedBits saved;
                SaveBits(a, &saved);
                ASSERT_TRUE(AllocBits(a, sizes[size_t(pick(0, 4))]));
                SetBits(a, 0, 0);
                // The model is not touched in this branch: the restored list must equal the one
                // saved, including its size, although the list was allocated with another size in
                // between.
                ASSERT_TRUE(RestoreBits(a, saved));
            } else if (op == 14 && a != b && live[size_t(b)]) {  // b's bytes := a's, as far as both go
                std::vector<bool>& x = model[size_t(a)];
                std::vector<bool>& y = model[size_t(b)];
                const size_t bytes = std::min((x.size() + 7) / 8, (y.size() + 7) / 8);
                // Bits of a shared byte that lie past a's count arrive as 0, and b's bytes beyond
                // a's size stay as they were.
                for (size_t i = 0; i < y.size() && i / 8 < bytes; ++i) y[i] = i < x.size() && x[i];
                ASSERT_TRUE(CopyBits(b, GetBitsHandle(a), 1));
            } else if (op == 15) {  // resized, keeping what fits
                const long n = sizes[size_t(pick(0, 4))];
                ASSERT_TRUE(ReAllocBits(a, n));
                model[size_t(a)].resize(size_t(n), false);
            }
            for (int l = 0; l < kLists; ++l) {
                if (!live[size_t(l)]) continue;
                const std::vector<bool>& m = model[size_t(l)];
                const long n = long(m.size());
                std::vector<long> want;
                for (long i = 0; i < n; ++i)
                    if (m[size_t(i)]) want.push_back(i);
                ASSERT_EQ(long(want.size()), CountBits(l, 0, n - 1)) << "list " << l << " step " << step << trace;
                // Checked in one direction only: a yes must be true, but a no is accepted even
                // when every bit happens to be set.
                if (AllBitsSet(l)) {
                    ASSERT_EQ(n, long(want.size())) << "list " << l << " step " << step << trace;
                }
                std::vector<long> got(want.size() + 64);
                long k = 0;
                // Reads in batches of 7 and goes on one past the last index found. If the last bit
                // of the list is set, the final call starts at n and must return 0 to end the
                // loop.
                for (long j, from = 0; (j = NextSetBits(l, from, got.data() + k, 7)) > 0; from = got[size_t(k - 1)] + 1)
                    k += j;
                got.resize(size_t(k));
                ASSERT_EQ(want, got) << "list " << l << " step " << step;
                const long from = pick(0, n - 1);
                // want is sorted, so the lower bound is the first set index at or above from, and
                // the entry before the bound for before is the last set index strictly below it.
                auto it = std::lower_bound(want.begin(), want.end(), from);
                ASSERT_EQ(it == want.end() ? -1 : *it, NextSetBit(l, from)) << "list " << l << " from " << from;
                // Starts at 1 because PrevSetBit answers -1 at 0, not the index itself as it does
                // elsewhere when nothing is found.
                const long before = pick(1, n);
                auto last = std::lower_bound(want.begin(), want.end(), before);
                ASSERT_EQ(last == want.begin() ? before : *(last - 1), PrevSetBit(l, before))
                    << "list " << l << " before " << before << trace;
                long clear = -1;
                for (long i = from; i < n && clear < 0; ++i)
                    if (!m[size_t(i)]) clear = i;
                ASSERT_EQ(clear, NextClearBit(l, from)) << "list " << l << " from " << from << trace;
                // Bytes locks the list, after which it may no longer know which bytes are 0.
                // Reading it back whole at every step would leave the skipping in counts and walks
                // hardly tested.
                if (step % 17 == 0) {
                    std::vector<uint8_t> bytes(size_t((n + 7) / 8));
                    for (long i : want) bytes[size_t(i / 8)] |= uint8_t(0x80 >> (i % 8));
                    ASSERT_EQ(bytes, Bytes(l)) << "list " << l << " step " << step;
                }
            }
        }
        // The next round starts with every entry of live false, so the lists must really be
        // without memory by then.
        for (int l = 0; l < kLists; ++l) ClearBits(l, 0, 0, 1);
    }
}

}  // namespace

namespace {

// A list kept apart and put back: its count, bits and whether it holds
// every record, whatever was done to it between.
// A list set aside comes back whole (its count, bits and what it knows,
// a pending list of every record too); one not put back leaves the list as
// the run made it; a locked list is not set aside.
TEST_F(BitsTest, ListsSetAsideComeBackAsTheyWere) {
    struct Case {
        const char* what;
        long bits;
        std::vector<long> set;  // bits set; {-1}: every bit (SetBits); {-2}: copied from a list of all
        bool allocated;
    } cases[] = {
        {"no memory", 100, {}, false}, {"empty", 100, {}, true},      {"a few", 1001, {3, 500, 1000}, true},
        {"every record", 1003, {-1}, true}, {"pending, every record", 1003, {-2}, true}, {"one bit", 9, {8}, true},
    };
    for (const Case& c : cases) {
        for (bool putBack : {true, false}) {
            ClearBits(2, 0, 0, 1);
            if (c.allocated) {
                ASSERT_TRUE(AllocBits(2, c.bits));
                for (long b : c.set) {
                    if (b == -1) {
                        SetBits(2, 0, c.bits - 1);
                    } else if (b == -2) {
                        // List 0 is only the source: it is filled completely and then duplicated,
                        // so list 2 becomes full through a copy and not through SetBits.
                        ASSERT_TRUE(AllocBits(0, c.bits));
                        SetBits(0, 0, c.bits - 1);
                        ASSERT_TRUE(DuplicateBits(2, 0, c.bits));
                    } else {
                        SetBits(2, b, b);
                    }
                }
            }
            // Taken before the list is set aside, as the values to compare with after it is put
            // back.
            const long count = c.allocated ? CountBits(2, 0, c.bits - 1) : 0;
            const bool full = AllBitsSet(2) != 0;
            {
                // The inner block matters: when the list is not put back, aside is destroyed at
                // its end, before the allocation of list 4 below checks that memory comes back
                // cleared.
                AsideBits aside;
                ASSERT_TRUE(SetAsideBits(2, &aside)) << c.what;
                EXPECT_EQ(nullptr, GetBitsHandle(2)) << c.what;
                // The run makes list 2 again, other lists reuse freed blocks.
                ASSERT_TRUE(AllocBits(3, 77));
                ClearBits(3, 0, 0, 1);
                ASSERT_TRUE(AllocBits(2, 77));
                SetBits(2, 0, 76);
                ClearBits(2, 5, 9, 0);
                if (putBack) PutBackBits(2, &aside);
            }
            if (!putBack) {
                // List 2 stays as it was made in between: 77 bits set, less the five from 5 to 9.
                EXPECT_EQ(72, CountBits(2, 0, 76)) << c.what;
                // The block given up is reused cleared.
                ASSERT_TRUE(AllocBits(4, c.bits));
                EXPECT_EQ(0, CountBits(4, 0, c.bits - 1)) << c.what;
                EXPECT_EQ(std::vector<uint8_t>(size_t((c.bits + 7) / 8), 0), Bytes(4)) << c.what;
                continue;
            }
            EXPECT_EQ(c.allocated, GetBitsSize(2) > 0) << c.what;
            if (!c.allocated) continue;
            EXPECT_EQ(c.bits, GetBitsCount(2)) << c.what;
            EXPECT_EQ(full, AllBitsSet(2) != 0) << c.what;
            EXPECT_EQ(count, CountBits(2, 0, c.bits - 1)) << c.what;
            EXPECT_EQ(c.set.empty() ? 0 : c.set[0] < 0 ? c.bits : long(c.set.size()), count) << c.what;
            std::vector<long> walked;
            // i + 1 may equal the count after the last bit, where NextSetBit returns -1 and ends
            // the walk.
            for (long i = NextSetBit(2, 0); i >= 0; i = NextSetBit(2, i + 1)) walked.push_back(i);
            EXPECT_EQ(size_t(count), walked.size()) << c.what;
        }
    }
    ASSERT_TRUE(AllocBits(2, 50));
    SetBits(2, 7, 7);
    ASSERT_NE(nullptr, LockBits(0, 2));
    AsideBits aside;
    // A caller still holds a pointer into the block, so the call must fail and leave the list and
    // its one bit in place.
    EXPECT_FALSE(SetAsideBits(2, &aside));
    UnlockBlock(GetBitsHandle(2));
    EXPECT_EQ(1, CountBits(2, 0, 49));
}

TEST_F(BitsTest, SavedListsComeBackAsTheyWere) {
    struct Case {
        const char* what;
        long bits;
        std::vector<long> set;  // bits set; {-1}: every bit
        bool allocated;
    } cases[] = {
        {"no memory", 100, {}, false},
        {"empty", 100, {}, true},
        {"a few", 1001, {3, 500, 1000}, true},
        {"empty, larger", 2000, {}, true},
        {"every record", 1003, {-1}, true},
        {"one bit", 9, {8}, true},
    };
    // Each case saved into a place of its own, then all into one place
    // (its memory kept between saves), in both orders.
    SavedBits kept;
    std::vector<const Case*> order;
    for (const Case& c : cases) order.push_back(&c);
    // Walks the array backwards by stepping the iterator down before it is used, since std::end
    // points past the last case.
    for (auto it = std::end(cases); it != std::begin(cases);) order.push_back(&*--it);
    for (const Case& c : cases) order.push_back(&c);
    for (size_t k = 0; k < order.size(); ++k) {
        const Case& c = *order[k];
        if (c.allocated) {
            ASSERT_TRUE(AllocBits(2, c.bits));
            for (long b : c.set) {
                if (b < 0) SetBits(2, 0, c.bits - 1); else SetBits(2, b, b);
            }
        } else {
            ClearBits(2, 0, 0, 1);
        }
        const std::vector<uint8_t> before = c.allocated ? Bytes(2) : std::vector<uint8_t>();
        if (c.allocated && !c.set.empty() && c.set[0] < 0) SetBits(2, 0, c.bits - 1);  // Bytes forgot it
        if (c.allocated && c.set.empty()) NarrowBits(2, 0, 0);  // nothing set (Bytes forgot it)
        // Read only after the two lines above have restored what the list knows about itself,
        // since this is the state SaveBits is expected to keep.
        const bool full = AllBitsSet(2) != 0;
        SavedBits own;
        // The first six saves each use a new object. The other twelve share kept, so a save meets
        // memory left by both larger and smaller lists, such as 9 bits followed by 1003.
        SavedBits& saved = k < std::size(cases) ? own : kept;
        SaveBits(2, &saved);
        // Changed in every way between.
        ASSERT_TRUE(AllocBits(2, 77));
        SetBits(2, 0, 76);
        ClearBits(2, 5, 9, 0);
        // Restoring a list saved without memory also succeeds, and it must take away the memory
        // list 2 received in between.
        ASSERT_TRUE(RestoreBits(2, saved));
        EXPECT_EQ(c.allocated, GetBitsSize(2) > 0) << c.what;
        if (!c.allocated) continue;
        EXPECT_EQ(c.bits, GetBitsCount(2)) << c.what;
        // Count and fullness are asked before Bytes is called again, because locking the list can
        // make it forget that it is full.
        const long count = CountBits(2, 0, c.bits - 1);
        EXPECT_EQ(full, AllBitsSet(2) != 0) << c.what;
        EXPECT_EQ(before, Bytes(2)) << c.what;
        EXPECT_EQ(c.set.empty() ? 0 : c.set[0] < 0 ? c.bits : long(c.set.size()), count) << c.what;
    }
}

}  // namespace

// Every way of counting this processor has gives the plain count, over
// lengths around each way's block size and every starting offset mod 8.
TEST(BitCounts, EveryWayAgreesWithThePlainCount) {
    std::mt19937 rng(11);
    // The largest start and length reach 7 + 392 = 399 bytes, so each range stays inside the
    // buffer.
    std::vector<unsigned char> bytes(400);
    for (auto& b : bytes)
        b = static_cast<unsigned char>(rng());
    // Puts one byte with all bits set next to one with none, so both extremes occur whatever the
    // generator gives.
    bytes[100] = 0xFF;
    bytes[101] = 0;
    // Ways are numbered from 0 up to the best one this processor supports, so higher numbers must
    // not be called.
    for (int way = 0; way <= BestCountWay(); ++way)
        for (size_t start = 0; start < 8; ++start)
            for (size_t n : {0, 1, 7, 8, 9, 31, 32, 33, 63, 64, 65, 127, 128, 129, 200, 320, 392}) {
                long plain = 0;
                for (size_t i = start; i < start + n; ++i)
                    plain += __builtin_popcount(bytes[i]);
                EXPECT_EQ(plain, CountBytesWay(way, bytes.data() + start, n)) << "way " << way << " n " << n;
            }
}
