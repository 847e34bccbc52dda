/*
 * Sorts a formula by cutting tokens out of a scratch copy and appending them to the result. A
 * taken token is overwritten with blanks, not removed, so its neighbours cannot join into a new
 * token and each pass has one token less to find. Characters that belong to no token are dropped.
 */
#include "textdb/formula.h"

#include <cstring>
#include <string>

namespace qvx {

namespace {

bool Upper(char c) { return c >= 'A' && c <= 'Z'; }
bool Lower(char c) { return c >= 'a' && c <= 'z'; }
bool Digit(char c) { return c >= '0' && c <= '9'; }

void CopyOut(const char* src, size_t n, char* out, size_t outSize) {
    if (!out || outSize == 0) return;
    if (n >= outSize) n = outSize - 1;
    std::memcpy(out, src, n);
    out[n] = 0;
}

void Append(char* out, size_t outSize, const char* piece) {
    size_t have = std::strlen(out);
    size_t n = std::strlen(piece);
    // Needs out to be terminated within outSize, otherwise this subtraction wraps around;
    // hillorder ensures it by starting from an empty text.
    if (have + n >= outSize) n = outSize - 1 - have;
    std::memcpy(out + have, piece, n);
    out[have + n] = 0;
}

}  // namespace

int takeelement(char* formula, const char* symbol, char* out, size_t outSize) {
    if (out && outSize) out[0] = 0;
    if (!formula || !symbol || !*symbol) return 0;
    size_t sl = std::strlen(symbol);
    for (char* p = std::strstr(formula, symbol); p; p = std::strstr(p + 1, symbol)) {
        char after = p[sl];
        // In "CoC2" the search for "C" passes over "Co", because a lower-case letter follows, and
        // takes "C2".
        if (!(after == 0 || after == ' ' || Upper(after) || Digit(after))) continue;
        size_t n = sl;
        while (Digit(p[n])) ++n;
        CopyOut(p, n, out, outSize);
        std::memset(p, ' ', n);
        return 1;
    }
    return 0;
}

int takefirstelement(char* formula, char* out, size_t outSize) {
    if (out && outSize) out[0] = 0;
    if (!formula) return 0;
    // The choice is compared as a text of its own, terminated after its token.
    std::string choice = "Zz";
    // Points into formula so that the winner can be blanked there. With "H2" chosen, a later "H"
    // compares equal over its one character and does not replace it.
    char* chosen = nullptr;
    size_t chosenLen = 0;
    for (char* p = formula; *p;) {
        if (!Upper(*p)) {
            ++p;
            continue;
        }
        size_t n = 1;
        while (Lower(p[n]) || Digit(p[n])) ++n;
        // The first token is always a candidate, so that nothing odd is lost.
        if (!chosen || std::strncmp(choice.c_str(), p, n) > 0) {
            chosen = p;
            chosenLen = n;
            choice.assign(p, n);
        }
        p += n;
    }
    if (!chosen) return 0;
    CopyOut(chosen, chosenLen, out, outSize);
    std::memset(chosen, ' ', chosenLen);
    return 1;
}

void hillorder(const char* formula, char* out, size_t outSize) {
    if (!out || outSize == 0) return;
    out[0] = 0;
    if (!formula) return;
    // The token loop would drop the hyphen and sort the letters as elements, so such a text
    // bypasses it.
    if (std::strstr(formula, "-ALL") || std::strstr(formula, "-ONLY")) {
        CopyOut(formula, std::strlen(formula), out, outSize);
        return;
    }
    char work[kFormulaBlock];
    CopyOut(formula, std::strlen(formula), work, sizeof work);
    char piece[kFormulaBlock];
    // Hydrogen goes ahead of the rest even without carbon: "BrH" becomes "HBr". Only the first C
    // and H tokens are taken here; repeated ones are sorted with the others.
    if (takeelement(work, "C", piece, sizeof piece)) Append(out, outSize, piece);
    if (takeelement(work, "H", piece, sizeof piece)) Append(out, outSize, piece);
    while (takefirstelement(work, piece, sizeof piece)) Append(out, outSize, piece);
}

}  // namespace qvx
