// Bounded text routines, paths, files and memory with error boxes.
// Texts are single-byte and zero-terminated; a blank is the space only.
// Paths use backslashes on every build ("/" is also taken as a separator).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "support/globalblock.h"

namespace qvx {

// Copies at most n bytes, stopping after the terminator; when n runs out
// first no terminator is added (fixed-width fields).
void copyupto(char* dst, const char* src, size_t n);
// The terminated form: at most size - 1 bytes and a terminator (size > 0).
void copyuptoz(char* dst, const char* src, size_t size);
void copybytes(void* dst, const void* src, size_t n);
void fillbytes(void* area, size_t n, int byte);  // count before value
void swaplong(int32_t* a, int32_t* b);
// 1 when a and b agree in their first n characters; the end of either text
// within n ends the test as agreement. 0 at the first difference.
int sameupto(const char* a, const char* b, size_t n);
int sameuptonocase(const char* a, const char* b, size_t n);
int sameuptonocase2(const char* a, const char* b, size_t n);
void trimblanks(char* text);
void trimchar(char* text, char c);
void trimcrlf(char* text);
// Ends the text right after the first `find`; its length, or 0 (unchanged).
size_t cutaftertext(char* text, const char* find);
// Ends the text at the first `c`; that position, or nullptr.
char* cutatchar(char* text, char c);
// Deletes every `find` with the n characters after it (fewer at the end).
void removetextandtail(char* text, const char* find, size_t n);
// Replaces the first (bAll: every) `find`, in place, while the text after
// the next replacement stays shorter than `limit`. Answers the replacements.
int replacetext(char* text, size_t limit, const char* find, const char* repl, int bAll);
int isallchar(const char* text, char c);
int iscontrolbyte(int byte);  // record-text control bytes 14..21
int isdecimal(const char* text);
long roundoff(double x);      // halves away from zero
// A language string with its "%ld" (or "%d") conversions filled in order
// with a, then b; every other '%' stays as it stands ("%%" gives '%'), so a
// translated text can never act as a format of its own.
std::string formatnumbers(const char* pattern, long a, long b = 0);
int allowatomtype211();

// Replaces (or adds) the extension of the path's last component. `size` is
// the buffer's size; 0 when the result does not fit (path unchanged).
int setextension(char* path, size_t size, const char* ext);
// Splits at the last ":" or "\": dir gets up to and including it, name the
// rest. Each output is cut to its size. 
void splitpath(char* dir, size_t dirSize, char* name, size_t nameSize, const char* path);
// Appends "\" unless empty or already there, then collapseslashes; 0 when
// it does not fit (path unchanged).
int endpathslash(char* path, size_t size);
int isuncpath(const char* path);
// One left-to-right pass: the second of two backslashes is removed and the
// scan moves on by one; a leading pair (network path) stays.
void collapseslashes(char* path);
// Reads up to a line feed or n characters into buf (n + 1 bytes) and answers
// the length; the line feed is not stored, the rest of a longer line is
// dropped. -1 at the end of the file; a last line without a line feed is
// returned as a line.
int readline(FILE* f, char* buf, int n);
// The open file's size; the file position stays where it was. -1 on failure.
long handlefilesize(FILE* f);

// Zero-filled block; on failure logs, shows message 178 and answers nullptr.
BlockHandle GlobalAllocWithError(void* owner, unsigned flags, size_t size);
// nullptr for a missing block, after message 123 " (global utility)".
unsigned char* GlobalLockWithError(void* owner, GlobalBlock* block);

}  // namespace qvx
