/*
 * Tests the map between text records and structures, from the raw bit conversion up to the
 * numbered bit lists. The first tests hand mapbitlist its tables directly; the fixture tests write
 * a map file, open it through the global qvx::recordmap, or let maptexttostrucs and
 * translatevugtotext open and free it around one conversion. The record and structure counts are
 * global settings that a map must agree with, so the fixture sets them before each test. When a
 * map cannot be used, the conversion still succeeds by copying the list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "minimap.h"
#include "recfixture.h"
#include "testutil.h"
#include "support/vubit.h"
#include "textdb/recmap.h"
#include "config/ini.h"
#include "textdb/dbopen.h"
#include "config/ini.h"
#include "tools/lib/dataset.h"
#include "tools/lib/dataset_records.h"

namespace {

// Bit 0 is the top bit of byte 0, so bit 9 sets 0x40 in byte 1. Sizes round up to whole bytes (13
// bits take 2), and the indexes in `set` must be below n because nothing checks them.
std::vector<unsigned char> Bits(long n, std::initializer_list<long> set) {
    std::vector<unsigned char> b(size_t((n + 7) / 8), 0);
    for (long i : set) b[size_t(i / 8)] |= static_cast<unsigned char>(0x80u >> (i % 8));
    return b;
}

std::vector<long> Set(const std::vector<unsigned char>& b, long n) {
    std::vector<long> out;
    for (long i = 0; i < n; ++i)
        if (b[size_t(i / 8)] & (0x80u >> (i % 8))) out.push_back(i);
    return out;
}

TEST(RecordMapBits, RawConversion) {
    // Text 0 -> 4; 1 -> none (its `more` is not looked at); 2 -> 4, 8, 11;
    // 3 -> a `more` past the area; 4 -> a run without its 0 word.
    const std::vector<uint32_t> table = {5, 0xFFFFFFFFu, 0, 0, 5, 2, 1, 99, 2, 5};
    // Numbers are stored plus one, which leaves 0 free to mean none in the table and end of run
    // here. Text 2 has the pair 5, 2: the 5 gives structure 4, then the words from index 2 on, 9
    // and 12, give 8 and 11, and the 0 stops the walk. Text 4 starts at index 5 and is stopped by
    // the end of the list instead.
    const std::vector<uint32_t> list = {7, 0, 9, 12, 0, 13, 14};
    struct {
        std::initializer_list<long> src;
        std::vector<long> dst;
    } cases[] = {
        {{0}, {4}},
        {{1}, {}},
        {{2}, {4, 8, 11}},
        {{3}, {0}},
        {{4}, {1, 12}},   // 14 - 1 = 13 is past the 13 structures
        {{}, {}},
        {{0, 1, 2, 3, 4}, {0, 1, 4, 8, 11, 12}},
    };
    for (const auto& c : cases) {
        auto src = Bits(70, c.src);  // bits past the 5 table entries are ignored
        src[8] = 0xFF;
        // Starts with every bit set, so the expected lists also show that old contents are
        // cleared.
        std::vector<unsigned char> dst(2, 0xFF);
        qvx::mapbitlist(table.data(), 5, list.data(), uint32_t(list.size()), src.data(), 70,
                        dst.data(), 13);
        EXPECT_EQ(c.dst, Set(dst, 13));
        // 13 bits end inside the second byte; bits 13 to 15 are its low three, mask 0x07.
        EXPECT_EQ(0, dst[1] & 0x07);  // padding cleared
    }
}

TEST(RecordMapBits, LongSparseListsAreWalked) {
    const long n = 100000;
    std::vector<uint32_t> table(2 * n);
    for (long t = 0; t < n; ++t) {
        table[2 * t] = uint32_t(n - t);  // text t -> structure n - 1 - t
        table[2 * t + 1] = 0xFFFFFFFFu;
    }
    // 63, 64 and 65 lie on both sides of a 64-bit boundary, and 0 and 99999 are the two ends. The
    // order is reversed on the way: 63 becomes 99999 - 63 = 99936.
    auto src = Bits(n, {0, 63, 64, 65, 99999});
    std::vector<unsigned char> dst(size_t((n + 7) / 8));
    // The list may be null here because its length is 0 and each `more` word is the none mark.
    qvx::mapbitlist(table.data(), n, nullptr, 0, src.data(), n, dst.data(), n);
    EXPECT_EQ((std::vector<long>{0, 99934, 99935, 99936, 99999}), Set(dst, n));
}

class RecordMapFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = qvxtest::MakeTestDir();
        // The tests put their map at vug.mpg, so opening has to replace the extension of this
        // path.
        qvx::recordmap.path = dir_ + "vug.idx";
        st_->lRecordCount = 4;
        st_->lStrucCount = 3;
    }
    // The map is global, and openrecordmap leaves its tables loaded for the caller, so they would
    // otherwise stay for the next test.
    void TearDown() override { qvx::freerecordmap(); }
    // Declared first, so it is destroyed last and the settings are put back after the host is
    // gone.
    recfix::ScopedState st_;
    qvxtest::ScopedPortableHost host_;
    std::string dir_;
};

TEST_F(RecordMapFile, WriterAndReaderAgree) {
    // Text 1 has no structure; structure 0 belongs to texts 0 and 3.
    qvxtools::WriteMappingFile(dir_ + "vug", {{0, 2}, {}, {1}, {0}}, 3);
    ASSERT_EQ(1, qvx::openrecordmap(0, 1));
    const qvx::RecordMap& m = qvx::recordmap;
    EXPECT_EQ(4u, m.T);
    EXPECT_EQ(3u, m.S);
    // One pair per text. Text 0 has structures 0 and 2: the pair 1, 0 holds structure 0 plus one
    // and index 0 of listA, where 3 stands for structure 2 and 0 ends the run. The others have at
    // most one structure and need no run.
    EXPECT_EQ((std::vector<uint32_t>{1, 0, 0, 0xFFFFFFFFu, 2, 0xFFFFFFFFu, 1, 0xFFFFFFFFu}),
              m.tableA);
    EXPECT_EQ((std::vector<uint32_t>{3, 0}), m.listA);
    // The other direction: structure 0 belongs to texts 0 and 3, and only text 3, stored as 4,
    // goes into the list.
    EXPECT_EQ((std::vector<uint32_t>{4, 0}), m.listB);
    EXPECT_TRUE(host_->boxes.empty());
}

TEST_F(RecordMapFile, RefusedMaps) {
    struct {
        const char* what;
        std::string bytes;
        bool missing;
    } cases[] = {
        {"no file", "", true},
        {"short header", std::string("\x04\0\0\0\0\0", 6), false},
        {"structure count off by one",
         qvxtools::MappingFileBytes(4, 2, std::vector<uint32_t>(8), {}, std::vector<uint32_t>(4),
                                    {}),
         false},
        {"text count differs",
         qvxtools::MappingFileBytes(5, 3, std::vector<uint32_t>(10), {},
                                    std::vector<uint32_t>(6), {}),
         false},
        {"areas shorter than the header says",
         qvxtools::MappingFileBytes(4, 3, std::vector<uint32_t>(8), {},
                                    std::vector<uint32_t>(5), {}),
         false},
    };
    for (const auto& c : cases) {
        host_->boxes.clear();
        std::remove((dir_ + "vug.mpg").c_str());
        if (!c.missing) qvxtest::WriteFile(dir_ + "vug.mpg", c.bytes);
        EXPECT_EQ(0, qvx::openrecordmap(0, 1)) << c.what;
        // A missing map is a normal state and stays silent; one that exists but does not fit is
        // reported with one box.
        EXPECT_EQ(c.missing ? 0u : 1u, host_->boxes.size()) << c.what;
        EXPECT_FALSE(qvx::recordmap.bTables);
    }
    // A header claiming huge areas is refused before anything is allocated.
    std::string huge;
    // The words are the text count, the size of the first list, the structure count and the size
    // of the second. Both counts match the settings, so only the sizes can cause the refusal.
    for (uint32_t w : {4u, 0x3FFFFFFFu, 3u, 0x3FFFFFFFu}) recfix::Put32(huge, w);
    qvxtest::WriteFile(dir_ + "vug.mpg", huge);
    EXPECT_EQ(0, qvx::openrecordmap(0, 1));
    // Adopting takes the file's text count.
    qvxtools::WriteMappingFile(dir_ + "vug", {{0}, {1}, {2}, {}, {}, {0}}, 3);
    // The settings say 4 texts and the map 6, which was refused above without adopting. The
    // structure count of 3 still matches.
    EXPECT_EQ(1, qvx::openrecordmap(1, 0));
    EXPECT_EQ(6, st_->lRecordCount);
}

std::vector<long> ListBits(int list) {
    std::vector<long> out;
    for (long i = qvx::NextSetBit(list, 0); i >= 0; i = qvx::NextSetBit(list, i + 1))
        out.push_back(i);
    return out;
}

// Relies on AllocBits giving a cleared list, since bits from an earlier Fill would spoil the next
// case. A failed ASSERT leaves only this function, not the calling test.
void Fill(int list, long n, std::initializer_list<long> set) {
    ASSERT_TRUE(qvx::AllocBits(list, n));
    for (long i : set) qvx::SetBits(list, i, i);
}

TEST_F(RecordMapFile, BothDirectionsThroughTheBitLists) {
    // 6 texts, 5 structures: text 1 and 4 have none; text 0 has 0 and 3;
    // text 2 has 1, 2, 3; text 5 has 0. Structure 4 belongs to nothing.
    qvxtools::WriteMappingFile(dir_ + "vug", {{0, 3}, {}, {1, 2, 3}, {3}, {}, {0}}, 5);
    const struct {
        std::initializer_list<long> texts;
        std::vector<long> strucs;
    } forward[] = {
        {{0}, {0, 3}}, {{1}, {}}, {{1, 4}, {}}, {{2, 3}, {1, 2, 3}},
        {{0, 1, 2, 3, 4, 5}, {0, 1, 2, 3}}, {{}, {}},
    };
    for (const auto& c : forward) {
        Fill(5, 6, c.texts);
        Fill(4, 5, {0, 1, 2, 3, 4});  // cleared first
        EXPECT_EQ(1, qvx::maptexttostrucs(dir_ + "vug", 5, 4, 6, 5));
        EXPECT_EQ(c.strucs, ListBits(4));
        EXPECT_EQ(1, st_->bMappingFile);
    }
    const struct {
        std::initializer_list<long> strucs;
        std::vector<long> texts;
    } back[] = {
        {{0}, {0, 5}}, {{3}, {0, 2, 3}}, {{4}, {}}, {{1, 2}, {2}}, {{}, {}},
    };
    for (const auto& c : back) {
        Fill(4, 5, c.strucs);
        // All bits are set first, so a text left over from before the conversion would show up.
        Fill(1, 6, {0, 1, 2, 3, 4, 5});
        EXPECT_EQ(1, qvx::translatevugtotext(dir_ + "vug", 1, 4, 6, 5));
        EXPECT_EQ(c.texts, ListBits(1));
    }
    // SetUp left 4 and 3; the conversions bring the settings to the counts they were called with.
    EXPECT_EQ(6, st_->lRecordCount);
    EXPECT_EQ(5, st_->lStrucCount);
    EXPECT_FALSE(qvx::recordmap.bTables);  // freed after each conversion
    EXPECT_TRUE(host_->boxes.empty());
    qvx::ClearBits(1, 0, 0, 1);
    qvx::ClearBits(4, 0, 0, 1);
    qvx::ClearBits(5, 0, 0, 1);
}


TEST_F(RecordMapFile, BuiltByTheDataSetBuilder) {
    qvxtools::BuiltDataSet built;
    recfix::BuildMiniMap(&built);
    qvx::lStrucCount = 4;
    std::string map = qvx::InitSettings.szMappingFile;
    ASSERT_FALSE(map.empty());
    Fill(5, 4, {0, 1, 2, 3});
    Fill(4, 4, {});
    EXPECT_EQ(1, qvx::maptexttostrucs(map, 5, 4, 4, 4));
    EXPECT_EQ((std::vector<long>{0, 1, 2, 3}), ListBits(4));
    Fill(5, 4, {1});
    // The full list above would look the same if it were merely copied. Text 1 alone tells the two
    // apart: a copy would give structure 1, the map gives none.
    EXPECT_EQ(1, qvx::maptexttostrucs(map, 5, 4, 4, 4));
    EXPECT_EQ((std::vector<long>{}), ListBits(4));
    Fill(4, 4, {0});
    EXPECT_EQ(1, qvx::translatevugtotext(map, 5, 4, 4, 4));
    EXPECT_EQ((std::vector<long>{0, 2}), ListBits(5));
    EXPECT_EQ(1, st_->bMappingFile);
    qvx::closetextdataset();
}

TEST_F(RecordMapFile, WithoutAUsableMapTheListIsCopied) {
    // No file; then a map whose structure count is one off.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) qvxtools::WriteMappingFile(dir_ + "vug", {{0}, {1}, {2}, {0}}, 4);
        Fill(5, 4, {1, 3});
        Fill(4, 4, {0});
        EXPECT_EQ(1, qvx::maptexttostrucs(dir_ + "vug", 5, 4, 4, 3));
        // Bit 0 of list 4 is gone, so the copy replaces the old contents. Bit 3 arrives although
        // the call names only 3 structures.
        EXPECT_EQ((std::vector<long>{1, 3}), ListBits(4));
        EXPECT_EQ(0, st_->bMappingFile);
        // Boxes add up over the passes: none for the missing file, then one for the map with 4
        // structures where 3 are expected.
        EXPECT_EQ(size_t(pass), host_->boxes.size());
    }
    qvx::ClearBits(4, 0, 0, 1);
    qvx::ClearBits(5, 0, 0, 1);
}

}  // namespace
