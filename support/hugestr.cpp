/*
 * Text and memory routines that work in buffers the caller supplies, mostly thin layers over the C
 * library. The copies go through memmove, and only HugeReplace is told the buffer's capacity; for
 * the others the caller must have made room.
 */
#include "support/hugestr.h"

#include <cstring>

namespace qvx {

size_t HugeStrLen(const char* s) { return std::strlen(s); }

char* HugeStrCpy(char* dst, const char* src) {
    std::memmove(dst, src, std::strlen(src) + 1);
    return dst;
}

char* HugeStrNCpy(char* dst, const char* src, size_t n) {
    size_t len = 0;
    // The bound is tested before the byte is read, so `src` needs no terminator within its first n
    // bytes.
    while (len < n && src[len])
        ++len;
    std::memmove(dst, src, len);
    dst[len] = 0;
    return dst;
}

char* HugeStrCat(char* dst, const char* src) {
    HugeStrCpy(dst + std::strlen(dst), src);
    return dst;
}

int HugeStrNCmp(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x != y)
            return int(x) - int(y);
        if (!x)
            break;
    }
    return 0;
}

char* HugeStrStr(char* text, const char* find) { return std::strstr(text, find); }
const char* HugeStrStr(const char* text, const char* find) { return std::strstr(text, find); }

void* HugeMemSet(void* area, int byte, size_t n) { return std::memset(area, byte, n); }

void* HugeMemCpy(void* dst, const void* src, size_t n) {
    // In pieces, front to back, as the callers that slide a tail left expect;
    // memmove keeps any overlap safe.
    unsigned char* d = static_cast<unsigned char*>(dst);
    const unsigned char* s = static_cast<const unsigned char*>(src);
    // When dst lies inside the source, front-to-back pieces would spoil bytes not yet read: with d
    // = s + 10 and n = 40000, the first piece overwrites the start of the second.
    if (d > s && d < s + n)
        return std::memmove(dst, src, n);
    for (size_t done = 0; done < n;) {
        size_t piece = n - done < 32768 ? n - done : 32768;
        std::memmove(d + done, s + done, piece);
        done += piece;
    }
    return dst;
}

void* HugeMemCpy2(void* dst, const void* src, size_t n) { return HugeMemCpy(dst, src, n); }

void HugeTrimBlanks(char* text) {
    size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == ' ')
        text[--n] = 0;
}

int HugeReplace(char* text, size_t capacity, const char* find, const char* repl) {
    size_t fl = std::strlen(find), rl = std::strlen(repl);
    // An empty `find` would match at every position without end.
    if (fl == 0)
        return 1;
    size_t len = std::strlen(text);
    if (rl > fl) {
        // Check the grown size first so that a failure changes nothing.
        size_t count = 0;
        for (const char* p = std::strstr(text, find); p; p = std::strstr(p + fl, find))
            ++count;
        // Length 10 with two matches growing from 1 to 3 bytes needs 10 + 2 * 2 + 1 = 15.
        if (len + count * (rl - fl) + 1 > capacity)
            return 0;
    }
    char* p = text;
    while ((p = std::strstr(p, find)) != nullptr) {
        // Replacing "b" in "abcabc" by "xy" first moves 6 - 1 - 1 + 1 = 5 bytes, "cabc" and its
        // terminator.
        size_t tail = len - size_t(p - text) - fl + 1;  // with the terminator
        std::memmove(p + rl, p + fl, tail);
        std::memcpy(p, repl, rl);
        len = len - fl + rl;
        p += rl;
    }
    return 1;
}

}  // namespace qvx
