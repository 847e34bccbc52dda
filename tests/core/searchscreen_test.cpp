// The search screen's portable parts: the layout, the row container's
// scrolling, the connectors and the appearance dialog's arithmetic, the
// commands refused while a search runs and the row notification ids.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/connectors.h"
#include "search/screenlayout.h"
#include "search/scrollstate.h"
#include "search/searchstate.h"
#include "support/host_portable.h"
#include "testutil.h"

namespace {

using namespace qvx;

// Feeds fixed inputs to the search screen's calculations and compares the results with tables of
// expected numbers. The layout tests fill an input through In, run it through layoutsearchscreen
// and compare rectangles as text through Show. The scrolling, colour, font size and command tests
// call plain functions, with a case table listing inputs beside results. The connector tests also
// depend on state outside their arguments: the block in ghMaskOps, cSearchOrder and the current
// host, which supplies the words and collects the messages. These have to be set up before the
// calls that read them.
LayoutRect R(int x, int y, int cx, int cy) { return LayoutRect{x, y, cx, cy}; }

// Turns a rectangle into text so that one comparison covers all four numbers and a failure prints
// them readably: R(3, 262, 28, 28) gives "3,262 28x28".
std::string Show(const LayoutRect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.cx) + "x" + std::to_string(r.cy);
}

// The cases fill this struct by position, so its members and the rows of the table must keep the
// same order. The same holds for the two vectors compared in the loop, which list the fourteen
// numbers as declared here.
struct LayoutCase {
    const char* name;
    SearchLayoutInput in;
    // The columns, y0 and the line step.
    int x1, wConn, xName, wName, wHits, h, right, xHits, xEdit0, wArea, xEdit, wEdit, y0, lineStep;
    // Row 1's windows.
    LayoutRect connector, nameBtn, browse, edit, hits;
    LayoutRect hitCount;  // the total above the container
};

// A maskHeight of 0 leaves the row height to the screen: the table expects 30 for H 480, 37 for
// 600 and 60 for 960, that is H / 16 rounded down. The default of three rows guarantees the row 1
// that the table test examines.
SearchLayoutInput In(int W, int H, int right, int pane, int maskHeight, bool panel, int rows = 3) {
    SearchLayoutInput in;
    in.W = W;
    in.H = H;
    in.clientRight = right;
    in.historyPaneWidth = pane;
    in.maskHeight = maskHeight;
    in.structurePanel = panel;
    in.rows = rows;
    in.cxVScroll = 16;
    return in;
}

TEST(SearchLayout, Table) {
    // Differs from the first case only in the tool bar and the top of 30. Without the history pane
    // the right edge moves from 457 to 622 and the edit column widens from 186 to 351. The hit
    // total moves down from 10 to 40, while y0 stays at 230.
    SearchLayoutInput bar = In(640, 480, 632, 150, 0, true);
    bar.mainToolBar = true;
    bar.searchTop = 30;
    const LayoutCase cases[] = {
        {"640 x 480", In(640, 480, 632, 150, 0, true),
         3, 33, 37, 125, 70, 30, 457, 370, 163, 206, 183, 186, 230, 31,
         R(3, 262, 28, 28), R(37, 262, 105, 28), R(147, 262, 28, 28), R(183, 261, 186, 30), R(370, 261, 70, 30),
         R(370, 10, 70, 15)},
        {"800 x 600", In(800, 600, 792, 187, 0, true),
         3, 41, 45, 156, 87, 37, 575, 471, 202, 268, 229, 241, 240, 38,
         R(3, 279, 36, 35), R(45, 279, 136, 35), R(186, 279, 35, 35), R(229, 278, 241, 37), R(471, 278, 87, 37),
         R(471, 12, 87, 18)},
        {"SearchMaskHeight 20: rows 21 apart, edits 20, names 18", In(640, 480, 632, 150, 20, true),
         3, 33, 37, 125, 70, 20, 457, 370, 163, 206, 173, 196, 230, 21,
         R(3, 252, 28, 18), R(37, 252, 105, 18), R(147, 252, 18, 18), R(173, 251, 196, 20), R(370, 251, 70, 20),
         R(370, 10, 70, 15)},
        {"database 2: no panel, rows from scaley(2)", In(640, 960, 632, 150, 0, false),
         3, 33, 37, 125, 70, 60, 457, 370, 163, 206, 213, 156, 4, 61,
         R(3, 66, 28, 58), R(37, 66, 105, 58), R(147, 66, 58, 58), R(213, 65, 156, 60), R(370, 65, 70, 60),
         R(370, 20, 70, 30)},
        {"the Main tool bar: no history pane, below the bar", bar,
         3, 33, 37, 125, 70, 30, 622, 535, 163, 371, 183, 351, 230, 31,
         R(3, 262, 28, 28), R(37, 262, 105, 28), R(147, 262, 28, 28), R(183, 261, 351, 30), R(535, 261, 70, 30),
         R(535, 40, 70, 15)},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SearchLayout L = layoutsearchscreen(c.in);
        EXPECT_EQ((std::vector<int>{c.x1, c.wConn, c.xName, c.wName, c.wHits, c.h, c.right, c.xHits, c.xEdit0,
                                    c.wArea, c.xEdit, c.wEdit, c.y0, c.lineStep}),
                  (std::vector<int>{L.x1, L.wConn, L.xName, L.wName, L.wHits, L.h, L.right, L.xHits, L.xEdit0,
                                    L.wArea, L.xEdit, L.wEdit, L.y0, L.lineStep}));
        // Must be an ASSERT: the lines below index rows 0 and 1, which a shorter list would not
        // have.
        ASSERT_EQ(3u, L.rows.size());
        // Row 1 is the first with a connector, and its position shows the pitch as well. At 640 x
        // 480 its edit starts at y0 + lineStep = 230 + 31 = 261; the buttons sit one pixel lower
        // and are two pixels less high.
        const SearchRowLayout& r = L.rows[1];
        EXPECT_EQ(Show(c.connector), Show(r.connector));
        EXPECT_EQ(Show(c.nameBtn), Show(r.name));
        EXPECT_EQ(Show(c.browse), Show(r.browse));
        EXPECT_EQ(Show(c.edit), Show(r.edit));
        EXPECT_EQ(Show(c.hits), Show(r.hits));
        EXPECT_EQ(0, L.rows[0].connector.cx) << "row 0 has no connector";
        EXPECT_EQ(Show(c.hitCount), Show(L.hitCount));
        // The header has no expected values of its own: it takes the edit column's x and width and
        // the hit total's y and height.
        EXPECT_EQ(Show(R(L.xEdit, c.hitCount.y, L.wEdit, c.hitCount.cy)), Show(L.header));
        EXPECT_EQ(L.rows[1].name.y - L.rows[0].name.y, L.lineStep);
    }
}

TEST(SearchLayout, StructurePanelAndOneRow) {
    const SearchLayout L = layoutsearchscreen(In(640, 480, 632, 150, 0, true, 1));
    // The window fills the edit column between the first two horizontal lines: it starts at 20 and
    // ends at 20 + 190 = 210. The third line, at 229, lies just above the first row at 230.
    EXPECT_EQ(Show(R(183, 20, 186, 190)), Show(L.queryWindow));
    EXPECT_EQ(Show(R(185, 22, 140, 30)), Show(L.drawingButton));
    EXPECT_EQ(Show(R(370, 30, 70, 30)), Show(L.strucHits));
    EXPECT_EQ(Show(R(3, 30, 130, 30)), Show(L.stopButton));
    EXPECT_EQ(Show(R(3, 67, 158, 12)), Show(L.substructure));
    EXPECT_EQ(Show(R(3, 103, 158, 12)), Show(L.exact));
    EXPECT_EQ(Show(R(3, 150, 158, 12)), Show(L.viewHits));
    // Centred over the full width including the scroll bar: (457 + 16 - 28) / 2 is 222 in whole
    // numbers.
    EXPECT_EQ(Show(R((457 + 16 - 28) / 2, 212, 28, 16)), Show(L.strucConnector));
    EXPECT_EQ(Show(R(183, 212, 28, 16)), Show(L.structureFirst));
    EXPECT_EQ(Show(R(0, 5, 157, 12)), Show(L.labelMode));
    // The vertical line takes the single pixel between the edit column, which ends at 183 + 186 =
    // 369, and the hits column, which begins at 370.
    EXPECT_EQ(Show(R(369, 0, 1, 20)), Show(L.vline[1]));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(457 + 16, L.hline[i].cx);
    EXPECT_EQ((std::vector<int>{20, 210, 229}), (std::vector<int>{L.hline[0].y, L.hline[1].y, L.hline[2].y}));
    // One row: the container still steps a row's pitch.
    ASSERT_EQ(1u, L.rows.size());
    EXPECT_EQ(31, L.lineStep);
    // Texts taller or wider than the sizes get their room.
    SearchLayoutInput big = In(640, 480, 632, 150, 0, true, 1);
    // 18 exceeds the usual label height of 12, and the text width of 170 exceeds the button's
    // usual 140, so both sizes must grow.
    big.labelHeight = 18;
    big.drawingTextWidth = 170;
    const SearchLayout B = layoutsearchscreen(big);
    for (const LayoutRect* r : {&B.labelMode, &B.labelQuery, &B.labelHits, &B.substructure, &B.exact, &B.viewHits})
        EXPECT_EQ(18, r->cy);
    EXPECT_EQ(Show(R(185, 22, 170, 30)), Show(B.drawingButton));
    // Now both values lie below the usual 12 and 140, which act as minimums, so the rectangles
    // must equal those of the first layout.
    big.labelHeight = 10;
    big.drawingTextWidth = 100;
    EXPECT_EQ(Show(L.labelMode), Show(layoutsearchscreen(big).labelMode)) << "never smaller";
    EXPECT_EQ(Show(L.drawingButton), Show(layoutsearchscreen(big).drawingButton));
    // More rows than a screen holds are cut to 100.
    EXPECT_EQ(100u, layoutsearchscreen(In(640, 480, 632, 150, 0, true, 150)).rows.size());
}

TEST(RowContainer, ScrollBars) {
    struct Case {
        const char* name;
        int extent, page, yPos;
        bool bar;
        int vMax, pageAfter, yAfter;
    } cases[] = {
        {"content exactly as high as the view: a bar", 300, 300, 0, true, 17, 283, 0},
        {"content lower than the view: none, origin 0", 200, 300, 40, false, 0, 300, 0},
        {"a taller content keeps its origin", 600, 300, 100, true, 317, 283, 100},
        {"an origin past the end comes back", 600, 300, 500, true, 317, 283, 317},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollState s;
        s.cyExtent = c.extent;
        s.cyPage = c.page;
        s.yPos = c.yPos;
        // A nonzero start proves that the call resets the sideways origin, rather than leaving a 0
        // that was already there.
        s.xPos = 9;
        // A bar takes its 17 pixels from the page, so 300 becomes 283, and the largest origin is
        // the extent less that reduced page: 600 - 283 = 317. An extent equal to the page already
        // brings the bar, with 300 - 283 = 17 left to scroll.
        const ScrollBarsSet bars = fitscrollbars(s, 17);
        EXPECT_EQ(c.bar, bars.vertical);
        // Without a bar the table's vMax is only a filler and is not compared.
        if (c.bar) {
            EXPECT_EQ(c.vMax, bars.vMax);
        }
        EXPECT_EQ(c.pageAfter, s.cyPage);
        EXPECT_EQ(c.yAfter, s.yPos);
        EXPECT_EQ(0, s.xPos) << "never scrolled sideways";
    }
}

TEST(RowContainer, ScrollCodes) {
    // The order matters, as the values 0 to 8 are those of the Windows SB_ scroll codes. The thumb
    // position counts only for the two thumb codes. A page down from 300 would reach 583 and is
    // held at 700 - 283 = 417.
    enum { kLineUp, kLineDown, kPageUp, kPageDown, kThumbPos, kThumbTrack, kTop, kBottom, kEndScroll };
    struct Case {
        int code, thumb, pos, result;
    } cases[] = {
        {kLineDown, 0, 0, 31},       {kLineUp, 0, 20, 0},  {kPageDown, 0, 100, 383},
        {kPageDown, 0, 300, 417},    {kPageUp, 0, 100, 0}, {kThumbTrack, 250, 0, 250},
        {kThumbPos, 9999, 0, 417},   {kThumbPos, -5, 60, 0}, {kTop, 0, 200, 0},
        {kBottom, 0, 0, 417},        {kEndScroll, 0, 123, 123},
    };
    // Extent 700, page 283, line 31: the origin stays within 0 .. 417.
    for (const Case& c : cases)
        EXPECT_EQ(c.result, scrollorigin(c.code, c.thumb, c.pos, 31, 283, 700)) << c.code << " from " << c.pos;
    // Content lower than the page: every code gives 0.
    for (int code = kLineUp; code <= kBottom; ++code) EXPECT_EQ(0, scrollorigin(code, 50, 0, 31, 283, 200));
}

// The connector words of another language: the dialog's words differ in
// length and two begin with the same letter.
class WordsHost : public PortableHost {
public:
    // The ids do not follow the order of the connector codes: 1177 is the word for NOT and 1178
    // the one for OR. Each word carries its own trailing space, which separates it from the label.
    bool LoadLangString(int id, std::string& out) override {
        switch (id) {
            case 1176: out = "UND "; return true;
            case 1177: out = "OHNE "; return true;
            case 1178: out = "ODER "; return true;
        }
        return PortableHost::LoadLangString(id, out);
    }
};

TEST(Connectors, CyclesAndWords) {
    qvxtest::ScopedPortableHost h;
    ghMaskOps = GlobalBlockAlloc(kMaskOpsSize);
    // Row 2 starts at 0, which acts as AND, so the first step leads to OR and the third comes back
    // to AND.
    ghMaskOps->data()[2] = 0;
    const int seq[] = {kConnOr, kConnNot, kConnAnd};
    for (int code : seq) {
        EXPECT_EQ(1, cycleconnector(nullptr, 2));
        EXPECT_EQ(code, maskconnector(2));
    }
    EXPECT_EQ(kConnAnd, maskconnector(1)) << "other rows keep theirs";
    // Row -1 stands for this separate variable instead of a byte in the block; starting at NOT
    // tests the wrap to AND.
    cSearchOrder = kConnNot;
    EXPECT_EQ(1, cycleconnector(nullptr, -1));
    EXPECT_EQ(kConnAnd, cSearchOrder);
    EXPECT_EQ(0, cycleconnector(nullptr, kMaskOpsSize)) << "a row outside the block";
    // With the block gone, cycling is refused, yet reading a connector still works and gives AND.
    ghMaskOps.reset();
    EXPECT_EQ(0, cycleconnector(nullptr, 1));
    // The two refused calls, one for the row outside the block and one for the missing block,
    // account for both messages.
    ASSERT_EQ(2u, h->messages.size());
    EXPECT_EQ(123, h->messages[1].number);
    EXPECT_EQ(kConnAnd, maskconnector(1));

    const char* row[] = {"AND", "OR", "NOT", "AND"};
    const char* dialog[] = {"AND ", "OR  ", "NOT ", "AND "};
    // Code 3 lies past NOT and falls back to AND. The row words come bare, the dialog words padded
    // to four characters.
    for (int code = 0; code < 4; ++code) {
        EXPECT_EQ(row[code], rowconnectorword(code)) << code;
        EXPECT_EQ(dialog[code], dialogconnectorword(code)) << code;
    }
}

TEST(Connectors, DialogLinesKeepOneCodeEach) {
    WordsHost host;
    // The old host has to be put back at the end because the new one is a local object. The checks
    // between are EXPECTs, since a failing ASSERT would return before that.
    Host* old = SetHost(&host);
    ConnectorLines lines({kConnAnd, kConnOr, 7, kConnNot}, {"Name", "Formula", "Weight", "Melting point"});
    EXPECT_EQ((std::vector<int>{kConnAnd, kConnOr, kConnAnd, kConnNot}), lines.codes()) << "7 reads as AND";
    EXPECT_EQ("ODER Formula", lines.text(1));
    lines.set({0, 2, 3}, kConnNot);
    EXPECT_EQ((std::vector<int>{kConnAnd, kConnOr, kConnNot, kConnNot}), lines.codes())
        << "line 0 always AND; the other two NOT";
    EXPECT_EQ("UND Name", lines.text(0));
    EXPECT_EQ("OHNE Weight", lines.text(2)) << "the label stays whole after a longer word";
    // Only 1 is a valid line here; 9 and -1 fall outside the four lines and are ignored.
    lines.set({1, 9, -1}, kConnAnd);
    EXPECT_EQ((std::vector<int>{kConnAnd, kConnAnd, kConnNot, kConnNot}), lines.codes());
    EXPECT_EQ("UND Formula", lines.text(1));
    SetHost(old);
}

TEST(Appearance, ColourComponentsAndFontSizes) {
    // Again in the order of the Windows codes, this time for a horizontal bar. A line step is 1
    // and a page step 16, so 100 becomes 116, and results are held within 0 to 255: 250 plus a
    // page gives 255.
    enum { kLineLeft, kLineRight, kPageLeft, kPageRight, kThumbPos, kThumbTrack, kLeft, kRight, kEnd };
    struct Case {
        int code, thumb, value, result;
    } cases[] = {
        {kLineLeft, 0, 0, 0},     {kLineLeft, 0, 10, 9},    {kLineRight, 0, 255, 255},
        {kPageRight, 0, 250, 255}, {kPageLeft, 0, 10, 0},   {kPageRight, 0, 100, 116},
        {kThumbTrack, 77, 0, 77}, {kThumbPos, 300, 0, 255}, {kLeft, 0, 99, 0},
        {kRight, 0, 0, 255},      {kEnd, 0, 42, 42},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, colourcomponent(c.code, c.thumb, c.value)) << c.code << " from " << c.value;
    // The limit is the height less 5, held within 5 to 72: 25 gives 20, 77 gives exactly 72, and
    // 400 stays at 72.
    const int heights[][2] = {{0, 5}, {9, 5}, {10, 5}, {25, 20}, {77, 72}, {400, 72}};
    for (const auto& h : heights) EXPECT_EQ(h[1], tsfontsizelimit(h[0])) << h[0];
}

TEST(SearchCommands, RefusedWhileSearchingAndRowIds) {
    struct Case {
        unsigned id;
        bool refused;
    } cases[] = {
        {30, true},  {14, true},  {10, true},  {11, true},  {12, false}, {20, true},  {24, true},
        {31, true},  {38, true},  {41, true},  {45, true},  {46, false}, {48, true},  {49, true},
        {50, true},  {54, false}, {56, false}, {57, true},  {60, true},  {64, false}, {65, false},
        {70, true},  {127, true}, {134, true}, {141, true}, {234, true}, {235, true}, {320, true},
        {360, true}, {419, false}, {422, false}, {423, false}, {432, true}, {449, false}, {900, true},
        {999, true}, {1000, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.refused, refusedwhilesearching(c.id)) << c.id;

    // Row ids run from 900 to 900 + rows - 1, so three rows take 900 to 902 and no rows take none.
    // The full 100 rows end at 999, matching the table above, where 999 is refused and 1000 is
    // not.
    struct Row {
        unsigned id;
        int rows;
        bool row;
    } rows[] = {
        {900, 3, true}, {902, 3, true}, {903, 3, false}, {899, 3, false}, {900, 0, false}, {999, 100, true},
    };
    for (const Row& r : rows) EXPECT_EQ(r.row, isrowcommand(r.id, r.rows)) << r.id << " of " << r.rows;
}

}  // namespace
