// Trees from the writer against a sorted in-memory model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>

#include "isam/btreev33.h"
#include "testutil.h"
#include "tools/lib/isamwrite.h"

namespace {

struct ModelKey {
    std::string key;  // padded caller key
    uint32_t data;
    // Place in the list given to the writer. Just the order matters, so gaps do no harm.
    int serial;
};

// Low byte first. The casts to uint8_t stop a negative char from spreading its sign into the high
// byte: 2C 01 gives 300 and FF FF gives -1.
int16_t I16(const std::string& s) { return static_cast<int16_t>(static_cast<uint8_t>(s[0]) | (static_cast<uint8_t>(s[1]) << 8)); }
int32_t I32(const std::string& s) {
    uint32_t v = 0;
    // Starts at the highest byte, s[3], and shifts it up as the lower ones follow.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(s[i]);
    return static_cast<int32_t>(v);
}

// Key order of the type, written independently of the engine.
int TypeOrder(int type, const std::string& a, const std::string& b) {
    switch (type) {
    case 1: {
        // Cuts each key at its first zero. Without a zero, find gives npos and substr keeps the
        // whole key.
        std::string x = a.substr(0, a.find('\0')), y = b.substr(0, b.find('\0'));
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case 3: return I16(a) < I16(b) ? -1 : (I16(a) > I16(b) ? 1 : 0);
    case 4: return I32(a) < I32(b) ? -1 : (I32(a) > I32(b) ? 1 : 0);
    // std::string compares its bytes as unsigned values, so \xFF sorts after any letter here.
    default: return a < b ? -1 : (a > b ? 1 : 0);
    }
}

struct Model {
    int type, dir;
    std::vector<ModelKey> keys;  // in member order
    // Member order of a probe against a key (probe serial 0 sorts first).
    int Order(const std::string& probe, const ModelKey& k) const {
        int c = TypeOrder(type, probe, k.key) * dir;
        return c != 0 ? c : -1;
    }
};

std::string RandomKey(std::mt19937& rng, int type, int len) {
    std::string k(static_cast<size_t>(len), '\0');
    if (type == 3 || type == 4) {
        uint32_t v = rng() % 2000;
        // Values from -1000 to 999, so both signs occur and each value fits the two bytes of type
        // 3.
        int32_t s = static_cast<int32_t>(v) - 1000;
        for (int i = 0; i < (type == 3 ? 2 : 4); ++i) k[i] = static_cast<char>((static_cast<uint32_t>(s) >> (8 * i)) & 0xFF);
        return k;
    }
    // Fills between 1 and len bytes and leaves the rest zero, so keys differ in length as well as
    // in content.
    int n = 1 + static_cast<int>(rng() % static_cast<uint32_t>(len));
    for (int i = 0; i < n; ++i) {
        k[i] = static_cast<char>(type == 1 ? 'a' + rng() % 4 : rng() % 3);  // small alphabet: shared prefixes
        if (type == 1 && k[i] == 0) k[i] = 'a';
    }
    return k;
}

// Text keys: everything after the first zero byte is zero.
std::string ZeroTail(std::string k) {
    size_t z = k.find('\0');
    if (z != std::string::npos) std::fill(k.begin() + static_cast<long>(z), k.end(), '\0');
    return k;
}

// Most keys a tree can hold with fill keys in a node: (fill + 1) to the power of depth, less 1.
// Fill 2 and depth 3 give 27 - 1 = 26.
uint64_t Cap(int fill, int depth) {
    uint64_t c = 1;
    for (int i = 0; i < depth; ++i) c *= static_cast<uint64_t>(fill + 1);
    return c - 1;
}

std::string Cut(const uint8_t* p, int n) { return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)); }

// inOrder: the entries given in member order (as the data-set builder gives them).
void CheckTree(std::mt19937& rng, int order, int depth, int type, bool dups, int dir, const std::string& dirPath,
               bool inOrder = false) {
    SCOPED_TRACE("order " + std::to_string(order) + " depth " + std::to_string(depth) + " type " +
                 std::to_string(type) + (dups ? " dups" : "") + (dir < 0 ? " desc" : "") + (inOrder ? " in order" : ""));
    int kl = type == 3 ? 2 : (type == 4 ? 4 : 6);
    // Keys for each node, from 1 up to the maximum of 2 x order.
    int fill = 1 + static_cast<int>(rng() % static_cast<uint32_t>(2 * order));
    // The lower bound is one key in each node with two children under each inner one: depth 4
    // needs 15. The upper bound is what the fill allows, but no more than 400. n is never 0, so
    // keys[0] below exists.
    uint64_t lo = (1ull << depth) - 1, hi = std::min<uint64_t>(Cap(fill, depth), 400);
    if (hi < lo) hi = lo;
    size_t n = static_cast<size_t>(lo + rng() % (hi - lo + 1));
    if (type == 3 || type == 4) n = std::min<size_t>(n, 1500);

    Model model{type, dir, {}};
    std::vector<qvxtools::IsamEntry> entries;
    std::set<std::string> used;
    // A shuffled 1 to n, so the words do not follow the key order, and no word equals the result 0
    // for an absent key.
    std::vector<uint32_t> words(n);
    for (size_t i = 0; i < n; ++i) words[i] = static_cast<uint32_t>(i + 1);
    std::shuffle(words.begin(), words.end(), rng);
    for (size_t i = 0; i < n; ++i) {
        std::string k;
        // About a third of the keys repeat an earlier one when duplicates are allowed.
        if (dups && !entries.empty() && rng() % 3 == 0) {
            k = entries[rng() % entries.size()].key;
        } else {
            int tries = 0;
            do {
                k = RandomKey(rng, type, kl);
                if (type == 1) k = ZeroTail(k);
            } while (used.count(k) && ++tries < 1000);
            // No unused key was found in 1000 tries, so this entry is left out. That is why n is
            // set again after the loop.
            if (used.count(k)) continue;
        }
        used.insert(k);
        entries.push_back({k, words[i]});
        model.keys.push_back({k, words[i], static_cast<int>(i)});
    }
    n = entries.size();
    if (inOrder) {
        // The sort is stable, so equal keys stay in the order in which they were drawn.
        std::stable_sort(entries.begin(), entries.end(), [&](const qvxtools::IsamEntry& a, const qvxtools::IsamEntry& b) {
            return TypeOrder(type, a.key, b.key) * dir < 0;
        });
        // The writer now receives the entries in sorted order, so the model must number them anew
        // to match.
        model.keys.clear();
        for (size_t i = 0; i < n; ++i) model.keys.push_back({entries[i].key, entries[i].data, static_cast<int>(i)});
    }
    std::stable_sort(model.keys.begin(), model.keys.end(), [&](const ModelKey& a, const ModelKey& b) {
        int c = TypeOrder(type, a.key, b.key) * dir;
        if (c != 0) return c < 0;
        // In a descending tree the serials run down too: of two equal keys, the one given later
        // comes first.
        return dir > 0 ? a.serial < b.serial : a.serial > b.serial;
    });

    // The name holds order and depth but not the direction, so a second run with the same two
    // numbers overwrites the first. CheckTree has closed the file by then.
    std::string path = dirPath + "t" + std::to_string(order) + "_" + std::to_string(depth) + ".a00";
    std::string err;
    qvxtools::IsamTreeSpec spec{kl, type, order, dups, false, dir};
    qvxtools::IsamTreeShape shape;
    shape.depth = depth;
    shape.fill = fill;
    // A fatal assertion leaves CheckTree only, not the test that called it. The loops in the tests
    // ask HasFatalFailure for that reason.
    ASSERT_TRUE(qvxtools::WriteIsamIndex(path, spec, entries, &err, shape)) << err;
    qvx::LioFile* f = qvx::lioopen(path.c_str(), 2);
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(static_cast<int32_t>(n), qvx::liocount(f));
    uint8_t out[104];

    // Whole walks, each key once, in model order.
    ASSERT_EQ(static_cast<int32_t>(model.keys[0].data), qvx::liofirst(f, out));
    EXPECT_EQ(model.keys[0].key, Cut(out, kl));
    EXPECT_EQ(depth, f->depth);
    for (size_t i = 1; i < n; ++i) {
        ASSERT_EQ(static_cast<int32_t>(model.keys[i].data), qvx::lionext(f, out)) << i;
        ASSERT_EQ(model.keys[i].key, Cut(out, kl));
        // Still false on arriving at the last key. The flag is set by the extra step after this
        // loop, which repeats the last word.
        ASSERT_FALSE(qvx::lioatend(f));
    }
    EXPECT_EQ(static_cast<int32_t>(model.keys[n - 1].data), qvx::lionext(f, out));
    EXPECT_TRUE(qvx::lioatend(f));
    EXPECT_EQ(model.keys[n - 1].key, Cut(out, kl));
    ASSERT_EQ(static_cast<int32_t>(model.keys[n - 1].data), qvx::liolast(f, out));
    // The test comes before the decrement, so i runs from n - 2 down to 0, and a tree of one key
    // skips the loop.
    for (size_t i = n - 1; i-- > 0;) {
        ASSERT_EQ(static_cast<int32_t>(model.keys[i].data), qvx::lioprev(f, out)) << i;
        ASSERT_EQ(model.keys[i].key, Cut(out, kl));
    }
    EXPECT_EQ(static_cast<int32_t>(model.keys[0].data), qvx::lioprev(f, out));
    EXPECT_TRUE(qvx::lioatend(f));

    // Every stored key: exact search gives the first of its equals; partial search lands on it.
    for (size_t i = 0; i < n; ++i) {
        // An exact search finds the first of equal keys, so the others are passed over here. The
        // lionext below still has to reach the second of them.
        if (i > 0 && TypeOrder(type, model.keys[i - 1].key, model.keys[i].key) == 0) continue;
        const auto* k = reinterpret_cast<const uint8_t*>(model.keys[i].key.data());
        ASSERT_EQ(static_cast<int32_t>(model.keys[i].data), qvx::liosearch(f, k)) << i;
        if (i + 1 < n) {
            ASSERT_EQ(static_cast<int32_t>(model.keys[i + 1].data), qvx::lionext(f, out));
        }
        ASSERT_EQ(static_cast<int32_t>(model.keys[i].data), qvx::liosrprtl(f, k, out));
        ASSERT_EQ(model.keys[i].key, Cut(out, kl));
    }

    // Probes between, before and after the keys.
    for (int t = 0; t < 200; ++t) {
        std::string p = RandomKey(rng, type, kl);
        if (t == 0) p = std::string(static_cast<size_t>(kl), type == 1 ? '\0' : '\0');
        // As a signed number this is -1 and falls among the keys of types 3 and 4. For types 1 and
        // 5 it sorts above any key that RandomKey makes.
        if (t == 1) p = std::string(static_cast<size_t>(kl), '\xFF');
        if (type == 1) p = ZeroTail(p);
        size_t at = 0;  // first model key not before the probe
        while (at < n && model.Order(p, model.keys[at]) > 0) ++at;
        bool stored = at < n && TypeOrder(type, p, model.keys[at].key) == 0;
        const auto* k = reinterpret_cast<const uint8_t*>(p.data());
        int32_t want = stored ? static_cast<int32_t>(model.keys[at].data) : 0;
        ASSERT_EQ(want, qvx::liosearch(f, k)) << t;
        if (!stored) {
            // Stepping from a failed search: the neighbours of where the key would stand.
            if (at < n) {
                ASSERT_EQ(static_cast<int32_t>(model.keys[at].data), qvx::lionext(f, out));
            } else {
                ASSERT_EQ(static_cast<int32_t>(model.keys[n - 1].data), qvx::lionext(f, out));
                ASSERT_TRUE(qvx::lioatend(f));
            }
            // The step forward moved the cursor, so the search is repeated before stepping back.
            ASSERT_EQ(0, qvx::liosearch(f, k));
            if (at > 0) {
                ASSERT_EQ(static_cast<int32_t>(model.keys[at - 1].data), qvx::lioprev(f, out));
            } else {
                // Before the first key there is nothing to step back to, and lioprev answers with
                // the first key's word.
                ASSERT_EQ(static_cast<int32_t>(model.keys[0].data), qvx::lioprev(f, out));
            }
        }
        // A partial search past the end settles on the last key and sets the end flag. In the
        // other cases the flag must be clear.
        size_t land = at < n ? at : n - 1;
        ASSERT_EQ(static_cast<int32_t>(model.keys[land].data), qvx::liosrprtl(f, k, out)) << t;
        ASSERT_EQ(model.keys[land].key, Cut(out, kl));
        ASSERT_EQ(at >= n, qvx::lioatend(f) != 0);
    }
    EXPECT_EQ(0, qvx::lioclose(f));
}

TEST(IsamProperty, OrdersOneToTwelveDepthsOneToFour) {
    // The fixed seed gives the same sequence of random numbers in each run, so a failure can be
    // repeated.
    std::mt19937 rng(12345);
    std::string dir = qvxtest::MakeTestDir();
    const int types[] = {1, 5, 3, 4};
    for (int order = 1; order <= 12; ++order) {
        for (int depth = 1; depth <= 4; ++depth) {
            // v % 4 equals depth % 4, so depths 1 to 4 take types 5, 3, 4 and 1. Duplicates and
            // direction vary with v: order 1 and depth 1 give v = 5, a descending tree without
            // duplicates.
            int v = order * 4 + depth;
            CheckTree(rng, order, depth, types[v % 4], v % 3 == 0, v % 5 == 0 ? -1 : 1, dir);
            if (HasFatalFailure()) return;
        }
    }
}

TEST(IsamProperty, KeysGivenInOrder) {
    std::mt19937 rng(2026);
    std::string dir = qvxtest::MakeTestDir();
    const int types[] = {1, 5, 3, 4};
    for (int order = 1; order <= 12; ++order) {
        for (int depth = 1; depth <= 4; ++depth) {
            // Each combination runs in both directions, since equal keys given in order are stored
            // in reverse in a descending tree.
            for (int dirn : {1, -1}) {
                int v = order * 4 + depth;
                // v is even just when depth is, so duplicates are tried at depths 2 and 4.
                CheckTree(rng, order, depth, types[v % 4], v % 2 == 0, dirn, dir, true);
                if (HasFatalFailure()) return;
            }
        }
    }
}

}  // namespace
