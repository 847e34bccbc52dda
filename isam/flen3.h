// ISAM file layer: the file format, opening and closing, record and node
// addressing, and the node-buffer cache. Read-only.
//
// File layout (little-endian):
//   offset 0         header area: one 250-byte member header per slot,
//                    member i at i * 250 (a data file has one slot)
//   data file        extra header bytes at 250, then fixed-length records;
//                    record n (from 1) at 250 + extra + (n - 1) * record length
//   index file       nodes of node-size bytes anywhere after the header area;
//                    a node's address is its byte offset
//
// Member header (250 bytes)                       checked at open
//   0  u32 magic 310                              == 310 else error 22
//   4  u32 header area size
//   8  u32 members defined                        1 <= members <= allocated
//  12  u32 end offset
//  16  u16 extra header length (data file)
//  18  u16 state: 42 closed cleanly, 38 written   != 42: error 142, 0x82 mode
//  20  u16 members allocated                      >= 1
//  24  u32 in use: records / nodes, 0 = empty
//  28  u32 deleted count      32 u32 deleted head
//  36  u32 keys               40 u32 root address
//  44  u32 last serial        48 u16 duplicates
//  50  i16 direction                              +1 or -1
//  52  u16 key length (serial included)           1..100 (dups: 5..100) else 135
//  54  u16 type: 6 data; else key type | 0x10     key type 1, 3, 4 or 5
//  56  u16 order                                  1..12
//  58  u16 node size (index) / record length      index: (kl+8)*2*order+6; data >= 1
//  60  u16 update counter     64 u16 open count   66 u16 lock word
//  68  u16 lock entries       70 {u32 record, u16 lock} x up to 30
//
// Node (node-size bytes)                          checked on every read
//   0                u8  count                    count <= 2 * order
//   1                u32 leftmost child, 0 in a leaf
//   5 + i*(kl+8)     key i (kl bytes), u32 right child, u32 data word
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "isam/lioerror.h"

namespace qvx {

constexpr int kLioHeaderSize = 250;
constexpr uint32_t kLioMagic = 310;
constexpr int kLioMaxKeyLength = 100;
constexpr int kLioMaxOrder = 12;
constexpr int kLioMaxDepth = 10;
constexpr uint16_t kLioStateClosed = 42;
constexpr uint16_t kLioTypeData = 6;
constexpr uint16_t kLioSerialFirst = 0x10;

// Header field offsets.
enum : int {
    kLhMagic = 0, kLhAreaSize = 4, kLhMembers = 8, kLhEnd = 12, kLhExtra = 16, kLhState = 18,
    kLhAllocated = 20, kLhInUse = 24, kLhDeleted = 28, kLhDeletedHead = 32, kLhKeys = 36,
    kLhRoot = 40, kLhLastSerial = 44, kLhDuplicates = 48, kLhDirection = 50, kLhKeyLength = 52,
    kLhType = 54, kLhOrder = 56, kLhNodeSize = 58, kLhUpdate = 60, kLhOpenCount = 64,
    kLhLockWord = 66, kLhLockEntries = 68, kLhLockTable = 70,
};

inline uint16_t LioU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t LioU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void LioPut16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void LioPut32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

struct LioFile;
struct LioFileSet;

// One node buffer of a pool.
struct LioBuffer {
    uint32_t address = 0;  // 0 = unused
    LioFile* owner = nullptr;
    uint64_t stamp = 0;    // wide: never wraps in practice
    uint32_t dirty = 0;
    uint8_t* node = nullptr;
};

struct LioPool {
    std::vector<LioBuffer> buffers;
    std::vector<uint8_t> storage;
    size_t nodeSize = 0;
};

// The control block of one member.
struct LioFile {
    uint8_t* header = nullptr;       // this member's 250-byte header image
    uint16_t counterSeen = 0;
    std::FILE* fp = nullptr;
    LioFile* member0 = nullptr;
    uint16_t mode = 0;
    uint32_t headerAreaSize = 0;
    // B-tree cursor and key geometry.
    uint16_t depth = 0;
    uint32_t path[kLioMaxDepth] = {};
    std::vector<uint8_t> currentKey;
    uint16_t callerKeyLength = 0;
    uint16_t comparedStart = 0;
    uint16_t maxKeys = 0;
    uint16_t reseek = 0;
    bool atEnd = false;              // the last step found no further key
    bool onKey = false;              // the current key is a stored key, not a search position
    // The leaf the cursor stands on, kept for the steps inside it: a copy of
    // its node, its key count and the cursor's place (-1: none kept). Kept
    // only for a leaf without children whose keys ascend.
    std::vector<uint8_t> leaf;
    int leafCount = 0;
    int leafIndex = -1;
    // The cursor's node is checked and copied at the first step inside it:
    // until then leafNode is its address and leafPending true.
    uint32_t leafNode = 0;
    bool leafPending = false;
    // Node pool.
    LioPool* pool = nullptr;
    std::unique_ptr<LioPool> ownPool;
    int poolKind = 0;                // 0 none, 1 own, 2 shared
    LioFileSet* set = nullptr;
};

// Header fields of a member.
inline uint16_t LioKeyLength(const LioFile* f) { return LioU16(f->header + kLhKeyLength); }
inline uint16_t LioOrder(const LioFile* f) { return LioU16(f->header + kLhOrder); }
inline uint16_t LioNodeSize(const LioFile* f) { return LioU16(f->header + kLhNodeSize); }
inline uint16_t LioType(const LioFile* f) { return LioU16(f->header + kLhType); }
inline bool LioIsData(const LioFile* f) { return LioType(f) == kLioTypeData; }
inline bool LioDuplicates(const LioFile* f) { return LioU16(f->header + kLhDuplicates) != 0; }
inline int LioDirection(const LioFile* f) { return static_cast<int16_t>(LioU16(f->header + kLhDirection)); }
inline uint32_t LioInUse(const LioFile* f) { return LioU32(f->header + kLhInUse); }
inline uint32_t LioRoot(const LioFile* f) { return LioU32(f->header + kLhRoot); }

void lioinit();
// Opens an ISAM file read-only; member 0's block, or nullptr (see LioLastError).
LioFile* lioopen(const char* path, int mode);
// 0, or -1 for a handle that is not member 0 (error 20) and for a data file
// whose close fails (error 9; an index file records it and answers 0).
int lioclose(LioFile* handle);
// Records in use (data member) or keys (index member).
int32_t liocount(LioFile* handle);
// Reads record `address` (from 1) of a data member or the node at byte offset
// `address` of an index member into buffer; returns the length read, or -1.
int lioread(LioFile* handle, uint32_t address, uint8_t* buffer);
// Node bytes through the member's cache; valid until the next lookup.
const uint8_t* liogetnode(LioFile* handle, uint32_t address);
int liosetmode(LioFile* handle, int mode);

// Node reads that went to the file since the start of the run.
uint64_t LioDiscReads();
// Puts the engine-wide defaults (pool kind and count, use counter) back to
// their initial values; only while no file is open. For tests.
void LioResetDefaults();

}  // namespace qvx
