/*
 * Converts a drawing to and from a fixed-order byte block, and keeps drawings in numbered slots.
 * savequeryslot stores either a whole table or a block, depending on
 * strucLibrary.bVugPaintStructures at that moment. restorequeryslot reads the table form alone; a
 * block goes out through QuerySlotBlock and can come back through loadquerystate. Both ways back
 * check the incoming table before the current drawing is touched, so a refusal leaves it as it
 * was.
 */
#include "structures/qslots.h"

#include <cstring>
#include <memory>
#include <new>

#include "structures/strucdb.h"
#include "support/debuglog.h"
#include "support/resource.h"

namespace qvx {

int nCurrentQuerySlot = 0;

namespace {

// Holds one form at a time: savequeryslot drops the other when it stores one. blockForm, not the
// block's length, tells that a block is present.
struct QuerySlot {
    std::unique_ptr<ConnectionTable> drawing;
    std::vector<uint8_t> block;
    bool blockForm = false;
    bool Filled() const { return drawing || blockForm; }
};

// The array is made on first use and not deleted; freequeryslots empties its entries but keeps the
// array.
QuerySlot* Slots() {
    static QuerySlot* s = new QuerySlot[kQuerySlots];
    return s;
}

int Refuse(std::string* why, const std::string& what) {
    if (why) *why = what;
    DebugLogf("structure block refused: %s", what.c_str());
    return 0;
}

}  // namespace

// For 3 atoms and a pool of 10 bytes: 465 + 81 + 10 = 556.
size_t ReceivedBlockSize(int atno, int poolTop) {
    return kReceivedFixed + size_t(27) * size_t(atno) + size_t(poolTop);
}

void WriteReceivedBlock(const ConnectionTable& ct, std::vector<uint8_t>& out) {
    WriteStrucBlob(ct, out);
    const int a = ct.atno;
    size_t at = out.size();
    out.resize(at + size_t(a) + kReceivedReserved + 2 * size_t(a) + kReactionBlockSize + kReactionListsSize);
    // The pointer is taken after the resize, which may move the buffer.
    uint8_t* p = out.data() + at;
    std::memcpy(p, ct.cVugAtomBytes, size_t(a));
    p += a;
    std::memset(p, 0, kReceivedReserved);
    p += kReceivedReserved;
    for (int i = 0; i < a; ++i, p += 2) CtPut16(p, ct.wVugAtomWords[i]);
    std::memcpy(p, ct.ReactionBlock, kReactionBlockSize);
    p += kReactionBlockSize;
    std::memcpy(p, ct.ReactionBlock + kReactionListsAt, kReactionListsSize);
}

int LoadReceivedBlock(ConnectionTable& ct, const uint8_t* block, size_t size, std::string* why) {
    if (!block || size < kStrucBlobHeader) return Refuse(why, "no block header");
    const int a = CtU16(block + 4);
    const int pool = CtU16(block + 6);
    // Comes before the size test, so a bare header with atno 0 is accepted.
    if (a == 0) return 1;
    if (a > kCtSlots || pool > kCtPoolSize) return Refuse(why, "atno or pool too large");
    if (a < 2) return Refuse(why, "no object");
    // Must precede the copies below, which have no bounds tests of their own. A longer block is
    // accepted and its extra bytes are ignored.
    if (size < ReceivedBlockSize(a, pool)) return Refuse(why, "block shorter than its contents");
    // Starting from a copy of ct keeps what the block does not carry, such as the title and the
    // name records.
    std::unique_ptr<ConnectionTable> t(new (std::nothrow) ConnectionTable(ct));
    if (!t) return Refuse(why, "no memory");
    const uint8_t* p = block + kStrucBlobHeader;
    t->atno = uint16_t(a);
    t->CtPoolTop = uint16_t(pool);
    for (int i = 0; i < a; ++i, p += kCtAtomSize) t->atoms[i] = GetCtAtom(p);
    std::memcpy(t->CtPool, p, size_t(pool));
    p += pool;
    for (int i = 0; i < a; ++i, p += 2) t->wBondFlagsA[i] = CtU16(p);
    for (int i = 0; i < a; ++i, p += 2) t->wBondFlagsB[i] = CtU16(p);
    std::memcpy(t->cVugAtomBytes, p, size_t(a));
    p += a + kReceivedReserved;
    for (int i = 0; i < a; ++i, p += 2) t->wVugAtomWords[i] = CtU16(p);
    std::memcpy(t->ReactionBlock, p, kReactionBlockSize);
    p += kReactionBlockSize;
    // These bytes overwrite the same area of the reaction block just copied, so the tail wins
    // where the two differ.
    std::memcpy(t->ReactionBlock + kReactionListsAt, p, kReactionListsSize);
    std::string bad = CheckConnectionTable(*t);
    if (!bad.empty()) return Refuse(why, bad);
    ct = *t;
    return 1;
}

int loadquerystate(const uint8_t* block, size_t size) {
    return LoadReceivedBlock(CurrentStructure(), block, size);
}

void savequeryslot(int n) {
    if (n < 0 || n >= kQuerySlots) {
        ErrorBox(hStrucBoxOwner, 189);
        return;
    }
    QuerySlot& s = Slots()[n];
    if (s.Filled()) DebugLogf("structure slot %d overwritten", n);
    const ConnectionTable& ct = CurrentStructure();
    try {
        if (strucLibrary.bVugPaintStructures) {
            std::vector<uint8_t> b;
            WriteReceivedBlock(ct, b);
            s.drawing.reset();
            s.block.swap(b);
            s.blockForm = true;
        } else {
            s.drawing.reset(new ConnectionTable(ct));
            s.block.clear();
            s.blockForm = false;
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory leaves the slot empty; it does not keep its earlier drawing.
        s = QuerySlot();
        ErrorBox(nullptr, 178);
    }
}

void restorequeryslot(int n) {
    if (n < 0 || n >= kQuerySlots || !Slots()[n].drawing) return;
    const ConnectionTable& c = *Slots()[n].drawing;
    std::string bad = CheckConnectionTable(c);
    if (!bad.empty()) {
        DebugLogf("structure slot %d not restored: %s", n, bad.c_str());
        return;
    }
    // Just the fields below are taken; others, such as szStrucTitle and cVugAtomBytes, keep the
    // current drawing's values.
    ConnectionTable& ct = CurrentStructure();
    ct.atno = c.atno;
    std::memcpy(ct.atoms, c.atoms, sizeof ct.atoms);
    ct.CtPoolTop = c.CtPoolTop;
    std::memcpy(ct.CtPool, c.CtPool, sizeof ct.CtPool);
    ct.nNameRecords = c.nNameRecords;
    std::memcpy(ct.NameRecords, c.NameRecords, sizeof ct.NameRecords);
    std::memcpy(ct.ReactionBlock, c.ReactionBlock, sizeof ct.ReactionBlock);
    std::memcpy(ct.wBondFlagsA, c.wBondFlagsA, sizeof ct.wBondFlagsA);
    std::memcpy(ct.wBondFlagsB, c.wBondFlagsB, sizeof ct.wBondFlagsB);
    std::memcpy(ct.wBondFlagsC, c.wBondFlagsC, sizeof ct.wBondFlagsC);
    std::memcpy(ct.wBondFlagsD, c.wBondFlagsD, sizeof ct.wBondFlagsD);
}

void restorecurrentslot() { restorequeryslot(nCurrentQuerySlot); }

void freequeryslots() {
    for (int n = 0; n < kQuerySlots; ++n) Slots()[n] = QuerySlot();
}

// Points at the slot's own vector, so a later save or free of that slot changes what the caller
// sees.
const std::vector<uint8_t>* QuerySlotBlock(int n) {
    if (n < 0 || n >= kQuerySlots || !Slots()[n].blockForm) return nullptr;
    return &Slots()[n].block;
}

bool QuerySlotFilled(int n) { return n >= 0 && n < kQuerySlots && Slots()[n].Filled(); }

}  // namespace qvx
