/*
 * Supplies canvases that need no display: one base measures text by simple arithmetic, and a
 * recorder on top of it turns each drawing call into a line of text. Fonts form a stack, and
 * measuring and recording both use its top, so each successful PushFont needs a matching PopFont.
 * The tee forwards calls to two canvases and remembers which font pushes worked on the second, so
 * that the two stacks stay in step.
 */
#include "structures/struccanvas.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace qvx {

namespace {

// strnlen stops at the array's end, so a face that fills it without a closing zero is still read
// within bounds.
std::string FaceOf(const LogFont& lf) { return std::string(lf.lfFaceName, strnlen(lf.lfFaceName, sizeof lf.lfFaceName)); }

// Weight and style do not count, but the sign of the height does: 16 and -16 are different fonts
// here.
bool SameFont(const LogFont& a, const LogFont& b) {
    return a.lfHeight == b.lfHeight && strcasecmp(FaceOf(a).c_str(), FaceOf(b).c_str()) == 0;
}

const LogFont& DefaultFont() {
    static const LogFont lf = [] {
        LogFont f;
        f.lfHeight = 16;
        std::strcpy(f.lfFaceName, "System");
        return f;
    }();
    return lf;
}

}  // namespace

// The height is widened to 64 bits before negation, so the lowest 32-bit value does not overflow.
// A height of -20 gives 20 high, 10 wide, ascent 16 and internal leading 3, fractions dropped.
StrucTextMetrics FakeMeasureCanvas::FakeMetrics(const LogFont& lf) {
    int64_t h = lf.lfHeight < 0 ? -int64_t(lf.lfHeight) : int64_t(lf.lfHeight);
    if (h == 0) h = 16;
    if (h > 1 << 20) h = 1 << 20;
    StrucTextMetrics tm;
    tm.tmHeight = int32_t(h);
    tm.tmAveCharWidth = int32_t(h / 2);
    tm.tmAscent = int32_t(13 * h / 16);
    tm.tmInternalLeading = int32_t(3 * h / 16);
    return tm;
}

// One override is held at a time; a second call replaces the first.
void FakeMeasureCanvas::SetFontMetrics(const LogFont& lf, const StrucTextMetrics& tm) {
    hasOverride_ = true;
    overrideFont_ = lf;
    override_ = tm;
}

const LogFont& FakeMeasureCanvas::CurrentFont() const { return fonts_.empty() ? DefaultFont() : fonts_.back(); }

bool FakeMeasureCanvas::PushFont(const LogFont& lf, StrucTextMetrics* tm) {
    // Tested before the push, so a refused font leaves the stack as it was and must not be popped.
    if (!fail_.empty() && strcasecmp(FaceOf(lf).c_str(), fail_.c_str()) == 0) return false;
    fonts_.push_back(lf);
    if (tm) *tm = TextMetrics();
    return true;
}

void FakeMeasureCanvas::PopFont() {
    if (!fonts_.empty()) fonts_.pop_back();
}

StrucTextMetrics FakeMeasureCanvas::TextMetrics() {
    const LogFont& lf = CurrentFont();
    if (hasOverride_ && SameFont(lf, overrideFont_)) return override_;
    return FakeMetrics(lf);
}

// The characters themselves are not looked at, only their count. A negative count measures as 0,
// and the width stops at INT32_MAX.
StrucSize FakeMeasureCanvas::TextExtent(const char*, int n) {
    StrucTextMetrics tm = TextMetrics();
    StrucSize s;
    const int64_t w = int64_t(tm.tmAveCharWidth) * (n > 0 ? n : 0);
    s.cx = w > INT32_MAX ? INT32_MAX : int32_t(w);
    s.cy = tm.tmHeight;
    return s;
}

// Height -12, weight 700, italic, face "Times New Roman", drawn transparent, gives
// "Times_New_Roman:-12:bit". Weight 400 gets no b; 401 does.
std::string RecordedFontName(const LogFont& lf, bool transparent) {
    std::string face = FaceOf(lf);
    for (char& c : face)
        if (c == ' ') c = '_';
    // Keeps the field from starting with the colon when there is no face.
    if (face.empty()) face = "-";
    std::string flags;
    if (lf.lfWeight > 400) flags += 'b';
    if (lf.lfItalic) flags += 'i';
    if (lf.lfUnderline) flags += 'u';
    if (lf.lfStrikeOut) flags += 's';
    if (transparent) flags += 't';
    std::string s = face + ":" + std::to_string(lf.lfHeight);
    if (!flags.empty()) s += ":" + flags;
    return s;
}

void RecordingCanvas::Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool dotted) {
    char b[96];
    std::snprintf(b, sizeof b, "line %d %d %d %d %s", int(x0), int(y0), int(x1), int(y1), dotted ? "dot" : "solid");
    lines_.push_back(b);
}

void RecordingCanvas::Polygon(const StrucPoint* p, int n, bool filled) {
    std::string s = filled ? "poly fill" : "poly frame";
    for (int i = 0; i < n; ++i) s += " " + std::to_string(p[i].x) + " " + std::to_string(p[i].y);
    lines_.push_back(s);
}

void RecordingCanvas::Ellipse(int32_t l, int32_t t, int32_t r, int32_t b) {
    char s[80];
    std::snprintf(s, sizeof s, "ellipse %d %d %d %d", int(l), int(t), int(r), int(b));
    lines_.push_back(s);
}

void RecordingCanvas::WhiteCell(int32_t l, int32_t t, int32_t r, int32_t b) {
    char s[80];
    std::snprintf(s, sizeof s, "cell %d %d %d %d", int(l), int(t), int(r), int(b));
    lines_.push_back(s);
}

void RecordingCanvas::Text(int32_t x, int32_t y, const char* s, int n, bool transparent) {
    std::string out = "text " + std::to_string(x) + " " + std::to_string(y) + " " +
                      RecordedFontName(CurrentFont(), transparent) + " ";
    for (int i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // A blank is escaped too, so the text stays one word: "A b" is kept as A\x20b. Escaping
        // the backslash keeps a real one apart from an escape. The byte is unsigned so that values
        // above 127 compare and print as positive.
        if (c < 33 || c > 126 || c == '\\') {
            char e[8];
            std::snprintf(e, sizeof e, "\\x%02X", c);
            out += e;
        } else {
            out += char(c);
        }
    }
    lines_.push_back(out);
}

std::string RecordingCanvas::Dump() const {
    std::string s;
    for (const std::string& l : lines_) s += l + "\n";
    return s;
}

void TeeCanvas::Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool dotted) {
    a_.Line(x0, y0, x1, y1, dotted);
    b_.Line(x0, y0, x1, y1, dotted);
}
void TeeCanvas::Polygon(const StrucPoint* p, int n, bool filled) {
    a_.Polygon(p, n, filled);
    b_.Polygon(p, n, filled);
}
void TeeCanvas::Ellipse(int32_t l, int32_t t, int32_t r, int32_t b) {
    a_.Ellipse(l, t, r, b);
    b_.Ellipse(l, t, r, b);
}
void TeeCanvas::WhiteCell(int32_t l, int32_t t, int32_t r, int32_t b) {
    a_.WhiteCell(l, t, r, b);
    b_.WhiteCell(l, t, r, b);
}
void TeeCanvas::Text(int32_t x, int32_t y, const char* s, int n, bool transparent) {
    a_.Text(x, y, s, n, transparent);
    b_.Text(x, y, s, n, transparent);
}
// The first canvas decides the result. When the second cannot make the font the push still
// succeeds, and the false kept in bothMade_ stops PopFont from removing an earlier font there.
bool TeeCanvas::PushFont(const LogFont& lf, StrucTextMetrics* tm) {
    if (!a_.PushFont(lf, tm)) return false;
    bothMade_.push_back(b_.PushFont(lf, nullptr));
    return true;
}
void TeeCanvas::PopFont() {
    // A pop without a push made through this tee must not reach fonts the two canvases already
    // had.
    if (bothMade_.empty()) return;
    a_.PopFont();
    if (bothMade_.back()) b_.PopFont();
    bothMade_.pop_back();
}

}  // namespace qvx
