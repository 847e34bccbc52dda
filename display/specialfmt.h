// Special field formats and hypertext marks: a mask row's [DISPLAY SPECIAL]
// code rewrites a field text into record SGML (formulae, registry numbers,
// optical rotations, densities ...), and '#' references become "<ht>" spans
// whose targets go into HtLinkTable.
//
// Hypertext reference in a field text:
//
//   '#' CODE(5) XX(2) [ '(' N ')' ]
//   the '#' becomes "<ht>", "</ht>" follows the seven characters after it
//   (fewer at the end of the text); N, a decimal number of at most 31
//   characters in 1 .. lRecordCount, is the 1-based target: "(N)" is removed
//   and {CODE, N} appended to HtLinkTable. Another "(...)" stays as text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvx {

struct HtLink {
    char code[8];    // the five characters after '#', NUL-terminated
    int32_t target;  // 1-based record number
};
// The links of the record on screen, in text order; reset per display.
extern std::vector<HtLink> HtLinkTable;
extern int32_t nHtLinks;
void clearhtlinks();

// Marks the hypertext references, then applies format iSpecial in SGML form.
void markhyperlinks(std::string& text, int iSpecial, int bFlag, int iField);

// The hypertext references as their text: the '#' and a target "(n)" of a
// record dropped.
void hyperlinktext(std::string& text);
// The printed form: hyperlinktext, then format iSpecial in SGML form.
void printspecial(std::string& text, int iSpecial, int iField);

// Rewrites the text by format iSpecial (1 to 12; others change only the
// edition-2 tab controls and trailing blanks). bFlag: the fuller form of
// formats 1, 8 and 9. bPlain: the plain form for reports (special bytes for
// the alpha and degree signs; outside edition 1 the style controls protected
// with byte 0x82 and the tab controls removed). iField: the 0-based index
// whose decimal precision format 12 pads to.
void displayspecial(std::string& text, int iSpecial, int bFlag, int bPlain, int iField);

// Format 4: "<d>" ... "</d>" around every count but one at the start of the
// text or right after a '.'. With bProtect outside edition 1 the style
// controls are protected as for the plain form.
void subscriptdigits(std::string& text, int bProtect);

// Edition 2: "<settab>" becomes "<bkt><settab>" and "<bkn>" follows the
// character after each "<backtab>"; in the plain form bytes 0xFF go.
void markbacktabs(std::string& text, int bPlain);

// Registry numbers: the normal form (seven digits, '-', two digits, '-',
// the check digit, leading zeros removed) into out (at least 13 bytes).
// TRUE when the check digit is right. A text of 13 or more characters after
// its leading blanks, a character other than a digit or '-', more than ten
// digits, or no digit, is refused: FALSE with out empty.
int checkregnumber(const char* in, char* out);
// The check digit of the twelve-character form in out (positions 0-9).
int regcheckdigit(const char* form);
// The check character of the last six characters: '0'..'9' or 'X'.
char checkcharacter11(const std::string& text);
// The check letter of the first five characters (three letters, two digits).
char checkletter26(const std::string& text);

}  // namespace qvx
