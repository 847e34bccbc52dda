// Text wrapped at blanks to a width, as bubble help and the about box lay
// it out, over a measuring interface.
#pragma once

#include <cstddef>
#include <string>

namespace qvx {

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Width of `n` characters at `text` in the font being measured.
    virtual int TextWidth(const char* text, size_t n) = 0;
    // Character height plus external leading.
    virtual int LineHeight() = 0;
};

struct WrappedSize {
    int width = 0;
    int height = 0;
    int lines = 0;
};

// The size of `text` wrapped to `maxWidth` (widened to its widest word):
// words are split at blanks, every line break (CR LF, LF CR, LF or CR) ends
// a line, a break at the very end starts none. The width is the wrap width;
// a text of blanks and line breaks only measures 0.
WrappedSize MeasureWrappedText(const std::string& text, int maxWidth, TextMeasurer& m);

}  // namespace qvx
