/*
 * Turns search terms into the byte texts an index stores and compares. The form depends on the
 * KeyIndex: decimal indexes hold scaled whole numbers, offset integer indexes hold shifted ones,
 * and plain ones hold text or right-justified digits. storedkey, convertfloat and makeintegerkey
 * fall back to the text when it is not a usable number, while numericvalue and boundkey answer
 * false. The wildcard helpers separate endings that can be cut off from patterns that need
 * matching.
 */
#include "textdb/keyform.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/debuglog.h"

namespace qvx {

// A positive keySize1 takes precedence over keySize; the result always lies in 1 to kMaxKeySize,
// so callers can use it as a length.
int KeyIndex::EffectiveKeySize() const {
    int n = keySize1 > 0 ? keySize1 : keySize;
    if (n < 1) n = 1;
    if (n > static_cast<int>(kMaxKeySize)) n = static_cast<int>(kMaxKeySize);
    return n;
}

int keycompare(const std::string& a, const std::string& b) {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    // memcmp compares the bytes as unsigned char.
    int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
    // Reduced to -1, 0 or 1. When one key is the start of the other, the shorter sorts first: "AB"
    // before "ABC".
    if (c != 0) return c < 0 ? -1 : 1;
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

// A key that fills its whole field needs no terminating zero, since size also ends the scan.
std::string keytext(const unsigned char* key, size_t size) {
    size_t n = 0;
    while (n < size && key[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(key), n);
}

int stripwildcards(std::string& term) {
    size_t n = term.size();
    if (n >= 2 && term[n - 1] == '*' && term[n - 2] == '*') {
        term.erase(n - 1);
        return -1;
    }
    if (n >= 1 && term[n - 1] == '*') {
        term.erase(n - 1);
        return 0;
    }
    size_t q = n;
    while (q > 0 && term[q - 1] == '?') --q;
    if (q == n) return -1;
    term.erase(q);
    return static_cast<int>(n - q);
}

// A star first matches nothing, and each later mismatch makes it take one more character. Only the
// latest star has to be remembered, so there is no recursion. For "a*bc" on "abbc", the 'c' fails
// at the second 'b', the star takes the first 'b' and the rest matches.
bool wildcardmatch(const std::string& pattern, const std::string& text) {
    size_t p = 0, t = 0, star = std::string::npos, starText = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            starText = t;
        } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (star != std::string::npos) {
            p = star + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// Gives the position of the first wildcard when the term needs pattern matching, npos when it has
// none or only an ending that stripwildcards handles. "A?B" gives 1; "AB?", "AB*" and "AB**" give
// npos; "A?*" mixes both kinds and gives 1.
size_t innerwildcard(const std::string& term) {
    size_t w = term.find_first_of("*?");
    if (w == std::string::npos) return w;
    if (term == "*" || term == "?") return std::string::npos;
    if (term.find_first_not_of('?', w) == std::string::npos) return std::string::npos;
    size_t n = term.size();
    if (n >= 2 && term[n - 1] == '*' && term[n - 2] == '*' && w == n - 2) return std::string::npos;
    if (w == n - 1) return std::string::npos;
    return w;
}

bool digitterm(const std::string& text) {
    if (text.empty() || text == "*") return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '?' || c == '*')) return false;
    return true;
}

std::string rightjustifydigits(const std::string& text, int width) {
    if (!digitterm(text) || width <= 0 || text.size() >= static_cast<size_t>(width)) return text;
    // Leading blanks make byte order agree with number order: at width 3, "  9" sorts before "
    // 10". Wildcards count as characters of the width.
    return std::string(static_cast<size_t>(width) - text.size(), ' ') + text;
}

namespace {

// A decimal number as convertfloat reads it ("." is 0).
bool decimalvalue(const std::string& term, double* value) {
    std::string t = term == "." ? std::string(".0") : term;
    if (t.empty()) return false;
    const char* s = t.c_str();
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s, &end);
    // The whole term must be consumed, so trailing blanks or letters fail, and a value that
    // overflows to infinity is refused.
    if (end == s || *end != 0 || !std::isfinite(v)) return false;
    // Hexadecimal and "inf"/"nan" forms are no decimal numbers.
    for (char c : t)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E' ||
              c == ' '))
            return false;
    *value = v;
    return true;
}

bool integervalue(const std::string& term, long long* value) {
    const char* s = term.c_str();
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s, &end, 10);
    // errno catches values beyond long long, which strtoll would otherwise clamp silently.
    if (end == s || *end != 0 || errno != 0) return false;
    *value = v;
    return true;
}

}  // namespace

// Gives the value as typed, without the index's offset or scale; a plain index has no numeric
// value here.
bool numericvalue(const std::string& term, const KeyIndex& ix, double* value) {
    if (ix.Decimal()) return decimalvalue(term, value);
    long long v = 0;
    if (!ix.OffsetInteger() || !integervalue(term, &v)) return false;
    *value = static_cast<double>(v);
    return true;
}

std::string convertfloat(const std::string& term, const KeyIndex& ix, int width) {
    DebugLogf("convertfloat %s", term == "." ? ".0" : term.c_str());
    double v = 0;
    if (!decimalvalue(term, &v)) return term;
    // The offset is added before scaling. With signedOffset 5 and param 2, "1.25" becomes 6.25,
    // then 625, padded with blanks to the width.
    if (ix.signedOffset != 0) v += static_cast<double>(std::labs(ix.signedOffset));
    if (ix.param != 0) v *= std::pow(10.0, ix.param);
    if (!std::isfinite(v) || std::fabs(v) > 1e60) return term;
    // Halves round away from zero on every build; no "-0".
    v = v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
    if (v == 0) v = 0.0;
    char buf[128];
    if (width < 0) width = 0;
    // With values limited to 1e60, this cap keeps the printed text inside buf.
    if (width > 90) width = 90;
    int n = std::snprintf(buf, sizeof buf, "%*.0f", width, v);
    if (n <= 0 || n >= static_cast<int>(sizeof buf)) return term;
    return std::string(buf, static_cast<size_t>(n));
}

std::string makeintegerkey(const std::string& term, const KeyIndex& ix, int width) {
    long long v = 0;
    if (!integervalue(term, &v)) return term;
    // With param 3, "12" becomes 312. A sum outside the int range leaves the term unchanged, and a
    // negative one stays unpadded, because rightjustifydigits refuses the minus sign.
    v += 100LL * ix.param;
    if (v < INT_MIN || v > INT_MAX) return term;
    std::string digits = std::to_string(v);
    return rightjustifydigits(digits, width);
}

// Needs digits on both sides of a single dot: "1.5" passes, ".5", "5." and "-1.5" do not.
bool decimalterm(const std::string& text) {
    const size_t dot = text.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 >= text.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (i != dot && !(text[i] >= '0' && text[i] <= '9')) return false;
    return true;
}

namespace {

// x * 10^dd taken `r` to a whole number, straight from the typed digits
// ([blanks][sign]digits[.digits]); false for other forms and for more than
// 18 digits.
bool scaleddigits(const std::string& term, int dd, BoundRound r, long long* out) {
    // Working on the digits avoids binary fractions: 0.29 * 100 in double falls just below 29, and
    // rounding down would give 28.
    size_t i = 0;
    while (i < term.size() && term[i] == ' ') ++i;
    bool neg = false;
    if (i < term.size() && (term[i] == '+' || term[i] == '-')) neg = term[i++] == '-';
    std::string whole, frac;
    bool dot = false;
    for (; i < term.size(); ++i) {
        const char c = term[i];
        if (c >= '0' && c <= '9')
            (dot ? frac : whole) += c;
        else if (c == '.' && !dot)
            dot = true;
        else
            return false;
    }
    // A lone dot counts as 0, but a blank or a bare sign is no number.
    if ((whole.empty() && frac.empty() && !dot) || dd < 0 || dd > 18) return false;
    const size_t d = static_cast<size_t>(dd);
    // Keeps dd fraction digits, padding with zeros if there are fewer: with dd 2, "1.5" gives
    // "150" and "1.257" gives "125" with a rest.
    std::string digits = whole + frac.substr(0, std::min(frac.size(), d));
    if (frac.size() < d) digits.append(d - frac.size(), '0');
    const bool rest = frac.size() > d && frac.find_first_not_of('0', d) != std::string::npos;
    // Leading zeros do not use up the 18 digits, a limit that leaves room in long long for the
    // added one.
    const size_t nz = digits.find_first_not_of('0');
    digits = nz == std::string::npos ? std::string() : digits.substr(nz);
    if (digits.size() > 18) return false;
    const long long w = digits.empty() ? 0 : std::strtoll(digits.c_str(), nullptr, 10);
    // One more in magnitude: up for a positive value, down for a negative one.
    bool more = false;
    // For "1.257" with dd 2, Up and Nearest give 126 and Down gives 125. For "-1.257", Up gives
    // -125 and Down gives -126, since a larger magnitude is then the lower value.
    if (r == BoundRound::Nearest)
        more = frac.size() > d && frac[d] >= '5';
    else
        more = rest && (r == BoundRound::Up) != neg;
    *out = neg ? -(w + (more ? 1 : 0)) : w + (more ? 1 : 0);
    return true;
}

}  // namespace

// Finds the key for one end of a range: the number is scaled, rounded in the asked direction,
// shifted by the index's offset and printed. On false, key is left untouched.
bool boundkey(const std::string& term, const KeyIndex& ix, int width, BoundRound r, std::string* key) {
    const bool plain = !ix.Decimal() && !ix.OffsetInteger();
    // Plain indexes hold numbers as right-justified digits only.
    if (plain && !digitterm(term) && !decimalterm(term)) return false;
    // digitterm lets wildcards through, but a bound has to be one number.
    if (plain && term.find_first_of("*?") != std::string::npos) return false;
    const int dd = ix.Decimal() ? ix.param : 0;
    long long w = 0;
    // Exponent forms and numbers of more than 18 digits go through floating point, and only for a
    // decimal index.
    if (!scaleddigits(term, dd, r, &w)) {
        double v = 0;
        if (!ix.Decimal() || !decimalvalue(term, &v)) return false;
        long double x = static_cast<long double>(v) * std::pow(10.0L, dd);
        x = r == BoundRound::Up     ? std::ceil(x)
            : r == BoundRound::Down ? std::floor(x)
            : x < 0                 ? -std::floor(-x + 0.5L)
                                    : std::floor(x + 0.5L);
        // Keeps the cast below within the range of long long.
        if (!std::isfinite(static_cast<double>(x)) || std::fabs(static_cast<double>(x)) > 9e17) return false;
        w = static_cast<long long>(x);
    }
    long long offset = 0;
    if (ix.Decimal()) {
        offset = std::labs(ix.signedOffset);
        // The offset is scaled as an integer to match the scaled value: with offset 5 and dd 2,
        // "1.25" gives 125 + 500 = 625, as in convertfloat.
        for (int i = 0; i < dd && offset != 0; ++i) {
            if (offset > LLONG_MAX / 10) return false;
            offset *= 10;
        }
    } else if (ix.OffsetInteger()) {
        offset = 100LL * ix.param;
    }
    // Tested before adding, because signed overflow is undefined.
    if ((offset > 0 && w > LLONG_MAX - offset) || (offset < 0 && w < LLONG_MIN - offset)) return false;
    w += offset;
    if (ix.OffsetInteger() && (w < INT_MIN || w > INT_MAX)) return false;
    if (width < 0) width = 0;
    if (width > 90) width = 90;
    // Printed as the builder prints the stored keys of the index.
    if (!ix.Decimal()) {
        *key = rightjustifydigits(std::to_string(w), width);
        return true;
    }
    char buf[128];
    // Unlike rightjustifydigits, this pads negative numbers too: -25 at width 6 gets three blanks
    // in front.
    const int n = std::snprintf(buf, sizeof buf, "%*lld", width, w);
    if (n <= 0 || n >= static_cast<int>(sizeof buf)) return false;
    key->assign(buf, static_cast<size_t>(n));
    return true;
}

// Texts with the same ending share a beginning once reversed, so they sort together: "abc" becomes
// ",cba".
std::string reversedkey(const std::string& term) {
    return "," + std::string(term.rbegin(), term.rend());
}

// Changes ASCII letters only, whatever the locale; bytes from 0x80 up stay as they are.
std::string capitals(const std::string& text) {
    std::string r = text;
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

std::string stripquotes(const std::string& term) {
    if (term.empty() || (term[0] != '"' && term[0] != '\'')) return term;
    char q = term[0];
    std::string r = term.substr(1);
    // The last character goes only if it equals the opening quote; an unclosed term still loses
    // its opening one.
    if (!r.empty() && r.back() == q) r.pop_back();
    return r;
}

std::string removehyphens(const std::string& term) {
    std::string r;
    r.reserve(term.size());
    for (char c : term)
        if (c != '-') r += c;
    return r;
}

namespace {
// The two tables run in parallel, and the limit 6 is repeated in the functions below, so a new
// prefix must be added in all these places.
const char* const kRefPrefixes[] = {"AUTH=", "PTEE=", "RTAG=", "TITL=", "VOLN=", "YEAR="};
const char kRefCodes[] = {'A', 'P', 'R', 'T', 'V', 'Y'};
}  // namespace

// Returns the 1-based table row, ignoring case: "auth=Smith" gives 1 with "Smith" in rest. Without
// a match it gives 0 and rest holds the whole term.
int referenceprefix(const std::string& term, std::string* rest) {
    for (int i = 0; i < 6; ++i) {
        if (term.size() < 5) break;
        if (capitals(term.substr(0, 5)) == kRefPrefixes[i]) {
            if (rest) *rest = term.substr(5);
            return i + 1;
        }
    }
    if (rest) *rest = term;
    return 0;
}

char referencecode(int row) { return row >= 1 && row <= 6 ? kRefCodes[row - 1] : 0; }
const char* referenceprefixword(int row) { return row >= 1 && row <= 6 ? kRefPrefixes[row - 1] : ""; }

// Splits the key at the effective size into a head for the B-tree and a tail for what lies beyond
// it, up to keySize.
std::string storedkey(const std::string& term, const KeyIndex& ix, bool rightDigits) {
    std::string t = ix.keepCase ? term : capitals(term);
    size_t full = static_cast<size_t>(ix.keySize > 0 ? ix.keySize : 1);
    if (full > kMaxKeySize) full = kMaxKeySize;
    int width = ix.EffectiveKeySize();
    if (t.size() > full) t.erase(full);
    // The B-tree part goes through the same steps as a looked-up term.
    std::string head = t.substr(0, static_cast<size_t>(width));
    std::string tail = t.size() > head.size() ? t.substr(head.size()) : std::string();
    // Only a key that fits entirely in the head takes a number form; converting the start of a
    // longer one would change its value.
    if (tail.empty()) {
        // The conversions below can still read a head padded here, since strtod and strtoll skip
        // leading blanks.
        if (rightDigits) head = rightjustifydigits(head, width);
        if (ix.Decimal())
            head = convertfloat(head, ix, width);
        else if (ix.OffsetInteger())
            head = makeintegerkey(head, ix, width);
    }
    while (!ix.SplitKey() && !head.empty() && head.back() == ' ') head.pop_back();
    return head + tail;
}

}  // namespace qvx
