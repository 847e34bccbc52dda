// Received structure blocks and the structure slots of the text view.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "structures/qslots.h"
#include "structures/strucdb.h"
#include "support/resource.h"
#include "testutil.h"

namespace {

using namespace qvx;

// The low byte goes first, so 0x2000 is written as 00 20.
void Put16(std::vector<uint8_t>& b, unsigned v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(uint8_t(v >> (8 * k)));
}
// Writes one 20-byte atom record: type, b1, four filler bytes 1 to 4, then bond count, x, y, pool
// offset and a reserved word. The offsets spoiled in RefusedBlocksChangeNothing depend on this
// size and order. Negative coordinates go out as two's complement through the cast.
void PutAtom(std::vector<uint8_t>& b, int type, int b1, int x, int y, int nbonds, int data) {
    b.push_back(uint8_t(type));
    b.push_back(uint8_t(b1));
    for (int k = 0; k < 4; ++k) b.push_back(uint8_t(k + 1));
    Put16(b, unsigned(nbonds));
    Put32(b, uint32_t(x));
    Put32(b, uint32_t(y));
    Put16(b, unsigned(data));
    Put16(b, 0x7777);
}

// N (10, 20) and O (40, -20) joined by a double bond, written byte by byte
// as the structure program sends it.
std::vector<uint8_t> HandMadeBlock() {
    // The parts add up to 552 bytes: 8 of header, 3 * 20 of atoms, 6 of pool, 6 for each of the
    // two flag lists, 3 per-object bytes, 18 reserved, 6 of words, 364 and the last 75.
    std::vector<uint8_t> b;
    Put16(b, 0x2000);
    Put16(b, 0);
    Put16(b, 3);  // atno
    Put16(b, 6);  // pool top
    PutAtom(b, 0, 0, 0, 0, 0, 0);
    PutAtom(b, 111, 0x81, 10, 20, 1, 2);
    PutAtom(b, 142, 0, 40, -20, 1, 4);
    // Each bond is a pair of neighbour and type. Atom 1 has data 2, so its pair is (2, 2); atom 2
    // has data 4, so its pair is (1, 2), the same double bond seen from the other end.
    for (uint8_t p : {0, 0, 2, 2, 1, 2}) b.push_back(p);  // pool
    for (unsigned w : {0u, 0x11u, 0x22u}) Put16(b, w);     // wBondFlagsA
    for (unsigned w : {0u, 0x33u, 0x44u}) Put16(b, w);     // wBondFlagsB
    for (uint8_t c : {9, 8, 7}) b.push_back(c);            // per-object bytes
    b.insert(b.end(), 18, 0xEE);                           // reserved
    for (unsigned w : {0x100u, 0x200u, 0x300u}) Put16(b, w);
    for (int k = 0; k < 364; ++k) b.push_back(uint8_t(k));  // reaction block
    for (int k = 0; k < 75; ++k) b.push_back(uint8_t(0xA0 + k % 16));
    return b;
}

TEST(StrucBlock, HandMadeBlockLoads) {
    std::vector<uint8_t> b = HandMadeBlock();
    ASSERT_EQ(b.size(), ReceivedBlockSize(3, 6));
    ConnectionTable ct;
    newdrawing(ct);
    std::string why;
    ASSERT_EQ(LoadReceivedBlock(ct, b.data(), b.size(), &why), 1) << why;
    EXPECT_EQ(ct.atno, 3);
    EXPECT_EQ(ct.CtPoolTop, 6);
    EXPECT_EQ(ct.atoms[1].type, 111);
    EXPECT_EQ(ct.atoms[1].b1, 0x81);
    EXPECT_EQ(ct.atoms[2].y, -20);
    EXPECT_EQ(ct.atoms[2].reserved, 0x7777);
    EXPECT_EQ(BondNeighbour(ct, 1, 0), 2);
    EXPECT_EQ(BondType(ct, 2, 0), 2);
    EXPECT_EQ(ct.wBondFlagsA[2], 0x22);
    EXPECT_EQ(ct.wBondFlagsB[1], 0x33);
    EXPECT_EQ(ct.cVugAtomBytes[2], 7);
    EXPECT_EQ(ct.wVugAtomWords[1], 0x200);
    // The 364 bytes count up modulo 256, so byte 287 is 31 and byte 363 is 107. The 75 tail bytes
    // land between them, on 288 to 362.
    EXPECT_EQ(ct.ReactionBlock[287], 287 & 0xFF);
    EXPECT_EQ(ct.ReactionBlock[288], 0xA0);  // the tail is applied last
    EXPECT_EQ(ct.ReactionBlock[362], 0xA0 + 74 % 16);
    EXPECT_EQ(ct.ReactionBlock[363], 363 & 0xFF);
    // It goes back out the same but for the reserved bytes (zero) and the
    // reaction block's list area, which now holds the tail.
    std::vector<uint8_t> out;
    WriteReceivedBlock(ct, out);
    ASSERT_EQ(out.size(), b.size());
    // Here reserved is 86 + 3 = 89 and lists is 89 + 18 + 6 + 288 = 401. The tail starts at 401 +
    // 76 = 477 in the input, which is why a list byte k is compared with b[k + 364 - 288].
    const size_t reserved = strucblobsize(ct) + 3, lists = reserved + 18 + 6 + 288;
    for (size_t k = 0; k < b.size(); ++k) {
        if (k >= reserved && k < reserved + 18) EXPECT_EQ(out[k], 0);
        else if (k >= lists && k < lists + 75) EXPECT_EQ(out[k], b[k + 364 - 288]) << "byte " << k;
        else EXPECT_EQ(out[k], b[k]) << "byte " << k;
    }
}

TEST(StrucBlock, RefusedBlocksChangeNothing) {
    struct Case {
        const char* what;
        int result;
        void (*spoil)(std::vector<uint8_t>&);
    };
    // Each case spoils one thing in a good block. The two oversized counts are padded to 20000
    // bytes so that the block is not refused for being short. The bad neighbour is 3 where the
    // objects are 0 to 2, and data 5 would put a two-byte pair on pool bytes 5 and 6 with the pool
    // ending at 6. An object count of 0 returns 1, yet it too must leave the drawing alone.
    const Case cases[] = {
        {"no structure", 1, [](std::vector<uint8_t>& b) { b[4] = 0; }},
        {"empty drawing", 0, [](std::vector<uint8_t>& b) { b[4] = 1; }},
        {"one byte short", 0, [](std::vector<uint8_t>& b) { b.pop_back(); }},
        {"atno 202", 0, [](std::vector<uint8_t>& b) { b[4] = 202; b.resize(20000); }},
        {"pool 1601", 0, [](std::vector<uint8_t>& b) { b[6] = 0x41; b[7] = 0x06; b.resize(20000); }},
        {"bad neighbour", 0, [](std::vector<uint8_t>& b) { b[8 + 60 + 2] = 3; }},
        {"data past the pool", 0, [](std::vector<uint8_t>& b) { b[8 + 40 + 16] = 5; }},
        {"header only", 0, [](std::vector<uint8_t>& b) { b.resize(8); }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = HandMadeBlock();
        c.spoil(b);
        ConnectionTable ct;
        newdrawing(ct);
        // Marker values that no block here contains, so a load that wrote anything before refusing
        // would show.
        ct.atno = 2;
        ct.atoms[1].type = 33;
        EXPECT_EQ(LoadReceivedBlock(ct, b.data(), b.size()), c.result) << c.what;
        EXPECT_EQ(ct.atno, 2) << c.what;
        EXPECT_EQ(ct.atoms[1].type, 33) << c.what;
    }
    EXPECT_EQ(loadquerystate(nullptr, 0), 0);
}

// Fills the current structure with values that depend on k, so that any two drawings differ: k + 2
// objects, a bond of type k entered from both ends, mask D, one name record whose text starts at
// its second byte, and a byte in the reaction block's list area.
void Drawing(int k) {
    ConnectionTable& ct = CurrentStructure();
    newdrawing(ct);
    ct.atno = uint16_t(k + 2);
    for (int i = 1; i <= k + 1; ++i) ct.atoms[i].type = 110;
    AddBond(ct, 1, 2, k);
    AddBond(ct, 2, 1, k);
    ct.wBondFlagsD[1] = uint16_t(k);
    std::snprintf(reinterpret_cast<char*>(ct.NameRecords[0] + 1), 20, "name %d", k);
    ct.nNameRecords = 1;
    ct.ReactionBlock[300] = uint8_t(k);
}

// Mask D and the name are appended because the block leaves them out; without them a slot that
// lost either would still compare equal.
std::string Bytes() {
    std::vector<uint8_t> b;
    WriteReceivedBlock(CurrentStructure(), b);
    return std::string(b.begin(), b.end()) + std::to_string(CurrentStructure().wBondFlagsD[1]) +
           NameRecordText(CurrentStructure(), 0);
}

TEST(StrucSlots, OneCopyPerDiagram) {
    qvxtest::ScopedPortableHost host;
    strucLibrary = StrucLibrary();
    freequeryslots();
    std::string saved[3];
    for (int k = 0; k < 3; ++k) {
        Drawing(k + 1);
        saved[k] = Bytes();
        savequeryslot(k);
    }
    // A different drawing goes in first, so that a restore which did nothing could not pass. Slot
    // 1 holds Drawing(2).
    Drawing(9);
    nCurrentQuerySlot = 1;
    restorecurrentslot();
    EXPECT_EQ(Bytes(), saved[1]);
    restorequeryslot(0);
    EXPECT_EQ(Bytes(), saved[0]);
    restorequeryslot(5);  // empty: nothing changes
    EXPECT_EQ(Bytes(), saved[0]);
    // A slot already used is overwritten.
    Drawing(7);
    std::string seven = Bytes();
    savequeryslot(2);
    Drawing(1);
    restorequeryslot(2);
    EXPECT_EQ(Bytes(), seven);
    EXPECT_TRUE(host->boxes.empty());
    // Both numbers are outside the slots, and each attempt must bring up its own message box. The
    // overwrite and the restore from an empty slot before this brought up none.
    for (int bad : {20, -1}) savequeryslot(bad);
    ASSERT_EQ(host->boxes.size(), 2u);
    EXPECT_EQ(host->boxes[0].text, LangString(289));
    // The next record empties them all.
    freequeryslots();
    for (int n = 0; n < kQuerySlots; ++n) EXPECT_FALSE(QuerySlotFilled(n));
    // Drawing(4) has 6 objects. The count stays 6 because slot 1, which held 4 objects before, is
    // now empty.
    Drawing(4);
    restorequeryslot(1);
    EXPECT_EQ(CurrentStructure().atno, 6);
}

TEST(StrucSlots, BlockFormLoadsBack) {
    strucLibrary = StrucLibrary();
    // With this flag set, savequeryslot keeps the drawing as a block that QuerySlotBlock hands
    // out.
    strucLibrary.bVugPaintStructures = 1;
    freequeryslots();
    Drawing(5);
    savequeryslot(3);
    const std::vector<uint8_t>* b = QuerySlotBlock(3);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->size(), ReceivedBlockSize(7, CurrentStructure().CtPoolTop));
    // Drawing(1) has 3 objects and the slot's drawing 7, so the count of 3 after the restore shows
    // that the current structure was not touched.
    Drawing(1);
    restorequeryslot(3);  // a block-form slot is the structure program's to paint
    EXPECT_EQ(CurrentStructure().atno, 3);
    ASSERT_EQ(loadquerystate(b->data(), b->size()), 1);
    // Everything the block carries comes back (the names and mask D do not travel).
    std::vector<uint8_t> again;
    WriteReceivedBlock(CurrentStructure(), again);
    EXPECT_EQ(std::string(again.begin(), again.end()), std::string(b->begin(), b->end()));
    EXPECT_EQ(CurrentStructure().ReactionBlock[300], 5);
    // The library state, the slots and the current structure are globals, so they are put back for
    // the tests that follow. The slots are freed only after the last use of b.
    strucLibrary = StrucLibrary();
    freequeryslots();
    newdrawing(CurrentStructure());
}

}  // namespace
