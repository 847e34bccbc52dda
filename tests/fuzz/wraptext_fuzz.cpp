// The about box's text measure over arbitrary text and widths, with a
// measurer whose widths depend on the characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "shell/wraptext.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

class ByteWidths : public qvx::TextMeasurer {
public:
    int TextWidth(const char* text, size_t n) override {
        int w = 0;
        for (size_t i = 0; i < n; i++) w += 1 + (static_cast<unsigned char>(text[i]) % 9);
        return w;
    }
    int LineHeight() override { return 13; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    int maxWidth = (data[0] << 8 | data[1]) % 2000;
    std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
    ByteWidths m;
    qvx::WrappedSize s = qvx::MeasureWrappedText(text, maxWidth, m);
    Check(s.height == s.lines * 13);
    if (text.find_first_not_of(" \r\n") == std::string::npos) {
        Check(s.width == 0 && s.lines == 0);
        return 0;
    }
    Check(s.width >= maxWidth);
    // Every line break can add at most one line; every word at most one.
    size_t breaks = 0, words = 0;
    bool inWord = false;
    for (char c : text) {
        if (c == '\r' || c == '\n') breaks++;
        bool w = c != ' ' && c != '\r' && c != '\n';
        if (w && !inWord) words++;
        inWord = w;
    }
    Check(s.lines >= 1 && size_t(s.lines) <= breaks + words + 1);
    // Narrower never takes fewer lines.
    if (maxWidth > 0) Check(qvx::MeasureWrappedText(text, maxWidth / 2, m).lines >= s.lines);
    return 0;
}
