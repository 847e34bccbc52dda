/*
 * Turns a field text into the marked-up form its format number asks for, resolving '#' references
 * on the way. displayspecial is the centre: it prepares tab controls and trailing blanks, then
 * hands the text to one format; some formats work line by line through EachLine, others on the
 * whole string. markhyperlinks and printspecial deal with the references first and then call it.
 * On-screen links gather in HtLinkTable from call to call, so clearhtlinks has to run before
 * another record's fields are marked, while the print path leaves that table alone.
 */
#include "display/specialfmt.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "support/debuglog.h"
#include "textdb/dbopen.h"
#include "textdb/flatstore.h"
#include "textdb/specfile.h"

namespace qvx {

// nHtLinks repeats the size of this table; code that changes one must set the other.
std::vector<HtLink> HtLinkTable;
int32_t nHtLinks = 0;

namespace {

// The texts that differ between the SGML and the plain form.
struct Signs {
    const char* alpha;
    const char* degree;
    const char* degreeDot;
};
const Signs kSgmlSigns = {"[&alpha;]", "&deg;", "&deg;."};
const Signs kPlainSigns = {"[\xE1]", "\xBF", "\xBF."};

constexpr size_t kMaxTargetDigits = 31;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Calls fn(line, bLast) on every CR LF line; the line breaks stay.
template <typename Fn>
void EachLine(std::string& text, Fn fn) {
    // The result grows in a second string, so fn may lengthen or shorten its line without
    // upsetting the search positions in text. A text that ends in CR LF yields one more, empty
    // line with last set.
    std::string out;
    out.reserve(text.size() + 16);
    size_t p = 0;
    for (;;) {
        size_t e = text.find("\r\n", p);
        const bool last = e == std::string::npos;
        std::string line = text.substr(p, last ? std::string::npos : e - p);
        fn(line, last);
        out += line;
        if (last) break;
        out += "\r\n";
        p = e + 2;
    }
    text.swap(out);
}

// Stepping on by the length of the new text keeps an insertion from being matched again;
// markbacktabs needs this, since its replacement for "<settab>" contains "<settab>" itself.
void ReplaceAll(std::string& s, const char* what, const char* with) {
    const size_t wl = std::strlen(what), nl = std::strlen(with);
    for (size_t p = 0; (p = s.find(what, p)) != std::string::npos; p += nl) s.replace(p, wl, with);
}

void TrimTrailingBlanks(std::string& s) {
    size_t n = s.size();
    while (n && s[n - 1] == ' ') --n;
    s.resize(n);
}

// -1 refused, 0 a wrong check digit, 1 right; out holds the normal form
// unless refused.
int RegNumberForm(const char* in, char* out) {
    out[0] = 0;
    if (!in) return -1;
    while (*in == ' ') ++in;
    const size_t len = std::strlen(in);
    if (len >= 13) return -1;
    char form[13] = "000000000000";
    int pos = 11;
    int digits = 0;
    for (size_t i = len; i-- > 0;) {
        char c = in[i];
        if (c == '-') continue;
        // After the tenth digit pos is -1, so an eleventh is refused here before it could be
        // written in front of form.
        if (!IsDigit(c) || pos < 0) return -1;
        form[pos--] = c;
        ++digits;
        // Positions 10 and 7 are kept for the hyphens: the fill jumps from 11 to 9 and from 8 to
        // 6.
        if (pos == 10 || pos == 7) --pos;
    }
    if (!digits) return -1;
    form[10] = '-';
    form[7] = '-';
    const int ok = regcheckdigit(form) == form[11] - '0' ? 1 : 0;
    // The hyphen at position 7 stops the scan at the latest; 13 - lead then copies the rest
    // together with its NUL.
    size_t lead = 0;
    while (form[lead] == '0') ++lead;
    std::memcpy(out, form + lead, 13 - lead);
    return ok;
}

// Format 2: temperatures.
void Degrees(std::string& line, bool last, const Signs& s) {
    if (!line.empty() && line.back() == ')') {
        size_t open = line.find('(');
        if (open == std::string::npos) return;
        size_t at = open > 0 && line[open - 1] == ' ' ? open - 1 : open;
        line.insert(at, s.degree);
        if (!last) line += '.';
        return;
    }
    line += last ? s.degree : s.degreeDot;
}

// The subscript at the current place: the D line after a blank, else the
// text up to the next blank (nothing when there is none).
std::string Subscript(const std::string& rest) {
    if (!rest.empty() && rest[0] == ' ') return "<d>D</d>" + rest;
    size_t b = rest.find(' ');
    if (b == std::string::npos) return rest;
    return "<d>" + rest.substr(0, b) + "</d>" + rest.substr(b);
}

// Format 3: optical rotations. A line without a comma is written as one
// that starts with a comma: the subscript follows the alpha sign.
void Rotation(std::string& line, bool last, const Signs& s) {
    std::string out = s.alpha;
    size_t comma = line.find(',');
    if (comma == 0) {
        out += Subscript(line.substr(1));
    } else if (comma != std::string::npos) {
        out += "<settab><u>" + line.substr(0, comma) + "</u><backtab>";
        out += Subscript(line.substr(comma + 1));
    } else {
        out += Subscript(line);
    }
    if (!last) out += '.';
    line.swap(out);
}

// Format 10: densities.
void Density(std::string& line, bool last) {
    size_t comma = line.find(',');
    if (comma != std::string::npos) {
        std::string out = "d<u><settab>" + line.substr(0, comma) + "</u>";
        std::string rest = line.substr(comma + 1);
        if (!rest.empty() && rest[0] != ' ') {
            size_t b = rest.find(' ');
            out += "<d><backtab>" + rest.substr(0, b) + "</d>";
            if (b != std::string::npos) out += rest.substr(b);
        } else {
            out += rest;
        }
        line.swap(out);
    }
    if (!last) line += '.';
}

// Format 11: a value with a subscript condition; the degree sign follows
// the word after it (none when no word follows).
void Condition(std::string& line, bool last, const Signs& s) {
    size_t i = line.find_first_of("0123456789 ");
    if (i != std::string::npos) {
        if (line[i] != ' ') {
            size_t e = line.find_first_of(" \r", i);
            if (e == std::string::npos) e = line.size();
            // The closing mark goes in first, because inserting at i would shift e. The two marks
            // add seven characters, so e + 7 is the place just after "</d>".
            line.insert(e, "</d>");
            line.insert(i, "<d>");
            i = e + 7;
        }
        size_t w = line.find_first_not_of(' ', i);
        if (w != std::string::npos) {
            size_t we = line.find(' ', w);
            line.insert(we == std::string::npos ? line.size() : we, s.degree);
        }
    }
    if (!last) line += '.';
}

// Format 12: refractive indices padded to the index's decimals. A value
// without a decimal point is left as it stands.
void Refraction(std::string& line, int iField) {
    DebugLog("display special: refr index");
    size_t i = line.find("<bkn>");
    // In edition 2 the value stands after the "<bkn>" that markbacktabs put in; the loop below
    // steps over that mark and any other tags or blanks in front of the value.
    if (i == std::string::npos) i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
        } else if (line[i] == '<') {
            size_t e = line.find('>', i);
            if (e == std::string::npos) break;
            i = e + 1;
        } else {
            break;
        }
    }
    size_t vend = line.find('(', i);
    if (vend == std::string::npos) vend = line.size();
    // A point inside the bracketed remark is not the value's own, hence the limit at vend.
    size_t dot = line.find('.', i);
    if (dot == std::string::npos || dot >= vend) return;
    size_t j = dot + 1;
    while (j < vend && IsDigit(line[j])) ++j;
    const int places = int(j - dot - 1);
    int prec = 0;
    // A field outside the index slots, or an index without the decimal type for the current slave,
    // keeps prec at 0, which means no padding.
    if (iField >= 0 && iField < kIndexSlots) {
        const IndexSpec& ix = DbSpec.aIndex[iField];
        if (ix.nIndexType[nCurrentSlave] & kTypeDecimal) prec = ix.nTypeParam[nCurrentSlave];
    }
    DebugLogf("[%d].nPrec=%d,decplaces=%d", iField, prec, places);
    if (prec > places) line.insert(j, size_t(prec - places), '0');
    size_t plus = line.find('+', i);
    if (plus != std::string::npos && plus < vend) line.erase(plus, 1);
}

// The plain form's protection outside edition 1.
void ProtectPlain(std::string& text) {
    protectstylecontrols(text);
    ReplaceAll(text, "<settab>", "");
    ReplaceAll(text, "<backtab>", "");
}

}  // namespace

void clearhtlinks() {
    HtLinkTable.clear();
    nHtLinks = 0;
}

// Weights run from 9 down to 1 over the nine digits, passing over the hyphen at position 7. For
// "0007732-18-5" the sum is 42+35+12+6+2+8 = 105, so the check digit is 5.
int regcheckdigit(const char* form) {
    static const int kPos[9] = {0, 1, 2, 3, 4, 5, 6, 8, 9};
    int sum = 0;
    for (int k = 0; k < 9; ++k) sum += (9 - k) * (form[kPos[k]] - '0');
    return sum % 10;
}

// FALSE covers two cases that out tells apart: it is empty for a refused text but holds the normal
// form when just the check digit is wrong.
int checkregnumber(const char* in, char* out) { return RegNumberForm(in, out) == 1; }

// Weights are tied to the distance from the end, so a shorter text uses the rightmost ones; other
// characters take up a place but add nothing. "12" gives 1*2 + 2*7 = 16, and 16 % 11 = 5.
char checkcharacter11(const std::string& text) {
    static const int kWeight[6] = {50, 5, 1, 4, 2, 7};
    const size_t n = text.size();
    int sum = 0;
    for (int k = 0; k < 6; ++k) {
        if (n < size_t(6 - k)) continue;
        char c = text[n - size_t(6 - k)];
        if (IsDigit(c)) sum += kWeight[k] * (c - '0');
    }
    int r = sum % 11;
    return r == 10 ? 'X' : char('0' + r);
}

// Letters count from A = 1 in either case, digits by their value: "ABC12" gives 11+14+15+3+2 = 45,
// and 45 % 26 = 19 is 'T'.
char checkletter26(const std::string& text) {
    static const int kWeight[5] = {11, 7, 5, 3, 1};
    int sum = 0;
    for (size_t k = 0; k < 5 && k < text.size(); ++k) {
        unsigned char c = static_cast<unsigned char>(text[k]);
        if (std::isalpha(c))
            sum += kWeight[k] * (std::toupper(c) - 64);
        else if (IsDigit(char(c)))
            sum += kWeight[k] * (c - '0');
    }
    return char('A' + sum % 26);
}

// "CuSO4.5H2O" becomes "CuSO<d>4</d>.5H<d>2</d>O": the 5 after the point counts whole units and
// stays on the line.
void subscriptdigits(std::string& text, int bProtect) {
    std::string out;
    out.reserve(text.size() + 16);
    for (size_t i = 0; i < text.size();) {
        if (!IsDigit(text[i])) {
            out += text[i++];
            continue;
        }
        size_t e = i;
        while (e < text.size() && IsDigit(text[e])) ++e;
        const bool onLine = i == 0 || text[i - 1] == '.';
        if (!onLine) out += "<d>";
        out.append(text, i, e - i);
        if (!onLine) out += "</d>";
        i = e;
    }
    text.swap(out);
    if (bProtect && cDataType != 1) protectstylecontrols(text);
}

void markbacktabs(std::string& text, int bPlain) {
    if (bPlain) {
        text.erase(std::remove(text.begin(), text.end(), '\xFF'), text.end());
        return;
    }
    ReplaceAll(text, "<settab>", "<bkt><settab>");
    static const char kBack[] = "<backtab>";
    // The step of 1 + 5 passes the marked character and the new "<bkn>". A "<backtab>" at the very
    // end has no character to mark and ends the loop.
    for (size_t p = 0; (p = text.find(kBack, p)) != std::string::npos;) {
        p += sizeof kBack - 1;
        if (p >= text.size()) break;
        text.insert(p + 1, "<bkn>");
        p += 1 + 5;
    }
}

void displayspecial(std::string& text, int iSpecial, int bFlag, int bPlain, int iField) {
    const Signs& s = bPlain ? kPlainSigns : kSgmlSigns;
    // This has to come before the formats: Refraction looks for the "<bkn>" set here, and the tab
    // controls that Rotation and Density add later must not get these marks.
    if (cDataType == 2) markbacktabs(text, bPlain);
    TrimTrailingBlanks(text);
    if (text.empty()) return;
    switch (iSpecial) {
        case 1:
            EachLine(text, [&](std::string& line, bool) {
                char form[16];
                // A line with a wrong check digit is still rewritten in its normal form; a refused
                // one alone is kept.
                if (RegNumberForm(line.c_str(), form) < 0) return;  // not a number: kept
                line = bFlag ? std::string("[") + form + "]" : std::string(form);
            });
            break;
        case 2:
            EachLine(text, [&](std::string& line, bool last) { Degrees(line, last, s); });
            break;
        case 3:
            EachLine(text, [&](std::string& line, bool last) { Rotation(line, last, s); });
            break;
        case 4:
            subscriptdigits(text, bPlain);
            break;
        case 5:
            text.insert(0, "<i>see </i>");
            break;
        case 6:
            text += '-';
            // The hyphen just added is left out, as it would take up one of the six weighted
            // places.
            text += checkcharacter11(text.substr(0, text.size() - 1));
            text = "<sm>[" + text + "]</sm>";
            break;
        case 7:
            text = "<sm>" + text + "</sm>";
            break;
        case 8:
            if (bFlag) text.insert(0, "M ");
            break;
        case 9:
            text += '-';
            // Here the hyphen may stay: the letter depends on the first five characters, and in a
            // shorter text a hyphen adds nothing to the sum.
            text += checkletter26(text);
            if (bFlag) text = "<sm>" + text + "</sm>";
            break;
        case 10:
            EachLine(text, [&](std::string& line, bool last) { Density(line, last); });
            break;
        case 11:
            EachLine(text, [&](std::string& line, bool last) { Condition(line, last, s); });
            break;
        case 12:
            EachLine(text, [&](std::string& line, bool) { Refraction(line, iField); });
            break;
        default:
            break;
    }
    if (bPlain && cDataType != 1) ProtectPlain(text);
}

namespace {

// The record a link's "(n)" at `after` names, 0 when there is none; *end
// the position past its ')'. Only a target of at most kMaxTargetDigits
// characters counts.
long LinkTarget(const std::string& text, size_t after, size_t* end) {
    if (after >= text.size() || text[after] != '(') return 0;
    // The search window is one character wider than the longest target, so that the ')' after 31
    // characters is still found.
    size_t close = std::string_view(text).substr(after + 1, kMaxTargetDigits + 1).find(')');
    if (close == std::string_view::npos) return 0;
    close += after + 1;
    // strtol gives 0 when no number starts the text, which the range test refuses; anything after
    // the digits is ignored, so "(12a)" names record 12.
    long n = std::strtol(text.substr(after + 1, close - after - 1).c_str(), nullptr, 10);
    if (n < 1 || n > long(lRecordCount)) return 0;
    *end = close + 1;
    return n;
}

}  // namespace

// "#ABCDE01(12)" becomes "<ht>ABCDE01</ht>" with the link {ABCDE, 12}, provided there are at least
// 12 records. Without a valid target the span is still marked, but no link is added.
void markhyperlinks(std::string& text, int iSpecial, int bFlag, int iField) {
    for (size_t pos = 0, p; (p = text.find('#', pos)) != std::string::npos;) {
        text.replace(p, 1, "<ht>");
        const size_t q = p + 4;
        const size_t span = std::min<size_t>(7, text.size() - q);
        const std::string code = text.substr(q, 5);
        const size_t after = q + span;
        size_t end = 0;
        if (long n = LinkTarget(text, after, &end)) {
            text.erase(after, end - after);
            HtLink link = {};
            // At most five characters are copied into the zeroed eight, so the code stays
            // NUL-terminated even when the text ends early.
            std::memcpy(link.code, code.data(), code.size());
            link.target = int32_t(n);
            HtLinkTable.push_back(link);
            nHtLinks = int32_t(HtLinkTable.size());
        }
        text.insert(after, "</ht>");
        pos = after + 5;
    }
    displayspecial(text, iSpecial, bFlag, 0, iField);
}

// Walks the same spans as markhyperlinks, so both must agree on the seven characters; it adds no
// links.
void hyperlinktext(std::string& text) {
    for (size_t pos = 0, p; (p = text.find('#', pos)) != std::string::npos;) {
        text.erase(p, 1);
        const size_t after = p + std::min<size_t>(7, text.size() - p);
        size_t end = 0;
        if (LinkTarget(text, after, &end)) text.erase(after, end - after);
        pos = after;
    }
}

void printspecial(std::string& text, int iSpecial, int iField) {
    hyperlinktext(text);
    displayspecial(text, iSpecial, 0, 0, iField);
}

}  // namespace qvx
