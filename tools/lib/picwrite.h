// Writers of the picture formats the reader takes (structures/picformat.h):
// placeable metafiles from a few drawing calls, 24-bit bitmap files from
// pixel rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvxtools {

using PicBytes = std::vector<uint8_t>;

// A placeable metafile being written: box in metafile units, `inch` units
// per inch. Colours are 0xBBGGRR. Objects are made, selected and deleted at
// once, so the metafile needs at most two object slots.
class WmfWriter {
public:
    WmfWriter(int left, int top, int right, int bottom, int inch);
    void Pen(uint32_t colour, int width = 1);
    void Brush(uint32_t colour);   // 0xFFFFFFFF: hollow
    void Line(int x1, int y1, int x2, int y2);
    void Rectangle(int left, int top, int right, int bottom);
    void Ellipse(int left, int top, int right, int bottom);
    void Polygon(const std::vector<int>& xy);   // x0, y0, x1, y1 ...
    void Text(int x, int y, const std::string& text);
    // The whole file: placeable header, metafile header, records, end record.
    PicBytes Finish() const;

private:
    void Record(uint16_t function, const std::vector<int>& params);
    void Select(uint16_t create, const std::vector<int>& params);
    int left_, top_, right_, bottom_, inch_;
    std::vector<uint16_t> words_;
    uint32_t maxRecord_ = 3;
};

// A 24-bit bottom-up bitmap file of `width` x rows.size() pixels, rows from
// the top, each `width` colours 0xRRGGBB.
PicBytes WriteBitmap24(int width, const std::vector<std::vector<uint32_t>>& rows);

}  // namespace qvxtools
