// The special-symbol bytes of record texts and typed queries (Greek letters
// and other scientific symbols shown in the special-symbol font), and their
// folding into plain bytes.
#pragma once

namespace qvx {

// TRUE for the special-symbol bytes: 140-153, 161-186, 193-218, 221, 225-250.
int isgreekchar(const char* p);
inline bool IsSpecialSymbolByte(unsigned char c) {
    return (c >= 140 && c <= 153) || (c >= 161 && c <= 186) || (c >= 193 && c <= 218) ||
           c == 221 || (c >= 225 && c <= 250);
}

// Folds the text in place: 161-186 to 'A'-'Z', 30 and 31 to blanks, and a
// few single bytes (154 's', 141 130, 142 131, 143 132, 144 134, 157 154,
// 158 159, 129 135, 127 136, 159 195, 160 209). Always 1.
int greektoplain(char* text);

}  // namespace qvx
