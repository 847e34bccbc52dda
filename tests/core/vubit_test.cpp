#include <gtest/gtest.h>

#include <cstring>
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
    if (uint8_t* p = LockBits(0, list)) {
        v.assign(p, p + GetBitsSize(list));
        UnlockBlock(GetBitsHandle(list));
    }
    return v;
}

void SetBytes(int list, const std::vector<uint8_t>& v) {
    uint8_t* p = LockBits(0, list);
    ASSERT_NE(nullptr, p);
    ASSERT_EQ(long(v.size()), GetBitsSize(list));
    std::memcpy(p, v.data(), v.size());
    UnlockBlock(GetBitsHandle(list));
}

class BitsTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (int i = 0; i < kBitLists; ++i)
            ClearBits(i, 0, 0, 1);
    }
    qvxtest::ScopedPortableHost host_;
};

TEST_F(BitsTest, AllocSizes) {
    struct { long bits, bytes, count; } cases[] = {
        {10, 2, 10}, {16, 2, 16}, {0, 1, 1}, {1, 1, 1}, {8, 1, 8}, {9, 2, 9},
        {63, 8, 63}, {64, 8, 64}, {65, 9, 65}, {100001, 12501, 100001},
    };
    for (auto& c : cases) {
        ASSERT_TRUE(AllocBits(3, c.bits)) << c.bits;
        EXPECT_EQ(c.bytes, GetBitsSize(3)) << c.bits;
        EXPECT_EQ(c.count, GetBitsCount(3)) << c.bits;
        EXPECT_EQ(size_t(c.bytes), GetBitsHandle(3)->size()) << c.bits;
        EXPECT_EQ(0, CountBits(3, 0, c.count - 1));
    }
    EXPECT_FALSE(AllocBits(14, 10));
    EXPECT_FALSE(AllocBits(-1, 10));
    EXPECT_TRUE(host_->boxes.empty());
}

TEST_F(BitsTest, NegativeCountFailsWithBox) {
    EXPECT_FALSE(AllocBits(2, -5));
    EXPECT_EQ(nullptr, GetBitsHandle(2));
    ASSERT_EQ(1u, host_->boxes.size());
    EXPECT_EQ("Not enough memory for the hit list", host_->boxes[0].text);
}

TEST_F(BitsTest, SetBitsLayout) {
    ASSERT_TRUE(AllocBits(2, 16));
    SetBits(2, 3, 12);
    EXPECT_EQ((std::vector<uint8_t>{0x1F, 0xF8}), Bytes(2));
    EXPECT_EQ(10, CountBits(2, 0, 15));

    // Last index equal to the bit count acts as count - 1; above it does nothing.
    ASSERT_TRUE(AllocBits(2, 10));
    SetBits(2, 0, 11);
    EXPECT_EQ((std::vector<uint8_t>{0, 0}), Bytes(2));
    SetBits(2, 4, 10);
    EXPECT_EQ((std::vector<uint8_t>{0x0F, 0xC0}), Bytes(2));
    SetBits(2, 5, 3);  // first above last
    SetBits(2, -1, 3);
    EXPECT_EQ((std::vector<uint8_t>{0x0F, 0xC0}), Bytes(2));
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
    EXPECT_EQ(-1, NextClearBit(2, 90));
}

TEST_F(BitsTest, Combinations) {
    ASSERT_TRUE(AllocBits(7, 8));
    ASSERT_TRUE(AllocBits(8, 8));
    SetBits(7, 1, 3);
    SetBits(8, 2, 2);
    NOTBITLISTS(7, 8);
    EXPECT_EQ((std::vector<uint8_t>{0x50}), Bytes(8));  // {1, 3}
    EXPECT_EQ((std::vector<uint8_t>{0x70}), Bytes(7));  // A unchanged

    // AND of a 2-byte list into a 3-byte list keeps the third byte.
    ASSERT_TRUE(AllocBits(7, 16));
    ASSERT_TRUE(AllocBits(8, 24));
    SetBytes(7, {0xF0, 0x0F});
    SetBytes(8, {0xFF, 0xFF, 0xA5});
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
    ORBITLISTS(7, 8);
    EXPECT_EQ((std::vector<uint8_t>{0xFF, 0xC0}), Bytes(8));
    EXPECT_EQ(10, CountBits(8, 0, 10));
    EXPECT_EQ(-1, NextSetBit(8, 10));
    ClearBits(8, 0, 10, 0);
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

    EXPECT_FALSE(CopyBits(8, nullptr, 1));
    EXPECT_FALSE(CopyBits(9, in.get(), 1));
}

// Copying a list out into another list's block must not leave bits past
// that list's count.
TEST_F(BitsTest, CopyBitsOutKeepsTargetPaddingClear) {
    ASSERT_TRUE(AllocBits(7, 16));
    ASSERT_TRUE(AllocBits(8, 10));
    SetBits(7, 0, 15);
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
    EXPECT_EQ(-1, PrevSetBit(6, 10));
    EXPECT_EQ(50, GetBitsCount(6));
    EXPECT_EQ(0, GetBitsSize(6));
    EXPECT_EQ(nullptr, GetBitsHandle(6));
    EXPECT_EQ(nullptr, LockBits(0, 6));
    SetBits(6, 0, 1);  // no crash, nothing
    EXPECT_TRUE(host_->boxes.empty());
}

TEST_F(BitsTest, LockBitsOffset) {
    ASSERT_TRUE(AllocBits(2, 20));
    uint8_t* p = LockBits(2, 2);
    ASSERT_NE(nullptr, p);
    *p = 0x80;
    UnlockBlock(GetBitsHandle(2));
    EXPECT_EQ(16, NextSetBit(2, 0));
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
    EXPECT_EQ((std::vector<uint8_t>{0xF8}), Bytes(4));
}

// Every operation against a plain bool model over sizes around word edges.
TEST_F(BitsTest, AgreesWithModel) {
    std::mt19937 rng(12345);
    const long sizes[] = {1, 7, 8, 9, 63, 64, 65, 127, 129, 200, 517, 1031};
    for (long n : sizes) {
        for (int round = 0; round < 20; ++round) {
            ASSERT_TRUE(AllocBits(2, n));
            long m = std::uniform_int_distribution<long>(1, 1100)(rng);
            ASSERT_TRUE(AllocBits(3, m));
            std::vector<bool> a(static_cast<size_t>(n)), b(static_cast<size_t>(m));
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
                    std::vector<long> want, got(size_t(max) + 1, -7);
                    for (long j = i; j < n && long(want.size()) < max; ++j)
                        if (a[size_t(j)]) want.push_back(j);
                    long k = NextSetBits(2, i, got.data(), max);
                    got.resize(size_t(k));
                    ASSERT_EQ(want, got) << n << " from " << i << " max " << max;
                }
            }
            // Combination into list 3 over the smaller byte size.
            int op = round % 3;
            size_t bytes = size_t(std::min((n + 7) / 8, (m + 7) / 8));
            for (long i = 0; i < m; ++i) {
                if (size_t(i / 8) >= bytes) break;
                bool x = i < n && a[size_t(i)], y = b[size_t(i)];
                b[size_t(i)] = op == 0 ? (x && y) : op == 1 ? (x || y) : (x && !y);
            }
            if (op == 0) ANDBITLISTS(2, 3); else if (op == 1) ORBITLISTS(2, 3); else NOTBITLISTS(2, 3);
            std::vector<uint8_t> want((m + 7) / 8);
            for (long i = 0; i < m; ++i)
                if (b[size_t(i)]) want[size_t(i / 8)] |= uint8_t(0x80 >> (i % 8));
            ASSERT_EQ(want, Bytes(3)) << "op " << op << " n " << n << " m " << m;
        }
    }
}

}  // namespace
