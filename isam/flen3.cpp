/*
 * Opens ISAM files, checks their headers and hands out nodes and records. lioopen loads the header
 * images into one LioFileSet, gives each index member in use a key buffer and a buffer pool, and
 * returns member 0, the handle lioclose later takes. The B-tree layer asks liogetnode for nodes;
 * on a pool miss it calls lioread, which copies from the set's file window or refills that window
 * from disc. Pools are private to a member or shared between files, and the pool defaults,
 * open-member list and use counter are module globals that outlast a single file.
 */
#include "isam/flen3.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "support/hostfile.h"

namespace qvx {

// All members of one open file, allocated together.
struct LioFileSet {
    // The returned handle, member0, g_openMembers and the owner fields of pool buffers are raw
    // pointers to these elements, so a reallocation would leave them dangling.
    std::vector<LioFile> members;   // member 0 first; never resized after open
    // Each member's header points at its own slice. The file is opened for reading, so fields
    // changed here change only in memory.
    std::vector<uint8_t> images;    // header images of all slots
    std::FILE* fp = nullptr;
    bool data = false;
    // The last stretch of the file read: node and record reads inside it
    // are copied from memory (the files are only read).
    std::vector<uint8_t> window;
    // File offset of window[0]. Only the first windowLen bytes are valid, which may be fewer than
    // window.size(); a windowLen of 0 means nothing is held.
    long long windowAt = 0;
    size_t windowLen = 0;
};

namespace {

const char kModule[] = "Flen3";

#define FAIL(routine, error) lioseterror(kModule, (routine), (error), __LINE__)

bool g_initialised = false;
// Index members only; data files never enter. The list sizes the shared pool and decides when that
// pool may be freed.
std::vector<LioFile*> g_openMembers;
std::unique_ptr<LioPool> g_sharedPool;
int g_sharedCount = 30;
// Kind 1 is a pool of the member's own, kind 2 the shared one. Each successful setup stores its
// kind and count here, so the next index member opened follows the last one.
int g_defaultKind = 1;
int g_defaultCount = 30;
// Stamp given to a buffer at each use; a lower stamp means a longer idle buffer.
uint64_t g_useCounter = 0;
uint64_t g_discReads = 0;

// All nodes lie in one block cut into equal parts: with 512-byte nodes, buffer 2 starts at byte
// 1024. Neither vector may be resized later, because the node pointers refer into storage. Null
// stands for a bad size as well as for lack of memory.
std::unique_ptr<LioPool> MakePool(int count, size_t nodeSize) {
    if (count <= 0 || nodeSize == 0) return nullptr;
    std::unique_ptr<LioPool> p(new (std::nothrow) LioPool);
    if (!p) return nullptr;
    try {
        p->buffers.resize(static_cast<size_t>(count));
        p->storage.assign(static_cast<size_t>(count) * nodeSize, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    p->nodeSize = nodeSize;
    for (int i = 0; i < count; ++i) p->buffers[i].node = p->storage.data() + static_cast<size_t>(i) * nodeSize;
    return p;
}

// Forgets every buffer of the pool that holds a node of a member of `set`.
void DropBuffersOf(LioPool* pool, const LioFileSet* set) {
    if (!pool) return;
    for (LioBuffer& b : pool->buffers) {
        // This reads through the owner pointer, so it has to run while the owning set still
        // exists.
        if (b.owner && b.owner->set == set) {
            b.address = 0;
            b.owner = nullptr;
            b.stamp = 0;
            b.dirty = 0;
        }
    }
}

// Replaces the shared pool by one whose buffers fit the largest node of any open member or of m:
// with nodes of 512 and 1024 bytes open and 256 in m, each buffer gets 1024. Nodes cached in the
// former pool are lost, and pointers into it become invalid.
int SetupSharedPool(LioFile* m, int count) {
    size_t nodeSize = 0;
    for (LioFile* o : g_openMembers) nodeSize = std::max<size_t>(nodeSize, LioNodeSize(o));
    nodeSize = std::max<size_t>(nodeSize, LioNodeSize(m));
    if (nodeSize == 0 || count <= 0) return FAIL(kLioRtPoolSetup, kLioErrBadArgument);
    std::unique_ptr<LioPool> p = MakePool(count, nodeSize);
    if (!p) return FAIL(kLioRtPoolSetup, kLioErrNoMemory);
    // The new pool exists before the former one is destroyed, so a failed allocation leaves the
    // other members' pool intact. After this line their pool pointers dangle until the loop below
    // resets them.
    g_sharedPool = std::move(p);
    g_sharedCount = count;
    m->ownPool.reset();
    m->poolKind = 2;
    for (LioFile* o : g_openMembers)
        if (o->poolKind == 2) o->pool = g_sharedPool.get();
    m->pool = g_sharedPool.get();
    g_defaultKind = 2;
    g_defaultCount = count;
    return 0;
}

int SetupPool(LioFile* m, int kind, int count) {
    if (kind == 2) return SetupSharedPool(m, count);
    if (LioNodeSize(m) == 0 || count <= 0) return FAIL(kLioRtPoolSetup, kLioErrBadArgument);
    m->ownPool = MakePool(count, LioNodeSize(m));
    if (!m->ownPool) return FAIL(kLioRtPoolSetup, kLioErrNoMemory);
    m->pool = m->ownPool.get();
    m->poolKind = 1;
    g_defaultKind = 1;
    g_defaultCount = count;
    return 0;
}

void ReleaseMember(LioFile* m) {
    if (m->poolKind == 2) DropBuffersOf(g_sharedPool.get(), m->set);
    m->ownPool.reset();
    m->pool = nullptr;
    m->poolKind = 0;
    m->currentKey.clear();
    m->currentKey.shrink_to_fit();
    auto it = std::find(g_openMembers.begin(), g_openMembers.end(), m);
    if (it != g_openMembers.end()) g_openMembers.erase(it);
}

void ReleaseSet(LioFileSet* set) {
    // Clears the global references to the set but neither closes the file nor deletes the set;
    // callers do that afterwards. Slots that were never set up pass through too, which is why
    // ReleaseMember accepts a member absent from the list.
    for (LioFile& m : set->members) ReleaseMember(&m);
    // A shared pool may still hold nodes of this file left by the uncached path.
    DropBuffersOf(g_sharedPool.get(), set);
    if (g_openMembers.empty()) g_sharedPool.reset();
}

// Refuses header fields the engine cannot work with.
int CheckIndexHeader(const uint8_t* h) {
    int kl = LioU16(h + kLhKeyLength);
    int order = LioU16(h + kLhOrder);
    int type = LioU16(h + kLhType);
    int dir = static_cast<int16_t>(LioU16(h + kLhDirection));
    bool dups = LioU16(h + kLhDuplicates) != 0;
    if (kl > kLioMaxKeyLength) return kLioErrKeyTooLong;
    // Duplicates take four bytes of the key for the serial number, so five is the least that
    // leaves a byte of real key.
    if (kl < 1 || (dups && kl < 5)) return kLioErrBadArgument;
    if (order < 1 || order > kLioMaxOrder) return kLioErrBadArgument;
    // An entry is the key plus a child and a data word, eight bytes together, and a node holds up
    // to twice the order of them. Key length 20 and order 9 give 28 * 18 + 6 = 510. The B-tree
    // layer computes entry positions from these fields, so a size that disagrees would let it
    // index outside the node.
    if (LioU16(h + kLhNodeSize) != (kl + 8) * 2 * order + 6) return kLioErrBadArgument;
    if (dir != 1 && dir != -1) return kLioErrBadArgument;
    int kt = type & 0x0F;
    int span = kl - (dups ? 4 : 0);
    if (kt != 1 && kt != 3 && kt != 4 && kt != 5) return kLioErrBadArgument;
    if ((type & ~0x1F) != 0) return kLioErrBadArgument;
    // Types 3 and 4 are compared as 16-bit and 32-bit integers, so the key without its serial must
    // be that wide.
    if ((kt == 3 && span < 2) || (kt == 4 && span < 4)) return kLioErrBadArgument;
    return 0;
}

int SetupIndexMember(LioFile* m, uint16_t workingMode) {
    int bad = CheckIndexHeader(m->header);
    if (bad) return FAIL(kLioRtSetupMember, bad);
    int kl = LioKeyLength(m);
    try {
        m->currentKey.assign(static_cast<size_t>(kl), 0);
    } catch (const std::bad_alloc&) {
        return FAIL(kLioRtSetupMember, kLioErrNoMemory);
    }
    // Sets what callers pass and where comparison begins. With duplicates and a stored length of
    // 24, a trailing serial gives 20 and start 0, a leading one 24 and start 4; both compare 20
    // bytes.
    if (!LioDuplicates(m)) {
        m->callerKeyLength = static_cast<uint16_t>(kl);
        m->comparedStart = 0;
    } else if (LioType(m) & kLioSerialFirst) {
        m->callerKeyLength = static_cast<uint16_t>(kl);
        m->comparedStart = 4;
    } else {
        m->callerKeyLength = static_cast<uint16_t>(kl - 4);
        m->comparedStart = 0;
    }
    m->maxKeys = static_cast<uint16_t>(2 * LioOrder(m));
    LioFile* m0 = m->member0;
    // Starting equal to the header's counter keeps the first step from descending again; a later
    // difference makes the B-tree layer reseek.
    m0->counterSeen = LioU16(m0->header + kLhUpdate);
    // Must be stored before the pool is chosen below, which tests bit 0x80.
    m0->mode = workingMode;
    // Depth 0 marks a cursor never positioned, so lionext starts at the first key and lioprev at
    // the last.
    m->depth = 0;
    std::fill(std::begin(m->path), std::end(m->path), 0u);
    // Covers all allocated slots, used or not; lioread refuses node addresses below it.
    m->headerAreaSize = LioU16(m0->header + kLhAllocated) * static_cast<uint32_t>(kLioHeaderSize);
    LioPut32(m0->header + kLhAreaSize, m->headerAreaSize);
    try {
        g_openMembers.push_back(m);
    } catch (const std::bad_alloc&) {
        return FAIL(kLioRtOpen, kLioErrNoMemory);
    }
    // With bit 0x80 set liogetnode uses only the first buffer, so one is enough.
    int rc = (m0->mode & 0x80) ? SetupPool(m, 2, 1) : SetupPool(m, g_defaultKind, g_defaultCount);
    if (rc < 0) return FAIL(kLioRtOpen, kLioErrPoolSetup);
    return 0;
}

}  // namespace

void lioinit() {
    if (g_initialised) return;
    g_initialised = true;
    g_defaultKind = 1;
    g_defaultCount = 30;
    g_sharedCount = 30;
    g_useCounter = 0;
}

void LioResetDefaults() {
    // Open index members may point into the shared pool, and their buffers carry stamps from the
    // counter, so nothing is reset until the last one is released.
    if (!g_openMembers.empty()) return;
    g_sharedPool.reset();
    g_defaultKind = 1;
    g_defaultCount = 30;
    g_sharedCount = 30;
    g_useCounter = 0;
}

uint64_t LioDiscReads() { return g_discReads; }

LioFile* lioopen(const char* path, int mode) {
    lioinit();
    if (!path) {
        FAIL(kLioRtOpen, kLioErrNoFile);
        return nullptr;
    }
    // A failure that leaves errno at 0 is reported as a missing file, so a stale value must not
    // remain.
    errno = 0;
    std::FILE* fp = HostFopen(path, "rb");
    if (!fp) {
        FAIL(kLioRtOpen, errno == ENOENT || errno == ENOTDIR || errno == 0 ? kLioErrNoFile : kLioErrOpen);
        return nullptr;
    }
    uint8_t first[kLioHeaderSize];
    if (std::fread(first, 1, kLioHeaderSize, fp) != static_cast<size_t>(kLioHeaderSize)) {
        std::fclose(fp);
        FAIL(kLioRtOpen, kLioErrFirstHeader);
        return nullptr;
    }
    if (LioU32(first + kLhMagic) != kLioMagic) {
        std::fclose(fp);
        FAIL(kLioRtOpen, kLioErrBadMagic);
        return nullptr;
    }
    bool data = LioU16(first + kLhType) == kLioTypeData;
    // An index file may reserve more header slots than it uses: with 8 allocated and 3 members, 8
    // images are loaded but only 3 are set up.
    uint32_t allocated = data ? 1 : LioU16(first + kLhAllocated);
    uint32_t members = data ? 1 : LioU32(first + kLhMembers);
    if (!data && (allocated < 1 || members < 1 || members > allocated)) {
        std::fclose(fp);
        FAIL(kLioRtOpen, kLioErrBadArgument);
        return nullptr;
    }
    if (data && LioU16(first + kLhNodeSize) == 0) {
        std::fclose(fp);
        FAIL(kLioRtOpen, kLioErrBadArgument);
        return nullptr;
    }
    std::unique_ptr<LioFileSet> set(new (std::nothrow) LioFileSet);
    if (!set) {
        std::fclose(fp);
        FAIL(kLioRtOpen, kLioErrControlBlocks);
        return nullptr;
    }
    try {
        set->members.resize(allocated);
        set->images.assign(static_cast<size_t>(allocated) * kLioHeaderSize, 0);
    } catch (const std::bad_alloc&) {
        std::fclose(fp);
        FAIL(kLioRtOpen, kLioErrControlBlocks);
        return nullptr;
    }
    set->fp = fp;
    set->data = data;
    for (uint32_t i = 0; i < allocated; ++i) {
        LioFile& m = set->members[i];
        m.header = set->images.data() + static_cast<size_t>(i) * kLioHeaderSize;
        m.fp = fp;
        m.member0 = &set->members[0];
        m.set = set.get();
    }
    // Callers cannot request 0x80, 0x10 is dropped for index files, and 0x40 is always added: 0x92
    // becomes 0x42 for an index and 0x52 for a data file.
    uint16_t workingMode = static_cast<uint16_t>(((mode & ~0x80) & (data ? 0xFFFF : ~0x10)) | 0x40);
    size_t area = static_cast<size_t>(allocated) * kLioHeaderSize;
    if (std::fseek(fp, 0, SEEK_SET) != 0) {
        FAIL(kLioRtOpen, kLioErrSeek);
        std::fclose(fp);
        FAIL(kLioRtOpen, kLioErrHeaderArea);
        return nullptr;
    }
    if (std::fread(set->images.data(), 1, area, fp) != area) {
        FAIL(kLioRtOpen, kLioErrReadShort);
        std::fclose(fp);
        FAIL(kLioRtOpen, kLioErrHeaderArea);
        return nullptr;
    }
    LioFile* m0 = &set->members[0];
    // A file not marked closed still opens, with the error recorded. Mode 0x82 makes liogetnode
    // bypass cached nodes and makes the liosetmode call below check the lock fields.
    if (LioU16(m0->header + kLhState) != kLioStateClosed) {
        FAIL(kLioRtOpen, kLioErrNotClosed);
        workingMode = 0x82;
    }
    if (data) {
        m0->headerAreaSize = kLioHeaderSize;
        m0->mode = workingMode;
    } else {
        for (uint32_t i = 0; i < members; ++i) {
            if (SetupIndexMember(&set->members[i], workingMode) < 0) {
                // Must come before the set is destroyed on return, since g_openMembers and the
                // shared pool may already point into it.
                ReleaseSet(set.get());
                std::fclose(fp);
                return nullptr;
            }
        }
    }
    if (liosetmode(m0, workingMode) < 0) {
        ReleaseSet(set.get());
        std::fclose(fp);
        FAIL(kLioRtOpen, 0);
        return nullptr;
    }
    // From here the caller owns the set through the handle, and lioclose deletes it.
    set.release();
    return m0;
}

int liosetmode(LioFile* handle, int mode) {
    if (!handle || !handle->member0) return FAIL(kLioRtSetMode, kLioErrBadArgument);
    LioFile* m0 = handle->member0;
    // Mode 0 only queries. Once 0x80 is set the mode no longer changes: the call checks for locks
    // and answers 0 or -1.
    if (mode == 0) return m0->mode;
    int requested = (mode & ~0x80) | 0x40;
    if (m0->mode & 0x80) {
        const uint8_t* h = m0->header;
        if (m0->set->data && LioU16(h + kLhOpenCount) > 1) {
            // The stored entry count is capped by the six-byte entries that fit in the header, so
            // the scan stays inside the image.
            int entries = std::min<int>(LioU16(h + kLhLockEntries), (kLioHeaderSize - kLhLockTable) / 6);
            for (int i = 0; i < entries; ++i) {
                const uint8_t* e = h + kLhLockTable + 6 * i;
                if (LioU32(e) != 0 && LioU16(e + 4) != 0) return FAIL(kLioRtSetMode, kLioErrLockEntry);
            }
        }
        if (LioU16(h + kLhLockWord) != 0) return FAIL(kLioRtSetMode, kLioErrLocked);
        return 0;
    }
    // Bit 0x08 implies 0x04: a request of 0x08 ends as 0x4C.
    if (requested & 0x08) requested |= 0x04;
    m0->mode = static_cast<uint16_t>((m0->mode & 0x80) | requested);
    return m0->mode;
}

int lioclose(LioFile* handle) {
    // Only member 0 is accepted, because closing frees the whole set and with it every member's
    // handle.
    if (!handle || !handle->set || handle != &handle->set->members[0]) return FAIL(kLioRtClose, kLioErrBadArgument);
    LioFileSet* set = handle->set;
    uint8_t* h = handle->header;
    uint16_t open = LioU16(h + kLhOpenCount);
    LioPut16(h + kLhOpenCount, open ? open - 1 : 0);
    if (handle->mode & 0x40) LioPut16(h + kLhLockWord, 0);
    int result = 0;
    if (!set->data) ReleaseSet(set);
    // A failed close is recorded; only a data file answers -1 for it.
    if (std::fclose(set->fp) != 0) {
        FAIL(kLioRtClose, kLioErrClose);
        if (set->data) result = -1;
    }
    delete set;
    return result;
}

int32_t liocount(LioFile* handle) {
    if (!handle || !handle->header) return FAIL(kLioRtCount, kLioErrBadArgument);
    return static_cast<int32_t>(LioU32(handle->header + (LioIsData(handle) ? kLhInUse : kLhKeys)));
}

int lioread(LioFile* handle, uint32_t address, uint8_t* buffer) {
    if (!handle || !handle->header || !buffer) return FAIL(kLioRtRead, kLioErrBadArgument);
    size_t len = LioNodeSize(handle);
    long long offset;
    // For data files the address is a record number from 1, so record 3 of length 100 starts 200
    // bytes after the header and extra area. For index files it is a byte offset.
    if (LioIsData(handle)) {
        if (address == 0 || address > LioInUse(handle)) return FAIL(kLioRtRead, kLioErrBadArgument);
        offset = kLioHeaderSize + static_cast<long long>(LioU16(handle->header + kLhExtra)) +
                 static_cast<long long>(address - 1) * static_cast<long long>(len);
    } else {
        if (address < handle->member0->headerAreaSize) return FAIL(kLioRtRead, kLioErrBadArgument);
        offset = address;
    }
    if (offset > 0x7FFFFFFFLL) return FAIL(kLioRtSeekRead, kLioErrSeek);
    LioFileSet* set = handle->set;
    if (set && offset >= set->windowAt && offset + static_cast<long long>(len) <= set->windowAt + static_cast<long long>(set->windowLen)) {
        std::memcpy(buffer, set->window.data() + (offset - set->windowAt), len);
        return static_cast<int>(len);
    }
    // A stretch of 16 KB from the 4 KB block holding the offset.
    const size_t kWindow = 16 * 1024;
    // For offset 10000 and length 512 the read starts at 8192 and takes 16384 bytes; a length of
    // 16000 raises that to 17808, so the request always fits.
    long long at = offset & ~static_cast<long long>(4095);
    size_t want = std::max(kWindow, static_cast<size_t>(offset - at) + len);
    if (set) {
        // Emptied before the buffer is touched, so a failed seek cannot leave the former range
        // describing other bytes.
        set->windowLen = 0;
        try {
            if (set->window.size() < want) set->window.resize(want);
        } catch (const std::bad_alloc&) {
            // Without memory for the window, the request is read straight into the caller's buffer
            // below.
            set = nullptr;
        }
    }
    if (!set) {
        if (std::fseek(handle->fp, static_cast<long>(offset), SEEK_SET) != 0) return FAIL(kLioRtSeekRead, kLioErrSeek);
        if (std::fread(buffer, 1, len, handle->fp) != len) return FAIL(kLioRtSeekRead, kLioErrReadShort);
        return static_cast<int>(len);
    }
    if (std::fseek(handle->fp, static_cast<long>(at), SEEK_SET) != 0) return FAIL(kLioRtSeekRead, kLioErrSeek);
    // A short count is normal near the end of the file; it fails only when the requested bytes
    // themselves are missing.
    size_t got = std::fread(set->window.data(), 1, want, handle->fp);
    set->windowAt = at;
    set->windowLen = got;
    if (offset + static_cast<long long>(len) > at + static_cast<long long>(got))
        return FAIL(kLioRtSeekRead, kLioErrReadShort);
    std::memcpy(buffer, set->window.data() + (offset - at), len);
    return static_cast<int>(len);
}

// The pointer belongs to the pool and holds only until its buffer is reused, in uncached mode by
// the next call on that pool. Callers copy what they need to keep.
const uint8_t* liogetnode(LioFile* handle, uint32_t address) {
    if (!handle || !handle->pool || LioIsData(handle)) {
        FAIL(kLioRtCacheLookup, kLioErrBadArgument);
        return nullptr;
    }
    LioPool* pool = handle->pool;
    if (pool->buffers.empty() || pool->nodeSize < LioNodeSize(handle)) {
        FAIL(kLioRtCacheLookup, kLioErrBadArgument);
        return nullptr;
    }
    if (handle->member0->mode & 0x80) {
        // Uncached: read into the first buffer, keeping its descriptor true.
        LioBuffer& b = pool->buffers[0];
        // Cleared before the read, so a failed one cannot leave the buffer labelled with a node it
        // no longer holds.
        b.address = 0;
        b.owner = nullptr;
        ++g_discReads;
        if (lioread(handle, address, b.node) != static_cast<int>(LioNodeSize(handle))) return nullptr;
        b.address = address;
        b.owner = handle;
        b.stamp = g_useCounter++;
        b.dirty = 0;
        return b.node;
    }
    LioBuffer* victim = &pool->buffers[0];
    // Picks the least recently used buffer while looking for a hit: stamps 7, 3 and 9 with the
    // counter at 10 select the second. Dropped buffers have stamp 0 and so go first.
    uint64_t lowest = g_useCounter;
    for (LioBuffer& b : pool->buffers) {
        // The owner must match too, since members of different files can share a pool and use
        // equal addresses.
        if (b.address == address && b.owner == handle && address != 0) {
            b.stamp = g_useCounter++;
            return b.node;
        }
        if (b.stamp < lowest) {
            victim = &b;
            lowest = b.stamp;
        }
    }
    victim->address = 0;
    victim->owner = nullptr;
    victim->stamp = 0;
    // Counts pool misses, including those lioread answers from its window.
    ++g_discReads;
    if (lioread(handle, address, victim->node) != static_cast<int>(LioNodeSize(handle))) return nullptr;
    victim->address = address;
    victim->owner = handle;
    victim->dirty = 0;
    victim->stamp = g_useCounter++;
    return victim->node;
}

}  // namespace qvx
