// Symbol translation: the special bytes of record texts replaced by the
// markup of [TRANSLATE DISPLAY SYMBOLS] (DisplaySymbols, textdb), the
// picture references of database 2, and the export cleaner.
#pragma once

#include <cstdint>
#include <string>

namespace qvx {

// The print toggles of the main menu (both 1 at start): record text and
// record pictures are printed.
extern uint32_t bPrintText;
extern uint32_t bPrintPictures;

// The picture of the last database-2 reference translated: its number + 1
// (0 none) and its file.
extern int32_t lmononumber;
extern char szMFFile[144];

// Chunks longer than this are logged (and kept whole).
constexpr size_t kChunkLogLength = 8000;

// Length of the display text of byte b (0: no translation).
size_t symbollength(int b);

// Replaces each byte that has a display text by that text; an inserted text
// is not translated again. In database 2 the picture references are
// rewritten instead (translatepictures). Returns 1, or 0 when memory ran out
// (message 178 " (SGML Translation)"; the text is then unchanged).
int translatesymbols(std::string& text, int bPrint);

// Database 2: every "<metafile>" NAME "</metafile>" (NAME at most 31
// characters, its number from the fourth character on) becomes
// "<i>See Diagram</i>" on the screen, nothing on paper without pictures, and
// "<metafile>" N "</metafile>" with pictures (N = lmononumber, 0 when the
// file "pic%ld.WMF" of [INIT] ImagePath is missing). Printing without text
// keeps only the pictures. A doubled empty indent is collapsed. Returns 1.
int translatepictures(std::string& text, int bPrint);

// In place: the bytes 7, 8, 28 and 29 deleted, 9, 30, 31 and 134 made
// blanks, leading and trailing blanks removed.
void cleanfieldtext(char* text);

}  // namespace qvx
