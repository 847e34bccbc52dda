/*
 * Builds a placeable metafile in memory from drawing calls. The calls append their records to
 * words_ as 16-bit words, and Finish puts the two headers before them and the end record after.
 * The constructor writes the window origin and extent first, and SetBox later patches those words
 * in place. Pens, brushes and fonts hold for the drawing calls that follow them, so the order of
 * calls is the order of painting.
 */
#include "structures/wmfwrite.h"

#include <stdexcept>

namespace qvx {

namespace {

void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

}  // namespace

// These must stay the first two records, in this order and with two parameters each: SetBox relies
// on their words lying at indices 3, 4, 8 and 9.
WmfWriter::WmfWriter(int left, int top, int right, int bottom, int inch)
    : left_(left), top_(top), right_(right), bottom_(bottom), inch_(inch) {
    Record(0x020B, {top, left});                      // SetWindowOrg
    Record(0x020C, {bottom - top, right - left});     // SetWindowExt
}

// The size counts 16-bit words: two for itself, one for the function and one for each parameter,
// so a record with two parameters has size 5. Values are cut to 16 bits; negative ones down to
// -32768 keep their meaning.
void WmfWriter::Record(uint16_t function, const std::vector<int>& params) {
    const uint32_t size = 3 + uint32_t(params.size());
    words_.push_back(uint16_t(size));
    words_.push_back(uint16_t(size >> 16));
    words_.push_back(function);
    for (int p : params) words_.push_back(uint16_t(p));
    if (size > maxRecord_) maxRecord_ = size;
}

// Deleting frees slot 0 again, which is why the next object can use the same index.
void WmfWriter::Select(uint16_t create, const std::vector<int>& params) {
    Record(create, params);
    Record(0x012D, {0});   // SelectObject: the new object takes slot 0
    Record(0x01F0, {0});   // DeleteObject: the DC keeps it selected
}

void WmfWriter::SetBox(int left, int top, int right, int bottom) {
    left_ = left, top_ = top, right_ = right, bottom_ = bottom;
    words_[3] = uint16_t(top), words_[4] = uint16_t(left);
    words_[8] = uint16_t(bottom - top), words_[9] = uint16_t(right - left);
}

void WmfWriter::Pen(uint32_t colour, int width, PenStyle style) {
    // The colour goes in as two words, low one first: 0xFF0000 becomes 0x0000, then 0x00FF.
    Select(0x02FA, {int(style), width, 0, int(colour & 0xFFFF), int(colour >> 16)});
}

void WmfWriter::Brush(uint32_t colour) {
    if (colour == 0xFFFFFFFFu) Select(0x02FC, {1, 0, 0, 0});
    else Select(0x02FC, {0, int(colour & 0xFFFF), int(colour >> 16), 0});
}

void WmfWriter::Font(const LogFont& lf) {
    // Byte fields share a word, the first in the low byte, because words are written
    // little-endian.
    std::vector<int> p{lf.lfHeight, lf.lfWidth, lf.lfEscapement, lf.lfOrientation, lf.lfWeight,
                       lf.lfItalic | lf.lfUnderline << 8, lf.lfStrikeOut | lf.lfCharSet << 8,
                       lf.lfOutPrecision | lf.lfClipPrecision << 8, lf.lfQuality | lf.lfPitchAndFamily << 8};
    char face[32] = {};
    // Stops at 31 characters so that a zero ends the name. The face fills 16 words whatever its
    // length, which makes the record 28 words long.
    for (size_t i = 0; i + 1 < sizeof face && lf.lfFaceName[i]; ++i) face[i] = lf.lfFaceName[i];
    for (size_t i = 0; i < sizeof face; i += 2) p.push_back(uint8_t(face[i]) | uint8_t(face[i + 1]) << 8);
    Select(0x02FB, p);
}

void WmfWriter::BackgroundMode(BkMode mode) { Record(0x0102, {int(mode)}); }

void WmfWriter::BackgroundColour(uint32_t colour) {
    Record(0x0201, {int(colour & 0xFFFF), int(colour >> 16)});
}

void WmfWriter::Line(int x1, int y1, int x2, int y2) {
    Record(0x0214, {y1, x1});
    Record(0x0213, {y2, x2});
}

void WmfWriter::Rectangle(int left, int top, int right, int bottom) {
    // Metafile records take the arguments of the call from last to first, hence bottom before
    // left.
    Record(0x041B, {bottom, right, top, left});
}

void WmfWriter::Ellipse(int left, int top, int right, int bottom) {
    Record(0x0418, {bottom, right, top, left});
}

void WmfWriter::Polygon(const std::vector<int>& xy) {
    if (xy.size() < 6 || xy.size() % 2) throw std::invalid_argument("polygon needs 3 points");
    std::vector<int> p{int(xy.size() / 2)};
    // Points are the exception to the reversed order: they stay x before y.
    p.insert(p.end(), xy.begin(), xy.end());
    Record(0x0324, p);
}

void WmfWriter::Text(int x, int y, const std::string& text) {
    std::vector<int> p{int(text.size())};
    // Two characters fill a word and an odd last one is padded with zero: "abc" takes two words,
    // while the count before them stays 3.
    for (size_t i = 0; i < text.size(); i += 2)
        p.push_back(uint8_t(text[i]) | (i + 1 < text.size() ? uint8_t(text[i + 1]) << 8 : 0));
    p.push_back(y);
    p.push_back(x);
    Record(0x0521, p);
}

std::vector<uint8_t> WmfWriter::Finish() const {
    std::vector<uint8_t> b;
    Put32(b, 0x9AC6CDD7u);
    Put16(b, 0);
    Put16(b, uint16_t(left_));
    Put16(b, uint16_t(top_));
    Put16(b, uint16_t(right_));
    Put16(b, uint16_t(bottom_));
    Put16(b, uint16_t(inch_));
    Put32(b, 0);
    uint16_t sum = 0;
    // The checksum is the exclusive or of the ten words before it, so it must be computed at this
    // point.
    for (size_t i = 0; i < 20; i += 2) sum ^= uint16_t(b[i] | (b[i + 1] << 8));
    Put16(b, sum);
    // Header, records and end record in words. Doubled, it equals the bytes after the placeable
    // header, the bound ReadPlaceableWmf checks.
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

}  // namespace qvx
