// Movable global blocks of the portable core: owned bytes behind a handle.
// A handle (BlockHandle) owns its block; functions that only use a block
// take a GlobalBlock*. Lock/unlock keep a count for checks; the bytes never
// move while a block is alive.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace qvx {

// Allocation flags, with the Windows values.
enum : unsigned {
    kGmemMoveable = 0x0002,
    kGmemZeroInit = 0x0040,
    kGhnd = 0x0042,
};

struct GlobalBlock {
    std::vector<unsigned char> bytes;  // size() is the block's size
    unsigned flags = kGhnd;
    void* owner = nullptr;             // the owner window named at allocation
    int lockCount = 0;

    size_t size() const { return bytes.size(); }
    unsigned char* data() { return bytes.data(); }
    const unsigned char* data() const { return bytes.data(); }
    char* text() { return reinterpret_cast<char*>(bytes.data()); }
    const char* text() const { return reinterpret_cast<const char*>(bytes.data()); }
};

using BlockHandle = std::unique_ptr<GlobalBlock>;

// A new zero-filled block of `size` bytes; nullptr when memory runs out.
BlockHandle GlobalBlockAlloc(size_t size, unsigned flags = kGhnd, void* owner = nullptr);
// Resizes keeping the bytes (new bytes zeroed); false when memory runs out.
bool GlobalBlockReAlloc(GlobalBlock* block, size_t size);
// The block's first byte (never null for a live block, also of size 0), or
// nullptr for a null block. Pair each lock with UnlockBlock.
unsigned char* LockBlock(GlobalBlock* block);
void UnlockBlock(GlobalBlock* block);
size_t GlobalBlockSize(const GlobalBlock* block);

}  // namespace qvx
