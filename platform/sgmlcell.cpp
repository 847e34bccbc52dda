/*
 * Supplies a text device whose characters have fixed sizes, and writes a laid-out document as
 * plain text, one line per item. Because the measurements depend only on the small-font bit and
 * the character count, a layout made with this device does not vary with installed fonts.
 */
#include "platform/sgmlcell.h"

#include <cstdio>

namespace qvx {

SgmlFontInfo SgmlCellDevice::FontInfo(SgmlFontKey font) {
    SgmlFontInfo fi;
    bool small = font & kSgmlFontSmall;
    fi.ascent = small ? 9 : 12;
    fi.descent = small ? 3 : 4;
    fi.leading = 0;
    fi.aveCharWidth = small ? 6 : 8;
    return fi;
}

// The characters themselves are ignored: five take 40 units, or 30 in the small font.
int32_t SgmlCellDevice::TextWidth(SgmlFontKey font, const char*, size_t n) {
    return int32_t(n) * ((font & kSgmlFontSmall) ? 6 : 8);
}

std::string SgmlDumpDocument(const SgmlDocument& D) {
    std::string out;
    char buf[160];
    for (size_t r = 0; r < D.rows.size(); ++r) {
        const SgmlRow& row = D.rows[r];
        const SgmlLine& line = D.lines[size_t(row.line)];
        // A row is a range of items within its line. The row number printed runs through the whole
        // document, not from each line's start.
        for (int32_t i = row.first; i < row.first + row.count; ++i) {
            const SgmlItem* it = SgmlLineItem(&line, i);
            if (!it) break;
            std::string code;
            const char* kind = "plain";
            switch (it->kind) {
                case kSgmlItemText:
                    kind = "text";
                    // The letters add up in this fixed order, so bold italic text with a negative
                    // shift gives "bi^" and text with no marks gives "-".
                    if (it->font & kSgmlFontBold) code += 'b';
                    if (it->font & kSgmlFontItalic) code += 'i';
                    if (it->font & kSgmlFontSmall) code += 's';
                    if (it->font & kSgmlFontUnderline) code += 'u';
                    if (SgmlFontFace(it->font) == kSgmlSymbolFace) code += 'y';
                    if (it->attrs & kSgmlAttrRed) code += 'r';
                    if (it->attrs & kSgmlAttrHigh) code += 'h';
                    if (it->shift < 0) code += '^';
                    if (it->shift > 0) code += '_';
                    if (code.empty()) code = "-";
                    break;
                case kSgmlItemRule:
                    kind = "rule";
                    code = "-";
                    break;
                case kSgmlItemUser:
                    kind = "user";
                    code = std::to_string(it->userCode);
                    break;
                default:
                    code = std::to_string(it->userCode);
                    break;
            }
            std::snprintf(buf, sizeof buf, "%d.%zu %s %s %d %d %d %d", row.line, r, kind,
                          code.c_str(), it->x, it->y, it->w, it->h);
            out += buf;
            if (it->kind == kSgmlItemText) {
                out += " \"";
                for (int32_t k = 0; k < it->len; ++k) {
                    unsigned char c = static_cast<unsigned char>(D.text[size_t(it->text + k)]);
                    // Quotes, backslashes and bytes outside printable ASCII become \xNN, so the
                    // quoted text stays on one line and its end is clear.
                    if (c >= 32 && c < 127 && c != '"' && c != '\\') {
                        out += char(c);
                    } else {
                        std::snprintf(buf, sizeof buf, "\\x%02X", c);
                        out += buf;
                    }
                }
                out += '"';
            }
            out += '\n';
        }
        // A row without items would otherwise leave no trace, so its top and height are written
        // instead.
        if (row.count == 0) {
            std::snprintf(buf, sizeof buf, "%d.%zu empty %d %d\n", row.line, r, row.top, row.height);
            out += buf;
        }
    }
    return out;
}

}  // namespace qvx
