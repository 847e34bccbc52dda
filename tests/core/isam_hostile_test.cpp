// Damaged and hostile index files: each fails with an error code, never
// reads outside its buffers and never loops.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "isam/btreev33.h"
#include "testutil.h"
#include "tools/lib/isamwrite.h"

namespace {

// at is a byte offset into the file image. Nothing checks it, so four bytes must be present from
// there on.
uint32_t Get32(const std::string& b, size_t at) {
    return qvx::LioU32(reinterpret_cast<const uint8_t*>(b.data()) + at);
}
void Put32(std::string& b, size_t at, uint32_t v) { qvx::LioPut32(reinterpret_cast<uint8_t*>(&b[at]), v); }
void Put16(std::string& b, size_t at, uint32_t v) { qvx::LioPut16(reinterpret_cast<uint8_t*>(&b[at]), v); }

// 100 keys "k000".."k099" at order 1: a deep tree of 30-byte nodes.
std::string BaseTree() {
    std::vector<qvxtools::IsamEntry> e;
    char k[8];
    for (int i = 0; i < 100; ++i) {
        std::snprintf(k, sizeof k, "k%03d", i);
        // Words run from 1 to 100 and are all different, so none can be mistaken for the results 0
        // or -1, and a repeated word in a walk means the walk stood still.
        e.push_back({k, static_cast<uint32_t>(i + 1)});
    }
    std::string bytes, err;
    EXPECT_TRUE(qvxtools::BuildIsamIndex({4, 1, 1}, e, {}, &bytes, &err)) << err;
    return bytes;
}

// Runs every read operation with bounded walks; returns the error codes seen.
std::set<int> Exercise(qvx::LioFile* f) {
    std::set<int> seen;
    // Collects the code and clears it after each call. Without the clearing, one early error would
    // be counted again for later calls that succeeded.
    auto note = [&] {
        if (qvx::LioLastError.error) seen.insert(qvx::LioLastError.error);
        qvx::LioLastError = {};
    };
    uint8_t out[104] = {};
    // k050 is a stored key. The probe a below sorts before all keys of the base tree and so leads
    // down its left edge.
    const uint8_t probe[104] = {'k', '0', '5', '0'};
    const uint8_t low[104] = {'a'};
    qvx::liosearch(f, probe), note();
    qvx::liosearch(f, low), note();
    qvx::liosrprtl(f, probe, out), note();
    qvx::lionext(f, out), note();
    qvx::lioprev(f, out), note();
    // Direction 0 walks forward from the first key, direction 1 backward from the last.
    for (int dir = 0; dir < 2; ++dir) {
        int32_t r = dir ? qvx::liolast(f, out) : qvx::liofirst(f, out);
        note();
        // The base tree has 100 keys, so 200 steps leave room for a whole walk and still catch a
        // cycle. The break is needed because EXPECT does not leave the loop.
        for (int steps = 0; r != -1 && !qvx::lioatend(f); ++steps) {
            EXPECT_LT(steps, 200) << "walk does not end";
            if (steps >= 200) break;
            r = dir ? qvx::lioprev(f, out) : qvx::lionext(f, out);
            note();
        }
    }
    // Callers that stop only when the data word repeats must stop too.
    for (int dir = 0; dir < 2; ++dir) {
        int32_t last = dir ? qvx::liolast(f, out) : qvx::liofirst(f, out);
        note();
        for (int steps = 0; last != -1; ++steps) {
            EXPECT_LT(steps, 200) << "walk does not end";
            if (steps >= 200) break;
            // In an undamaged tree a step past the end returns the same word, which ends the loop
            // at the break. On a failure r is -1, which becomes last and fails the loop condition.
            int32_t r = dir ? qvx::lioprev(f, out) : qvx::lionext(f, out);
            note();
            if (r == last) break;
            last = r;
        }
    }
    return seen;
}

TEST(IsamHostile, DamagedFilesFailWithACode) {
    const std::string base = BaseTree();
    // Nodes here are 30 bytes: a count byte, the leftmost child at offset 1, then from offset 5
    // two entries of 12 bytes, each with key, child and data word of 4 bytes. The offsets in the
    // cases below follow from this.
    const uint32_t root = Get32(base, qvx::kLhRoot);
    const uint32_t child = Get32(base, root + 1);  // root's leftmost child
    ASSERT_NE(0u, child);
    struct Case {
        const char* name;
        // std::function rather than a plain function pointer, because several cases capture root
        // and child.
        std::function<void(std::string&)> damage;
        // Whether lioopen still gives a handle. Damage in a node shows up when a call reads that
        // node, and so does a bad root address. The other header fields in the table are refused
        // on opening.
        bool opens;
        int error;
    } cases[] = {
        {"truncated in a node", [](std::string& b) { b.resize(250 + 30 * 3 + 7); }, true, qvx::kLioErrReadShort},
        {"truncated before the root", [&](std::string& b) { b.resize(root); }, true, qvx::kLioErrReadShort},
        {"count byte 255", [&](std::string& b) { b[root] = '\xFF'; }, true, qvx::kLioErrDamaged},
        {"count above 2 x order", [&](std::string& b) { b[child] = 3; }, true, qvx::kLioErrDamaged},
        {"root is its own child", [&](std::string& b) { Put32(b, root + 1, root); }, true, qvx::kLioErrDamaged},
        {"child points at the root", [&](std::string& b) { Put32(b, child + 1, root); }, true, qvx::kLioErrDamaged},
        {"root past the end", [](std::string& b) { Put32(b, qvx::kLhRoot, 0x100000); }, true, qvx::kLioErrReadShort},
        {"root in the header", [](std::string& b) { Put32(b, qvx::kLhRoot, 10); }, true, qvx::kLioErrBadArgument},
        {"keys out of order", [&](std::string& b) { b[child + 5] = 'z'; }, true, qvx::kLioErrDamaged},
        {"last key smallest", [&](std::string& b) {
             // Goes down the right edge from the root. A leftmost child of 0 marks a leaf.
             uint32_t n = root;
             while (qvx::LioU32(reinterpret_cast<const uint8_t*>(b.data()) + n + 1) != 0) {
                 int cnt = static_cast<uint8_t>(b[n]);
                 // Child to the right of the last key: with two keys it stands at 5 + 12 + 4 = 21.
                 n = Get32(b, n + 5 + (cnt - 1) * 12 + 4);
             }
             // The rightmost leaf ends in a key below its first one.
             if (b[n] == 1) {
                 // A leaf with one key gets a second entry, a099, with no child and the word 777,
                 // which the base tree does not use. The count of 2 stays within 2 x order, so the
                 // key order is the thing that is wrong.
                 b[n] = 2;
                 b.replace(n + 5 + 12, 4, "a099");
                 Put32(b, n + 5 + 12 + 4, 0);
                 Put32(b, n + 5 + 12 + 8, 777);
             } else {
                 // The leaf already has two keys. Changing the first letter turns k099 into a099,
                 // below its neighbour.
                 b[n + 5 + 12] = 'a';
             }
         }, true, qvx::kLioErrDamaged},
        {"members allocated 0", [](std::string& b) { Put16(b, qvx::kLhAllocated, 0); }, false, qvx::kLioErrBadArgument},
        {"members above allocated", [](std::string& b) { Put32(b, qvx::kLhMembers, 2); }, false, qvx::kLioErrBadArgument},
        {"members 0", [](std::string& b) { Put32(b, qvx::kLhMembers, 0); }, false, qvx::kLioErrBadArgument},
        {"header area past the end", [](std::string& b) { Put16(b, qvx::kLhAllocated, 400); }, false, qvx::kLioErrHeaderArea},
        {"key length 101", [](std::string& b) { Put16(b, qvx::kLhKeyLength, 101); }, false, qvx::kLioErrKeyTooLong},
        {"key length 0", [](std::string& b) { Put16(b, qvx::kLhKeyLength, 0); }, false, qvx::kLioErrBadArgument},
        {"order 0", [](std::string& b) { Put16(b, qvx::kLhOrder, 0); }, false, qvx::kLioErrBadArgument},
        {"order 13", [](std::string& b) { Put16(b, qvx::kLhOrder, 13); }, false, qvx::kLioErrBadArgument},
        {"node size wrong", [](std::string& b) { Put16(b, qvx::kLhNodeSize, 31); }, false, qvx::kLioErrBadArgument},
        {"direction 0", [](std::string& b) { Put16(b, qvx::kLhDirection, 0); }, false, qvx::kLioErrBadArgument},
        {"key type 2", [](std::string& b) { Put16(b, qvx::kLhType, 2); }, false, qvx::kLioErrBadArgument},
        {"data file of record length 0", [](std::string& b) { Put16(b, qvx::kLhType, 6); Put16(b, qvx::kLhNodeSize, 0); },
         false, qvx::kLioErrBadArgument},
    };
    std::string dir = qvxtest::MakeTestDir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy, so damage does not add up. The file name is reused
        // from case to case.
        std::string bytes = base;
        c.damage(bytes);
        qvxtest::WriteFile(dir + "h.a00", bytes);
        qvx::LioLastError = {};
        qvx::LioFile* f = qvx::lioopen((dir + "h.a00").c_str(), 2);
        if (!c.opens) {
            EXPECT_EQ(nullptr, f);
            EXPECT_EQ(c.error, qvx::LioLastError.error);
            // Reached with a handle only when the expectation above has failed. The close keeps
            // the file from staying open into the next case.
            if (f) qvx::lioclose(f);
            continue;
        }
        ASSERT_NE(nullptr, f);
        std::set<int> seen = Exercise(f);
        // Other codes may turn up as well, since one kind of damage can look different to
        // different calls. The expected one has to be among them.
        EXPECT_EQ(1u, seen.count(c.error));
        // Damage found while reading must not spoil the close.
        EXPECT_EQ(0, qvx::lioclose(f));
    }
}

TEST(IsamHostile, DescentStopsAtTenLevels) {
    // Eleven one-key nodes, each the leftmost child of the one before.
    const int kl = 4, nodeSize = (kl + 8) * 2 + 6;
    // Tests both sides of the limit: ten levels must work and eleven must fail.
    for (int levels : {10, 11}) {
        // Starts as zero bytes, so any child or header field not set below reads as 0.
        std::string b(250 + levels * nodeSize, '\0');
        for (int i = 0; i < levels; ++i) {
            size_t at = 250 + i * nodeSize;
            b[at] = 1;
            // The last node gets no child and so ends the chain as a leaf.
            if (i + 1 < levels) Put32(b, at + 1, static_cast<uint32_t>(at + nodeSize));
            b[at + 5] = 'm';
            // The data word is the node's level counted from 1. It stands behind the count,
            // leftmost child, key and right child, at 5 + 4 + 4 = 13.
            Put32(b, at + 5 + kl + 4, static_cast<uint32_t>(i + 1));
        }
        Put32(b, 0, 310);
        Put32(b, 8, 1);
        Put16(b, qvx::kLhState, 42);
        Put16(b, qvx::kLhAllocated, 1);
        // One key in each node, so the node count and the key count are both equal to the number
        // of levels.
        Put32(b, qvx::kLhInUse, static_cast<uint32_t>(levels));
        Put32(b, qvx::kLhKeys, static_cast<uint32_t>(levels));
        // The first node directly follows the header and is the root.
        Put32(b, qvx::kLhRoot, 250);
        Put16(b, qvx::kLhDirection, 1);
        Put16(b, qvx::kLhKeyLength, kl);
        Put16(b, qvx::kLhType, 1);
        Put16(b, qvx::kLhOrder, 1);
        Put16(b, qvx::kLhNodeSize, nodeSize);
        std::string path = qvxtest::MakeTestDir() + "deep.a00";
        qvxtest::WriteFile(path, b);
        qvx::LioFile* f = qvx::lioopen(path.c_str(), 2);
        ASSERT_NE(nullptr, f);
        uint8_t out[4];
        // a sorts before m, so the search takes the leftmost child at each level, just as liofirst
        // does.
        const uint8_t a[4] = {'a'};
        qvx::LioLastError = {};
        if (levels == 10) {
            // The first key is in the deepest node, whose word is 10.
            EXPECT_EQ(levels, qvx::liofirst(f, out));
            // 0 means that the search reached the leaf and the key is absent. At eleven levels the
            // same search must give -1, a failure.
            EXPECT_EQ(0, qvx::liosearch(f, a));
        } else {
            EXPECT_EQ(-1, qvx::liofirst(f, out));
            EXPECT_EQ(qvx::kLioErrDamaged, qvx::LioLastError.error);
            EXPECT_EQ(-1, qvx::liosearch(f, a));
            EXPECT_EQ(qvx::kLioErrDamaged, qvx::LioLastError.error);
        }
        qvx::lioclose(f);
    }
}

}  // namespace
