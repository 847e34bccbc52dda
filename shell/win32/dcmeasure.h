// Text measured with the font selected into a device context.
#pragma once

#include <windows.h>

#include "shell/wraptext.h"

namespace qvx {

class DcMeasurer : public TextMeasurer {
public:
    explicit DcMeasurer(HDC dc) : dc_(dc) {}
    int TextWidth(const char* text, size_t n) override {
        SIZE sz{};
        GetTextExtentPoint32A(dc_, text, int(n), &sz);
        return sz.cx;
    }
    int LineHeight() override {
        TEXTMETRICA tm{};
        GetTextMetricsA(dc_, &tm);
        return tm.tmHeight + tm.tmExternalLeading;
    }

private:
    HDC dc_;
};

}  // namespace qvx
