// A placeable metafile (Windows 16-bit metafile with the placeable header)
// written from a few drawing calls, as the picture readers take it
// (structures/picformat.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/prefs_types.h"

namespace qvx {

// Box in metafile units, `inch` units per inch. Colours are 0xBBGGRR. Each
// object is made, selected and deleted at once, so the metafile needs at
// most two object slots.
class WmfWriter {
public:
    enum PenStyle { kSolid = 0, kDot = 2, kNoPen = 5 };
    enum BkMode { kTransparent = 1, kOpaque = 2 };

    WmfWriter(int left, int top, int right, int bottom, int inch);
    // Moves the box (and the window the records are drawn in) before Finish.
    void SetBox(int left, int top, int right, int bottom);
    void Pen(uint32_t colour, int width = 1, PenStyle style = kSolid);
    void Brush(uint32_t colour);   // 0xFFFFFFFF: hollow
    void Font(const LogFont& lf);
    void BackgroundMode(BkMode mode);
    void BackgroundColour(uint32_t colour);
    void Line(int x1, int y1, int x2, int y2);
    void Rectangle(int left, int top, int right, int bottom);
    void Ellipse(int left, int top, int right, int bottom);
    void Polygon(const std::vector<int>& xy);   // x0, y0, x1, y1 ...; 3 points at least
    void Text(int x, int y, const std::string& text);
    // The whole file: placeable header, metafile header, records, end record.
    std::vector<uint8_t> Finish() const;

private:
    void Record(uint16_t function, const std::vector<int>& params);
    void Select(uint16_t create, const std::vector<int>& params);
    int left_, top_, right_, bottom_, inch_;
    std::vector<uint16_t> words_;
    uint32_t maxRecord_ = 3;
};

}  // namespace qvx
