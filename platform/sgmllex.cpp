/*
 * Cuts record SGML into tokens, one per call: the caller passes the text and an offset, then goes
 * on at the token's pos plus len. The first byte's class picks the kind, and the two length
 * functions decide whether a '<' or '&' opens something or is plain text. Nothing is kept between
 * calls. A token's name and params are views into the caller's text, which must outlive them.
 */
#include "platform/sgmllex.h"

#include "support/greek.h"

namespace qvx {

namespace {

bool IsAlpha(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsEntityChar(unsigned char c) {
    return IsAlpha(c) || IsDigit(c) || c == '#' || c == '_' || c == '.' || c == '-';
}

enum ByteClass : uint8_t { kPlain, kSymbol, kBlank, kNoBreak, kInvisible, kOpen, kAmp };

// The named cases come before the symbol test, so markup bytes, blanks, 30, 31, 127 and 0xFF never
// count as symbols. A NUL is below 32 and so invisible. kOpen and kAmp are only candidates until
// SgmlNextToken finds a length for them.
ByteClass ClassOf(unsigned char c) {
    switch (c) {
        case '<': return kOpen;
        case '&': return kAmp;
        case ' ': case '\t': case '\r': case '\n': return kBlank;
        case 30: case 31: return kNoBreak;
        case 127: case 0xFF: return kInvisible;
        default: break;
    }
    if (c < 32) return kInvisible;
    if (IsSpecialSymbolByte(c)) return kSymbol;
    return kPlain;
}

}  // namespace

size_t SgmlControlLength(const char* p, size_t n) {
    if (n < 3 || p[0] != '<') return 0;
    size_t i = 1;
    if (p[i] == '/') ++i;
    if (i >= n || !IsAlpha(static_cast<unsigned char>(p[i]))) return 0;
    // The closing '>' counts toward the limit: a control of 512 bytes passes, one of 513 gives 0.
    size_t limit = n < kSgmlMaxControl ? n : kSgmlMaxControl;
    for (; i < limit; ++i) {
        char c = p[i];
        if (c == '>') return i + 1;
        if (c == '<' || c == '\r' || c == '\n' || c == 0) return 0;
    }
    return 0;
}

size_t SgmlEntityLength(const char* p, size_t n) {
    if (n < 3 || p[0] != '&') return 0;
    // Two more than the longest name, for '&' and ';': after 31 name characters the ';' sits at
    // index 32, the last one tried.
    size_t limit = n < kSgmlMaxEntityName + 2 ? n : kSgmlMaxEntityName + 2;
    for (size_t i = 1; i < limit; ++i) {
        unsigned char c = static_cast<unsigned char>(p[i]);
        if (c == ';') return i > 1 ? i + 1 : 0;
        if (!IsEntityChar(c)) return 0;
    }
    return 0;
}

SgmlToken SgmlNextToken(std::string_view text, size_t pos) {
    SgmlToken t;
    t.pos = pos;
    if (pos >= text.size()) return t;
    const char* p = text.data() + pos;
    size_t n = text.size() - pos;
    unsigned char c = static_cast<unsigned char>(*p);
    ByteClass cls = ClassOf(c);
    if (cls == kOpen) {
        size_t len = SgmlControlLength(p, n);
        if (len) {
            t.kind = SgmlTokKind::Control;
            t.len = len;
            size_t i = 1;
            if (p[1] == '/') {
                t.end = true;
                i = 2;
            }
            size_t b = i;
            while (i < len - 1 && (IsAlpha(static_cast<unsigned char>(p[i])) ||
                                   IsDigit(static_cast<unsigned char>(p[i]))))
                ++i;
            t.name = std::string_view(p + b, i - b);
            // The '=' is at i and the '>' at len - 1, so len - 2 - i bytes lie between them. In a
            // 9-byte control with '=' at index 3, the parameters are the 4 bytes from index 4.
            if (p[i] == '=') t.params = std::string_view(p + i + 1, len - 2 - i);
            return t;
        }
        cls = kPlain;
    } else if (cls == kAmp) {
        size_t len = SgmlEntityLength(p, n);
        if (len) {
            t.kind = SgmlTokKind::Entity;
            t.len = len;
            t.name = std::string_view(p + 1, len - 2);
            return t;
        }
        cls = kPlain;
    }
    switch (cls) {
        case kBlank:
            t.kind = SgmlTokKind::Blank;
            t.len = (c == '\r' && n > 1 && p[1] == '\n') ? 2 : 1;
            return t;
        case kNoBreak:
            t.kind = SgmlTokKind::NoBreak;
            t.len = 1;
            return t;
        case kInvisible:
            t.kind = SgmlTokKind::Invisible;
            t.len = 1;
            return t;
        default:
            break;
    }
    // A run of plain bytes, or of symbol bytes. A '<' or '&' that starts
    // nothing is plain and ends no run; one that starts something does.
    t.kind = SgmlTokKind::Text;
    t.symbol = cls == kSymbol;
    // The first byte is taken without another test, so the token has at least one byte and the
    // caller always moves on.
    size_t i = 1;
    while (i < n) {
        unsigned char d = static_cast<unsigned char>(p[i]);
        ByteClass k = ClassOf(d);
        if (k == kOpen) k = SgmlControlLength(p + i, n - i) ? kOpen : kPlain;
        else if (k == kAmp) k = SgmlEntityLength(p + i, n - i) ? kAmp : kPlain;
        if (k != cls) break;
        ++i;
    }
    t.len = i;
    return t;
}

int SgmlParamNumbers(std::string_view params, int32_t* out, int max) {
    if (params.empty()) return 0;
    int count = 0;
    size_t i = 0;
    while (true) {
        size_t j = params.find(',', i);
        std::string_view part = params.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i);
        if (count < max) {
            long long v = 0;
            size_t k = 0;
            while (k < part.size() && part[k] == ' ') ++k;
            bool neg = false;
            if (k < part.size() && (part[k] == '-' || part[k] == '+')) neg = part[k++] == '-';
            bool any = false;
            while (k < part.size() && IsDigit(static_cast<unsigned char>(part[k]))) {
                // Digits after the ninth significant one are dropped, which keeps v within
                // int32_t: 1234567890 reads as 123456789.
                if (v < 100000000) v = v * 10 + (part[k] - '0');
                ++k;
                any = true;
            }
            out[count] = any ? static_cast<int32_t>(neg ? -v : v) : 0;
        }
        // Counts parts beyond max too, so the result can be larger than the number of values
        // stored in out. Empty parts count as well: "5," gives 2, with 0 as the second number.
        ++count;
        if (j == std::string_view::npos) break;
        i = j + 1;
    }
    return count;
}

}  // namespace qvx
