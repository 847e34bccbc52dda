// Large-buffer text routines for texts that can exceed 64 KB (record texts,
// report tables, SGML chunks). None allocates.
#pragma once

#include <cstddef>

namespace qvx {

size_t HugeStrLen(const char* s);
char* HugeStrCpy(char* dst, const char* src);
// Copies at most n bytes, stopping at the source's terminator, and ends the
// copy with a terminator (at n when the source is longer): dst holds n + 1.
char* HugeStrNCpy(char* dst, const char* src, size_t n);
char* HugeStrCat(char* dst, const char* src);
// Compares at most n bytes, stopping at a terminator or the first difference:
// 0 when equal, else the difference of the first differing bytes (unsigned).
int HugeStrNCmp(const char* a, const char* b, size_t n);
// First occurrence of `find`, or nullptr (an empty `find` matches at once).
char* HugeStrStr(char* text, const char* find);
const char* HugeStrStr(const char* text, const char* find);
void* HugeMemSet(void* area, int byte, size_t n);
// Overlapping areas are allowed.
void* HugeMemCpy(void* dst, const void* src, size_t n);
void* HugeMemCpy2(void* dst, const void* src, size_t n);
void HugeTrimBlanks(char* text);
// Replaces every occurrence left to right, never rescanning an inserted
// replacement; an empty replacement deletes; an empty `find` changes
// nothing. `capacity` is the buffer's size with the terminator: when the
// result would not fit, the text is left as it was and 0 is answered.
int HugeReplace(char* text, size_t capacity, const char* find, const char* repl);

}  // namespace qvx
