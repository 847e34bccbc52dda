/*
 * Reads unit names, margins and bounded whole numbers from text, and converts margins between
 * units and into pixels. ParseMargin takes what it can from the start of a text, while
 * IsMarginText accepts or refuses the text as a whole. MarginPixels relies on MarginInches for the
 * unit, and readboundedint on ParseBoundedInt for the limits.
 */
#include "print/units.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/prefs.h"

namespace qvx {

namespace {

// `word` must be in lower case, since only `text` is lowered. A text shorter than the word differs
// at its terminating null, so nothing behind it is read.
bool SameWord(const char* text, const char* word) {
    while (*text == ' ' || *text == '\t') ++text;
    size_t n = std::strlen(word);
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
    for (const char* p = text + n; *p; ++p)
        if (*p != ' ' && *p != '\t') return false;
    return true;
}

}  // namespace

PrintUnits ParseUnits(const char* text, PrintUnits fallback) {
    if (!text) return fallback;
    if (SameWord(text, "inch")) return PrintUnits::kInch;
    if (SameWord(text, "cm")) return PrintUnits::kCm;
    return fallback;
}

const char* UnitsText(PrintUnits u) { return u == PrintUnits::kInch ? "inch" : "cm"; }

double ParseMargin(const char* text) {
    if (!text) return 0.0;
    // Digits and one point only: no signs, exponents or hexadecimal forms.
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    // Collected separately so that strtod sees no more than digits and a point: "1e5" reads 1.
    std::string num;
    bool point = false;
    for (; *p; ++p) {
        if (std::isdigit(static_cast<unsigned char>(*p))) {
            num += *p;
        } else if (*p == '.' && !point) {
            point = true;
            num += *p;
        } else {
            break;
        }
    }
    if (num.empty() || num == ".") return 0.0;
    return std::strtod(num.c_str(), nullptr);
}

bool IsMarginText(const char* text) {
    if (!text || !*text) return false;
    int points = 0;
    for (const char* p = text; *p; ++p) {
        if (*p == '.') {
            if (++points > 1) return false;
        } else if (!std::isdigit(static_cast<unsigned char>(*p))) {
            return false;
        }
    }
    return true;
}

double MarginInches(double value, PrintUnits u) {
    return u == PrintUnits::kInch ? value : value / kCmPerInch;
}

int MarginPixels(double value, PrintUnits u, int dpi) {
    double px = MarginInches(value, u) * dpi;
    if (!(px > 0.0)) return 0;
    // Held down before the cast, because converting a double outside int's range is undefined. One
    // centimetre at 300 dpi is 118.11 and gives 118.
    if (px > 1e9) return 1000000000;
    return static_cast<int>(px);
}

std::string ConvertMarginText(const std::string& text, PrintUnits to) {
    double v = ParseMargin(text.c_str());
    if (v == 0.0) return text;
    // `to` is the target, so the text is taken to be in the other unit: "1" becomes "2.54" for
    // centimetres.
    v = to == PrintUnits::kCm ? v * kCmPerInch : v / kCmPerInch;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

int ParseBoundedInt(const char* text, int def, int lo, int hi) {
    if (!text) return def;
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    const bool minus = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p))) return def;
    // Digits past hi (or lo) change nothing: stop counting there.
    const long long limit = minus ? -static_cast<long long>(lo) : static_cast<long long>(hi);
    long long v = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
        if (v <= limit) v = v * 10 + (*p - '0');
    if (minus) v = -v;
    if (v < lo) return lo;
    if (v > hi) return hi;
    return static_cast<int>(v);
}

int readboundedint(const char* ini, const char* section, const char* key, int def, int lo, int hi) {
    char buf[32];
    getinistring(ini, section, key, "", buf, sizeof buf, 0);
    return ParseBoundedInt(buf, def, lo, hi);
}

}  // namespace qvx
