// The plain-text view's feed, page, selection and copy, over a recording
// screen and painter.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "display/textfeed.h"
#include "display/textview.h"
#include "textcheck.h"
#include "textdb/masks.h"
#include "textdb/specfile.h"

using namespace qvx;

namespace {

// Stands in for the window. Repaint, scroll, capture and pointer requests go into calls as short
// strings, inverted rectangles into inverted, while the scroll bar, the copied text and the bitmap
// request keep just their last values. An empty calls list therefore says nothing about
// setscrollbar, invert or the two copy methods.
struct FakeScreen : TextScreen {
    std::vector<std::string> calls;
    std::vector<TextRect> inverted;
    bool barShown = false;
    int32_t lo = 0, hi = 0, pos = 0;
    std::string text;
    int bitmapWidth = 0, bitmapHeight = 0;
    TextPoint bitmapFrom;

    // A null rectangle is recorded as a plain "invalidate", a given one as "invalidate rect", so a
    // test can tell the two requests apart.
    void invalidate(const TextRect* r) override { calls.push_back(r ? "invalidate rect" : "invalidate"); }
    void update() override { calls.push_back("update"); }
    void scrolltext(int dy) override { calls.push_back("scroll " + std::to_string(dy)); }
    void setscrollbar(bool show, int32_t l, int32_t h, int32_t p) override {
        barShown = show;
        lo = l, hi = h, pos = p;
    }
    void invert(const TextRect& r) override { inverted.push_back(r); }
    void capture(bool on) override { calls.push_back(on ? "capture" : "release"); }
    void pointerto(int y) override { calls.push_back("pointer " + std::to_string(y)); }
    void setcaret(int, int) override {}
    void copytext(const std::string& t) override { text = t; }
    void copybitmap(const TextPoint& from, int w, int h) override {
        bitmapFrom = from;
        bitmapWidth = w;
        bitmapHeight = h;
    }
    // Matches a whole string at any position and does not check order or count. Tests clear calls
    // before the step they watch, or an older entry could satisfy the check.
    bool called(const std::string& c) const {
        for (const std::string& s : calls)
            if (s == c) return true;
        return false;
    }
};

// Objects are numbered from 1, hence the i - 1. The count is one more than the number of objects,
// so an empty list reports 1 and the valid indexes run from 1 to count - 1.
struct FakeStructure : DiagramStructure {
    std::vector<std::pair<int, int>> objects;  // class, y of objects 1..
    int objectcount() const override { return int(objects.size()) + 1; }
    int objectclass(int i) const override { return objects[i - 1].first; }
    int objecty(int i) const override { return objects[i - 1].second; }
    void setobjecty(int i, int y) override { objects[i - 1].second = y; }
};

// Turns each drawing request into one string, so that a whole paint compares as a list, including
// its order.
struct Recorder : TextPainter {
    std::vector<std::string> drawn;
    void textline(const TextLine& l, int y) override {
        // The cast is there because linetext takes a pointer to a non-const line; the text is just
        // copied out.
        drawn.push_back("text " + std::string(linetext(const_cast<TextLine*>(&l))) + " @" + std::to_string(y));
    }
    void diagramline(const TextLine&, int top, int rows, int lineTop) override {
        drawn.push_back("diagram @" + std::to_string(top) + " rows " + std::to_string(rows) + " from " +
                        std::to_string(lineTop));
    }
};

std::string Stored(TextLine* l) { return linetext(l); }

// Walks from the oldest line kept to the open line. The test for the end comes after the push, so
// the open line is included and the result has at least one entry, "" when nothing has been fed.
std::vector<std::string> KeptTexts() {
    std::vector<std::string> out;
    for (TextLine* l = oldestline();; l = nextline(l)) {
        out.push_back(Stored(l));
        if (l == textring.open) break;
    }
    return out;
}

// The view and its line ring are globals, so SetUp puts them into a known state for each test:
// cells of 8 x 12 and a page of 320 x 120 pixels.
class TextViewTest : public ::testing::Test {
protected:
    FakeScreen screen;
    FakeStructure structure;
    void SetUp() override {
        textview = TextViewState{};
        settextscreen(&screen);
        setdiagramstructure(&structure);
        // Has to come before sizetextpage, which divides the text height by the line height to get
        // the lines per page.
        settextcellmetrics(8, 0, 8);  // cells 8 x 12
        sizetextpage(8 * 40 + 18, 12 * 10 + 25, 16, 25, false);  // 40 cells, 10 lines, one bar
        // A global that SelectionRects sets to 70; left over, it could widen the selection edge of
        // a later test.
        nWidestLine[nCurrentSlave] = 0;
        begintextfeed();
    }
    void TearDown() override {
        // The screen and structure are members of the fixture, so the globals must let go of them
        // before the fixture is destroyed.
        settextscreen(nullptr);
        setdiagramstructure(nullptr);
        freetextring();
    }
    // Each line ends in CR, so an empty open line follows the last one. The two -1 arguments mean
    // no highlight.
    void Feed(const std::vector<std::string>& lines) {
        for (const std::string& l : lines) feedtext((l + "\r").c_str(), -1, -1);
    }
    // Feeds a diagram whose two atoms lie span pixels apart. At line height 12 it takes span / 12
    // + 4 lines: 30 gives 2 + 4 = 6. The objects are cleared afterwards, so the structure is empty
    // again for whatever the test does next.
    void Diagram(int span, uint32_t slot = 0) {
        structure.objects = {{0, 100}, {0, 100 + span}};
        feeddiagram(slot);
        structure.objects.clear();
    }
};

TEST_F(TextViewTest, Metrics) {
    struct { int h, lead, ave, lh, cw; } cases[] = {
        {12, 0, 8, 18, 8}, {13, 2, 7, 22, 7}, {0, 0, 0, 1, 1},
    };
    // The expected heights fit one and a half times height plus leading, rounded down: (13 + 2) *
    // 3 / 2 = 22. Zero metrics give 1 for both sizes, which keeps later divisions by them valid.
    for (auto& c : cases) {
        settextcellmetrics(c.h, c.lead, c.ave);
        EXPECT_EQ(c.lh, textview.lineheight) << c.h;
        EXPECT_EQ(c.cw, textview.cellwidth) << c.h;
    }
    settextcellmetrics(8, 0, 8);
    // The width loses the 16 pixel bar and 2 more: 500 - 18 = 482. The height loses the 50 above
    // the text, and 350 / 12 leaves 29 whole lines. The page height is one less than those lines,
    // 347, while the scroll rectangle keeps the full 348.
    sizetextpage(500, 400, 16, 50, false);
    EXPECT_EQ(482, textview.pagewidth);
    EXPECT_EQ(350, textview.textheight);
    EXPECT_EQ(29, textview.linesperpage);
    EXPECT_EQ(29 * 12 - 1, textview.pageheight);
    EXPECT_EQ(50, textview.scrollrect.top);
    EXPECT_EQ(50 + 29 * 12, textview.scrollrect.bottom);
}

// Both highlight positions are inclusive character indexes into the fed text: \017 goes in before
// from and \016 after to, so 0 to 2 of "abcde" encloses "abc". CR, CR CR and CR CR LF each make
// one line break; three CRs make two. The tab becomes four blanks, which stay inside the highlight
// that covers it.
TEST_F(TextViewTest, FeedText) {
    struct { const char* text; int from, to; std::vector<std::string> lines; } cases[] = {
        {"abcde", 0, 2, {"\017abc\016de"}},
        {"abcde", -1, -1, {"abcde"}},
        {"abcde", 3, 4, {"abc\017de\016"}},
        {"ab\r\r\ncd", -1, -1, {"ab", "cd"}},
        // CR CR counts once: c is character 3.
        {"ab\r\rcd", 3, 3, {"ab", "\017c\016d"}},
        {"a\r\r\r", -1, -1, {"a", "", ""}},
        {"x\ty", 1, 1, {"x\017    \016y"}},
    };
    for (auto& c : cases) {
        // Starts a new text, so each case sees its own lines and not those of the case before.
        begintextfeed();
        feedtext(c.text, c.from, c.to);
        EXPECT_EQ(c.lines, KeptTexts()) << qvxtest::Printable(c.text);
        EXPECT_EQ(2, textview.feedstate);
        EXPECT_TRUE(textview.busy);
    }
}

// The height comes from the y range of the objects below class 6: the range in whole lines plus 4,
// at most 255. For y 40 and 100 that is 60 / 12 + 4 = 9; the class 6 object at 9000 does not
// count.
TEST_F(TextViewTest, FeedDiagram) {
    struct { std::vector<std::pair<int, int>> objects; int lines; } cases[] = {
        {{}, 0},                              // no objects: no diagram
        {{{6, 0}, {7, 500}}, 0},              // only objects of class 6 and up
        {{{0, 40}}, 4},                       // one atom
        {{{0, 40}, {6, 9000}, {2, 100}}, 9},  // 60 pixels: 5 lines + 4
        {{{0, 0}, {1, 296 * 12}}, 255},       // 300 lines are cut to 255
    };
    for (auto& c : cases) {
        begintextfeed();
        feedtext("above\r", -1, -1);
        structure.objects = c.objects;
        feeddiagram(7);
        EXPECT_EQ(1, textview.feedstate);
        EXPECT_FALSE(textview.busy);
        // The line after "above" is either the diagram or, when none was made, the open line
        // itself, which the next check relies on.
        TextLine* d = nextline(oldestline());
        if (c.lines == 0) {
            EXPECT_EQ(d, textring.open) << "no diagram line";
            EXPECT_EQ(12, textring.outy);
            continue;
        }
        EXPECT_EQ(kKindDiagram, linekind(d));
        EXPECT_EQ(c.lines, d->height);
        EXPECT_EQ(7u, d->attribute);
        EXPECT_EQ(12, d->y);
        EXPECT_EQ("\001", Stored(d));
        // outy moves on by the diagram's full height and a fresh open text line starts there. With
        // 4 lines that is 12 + 48 = 60.
        EXPECT_EQ(12 + c.lines * 12, textring.outy);
        EXPECT_EQ(textring.outy, textring.open->y);
        EXPECT_EQ(kKindText, linekind(textring.open));
        EXPECT_EQ("", qvxtest::CheckTextRing());
    }
}

// The diagram is moved as a whole until its lowest y value stands one line height below the given
// position: 200 + 12 = 212, a shift of 162, which takes 80 to 242. The class 7 object at 5 neither
// sets the low end nor moves.
TEST_F(TextViewTest, PlaceDiagram) {
    structure.objects = {{0, 50}, {7, 5}, {3, 80}};
    int low = 0, high = 0;
    ASSERT_TRUE(diagramextent(&low, &high));
    EXPECT_EQ(50, low);
    EXPECT_EQ(80, high);
    placediagram("ignored", 200);
    EXPECT_EQ(212, structure.objects[0].second);
    EXPECT_EQ(5, structure.objects[1].second) << "objects of class 6 and up stay";
    EXPECT_EQ(242, structure.objects[2].second);
}

// While text is fed the view follows its end; endtextfeed takes it back to the oldest line kept,
// sets the bar and repaints. Bar values are half of document y: 30 lines on a 119 pixel page give
// (360 - 119) / 2 = 120.
TEST_F(TextViewTest, EndShowsTheTop) {
    for (int i = 0; i < 30; ++i) feedtext(("line " + std::to_string(i) + "\r").c_str(), -1, -1);
    EXPECT_GT(textview.viewtop, 0) << "the view follows the output while it is fed";
    screen.calls.clear();
    endtextfeed();
    EXPECT_EQ(0, textview.viewtop);
    EXPECT_EQ(textview.pageheight, textview.viewbottom);
    EXPECT_EQ(oldestline(), textring.firstvisible);
    EXPECT_FALSE(textview.busy);
    EXPECT_TRUE(screen.barShown);
    EXPECT_EQ(0, screen.lo);
    EXPECT_EQ((30 * 12 - textview.pageheight) / 2, screen.hi);
    EXPECT_TRUE(screen.called("invalidate rect"));
    EXPECT_TRUE(screen.called("update"));

    // Lines given up: the top is the oldest line kept.
    begintextfeed();
    // Enough lines to make the ring drop the oldest. Document y is not renumbered, so topy is
    // above zero and the low end of the bar moves up with it.
    for (int i = 0; i < 1200; ++i) feedtext("x\r", -1, -1);
    endtextfeed();
    EXPECT_EQ(textring.topy, textview.viewtop);
    EXPECT_GT(textview.viewtop, 0);
    EXPECT_EQ(textview.viewtop / 2, screen.pos);
    EXPECT_EQ(textring.topy / 2, screen.lo);

    // A text that fits the page hides the bar.
    begintextfeed();
    Feed({"short"});
    endtextfeed();
    EXPECT_FALSE(screen.barShown);
}

TEST_F(TextViewTest, ThumbFormula) {
    // The thumb stands for half a document y.
    struct { int pos, viewtop, lh, lines; } cases[] = {
        {0, 0, 12, 0},      {6, 0, 12, 0},       {12, 0, 12, 4},    {30, 0, 12, 6},
        {60, 120, 12, 0},   {30, 120, 12, -4},   {0, 240, 12, -20}, {100, 60, 10, 16},
        {5, 30, 12, 0},     {-7, 0, 12, 0},
    };
    // The results fit n = (pos - viewtop / 2) / lineheight, cut towards zero, giving 2n lines and
    // 2 more when n is positive. Position 30 from the top gives n = 2 and 6 lines; position 30
    // with the view at 120 gives n = -2 and -4 lines. A thumb less than one line height away moves
    // nothing.
    for (auto& c : cases) {
        textview.viewtop = c.viewtop;
        textview.lineheight = c.lh;
        int lines = 99;
        ASSERT_TRUE(textscrolllines(4, c.pos, &lines));
        EXPECT_EQ(c.lines, lines) << c.pos << " " << c.viewtop << " " << c.lh;
    }
    int lines = 0;
    // False means that the code is not a thumb position to act on. Code 4, the one the loop uses,
    // returns true.
    EXPECT_FALSE(textscrolllines(5, 0, &lines)) << "thumb tracking moves nothing";
    EXPECT_FALSE(textscrolllines(8, 0, &lines));
}

// The steps build on each other, so their order matters. Codes 0 and 1 move one line, 2 and 3 a
// page of 10 lines, 6 and 7 go to the ends. The bottom is 25 * 12 - 120 = 180, since the empty
// open line is not counted. Thumb position 60 from the top gives 12 lines, y 144.
TEST_F(TextViewTest, Scrolling) {
    for (int i = 0; i < 25; ++i) feedtext(("l" + std::to_string(i) + "\r").c_str(), -1, -1);
    endtextfeed();
    // 25 lines and an empty open line on a page of 10.
    struct { int code, pos; int32_t top; const char* first; } steps[] = {
        {0, 0, 0, "l0"},      // nothing above the top
        {1, 0, 12, "l1"},     {3, 0, 132, "l11"},  {7, 0, 180, "l15"},  // the last line at the bottom
        {1, 0, 180, "l15"},   {2, 0, 60, "l5"},    {6, 0, 0, "l0"},
        {4, 60, 144, "l12"},  {4, 0, 0, "l0"},
    };
    for (auto& s : steps) {
        screen.calls.clear();
        const int32_t before = textview.viewtop;
        scrolltextview(s.code, s.pos);
        EXPECT_EQ(s.top, textview.viewtop) << s.code << " " << s.pos;
        EXPECT_EQ(s.first, Stored(textring.firstvisible)) << s.code << " " << s.pos;
        // Both ends of the view must move together, and firstvisible with them, because drawing
        // starts at that line.
        EXPECT_EQ(textview.viewtop + textview.pageheight, textview.viewbottom);
        if (before == s.top) {
            EXPECT_TRUE(screen.calls.empty()) << "no move, no repaint";
        } else {
            EXPECT_TRUE(screen.called("invalidate"));
            EXPECT_EQ(s.top / 2, screen.pos);
            // The pixels move against the view: one line down shifts the picture by -12, one line
            // up by 12.
            if (s.code == 1) {
                EXPECT_TRUE(screen.called("scroll -12"));
            }
            if (s.code == 0) {
                EXPECT_TRUE(screen.called("scroll 12"));
            }
        }
    }
    // A scroll back never goes above the oldest line kept.
    begintextfeed();
    for (int i = 0; i < 1100; ++i) feedtext("y\r", -1, -1);
    endtextfeed();
    const int32_t top = textview.viewtop;
    scrolltextview(3, 0);
    scrolltextview(6, 0);
    EXPECT_EQ(top, textview.viewtop);
    EXPECT_EQ(oldestline(), textring.firstvisible);
}

// Lines are drawn from the first visible one while their top is above the given height. With
// height 30 the diagram at 24 is still drawn, in full, and the line at 96 is not.
TEST_F(TextViewTest, DrawWalk) {
    Feed({"a", "b"});
    Diagram(30);  // 2 + 4 lines
    Feed({"c", "d"});
    endtextfeed();
    struct { int32_t top; int height; std::vector<std::string> drawn; } cases[] = {
        {0, 200,
         {"text a @0", "text b @12", "diagram @24 rows 72 from 24", "text c @96", "text d @108", "text  @120"}},
        {0, 30, {"text a @0", "text b @12", "diagram @24 rows 72 from 24"}},
        // The diagram begins two lines above the view top.
        {48, 50, {"diagram @0 rows 48 from -24", "text c @48"}},
    };
    for (auto& c : cases) {
        textview.viewtop = c.top;
        // viewtop and the first line have to agree. At y 48 textlineat gives the diagram that
        // covers 24 to 96, so its top lies at -24 and 72 - 24 = 48 rows remain to draw.
        textring.firstvisible = textlineat(c.top);
        Recorder r;
        drawtextlines(r, textring.firstvisible, c.height);
        EXPECT_EQ(c.drawn, r.drawn) << c.top << " " << c.height;
    }
}

// '$' lowers and '^' raises just the next character, by 3 pixels at line height 12. The codes take
// no cell: in "x^2+y^2" the runs start at cells 0, 1, 2 and 4. A code after a code is shown as
// text, a code at the end is dropped, and with supers off the text stays one run.
TEST_F(TextViewTest, SupersRuns) {
    struct { const char* text; bool supers; std::vector<std::pair<int, int>> cells; std::vector<std::string> texts; } cases[] = {
        {"H$2O", true, {{0, 0}, {1, 3}, {2, 0}}, {"H", "2", "O"}},
        {"H$2O", false, {{0, 0}}, {"H$2O"}},
        {"x^2+y^2", true, {{0, 0}, {1, -3}, {2, 0}, {4, -3}}, {"x", "2", "+y", "2"}},
        {"$$a", true, {{0, 3}, {1, 0}}, {"$", "a"}},
        {"end$", true, {{0, 0}}, {"end"}},
        {"", true, {}, {}},
    };
    for (auto& c : cases) {
        std::vector<std::pair<int, int>> cells;
        std::vector<std::string> texts;
        for (const TextRun& r : textlineruns(c.text, c.supers, 12)) {
            cells.push_back({r.cell, r.dy});
            texts.push_back(r.text);
        }
        EXPECT_EQ(c.cells, cells) << c.text;
        EXPECT_EQ(c.texts, texts) << c.text;
    }
}

// Points are a cell column and a document y. A selection within one line gives one rectangle;
// across lines the first runs to the edge, the lines between form one block and the last starts at
// 0. An end in column 0 adds no rectangle for its line, and swapped points give the same result.
TEST_F(TextViewTest, SelectionRects) {
    Feed({"one", "two", "three", "four"});
    endtextfeed();
    const int edge = textview.pagewidth;
    struct { TextPoint a, b; std::vector<std::vector<int>> rects; } cases[] = {
        {{1, 0}, {1, 0}, {}},
        {{1, 0}, {3, 0}, {{8, 0, 24, 12}}},
        {{3, 0}, {1, 0}, {{8, 0, 24, 12}}},
        {{2, 0}, {1, 12}, {{16, 0, edge, 12}, {0, 12, 8, 24}}},
        {{2, 0}, {1, 36}, {{16, 0, edge, 12}, {0, 12, edge, 36}, {0, 36, 8, 48}}},
        {{1, 36}, {2, 0}, {{16, 0, edge, 12}, {0, 12, edge, 36}, {0, 36, 8, 48}}},
        {{2, 0}, {0, 24}, {{16, 0, edge, 12}, {0, 12, edge, 24}}},
    };
    for (auto& c : cases) {
        std::vector<std::vector<int>> got;
        for (const TextRect& r : selectionrects(c.a, c.b)) got.push_back({r.left, r.top, r.right, r.bottom});
        EXPECT_EQ(c.rects, got) << c.a.column << "," << c.a.y << " " << c.b.column << "," << c.b.y;
    }
    // A display mask with its widest line widens the edge by the width factor.
    textview.widthfactor = 1.5;
    // The factor alone changes nothing; a widest line must be set too. With both, 320 * 1.5 gives
    // 480, and a factor below 1 leaves the edge at the page width.
    EXPECT_EQ(edge, selectionedge());
    nWidestLine[nCurrentSlave] = 70;
    EXPECT_EQ(int(edge * 1.5 + 0.5), selectionedge());
    textview.widthfactor = 0.5;
    EXPECT_EQ(edge, selectionedge());
}

// The end column is exclusive, and a column past the end of the text counts as the end of the
// line. An end in column 0 takes nothing from its own line, but the line before it still gets its
// CR LF.
TEST_F(TextViewTest, CopyCollection) {
    Feed({"abc", "de\017f\016g", "hij"});
    struct { TextPoint a, b; const char* text; } cases[] = {
        {{1, 0}, {2, 0}, "b"},
        {{1, 0}, {3, 0}, "bc\r\n"},
        {{1, 0}, {9, 0}, "bc\r\n"},
        // Three lines: CR LF after the third only when it is selected to its end.
        {{1, 0}, {2, 24}, "bc\r\ndefg\r\nhi"},
        {{1, 0}, {3, 24}, "bc\r\ndefg\r\nhij\r\n"},
        {{0, 0}, {0, 24}, "abc\r\ndefg\r\n"},
        // The highlight codes count as cells but are not copied.
        {{3, 12}, {5, 12}, "f"},
        {{0, 0}, {0, 36}, "abc\r\ndefg\r\nhij\r\n"},
    };
    for (auto& c : cases) {
        TextPoint p, q;
        // collectselectiontext is given its two points in document order; copytextselection does
        // without this, as the backwards check below shows.
        orderselection(c.a, c.b, &p, &q);
        EXPECT_EQ(c.text, collectselectiontext(p, q)) << c.a.column << "," << c.a.y;
        // Backwards copies as forwards.
        textview.anchor = c.b;
        textview.end = c.a;
        // A marker text, so that a copy that never reaches the screen differs from one that copies
        // an empty string.
        screen.text = "unset";
        copytextselection();
        EXPECT_EQ(c.text, screen.text) << "backwards " << c.a.column << "," << c.a.y;
    }
    selectalltext();
    copytextselection();
    EXPECT_EQ("abc\r\ndefg\r\nhij\r\n", screen.text);
    clearselection();
    screen.text = "unset";
    copytextselection();
    EXPECT_EQ("unset", screen.text) << "nothing to copy";
}

// "above" is at y 0, the diagram covers 12 to 84 and "below" starts at 84. Touching the diagram's
// line is enough, even in column 0; the copy is then a bitmap and no text.
TEST_F(TextViewTest, CopyOverADiagramGivesTheBitmap) {
    Feed({"above"});
    Diagram(30);  // 6 lines from y 12
    Feed({"below"});
    struct { TextPoint a, b; bool bitmap; } cases[] = {
        {{0, 0}, {3, 0}, false},
        {{2, 0}, {0, 12}, true},    // the selection reaches the diagram's line
        {{2, 0}, {3, 84}, true},    // across it
        {{3, 84}, {2, 0}, true},    // the same upwards
        {{1, 84}, {3, 84}, false},  // below it
    };
    for (auto& c : cases) {
        textview.anchor = c.a;
        textview.end = c.b;
        screen.text.clear();
        screen.bitmapWidth = screen.bitmapHeight = 0;
        copytextselection();
        EXPECT_EQ(c.bitmap, screen.bitmapWidth != 0) << c.a.y << " " << c.b.y;
        if (!c.bitmap) continue;
        EXPECT_TRUE(screen.text.empty());
        EXPECT_EQ(textview.pagewidth + 12, screen.bitmapWidth);
        // The height is the distance between the two points' y and not whole selected lines: from
        // 0 to 84 it is 84. The start is the upper point, whichever way the selection was made.
        EXPECT_EQ(std::abs(c.b.y - c.a.y), screen.bitmapHeight);
        EXPECT_EQ(std::min(c.a.y, c.b.y), screen.bitmapFrom.y);
    }
}

// A press sets the anchor and takes the capture, moves shift the end, and the release gives the
// capture back but keeps the selection for copying. Until the first move both points are equal,
// which counts as no selection.
TEST_F(TextViewTest, MouseSelection) {
    Feed({"first line", "second line", "third line"});
    endtextfeed();
    // Pressing below the output does nothing.
    selectionmousedown(10, 12 * 5);
    EXPECT_FALSE(textview.selecting);
    EXPECT_FALSE(screen.called("capture"));

    selectionmousedown(8 * 2 + 3, 5);  // cell 2 of the first line
    EXPECT_TRUE(textview.selecting);
    EXPECT_TRUE(screen.called("capture"));
    EXPECT_EQ((TextPoint{2, 0}), textview.anchor);
    EXPECT_FALSE(istextselection());

    // A move inverts only the cells between the old and the new end.
    selectionmousemove(8 * 5, 12 + 6);
    // From cell 2 of the first line to cell 5 of the second: one rectangle from 16 to the edge and
    // one from 0 to 40. The next move to cell 7 adds just 40 to 56, because inverting a cell twice
    // would show it unselected again.
    ASSERT_EQ(2u, screen.inverted.size());
    EXPECT_EQ(16, screen.inverted[0].left);
    EXPECT_EQ(40, screen.inverted[1].right);
    screen.inverted.clear();
    selectionmousemove(8 * 7, 12 + 6);
    ASSERT_EQ(1u, screen.inverted.size());
    EXPECT_EQ(40, screen.inverted[0].left);
    EXPECT_EQ(56, screen.inverted[0].right);
    EXPECT_EQ(12, screen.inverted[0].top);
    selectionmouseup();
    EXPECT_FALSE(textview.selecting);
    EXPECT_TRUE(screen.called("release"));
    EXPECT_TRUE(istextselection());
    copytextselection();
    EXPECT_EQ("rst line\r\nsecond ", screen.text);

    // A new press erases the old inversion first.
    screen.inverted.clear();
    selectionmousedown(0, 0);
    // The two rectangles are the old selection inverted back, one for each of its lines.
    EXPECT_EQ(2u, screen.inverted.size());
    EXPECT_FALSE(istextselection());
    selectionmouseup();
}

// A move outside the page scrolls one line and puts the pointer back on the border: y 5 at the
// top, the page height at the bottom. The view starts at 24 so that there is room to scroll up.
TEST_F(TextViewTest, DraggingOutsideThePageScrolls) {
    for (int i = 0; i < 30; ++i) feedtext(("row " + std::to_string(i) + "\r").c_str(), -1, -1);
    endtextfeed();
    scrolltextview(1, 0);
    scrolltextview(1, 0);
    ASSERT_EQ(24, textview.viewtop);
    selectionmousedown(8, 30);
    screen.calls.clear();
    selectionmousemove(8, 2);  // above 5 pixels from the top
    EXPECT_EQ(12, textview.viewtop);
    EXPECT_TRUE(screen.called("pointer 5"));
    selectionmousemove(8, textview.pageheight + 3);  // below the page
    EXPECT_EQ(24, textview.viewtop);
    EXPECT_TRUE(screen.called("pointer " + std::to_string(textview.pageheight)));
    selectionmouseup();
}

// The selection's points refer to document y of the old text, so a new feed has to drop them along
// with the lines. One empty open line remains.
TEST_F(TextViewTest, ResetClearsTheSelection) {
    Feed({"text"});
    selectalltext();
    ASSERT_TRUE(istextselection());
    begintextfeed();
    EXPECT_FALSE(istextselection());
    EXPECT_EQ(1u, KeptTexts().size());
    EXPECT_EQ(1, textview.feedstate);
}

}  // namespace
