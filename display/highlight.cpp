/*
 * Wraps the words of the current query in high tags inside the text of one field. highlightterms
 * goes through the stored row texts in ghRowText, keeps the rows whose index list names the field,
 * cuts each into terms with nexthighlightterm, and MarkTerm then tries matchterm at successive
 * positions of the text. The row texts must be in place before a call, since a row without text is
 * passed over. The text is edited in place, so later terms run over the marks of earlier ones.
 */
#include "display/highlight.h"

#include <cctype>
#include <cstring>
#include <strings.h>

#include "config/ini.h"
#include "display/symtrans.h"
#include "platform/qvxsgml.h"
#include "support/resource.h"
#include "textdb/dbopen.h"
#include "textdb/fontent.h"
#include "textdb/masks.h"
#include "textdb/specfile.h"
#include "textdb/titlexp.h"

namespace qvx {

uint32_t bHighlightDone = 0;
std::optional<std::string> ghRowText[kRowTexts];

// Rows from texts.size() on are reset so that terms of an earlier query cannot linger; texts
// beyond the first kRowTexts are ignored.
void sethighlightrows(const std::vector<std::string>& texts) {
    for (int r = 0; r < kRowTexts; ++r) {
        if (size_t(r) < texts.size()) ghRowText[r] = texts[size_t(r)];
        else ghRowText[r].reset();
    }
}

// Sub-dictionaries of the combined dictionary, by the letters their entries
// carry in SUBS.
const SubDictionary kSubDictionaries[7] = {
    {"Alkaloids", "A"},        {"Vitamins", "V"},        {"Biochemicals", "B"},
    {"Natural Products", "N"}, {"X-ray Structures", "X"}, {"Pharmaceuticals", "P"},
    {"Flavours and Fragrances", "F"},
};

namespace {

// The bytes of an unquoted term. Commas, hyphens and blanks end it, so "2,4-D" is cut into 2, 4
// and D.
bool TermChar(unsigned char c) { return std::isalnum(c) || c == '.' || c >= 0x80; }
// The bytes that deny a word boundary. Unlike in TermChar the full stop is not among them, so a
// word before a full stop can still be marked.
bool WordByte(unsigned char c) { return std::isalnum(c) || (c >= 28 && c <= 31) || c >= 0x80; }
// Only ASCII is folded; bytes from 0x80 up stay as they are and must match exactly.
unsigned char Lower(unsigned char c) { return c < 0x80 ? (unsigned char)std::tolower(c) : c; }

// The end of an entity "&name;" starting at p, or p when there is none.
size_t EntityEnd(const std::string& t, size_t p) {
    if (t[p] != '&') return p;
    size_t q = p + 1;
    while (q < t.size() && (std::isalnum((unsigned char)t[q]) || t[q] == '#')) ++q;
    // At least one name character and the semicolon are required, so a bare "&" or "&;" counts as
    // ordinary text.
    return q > p + 1 && q < t.size() && t[q] == ';' ? q + 1 : p;
}

void EraseAll(std::string& s, const char* what) {
    const size_t n = std::strlen(what);
    // The search restarts at the head after each removal, so an occurrence formed by the joined
    // remains goes too. `what` must not be empty, or the loop would not end.
    for (size_t p; (p = s.find(what)) != std::string::npos;) s.erase(p, n);
}

bool ReplaceNoCase(std::string& s, const char* what, const char* with) {
    const size_t n = std::strlen(what);
    bool any = false;
    for (size_t p = 0; p + n <= s.size();) {
        if (strncasecmp(s.c_str() + p, what, n) == 0) {
            s.replace(p, n, with);
            // Goes on behind the replacement, so the inserted text is not searched again.
            p += std::strlen(with);
            any = true;
        } else {
            ++p;
        }
    }
    return any;
}

std::string ToMarkup(const std::string& term) {
    BlockHandle b = QvxSgmlTextToMarkup(nullptr, nullptr, nullptr, "&amp;", "&scolon;", "&lt;", "&gt;", 0,
                                        term.c_str());
    // When the conversion gives no block or an empty one, the term is searched for as it was
    // typed.
    if (!b || b->bytes.empty()) return term;
    return std::string(reinterpret_cast<const char*>(b->bytes.data()));
}

bool SkipTerm(const std::string& term, int rowIndex, bool subsCode) {
    if (term.size() <= 1 && !subsCode) return true;  // one character (or "*", "?")
    // matchterm has no wildcards and would compare these characters literally.
    if (term.find_first_of("*?") != std::string::npos) return true;
    // Plain numbers such as "12.5" are not marked; "C6" holds a letter and goes on.
    if (term.find_first_not_of("0123456789 .") == std::string::npos) return true;
    // The slot of this index depends on the data type; the test for all >= 0 below keeps a
    // negative slot from equalling a row index.
    const int all = cDataType == 1 ? DbSpec.anSpecial[kSpALL3] : DbSpec.anSpecial[kSpALL2];
    return all >= 0 && rowIndex == all && (term == "Y" || term == "y");
}

// Marks every hit of `term` in the text.
void MarkTerm(std::string& text, const std::string& term, int field) {
    const bool sgml = bSgmlDisplay != 0;
    // A term exactly as long as the index key needs no word end behind it: with a key size of 10,
    // a ten-character term also marks the start of a longer word. A field out of range gives 0,
    // which no matched term has as its length.
    const int keySize = field >= 0 && field < kIndexSlots ? DbSpec.aIndex[field].nIndexKeySize : 0;
    size_t p = 0;
    while (p < text.size()) {
        if (sgml && text[p] == '<') {
            const size_t close = text.find('>', p);
            // Without a closing '>' the rest cannot be told from a tag, so marking ends here.
            if (close == std::string::npos) return;
            p = close + 1;
            continue;
        }
        // Entities are stepped over before any match is tried, so a term "lt" does not break up
        // "&lt;".
        const size_t ent = EntityEnd(text, p);
        if (ent != p) {
            p = ent;
            continue;
        }
        size_t len = 0;
        // A match of no length (a term without markup) marks nothing.
        if (matchterm(text, p, term, &len) == 0 && len > 0 && (p == 0 || !WordByte((unsigned char)text[p - 1])) &&
            (p + len >= text.size() || !WordByte((unsigned char)text[p + len]) ||
             long(term.size()) == keySize)) {
            // The closing tag goes in first, because inserting at p would shift the end of the
            // match.
            text.insert(p + len, "</high>");
            text.insert(p, "<high>");
            // The two tags add 6 + 7 characters: a match of 4 at position 10 resumes at 27, behind
            // its closing tag, and is not marked twice.
            p += len + 13;
            continue;
        }
        ++p;
    }
}

}  // namespace

int rowhighlightsfield(int nField, int nRowIndex) {
    if (nField < 0 || nField >= kIndexSlots || nRowIndex < 0 || nRowIndex >= kIndexSlots) return 0;
    // The list holds index file numbers plus one because 0 ends it: index file 3 is looked up as
    // 4.
    const int want = DbSpec.aIndex[nField].nIndexFile + 1;
    for (int i = 0; i <= kHighlightListed + 1; ++i) {
        const int32_t v = HighlightLists[nRowIndex][i];
        if (v == 0) break;
        if (v == want) return 1;
    }
    return 0;
}

size_t nexthighlightterm(const std::string& text, size_t pos, std::string& term) {
    term.clear();
    const size_t start = pos;
    for (;;) {
        while (pos < text.size() && !TermChar((unsigned char)text[pos]) && text[pos] != '*' &&
               text[pos] != '?')
            ++pos;
        if (pos >= text.size()) return pos - start;
        bool skipped = false;
        for (int id = 1011; id <= 1013 && !skipped; ++id) {
            const std::string op = std::string(LangString(id)) + " ";
            // The operator must be followed by a blank, so a longer word that merely begins with
            // it stays a term. An empty language string leaves only the blank and is passed over.
            if (op.size() > 1 && text.size() - pos >= op.size() &&
                strncasecmp(text.c_str() + pos, op.c_str(), op.size()) == 0) {
                pos += op.size();
                skipped = true;
            }
        }
        if (!skipped) break;
    }
    // In the row "beta carotene" C5 with its quotes, the term starts at 1, the closing quote is at
    // 14, and 15 characters are consumed. A quote left open takes the rest of the row.
    if (pos > 0 && text[pos - 1] == '"') {
        const size_t close = text.find('"', pos);
        const size_t end = close == std::string::npos ? text.size() : close;
        term = text.substr(pos, end - pos);
        pos = close == std::string::npos ? end : close + 1;
    } else {
        // Wildcards stay in the term so that SkipTerm can recognise and drop it.
        while (pos < text.size() &&
               (TermChar((unsigned char)text[pos]) || text[pos] == '*' || text[pos] == '?'))
            term += text[pos++];
    }
    return pos - start;
}

// i walks the term and j the text; they advance separately because one term byte may cover several
// text characters and some text counts for nothing. Term "abc" on "ab<i>c</i>" matches with a
// length of 10.
int matchterm(const std::string& text, size_t pos, const std::string& term, size_t* matchLength) {
    size_t i = 0, j = pos;
    const bool fonts = cDataType == 1 && nCurrentDatabase == 2;
    while (i < term.size() && j < text.size()) {
        const unsigned char tb = (unsigned char)term[i], xb = (unsigned char)text[j];
        // A symbol byte of the term matches its display text.
        if (tb >= 0x80 && symbollength(tb)) {
            // The table starts with byte 1, hence the -1.
            const char* shown = DisplaySymbols[tb - 1];
            const size_t n = std::strlen(shown);
            if (text.compare(j, n, shown) == 0) {
                j += n;
                ++i;
                continue;
            }
            if (xb == tb) {
                ++i;
                ++j;
                continue;
            }
        }
        // A symbol byte the term does not have at this place is stepped over instead of ending the
        // match.
        if (xb >= 0x80 && symbollength(xb)) {
            ++j;
            continue;
        }
        if (xb == '<') {
            const size_t close = text.find('>', j);
            if (close == std::string::npos) return -1;
            j = close + 1;
            continue;
        }
        if (fonts) {
            // A positive result is the number of text characters that stand for this one term
            // byte.
            const int n = fontentityat(tb, text.c_str() + j, 1);
            if (n > 0) {
                j += size_t(n);
                ++i;
                continue;
            }
        }
        if (Lower(tb) != Lower(xb)) return -1;
        ++i;
        ++j;
    }
    // The text ran out before the term did.
    if (i < term.size()) return -1;
    if (j < text.size() && text[j] == '<') {
        const size_t close = text.find('>', j);
        if (close != std::string::npos) j = close + 1;
    }
    *matchLength = j - pos;
    return 0;
}

int highlightterms(std::string& text, int nField, int bByIndex) {
    if (!InitSettings.bHighlight || text.empty()) return 1;
    const int slot = int(nCurrentSlave);
    int f = nField;
    if (!bByIndex) {
        const FieldTable& d = DisplayFields[slot];
        if (nField < 0 || nField >= d.nRows || nField >= kMaskRows) return 1;
        // Index numbers in the rows are one-based; a 0 becomes -1, which rowhighlightsfield
        // rejects.
        f = d.aRows[nField].aIndex[0] - 1;
    }
    const FieldTable& s = SearchFields[slot];
    const int nRows = std::min<int>(s.nRows, kMaskRows);
    std::string term;
    for (int r = 0; r < nRows && r < kRowTexts; ++r) {
        const int rowIndex = s.aRows[r].aIndex[0] - 1;
        if (!ghRowText[r] || ghRowText[r]->empty() || !rowhighlightsfield(f, rowIndex)) continue;
        const std::string& row = *ghRowText[r];
        for (size_t pos = 0;;) {
            pos += nexthighlightterm(row, pos, term);
            if (term.empty()) break;
            if (rowIndex >= 0 && rowIndex == DbSpec.anSpecial[kSpSURN]) {
                // Noted before the labels are erased, since the label is the only sign that the
                // term is a title.
                const bool title = term.find("TITL=") != std::string::npos;
                for (const char* p : {"AUTH=", "PTEE=", "RTAG=", "TITL=", "VOLN=", "YEAR="}) EraseAll(term, p);
                if (title && cDataType == 2) expandtitle(term);
            }
            // A sub-dictionary title becomes its code, marked though one letter.
            bool subsCode = false;
            // A title of several words, such as "Natural Products", is found only in a quoted
            // term, because a blank ends an unquoted one.
            if (rowIndex >= 0 && rowIndex == DbSpec.anSpecial[kSpSUBS])
                for (const SubDictionary& d : kSubDictionaries) subsCode |= ReplaceNoCase(term, d.title, d.code);
            if (SkipTerm(term, rowIndex, subsCode)) continue;
            // Converted only after SkipTerm, whose length and digit tests need the term as typed.
            MarkTerm(text, ToMarkup(term), f);
        }
    }
    return 1;
}

int highlightfield(std::string& text, int nField) {
    // Set even when nothing gets marked, so the caller's chunk is left alone in that case too.
    bHighlightDone = 1;
    return highlightterms(text, nField, 1);
}

}  // namespace qvx
