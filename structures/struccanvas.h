// What the structure painter draws on: one-pixel black lines (solid or
// dotted), black polygons filled or outlined, black ellipses, white cells
// and black text in a font chosen by a LogFont, which it also measures.
// Back-ends: GDI (structures/win32/gdicanvas.h), a recording canvas that
// keeps one line per primitive, a null canvas for timing, and a tee.
//
// Coordinates are device units, y down; a cell or ellipse is L T R B with
// R and B outside it, as in GDI; a line leaves out its last point.
//
// Recorded lines:
//   line X0 Y0 X1 Y1 solid|dot
//   poly fill|frame X Y X Y ...
//   ellipse L T R B
//   cell L T R B
//   text X Y FONT TEXT       FONT = FACE:HEIGHT[:FLAGS], blanks in FACE as
//                            '_', FLAGS b bold, i italic, u underline,
//                            s strike-out, t drawn transparent; bytes of
//                            TEXT below 33 or above 126, and '\', as \xNN
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/prefs_types.h"

namespace qvx {

struct StrucTextMetrics {
    int32_t tmHeight = 0, tmAveCharWidth = 0, tmAscent = 0, tmInternalLeading = 0, tmExternalLeading = 0;
};
struct StrucSize {
    int32_t cx = 0, cy = 0;
};
struct StrucPoint {
    int32_t x = 0, y = 0;
};

class StrucCanvas {
public:
    virtual ~StrucCanvas() = default;
    virtual void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool dotted) = 0;
    virtual void Polygon(const StrucPoint* p, int n, bool filled) = 0;
    virtual void Ellipse(int32_t l, int32_t t, int32_t r, int32_t b) = 0;
    virtual void WhiteCell(int32_t l, int32_t t, int32_t r, int32_t b) = 0;
    // Top-left at (x, y) in the current font; transparent leaves the cell's
    // background alone, else the device's background mode holds.
    virtual void Text(int32_t x, int32_t y, const char* s, int n, bool transparent) = 0;
    // Makes the font current (the previous one is kept for PopFont) and
    // gives its metrics; false when it cannot be made (nothing changes).
    virtual bool PushFont(const LogFont& lf, StrucTextMetrics* tm) = 0;
    // The font before the last PushFont that succeeded.
    virtual void PopFont() = 0;
    virtual StrucTextMetrics TextMetrics() = 0;
    virtual StrucSize TextExtent(const char* s, int n) = 0;
};

// Measures as fixed cells: a font of |lfHeight| = H (16 for 0) is H high
// and H / 2 wide a character, ascent 13 H / 16, internal leading 3 H / 16;
// a face named in FailFace cannot be made.
class FakeMeasureCanvas : public StrucCanvas {
public:
    bool PushFont(const LogFont& lf, StrucTextMetrics* tm) override;
    void PopFont() override;
    StrucTextMetrics TextMetrics() override;
    StrucSize TextExtent(const char* s, int n) override;
    void FailFace(const std::string& face) { fail_ = face; }
    // The metrics a font with this face and height gets instead.
    void SetFontMetrics(const LogFont& lf, const StrucTextMetrics& tm);
    static StrucTextMetrics FakeMetrics(const LogFont& lf);

protected:
    const LogFont& CurrentFont() const;

private:
    std::vector<LogFont> fonts_;
    std::string fail_;
    bool hasOverride_ = false;
    LogFont overrideFont_;
    StrucTextMetrics override_;
};

// Keeps one dump line per primitive (the lines above, without newlines).
class RecordingCanvas : public FakeMeasureCanvas {
public:
    void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool dotted) override;
    void Polygon(const StrucPoint* p, int n, bool filled) override;
    void Ellipse(int32_t l, int32_t t, int32_t r, int32_t b) override;
    void WhiteCell(int32_t l, int32_t t, int32_t r, int32_t b) override;
    void Text(int32_t x, int32_t y, const char* s, int n, bool transparent) override;
    const std::vector<std::string>& lines() const { return lines_; }
    // The lines, each ended by '\n'.
    std::string Dump() const;
    void Clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
};

// Draws nothing; measures as the recording canvas does.
class NullCanvas : public FakeMeasureCanvas {
public:
    void Line(int32_t, int32_t, int32_t, int32_t, bool) override {}
    void Polygon(const StrucPoint*, int, bool) override {}
    void Ellipse(int32_t, int32_t, int32_t, int32_t) override {}
    void WhiteCell(int32_t, int32_t, int32_t, int32_t) override {}
    void Text(int32_t, int32_t, const char*, int, bool) override {}
};

// Every call goes to both; fonts are made on both, measures come from the first.
class TeeCanvas : public StrucCanvas {
public:
    TeeCanvas(StrucCanvas& a, StrucCanvas& b) : a_(a), b_(b) {}
    void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool dotted) override;
    void Polygon(const StrucPoint* p, int n, bool filled) override;
    void Ellipse(int32_t l, int32_t t, int32_t r, int32_t b) override;
    void WhiteCell(int32_t l, int32_t t, int32_t r, int32_t b) override;
    void Text(int32_t x, int32_t y, const char* s, int n, bool transparent) override;
    bool PushFont(const LogFont& lf, StrucTextMetrics* tm) override;
    void PopFont() override;
    StrucTextMetrics TextMetrics() override { return a_.TextMetrics(); }
    StrucSize TextExtent(const char* s, int n) override { return a_.TextExtent(s, n); }

private:
    StrucCanvas& a_;
    StrucCanvas& b_;
    std::vector<bool> bothMade_;
};

// The FONT field of a recorded text line.
std::string RecordedFontName(const LogFont& lf, bool transparent);

}  // namespace qvx
