/*
 * Keeps the current drawing in one shared table and edits, checks, serialises and restores it.
 * Objects refer to their bond runs or 20-byte blocks by offset into a common pool, which grows at
 * CtPoolTop and is compacted when a request does not fit. Compaction moves data, so offsets and
 * pointers into the pool must be read again after a call that may add to it. Fragment numbers are
 * a derived result of labelfragments and go stale when bonds change. Snapshots copy the whole
 * table onto a small stack and are popped by tag.
 */
#include "structures/cttable.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "support/debuglog.h"
#include "support/resource.h"

namespace qvx {

void* hStrucBoxOwner = nullptr;

namespace {

// Allocated on first use and never deleted, so references to it hold until the process ends.
ConnectionTable& TheTable() {
    static ConnectionTable* t = new ConnectionTable();
    return *t;
}

constexpr int kMsgPoolFull = 72;
constexpr int kMsgSnapshotMemory = 52;

// Classes by type, before the two rules of CtTypeClass.
struct ClassTable {
    uint8_t c[256];
    // The ranges cover 0 to 255 without gap or overlap; a changed range must keep that, or a type
    // falls back to class 0.
    constexpr ClassTable() : c() {
        auto set = [this](int from, int to, uint8_t v) {
            for (int t = from; t <= to; ++t) c[t] = v;
        };
        set(0, 95, 1);
        set(96, 127, 2);
        set(128, 128, 0);
        set(129, 158, 2);
        set(159, 172, 3);
        set(173, 173, 1);
        set(174, 184, 3);
        set(185, 189, 4);
        set(190, 191, 1);
        set(192, 193, 5);
        set(194, 199, 1);
        set(200, 221, 6);
        set(222, 222, 0);
        set(223, 223, 6);
        set(224, 224, 0);
        set(225, 249, 8);
        set(250, 250, 5);
        set(251, 253, 0);
        set(254, 254, 9);
        set(255, 255, 7);
    }
};
constexpr ClassTable kClasses;

// Bounded by the array and not by atno, so a slot can be filled before atno is raised to include
// it.
bool ValidObject(const ConnectionTable& ct, int i) { return i >= 1 && i < kCtSlots; }

}  // namespace

ConnectionTable& CurrentStructure() { return TheTable(); }

// Fields are written one by one in little-endian order, so the 20 bytes do not depend on the
// compiler's struct layout.
void PutCtAtom(uint8_t* p, const CtAtom& a) {
    p[kCaType] = a.type;
    p[kCaB1] = a.b1;
    p[kCaB2] = a.b2;
    p[kCaB3] = a.b3;
    p[kCaB4] = a.b4;
    p[kCaB5] = a.b5;
    CtPut16(p + kCaBonds, a.nbonds);
    CtPut32(p + kCaX, uint32_t(a.x));
    CtPut32(p + kCaY, uint32_t(a.y));
    CtPut16(p + kCaData, a.data);
    CtPut16(p + kCaReserved, a.reserved);
}

CtAtom GetCtAtom(const uint8_t* p) {
    CtAtom a;
    a.type = p[kCaType];
    a.b1 = p[kCaB1];
    a.b2 = p[kCaB2];
    a.b3 = p[kCaB3];
    a.b4 = p[kCaB4];
    a.b5 = p[kCaB5];
    a.nbonds = CtU16(p + kCaBonds);
    a.x = int32_t(CtU32(p + kCaX));
    a.y = int32_t(CtU32(p + kCaY));
    a.data = CtU16(p + kCaData);
    a.reserved = CtU16(p + kCaReserved);
    return a;
}

// The pool starts at 2 because offset 0 means "no data". Offsets held by the atoms are not cleared
// here; the caller has to reset or rewrite them.
void ResetCtPool(ConnectionTable& ct) {
    std::memset(ct.CtPool, 0, sizeof ct.CtPool);
    ct.CtPoolTop = kCtPoolStart;
}

// The title, the structure name and bBareVertices keep their values.
void newdrawing(ConnectionTable& ct) {
    std::memset(ct.wBondFlagsA, 0, sizeof ct.wBondFlagsA);
    std::memset(ct.wBondFlagsB, 0, sizeof ct.wBondFlagsB);
    std::memset(ct.wBondFlagsC, 0, sizeof ct.wBondFlagsC);
    std::memset(ct.wBondFlagsD, 0, sizeof ct.wBondFlagsD);
    std::memset(ct.cFragment, 0, sizeof ct.cFragment);
    ct.nGridUnit = 2;
    for (CtAtom& a : ct.atoms) a = CtAtom();
    ResetCtPool(ct);
    ct.atno = 1;
    ct.nNameRecords = 0;
    std::memset(ct.NameRecords, 0, sizeof ct.NameRecords);
    std::memset(ct.ReactionBlock, 0, sizeof ct.ReactionBlock);
    ct.bReactionData = ct.bReactionMapped = 0;
    ct.nMappingCount = ct.nListCount = 0;
    std::memset(ct.cVugAtomBytes, 0, sizeof ct.cVugAtomBytes);
    std::memset(ct.wVugAtomWords, 0, sizeof ct.wVugAtomWords);
}

bool CtIsBlockType(int type) { return type == kTypeText || (type >= 200 && type <= 220 && type != kTypeLabel); }

// For a block nbonds must not be read as a size: a text item keeps its font height there.
int CtDataSize(const ConnectionTable& ct, int iAtom) {
    const CtAtom& a = ct.atoms[iAtom];
    return CtIsBlockType(a.type) ? kCtBlockSize : 2 * int(a.nbonds);
}

// Works from a copy because object order need not be pool order, and packing in place could
// overwrite data still to be moved. With object 1 at 42 (3 bonds) and object 2 at 2 (20 bonds),
// object 1 lands at 2 and object 2 at 8. Data that no object refers to disappears.
void CompactCtPool(ConnectionTable& ct) {
    uint8_t old[kCtPoolSize];
    std::memcpy(old, ct.CtPool, sizeof old);
    ResetCtPool(ct);
    for (int i = 1; i < ct.atno && i < kCtSlots; ++i) {
        CtAtom& a = ct.atoms[i];
        if (!a.data) continue;
        int size = CtDataSize(ct, i);
        if (a.data + size > kCtPoolSize || ct.CtPoolTop + size > kCtPoolSize) {
            // Only a table that breaks the bounds gets here: its data is dropped.
            a.data = 0;
            // A run without data must have no bonds, while a block's nbonds has another meaning
            // and stays.
            if (!CtIsBlockType(a.type)) a.nbonds = 0;
            continue;
        }
        std::memcpy(ct.CtPool + ct.CtPoolTop, old + a.data, size_t(size));
        a.data = ct.CtPoolTop;
        ct.CtPoolTop = uint16_t(ct.CtPoolTop + size);
    }
}

// With the top at 1590, a need of 20 would reach 1610 and triggers compaction; if that lowers the
// top to 1500, the bytes fit and the result is 0. The room is only tested, so the caller advances
// CtPoolTop itself.
int CtPoolRoom(ConnectionTable& ct, int cbNeed) {
    if (ct.CtPoolTop + cbNeed > kCtPoolSize) CompactCtPool(ct);
    return ct.CtPoolTop + cbNeed > kCtPoolSize ? 1 : 0;
}

// A run has to be contiguous, so it can grow in place only when it ends at CtPoolTop; otherwise it
// first moves there. The object must be of a type that holds a run, since nbonds is taken as the
// bond count.
int AddBond(ConnectionTable& ct, int iAtom, int iNeighbour, int bType) {
    if (!ValidObject(ct, iAtom)) return -1;
    int n = ct.atoms[iAtom].nbonds;
    if (ct.atoms[iAtom].data + 2 * n > kCtPoolSize) return -1;
    // Asks for the old run plus the new pair, the most a move can take. This comes before a.data
    // is used below, because compaction may change it.
    if (CtPoolRoom(ct, 2 * n + 2)) {
        ErrorBox(hStrucBoxOwner, kMsgPoolFull);
        return -1;
    }
    CtAtom& a = ct.atoms[iAtom];
    // Without data the count means nothing, so the new bond becomes bond 0.
    if (!a.data) n = 0;
    // A run of 2 bonds at 10 with the top at 20 ends at 14, so it is copied to 20..23, its old
    // bytes become 0xFF, the new pair goes to 24 and 25 and the top ends at 26.
    if (!a.data || a.data + 2 * n != ct.CtPoolTop) {
        uint16_t from = a.data;
        a.data = ct.CtPoolTop;
        if (n > 0) {
            std::memmove(ct.CtPool + ct.CtPoolTop, ct.CtPool + from, size_t(2 * n));
            std::memset(ct.CtPool + from, 0xFF, size_t(2 * n));
            ct.CtPoolTop = uint16_t(ct.CtPoolTop + 2 * n);
        }
    }
    // One byte is enough for a neighbour, as the highest slot is 200.
    ct.CtPool[ct.CtPoolTop] = uint8_t(iNeighbour);
    ct.CtPool[ct.CtPoolTop + 1] = uint8_t(bType);
    ct.CtPoolTop = uint16_t(ct.CtPoolTop + 2);
    a.nbonds = uint16_t(n + 1);
    return n;
}

// The limit on k is the pool's end and not nbonds, so callers loop below nbonds themselves. 0 can
// signal "none" because slot 0 is never an object.
int BondNeighbour(const ConnectionTable& ct, int iAtom, int k) {
    if (!ValidObject(ct, iAtom)) return 0;
    const CtAtom& a = ct.atoms[iAtom];
    if (!a.data || k < 0 || a.data + 2 * k + 1 >= kCtPoolSize) return 0;
    return ct.CtPool[a.data + 2 * k];
}

// Returns -1 for "none", since 0 is a possible type byte.
int BondType(const ConnectionTable& ct, int iAtom, int k) {
    if (!ValidObject(ct, iAtom)) return -1;
    const CtAtom& a = ct.atoms[iAtom];
    if (!a.data || k < 0 || a.data + 2 * k + 1 >= kCtPoolSize) return -1;
    return ct.CtPool[a.data + 2 * k + 1];
}

// An earlier block of the object is not reused; its bytes stay behind until compaction. The object
// needs a block type before the next compaction, which takes the data size from the type. pBlock
// must not point into CtPool, because making room can move what it points to.
int StoreCtBlock(ConnectionTable& ct, int iAtom, const uint8_t* pBlock, int bRaw) {
    if (!ValidObject(ct, iAtom)) return 1;
    if (CtPoolRoom(ct, kCtBlockSize)) return 1;
    CtAtom& a = ct.atoms[iAtom];
    a.data = ct.CtPoolTop;
    uint8_t* p = ct.CtPool + a.data;
    std::memset(p, 0, kCtBlockSize);
    if (pBlock) {
        if (bRaw) {
            std::memcpy(p, pBlock, kCtBlockSize);
        } else {
            // Interleaves two rows of six: bytes 8 and 14 become the first pair, 13 and 19 the
            // sixth. The last 8 bytes of the block stay zero.
            for (int k = 0; k < 6; ++k) {
                p[2 * k] = pBlock[8 + k];
                p[2 * k + 1] = pBlock[14 + k];
            }
        }
    }
    ct.CtPoolTop = uint16_t(ct.CtPoolTop + kCtBlockSize);
    return 0;
}

// The pointer is good only until the pool is next compacted or the object's run moves.
uint8_t* CtAtomData(ConnectionTable& ct, int iAtom) {
    return ValidObject(ct, iAtom) ? ct.CtPool + ct.atoms[iAtom].data : ct.CtPool;
}
const uint8_t* CtAtomData(const ConnectionTable& ct, int iAtom) {
    return ValidObject(ct, iAtom) ? ct.CtPool + ct.atoms[iAtom].data : ct.CtPool;
}

// The size is taken before nbonds is cleared, as a run's size depends on it. CtPoolTop does not
// drop; the space comes back with the next compaction.
int FreeCtData(ConnectionTable& ct, int iAtom) {
    if (!ValidObject(ct, iAtom)) return 1;
    CtAtom& a = ct.atoms[iAtom];
    if (!a.data) return 1;
    int size = CtDataSize(ct, iAtom);
    if (a.data + size <= kCtPoolSize) std::memset(ct.CtPool + a.data, 0xFF, size_t(size));
    a.data = 0;
    a.nbonds = 0;
    return 0;
}

// The slot stays in the table and atno is unchanged, so the indices other objects hold keep their
// meaning. Bonds and labels that point here are left to the caller. The data is freed before the
// type changes, because the type decides its size.
void deleteobject(ConnectionTable& ct, int iAtom) {
    if (!ValidObject(ct, iAtom)) return;
    FreeCtData(ct, iAtom);
    CtAtom& a = ct.atoms[iAtom];
    a.type = kTypeDeleted;
    a.x = a.y = 0;
}

// Type 'x' with b1 'x' shares class 7 with deleted objects. Types 225 to 249 are class 8 in the
// table and come out as 1.
int CtTypeClass(int type, int b1) {
    if (type == 'x' && b1 == 'x') return 7;
    int c = kClasses.c[type & 0xFF];
    return c == 8 ? 1 : c;
}

int CtAtomClass(const ConnectionTable& ct, int iAtom) {
    if (!ValidObject(ct, iAtom)) return 0;
    return CtTypeClass(ct.atoms[iAtom].type, ct.atoms[iAtom].b1);
}

int islabeltype(const ConnectionTable& ct, int iAtom) {
    return ValidObject(ct, iAtom) && ct.atoms[iAtom].type == kTypeLabel;
}

int islabeltypechar(const ConnectionTable& ct, int c, int iAtom) {
    return islabeltype(ct, iAtom) && ct.atoms[iAtom].b1 == uint8_t(c);
}

int istypewx(const ConnectionTable& ct, int iAtom) {
    if (!ValidObject(ct, iAtom)) return 0;
    int t = ct.atoms[iAtom].type;
    return t == 'w' || t == 'x' || t == 127;
}

// Of a text chain only the first piece counts, and of class 6 only labels, so group blocks are
// left out; classes 7 and 9 are refused. An empty slot has type 0, which is class 1 and counts, so
// callers must stop at atno.
int isatomobject(const ConnectionTable& ct, int iAtom) {
    if (!ValidObject(ct, iAtom)) return 0;
    const CtAtom& a = ct.atoms[iAtom];
    if (a.type == kTypeText && !(a.b4 & kB4FirstPiece)) return 0;
    int c = CtAtomClass(ct, iAtom);
    if (c <= 5) return 1;
    if (c == 6) return islabeltype(ct, iAtom);
    return 0;
}

namespace {

// Stricter than ValidObject: neighbours and owners come from stored bytes and must lie below atno
// to be followed.
bool InTable(const ConnectionTable& ct, int i) { return i >= 1 && i < ct.atno && i < kCtSlots; }

// `labels` lists the label objects, whose fragment follows their owner's.
void markfragment(ConnectionTable& ct, int i, int n, const std::vector<int>& labels) {
    // Marked before its neighbours are visited, so a ring ends the recursion when it comes back
    // here.
    ct.cFragment[i] = uint8_t(n);
    // Passing the number on at once lets a label later in the table be found marked when
    // labelfragments reaches it.
    for (int j : labels) {
        int owner = ct.atoms[j].b1;
        if (InTable(ct, owner) && ct.cFragment[owner]) ct.cFragment[j] = ct.cFragment[owner];
    }
    // A block has no bond pairs, and its nbonds is no count to walk.
    if (CtIsBlockType(ct.atoms[i].type)) return;
    for (int k = 0; k < ct.atoms[i].nbonds; ++k) {
        int j = BondNeighbour(ct, i, k);
        if (InTable(ct, j) && !ct.cFragment[j]) markfragment(ct, j, n, labels);
    }
}

}  // namespace

// Each unmarked start object opens a new number, which markfragment spreads along the bonds. With
// 1 and 2 bonded to each other and 3 alone, the entries become 1, 1, 2 and the result is 2.
// Objects of class 4 and 5 open no fragment and get a number only when a bond leads to them. At
// most 200 objects keep the numbers within a byte.
int labelfragments(ConnectionTable& ct) {
    std::memset(ct.cFragment, 0, sizeof ct.cFragment);
    std::vector<int> labels;
    for (int i = 1; i < ct.atno && i < kCtSlots; ++i)
        if (ct.atoms[i].type == kTypeLabel) labels.push_back(i);
    int n = 0;
    for (int i = 1; i < ct.atno && i < kCtSlots; ++i) {
        int c = CtAtomClass(ct, i);
        if ((c <= 3 || ct.atoms[i].type == kTypeLabel) && !ct.cFragment[i]) markfragment(ct, i, ++n, labels);
    }
    ct.cFragment[0] = uint8_t(n);
    return n;
}

// Pass -1 to renumber first, or the count from an earlier labelfragments to save the work when the
// bonds have not changed since.
int fragmentofobject(ConnectionTable& ct, int iAtom, int nCount) {
    if (nCount == -1) nCount = labelfragments(ct);
    if (!ValidObject(ct, iAtom)) return 0;
    int f = ct.cFragment[iAtom];
    return f >= 1 && f <= nCount ? f : 0;
}

// n = 0 matches the objects that have no fragment.
int infragment(const ConnectionTable& ct, int n, int iAtom) {
    return ValidObject(ct, iAtom) && ct.cFragment[iAtom] == uint8_t(n & 0xFF);
}

// The pointer leads into the table itself, so the text changes when the record is overwritten.
const char* NameRecordText(const ConnectionTable& ct, int sub) {
    if (sub < 0 || sub >= ct.nNameRecords || sub >= kCtNameRecords) return nullptr;
    return reinterpret_cast<const char*>(ct.NameRecords[sub] + 1);
}

void InstallNameRecordText() {
    // The lambda captures nothing and looks the table up at each call, so it need not be installed
    // again for a new drawing.
    pfnNameRecordText = [](int sub) { return NameRecordText(CurrentStructure(), sub); };
}

// Reports the first broken bound. atno and the pool top are tested first because the loops below
// index by them, and an object's data range is tested before its bonds are read.
std::string CheckConnectionTable(const ConnectionTable& ct) {
    if (ct.atno < 1 || ct.atno > kCtSlots) return "atno " + std::to_string(ct.atno);
    if (ct.CtPoolTop < kCtPoolStart || ct.CtPoolTop > kCtPoolSize)
        return "pool top " + std::to_string(ct.CtPoolTop);
    if (ct.nNameRecords > kCtNameRecords) return "name records " + std::to_string(ct.nNameRecords);
    struct Range {
        int from, to, object;
    };
    Range ranges[kCtSlots];
    int nRanges = 0;
    auto at = [](int i, const std::string& what) { return "object " + std::to_string(i) + ": " + what; };
    for (int i = 1; i < ct.atno; ++i) {
        const CtAtom& a = ct.atoms[i];
        bool block = CtIsBlockType(a.type);
        if (a.data) {
            int size = CtDataSize(ct, i);
            if (a.data < kCtPoolStart || a.data + size > ct.CtPoolTop) return at(i, "data outside the pool");
            // An empty run takes no bytes and so cannot overlap another.
            if (size) ranges[nRanges++] = {a.data, a.data + size, i};
        } else if (!block && a.nbonds) {
            return at(i, "bonds without data");
        }
        if (!block && a.data) {
            for (int k = 0; k < a.nbonds; ++k) {
                int j = ct.CtPool[a.data + 2 * k];
                if (j < 1 || j >= ct.atno) return at(i, "bond " + std::to_string(k) + " to " + std::to_string(j));
            }
        }
        if (a.type == kTypeLabel && (a.b1 < 1 || a.b1 >= ct.atno || a.b1 == i))
            return at(i, "label owner " + std::to_string(a.b1));
        if (a.type == kTypeUserLabel && a.b3 >= kCtNameRecords) return at(i, "name record " + std::to_string(a.b3));
        // The next piece must have a higher index, which also rules out a chain that loops.
        if (a.type == kTypeText && a.b1 && (a.b1 <= i || a.b1 >= ct.atno || ct.atoms[a.b1].type != kTypeText))
            return at(i, "next text piece " + std::to_string(a.b1));
    }
    // Once sorted by start, an overlap always shows between two neighbours: 2..22 followed by
    // 18..24 fails because 18 < 22.
    std::sort(ranges, ranges + nRanges, [](const Range& a, const Range& b) { return a.from < b.from; });
    for (int r = 1; r < nRanges; ++r)
        if (ranges[r].from < ranges[r - 1].to)
            return "object " + std::to_string(ranges[r].object) + ": data overlaps object " +
                   std::to_string(ranges[r - 1].object);
    return std::string();
}

// For atno 3 and a pool top of 10: 8 + 60 + 10 + 12 = 90 bytes. It must agree with what
// WriteStrucBlob writes, which sizes its buffer from it.
size_t strucblobsize(const ConnectionTable& ct) {
    return size_t(kStrucBlobHeader) + size_t(ct.atno) * kCtAtomSize + ct.CtPoolTop + size_t(ct.atno) * 4;
}

void WriteStrucBlob(const ConnectionTable& ct, std::vector<uint8_t>& out) {
    size_t at = out.size();
    out.resize(at + strucblobsize(ct));
    // Taken after the resize, which may move the buffer.
    uint8_t* p = out.data() + at;
    CtPut16(p, kStrucBlobFlags);
    CtPut16(p + 2, 0);
    CtPut16(p + 4, ct.atno);
    CtPut16(p + 6, ct.CtPoolTop);
    p += kStrucBlobHeader;
    for (int i = 0; i < ct.atno; ++i, p += kCtAtomSize) PutCtAtom(p, ct.atoms[i]);
    std::memcpy(p, ct.CtPool, ct.CtPoolTop);
    p += ct.CtPoolTop;
    for (int i = 0; i < ct.atno; ++i, p += 2) CtPut16(p, ct.wBondFlagsA[i]);
    for (int i = 0; i < ct.atno; ++i, p += 2) CtPut16(p, ct.wBondFlagsB[i]);
}

// Snapshots.

bool (*pfnSnapshotMemory)(size_t bytes) = nullptr;

namespace {

constexpr int kMaxSnapshots = 5;

struct Snapshot {
    std::unique_ptr<ConnectionTable> copy;  // null: a push that found no memory
    size_t size = 0;
    uint16_t atno = 0;
    int tag = 0;
};

std::vector<Snapshot>& Snapshots() {
    static std::vector<Snapshot>* s = new std::vector<Snapshot>();
    return *s;
}

// Limits the memory message to one showing until CtSnapshotClear.
bool bSnapshotMessageShown = false;

void dropoldestsnapshot() {
    std::vector<Snapshot>& s = Snapshots();
    if (!s.empty()) s.erase(s.begin());
}

}  // namespace

// Pops must come in the reverse order of the pushes: a tag other than the newest one returns 0 and
// leaves the stack as it was.
int CtSnapshot(int nOp, int nTag) {
    std::vector<Snapshot>& stack = Snapshots();
    ConnectionTable& ct = CurrentStructure();
    if (nOp == 0) {
        // A sixth push drops the oldest entry, so its later pop finds nothing to restore.
        if (int(stack.size()) >= kMaxSnapshots) dropoldestsnapshot();
        size_t size = sizeof(ConnectionTable);
        std::unique_ptr<ConnectionTable> copy;
        // Gives up the oldest snapshots one at a time until the copy succeeds or none are left.
        for (;;) {
            if (!pfnSnapshotMemory || pfnSnapshotMemory(size)) copy.reset(new (std::nothrow) ConnectionTable(ct));
            if (copy || stack.empty()) break;
            dropoldestsnapshot();
        }
        Snapshot s;
        s.size = size;
        s.atno = ct.atno;
        s.tag = nTag;
        if (!copy) {
            if (!bSnapshotMessageShown) ErrorBox(nullptr, kMsgSnapshotMemory);
            bSnapshotMessageShown = true;
            DebugLogf("snapshot %d not taken", nTag);
            // The empty entry holds the place of the failed push, so the matching pop takes it
            // instead of an older copy with the same tag.
            stack.push_back(std::move(s));
            return 0;
        }
        s.copy = std::move(copy);
        stack.push_back(std::move(s));
        return 1;
    }
    if (nOp != 1 || stack.empty() || stack.back().tag != nTag) return 0;
    Snapshot s = std::move(stack.back());
    stack.pop_back();
    if (!s.copy) return 0;
    const ConnectionTable& c = *s.copy;
    // Clears first, so slots from the restored atno on are empty. Fragment numbers are cleared as
    // well and need labelfragments again.
    newdrawing(ct);
    ct.atno = s.atno;
    for (int i = 1; i < ct.atno; ++i) {
        ct.atoms[i] = c.atoms[i];
        ct.wBondFlagsA[i] = c.wBondFlagsA[i];
        ct.wBondFlagsB[i] = c.wBondFlagsB[i];
        ct.wBondFlagsC[i] = c.wBondFlagsC[i];
        ct.wBondFlagsD[i] = c.wBondFlagsD[i];
        ct.cVugAtomBytes[i] = c.cVugAtomBytes[i];
        ct.wVugAtomWords[i] = c.wVugAtomWords[i];
    }
    ct.CtPoolTop = c.CtPoolTop;
    // The pool goes back to the same positions, so the offsets in the copied atoms stay valid.
    std::memcpy(ct.CtPool, c.CtPool, c.CtPoolTop);
    std::memcpy(ct.NameRecords, c.NameRecords, sizeof ct.NameRecords);
    ct.nNameRecords = c.nNameRecords;
    std::memcpy(ct.szStrucTitle, c.szStrucTitle, sizeof ct.szStrucTitle);
    ct.nGridUnit = c.nGridUnit;
    ct.bBareVertices = c.bBareVertices;
    ct.bReactionData = c.bReactionData;
    ct.bReactionMapped = c.bReactionMapped;
    ct.nMappingCount = c.nMappingCount;
    ct.nListCount = c.nListCount;
    std::memcpy(ct.ReactionBlock, c.ReactionBlock, sizeof ct.ReactionBlock);
    return 1;
}

int CtSnapshotCount() { return int(Snapshots().size()); }
void CtSnapshotClear() {
    Snapshots().clear();
    bSnapshotMessageShown = false;
}

}  // namespace qvx
