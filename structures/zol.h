// ZOL drawings: a plain-text line drawing (lines with breaks, wedges, dashes
// and waves; arcs; single characters), parsed into plain records, laid out
// and painted on a ZolCanvas.
//
// Text: lines ended by CR LF (the last may lack it), at most 199 characters
// read of each:
//   header          name (8 characters), title (from the 9th, at most 14)
//   line records    Y X LENGTH ANGLE W1 W2 KIND [COUNT BREAKS...]  to "  -99"
//   arc records     ARC|ARCD Y X RADIUS START END [WIDTH]           to "******"
//   char records    CODE Y X                                        to "***"
// Tokens split at blanks and before a '-' that does not begin a token; at
// most 19 characters each. Numbers: sign and digits, else 0. A "******"
// token in the line section ends the drawing. The end of the text ends the
// section it is in. A record holding a number beyond +-32767 is skipped.
// Line angles: 0 down (+y), 90 right; arc angles: 0 right, 90 down.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/prefs_types.h"
#include "structures/struccanvas.h"

namespace qvx {

constexpr int kZolLineMax = 199;
constexpr int kZolTokenMax = 19;
constexpr int kZolMaxNumber = 32767;

struct ZolBreak {
    int32_t x = 0, y = 0, gap = 0;
};
struct ZolLine {
    int32_t x = 0, y = 0, length = 0, angle = 0, width1 = 0, width2 = 0, kind = 0;
    std::vector<ZolBreak> breaks;
};
struct ZolArc {
    uint8_t type = 0;  // 'A' solid, 'D' dashed, 0 not drawn
    int32_t x = 0, y = 0, radius = 0, start = 0, end = 0, width = 5;
};
struct ZolChar {
    char code[4] = {0, 0, 0, 0};
    int32_t x = 0, y = 0;
};
struct ZolHeader {
    std::string name, title;
    std::vector<ZolLine> lines;
    std::vector<ZolArc> arcs;
    std::vector<ZolChar> chars;
    int32_t height = 0, width = 0;  // set by layoutzol
};

// What parsing met that the drawing does not keep.
struct ZolParseNotes {
    int extraChar = 0;       // character records with a fourth token
    int skipped = 0;         // records with numbers out of range
    int repaired = 0;        // break lists worked out from run-together numbers
};

// Parses `text` (up to its end or a zero byte) into `out`. Always true; the
// first character record with a fourth token shows "Extra char data" once
// (owner `owner`), the rest are logged.
bool parsezol(void* owner, const std::string& text, ZolHeader* out, ZolParseNotes* notes = nullptr);
// The breaks of `line` from the count token and the rest of its record;
// true when the numbers had run together and were worked out (or dropped).
bool parsezolbreaks(const std::string& countToken, const std::string& rest, ZolLine* line);

// End point of a vector of `length` at line angle `angle` from (x, y).
StrucPoint zolendpoint(int32_t x, int32_t y, int32_t length, int32_t angle);
// An arc angle as a line angle (after reducing it into 0..359).
int32_t zolarcangle(int32_t a);
// Copies `in` and sets its width and height (each at least 100).
void layoutzol(ZolHeader* out, const ZolHeader& in);

// The viewport extent paintzol sets for a drawing of W x H with the screen's
// ASPECTX / ASPECTY (window extent W x H, MM_ISOTROPIC).
StrucSize zolviewport(int32_t w, int32_t h, int32_t ax, int32_t ay);
// The font of a character record.
LogFont zolfont(const ZolChar& c);

// What the ZOL painter draws on, in drawing units. Black only.
class ZolCanvas {
public:
    virtual ~ZolCanvas() = default;
    virtual void Pen(int32_t width) = 0;                 // solid, for what follows
    virtual void Segment(StrucPoint a, StrucPoint b) = 0;  // MoveTo a, LineTo b
    virtual void Polyline(const std::vector<StrucPoint>& p) = 0;
    virtual void FillPolygon(const std::vector<StrucPoint>& p) = 0;  // black brush
    // Counterclockwise from the ray to `from` to the ray to `to`, in the box.
    virtual void Arc(int32_t l, int32_t t, int32_t r, int32_t b, StrucPoint from, StrucPoint to) = 0;
    // One character, left and bottom aligned at (x, y), transparent.
    virtual void Char(int32_t x, int32_t y, char c, const LogFont& lf) = 0;
};

// Keeps one line per primitive:
//   pen W / line X0 Y0 X1 Y1 / poly X Y ... / fill X Y ... /
//   arc L T R B X1 Y1 X2 Y2 / char X Y FONT C   (FONT as struccanvas.h
//   records it; C as \xNN outside 33..126 and for '\')
class ZolRecorder : public ZolCanvas {
public:
    void Pen(int32_t width) override;
    void Segment(StrucPoint a, StrucPoint b) override;
    void Polyline(const std::vector<StrucPoint>& p) override;
    void FillPolygon(const std::vector<StrucPoint>& p) override;
    void Arc(int32_t l, int32_t t, int32_t r, int32_t b, StrucPoint from, StrucPoint to) override;
    void Char(int32_t x, int32_t y, char c, const LogFont& lf) override;
    const std::vector<std::string>& lines() const { return lines_; }
    std::string Dump() const;

private:
    std::vector<std::string> lines_;
};

// Draws the lines, then the arcs, then the characters of a laid-out drawing.
void paintzol(ZolCanvas& canvas, const ZolHeader& drawing);

}  // namespace qvx
