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

WmfWriter::WmfWriter(int left, int top, int right, int bottom, int inch)
    : left_(left), top_(top), right_(right), bottom_(bottom), inch_(inch) {
    Record(0x020B, {top, left});                      // SetWindowOrg
    Record(0x020C, {bottom - top, right - left});     // SetWindowExt
}

void WmfWriter::Record(uint16_t function, const std::vector<int>& params) {
    const uint32_t size = 3 + uint32_t(params.size());
    words_.push_back(uint16_t(size));
    words_.push_back(uint16_t(size >> 16));
    words_.push_back(function);
    for (int p : params) words_.push_back(uint16_t(p));
    if (size > maxRecord_) maxRecord_ = size;
}

void WmfWriter::Select(uint16_t create, const std::vector<int>& params) {
    Record(create, params);
    Record(0x012D, {0});   // SelectObject: the new object takes slot 0
    Record(0x01F0, {0});   // DeleteObject: the DC keeps it selected
}

void WmfWriter::Pen(uint32_t colour, int width) {
    Select(0x02FA, {0, width, 0, int(colour & 0xFFFF), int(colour >> 16)});
}

void WmfWriter::Brush(uint32_t colour) {
    if (colour == 0xFFFFFFFFu) Select(0x02FC, {1, 0, 0, 0});
    else Select(0x02FC, {0, int(colour & 0xFFFF), int(colour >> 16), 0});
}

void WmfWriter::Line(int x1, int y1, int x2, int y2) {
    Record(0x0214, {y1, x1});
    Record(0x0213, {y2, x2});
}

void WmfWriter::Rectangle(int left, int top, int right, int bottom) {
    Record(0x041B, {bottom, right, top, left});
}

void WmfWriter::Ellipse(int left, int top, int right, int bottom) {
    Record(0x0418, {bottom, right, top, left});
}

void WmfWriter::Polygon(const std::vector<int>& xy) {
    if (xy.size() < 6 || xy.size() % 2) throw std::invalid_argument("polygon needs 3 points");
    std::vector<int> p{int(xy.size() / 2)};
    p.insert(p.end(), xy.begin(), xy.end());
    Record(0x0324, p);
}

void WmfWriter::Text(int x, int y, const std::string& text) {
    std::vector<int> p{int(text.size())};
    for (size_t i = 0; i < text.size(); i += 2)
        p.push_back(uint8_t(text[i]) | (i + 1 < text.size() ? uint8_t(text[i + 1]) << 8 : 0));
    p.push_back(y);
    p.push_back(x);
    Record(0x0521, p);
}

PicBytes WmfWriter::Finish() const {
    PicBytes b;
    Put32(b, 0x9AC6CDD7u);
    Put16(b, 0);
    Put16(b, uint16_t(left_));
    Put16(b, uint16_t(top_));
    Put16(b, uint16_t(right_));
    Put16(b, uint16_t(bottom_));
    Put16(b, uint16_t(inch_));
    Put32(b, 0);
    uint16_t sum = 0;
    for (size_t i = 0; i < 20; i += 2) sum ^= uint16_t(b[i] | (b[i + 1] << 8));
    Put16(b, sum);
    const uint32_t total = 9 + uint32_t(words_.size()) + 3;
    Put16(b, 1);        // memory metafile
    Put16(b, 9);        // header words
    Put16(b, 0x0300);
    Put32(b, total);
    Put16(b, 2);        // object slots
    Put32(b, maxRecord_);
    Put16(b, 0);
    for (uint16_t w : words_) Put16(b, w);
    Put32(b, 3);        // end record
    Put16(b, 0);
    return b;
}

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
