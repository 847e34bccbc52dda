// Expanded symbols from the INIT file, and the small converters that strip,
// decode and expand record SGML.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qvx {

// One row of the expanded-symbol table: [SGML Symbols] n up to its first
// comma (an entity with its '&' and ';') and [SGML Expanded Symbols] n.
struct ExpandedSymbol {
    char symbol[32];     // at most 30 characters, NUL-terminated
    char expansion[32];  // at most 30 characters, NUL-terminated
};

// Loaded at start-up, kept until shutdown; rows with an empty symbol are
// left out (they would match every '&').
extern std::vector<ExpandedSymbol> ExpandedSymbolTable;
extern long nExpandedSymbols;

// The most entries taken from [SGML Expanded Symbols] "Entries".
constexpr long kMaxExpandedSymbols = 4096;

// Reads the table from the INIT file; returns the number of rows kept.
long loadsymbols(const std::string& iniFile);
void freesymbols();

// At text[pos] (a '&'): the first row, in table order, whose symbol starts
// there and fits in the rest of the text. Answers the growth a replacement
// would cause (0 when the expansion is not longer or nothing matches). With
// bReplace the symbol is replaced in place and *pNext (when given) is set to
// the position after the expansion (pos + 1 when nothing matched).
long expandsymbolat(std::string& text, size_t pos, int bReplace, size_t* pNext = nullptr);

// Expands every symbol of the text. The result is cut to nMax characters.
// Returns 1, or 0 when the text could not be enlarged (it is then unchanged,
// message 178 was shown).
int expandsymbols(std::string& text, size_t nMax = std::string::npos);
// The same over a terminated text in a buffer of `size` bytes: the result is
// cut to size - 1 characters.
int expandsymbols(char* buf, size_t size);

// Turns the four entities for '&', ';', '<', '>' back into their characters;
// with bDropOthers every other entity (at most 19 letters, digits or
// punctuation between '&' and ';') is deleted. A decoded '&' is not looked at
// again. Works in place; returns the new length (-1 for a null text).
long decodeentities(const char* szAmp, const char* szScolon, const char* szLt, const char* szGt,
                    char* text, int bDropOthers);

// Record SGML to plain text in place: "<p>" to CR LF, the four escapes
// decoded and other entities dropped, then the formatter's conversion.
void sgmltoplaintext(char* text);

// Copied text starts at its first line with text: the line breaks before
// it (empty paragraphs, a picture's place) go.
void droplinebreaksatstart(std::string& text);

// Deletes every control and entity in place: from a '<' or '&' through the
// next '>' or ';'; a '<' or '&' with neither after it ends the work.
void striptags(char* text);

// Length of the control starting at p ("<" through ">"), 0 when p does not
// start with '<' or there is no '>'.
int issgmlcontrol(const char* p);

}  // namespace qvx
