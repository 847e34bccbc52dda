// The document writer: report and record exports as an RTF document that
// word processors open. One document at a time; it is built in memory and
// written at QvxWordClose. Lengths are in twips (1440 per inch).
//
// Calls: Create; PageSetup; Font, Header/Footer; SetOption 18 (the title
// row follows) and 9 (data rows follow); Cell ... (last = 1 ends a row);
// EndTable; Text; Picture; Close. SetOption and PageSetup are accepted with
// no document open (page settings are kept for the next document).
//
// RTF written: {\rtf1\ansi\ansicpg1252\deff0 {\fonttbl ...} \paperw \paperh
// \margl.. {\header ..} {\footer ..} body}. Text bytes: "\", "{", "}" are
// escaped, bytes above 127 become \'xx, CR LF a paragraph, form feed the
// paragraph's end and a page break, tab \tab, other control bytes are
// dropped. The inline codes of
// report texts (0x82 u|d|i|b|bi 0x82 ... 0x82 /u .. 0x82) become the groups
// {\super ..}, {\sub ..}, {\i ..}, {\b ..}, {\b\i ..} (an end without its
// start is dropped, an unended group closed at the end of the text); the
// escaped tags 0xFF d 0xFF ... (d /d u /u i /i) become "<d>" ...
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvx {

// Font styles of QvxWordFont and cell styles (0x100 centred, 0x200 right).
enum : int {
    kWordItalic = 0x40,
    kWordBold = 0x80,
    kWordCentre = 0x100,
    kWordRight = 0x200,
};

// A picture as pixels, copied by the writer: grey levels, 0 black to 255
// white, `width` x `height`, the top row first.
struct QvxPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> grey;
    long widthTwips = 0;  // its natural width; 0: 15 twips a pixel (96 dpi)
};

// Non-zero: the document is open (a file can be saved at `path`; the
// target itself is not touched until the close).
int QvxWordCreate(const char* path);
void QvxWordPageSetup(long width, long height, long left, long top, long right, long bottom);
void QvxWordFont(const char* face, int points, int style);
void QvxWordHeader(const char* text);
void QvxWordFooter(const char* text);
void QvxWordSetOption(int option);
// One cell of `width` twips; `picture` (or null) goes in the cell at its
// natural width, scaled down to the width less 140 twips when wider.
void QvxWordCell(const char* text, long width, int lastInRow, int style, const QvxPicture* picture);
void QvxWordEndTable();
void QvxWordText(const char* text);
// A picture in the running text, `width` twips wide (height in proportion).
void QvxWordPicture(const QvxPicture* picture, long width);
// Non-zero: written, through the host's safe save (a new file beside the
// target, flushed, then put in its place). 0: the write failed ("Error
// writing file" for the caller to show); the target is as it was before the
// export and no partial file is left. Also 0 when nothing is open.
int QvxWordClose();

// The document so far as RTF (for tests and previews); empty when none.
std::string QvxWordDocumentText();
// Text to RTF, as the writer escapes it.
std::string RtfEscape(const char* text);
// A PNG file of the picture (8-bit grey), as embedded in the document.
std::string PngFromPicture(const QvxPicture& pic);

}  // namespace qvx
