// The connection table: the one chemical structure drawing in memory (atoms,
// bonds, labels, arrow points, text items, group blocks), its bond pool, the
// per-object side arrays, the class table, fragments, the serialised form
// exchanged with the structure program and the snapshot stack.
//
// CtAtom, 20 bytes (the same bytes travel in StrucBlob):
//   offset  size  field     meaning
//   0       1     type      object type; class from CtTypeClass
//   1       1     b1        atoms: charge byte; label 215: owner; text 250:
//                           next piece (0 last); arrow 193: 'A' + style;
//                           class 2 and 185: attachment nibbles 0 (low), 1
//   2       1     b2        atoms: number label, 152/166 sub-index; label:
//                           kind (1 charge, 2 number); text: face; nibbles 2, 3
//   3       1     b3        label: code; text: character count; 185: name record
//   4       1     b4        text: style flags (0x80 first piece); atoms: atomic number, carried
//   5       1     b5        0x04 underline, 0x20 element symbol, 0x80 show carbon
//   6       2     nbonds    bond pairs in the run; text item: font height
//   8       4     x         i32 drawing units; labels: offset from the owner
//   12      4     y         i32, growing downwards
//   16      2     data      offset of the object's data in CtPool, 0 none
//   18      2     reserved  carried
//
// CtPool, 1600 bytes, data from offset 2 up to CtPoolTop:
//   a bond run    nbonds pairs {neighbour, bond type}
//   a 20-byte block  text items (250) and group blocks (200-220 but 215)
//   bytes a run leaves behind when it moves are 0xFF until compaction
//
// Bond type byte: bits 0-3 kind, 0x10 carried, 0x20 inner line on the other
// side, 0x40 ring bond, 0x80 reversed.
//
// StrucBlob (little-endian):
//   0            2          flags 0x2000
//   2            2          0
//   4            2          atno
//   6            2          CtPoolTop
//   8            atno * 20  CtAtom slots 0 .. atno - 1
//   8 + 20a      CtPoolTop  CtPool from offset 0
//   then         atno * 2   wBondFlagsA 0 .. atno - 1
//   then         atno * 2   wBondFlagsB 0 .. atno - 1
//
// Bounds every drawing meets (CheckConnectionTable): 1 <= atno <= 201,
// 2 <= CtPoolTop <= 1600; each object's data inside 2 .. CtPoolTop without
// overlapping another's; bond neighbours are objects; a label's owner is
// another object; text chains lead forward to text items; name records <= 10.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qvx {

constexpr int kCtSlots = 201;          // slot 0 never used
constexpr int kCtMaxObjects = 200;
constexpr int kCtAtomSize = 20;
constexpr int kCtPoolSize = 1600;
constexpr int kCtPoolStart = 2;
constexpr int kCtBlockSize = 20;
constexpr int kCtNameRecords = 10;
constexpr int kCtNameRecordSize = 32;
constexpr int kCtNameTextMax = 23;
constexpr int kCtTitleMax = 40;
constexpr int kReactionBlockSize = 364;
constexpr int kReactionRolesAt = 204;  // u32 per fragment 1..20
constexpr int kReactionMaxFragment = 20;
constexpr int kReactionListsAt = 288;  // three lists of 25 bytes
constexpr int kReactionListSize = 25;
constexpr int kReactionListsSize = 75;
constexpr uint16_t kStrucBlobFlags = 0x2000;
constexpr int kStrucBlobHeader = 8;

// Object types with a meaning of their own.
enum : int {
    kTypeCarbon = 2,
    kTypeNeverClip = 128,
    kTypeSubLabel = 152,
    kTypeGroupLabel = 166,
    kTypeUserLabel = 185,
    kTypePoint = 192,
    kTypeArrow = 193,
    kTypeLabel = 215,
    kTypeText = 250,
    kTypeDeleted = 255,
};

enum : uint8_t {
    kB5Underline = 0x04,
    kB5Element = 0x20,
    kB5ShowCarbon = 0x80,
    kB4FirstPiece = 0x80,
    kBondRing = 0x40,
    kBondOtherSide = 0x20,
    kBondReverse = 0x80,
};

// CtAtom field offsets.
enum : int {
    kCaType = 0, kCaB1 = 1, kCaB2 = 2, kCaB3 = 3, kCaB4 = 4, kCaB5 = 5,
    kCaBonds = 6, kCaX = 8, kCaY = 12, kCaData = 16, kCaReserved = 18,
};

inline uint16_t CtU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t CtU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void CtPut16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void CtPut32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

struct CtAtom {
    uint8_t type = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0;
    uint16_t nbonds = 0;
    int32_t x = 0, y = 0;
    uint16_t data = 0;
    uint16_t reserved = 0;
};

void PutCtAtom(uint8_t* p, const CtAtom& a);
CtAtom GetCtAtom(const uint8_t* p);

struct ConnectionTable {
    uint16_t atno = 1;
    CtAtom atoms[kCtSlots];
    uint8_t CtPool[kCtPoolSize] = {};
    uint16_t CtPoolTop = kCtPoolStart;
    uint16_t wBondFlagsA[kCtSlots] = {}, wBondFlagsB[kCtSlots] = {};
    uint16_t wBondFlagsC[kCtSlots] = {}, wBondFlagsD[kCtSlots] = {};
    uint8_t cFragment[kCtSlots] = {};  // entry 0: the number of fragments
    uint8_t NameRecords[kCtNameRecords][kCtNameRecordSize] = {};
    uint16_t nNameRecords = 0;
    uint16_t nGridUnit = 2;
    char szStrucTitle[kCtTitleMax + 1] = {};
    char szStrucName[kCtTitleMax + 1] = {};
    uint8_t ReactionBlock[kReactionBlockSize] = {};
    // Reaction data taken from group objects: roles or lists, mappings.
    uint8_t bReactionData = 0, bReactionMapped = 0;
    uint16_t nMappingCount = 0, nListCount = 0;
    // Carbon vertices without a label are drawn bare; always on.
    uint8_t bBareVertices = 1;
    // What a received block carries per object; sent back in block form.
    uint8_t cVugAtomBytes[kCtSlots] = {};
    uint16_t wVugAtomWords[kCtSlots] = {};
};

// The current drawing: the one table every part of the program works on.
ConnectionTable& CurrentStructure();

// The table's owner window for its boxes (the record window); null natively.
extern void* hStrucBoxOwner;

// Empties the whole drawing (atno 1, CtPoolTop 2, grid unit 2, no names,
// no reaction data).
void newdrawing(ConnectionTable& ct);
void ResetCtPool(ConnectionTable& ct);
// 0 when cbNeed more bytes fit (after compacting if needed), 1 when full.
int CtPoolRoom(ConnectionTable& ct, int cbNeed);
// Packs every object's data from offset 2 in object order.
void CompactCtPool(ConnectionTable& ct);

// Types whose data is a 20-byte block: text items and group blocks.
bool CtIsBlockType(int type);
// Bytes of the object's data: 20 for a block, 2 * nbonds for a run.
int CtDataSize(const ConnectionTable& ct, int iAtom);

// Appends {iNeighbour, bType} to the object's run; the new bond's index, or
// -1 when the pool is full (message 72; nothing changes).
int AddBond(ConnectionTable& ct, int iAtom, int iNeighbour, int bType);
// Bond k of the object: neighbour (0 without data), type (-1 without data).
int BondNeighbour(const ConnectionTable& ct, int iAtom, int k);
int BondType(const ConnectionTable& ct, int iAtom, int k);
// Reserves a zeroed 20-byte block; with pBlock, copied raw or as six pairs
// (bytes 8 + k and 14 + k). 0, or 1 when the pool is full.
int StoreCtBlock(ConnectionTable& ct, int iAtom, const uint8_t* pBlock, int bRaw);
// The object's data in the pool (the pool's start when it has none).
uint8_t* CtAtomData(ConnectionTable& ct, int iAtom);
const uint8_t* CtAtomData(const ConnectionTable& ct, int iAtom);
// 1 when the object had no data; else frees it (0xFF), nbonds 0, 0.
int FreeCtData(ConnectionTable& ct, int iAtom);
void deleteobject(ConnectionTable& ct, int iAtom);

// Class 0-9 of a type (b1 decides type 'x'); class 8 is reported as 1.
int CtTypeClass(int type, int b1);
int CtAtomClass(const ConnectionTable& ct, int iAtom);
int isatomobject(const ConnectionTable& ct, int iAtom);
int islabeltype(const ConnectionTable& ct, int iAtom);
int islabeltypechar(const ConnectionTable& ct, int c, int iAtom);
int istypewx(const ConnectionTable& ct, int iAtom);

// Numbers the fragments; entry 0 of cFragment gets their count.
int labelfragments(ConnectionTable& ct);
int fragmentofobject(ConnectionTable& ct, int iAtom, int nCount);
int infragment(const ConnectionTable& ct, int n, int iAtom);

// Text of name record `sub` (byte 1 on), or nullptr past nNameRecords.
const char* NameRecordText(const ConnectionTable& ct, int sub);
// Installs pfnNameRecordText over the current drawing.
void InstallNameRecordText();

// Empty when the drawing keeps the bounds above, else what breaks them.
std::string CheckConnectionTable(const ConnectionTable& ct);

size_t strucblobsize(const ConnectionTable& ct);
// Appends the StrucBlob of the drawing to `out`.
void WriteStrucBlob(const ConnectionTable& ct, std::vector<uint8_t>& out);

// nOp 0 pushes a copy of the current drawing under nTag, nOp 1 pops the
// newest copy back when it is the caller's (same tag). 1 done, 0 not.
int CtSnapshot(int nOp, int nTag);
// Copies held; drops them all (between tests and at shutdown).
int CtSnapshotCount();
void CtSnapshotClear();
// Whether a copy of `bytes` can be had; tests make it fail.
extern bool (*pfnSnapshotMemory)(size_t bytes);

}  // namespace qvx
