// The connection table: object store, bond pool, classes, fragments, the
// serialised form and snapshots.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "structures/cttable.h"
#include "support/resource.h"
#include "testutil.h"

namespace {

using namespace qvx;

// A table whose objects 1..n are atoms of type `type`.
void MakeObjects(ConnectionTable& ct, int n, int type = 110) {
    newdrawing(ct);
    for (int i = 1; i <= n; ++i) ct.atoms[i].type = uint8_t(type);
    // atno is one past the last object because slot 0 is counted but holds no atom here: three
    // objects give 4.
    ct.atno = uint16_t(n + 1);
}

TEST(CtClass, EveryTypeHasItsClass) {
    struct Range {
        int from, to, cls;
    };
    const Range ranges[] = {
        {0, 95, 1},     {96, 127, 2},   {128, 128, 0},  {129, 158, 2}, {159, 172, 3}, {173, 173, 1},
        {174, 184, 3},  {185, 189, 4},  {190, 191, 1},  {192, 193, 5}, {194, 199, 1}, {200, 221, 6},
        {222, 222, 0},  {223, 223, 6},  {224, 224, 0},  {225, 249, 1}, {250, 250, 5}, {251, 253, 0},
        {254, 254, 9},  {255, 255, 7},
    };
    // Counts the types the ranges cover, so that a gap in the table shows as a total other than
    // 256.
    int seen = 0;
    for (const Range& r : ranges)
        for (int t = r.from; t <= r.to; ++t, ++seen) EXPECT_EQ(CtTypeClass(t, 0), r.cls) << "type " << t;
    EXPECT_EQ(seen, 256);
    // Type 'x' whose b1 is also 'x' is a deleted object; any other b1 keeps class 2.
    EXPECT_EQ(CtTypeClass('x', 'x'), 7);
    EXPECT_EQ(CtTypeClass('x', 'w'), 2);
}

TEST(CtClass, AtomObjectsAndLabels) {
    ConnectionTable ct;
    MakeObjects(ct, 6);
    ct.atoms[1].type = kTypeText;          // a text item's later piece
    ct.atoms[2].type = kTypeText;
    ct.atoms[2].b4 = kB4FirstPiece;        // its first piece
    ct.atoms[3].type = kTypeLabel;
    ct.atoms[4].type = 210;                // a group block
    ct.atoms[5].type = 254;
    ct.atoms[6].type = 'w';
    // Objects count from 1, so the entry at index 0 is only a filler.
    const int atom[] = {0, 0, 1, 1, 0, 0, 1};
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(isatomobject(ct, i), atom[i]) << "object " << i;
    EXPECT_TRUE(islabeltype(ct, 3));
    ct.atoms[3].b1 = 7;
    EXPECT_TRUE(islabeltypechar(ct, 7, 3));
    EXPECT_FALSE(islabeltypechar(ct, 8, 3));
    EXPECT_TRUE(istypewx(ct, 6));
    EXPECT_FALSE(istypewx(ct, 5));
}

TEST(CtPool, BondsAppendInPlaceOrMoveToTheTop) {
    ConnectionTable ct;
    MakeObjects(ct, 3);
    // Pool space is handed out from byte 2, which leaves a data offset of 0 free to mean that an
    // object has no data.
    EXPECT_EQ(ct.CtPoolTop, 2);
    // A bond is two bytes, neighbour then type, and AddBond returns the index of the new pair
    // within the object's run. It writes one direction only, so the reverse bond takes a call of
    // its own.
    EXPECT_EQ(AddBond(ct, 1, 2, 1), 0);
    EXPECT_EQ(AddBond(ct, 1, 3, 2), 1);  // ends at the top: extended in place
    EXPECT_EQ(ct.atoms[1].data, 2);
    EXPECT_EQ(ct.CtPoolTop, 6);
    EXPECT_EQ(AddBond(ct, 2, 1, 1), 0);
    // Atom 1's run lies at bytes 2 to 5 and atom 2's at 6 to 7, so atom 1 cannot grow in place.
    // Its three pairs go to bytes 8 to 13, and the top becomes 14.
    EXPECT_EQ(AddBond(ct, 1, 2, 3), 2);  // not at the top: moved, 0xFF left behind
    EXPECT_EQ(ct.atoms[1].data, 8);
    for (int b = 2; b < 6; ++b) EXPECT_EQ(ct.CtPool[b], 0xFF);
    EXPECT_EQ(ct.CtPoolTop, 14);
    const int want[][2] = {{2, 1}, {3, 2}, {2, 3}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(BondNeighbour(ct, 1, k), want[k][0]);
        EXPECT_EQ(BondType(ct, 1, k), want[k][1]);
    }
    // Four live pairs take 8 bytes: atom 1 gets 2 to 7, atom 2 gets 8 to 9, and the top falls to
    // 10. Offsets read before a compaction are no longer valid after it.
    CompactCtPool(ct);  // packed from 2 in object order, pairs in order
    EXPECT_EQ(ct.atoms[1].data, 2);
    EXPECT_EQ(ct.atoms[2].data, 8);
    EXPECT_EQ(ct.CtPoolTop, 10);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(BondNeighbour(ct, 1, k), want[k][0]);
    EXPECT_EQ(BondNeighbour(ct, 2, 0), 1);
    EXPECT_EQ(BondNeighbour(ct, 3, 0), 0);  // no data
    EXPECT_EQ(BondType(ct, 3, 0), -1);
}

TEST(CtPool, TheLastBytesAndAFullPool) {
    qvxtest::ScopedPortableHost host;
    ConnectionTable ct;
    MakeObjects(ct, 3);
    ct.CtPoolTop = 1598;
    ct.atoms[2].data = 2;  // a run that fills the pool up to 1598
    // 798 pairs of two bytes, starting at 2, end exactly at 1598. The pairs themselves are not
    // filled in, as only the space they claim matters here.
    ct.atoms[2].nbonds = 798;
    EXPECT_EQ(AddBond(ct, 1, 2, 1), 0);  // 2 bytes still fit
    EXPECT_EQ(ct.CtPoolTop, 1600);
    // The pool is full and has no gap, so the bond is refused with -1 and a message, and atom 3 is
    // left without a bond.
    EXPECT_EQ(AddBond(ct, 3, 1, 1), -1);  // nothing to compact away
    EXPECT_EQ(ct.atoms[3].nbonds, 0);
    ASSERT_EQ(host->boxes.size(), 1u);
    EXPECT_EQ(host->boxes[0].text, LangString(172));
    // Freed bytes are reclaimed by the compaction a full pool runs.
    EXPECT_EQ(FreeCtData(ct, 1), 0);
    // A second free finds nothing to release and says so with 1.
    EXPECT_EQ(FreeCtData(ct, 1), 1);
    EXPECT_EQ(AddBond(ct, 3, 2, 1), 0);
    // Compaction closes the two bytes that atom 1 gave up, which brings the top back to 1598, and
    // atom 3's pair lands there.
    EXPECT_EQ(ct.atoms[3].data, 1598);
    EXPECT_EQ(StoreCtBlock(ct, 1, nullptr, 1), 1);  // no 20 bytes left
    EXPECT_EQ(ct.atoms[1].data, 0);
}

TEST(CtPool, BlocksRawOrAsPairs) {
    ConnectionTable ct;
    MakeObjects(ct, 2, 211);
    uint8_t block[20];
    for (int k = 0; k < 20; ++k) block[k] = uint8_t(100 + k);
    EXPECT_EQ(StoreCtBlock(ct, 1, block, 1), 0);
    EXPECT_EQ(std::memcmp(CtAtomData(ct, 1), block, 20), 0);
    // With a last argument of 0 the block is not copied as it stands: byte 2k comes from block[8 +
    // k] and byte 2k + 1 from block[14 + k]. For k = 0 that gives 108 and 114, and the remaining 8
    // of the 20 bytes are zero.
    EXPECT_EQ(StoreCtBlock(ct, 2, block, 0), 0);
    const uint8_t* p = CtAtomData(ct, 2);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(p[2 * k], 108 + k);
        EXPECT_EQ(p[2 * k + 1], 114 + k);
    }
    for (int k = 12; k < 20; ++k) EXPECT_EQ(p[k], 0);
    deleteobject(ct, 1);
    EXPECT_EQ(ct.atoms[1].type, kTypeDeleted);
    EXPECT_EQ(CtAtomClass(ct, 1), 7);
    // The deleted object's block ran from byte 2 to byte 21; its first and last bytes are checked
    // for the filler.
    EXPECT_EQ(ct.CtPool[2], 0xFF);
    EXPECT_EQ(ct.CtPool[21], 0xFF);
}

TEST(CtFragments, LabelsFollowTheirOwners) {
    ConnectionTable ct;
    MakeObjects(ct, 5);
    AddBond(ct, 1, 2, 1);
    AddBond(ct, 2, 1, 1);
    ct.atoms[4].type = kTypeLabel;  // label of atom 3
    ct.atoms[4].b1 = 3;
    ct.atoms[5].type = 210;         // group blocks take no number
    // Atoms 1 and 2 are joined by bonds and form fragment 1. Atom 3 stands alone as fragment 2,
    // and its label takes the same number through b1. Entry 0 of cFragment holds the count.
    EXPECT_EQ(labelfragments(ct), 2);
    EXPECT_EQ(ct.cFragment[0], 2);
    EXPECT_EQ(ct.cFragment[1], 1);
    EXPECT_EQ(ct.cFragment[2], 1);
    EXPECT_EQ(ct.cFragment[3], 2);
    EXPECT_EQ(ct.cFragment[4], 2);
    EXPECT_EQ(ct.cFragment[5], 0);
    EXPECT_EQ(fragmentofobject(ct, 4, -1), 2);
    EXPECT_EQ(fragmentofobject(ct, 4, 1), 0);
    EXPECT_TRUE(infragment(ct, 0x102, 3));
}

TEST(CtBlob, SizeAndBytes) {
    ConnectionTable ct;
    newdrawing(ct);
    EXPECT_EQ(strucblobsize(ct), 34u);
    MakeObjects(ct, 2);
    // A negative x and a y too large for 16 bits show that coordinates keep their sign and full
    // width when written.
    ct.atoms[1].x = -5;
    ct.atoms[2].y = 70000;
    AddBond(ct, 1, 2, 0x42);
    ct.wBondFlagsA[1] = 0x1234;
    ct.wBondFlagsB[2] = 0xBEEF;
    std::vector<uint8_t> b;
    WriteStrucBlob(ct, b);
    ASSERT_EQ(b.size(), strucblobsize(ct));
    EXPECT_EQ(CtU16(b.data()), 0x2000);
    EXPECT_EQ(CtU16(b.data() + 4), 3);
    EXPECT_EQ(CtU16(b.data() + 6), 4);
    // Eight header bytes come first, then 20 bytes for each slot. Slot 0 is written too, so atom 1
    // starts at 8 + 20.
    CtAtom a1 = GetCtAtom(b.data() + 8 + 20);
    EXPECT_EQ(a1.x, -5);
    EXPECT_EQ(a1.data, 2);
    EXPECT_EQ(GetCtAtom(b.data() + 8 + 40).y, 70000);
    // The pool follows the three slots, and only its 4 bytes below the top are written.
    const uint8_t* pool = b.data() + 8 + 60;
    EXPECT_EQ(pool[2], 2);
    EXPECT_EQ(pool[3], 0x42);
    EXPECT_EQ(CtU16(pool + 4 + 2), 0x1234);
    // Each flag array has two bytes for each slot, 6 in all here. The B array therefore starts 6
    // bytes after A, and its entry 2 lies 4 bytes further on.
    EXPECT_EQ(CtU16(pool + 4 + 6 + 4), 0xBEEF);
}

TEST(CtCheck, BadDrawingsAreNamed) {
    struct Case {
        const char* what;
        void (*spoil)(ConnectionTable&);
    };
    // The first member is a piece of the message the check must return. Each lambda makes one
    // change to a sound table of three objects, with atoms 1 and 2 bonded both ways and a pool top
    // of 6. That is why offset 1590 is outside and neighbour 9 does not exist.
    const Case cases[] = {
        {"atno", [](ConnectionTable& ct) { ct.atno = 202; }},
        {"pool top", [](ConnectionTable& ct) { ct.CtPoolTop = 1601; }},
        {"outside", [](ConnectionTable& ct) { ct.atoms[1].data = 1590; }},
        {"to 9", [](ConnectionTable& ct) { ct.CtPool[ct.atoms[1].data] = 9; }},
        {"to 0", [](ConnectionTable& ct) { ct.CtPool[ct.atoms[1].data] = 0; }},
        {"without data", [](ConnectionTable& ct) { ct.atoms[3].nbonds = 1; }},
        {"overlaps", [](ConnectionTable& ct) { ct.atoms[2].data = ct.atoms[1].data; }},
        {"label owner", [](ConnectionTable& ct) { ct.atoms[3].type = kTypeLabel; ct.atoms[3].b1 = 3; }},
        {"name record", [](ConnectionTable& ct) { ct.atoms[3].type = kTypeUserLabel; ct.atoms[3].b3 = 10; }},
        {"next text", [](ConnectionTable& ct) {
             // The piece names object 2 as the one that follows it, but that object is an ordinary
             // atom.
             ct.atoms[3].type = kTypeText;
             ct.atoms[3].b1 = 2;
         }},
        {"name records", [](ConnectionTable& ct) { ct.nNameRecords = 11; }},
    };
    for (const Case& c : cases) {
        ConnectionTable ct;
        MakeObjects(ct, 3);
        AddBond(ct, 1, 2, 1);
        AddBond(ct, 2, 1, 1);
        // The table must pass before it is spoiled, otherwise the message could come from
        // something else.
        ASSERT_EQ(CheckConnectionTable(ct), "");
        c.spoil(ct);
        EXPECT_NE(CheckConnectionTable(ct).find(c.what), std::string::npos) << c.what << ": " << CheckConnectionTable(ct);
    }
}

// A model of each object's data beside the table, checked after every step.
TEST(CtPool, RandomOperationsKeepTheModel) {
    qvxtest::ScopedPortableHost host;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng(seed);
        // Gives 70, 110 and 30 objects in turn, so that the pool is worked with few and with many
        // owners.
        const int n = 30 + int(seed % 3) * 40;
        ConnectionTable ct;
        MakeObjects(ct, n);
        // Each seventh object is a text item holding a 20-byte block; the others hold bond runs.
        // The kinds stay fixed, so an object's data is modelled in one map only.
        std::vector<bool> block(size_t(n) + 1, false);
        for (int i = 1; i <= n; ++i)
            if (i % 7 == 0) {
                ct.atoms[i].type = kTypeText;
                block[size_t(i)] = true;
            }
        std::map<int, std::vector<std::pair<int, int>>> runs;
        std::map<int, std::vector<uint8_t>> blocks;
        // Bytes the model says are in use: two for each bond and 20 for each block. Gaps do not
        // count, since compaction can win them back.
        auto live = [&] {
            int b = 0;
            for (auto& r : runs) b += 2 * int(r.second.size());
            return b + 20 * int(blocks.size());
        };
        for (int step = 0; step < 2500; ++step) {
            int i = 1 + int(rng() % unsigned(n));
            int op = int(rng() % 10);
            if (block[size_t(i)]) {
                if (op < 6) {
                    uint8_t b[20];
                    for (uint8_t& x : b) x = uint8_t(rng());
                    // If the object already has a block, live() includes it, so a replacement
                    // needs room for the old and the new together. With 1580 live bytes, 2 + 1580
                    // + 20 is 1602 and the store must fail, leaving the old block in place.
                    bool fits = 2 + live() + 20 <= kCtPoolSize;
                    EXPECT_EQ(StoreCtBlock(ct, i, b, 1), fits ? 0 : 1);
                    if (fits) blocks[i].assign(b, b + 20);
                } else {
                    EXPECT_EQ(FreeCtData(ct, i), blocks.count(i) ? 0 : 1);
                    blocks.erase(i);
                }
            } else if (op < 7) {
                int nb = 1 + int(rng() % unsigned(n));
                int type = int(rng() % 256);
                size_t have = runs.count(i) ? runs[i].size() : 0;
                // Room is asked for a full copy of the run plus the new pair while the old run
                // still counts: a run of three bonds needs 8 bytes beyond the live ones.
                bool fits = 2 + live() + 2 * int(have) + 2 <= kCtPoolSize;
                size_t before = host->boxes.size();
                EXPECT_EQ(AddBond(ct, i, nb, type), fits ? int(have) : -1);
                EXPECT_EQ(host->boxes.size(), before + (fits ? 0 : 1));
                if (fits) runs[i].push_back({nb, type});
            } else if (op < 8) {
                EXPECT_EQ(FreeCtData(ct, i), runs.count(i) && !runs[i].empty() ? 0 : 1);
                runs.erase(i);
            } else if (op < 9) {
                CompactCtPool(ct);
                EXPECT_EQ(ct.CtPoolTop, 2 + live());
            } else {
                deleteobject(ct, i);
                // Only the object's own run goes. Bonds of other objects that point to it stay in
                // the model, and the comparison below expects them in the table too.
                runs.erase(i);
                EXPECT_EQ(ct.atoms[i].type, kTypeDeleted);
                ct.atoms[i].type = 110;  // back to an atom for later steps
            }
            // The table holds exactly the model.
            for (int o = 1; o <= n; ++o) {
                if (block[size_t(o)]) {
                    ASSERT_EQ(ct.atoms[o].data != 0, blocks.count(o) == 1) << "object " << o;
                    if (blocks.count(o)) {
                        ASSERT_EQ(std::memcmp(CtAtomData(ct, o), blocks[o].data(), 20), 0);
                    }
                    continue;
                }
                // Looks before indexing, because runs[o] on a missing key would add an empty entry
                // to the model.
                const auto& r = runs.count(o) ? runs[o] : std::vector<std::pair<int, int>>();
                bool same = ct.atoms[o].nbonds == r.size();
                for (size_t k = 0; same && k < r.size(); ++k)
                    same = BondNeighbour(ct, o, int(k)) == r[k].first && BondType(ct, o, int(k)) == r[k].second;
                ASSERT_TRUE(same) << "object " << o;
            }
            ASSERT_LE(ct.CtPoolTop, kCtPoolSize) << "seed " << seed << " step " << step;
            ASSERT_EQ(CheckConnectionTable(ct), "");
            bool clean = true;
            // Space above the top must be zero at each step, also after a compaction has lowered
            // the top.
            for (int b = ct.CtPoolTop; b < kCtPoolSize; ++b) clean = clean && ct.CtPool[b] == 0;
            ASSERT_TRUE(clean) << "bytes above the pool top were written";
        }
    }
}

TEST(CtSnapshot, StackOfFiveOwnCopiesOnly) {
    qvxtest::ScopedPortableHost host;
    // The snapshot stack is shared by the whole program, so copies left by an earlier test are
    // dropped first.
    CtSnapshotClear();
    ConnectionTable& ct = CurrentStructure();
    // Each drawing carries k in its object count, bond, title and grid unit, so a copy that comes
    // back can be recognised and checked in each of these parts.
    auto drawing = [&](int k) {
        MakeObjects(ct, k);
        AddBond(ct, 1, k, k);
        std::snprintf(ct.szStrucTitle, sizeof ct.szStrucTitle, "drawing %d", k);
        ct.nGridUnit = uint16_t(k);
    };
    drawing(3);
    // The first argument is 0 to push and 1 to pop; the second identifies the caller that owns the
    // copy.
    EXPECT_EQ(CtSnapshot(1, 0), 0);  // nothing held: unchanged
    EXPECT_EQ(ct.atno, 4);
    for (int k = 2; k <= 7; ++k) {
        drawing(k);
        EXPECT_EQ(CtSnapshot(0, 9), 1);
    }
    EXPECT_EQ(CtSnapshotCount(), 5);  // the sixth push dropped drawing 2
    drawing(10);
    // The top copy belongs to caller 9, so caller 8 gets 0 and the current drawing stays as it is.
    EXPECT_EQ(CtSnapshot(1, 8), 0);   // another caller's copy stays
    EXPECT_EQ(ct.atno, 11);
    // Copies come back last in, first out, from drawing 7 down to 3.
    for (int k = 7; k >= 3; --k) {
        EXPECT_EQ(CtSnapshot(1, 9), 1);
        EXPECT_EQ(ct.atno, k + 1);
        EXPECT_EQ(BondType(ct, 1, 0), k);
        EXPECT_STREQ(ct.szStrucTitle, ("drawing " + std::to_string(k)).c_str());
        EXPECT_EQ(ct.nGridUnit, k);
    }
    EXPECT_EQ(CtSnapshot(1, 9), 0);

    // A push that finds no memory drops older copies, says so once, and its
    // pop gives back nothing, not an older copy.
    drawing(4);
    EXPECT_EQ(CtSnapshot(0, 1), 1);
    // Makes each request for memory fail until the hook is set back to null. The hook is global,
    // so leaving it set would affect later pushes.
    pfnSnapshotMemory = [](size_t) { return false; };
    EXPECT_EQ(CtSnapshot(0, 2), 0);
    EXPECT_EQ(CtSnapshot(0, 2), 0);
    pfnSnapshotMemory = nullptr;
    ASSERT_EQ(host->boxes.size(), 1u);
    EXPECT_EQ(host->boxes[0].text, LangString(152));
    drawing(6);
    // Two pushes failed, so two pops come back empty, and the drawing made in between stays
    // current. Caller 1's older copy is gone as well, having been dropped in the search for
    // memory.
    EXPECT_EQ(CtSnapshot(1, 2), 0);
    EXPECT_EQ(CtSnapshot(1, 2), 0);
    EXPECT_EQ(ct.atno, 7);
    EXPECT_EQ(CtSnapshotCount(), 0);
    CtSnapshotClear();
    newdrawing(ct);
}

}  // namespace
