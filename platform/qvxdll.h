// The utility library: owner-tagged global blocks, lists and arrays of them,
// whole-file reading, path cutting and window rectangles in profile files.
// The window-dependent operations (window data, window text, the printer,
// the printing abort box) are declared in platform/win32/qvxdll_win.h.
//
// Ownership: a BlockHandle owns its block. A list owns its items; Append
// takes a block over only on success, Replace hands the old block back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/globalblock.h"

namespace qvx {

// A list of separately allocated blocks; `count` is read by callers.
// A value-initialised head ({}) is an empty list.
struct ListGlobal {
    int32_t count = 0;
    std::vector<BlockHandle> items;
};

// Equal-size elements in one block: callers set elemSize before the first
// add and read element i at offset elemSize * i of the locked block.
struct ArrayGlobal {
    int32_t count = 0;
    int32_t elemSize = 0;
    BlockHandle block;
};

// A rectangle in pixels.
struct QvxRect {
    long left = 0, top = 0, right = 0, bottom = 0;
};

BlockHandle QvxGlobalAlloc(void* owner, unsigned flags, size_t size);
unsigned char* QvxGlobalLock(void* owner, GlobalBlock* block);
void QvxGlobalUnlock(void* owner, GlobalBlock* block);
unsigned char* QvxGlobalLockRef(void* owner, BlockHandle* ref);
void QvxGlobalUnlockRef(void* owner, BlockHandle* ref);
BlockHandle QvxGlobalCopy(void* owner, const GlobalBlock* block);
// A new terminated block: the first text (or the first block's text) then
// the second (or the second block's). The blocks stay the caller's. `flag`
// marks the extension of a list's last chunk; it changes nothing here.
BlockHandle QvxGlobalConcat(void* owner, const char* text1, const GlobalBlock* block1,
                             const char* text2, const GlobalBlock* block2, int flag);
// The whole file with a terminating NUL; nullptr when it cannot be read.
BlockHandle QvxReadFileGlobal(void* owner, const char* path, int reserved);

// Cuts a file path in place to its directory ("D:\a\b.txt" -> "D:\a";
// a drive root keeps its backslash: "D:\b.txt" -> "D:\").
void QvxPathToDir(char* path);
// Makes the path a directory path ending in "\"; 0 when it does not fit.
int QvxPathToDirSlash(char* path, size_t size);
// Makes the directory current (a trailing backslash is dropped except at a
// drive root). 1 on success.
int QvxSetCurrentDir(const char* dir);

GlobalBlock* QvxListGlobalNew(void* owner, ListGlobal* list, unsigned flags, size_t size);
// A copy of `size` bytes of data (size 0: a text with its terminator).
int QvxListGlobalAdd(void* owner, ListGlobal* list, unsigned flags, size_t size,
                     const void* data, int reserved);
int QvxListGlobalAppend(void* owner, ListGlobal* list, BlockHandle& block);
GlobalBlock* QvxListGlobalGet(void* owner, ListGlobal* list, long index);
unsigned char* QvxListGlobalLock(void* owner, ListGlobal* list, long index);
void QvxListGlobalUnlock(void* owner, ListGlobal* list, long index);
// Puts `block` in place and answers the old block; nullptr on failure
// (a bad index or an empty block), and `block` stays the caller's.
BlockHandle QvxListGlobalReplace(void* owner, ListGlobal* list, long index, BlockHandle& block);
void QvxListGlobalFree(void* owner, ListGlobal* list);

int QvxArrayGlobalAdd(void* owner, ArrayGlobal* array, const void* element);
void QvxArrayGlobalFree(void* owner, ArrayGlobal* array);

// Profile form "%d,%d,%d,%d" = top, left, bottom, right. A missing,
// malformed or negative entry, or one that lies wholly outside `bounds`
// (when given), leaves `out` unchanged and answers false.
bool QvxReadRectProfile(const char* section, const char* key, QvxRect* out,
                        const QvxRect* bounds, const char* profile);
bool QvxWriteRectProfile(const char* section, const char* key, const QvxRect& rect,
                         const char* profile);

}  // namespace qvx
