/*
 * Works on zero-terminated texts and path strings in the caller's own buffers, reads lines and
 * file sizes, and wraps block allocation and locking so that a failure shows an error box. Nothing
 * is kept between calls. Routines that can lengthen a text take a size or limit to stay within,
 * while those that only shorten one need none. The three comparing routines share SameUpTo, and
 * endpathslash finishes through collapseslashes.
 */
#include "support/vuutil.h"

#include <cctype>
#include <cstring>
#include <sys/stat.h>

#include "support/debuglog.h"
#include "support/resource.h"

namespace qvx {

void copyupto(char* dst, const char* src, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if ((dst[i] = src[i]) == 0)
            break;
}

// Stops one byte early so that the terminator fits: size 4 and "abcdef" give "abc". With size 0
// nothing is written, not even a terminator.
void copyuptoz(char* dst, const char* src, size_t size) {
    if (size == 0)
        return;
    size_t i = 0;
    for (; i + 1 < size && src[i]; ++i)
        dst[i] = src[i];
    dst[i] = 0;
}

// memmove lets the two areas overlap.
void copybytes(void* dst, const void* src, size_t n) { std::memmove(dst, src, n); }
void fillbytes(void* area, size_t n, int byte) { std::memset(area, byte, n); }

void swaplong(int32_t* a, int32_t* b) {
    int32_t t = *a;
    *a = *b;
    *b = t;
}

namespace {
// tolower is defined only for unsigned char values and EOF, so a char that may be negative is cast
// first.
inline int Lower(char c) { return std::tolower(static_cast<unsigned char>(c)); }

int SameUpTo(const char* a, const char* b, size_t n, bool nocase) {
    for (size_t i = 0; i < n; ++i) {
        // "ab" therefore agrees with "abcd" for n = 4, and an empty text agrees with anything.
        if (!a[i] || !b[i])
            return 1;
        if (nocase ? Lower(a[i]) != Lower(b[i]) : a[i] != b[i])
            return 0;
    }
    return 1;
}

inline bool IsSep(char c) { return c == '\\' || c == '/' || c == ':'; }
}  // namespace

int sameupto(const char* a, const char* b, size_t n) { return SameUpTo(a, b, n, false); }
int sameuptonocase(const char* a, const char* b, size_t n) { return SameUpTo(a, b, n, true); }
int sameuptonocase2(const char* a, const char* b, size_t n) { return SameUpTo(a, b, n, true); }

void trimchar(char* text, char c) {
    size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == c)
        text[--n] = 0;
}

void trimblanks(char* text) { trimchar(text, ' '); }

void trimcrlf(char* text) {
    size_t n = std::strlen(text);
    while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n'))
        text[--n] = 0;
}

size_t cutaftertext(char* text, const char* find) {
    size_t fl = std::strlen(find);
    // strstr finds an empty text at the very start, so an empty find is kept out here and answers
    // 0.
    char* p = fl ? std::strstr(text, find) : nullptr;
    if (!p)
        return 0;
    p[fl] = 0;
    return fl;
}

char* cutatchar(char* text, char c) {
    char* p = std::strchr(text, c);
    // strchr also finds the terminator when c is 0; that case answers nullptr.
    if (p && c)
        *p = 0;
    return c ? p : nullptr;
}

void removetextandtail(char* text, const char* find, size_t n) {
    size_t fl = std::strlen(find);
    if (!fl)
        return;
    char* p = text;
    // p stays where the cut was made, so text that moved up is searched too: "xab1ab2y" with "ab"
    // and n = 1 becomes "xab2y", then "xy". Each pass removes at least one byte, so the loop ends.
    while ((p = std::strstr(p, find)) != nullptr) {
        size_t rest = std::strlen(p + fl);
        size_t cut = fl + (n < rest ? n : rest);
        std::memmove(p, p + cut, std::strlen(p + cut) + 1);
    }
}

int replacetext(char* text, size_t limit, const char* find, const char* repl, int bAll) {
    long len = long(std::strlen(text));
    long sl = long(std::strlen(find)), rl = long(std::strlen(repl));
    if (sl == 0)
        return 0;
    int done = 0;
    // The new length must stay below limit, which leaves a byte for the terminator. With limit 8,
    // changing "-" to "--" in "a-b-c" grows it from 5 to 6 to 7 characters; the next check sees 8
    // and ends the scan.
    for (long pos = 0; pos < len && len + rl - sl < long(limit);) {
        if (std::strncmp(text + pos, find, size_t(sl)) != 0) {
            ++pos;
            continue;
        }
        // The tail from after the occurrence, with its terminator.
        size_t tail = size_t(len - pos - sl + 1);
        // The tail has to move before the replacement is written, since a longer replacement would
        // overwrite its start.
        std::memmove(text + pos + rl, text + pos + sl, tail);
        std::memcpy(text + pos, repl, size_t(rl));
        len += rl - sl;
        // Stepping over the new text keeps a replacement that itself contains find from being
        // replaced again.
        pos += rl;
        ++done;
        if (!bAll)
            break;
    }
    return done;
}

int isallchar(const char* text, char c) {
    for (; *text; ++text)
        if (*text != c)
            return 0;
    return 1;
}

int iscontrolbyte(int byte) {
    byte &= 0xFF;
    return byte >= 14 && byte <= 21;
}

// Tests characters only: an empty text and "1.2.3" pass, while "-5" fails on its sign.
int isdecimal(const char* text) {
    for (; *text; ++text)
        if (!std::isdigit(static_cast<unsigned char>(*text)) && *text != ' ' && *text != '.')
            return 0;
    return 1;
}

// The cast drops the fraction, so a half is first added away from zero: 2.5 gives 3 and -2.5 gives
// -3.
long roundoff(double x) { return x < 0 ? long(x - 0.5) : long(x + 0.5); }

std::string formatnumbers(const char* pattern, long a, long b) {
    std::string out;
    const long numbers[2] = {a, b};
    int used = 0;
    for (const char* p = pattern ? pattern : ""; *p; ++p) {
        if (p[0] == '%' && p[1] == '%') {
            out += '%';
            ++p;
        } else if (p[0] == '%' && used < 2 && (p[1] == 'd' || (p[1] == 'l' && p[2] == 'd'))) {
            // After both numbers are used, a further "%ld" is copied as plain text.
            out += std::to_string(numbers[used++]);
            p += p[1] == 'l' ? 2 : 1;
        } else {
            out += *p;
        }
    }
    return out;
}

int allowatomtype211() { return 0; }

int setextension(char* path, size_t size, const char* ext) {
    size_t len = std::strlen(path);
    size_t name = len;  // start of the last component
    // Finding the start of the last component first keeps a dot in a folder name from being taken
    // for the extension.
    while (name > 0 && !IsSep(path[name - 1]))
        --name;
    size_t dot = len;
    for (size_t i = len; i > name; --i)
        if (path[i - 1] == '.') {
            dot = i - 1;
            break;
        }
    size_t el = std::strlen(ext);
    if (dot + el + 1 > size)
        return 0;
    // The copy begins on the old dot, so ext must bring its own.
    std::memcpy(path + dot, ext, el + 1);
    return 1;
}

void splitpath(char* dir, size_t dirSize, char* name, size_t nameSize, const char* path) {
    size_t len = std::strlen(path);
    size_t cut = len;
    while (cut > 0 && path[cut - 1] != '\\' && path[cut - 1] != ':')
        --cut;
    if (dirSize) {
        size_t n = cut < dirSize - 1 ? cut : dirSize - 1;
        std::memcpy(dir, path, n);
        dir[n] = 0;
    }
    // path is read again after dir was terminated, so dir must not be the same buffer.
    copyuptoz(name, path + cut, nameSize);
}

int endpathslash(char* path, size_t size) {
    size_t len = std::strlen(path);
    if (len > 0 && path[len - 1] != '\\') {
        if (len + 2 > size)
            return 0;
        path[len] = '\\';
        path[len + 1] = 0;
    }
    collapseslashes(path);
    return 1;
}

int isuncpath(const char* path) { return path[0] == '\\' && path[1] == '\\'; }

void collapseslashes(char* path) {
    // Starting at 1 spares the leading pair of a network path.
    size_t i = isuncpath(path) ? 1 : 0;
    for (; path[i]; ++i)
        if (path[i] == '\\' && path[i + 1] == '\\')
            std::memmove(path + i + 1, path + i + 2, std::strlen(path + i + 2) + 1);
}

int readline(FILE* f, char* buf, int n) {
    int len = 0, c = 0;
    while ((c = std::fgetc(f)) != EOF && c != '\n') {
        // Storing stops at n, leaving buf[n] for the terminator, but reading goes on so that the
        // next call starts on a new line.
        if (len < n)
            buf[len++] = char(c);
    }
    buf[len] = 0;
    // An empty line answers 0, which keeps it apart from the end of the file.
    if (c == EOF && len == 0)
        return -1;
    return len;
}

long handlefilesize(FILE* f) {
    if (!f)
        return -1;
    struct stat st;
    if (fstat(fileno(f), &st) == 0 && (st.st_mode & S_IFMT) == S_IFREG)
        return long(st.st_size);
    // For anything but a regular file the size is the position reached by seeking to the end.
    long here = std::ftell(f);
    if (here < 0 || std::fseek(f, 0, SEEK_END) != 0)
        return -1;
    long size = std::ftell(f);
    std::fseek(f, here, SEEK_SET);
    return size;
}

BlockHandle GlobalAllocWithError(void* owner, unsigned flags, size_t size) {
    BlockHandle h = GlobalBlockAlloc(size, flags | kGmemZeroInit, owner);
    if (!h) {
        DebugLog("GlobalAllocWithError 178:1");
        ErrorBox(owner, 178);
    }
    return h;
}

unsigned char* GlobalLockWithError(void* owner, GlobalBlock* block) {
    unsigned char* p = LockBlock(block);
    if (!p)
        ErrorBoxText(owner, 123, " (global utility)");
    return p;
}

}  // namespace qvx
