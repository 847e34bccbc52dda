/*
 * Expands symbols listed in the INI file and reduces SGML text to plain text. loadsymbols fills
 * the global ExpandedSymbolTable, and until it has done so expandsymbols does no more than cut the
 * text to its limit. Expansion runs expandsymbolat twice over the text, first to measure the
 * growth and then to replace. The functions that decode, strip or convert work in place on
 * NUL-terminated buffers, which they never lengthen.
 */
#include "platform/sgmltext.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/qvxsgml.h"
#include "support/debuglog.h"
#include "support/host.h"
#include "support/resource.h"

namespace qvx {

// Searched from the front, so the order of the INI keys decides which of two matching symbols is
// used.
std::vector<ExpandedSymbol> ExpandedSymbolTable;
// Follows the size of the table; loadsymbols and freesymbols have to keep the two in step.
long nExpandedSymbols = 0;

namespace {

// Cuts the string to 30 characters and terminates it.
void CopyField(char (&dst)[32], const std::string& src) {
    size_t n = src.size() < 30 ? src.size() : 30;
    std::memcpy(dst, src.data(), n);
    dst[n] = 0;
}

}  // namespace

// Pairs two sections by key number: key n of "SGML Symbols" is replaced by key n of "SGML Expanded
// Symbols", whose "Entries" sets the count. Returns the number of rows kept, which is lower than
// "Entries" when symbols are blank.
long loadsymbols(const std::string& iniFile) {
    freesymbols();
    long n = host().ProfileInt("SGML Expanded Symbols", "Entries", 0, iniFile);
    if (n <= 0) return 0;
    if (n > kMaxExpandedSymbols) {
        DebugLogf("SGML Expanded Symbols: %ld entries cut to %ld", n, kMaxExpandedSymbols);
        n = kMaxExpandedSymbols;
    }
    try {
        // Reserving room for all rows means the push_back calls below need no further memory for
        // the table.
        ExpandedSymbolTable.reserve(size_t(n));
    } catch (const std::bad_alloc&) {
        ErrorBoxText(hMainWnd, 178, " (SGML Expanded Symbols)");
        return 0;
    }
    for (long i = 1; i <= n; ++i) {
        char key[24];
        std::snprintf(key, sizeof key, "%ld", i);
        ExpandedSymbol e{};
        CopyField(e.expansion, host().ProfileString("SGML Expanded Symbols", key, "", iniFile));
        CopyField(e.symbol, host().ProfileString("SGML Symbols", key, "", iniFile));
        // Only the part before a comma is the symbol.
        if (char* comma = std::strchr(e.symbol, ',')) *comma = 0;
        if (!e.symbol[0]) continue;  // would match every '&'
        ExpandedSymbolTable.push_back(e);
    }
    nExpandedSymbols = long(ExpandedSymbolTable.size());
    return nExpandedSymbols;
}

void freesymbols() {
    // The swap gives the memory back, which clear() would keep.
    std::vector<ExpandedSymbol>().swap(ExpandedSymbolTable);
    nExpandedSymbols = 0;
}

namespace {

// Case counts here. pos must not lie beyond the end of the text, or the subtraction wraps;
// expandsymbolat checks this first.
const ExpandedSymbol* FindSymbol(const std::string& text, size_t pos) {
    size_t rest = text.size() - pos;
    for (const ExpandedSymbol& e : ExpandedSymbolTable) {
        size_t n = std::strlen(e.symbol);
        if (n == 0 || n > rest) continue;
        if (text.compare(pos, n, e.symbol) == 0) return &e;
    }
    return nullptr;
}

// A character of an entity name: a letter, a digit or any punctuation.
bool NameChar(char c) {
    // isalnum and ispunct are undefined for negative values other than EOF, hence the cast.
    unsigned char u = static_cast<unsigned char>(c);
    return std::isalnum(u) || std::ispunct(u);
}

}  // namespace

// Returns by how much the text grows at pos, and 0 when it shrinks or nothing matches: a
// 3-character symbol with an 8-character expansion gives 5. With bReplace, *pNext lies behind the
// inserted expansion, so its own '&' is not expanded again.
long expandsymbolat(std::string& text, size_t pos, int bReplace, size_t* pNext) {
    if (pNext) *pNext = pos + 1;
    if (pos >= text.size()) return 0;
    const ExpandedSymbol* e = FindSymbol(text, pos);
    if (!e) return 0;
    long sl = long(std::strlen(e->symbol));
    long el = long(std::strlen(e->expansion));
    if (bReplace) {
        text.replace(pos, size_t(sl), e->expansion, size_t(el));
        if (pNext) *pNext = pos + size_t(el);
    }
    return el > sl ? el - sl : 0;
}

// Cuts the result to nMax characters. The work is done on a copy, so text is unchanged when memory
// runs out and 0 is returned.
int expandsymbols(std::string& text, size_t nMax) {
    if (ExpandedSymbolTable.empty()) {
        if (text.size() > nMax) text.resize(nMax);
        return 1;
    }
    long growth = 0;
    for (size_t p = text.find('&'); p != std::string::npos; p = text.find('&', p + 1))
        growth += expandsymbolat(text, p, 0);
    std::string out;
    try {
        if (growth > 0) {
            DebugLogf("realloc to %ld+%ld", growth, long(text.size()));
            out.reserve(text.size() + size_t(growth) + 1);
        }
        out = text;
    } catch (const std::bad_alloc&) {
        ErrorBoxText(hMainWnd, 178, " (SGML Reallocated Expanded Symbols)");
        return 0;
    }
    // Replacing never needs more than the first pass measured, so `out` is
    // not reallocated again.
    size_t p = out.find('&');
    while (p != std::string::npos) {
        size_t next = p + 1;
        expandsymbolat(out, p, 1, &next);
        p = out.find('&', next);
    }
    if (out.size() > nMax) out.resize(nMax);
    text.swap(out);
    return 1;
}

// Leaves one byte for the terminator, so an expansion that outgrows the buffer is cut at size - 1
// characters.
int expandsymbols(char* buf, size_t size) {
    if (!buf || size == 0) return 0;
    std::string s(buf, strnlen(buf, size - 1));
    if (!expandsymbols(s, size - 1)) return 0;
    std::memcpy(buf, s.data(), s.size());
    buf[s.size()] = 0;
    return 1;
}

// Returns the new length, or -1 for null text. One pass decodes one level: "&amp;lt;" becomes
// "&lt;" and not "<". A null or empty entity string is passed over.
long decodeentities(const char* szAmp, const char* szScolon, const char* szLt, const char* szGt,
                    char* text, int bDropOthers) {
    if (!text) return -1;
    const char* ents[4] = {szAmp, szScolon, szLt, szGt};
    const char chars[4] = {'&', ';', '<', '>'};
    size_t len = std::strlen(text);
    size_t i = 0;
    while (i < len) {
        char* amp = static_cast<char*>(std::memchr(text + i, '&', len - i));
        if (!amp) break;
        i = size_t(amp - text);
        bool decoded = false;
        for (int k = 0; k < 4 && !decoded; ++k) {
            const char* e = ents[k];
            size_t el = e ? std::strlen(e) : 0;
            if (el == 0 || el > len - i || std::memcmp(text + i, e, el) != 0) continue;
            text[i] = chars[k];
            // The + 1 moves the terminator along with the rest of the text.
            std::memmove(text + i + 1, text + i + el, len - i - el + 1);
            len -= el - 1;
            ++i;  // never looked at again
            decoded = true;
        }
        if (decoded) continue;
        if (bDropOthers) {
            size_t j = i + 1;
            while (j < len && j - i <= 20 && text[j] != ';' && NameChar(text[j])) ++j;
            // Drops an entity whose name has at most 19 characters. Without a ';' in reach, as in
            // "a & b", the '&' stays as text.
            if (j < len && text[j] == ';' && j - i - 1 <= 19) {
                std::memmove(text + i, text + j + 1, len - j);
                len -= j + 1 - i;
                continue;  // look again at the same place
            }
        }
        ++i;
    }
    return long(len);
}

void droplinebreaksatstart(std::string& text) {
    // When the text is nothing but line breaks the search returns npos, and erase then removes
    // everything.
    text.erase(0, text.find_first_not_of("\r\n"));
}

void sgmltoplaintext(char* text) {
    if (!text) return;
    // "<p>" to CR LF: the text only shrinks.
    char* out = text;
    // Has to run before the entities are decoded, or an escaped "&lt;p&gt;" would turn into "<p>"
    // and be taken for a paragraph break.
    for (const char* in = text; *in;) {
        if (in[0] == '<' && in[1] == 'p' && in[2] == '>') {
            *out++ = '\r';
            *out++ = '\n';
            in += 3;
        } else {
            *out++ = *in++;
        }
    }
    *out = 0;
    decodeentities("&amp;", "&scolon;", "&lt;", "&gt;", text, 1);
    QvxSgmlToText(text, 0, 1, 0);
}

// Removes each stretch from '<' or '&' to the next '>' or ';': "a<b>c&amp;d" becomes "acd". An
// opening character with no closing one after it ends the work, and the rest stays as it is.
void striptags(char* text) {
    if (!text) return;
    char* p = text;
    for (;;) {
        char* open = std::strpbrk(p, "<&");
        if (!open) return;
        char* close = std::strpbrk(open + 1, ">;");
        if (!close) return;
        std::memmove(open, close + 1, std::strlen(close + 1) + 1);
        // The following text has moved to this place, so the search resumes here and not behind
        // it.
        p = open;
    }
}

// Returns the length of the control at p with both brackets, 7 for "<tab=3>x", or 0 when p does
// not start with '<' or no '>' follows. The name is not looked up.
int issgmlcontrol(const char* p) {
    int n = 0;
    if (p && p[0] == '<') {
        const char* e = std::strchr(p, '>');
        if (e) n = int(e - p) + 1;
    }
    if (n)
        DebugLogf("issgmlcontrol returns %d", n);
    else
        DebugLog("issgmlcontrol returns zero");
    return n;
}

}  // namespace qvx
