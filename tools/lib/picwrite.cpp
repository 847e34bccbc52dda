#include "tools/lib/picwrite.h"

#include <stdexcept>

namespace qvxtools {

namespace {

void Put16(PicBytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(PicBytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

}  // namespace

PicBytes WriteBitmap24(int width, const std::vector<std::vector<uint32_t>>& rows) {
    const int height = int(rows.size());
    if (width < 1 || height < 1) throw std::invalid_argument("empty bitmap");
    const uint32_t stride = ((uint32_t(width) * 24 + 31) / 32) * 4;
    const uint32_t bits = stride * uint32_t(height);
    PicBytes b;
    b.push_back('B');
    b.push_back('M');
    Put32(b, 14 + 40 + bits);
    Put32(b, 0);
    Put32(b, 14 + 40);
    Put32(b, 40);
    Put32(b, uint32_t(width));
    Put32(b, uint32_t(height));
    Put16(b, 1);
    Put16(b, 24);
    Put32(b, 0);
    Put32(b, bits);
    Put32(b, 3780);
    Put32(b, 3780);
    Put32(b, 0);
    Put32(b, 0);
    for (int y = height - 1; y >= 0; --y) {
        const auto& row = rows[size_t(y)];
        if (int(row.size()) != width) throw std::invalid_argument("bitmap row of the wrong width");
        for (uint32_t c : row) {
            b.push_back(uint8_t(c));
            b.push_back(uint8_t(c >> 8));
            b.push_back(uint8_t(c >> 16));
        }
        for (uint32_t k = uint32_t(width) * 3; k < stride; ++k) b.push_back(0);
    }
    return b;
}

}  // namespace qvxtools
