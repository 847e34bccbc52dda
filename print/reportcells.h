// Report cells: field text with inline codes, word-wrapped into a cell
// and drawn line by line.
//
// Inline codes: byte 0x82, one to three letters, byte 0x82:
//   u  superscript (script font, raised by a sixth of its height)
//   d  subscript (script font, lowered by half the line height)
//   i, b, bi  italic, bold, bold-italic code fonts
//   /u /d /i /b /bi  back to the cell font on the line
// Codes take no width. Escaped tags, 0xFF d 0xFF ... (d /d u /u i /i), show
// as "<d>" ...
#pragma once

#include <string>
#include <vector>

namespace qvx {

class ReportCanvas;

struct CellRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

enum : int {
    kLayoutLeft = 0,
    kLayoutCentre = 1,
    kLayoutRight = 2,
    kLayoutMeasure = 0x400,
};

constexpr int kMaxCellLines = 99;
constexpr size_t kMaxRunBytes = 200;

// The code starting at p (index 0..9, `len` its bytes), or -1.
int matchinlinecode(const char* p, size_t n, size_t* len = nullptr);
// The escaped tags shown as their texts, in place (same lengths).
void replaceescapedtags(std::string& text);

// The line starts of the text broken into width `width` (the first is 0).
// The canvas's cell font is in use.
std::vector<size_t> breakmarkuplines(ReportCanvas& c, const std::string& text, int width);

// Lays the text out in r's width from r.top, draws it unless measuring,
// sets r.bottom below the last line and returns the height (0 and r left
// as it was for an empty text). An r.bottom below r.top on entry is a
// limit: the lines that would reach below it are left out. bSubRoom: the last line gets room for a
// subscript (the hit list on screen). lineHeight: nReportLineHeight.
int layoutmarkuptext(ReportCanvas& c, std::string text, CellRect* r, int flags, int lineHeight,
                     bool bSubRoom = false);
// Draws one laid-out line at (x, y) with its codes; returns its extent.
int drawmarkupline(ReportCanvas& c, int x, int y, const char* p, size_t n, int lineHeight, bool bDraw = true);

}  // namespace qvx
