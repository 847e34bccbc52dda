/*
 * Wraps a zeroed byte vector as a handle-owned block; allocation and resizing report exhausted
 * memory by nullptr or false, and locking hands out the raw bytes while counting.
 */
#include "support/globalblock.h"

#include <new>
#include <stdexcept>

namespace qvx {

namespace {
// Keeps data() valid for a block of size 0.
void Reserve1(std::vector<unsigned char>& v) {
    if (v.capacity() == 0)
        v.reserve(1);
}
}  // namespace

BlockHandle GlobalBlockAlloc(size_t size, unsigned flags, void* owner) {
    try {
        BlockHandle h(new GlobalBlock);
        h->bytes.assign(size, 0);
        Reserve1(h->bytes);
        h->flags = flags;
        h->owner = owner;
        return h;
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (const std::length_error&) {
        return nullptr;
    }
}

bool GlobalBlockReAlloc(GlobalBlock* block, size_t size) {
    if (!block)
        return false;
    try {
        // A resize that throws leaves the old bytes and size in place. Growth past the capacity
        // can move the bytes, so take the pointer from LockBlock again; the lock count is not
        // consulted here.
        block->bytes.resize(size, 0);
        Reserve1(block->bytes);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

unsigned char* LockBlock(GlobalBlock* block) {
    if (!block)
        return nullptr;
    Reserve1(block->bytes);
    ++block->lockCount;
    return block->bytes.data();
}

void UnlockBlock(GlobalBlock* block) {
    // A surplus unlock is ignored, so the count stays at 0 or above.
    if (block && block->lockCount > 0)
        --block->lockCount;
}

size_t GlobalBlockSize(const GlobalBlock* block) { return block ? block->bytes.size() : 0; }

}  // namespace qvx
