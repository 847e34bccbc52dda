// Cell layout of any bytes: inline codes, escaped tags, line feeds and
// runs in cells of any width, on the report recorder's fixed metrics.
//
// Input: byte 0 the cell width, byte 1 the font height, byte 2 the layout
// flags (bits 0-1 alignment, bit 2 measure only), then the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "print/reportcanvas.h"
#include "print/reportcells.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    qvx::ReportRecorder c(96);
    c.recordLines = false;
    qvx::ReportFontSet set;
    set.face = "Arial";
    set.height = 1 + data[1] % 40;
    c.MakeFonts(set);
    std::string text(reinterpret_cast<const char*>(data) + 3, size - 3);
    const int width = data[0];
    std::vector<size_t> starts = qvx::breakmarkuplines(c, text, width);
    if (starts.empty() || starts.size() > size_t(qvx::kMaxCellLines)) __builtin_trap();
    for (size_t k = 1; k < starts.size(); ++k)
        if (starts[k] <= starts[k - 1] || starts[k] > text.size()) __builtin_trap();
    qvx::CellRect r{10, 20, 10 + width, 0};
    int flags = (data[2] & 3) | ((data[2] & 4) ? qvx::kLayoutMeasure : 0);
    int h = qvx::layoutmarkuptext(c, text, &r, 0x10 | flags, set.height, (data[2] & 8) != 0);
    if (!text.empty() && r.bottom - r.top != h) __builtin_trap();
    for (const auto& page : c.pages)
        for (const std::string& l : page)
            if (l.size() > 64 + 4 * qvx::kMaxRunBytes) __builtin_trap();
    return 0;
}
