#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testutil.h"
#include "textdb/postings.h"
#include "tools/lib/encode.h"
#include "tools/lib/postingswrite.h"

namespace {

using namespace qvx;
using qvxtools::AppendPostingsGroup;
using qvxtools::PostingRecord;
using qvxtools::PostingsFileLayout;
using qvxtools::PostingsGroupSpec;

std::vector<PostingRecord> Recs(const std::vector<uint32_t>& rs, bool main = false) {
    std::vector<PostingRecord> v;
    for (uint32_t r : rs) v.push_back({r, main});
    return v;
}

std::vector<long> Bits(const PostingBits& b) {
    std::vector<long> v;
    for (long i = 0; i < b.count; ++i)
        if (b.Test(i)) v.push_back(i + 1);
    return v;
}

// Quick items built through setquickresults, as term lookup appends them.
struct Items {
    Items() {
        freequicklists();
        clearterminfo();
        growquicklists(0);
        newterminfo(100);
        setterminfo(1, "T");
        setterminfo(0, "T");
    }
    ~Items() {
        freequicklists();
        clearterminfo();
    }
    Items& Op(int op) {
        setquickoperator(op);
        return *this;
    }
    Items& Add(int32_t v) {
        setquickresults(v);
        return *this;
    }
};

struct Fixture {
    std::vector<unsigned char> file;
    PostingsFileLayout layout;
    PostingsLayout read;
    std::vector<uint32_t> at;
    uint32_t Group(std::vector<PostingRecord> recs, int method = 0, const std::string& tail = "") {
        PostingsGroupSpec g;
        g.records = std::move(recs);
        g.compressMethod = method;
        g.tail = tail;
        uint32_t o = AppendPostingsGroup(file, layout, g);
        at.push_back(o);
        return o + 1;  // the data word
    }
    int Run(PostingBits& out, long bits = 40, int restriction = 0) {
        PostingsInput in;
        in.SetMemory(file.data(), file.size());
        out.Reset(bits);
        return unravelquicklists(in, read, restriction, nullptr, out);
    }
};

TEST(Postings, DecodeEntries) {
    const unsigned char single[4] = {0x01, 0x02, 0x03, 0x01};
    const unsigned char rangeF[4] = {0xF3, 0x00, 0x10, 0x00};
    const unsigned char range1[4] = {0x13, 0x00, 0x10, 0x00};
    int flag = 0, range = 0;
    EXPECT_EQ(decodeposting(single, &flag, &range), 65536u + 0x0203u);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(range, 0);
    EXPECT_EQ(decodeposting(rangeF, &flag, &range), 3u * 65536u + 16u);
    EXPECT_EQ(range, 1);
    EXPECT_EQ(decodeposting(range1, &flag, &range), 0x13u * 65536u + 16u);
    EXPECT_EQ(range, 1);
}

TEST(Postings, ItemKinds) {
    Fixture f;
    f.layout.filler = f.read.filler = true;
    int32_t a = f.Group(Recs({1, 2, 3, 4, 9}));
    int32_t b = f.Group(Recs({5}));
    int32_t c = f.Group(Recs({6, 7}));
    int32_t d = f.Group(Recs({30, 40, 41}));
    PostingBits out;
    struct Case {
        std::vector<std::pair<int, int32_t>> words;  // operator (-1 keep), value
        std::vector<long> records;
    } cases[] = {
        {{{0, b}}, {5}},
        {{{0, -1}, {-1, b}}, {5, 6, 7, 30, 40, 41}},        // to the end
        {{{0, -2}, {-1, b}}, {1, 2, 3, 4, 5, 9}},           // from the start
        {{{0, -3}, {-1, b}, {-1, c}}, {5, 6, 7}},            // a run
        {{{0, -6}, {-1, a}, {-1, -7}, {-1, b}}, {1, 2, 3, 4, 5, 9}},  // a range
        {{{0, -6}, {-1, c}}, {}},                           // a range without its end
        {{{0, -6}, {-1, d}, {-1, -7}, {-1, b}}, {}},         // start after end
        {{{0, 0}}, {}},                                      // no key
        {{{0, a}, {1, d}}, {1, 2, 3, 4, 9, 30, 40, 41}},    // OR
        {{{0, a}, {2, c}}, {1, 2, 3, 4, 9}},                 // NOT of nothing in common
        {{{1, a}, {2, b}, {1, c}, {0, b}}, {}},              // left to right
        {{{1, a}, {3, a}}, {1, 2, 3, 4, 9}},                 // proximity combines like AND
    };
    for (const Case& k : cases) {
        Items it;
        for (auto& w : k.words) {
            if (w.first >= 0) it.Op(w.first);
            it.Add(w.second);
        }
        ASSERT_EQ(f.Run(out, 45), 1);
        EXPECT_EQ(Bits(out), k.records) << "items starting " << k.words[0].second;
    }
    // No items: an empty result without touching the file.
    freequicklists();
    PostingsInput closed;
    out.Reset(10);
    out.Set(0, 9);
    EXPECT_EQ(unravelquicklists(closed, f.read, 0, nullptr, out), 1);
    EXPECT_EQ(out.Count(), 0);
}

TEST(Postings, CompressedGroupsAndRestriction) {
    for (int method : {2, 3}) {
        Fixture f;
        f.read.compressed = method;
        std::vector<PostingRecord> rs = Recs({2, 3, 4, 5, 20});
        rs[0].main = rs[1].main = rs[2].main = true;  // the range 2..4 and its second entry: main
        rs[3].main = false;
        int32_t a = f.Group(rs, method);
        f.Group(Recs({7}, true), 0);  // plain group in a compressed file
        f.Group(Recs({8, 9}, false), method);
        PostingBits out;
        {
            Items it;
            it.Add(-1).Add(a);
            ASSERT_EQ(f.Run(out), 1);
            EXPECT_EQ(Bits(out), (std::vector<long>{2, 3, 4, 5, 7, 8, 9, 20})) << method;
            ASSERT_EQ(f.Run(out, 40, -1), 1);
            EXPECT_EQ(Bits(out), (std::vector<long>{2, 3, 4, 7})) << method;
        }
        // The same file read as plain: the high bit is a count past the end.
        f.read.compressed = 0;
        Items it;
        it.Add(a);
        EXPECT_EQ(f.Run(out), 0);
        EXPECT_EQ(nUnravelError, 8);
    }
}

TEST(Postings, RangeEndsClampedToBitCount) {
    Fixture f;
    int32_t a = f.Group(Recs({3, 4, 5, 6, 7, 8, 9, 10}));
    Items it;
    it.Add(a);
    PostingBits out;
    ASSERT_EQ(f.Run(out, 6), 1);
    EXPECT_EQ(Bits(out), (std::vector<long>{3, 4, 5, 6}));
}

TEST(Postings, HostileFiles) {
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        int compressed;
        int error;
    };
    std::vector<unsigned char> zlibBlock = qvxtools::EncodeMethod2({9, 0, 0, 0, 0, 0, 1, 0});
    std::vector<unsigned char> cut = {0x80 | 0, 0, 0, 0};
    cut[0] = static_cast<unsigned char>(zlibBlock.size());
    cut[3] = 0x80;
    std::vector<unsigned char> truncated = cut;
    truncated.insert(truncated.end(), zlibBlock.begin(), zlibBlock.end());
    std::vector<unsigned char> overcount = truncated;  // says 9 entries, holds 1
    truncated.resize(truncated.size() - 3);
    const Case cases[] = {
        {"count past the end", {5, 0, 0, 0, 0, 0, 1, 0}, 0, 8},
        {"huge count", {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 1, 0}, 0, 8},
        {"range mark last", {2, 0, 0, 0, 0, 0, 1, 0, 0xF0, 0, 3, 0}, 0, 6},
        {"short count word", {1, 0}, 0, 3},
        {"truncated compressed group", truncated, 2, 8},
        {"expansion holds fewer entries", overcount, 2, 51},
        {"compressed block that is no zlib", {4, 0, 0, 0x80, 1, 2, 3, 4}, 3, 51},
    };
    for (const Case& c : cases) {
        PostingsLayout read;
        read.compressed = c.compressed;
        Items it;
        it.Add(-1).Add(1);
        PostingsInput in;
        in.SetMemory(c.bytes.data(), c.bytes.size());
        PostingBits out;
        out.Reset(100);
        EXPECT_EQ(unravelquicklists(in, read, 0, nullptr, out), 0) << c.what;
        EXPECT_EQ(nUnravelError, c.error) << c.what;
    }
    // A tail of 200 bytes is compared whole.
    Fixture f;
    f.layout.tails = f.read.tails = true;
    f.read.indexKeySize = 90;
    std::string tail(200, 'X');
    int32_t a = f.Group(Recs({1}), 0, tail);
    Items it;
    it.Add(a);
    TermInfo[0].typed = "ABC" + std::string(87, 'X');
    TermInfo[0].key = "ABC";
    PostingBits out;
    ASSERT_EQ(f.Run(out), 1);
    EXPECT_EQ(out.Count(), 0) << "the full key is longer than any typed term";
    TermInfo[0].typed = "ABCXX*";
    ASSERT_EQ(f.Run(out), 1);
    EXPECT_EQ(Bits(out), (std::vector<long>{1}));
}

TEST(Postings, LeftoverCheck) {
    PostingsLayout l;
    l.tails = true;
    l.indexKeySize = 12;
    struct Case {
        const char* typed;
        const char* key;
        const char* tail;
        bool belongs;
    } cases[] = {
        {"ABCDEFGHIJ", "ABCDEF", "GHIJ", true},
        {"ABCDEFGHIJ", "ABCDEF", "GHIK", false},
        {"ABCDEFGHIJ", "ABCDEF", "GHIJK", false},
        {"ABCDEFG*", "ABCDEF", "GHIJ", true},
        {"ABCDEFG*", "ABCDEF", "HIJ", false},
        {"ABCDEFGH??", "ABCDEF", "GHIJ", true},
        {"ABCDEF", "ABCDEF", "", true},
        {"ABCDEFGH", "ABCDEF", "", false},
        {"ABCDEF*", "ABCDEF", "", true},  // a cut truncated term and the key without a tail
        {"ABCDEFGHIJKLMNOP", "ABCDEF", "GHIJKL", true},  // typed cut to INDEXKEYSIZE
        {"ABC**", "ABC**", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keygroupbelongs(c.typed, c.key, c.tail, l, true), c.belongs) << c.typed << " " << c.tail;
    // Inner wildcards on a REVERSE INDEXING index were matched by the lookup.
    l.reverse = true;
    EXPECT_TRUE(keygroupbelongs("AB*CD", "AB*", "XYZ", l, true));
}

TEST(Postings, QuickListsAndTermInfo) {
    freequicklists();
    clearterminfo();
    ASSERT_TRUE(growquicklists(0));
    EXPECT_EQ(hQuickPointers[0], kQuickEnd);
    ASSERT_TRUE(newterminfo(100));
    ASSERT_TRUE(setterminfo(1, std::string(150, 'A')));
    EXPECT_EQ(TermInfo[0].typed.size(), 100u);
    setquickoperator(2);
    setquickresults(-3);
    setquickresults(11);
    setquickresults(21);
    ASSERT_EQ(nQuickCount, 3);
    EXPECT_EQ(hQuickPointers[0], -4);
    EXPECT_EQ(hQuickPointers[1], 10);
    EXPECT_EQ(hQuickPointers[2], 20);
    EXPECT_EQ(hQuickPointers[3], kQuickEnd);
    EXPECT_EQ(hQuickPointers[4], kQuickEnd);
    EXPECT_EQ(hQuickOperators[0], 2 | (1 << 8));
    for (int i = 1; i < kMaxTermInfo; ++i) ASSERT_TRUE(newterminfo(100));
    qvxtest::ScopedPortableHost host;
    EXPECT_FALSE(newterminfo(100));
    freequicklists();
    freeterminfo();
}

}  // namespace

#include "support/vubit.h"

namespace {

// A file read through its window gives the file's bytes whatever the order
// and size of the reads: a group's head then its entries, stretches read on
// and on, jumps back, reads larger than the window, reads at the end.
TEST(Postings, FileReadsGiveTheFileBytes) {
    qvxtest::ScopedPortableHost host;
    std::string bytes(300 * 1024 + 17, '\0');
    uint32_t x = 12345;
    for (char& c : bytes) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
    const std::string path = qvxtest::MakeTestDir() + "/r.b00";
    qvxtest::WriteFile(path, bytes);
    PostingsInput in;
    ASSERT_TRUE(in.Open(path));
    ASSERT_EQ(in.Size(), bytes.size());
    struct Step {
        uint64_t at;
        size_t n;
    };
    std::vector<Step> steps = {{0, 5}, {5, 20000}, {20005, 5}, {20010, 40000}, {60010, 70000}, {10, 4},
                               {200000, 1}, {200001, 65536}, {bytes.size() - 3, 3}, {100, 4096}, {4196, 9000}};
    for (uint64_t at = 1000; at < 250000; at += 1500) steps.push_back({at, 1500});  // a stretch, onward
    for (int i = 0; i < 200; ++i) {
        x = x * 1103515245u + 12345u;
        const uint64_t at = x % bytes.size();
        x = x * 1103515245u + 12345u;
        steps.push_back({at, std::min<size_t>(x % 9000, bytes.size() - at)});
    }
    // The same again within stretches the reader was told of (one running
    // past the end of the file).
    for (int expect = 0; expect < 2; ++expect) {
        if (expect) in.Expect(30000, bytes.size() + 100);
        for (const Step& s : steps) {
            std::string got(s.n, '\0');
            ASSERT_TRUE(in.Read(s.at, &got[0], s.n)) << s.at << " " << s.n;
            EXPECT_EQ(bytes.substr(s.at, s.n), got) << s.at << " " << s.n;
            if (expect && s.at > 150000) in.Expect(s.at, s.at + 70000);
        }
    }
    // Past the end: refused, and the reads after it still right.
    char c;
    EXPECT_FALSE(in.Read(bytes.size() - 2, &c, 3));
    EXPECT_FALSE(in.Read(bytes.size() + 1, &c, 1));
    ASSERT_TRUE(in.Read(7, &c, 1));
    EXPECT_EQ(bytes[7], c);
}

TEST(Postings, BitListsAndFile) {
    qvxtest::ScopedPortableHost host;
    Fixture f;
    f.layout.filler = f.read.filler = true;
    int32_t a = f.Group(Recs({1, 2, 3, 10, 11, 12, 30}));
    std::string path = qvxtest::MakeTestDir() + "/p.b00";
    qvxtest::WriteFile(path, std::string(f.file.begin(), f.file.end()));
    ASSERT_TRUE(AllocBits(kBitsSubset, 32));
    SetBits(kBitsSubset, 0, 10);  // records 1 to 11
    {
        Items it;
        it.Add(a);
        ASSERT_EQ(quickunravelfile(path, f.read, 0), 1);
        EXPECT_EQ(GetBitsCount(kBitsTerm), 32);
        EXPECT_EQ(CountBits(kBitsTerm, 0, 31), 5);  // 1 2 3 10 11
        EXPECT_EQ(NextSetBit(kBitsTerm, 4), 9);
        // A missing file is a failure the caller reports.
        EXPECT_EQ(quickunravelfile(path + "x", f.read, 0), 0);
        EXPECT_EQ(nUnravelError, 1);
    }
    // No items: list 7 empty, the file not needed.
    freequicklists();
    ASSERT_EQ(quickunravelfile(path + "x", f.read, 0), 1);
    EXPECT_EQ(CountBits(kBitsTerm, 0, 31), 0);
    ClearBits(kBitsSubset, 0, 0, 1);
    ClearBits(kBitsTerm, 0, 0, 1);
}

}  // namespace

#include "tools/lib/dataset_index.h"

namespace {

uint32_t U32(const std::string& b, size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8 |
           static_cast<unsigned char>(b[at + 2]) << 16 | static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

// Full-text indexes: the positions of a group begin at (count word offset) * 3 / 2 + 6.
TEST(Postings, WordPositions) {
    std::string base = qvxtest::MakeTestDir() + "/ft";
    qvxtools::IndexBuildOptions o;
    o.ix.keySize = 10;
    o.ix.type = 16 | 1;
    o.edition = 2;
    o.positions = true;
    std::string err;
    ASSERT_TRUE(qvxtools::WriteIndexFiles(base, 0, o, {{"red", "blue", "red"}, {"green", "red"}, {"blue"}}, &err)) << err;
    std::string b = qvxtest::ReadFile(base + ".b00"), c = qvxtest::ReadFile(base + ".c00");
    // Groups in key order: BLUE {1, 3}, GREEN {2}, RED {1, 2}; each a filler, a count, entries.
    size_t at = 0;
    const uint32_t want[3][2][2] = {{{1, 2}, {3, 1}}, {{2, 1}, {0, 0}}, {{1, 1}, {2, 2}}};
    for (int g = 0; g < 3; ++g) {
        size_t count = at + 1;
        uint32_t n = U32(b, count);
        ASSERT_EQ(n, g == 1 ? 1u : 2u);
        size_t p = count * 3 / 2 + 6;
        for (uint32_t i = 0; i < n; ++i) {
            ASSERT_LE(p + 6 * (i + 1), c.size());
            EXPECT_EQ(U32(c, p + 6 * i), want[g][i][0]) << g;
            EXPECT_EQ(static_cast<unsigned char>(c[p + 6 * i + 4]), want[g][i][1]) << g;
        }
        at = count + 4 + 4 * n;
    }
}

}  // namespace

namespace {

// The items into list 7 from a subset that is not every record, by every
// order of operators: the same records as the reader's own bits give, and
// the answer is said to lie within the subset exactly when no OR joined.
TEST(Postings, ListFromAPartialSubsetAgreesWithTheBits) {
    qvxtest::ScopedPortableHost host;
    Fixture f;
    f.layout.filler = f.read.filler = true;
    // Spread over many bytes, and a few close together at the end.
    std::vector<uint32_t> wide, late = {1990, 1995, 1999};
    for (uint32_t r = 3; r < 2000; r += 37) wide.push_back(r);
    const int32_t a = f.Group(Recs(wide)), b = f.Group(Recs(late)), none = f.Group(Recs({}));
    std::string path = qvxtest::MakeTestDir() + "/s.b00";
    qvxtest::WriteFile(path, std::string(f.file.begin(), f.file.end()));
    const struct {
        std::vector<std::pair<int, int32_t>> items;  // operator, data word
        bool within;
    } cases[] = {
        {{{0, a}}, true},
        {{{0, b}}, true},
        {{{0, none}}, true},
        {{{0, a}, {0, b}}, true},
        {{{0, a}, {2, b}}, true},
        {{{0, b}, {1, a}}, false},
        {{{1, b}}, false},
        {{{2, a}}, true},
        {{{2, a}, {0, b}}, true},
        {{{0, none}, {1, b}, {0, a}}, false},
    };
    // A part of the records, and every record (not read at all; its last
    // byte only partly used).
    for (const bool every : {false, true})
    for (size_t k = 0; k < sizeof cases / sizeof cases[0]; ++k) {
        const auto& c = cases[k];
        const long bits = every ? 2001 : 2000;
        PostingBits subset;
        subset.Reset(bits);
        if (every) {
            subset.Set(0, bits - 1);
        } else {
            subset.Set(100, 1500);
            subset.Set(1994, 1999);
        }
        Items it;
        for (const auto& [op, word] : c.items) it.Op(op).Add(word);
        PostingBits want;
        want.Reset(bits);
        PostingsInput mem;
        mem.SetMemory(f.file.data(), f.file.size());
        ASSERT_EQ(1, unravelquicklists(mem, f.read, 0, &subset, want)) << k;
        ASSERT_TRUE(AllocBits(kBitsSubset, bits));
        if (every) {
            SetBits(kBitsSubset, 0, bits - 1);
            ASSERT_TRUE(AllBitsSet(kBitsSubset));
        } else {
            ASSERT_TRUE(copytobitlist(subset, kBitsSubset));
        }
        ASSERT_EQ(1, quickunravelfile(path, f.read, 0)) << k;
        // The subset is left as it was.
        EXPECT_EQ(every, AllBitsSet(kBitsSubset) != 0) << k;
        PostingBits got;
        copyfrombitlist(kBitsTerm, got);
        EXPECT_EQ(want.bytes, got.bytes) << k;
        EXPECT_EQ(want.Count(), CountBits(kBitsTerm, 0, bits - 1)) << k;
        EXPECT_EQ(c.within, bUnravelWithinSubset != 0) << k;
    }
    ClearBits(kBitsSubset, 0, 0, 1);
    ClearBits(kBitsTerm, 0, 0, 1);
}

}  // namespace
