/*
 * Tests how a report cell is laid out: marked-up text is broken into lines, measured or drawn, and
 * a structure picture is placed in its column. The text tests draw on a recording canvas whose
 * fonts have fixed byte widths, so breaks and positions can be worked out by hand and compared as
 * lines of text. Breaking finds the line starts, and layout turns them into font runs and a
 * height. The structure tests use plain rectangles and a small connection table and need no
 * canvas.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "print/reportcanvas.h"
#include "print/reportcells.h"

namespace {

using namespace qvx;

// A canvas with a 10-unit cell font: bytes 5 wide, script bytes 3.
struct Canvas : ReportRecorder {
    Canvas() {
        ReportFontSet s;
        s.face = "Arial";
        s.height = 10;
        MakeFonts(s);
        // Drops whatever was recorded while the fonts were made and opens one empty page, which
        // Lines() needs because it takes the last page.
        pages.clear();
        pages.emplace_back();
    }
    std::vector<std::string>& Lines() { return pages.back(); }
};

// Shows each line in brackets, codes and line ends included. A line runs up to the next start and
// the last one to the end of the text, so no byte can go missing unnoticed.
std::string Lines(const std::vector<size_t>& starts, const std::string& text) {
    std::string out;
    for (size_t k = 0; k < starts.size(); ++k) {
        size_t e = k + 1 < starts.size() ? starts[k + 1] : text.size();
        out += "[" + text.substr(starts[k], e - starts[k]) + "]";
    }
    return out;
}

// The literal is split because d is a hex digit: written together, \x82d would be read as one
// escape. The other split strings below have the same reason.
#define SUB "\x82" "d\x82"
#define ENDSUB "\x82/d\x82"

// Line breaks over the fixed-width measurer: cells 50 wide hold 10 bytes.
TEST(ReportCells, LineBreaks) {
    struct Case {
        std::string text;
        int width;
        std::string lines;
    } cases[] = {
        {"short", 50, "[short]"},
        {"the quick brown fox", 50, "[the quick ][brown fox]"},
        {"abcdefghijklmnop", 50, "[abcdefghij][klmnop]"},
        {"one\ntwo\n", 50, "[one\n][two\n]"},
        {"one\n", 50, "[one\n]"},
        {"H" SUB "2" ENDSUB "O is water", 25, "[H" SUB "2" ENDSUB "O ][is ][water]"},
        {"abc", 3, "[a][b][c]"},
        {"", 50, "[]"},
    };
    // "the quick " is exactly 10 bytes and fills its line, blank included. In the 25-wide cell H,
    // 2, O and the blank take 5 + 3 + 5 + 5 = 18, so "is" no longer fits. At width 3 not even one
    // byte fits, yet each line takes one, so the breaking always moves on. A final line end opens
    // no further line, and empty text still has one start.
    Canvas c;
    for (const Case& t : cases) {
        SCOPED_TRACE(t.text);
        EXPECT_EQ(t.lines, Lines(breakmarkuplines(c, t.text, t.width), t.text));
    }
}

TEST(ReportCells, NinetyNineLines) {
    Canvas c;
    std::string text;
    for (int i = 0; i < 120; ++i) text += "l" + std::to_string(i) + "\n";
    std::vector<size_t> starts = breakmarkuplines(c, text, 50);
    ASSERT_EQ(99u, starts.size());
    EXPECT_EQ(text.find("l98\n"), starts[98]);
    CellRect r{0, 0, 50, 0};
    // 120 lines go in and 99 are counted, at 10 units each. Measuring must leave the canvas
    // untouched.
    EXPECT_EQ(99 * 10, layoutmarkuptext(c, text, &r, kLayoutMeasure, 10));
    EXPECT_TRUE(c.Lines().empty());
}

// Drawing: codes switch fonts and move y, take no width; alignment measures
// the runs in their fonts; escaped tags show as text.
TEST(ReportCells, DrawnLines) {
    struct Case {
        std::string text;
        int flags;
        std::vector<std::string> drawn;
        int height;
    } cases[] = {
        {"H" SUB "2" ENDSUB "O", kLayoutLeft,
         {"text 10 100 cell H", "text 15 105 script 2", "text 18 100 cell O"}, 10},
        {"H" SUB "2" ENDSUB "O", kLayoutRight,
         {"text 47 100 cell H", "text 52 105 script 2", "text 55 100 cell O"}, 10},
        {"H" SUB "2" ENDSUB "O", kLayoutCentre,
         {"text 28 100 cell H", "text 33 105 script 2", "text 36 100 cell O"}, 10},
        {"x\x82u\x82" "2", kLayoutLeft, {"text 10 100 cell x", "text 15 100 script 2"}, 10},
        {"\x82i\x82it\x82/i\x82\x82" "b\x82" "b\x82/b\x82\x82" "bi\x82z", kLayoutLeft,
         {"text 10 100 italic it", "text 16 100 bold b", "text 20 100 bolditalic z"}, 10},
        {"a\xFF" "d\xFF" "b", kLayoutLeft, {"text 10 100 cell a<d>b"}, 10},
        {" lead and trail \r\n", kLayoutLeft, {"text 10 100 cell lead and"}, 20},
        {"", kLayoutLeft, {}, 0},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.text);
        Canvas c;
        // The cell is 50 wide. The H2O line takes 5 + 3 + 5 = 13, so it starts at 60 - 13 = 47 on
        // the right and at 10 + 37 / 2 = 28 in the centre, halves dropped. The subscript sits 5
        // lower, while the u code keeps the y of the line.
        CellRect r{10, 100, 60, -7};
        EXPECT_EQ(t.height, layoutmarkuptext(c, t.text, &r, t.flags, 10));
        std::vector<std::string> drawn = c.Lines();
        // This text wraps into two lines, hence the height of 20; only the first is compared, and
        // it loses its blanks at both ends.
        if (t.text.find("lead") != std::string::npos) drawn.resize(1);
        EXPECT_EQ(t.drawn, drawn);
        // Empty text has height 0 and leaves the bottom as it was, shown by the odd start value
        // -7.
        EXPECT_EQ(t.height ? 100 + t.height : -7, r.bottom);
    }
}

TEST(ReportCells, LongRunsInPieces) {
    Canvas c;
    std::string text(450, 'x');
    // Wide enough for one line, so the splits come from the piece length of 200 bytes alone. Each
    // piece starts 200 * 5 = 1000 further right.
    CellRect r{0, 0, 100000, 0};
    layoutmarkuptext(c, text, &r, kLayoutLeft, 10);
    EXPECT_EQ((std::vector<std::string>{"text 0 0 cell " + std::string(200, 'x'),
                                        "text 1000 0 cell " + std::string(200, 'x'),
                                        "text 2000 0 cell " + std::string(50, 'x')}),
              c.Lines());
}

TEST(ReportCells, CodesMatched) {
    struct Case {
        const char* p;
        int code;
        size_t len;
    } cases[] = {{"\x82u\x82", 0, 3}, {"\x82/bi\x82", 9, 5}, {"\x82" "bi\x82", 8, 4}, {"\x82x\x82", -1, 0},
                 {"\x82u", -1, 0},    {"u\x82", -1, 0},     {"\x82/b\x82", 7, 4}};
    for (const Case& t : cases) {
        // Stays 0 when nothing matches: an unknown code, or one without its opening or closing
        // byte. A match counts both of those bytes, so /bi has length 5.
        size_t len = 0;
        EXPECT_EQ(t.code, matchinlinecode(t.p, std::strlen(t.p), &len)) << t.p;
        EXPECT_EQ(t.len, len) << t.p;
    }
}

}  // namespace

#include "print/reportstruc.h"

namespace {

using namespace qvx;

// A structure wider than its column is scaled down to it and centred; a
// narrow one keeps its printed size and is centred; a flat one is a line tall.
TEST(ReportCells, StructurePlaces) {
    struct Case {
        StrucRect bounds;
        int left, right, dpi;
        StrucRect picture;
        int height;
    } cases[] = {
        {{0, 0, 100, 50}, 0, 400, 96, {150, 5, 250, 55}, 60},
        {{0, 0, 100, 50}, 0, 400, 192, {100, 5, 300, 105}, 110},
        {{10, 10, 410, 210}, 0, 200, 96, {0, 5, 200, 105}, 110},
        {{0, 0, 800, 100}, 100, 500, 300, {100, 5, 500, 55}, 60},
        {{0, 0, 100, 2}, 0, 100, 96, {0, 5, 100, 15}, 20},
    };
    for (const Case& c : cases) {
        // The picture starts half a line (5) below the top and has the same space under it. At 192
        // dpi the 100 by 50 drawing doubles to 200 by 100, leaving 100 on each side of a 400
        // column and a height of 5 + 100 + 5 = 110. In the fourth case 800 units must fit 400, so
        // the height halves as well, from 100 to 50. The flat one is raised from 2 to the line
        // height of 10.
        StructureCell cell = placestructurecell(c.bounds, c.left, c.right, 0, 10, c.dpi, 96);
        EXPECT_EQ(c.picture, cell.picture) << c.left << " " << c.right << " " << c.dpi << ": " << cell.picture.left
                                           << " " << cell.picture.top << " " << cell.picture.right << " "
                                           << cell.picture.bottom;
        EXPECT_EQ(c.height, cell.height);
    }
}

// Only group blocks and deleted objects: no structure to draw.
TEST(ReportCells, StructureBoundsNeedDrawnObjects) {
    ConnectionTable ct;
    StrucRect r{1, 2, 3, 4};
    EXPECT_FALSE(reportstructurebounds(ct, 1, &r));
    ct.atno = 2;
    ct.atoms[1].type = 200;  // a group block
    EXPECT_FALSE(reportstructurebounds(ct, 1, &r));
    // A refusal leaves the caller's rectangle alone.
    EXPECT_EQ((StrucRect{1, 2, 3, 4}), r);
    ct.atoms[1].type = 2;  // a carbon
    ct.atoms[1].x = 50;
    ct.atoms[1].y = 60;
    EXPECT_TRUE(reportstructurebounds(ct, 1, &r));
    // Checks only that the bounds enclose the atom, so a margin around it may change freely.
    EXPECT_LE(r.left, 50);
    EXPECT_GE(r.right, 50);
    // -1 stands for a record without a structure, and nothing is loaded for it.
    EXPECT_EQ(0, loadreportstructure(-1));
}

}  // namespace
