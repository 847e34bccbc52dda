// Field formatters: one mask field of one record as record SGML,
//
//   ["<p>"] "<field=A0>" LABEL "  </field>" ["<p>"] "<data=A4,A0,A4>" FONT TEXT FONT-END "</data>"
//
// with A0 and A4 the row's aLayout[0] and aLayout[4], the paragraph breaks
// of its COLOURFIELD bits 0x08 (before the label) and 0x80 (after it), and
// the font codes of the field's index attribute (a digit n at position 9
// picks entry n of [TRANSLATE FONT SYMBOLS]).
#pragma once

#include <string>

namespace qvx {

// A display field longer than this is cut into several chunks.
constexpr size_t kLongFieldChunk = 4096;
// A piece between paragraph pairs longer than this is cut at a "<bibl>".
constexpr size_t kLongPiece = 6144;

struct FontCodes {
    const char* prefix;
    const char* suffix;
};
// The font codes of field iField (0-based) by the digit at position nPos
// (1-based: 9 for the field formatters, 10 for the book and group layouts)
// of its index attribute; empty texts when there is none.
FontCodes fieldfontcodes(int iField, int nPos);

// Display row iRow of record lRecord to the view list (SGML display on;
// off: formatfieldhook). Nonzero when the field had text.
int displayfield(int iRow, long lRecord);
// Print row iRow to the print list ("<pfield=" in the catalogue edition;
// the font closed after "</data>"); never split. Nonzero when it had text.
int printfield(int iRow, long lRecord);
// While SGML display is on: displayfield; while off: 1 (output counted).
int formatfieldhook(int iRow, long lRecord);

// Splits a prepared display field into chunks: `head` opens the first (up
// to its "<data=" control), every further chunk opens "<data=A4,A4,A4>";
// cuts at each "<p><p>" (a chunk "<p>" of its own in its place), then in a
// piece longer than kLongPiece at its last "<bibl>" before that byte; each
// piece is wrapped in the font codes. Returns 1.
int thod35(int bView, const std::string& head, const std::string& text, int iRow, int a4,
           const FontCodes& font);

// Removes the row's [STRIPLEADINGTEXT] (and the blanks around it) from the
// start of the text; a text that ends inside it is emptied.
void stripleadingtext(std::string& text, int iRow);
// The same with the print mask's [STRIPLEADINGTEXT].
void stripprintleadingtext(std::string& text, int iRow);
// Every CR LF becomes ";" CR LF.
void markfieldcrlf(std::string& text);
// The plain-text view's structure placeholder line and the empty lines
// after it. Returns 1.
int textstructureline();

}  // namespace qvx
