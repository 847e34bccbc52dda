// Value types shared by the INI readers: colours, fonts and rectangles in
// portable form (the Windows layer converts them to COLORREF/LOGFONT/RECT).
#pragma once

#include <cstdint>

namespace qvx {

// 0x00BBGGRR, as COLORREF.
typedef uint32_t Colour;
inline Colour MakeRgb(int r, int g, int b) {
    return Colour(r & 0xff) | (Colour(g & 0xff) << 8) | (Colour(b & 0xff) << 16);
}
inline int RedOf(Colour c) { return int(c & 0xff); }
inline int GreenOf(Colour c) { return int((c >> 8) & 0xff); }
inline int BlueOf(Colour c) { return int((c >> 16) & 0xff); }

// The 14 LOGFONT fields in their Windows order and widths.
struct LogFont {
    int32_t lfHeight = 0;
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = 0;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    char lfFaceName[32] = {};  // LF_FACESIZE
};

// RECT order: left, top, right, bottom.
struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

}  // namespace qvx
