// Opening, reading, the cache and the key cases of the ISAM engine.
#include <gtest/gtest.h>

#include <cstring>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "isam/btreev33.h"
#include "support/hostfile.h"
#include "testutil.h"
#include "tools/lib/isamwrite.h"

namespace {

using qvxtools::IsamEntry;
using qvxtools::IsamTreeSpec;

// The explicit length keeps zero bytes inside the key: Key("ab\0x", 4) holds four bytes, where
// building a string from the bare literal would stop after "ab".
std::string Key(const char* s, size_t n) { return std::string(s, n); }
// The pointer borrows the string's storage. A temporary, as in U(Pad("b", 3)), lives until the end
// of the full expression, so it may feed a call directly but must not be kept in a variable.
const uint8_t* U(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }
std::string Out(const uint8_t* p, size_t n) { return std::string(reinterpret_cast<const char*>(p), n); }
// Fills with zero bytes up to n, so Pad("b", 3) is b, 0, 0. A string longer than n is cut to n.
std::string Pad(std::string s, size_t n) {
    s.resize(n, '\0');
    return s;
}

class IsamEngine : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = qvxtest::MakeTestDir();
        // The last error is global state. Clearing it here keeps a code left by an earlier test
        // from satisfying a check in this one.
        qvx::LioLastError = {};
    }
    void TearDown() override { qvx::LioResetDefaults(); }
    // Writes an index and opens it in one step. The caller owns the handle and closes it with
    // lioclose. Calls without a name write the same t.a00, so a test that wants a second tree
    // either closes the first or passes another name.
    qvx::LioFile* Tree(const IsamTreeSpec& spec, std::vector<IsamEntry> e, const char* name = "t.a00",
                       qvxtools::IsamTreeShape shape = {}) {
        std::string err;
        std::string p = dir_ + name;
        // EXPECT rather than ASSERT, because a fatal assertion can return only from a void
        // function. After a failed write the open is still tried, which is why callers check the
        // handle.
        EXPECT_TRUE(qvxtools::WriteIsamIndex(p, spec, std::move(e), &err, shape)) << err;
        return qvx::lioopen(p.c_str(), 2);
    }
    std::string dir_;
};

TEST_F(IsamEngine, TextKeysCompareUpToSharedZero) {
    std::string a = Key("ab\0x", 4), b = Key("ab\0y", 4);
    // Type 1 stops at the zero that both keys have at index 2, so the differing x and y behind it
    // do not count.
    EXPECT_EQ(0, qvx::liocomparetyped(4, 1, U(a), U(b)));
    // EXPECT_GT(0, r) means r is negative. Type 5 goes on past the zero, and x sorts before y.
    EXPECT_GT(0, qvx::liocomparetyped(4, 5, U(a), U(b)));
    std::string err;
    // As text the two keys are equal, and this spec does not ask for duplicates, so the writer
    // must refuse them.
    EXPECT_FALSE(qvxtools::WriteIsamIndex(dir_ + "x", {4, 1}, {{a, 1}, {b, 2}}, &err));
    qvx::LioFile* f = Tree({4, 1}, {{a, 7}, {"abc", 8}});
    ASSERT_NE(nullptr, f);
    // The tree stores a, yet a probe with b finds it and gives 7: search uses the same text rule
    // as the comparison above.
    EXPECT_EQ(7, qvx::liosearch(f, U(b)));
    uint8_t out[4];
    // abc between abb and abd: partial search gives abd.
    qvx::lioclose(f);
    f = Tree({4, 1}, {{"abb", 1}, {"abd", 2}});
    EXPECT_EQ(2, qvx::liosrprtl(f, U(Pad("abc", 4)), out));
    EXPECT_EQ(Pad("abd", 4), Out(out, 4));
    EXPECT_EQ(0, qvx::lioclose(f));
}

TEST_F(IsamEngine, SignedNumberKeys) {
    // Takes the first two bytes of the int in memory, which hold the low half on such a host: 300
    // is 0x012C and becomes 2C 01.
    auto i16 = [](int v) { return Key(reinterpret_cast<const char*>(&v), 2); };  // little-endian host
    std::string m1("\xFF\xFF", 2), p1("\x01\x00", 2);
    // FF FF is -1 and must sort before 1. Compared as plain bytes it would sort after 01 00, so
    // this tells a signed comparison from a bytewise one.
    EXPECT_GT(0, qvx::liocomparetyped(2, 3, U(m1), U(p1)));
    std::string m1l("\xFF\xFF\xFF\xFF", 4), p1l("\x01\0\0\0", 4);
    EXPECT_GT(0, qvx::liocomparetyped(4, 4, U(m1l), U(p1l)));
    // Given out of order on purpose. By signed value the keys run -300, -1, 1, 300, so the walk
    // below must give 40, 20, 10, 30.
    qvx::LioFile* f = Tree({2, 3, 2}, {{p1, 10}, {m1, 20}, {i16(300), 30}, {i16(-300), 40}});
    ASSERT_NE(nullptr, f);
    uint8_t out[2];
    EXPECT_EQ(40, qvx::liofirst(f, out));
    EXPECT_EQ(20, qvx::lionext(f, out));
    EXPECT_EQ(m1, Out(out, 2));
    EXPECT_EQ(10, qvx::lionext(f, out));
    EXPECT_EQ(30, qvx::lionext(f, out));
    qvx::lioclose(f);
}

TEST_F(IsamEngine, DuplicatesSerialLast) {
    // Key length 3, text, order 1, duplicates allowed. Equal keys keep the order in which they
    // were given, so the member order of the data words is a2, b1, b3, b5, bb6, c4, d9.
    IsamTreeSpec spec{3, 1, 1, true};
    qvx::LioFile* f = Tree(spec, {{"b", 1}, {"a", 2}, {"b", 3}, {"c", 4}, {"b", 5}, {"bb", 6}, {"d", 9}});
    ASSERT_NE(nullptr, f);
    uint8_t out[8] = {};
    // With three equal keys, an exact search lands on the first of them, and lionext then steps
    // through the others before it reaches bb.
    EXPECT_EQ(1, qvx::liosearch(f, U(Pad("b", 3))));
    EXPECT_EQ(3, qvx::lionext(f, out));
    EXPECT_EQ(Pad("b", 3), Out(out, 3));
    EXPECT_EQ(5, qvx::lionext(f, out));
    EXPECT_EQ(6, qvx::lionext(f, out));
    // A failed search leaves the cursor where the key would stand.
    EXPECT_EQ(0, qvx::liosearch(f, U(Pad("ba", 3))));
    EXPECT_EQ(6, qvx::lionext(f, out));
    // Searched again because lionext moved the cursor. The place of ba is between the last b (5)
    // and bb (6), so one step forward gives 6 and one step back gives 5.
    EXPECT_EQ(0, qvx::liosearch(f, U(Pad("ba", 3))));
    EXPECT_EQ(5, qvx::lioprev(f, out));
    EXPECT_EQ(0, qvx::liosearch(f, U(Pad("bz", 3))));
    EXPECT_EQ(4, qvx::lionext(f, out));
    // e sorts after d, the last key. The step forward then has nowhere to go, so it answers with
    // the last key's word 9 and sets the end flag.
    EXPECT_EQ(0, qvx::liosearch(f, U(Pad("e", 3))));
    EXPECT_EQ(9, qvx::lionext(f, out));
    EXPECT_EQ(1, qvx::lioatend(f));
    // A partial search returns the first key not before the probe: the first b for b itself, and
    // bb for the absent ba.
    EXPECT_EQ(1, qvx::liosrprtl(f, U(Pad("b", 3)), out));
    EXPECT_EQ(6, qvx::liosrprtl(f, U(Pad("ba", 3)), out));
    qvx::lioclose(f);
}

TEST_F(IsamEngine, DuplicatesSerialFirst) {
    // The fifth field puts the serial number in front of the key text, so a caller's key is 4 + 2
    // = 6 bytes.
    IsamTreeSpec spec{2, 1, 2, true, true};
    qvx::LioFile* f = Tree(spec, {{"b", 1}, {"a", 2}, {"b", 3}});
    ASSERT_NE(nullptr, f);
    uint8_t out[6];
    // The caller's first four bytes are the serial number; the key text follows.
    EXPECT_EQ(2, qvx::liofirst(f, out));
    // The serial is 2 because a was the second entry given: serials count from 1 in the order of
    // the list. Its data word is also 2, so check the bytes here, not just the result.
    EXPECT_EQ(Key("\2\0\0\0a\0", 6), Out(out, 6));
    // Serial 0 is below any stored one, so the search finds the first b. The next probe names
    // serial 3 and picks out the third entry exactly.
    EXPECT_EQ(1, qvx::liosearch(f, U(Key("\0\0\0\0b\0", 6))));
    EXPECT_EQ(3, qvx::liosearch(f, U(Key("\3\0\0\0b\0", 6))));
    EXPECT_EQ(0, qvx::liosearch(f, U(Key("\0\0\0\0c\0", 6))));
    qvx::lioclose(f);
}

TEST_F(IsamEngine, EmptyMember) {
    qvx::LioFile* f = Tree({4}, {});
    ASSERT_NE(nullptr, f);
    uint8_t out[4];
    std::string k = Pad("a", 4);
    // The answers differ by call: search, next and prev give -1 on an empty member, while the
    // partial search, first and last give 0. The calls run left to right while the braces are
    // evaluated, so the error checked after the loop is what they left behind.
    struct {
        const char* op;
        int32_t want;
        int32_t got;
    } cases[] = {
        {"search", -1, qvx::liosearch(f, U(k))},  {"srprtl", 0, qvx::liosrprtl(f, U(k), out)},
        {"first", 0, qvx::liofirst(f, out)},      {"last", 0, qvx::liolast(f, out)},
        {"next", -1, qvx::lionext(f, out)},       {"prev", -1, qvx::lioprev(f, out)},
    };
    for (auto& c : cases) EXPECT_EQ(c.want, c.got) << c.op;
    EXPECT_EQ(qvx::kLioErrEmpty, qvx::LioLastError.error);
    EXPECT_EQ(0, qvx::liocount(f));
    qvx::lioclose(f);
}

TEST_F(IsamEngine, FreshCursorStartsAtTheEnds) {
    qvx::LioFile* f = Tree({2}, {{"a", 1}, {"b", 2}, {"c", 3}});
    ASSERT_NE(nullptr, f);
    uint8_t out[2];
    // No search or liofirst has placed the cursor yet, so lionext starts at the first key.
    EXPECT_EQ(1, qvx::lionext(f, out));
    qvx::lioclose(f);
    // Reopened to get an unplaced cursor again. From there lioprev starts at the last key.
    f = Tree({2}, {{"a", 1}, {"b", 2}, {"c", 3}});
    EXPECT_EQ(3, qvx::lioprev(f, out));
    EXPECT_EQ(2, qvx::lioprev(f, out));
    qvx::lioclose(f);
}

TEST_F(IsamEngine, EndsKeepTheirDataWordAndSayAtEnd) {
    // Direct B-trees may store one data word with adjacent keys.
    qvx::LioFile* f = Tree({2}, {{"a", 5}, {"b", 5}, {"c", 5}});
    ASSERT_NE(nullptr, f);
    uint8_t out[2];
    EXPECT_EQ(5, qvx::liofirst(f, out));
    EXPECT_EQ(5, qvx::lionext(f, out));
    EXPECT_EQ(0, qvx::lioatend(f));
    // This step arrives at c, and the end flag is still 0. Just the next step, which cannot move,
    // sets it. As the word is 5 throughout, a caller can tell the end by lioatend but not by a
    // repeated word.
    EXPECT_EQ(5, qvx::lionext(f, out));
    EXPECT_EQ(0, qvx::lioatend(f));
    EXPECT_EQ(5, qvx::lionext(f, out));
    EXPECT_EQ(1, qvx::lioatend(f));
    EXPECT_EQ(Pad("c", 2), Out(out, 2));
    qvx::lioclose(f);
}

TEST_F(IsamEngine, OpenFailures) {
    std::string good;
    std::string err;
    ASSERT_TRUE(qvxtools::BuildIsamIndex({4}, {{"a", 1}}, {}, &good, &err));
    struct {
        // The header is 250 bytes long, so 249 is the longest file that is still too short for it.
        const char* name;
        std::string bytes;
        int error;
    } cases[] = {
        {"short header", good.substr(0, 249), qvx::kLioErrFirstHeader},
        {"bad magic", "\x37\x01\0\0" + good.substr(4), qvx::kLioErrBadMagic},
    };
    for (auto& c : cases) {
        // Cleared for each case, so that the code checked below comes from this open and not from
        // the one before.
        qvx::LioLastError = {};
        qvxtest::WriteFile(dir_ + "f", c.bytes);
        EXPECT_EQ(nullptr, qvx::lioopen((dir_ + "f").c_str(), 2)) << c.name;
        EXPECT_EQ(c.error, qvx::LioLastError.error) << c.name;
    }
    EXPECT_EQ(nullptr, qvx::lioopen((dir_ + "missing.a00").c_str(), 2));
    EXPECT_EQ(qvx::kLioErrNoFile, qvx::LioLastError.error);
    EXPECT_STREQ("Flen3", qvx::LioLastError.module);
}

TEST_F(IsamEngine, NotClosedCleanlyOpensUncachedAndSharesOnePool) {
    std::vector<IsamEntry> e;
    // Keys run from k100 to k159 with words 1 to 60, so k130, at i = 30, must answer 31.
    for (int i = 0; i < 60; ++i) e.push_back({"k" + std::to_string(100 + i), static_cast<uint32_t>(i + 1)});
    std::string bytes, err;
    ASSERT_TRUE(qvxtools::BuildIsamIndex({5, 1, 1}, e, {}, &bytes, &err));
    bytes[qvx::kLhState] = 38;
    qvxtest::WriteFile(dir_ + "dirty.a00", bytes);
    // A file opened before, with its own cache, and one opened after.
    qvx::LioFile* before = Tree({5, 1, 2}, e, "before.a00");
    qvx::LioFile* f = qvx::lioopen((dir_ + "dirty.a00").c_str(), 2);
    ASSERT_NE(nullptr, f);
    // The handle is valid although an error is recorded. Here the code is a notice, so a caller
    // cannot take a set error to mean that the open failed.
    EXPECT_EQ(qvx::kLioErrNotClosed, qvx::LioLastError.error);
    EXPECT_EQ(0x82, qvx::liosetmode(f, 0));
    EXPECT_EQ(0x42, qvx::liosetmode(before, 0));
    uint8_t out[5];
    std::string k = "k130";
    k.resize(5, '\0');
    EXPECT_EQ(31, qvx::liosearch(f, U(k)));
    // The counter only grows, so the test compares before and after. The repeated search has to
    // read from disc again.
    uint64_t reads = qvx::LioDiscReads();
    EXPECT_EQ(31, qvx::liosearch(f, U(k)));
    EXPECT_LT(reads, qvx::LioDiscReads());  // nothing cached
    qvx::LioFile* after = Tree({5, 1, 3}, {{"zz", 77}, {"k130", 99}}, "after.a00");
    ASSERT_NE(nullptr, after);
    // Interleaved lookups must never see each other's nodes in the shared buffer.
    for (int round = 0; round < 3; ++round) {
        // The same key has word 31 in f and 99 in after, so a node taken from the wrong file shows
        // up as a wrong number. f and before hold the same entries and both answer 31.
        EXPECT_EQ(31, qvx::liosearch(f, U(k)));
        EXPECT_EQ(99, qvx::liosearch(after, U(k)));
        EXPECT_EQ(31, qvx::liosearch(before, U(k)));
    }
    // Closing f while after is still open must leave after usable, and a file opened later must
    // join without disturbing it.
    EXPECT_EQ(0, qvx::lioclose(f));
    qvx::LioFile* again = Tree({5, 1, 3}, {{"k130", 55}}, "again.a00");
    EXPECT_EQ(99, qvx::liosearch(after, U(k)));
    EXPECT_EQ(55, qvx::liosearch(again, U(k)));
    EXPECT_EQ(55, qvx::liolast(again, out));
    qvx::lioclose(again);
    qvx::lioclose(after);
    qvx::lioclose(before);

    // A lock word on a file not closed cleanly refuses it.
    bytes[qvx::kLhLockWord] = 1;
    // bytes still carries state 38 from above, so this file has both the unclean state and the
    // lock word. The state alone let the file open.
    qvxtest::WriteFile(dir_ + "locked.a00", bytes);
    EXPECT_EQ(nullptr, qvx::lioopen((dir_ + "locked.a00").c_str(), 2));
    EXPECT_EQ(qvx::kLioErrLocked, qvx::LioLastError.error);
}

TEST_F(IsamEngine, ClosedFileLeavesNoCacheEntriesBehind) {
    // Same node addresses in two files opened one after the other.
    qvx::LioFile* a = Tree({4}, {{"a", 1}, {"b", 2}}, "a.a00");
    ASSERT_NE(nullptr, a);
    std::string k = Pad("b", 4);
    EXPECT_EQ(2, qvx::liosearch(a, U(k)));
    EXPECT_EQ(0, qvx::lioclose(a));
    // The search in a has loaded its nodes. If one survived the close, this lookup at the same
    // address would give 2 instead of 9.
    qvx::LioFile* b = Tree({4}, {{"a", 8}, {"b", 9}}, "b.a00");
    EXPECT_EQ(9, qvx::liosearch(b, U(k)));
    qvx::lioclose(b);
}

TEST_F(IsamEngine, CacheKeepsHotNodeAcrossManyLookups) {
    std::vector<IsamEntry> e;
    for (int i = 0; i < 200; ++i) e.push_back({"k" + std::to_string(1000 + i), static_cast<uint32_t>(i + 1)});
    qvx::LioFile* f = Tree({6, 1, 1}, e);
    ASSERT_NE(nullptr, f);
    std::vector<uint32_t> nodes;
    // Sixty distinct addresses are twice the 30 nodes the cache holds.
    for (uint32_t a = 250; nodes.size() < 60; a += 30) nodes.push_back(a);  // node size (6+8)*2+6
    uint64_t r0 = qvx::LioDiscReads();
    ASSERT_NE(nullptr, qvx::liogetnode(f, nodes[0]));
    ASSERT_NE(nullptr, qvx::liogetnode(f, nodes[0]));
    // Two requests for one node cost one read: the second is served from the cache.
    EXPECT_EQ(r0 + 1, qvx::LioDiscReads());
    // 29 more distinct nodes fit; the 31st replaces the one used longest ago.
    for (int i = 1; i < 30; ++i) ASSERT_NE(nullptr, qvx::liogetnode(f, nodes[i]));
    // This use makes nodes[0] the most recent, so nodes[1] is now the one used longest ago. The
    // count stays at 30 reads for 30 distinct nodes.
    ASSERT_NE(nullptr, qvx::liogetnode(f, nodes[0]));
    EXPECT_EQ(r0 + 30, qvx::LioDiscReads());
    ASSERT_NE(nullptr, qvx::liogetnode(f, nodes[30]));  // evicts nodes[1]
    ASSERT_NE(nullptr, qvx::liogetnode(f, nodes[0]));
    EXPECT_EQ(r0 + 31, qvx::LioDiscReads());
    // Beyond 65536 lookups the hot node still stays (no wrapping counter).
    for (int i = 0; i < 70000; ++i) {
        // Cycles through nodes[1] to nodes[50], more than fit, so nodes are replaced all the time.
        // nodes[0] is used once in each round and so never becomes the oldest.
        qvx::liogetnode(f, nodes[1 + i % 50]);
        // Taken after the cold lookup, which may read, so the check covers the hot node alone.
        uint64_t before = qvx::LioDiscReads();
        ASSERT_NE(nullptr, qvx::liogetnode(f, nodes[0]));
        ASSERT_EQ(before, qvx::LioDiscReads()) << i;
    }
    qvx::lioclose(f);
}

TEST_F(IsamEngine, DataFileRecords) {
    std::string err;
    std::string p = dir_ + "d.r00";
    std::string extra = "EXTRA-HEADER";  // 12 bytes
    ASSERT_TRUE(qvxtools::WriteIsamData(p, 40, {"first record", "second", "third"}, &err, extra)) << err;
    std::string bytes = qvxtest::ReadFile(p);
    // Header, extra header, then 3 records of 40 bytes: 382 in all. Record 1 starts at 262 and
    // record 3 at 342.
    ASSERT_EQ(250u + 12 + 120, bytes.size());
    qvx::LioFile* f = qvx::lioopen(p.c_str(), 2);
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(3, qvx::liocount(f));
    uint8_t rec[40];
    EXPECT_EQ(40, qvx::lioread(f, 1, rec));
    EXPECT_EQ(bytes.substr(262, 40), Out(rec, 40));
    EXPECT_EQ(40, qvx::lioread(f, 3, rec));
    EXPECT_EQ(Pad("third", 40), Out(rec, 40));
    // Records count from 1, so 0 and 4 are the nearest numbers outside a file of three.
    EXPECT_EQ(-1, qvx::lioread(f, 0, rec));
    EXPECT_EQ(-1, qvx::lioread(f, 4, rec));
    EXPECT_EQ(qvx::kLioErrBadArgument, qvx::LioLastError.error);
    // A data file has no keys to search. rec serves here just as a buffer.
    EXPECT_EQ(-1, qvx::liosearch(f, rec));
    EXPECT_EQ(0, qvx::lioclose(f));
}

TEST_F(IsamEngine, CloseNeedsMemberZero) {
    qvxtools::IsamTreeShape shape;
    // Two member slots in one file. f is member 0 and f + 1 is member 1, which gets no keys.
    shape.slots = 2;
    qvx::LioFile* f = Tree({4}, {{"a", 1}, {"b", 2}}, "two.a00", shape);
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(2, qvx::liosearch(f, U(Pad("b", 4))));
    // The refused close must leave the file open, since the calls below go on using both members.
    EXPECT_EQ(-1, qvx::lioclose(f + 1));
    EXPECT_EQ(qvx::kLioErrBadArgument, qvx::LioLastError.error);
    EXPECT_EQ(-1, qvx::liosearch(f + 1, U(Pad("b", 4))));  // member 1 is empty
    EXPECT_EQ(qvx::kLioErrEmpty, qvx::LioLastError.error);
    EXPECT_EQ(0, qvx::lioclose(f));
}

// A close that fails records error 9; only a data file answers -1 for it.
TEST_F(IsamEngine, FailedCloseRecordsError9) {
    std::string err;
    ASSERT_TRUE(qvxtools::WriteIsamData(dir_ + "d.r00", 8, {"rec"}, &err)) << err;
    ASSERT_TRUE(qvxtools::WriteIsamIndex(dir_ + "t.a00", {4}, {{"a", 1}}, &err)) << err;
    struct {
        const char* name;
        int result;
    } cases[] = {{"t.a00", 0}, {"d.r00", -1}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        qvx::LioFile* f = qvx::lioopen((dir_ + c.name).c_str(), 2);
        ASSERT_NE(nullptr, f);
        // Closes the descriptor underneath the FILE. Open nothing between this and lioclose, or
        // the number could be reused and the close would succeed.
        ASSERT_EQ(0, close(fileno(f->fp)));  // the file's own close then fails
        qvx::LioLastError = {};
        // The index answers 0 although its close failed, so for an index the failure shows only in
        // LioLastError.
        EXPECT_EQ(c.result, qvx::lioclose(f));
        EXPECT_EQ(qvx::kLioErrClose, qvx::LioLastError.error);
        EXPECT_EQ(qvx::kLioRtClose, qvx::LioLastError.routine);
    }
}

TEST_F(IsamEngine, HostFopenAcceptsBackslashesAndAnyCase) {
    qvxtest::WriteFile(dir_ + "Data.A01", "x");
    std::string p = dir_ + "data.a01";
    // In this copy each slash becomes a backslash, those of the directory part included. Both
    // names also differ in case from Data.A01 on disc.
    std::string back = p;
    for (char& c : back)
        if (c == '/') c = '\\';
    for (const std::string& name : {p, back}) {
        std::FILE* f = qvx::HostFopen(name, "rb");
        EXPECT_NE(nullptr, f) << name;
        if (f) std::fclose(f);
    }
    // The loose matching must not go so far as to open a file with another name.
    EXPECT_EQ(nullptr, qvx::HostFopen(dir_ + "other.a01", "rb"));
}

}  // namespace
