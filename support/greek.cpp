/*
 * Tests for special-symbol bytes and folds a NUL-terminated text in place, byte for byte, so its
 * length stays the same.
 */
#include "support/greek.h"

namespace qvx {

int isgreekchar(const char* p) {
    return p && IsSpecialSymbolByte(static_cast<unsigned char>(*p)) ? 1 : 0;
}

int greektoplain(char* text) {
    if (!text) return 1;
    for (unsigned char* p = reinterpret_cast<unsigned char*>(text); *p; ++p) {
        unsigned c = *p;
        if (c >= 161 && c <= 186) c -= 96;
        if (c == 30 || c == 31) c = ' ';
        // Each byte is mapped once, so results are not folded further: 157 becomes 154 and stays
        // so. A second call on the same text would turn that 154 into 's'.
        switch (c) {
            case 154: c = 's'; break;
            case 141: c = 130; break;
            case 142: c = 131; break;
            case 143: c = 132; break;
            case 144: c = 134; break;
            case 157: c = 154; break;
            case 158: c = 159; break;
            case 129: c = 135; break;
            case 127: c = 136; break;
            case 159: c = 195; break;
            case 160: c = 209; break;
            default: break;
        }
        *p = static_cast<unsigned char>(c);
    }
    return 1;
}

}  // namespace qvx
