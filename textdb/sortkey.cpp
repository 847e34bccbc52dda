/*
 * Turns a browse term into the text by which it is ordered. sortkey looks up the method number of
 * the index, sortkeyof picks the builder for it, and the builder rearranges or pads the term so
 * that a plain text comparison gives the wanted order. Names put their letters before their
 * numbers, formulas start with C and H, and registry numbers are right-aligned. An empty term or
 * an unlisted method leaves the term as it is.
 */
#include "textdb/sortkey.h"

#include <cstring>

#include "textdb/formula.h"
#include "textdb/keyform.h"
#include "textdb/specfile.h"

namespace qvx {

namespace {

// Plain ASCII ranges, independent of the locale. Bytes of accented letters count as neither letter
// nor digit and so end a word in namesortkey.
bool Letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool Digit(char c) { return c >= '0' && c <= '9'; }
bool Alnum(char c) { return Letter(c) || Digit(c); }
char Up(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

std::string Key(std::string k) {
    if (k.size() > kSortKeyMax) k.erase(kSortKeyMax);
    return k;
}

bool SameLetters(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (Up(a[i]) != Up(b[i])) return false;
    return true;
}

const char* const kDescriptors[] = {"DL",   "RS",  "tert", "sec", "cis", "trans", "endo",
                                    "exo",  "syn", "ALL",  "anti", "threo", "epi", "sym",
                                    "pri",  "act", "ON",   "RR",  "SS",  "AR",   "DE",
                                    "KL",   "SB",  "Z1",   "Z2",  "ent"};
const char* const kStereoPairs[] = {"AR", "AS", "RS", "SR", "RR", "SS"};

// What a word of a chemical name is.
enum WordKind { kLocant, kDropped, kNameWord };

// Expects a non-empty word. The tests depend on their order: locants are recognised first, so "2R"
// is a locant while "2RS" goes on to the stereo pairs and is dropped.
WordKind isnameword(const std::string& w) {
    // Digits up to the last character, which may be anything, make a locant: "12", "3a", and also
    // any single character.
    bool digitsBeforeLast = true;
    for (size_t i = 0; i + 1 < w.size(); ++i)
        if (!Digit(w[i])) digitsBeforeLast = false;
    if (w.size() == 1 || digitsBeforeLast) return kLocant;
    for (const char* d : kDescriptors)
        if (SameLetters(w, d)) return kDropped;
    // Looks for a stereo pair behind leading digits, as in "2RS" or "12SS".
    if (Digit(w[0])) {
        size_t k = 0;
        while (k < w.size() && Digit(w[k])) ++k;
        for (const char* p : kStereoPairs)
            if (SameLetters(w.substr(k), p)) return kDropped;
    }
    // A capital N followed by digits only, such as "N2", is dropped. "N" alone has already been
    // taken as a locant.
    if (w[0] == 'N') {
        bool digits = true;
        for (size_t i = 1; i < w.size(); ++i)
            if (!Digit(w[i])) digits = false;
        if (digits) return kDropped;
    }
    return kNameWord;
}

// A name word's digits go to the locants, the rest to the key.
void splitworddigits(const std::string& w, std::string* key, std::string* locants) {
    // Each word has its own limits for digits and other characters, and the excess is discarded.
    // "B12" adds "B" to the key and "12" to the locants.
    std::string digits, rest;
    for (char c : w) {
        if (Digit(c)) {
            if (digits.size() < kNameWordDigits) digits += c;
        } else if (rest.size() < kNameWordRest) {
            rest += c;
        }
    }
    *key += rest;
    *locants += digits;
}

// Zero padding makes text order follow number order: "6" becomes "0006" and sorts before "0012".
// No count stands for one atom, and counts of four or more digits stay unchanged.
std::string FourDigits(const std::string& count) {
    if (count.empty()) return "0001";
    return count.size() < 4 ? std::string(4 - count.size(), '0') + count : count;
}

// A missing count gives "001", which as text still sorts before "02" and "12".
std::string ElementCount(const std::string& count) {
    if (count.empty()) return "001";
    return count.size() == 1 ? "0" + count : count;
}

}  // namespace

// Removes tags and entities whole, without translating them: "H<sub>2</sub>O" becomes "H2O" and
// "&alpha;" disappears. The closing character must come within 9 places of "<" or 11 of "&", with
// no blank between; otherwise the sign is ordinary text, as in "a < b".
std::string stripmarkup(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        char close = c == '<' ? '>' : c == '&' ? ';' : 0;
        size_t reach = c == '<' ? 9 : 11;
        if (close) {
            size_t j = i + 1;
            while (j < text.size() && j <= i + reach && text[j] != ' ' && text[j] != close) ++j;
            if (j < text.size() && j <= i + reach && text[j] == close) {
                // Moves to the closing character; the loop's own step then passes it.
                i = j;
                continue;
            }
        }
        out += c;
    }
    return out;
}

std::string alnumsortkey(const std::string& term) {
    std::string k;
    for (char c : term)
        if (Alnum(c) && k.size() < kSortKeyMax) k += c;
    return capitals(k);
}

// Letters go first and digits last, each in their own order: "B12a3" is arranged as "Ba123" before
// capitals, if the digit limit allows it.
std::string lettersdigitssortkey(const std::string& term) {
    std::string letters, digits;
    for (char c : term) {
        if (Letter(c)) letters += c;
        else if (Digit(c) && digits.size() < kLetterDigitsMax) digits += c;
    }
    return Key(capitals(letters + digits));
}

std::string removeblanksupper(const std::string& term) {
    std::string k;
    for (char c : term)
        if (c != ' ') k += c;
    return Key(capitals(k));
}

// Splits the name into words at anything but letters and digits, gathers name words in `key` and
// numbers in `locants`, and joins them at the end. "1,2-Dioxane" thus becomes "Dioxane12" before
// capitals, so the name sorts under D.
std::string namesortkey(const std::string& term) {
    std::string t = term.substr(0, kSortWorkMax);
    // The blank goes too, so "C.I. Acid" becomes the single word "CIAcid".
    if (t.compare(0, 5, "C.I. ") == 0) t = "CI" + t.substr(5);
    t = stripmarkup(t);
    std::string key, locants, word;
    auto endword = [&]() {
        if (word.empty()) return;
        switch (isnameword(word)) {
            case kLocant: locants += word; break;
            case kDropped: break;
            case kNameWord: splitworddigits(word, &key, &locants); break;
        }
        word.clear();
    };
    for (size_t p = 0; p < t.size();) {
        // Without this the blanks would split off "C" as a one-letter locant. As it appends to the
        // current word, "FD & C" becomes "FDC".
        if (t.compare(p, 5, "D & C") == 0) {
            word += "DC";
            p += 5;
        } else if (Alnum(t[p])) {
            word += t[p++];
        } else {
            endword();
            ++p;
        }
    }
    // The last word has no separator behind it to end it.
    endword();
    // A term without any name word, such as "2,3", falls back to its letters and digits, here
    // "23".
    if (!key.empty()) return Key(capitals(key + locants));
    std::string k = lettersdigitssortkey(t);
    return k.empty() ? alnumsortkey(t) : k;
}

std::string formulasortkey(const std::string& term) {
    // Terms with these endings are kept as typed instead of being taken apart as formulas.
    if (term.find("-ALL") != std::string::npos || term.find("-ONLY") != std::string::npos) return Key(term);
    char work[kFormulaBlock];
    size_t n = term.size() < kSortWorkMax ? term.size() : kSortWorkMax;
    std::memcpy(work, term.data(), n);
    work[n] = 0;
    char piece[kFormulaBlock];
    std::string key;
    // C and H are taken out of `work` first so that they lead the key, with four-digit counts. The
    // loop below handles what is left in the order takefirstelement yields it, and it ends only
    // because each call removes an element.
    for (const char* s : {"C", "H"})
        if (takeelement(work, s, piece, sizeof piece)) key += s + FourDigits(piece + 1);
    while (takefirstelement(work, piece, sizeof piece)) {
        // The symbol is the first character plus the small letters after it, so "Cl2" splits into
        // "Cl" and "2" and adds "Cl02".
        size_t e = 1;
        while (piece[e] >= 'a' && piece[e] <= 'z') ++e;
        key += std::string(piece, e) + ElementCount(piece + e);
    }
    return Key(key);
}

// Right-aligns the part before the first hyphen in six columns, so "50-00-0" gets four blanks and
// sorts before "100-00-5" with three. Without a hyphen only the first six characters are kept,
// padded the same way.
std::string cassortkey(const std::string& term) {
    size_t dash = term.find('-');
    if (dash == std::string::npos) {
        std::string head = term.substr(0, 6);
        return std::string(6 - head.size(), ' ') + head;
    }
    // A first part that does not fit the six columns keeps the term.
    if (dash > 6) return Key(term);
    return Key(std::string(6 - dash, ' ') + term);
}

std::string sortkeyof(int method, const std::string& term) {
    // Method 6 reads term[0], so the empty term is settled here.
    if (term.empty()) return term;
    switch (method) {
        case 1: return alnumsortkey(term);
        case 2: return namesortkey(term);
        case 3: return formulasortkey(term);
        case 4: return cassortkey(term);
        case 5: return lettersdigitssortkey(term);
        // Only terms beginning with a capital T are reduced to letters and digits; the others keep
        // their text.
        case 6: return term[0] == 'T' ? alnumsortkey(term) : term;
        case 7: return removeblanksupper(term);
        default: return term;
    }
}

void sortkey(int iIndex, std::string& szTerm) {
    // An index outside the table gets method 0, which leaves the term unchanged.
    int method = iIndex >= 0 && iIndex < kIndexSlots ? DbSpec.aIndex[iIndex].nReorderBrowseTerms : 0;
    szTerm = sortkeyof(method, szTerm);
}

}  // namespace qvx
