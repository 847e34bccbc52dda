/*
 * Keeps owned memory blocks and collects them in lists and arrays, and adds whole-file reading,
 * path cutting and rectangle entries in profiles. A list holds one handle per item and an array
 * packs its elements into a single block; both carry a count that is updated together with the
 * storage. Allocations are held in handles, so a function that gives up early drops its block with
 * the handle.
 */
#include "platform/qvxdll.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "support/hostfile.h"
#include "support/host.h"
#include "support/vuutil.h"

#ifdef _WIN32
#include <direct.h>
#define QVX_CHDIR _chdir
#else
#include <unistd.h>
#define QVX_CHDIR chdir
#endif

namespace qvx {

BlockHandle QvxGlobalAlloc(void* owner, unsigned flags, size_t size) {
    return GlobalBlockAlloc(size, flags, owner);
}

unsigned char* QvxGlobalLock(void* owner, GlobalBlock* block) { return LockBlock(block); }
void QvxGlobalUnlock(void* owner, GlobalBlock* block) { UnlockBlock(block); }

unsigned char* QvxGlobalLockRef(void* owner, BlockHandle* ref) {
    return ref ? LockBlock(ref->get()) : nullptr;
}

void QvxGlobalUnlockRef(void* owner, BlockHandle* ref) {
    if (ref)
        UnlockBlock(ref->get());
}

BlockHandle QvxGlobalCopy(void* owner, const GlobalBlock* block) {
    if (!block)
        return nullptr;
    BlockHandle h = GlobalBlockAlloc(block->size(), block->flags, owner);
    if (h && block->size())
        std::memcpy(h->data(), block->data(), block->size());
    return h;
}

namespace {
// The text of a block: up to its terminator or its end.
size_t BlockTextLen(const GlobalBlock* b) {
    // Bounding the search by the block size lets a block without a terminator count in full; the
    // bytes "ab", NUL, "c" give 2.
    const void* z = std::memchr(b->data(), 0, b->size());
    return z ? size_t(static_cast<const unsigned char*>(z) - b->data()) : b->size();
}
}  // namespace

BlockHandle QvxGlobalConcat(void* owner, const char* text1, const GlobalBlock* block1,
                             const char* text2, const GlobalBlock* block2, int flag) {
    const char* a = text1 ? text1 : block1 ? block1->text() : "";
    size_t al = text1 ? std::strlen(text1) : block1 ? BlockTextLen(block1) : 0;
    const char* b = text2 ? text2 : block2 ? block2->text() : "";
    size_t bl = text2 ? std::strlen(text2) : block2 ? BlockTextLen(block2) : 0;
    // The extra byte is not written below, so the terminator depends on kGhnd zero-filling the
    // block; "ab" and "cde" take 6 bytes.
    BlockHandle h = GlobalBlockAlloc(al + bl + 1, kGhnd, owner);
    if (!h)
        return nullptr;
    std::memcpy(h->data(), a, al);
    std::memcpy(h->data() + al, b, bl);
    return h;
}

BlockHandle QvxReadFileGlobal(void* owner, const char* path, int reserved) {
    if (!path)
        return nullptr;
    FILE* f = HostFopen(path, "rb");
    if (!f)
        return nullptr;
    long size = handlefilesize(f);
    // An empty file still gets a one-byte block, and a short read drops the block, so a partly
    // read file is not returned.
    BlockHandle h = size >= 0 ? GlobalBlockAlloc(size_t(size) + 1, kGhnd, owner) : nullptr;
    if (h && size > 0 && std::fread(h->data(), 1, size_t(size), f) != size_t(size))
        h.reset();
    std::fclose(f);
    return h;
}

void QvxPathToDir(char* path) {
    size_t len = std::strlen(path);
    size_t cut = len;
    // cut ends just past the last separator: 5 for "D:\a\b.txt", 0 for a bare file name, which
    // leaves an empty path.
    while (cut > 0 && path[cut - 1] != '\\' && path[cut - 1] != '/' && path[cut - 1] != ':')
        --cut;
    if (cut == 0) {
        path[0] = 0;
        return;
    }
    // Keep the separator of a root ("D:\", "\") and a drive's colon.
    bool root = path[cut - 1] == ':' || cut == 1 || (cut == 3 && path[1] == ':');
    path[root ? cut : cut - 1] = 0;
}

int QvxPathToDirSlash(char* path, size_t size) {
    size_t len = std::strlen(path);
    if (len == 0 || path[len - 1] == '\\')
        return 1;
    // One byte for the backslash and one for the terminator: a 5-character path needs a size of 7.
    if (len + 2 > size)
        return 0;
    path[len] = '\\';
    path[len + 1] = 0;
    return 1;
}

int QvxSetCurrentDir(const char* dir) {
    std::string d = dir ? dir : "";
    // A lone "\" and a three-character drive root keep their separator, since without it they
    // would name something else.
    if (d.size() > 1 && (d.back() == '\\' || d.back() == '/') && !(d.size() == 3 && d[1] == ':'))
        d.pop_back();
    if (d.empty())
        return 0;
#ifndef _WIN32
    for (char& c : d)
        if (c == '\\')
            c = '/';
#endif
    return QVX_CHDIR(d.c_str()) == 0;
}

GlobalBlock* QvxListGlobalNew(void* owner, ListGlobal* list, unsigned flags, size_t size) {
    if (!list)
        return nullptr;
    BlockHandle h = GlobalBlockAlloc(size, flags, owner);
    if (!h)
        return nullptr;
    // Taken before the append, which on success moves the block out of h; on failure h still owns
    // it and frees it on return.
    GlobalBlock* b = h.get();
    return QvxListGlobalAppend(owner, list, h) ? b : nullptr;
}

int QvxListGlobalAdd(void* owner, ListGlobal* list, unsigned flags, size_t size,
                     const void* data, int reserved) {
    if (!list || !data)
        return 0;
    if (size == 0)
        size = std::strlen(static_cast<const char*>(data)) + 1;
    BlockHandle h = GlobalBlockAlloc(size, flags, owner);
    if (!h)
        return 0;
    std::memcpy(h->data(), data, size);
    return QvxListGlobalAppend(owner, list, h);
}

int QvxListGlobalAppend(void* owner, ListGlobal* list, BlockHandle& block) {
    if (!list || !block)
        return 0;
    try {
        // The slot is made first because growing the vector can throw; the block moves only
        // afterwards, so after a failure the caller still owns it.
        list->items.push_back(nullptr);
    } catch (...) {
        return 0;
    }
    list->items.back() = std::move(block);
    list->count = int32_t(list->items.size());
    return 1;
}

// Lock, unlock and replace rely on this range check, which turns a bad index into null.
GlobalBlock* QvxListGlobalGet(void* owner, ListGlobal* list, long index) {
    if (!list || index < 0 || size_t(index) >= list->items.size())
        return nullptr;
    return list->items[size_t(index)].get();
}

unsigned char* QvxListGlobalLock(void* owner, ListGlobal* list, long index) {
    return LockBlock(QvxListGlobalGet(owner, list, index));
}

void QvxListGlobalUnlock(void* owner, ListGlobal* list, long index) {
    UnlockBlock(QvxListGlobalGet(owner, list, index));
}

BlockHandle QvxListGlobalReplace(void* owner, ListGlobal* list, long index, BlockHandle& block) {
    if (!block || !QvxListGlobalGet(owner, list, index))
        return nullptr;
    BlockHandle old = std::move(list->items[size_t(index)]);
    list->items[size_t(index)] = std::move(block);
    return old;
}

void QvxListGlobalFree(void* owner, ListGlobal* list) {
    if (!list)
        return;
    list->items.clear();
    list->items.shrink_to_fit();
    list->count = 0;
}

int QvxArrayGlobalAdd(void* owner, ArrayGlobal* array, const void* element) {
    if (!array || !element || array->elemSize <= 0 || array->count < 0)
        return 0;
    size_t es = size_t(array->elemSize);
    // With 3 elements of 8 bytes, need is 32 and the new one lands at offset 24. Growth stops at
    // that exact size, and count rises only after the copy, so a failed allocation leaves it
    // unchanged.
    size_t need = (size_t(array->count) + 1) * es;
    if (!array->block) {
        array->block = GlobalBlockAlloc(need, kGhnd, owner);
        if (!array->block)
            return 0;
    } else if (array->block->size() < need) {
        if (!GlobalBlockReAlloc(array->block.get(), need))
            return 0;
    }
    std::memcpy(array->block->data() + size_t(array->count) * es, element, es);
    ++array->count;
    return 1;
}

void QvxArrayGlobalFree(void* owner, ArrayGlobal* array) {
    if (!array)
        return;
    // elemSize stays, so the head can take new elements straight away.
    array->block.reset();
    array->count = 0;
}

bool QvxReadRectProfile(const char* section, const char* key, QvxRect* out,
                        const QvxRect* bounds, const char* profile) {
    if (!out)
        return false;
    std::string v = host().ProfileString(section, key, "", profile ? profile : "");
    long top, left, bottom, right;
    char tail;
    // tail catches anything after the fourth number: "1,2,30,40" converts 4 fields, "1,2,30,40x"
    // converts 5 and is refused.
    if (std::sscanf(v.c_str(), "%ld,%ld,%ld,%ld%c", &top, &left, &bottom, &right, &tail) != 4)
        return false;
    if (top < 0 || left < 0 || bottom < 0 || right < 0 || right <= left || bottom <= top)
        return false;
    // Edges that merely touch count as outside: a left equal to the right bound is refused.
    if (bounds && (left >= bounds->right || top >= bounds->bottom || right <= bounds->left ||
                   bottom <= bounds->top))
        return false;
    out->left = left;
    out->top = top;
    out->right = right;
    out->bottom = bottom;
    return true;
}

bool QvxWriteRectProfile(const char* section, const char* key, const QvxRect& rect,
                         const char* profile) {
    char buf[64];
    // The order must match the reader's: left 10, top 20, right 110, bottom 220 is stored as
    // "20,10,220,110".
    std::snprintf(buf, sizeof buf, "%ld,%ld,%ld,%ld", rect.top, rect.left, rect.bottom, rect.right);
    return host().ProfileWrite(section, key, buf, profile ? profile : "");
}

}  // namespace qvx
