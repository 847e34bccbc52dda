// Fixed-cell metrics for the formatter: every byte 8 pixels wide and 16 high
// (ascent 12), 6 by 12 (ascent 9) in the small size; bold, italic and the
// symbol face measure the same. Tests and `qvxq layout` lay documents out
// over it, so their dumps do not depend on fonts.
#pragma once

#include <string>

#include "platform/sgmldevice.h"
#include "platform/sgmltypes.h"

namespace qvx {

class SgmlCellDevice : public ISgmlDevice {
public:
    SgmlFontInfo FontInfo(SgmlFontKey font) override;
    int32_t TextWidth(SgmlFontKey font, const char* text, size_t n) override;
    void SetOrigin(int32_t, int32_t) override {}
    void DrawText(SgmlFontKey, uint32_t, int32_t, int32_t, const char*, size_t) override {}
    void FillRect(const SgmlRect&, uint32_t) override {}
    void InvertRect(const SgmlRect&) override {}
};

// One line per item, rows in order:
//   LINE.ROW KIND CODE X Y W H "TEXT"
// KIND text, rule, user or plain. CODE: for text the style letters (b bold,
// i italic, s small, u underline, y symbol face, r red, h highlighted,
// ^ raised, _ lowered) or "-"; the user code for user and plain items; "-"
// for rules. TEXT (text items only) with bytes outside 32..126 as \xNN.
std::string SgmlDumpDocument(const SgmlDocument& D);

}  // namespace qvx
