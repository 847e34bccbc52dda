// What the SGML formatter needs of a target device: measuring text in the
// fonts of its font table (ISgmlMetrics), and drawing and printing
// (ISgmlDevice). The Windows back-end implements both with GDI; tests and
// qvxq use fixed-cell metrics (platform/sgmlcell.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace qvx {

// A font as the formatter asks for it: a face of the font table (0-based:
// 0 the text face, 1 the symbol face) and a style.
using SgmlFontKey = uint16_t;
enum : SgmlFontKey {
    kSgmlFaceMask = 0x00FF,
    kSgmlFontBold = 0x0100,
    kSgmlFontItalic = 0x0200,
    kSgmlFontSmall = 0x0400,      // the face's small size: raised, lowered, small capitals
    kSgmlFontUnderline = 0x0800,
    kSgmlFontStyleMask = 0x0F00,
};
constexpr int kSgmlTextFace = 0;
constexpr int kSgmlSymbolFace = 1;
inline int SgmlFontFace(SgmlFontKey k) { return k & kSgmlFaceMask; }

struct SgmlFontInfo {
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t leading = 0;        // external leading
    int32_t aveCharWidth = 0;
};

// A rectangle in pixels; right and bottom are exclusive.
struct SgmlRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// Colours are 0x00BBGGRR.
constexpr uint32_t kSgmlBlack = 0x000000;
constexpr uint32_t kSgmlRed = 0x0000FF;
constexpr uint32_t kSgmlHighlight = 0x00FFFF;  // yellow background of query terms

class ISgmlMetrics {
public:
    virtual ~ISgmlMetrics() = default;
    virtual SgmlFontInfo FontInfo(SgmlFontKey font) = 0;
    // The advance of the bytes in that font. Widths add up: the width of a
    // text is the sum of the widths of its parts.
    virtual int32_t TextWidth(SgmlFontKey font, const char* text, size_t n) = 0;
    // Pixels per inch, across and down.
    virtual void Resolution(int32_t* dpiX, int32_t* dpiY) {
        *dpiX = 96;
        *dpiY = 96;
    }
};

class ISgmlDevice : public ISgmlMetrics {
public:
    // The device context the next calls draw on (the context's HDC).
    virtual void Bind(void* hdc) {}
    // Document point (x, y) is drawn at the device's (0, 0) from now on.
    virtual void SetOrigin(int32_t x, int32_t y) = 0;
    virtual void DrawText(SgmlFontKey font, uint32_t colour, int32_t x, int32_t baseline,
                          const char* text, size_t n) = 0;
    virtual void FillRect(const SgmlRect& r, uint32_t colour) = 0;
    virtual void InvertRect(const SgmlRect& r) = 0;
    // The pen width of a rule, in device pixels.
    virtual int32_t RuleWidth() { return 1; }
    // Printer document and page calls; true on success.
    virtual bool StartDoc(const char* name) { return false; }
    virtual bool StartPage() { return false; }
    virtual bool EndPage() { return false; }
    virtual bool EndDoc() { return false; }
    virtual bool AbortDoc() { return false; }
};

}  // namespace qvx
