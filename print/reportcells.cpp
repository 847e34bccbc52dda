/*
 * Breaks field text with inline codes into lines that fit a cell, then measures or draws them on a
 * canvas. layoutmarkuptext drives the work: breakmarkuplines gives byte offsets of line starts,
 * and drawmarkupline draws each line or only returns its extent for alignment. Both recognise
 * codes through matchinlinecode, so a code is skipped in the same way when breaking and when
 * drawing. The line starts are offsets into the text, so later changes to it must keep its length.
 */
#include "print/reportcells.h"

#include <cstring>

#include "print/reportcanvas.h"

namespace qvx {

namespace {

// The position in this table is the code number that drawmarkupline switches on, so the order must
// not change.
const char* const kCodes[10] = {"u", "d", "/u", "/d", "i", "/i", "b", "/b", "bi", "/bi"};

}  // namespace

int matchinlinecode(const char* p, size_t n, size_t* len) {
    if (n < 3 || static_cast<unsigned char>(p[0]) != 0x82) return -1;
    for (int k = 0; k < 10; ++k) {
        size_t l = std::strlen(kCodes[k]);
        // The closing byte must follow at once, which keeps "b" from matching the start of "bi":
        // for 0x82 b i 0x82 entry 6 fails and entry 8 matches with length 4.
        if (n >= l + 2 && std::memcmp(p + 1, kCodes[k], l) == 0 &&
            static_cast<unsigned char>(p[l + 1]) == 0x82) {
            if (len) *len = l + 2;
            return k;
        }
    }
    return -1;
}

void replaceescapedtags(std::string& text) {
    static const char* const kTags[6] = {"d", "/d", "u", "/u", "i", "/i"};
    for (size_t i = 0; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) != 0xFF) continue;
        for (const char* t : kTags) {
            size_t l = std::strlen(t);
            if (i + l + 1 < text.size() && text.compare(i + 1, l, t) == 0 &&
                static_cast<unsigned char>(text[i + l + 1]) == 0xFF) {
                text[i] = '<';
                text[i + l + 1] = '>';
                // Moves to the closing byte; the outer loop then steps past it.
                i += l + 1;
                break;
            }
        }
    }
}

std::vector<size_t> breakmarkuplines(ReportCanvas& c, const std::string& text, int width) {
    std::vector<size_t> starts{0};
    const size_t n = text.size();
    const int widest = c.MaxCharWidth();
    // The number of widest characters that fit. Lines after the first are not measured while
    // shorter than this: with width 100 and widest 10, measuring starts at the tenth byte.
    const size_t q = widest > 0 && width > 0 ? size_t(width / widest) : 0;
    std::string measure;
    size_t blank = std::string::npos;
    size_t i = 0;
    // At kMaxCellLines starts the loop ends, and the last line keeps all the remaining text.
    while (i < n && starts.size() < size_t(kMaxCellLines)) {
        size_t codeLen = 0;
        if (matchinlinecode(text.data() + i, n - i, &codeLen) >= 0) {
            i += codeLen;
            continue;
        }
        measure += text[i];
        int extent = 0;
        if (starts.size() == 1 || measure.size() >= q) extent = c.Extent(measure.data(), measure.size());
        // A line feed as the very last byte opens no further line.
        if (text[i] == '\n' && i + 1 != n) {
            starts.push_back(i + 1);
            measure.clear();
            blank = std::string::npos;
            ++i;
            continue;
        }
        if (extent > width) {
            // Breaks after the last blank of the line. With bytes 5 wide and width 20, "ab cd"
            // overflows at d, the blank is at 2, and the next line starts at 3. Without a blank,
            // the overflowing byte itself starts the next line and is measured again there.
            if (blank != std::string::npos && blank > starts.back()) {
                i = blank + 1;
            } else if (i == starts.back() || measure.size() == 1) {
                ++i;  // a byte wider than the cell still takes its line
            }
            starts.push_back(i);
            measure.clear();
            blank = std::string::npos;
            continue;
        }
        if (text[i] == ' ') blank = i;
        ++i;
    }
    // An overflow on the final byte can leave a start at the end of the text, which would be an
    // empty line.
    if (starts.size() > 1 && starts.back() >= n) starts.pop_back();
    return starts;
}

int drawmarkupline(ReportCanvas& c, int x, int y, const char* p, size_t n, int lineHeight, bool bDraw) {
    int yy = y;
    const int x0 = x;
    size_t run = 0;
    auto flush = [&](size_t end) {
        // Plain runs go out in pieces of at most kMaxRunBytes.
        for (size_t at = run; at < end; at += kMaxRunBytes) {
            // A run of 450 bytes goes out as 200, 200 and 50. x advances even when nothing is
            // drawn, so measuring and drawing give the same extent.
            size_t len = end - at < kMaxRunBytes ? end - at : kMaxRunBytes;
            if (bDraw) c.Text(x, yy, p + at, len);
            x += c.Extent(p + at, len);
        }
    };
    size_t i = 0;
    while (i < n) {
        size_t len = 0;
        int code = matchinlinecode(p + i, n - i, &len);
        if (code < 0) {
            ++i;
            continue;
        }
        flush(i);
        switch (code) {
            case 0:
                c.UseFont(kFontScript);
                yy = y - c.FontHeight(kFontScript) / 6;
                break;
            case 1:
                c.UseFont(kFontScript);
                yy = y + lineHeight / 2;
                break;
            case 4: c.UseFont(kFontItalic); yy = y; break;
            case 6: c.UseFont(kFontBold); yy = y; break;
            case 8: c.UseFont(kFontBoldItalic); yy = y; break;
            // Any closing code returns to the cell font and the base line, so codes do not nest.
            default: c.UseFont(kFontCell); yy = y; break;
        }
        i += len;
        run = i;
    }
    flush(n);
    c.UseFont(kFontCell);
    return x - x0;
}

int layoutmarkuptext(ReportCanvas& c, std::string text, CellRect* r, int flags, int lineHeight, bool bSubRoom) {
    if (text.empty()) return 0;
    const int width = r->right - r->left;
    std::vector<size_t> starts = breakmarkuplines(c, text, width);
    const int scriptHeight = c.FontHeight(kFontScript);
    c.UseFont(kFontCell);
    const bool measure = (flags & kLayoutMeasure) != 0;
    const int align = flags & 3;
    // Done after breaking, which is possible because the replacement keeps every offset. The text
    // is a by-value copy, so the caller's string is untouched.
    if (!measure) replaceescapedtags(text);
    // A bottom below the top on entry is a limit: lines that would reach
    // below it are left out.
    const int limit = r->bottom > r->top ? r->bottom : 0;
    int y = r->top;
    for (size_t k = 0; k < starts.size(); ++k) {
        // With top 0, limit 50 and line height 20, two lines fit; the third would reach 60.
        if (limit && y + lineHeight > limit) break;
        size_t s = starts[k];
        size_t e = k + 1 < starts.size() ? starts[k + 1] : text.size();
        if (e > s && text[e - 1] == '\n') --e;
        if (e > s && text[e - 1] == '\r') --e;
        if (e > s && text[e - 1] == ' ') --e;
        if (e > s && text[s] == ' ') ++s;
        if (!measure) {
            int x = r->left;
            if (align != kLayoutLeft) {
                int extent = drawmarkupline(c, 0, 0, text.data() + s, e - s, lineHeight, false);
                // For a width of 100 and an extent of 40, centring starts 30 from the left edge
                // and right alignment 60.
                x = align == kLayoutCentre ? r->left + (width - extent) / 2 : r->right - extent;
            }
            drawmarkupline(c, x, y, text.data() + s, e - s, lineHeight);
        }
        y += lineHeight;
    }
    // A subscript starts half a line down. With line height 16 and script height 12 it ends 4
    // below the line, and that is what gets added.
    if (bSubRoom) y += scriptHeight - lineHeight / 2;
    r->bottom = y;
    return y - r->top;
}

}  // namespace qvx
