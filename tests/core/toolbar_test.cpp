// Tool bars: the settings section, the layout over fixed metrics, docking,
// runs, the lookup, pop-up list placement, and the program's two tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/apptoolbars.h"
#include "shell/toolbar.h"
#include "support/cmdids.h"
#include "support/resource.h"
#include "testutil.h"

namespace {

using namespace qvx;

// Bitmaps 36 x 27 (660-662 100 x 27; 999 cannot be loaded: the bar draws an
// empty 36 x 27 button), borders 1, texts 7 pixels a character.
ToolBarMetrics Metrics() {
    // The numbers are chosen so that expected sizes can be worked by hand: an ordinary button is
    // 36 + 2 x 1 = 38 wide and 27 + 2 x 1 = 29 high. Changing one of them shifts the sums in the
    // layout tests below.
    ToolBarMetrics m;
    m.captionHeight = 18;
    m.borderWidth = m.borderHeight = 1;
    m.vscrollWidth = 16;
    m.aveCharWidth = 7;
    m.charHeight = 16;
    m.externalLeading = 1;
    m.bitmapSize = [](uint16_t id, int* w, int* h) {
        *w = id >= 660 && id <= 662 ? 100 : 36;
        *h = 27;
    };
    m.textWidth = [](const std::string& s) { return int(s.size()) * 7; };
    // The width is that of the widest string, not the sum, and the height is one line however many
    // strings there are. {"one", "three"} gives 5 x 7 = 35 by 16; an empty list gives 0 by 16.
    m.stringsExtent = [](const std::vector<std::string>& v, int* w, int* h) {
        *w = 0;
        for (const auto& s : v) *w = std::max(*w, int(s.size()) * 7);
        *h = 16;
    };
    return m;
}

// One gap fills both rowGap and columnGap, so the same item can be laid out along a row or down a
// column.
ToolBarItem Button(uint16_t cmd, int gap, uint16_t image = 500) {
    ToolBarItem it;
    it.kind = kToolBitmapButton;
    it.command = cmd;
    it.rowGap = it.columnGap = gap;
    it.image[0] = image;
    return it;
}

// Surrounds are left at their defaults. A test that needs others has to set them before it calls
// layouttoolbar, which works the sizes out from them.
ToolBarInfo Bar(uint32_t options, std::vector<ToolBarItem> items) {
    ToolBarInfo info;
    info.options = options;
    info.items = std::move(items);
    return info;
}

// A gap stands before its item. In the row the places are 5, 43 and 86, so contentLength is 86 +
// 38 = 124. That length is measured from 0 and already holds the leading surround of 2; the bar's
// width then adds both surrounds and both borders, 124 + 4 + 2 = 130.
TEST(ToolBarLayout, ThreeButtonsInARowAndInAColumn) {
    const ToolBarMetrics m = Metrics();
    ToolBarInfo row = Bar(kBarHorizontal, {Button(1, 3), Button(2, 0), Button(3, 5)});
    row.elementSurroundWidth = 2;
    layouttoolbar(row, m);
    // Each button is its bitmap and a border: 38 x 29.
    const int xs[] = {2 + 3, 2 + 3 + 38, 2 + 3 + 38 + 38 + 5};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(38, row.items[i].width);
        EXPECT_EQ(29, row.items[i].height);
        EXPECT_EQ(xs[i], row.items[i].x);
        EXPECT_EQ(0, row.items[i].y);
    }
    EXPECT_EQ(xs[2] + 38, row.contentLength);
    EXPECT_EQ(xs[2] + 38 + 2 * 2 + 2, row.cx);
    EXPECT_EQ(29 + 2, row.cy);

    // The same sums turned round: the places are 7, 36 and 70 and the content ends at 99. The
    // height is 99 + 18 for the caption + 2 for the borders + 8 for the surrounds = 127.
    ToolBarInfo col = Bar(kBarCaption, {Button(1, 3), Button(2, 0), Button(3, 5)});
    col.elementSurroundHeight = 4;
    layouttoolbar(col, m);
    const int ys[] = {4 + 3, 4 + 3 + 29, 4 + 3 + 29 + 29 + 5};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(0, col.items[i].x);
        EXPECT_EQ(ys[i], col.items[i].y);
    }
    EXPECT_EQ(ys[2] + 29, col.contentLength);
    EXPECT_EQ(38 + 2, col.cx);
    EXPECT_EQ(ys[2] + 29 + 18 + 2 + 2 * 4, col.cy);
    // Across a column an item is centred.
    col.cx = 60;
    // The item is 38 wide in a bar of 60, so (60 - 38) / 2 = 11 is left on either side.
    EXPECT_EQ(11, itemwindowrect(col, col.items[0], m).left);
}

// The bar is one button with a gap of 2, so it measures 2 + 38 + 2 = 42 by 29 + 2 = 31. In a
// client area of 600 x 400, corner 1 moves it to the right edge (558), corner 2 to the bottom
// (369) and corner 3 to both. A full bar starts at x = 0 and takes the whole width, but its corner
// still decides between top and bottom.
TEST(ToolBarLayout, CornersFullAndFloating) {
    const ToolBarMetrics m = Metrics();
    struct Case {
        int corner;
        bool full;
        int x, y, cx;
    } cases[] = {
        {0, false, 0, 0, 42},     {1, false, 600 - 42, 0, 42}, {2, false, 0, 400 - 31, 42},
        {3, false, 558, 369, 42}, {0, true, 0, 0, 600},        {3, true, 0, 369, 600},
    };
    for (const Case& c : cases) {
        // The trace packs both inputs into one number: 31 is corner 3 with full on.
        SCOPED_TRACE(c.corner * 10 + c.full);
        // The corner travels inside the options word, shifted up by kBarFixedShift, and
        // dockedtoolbar takes it from there. The layout has to run first, since docking places the
        // bar by the size the layout gave it.
        ToolBarInfo bar = Bar(kBarHorizontal | (uint32_t(c.corner) << kBarFixedShift), {Button(1, 2)});
        layouttoolbar(bar, m);
        dockedtoolbar(bar, 600, 400, c.full);
        EXPECT_EQ(c.x, bar.x);
        EXPECT_EQ(c.y, bar.y);
        EXPECT_EQ(c.cx, bar.cx);
        EXPECT_EQ(31, bar.cy);
    }
    // Full on a column spans the client's height.
    ToolBarInfo col = Bar(1u << kBarFixedShift, {Button(1, 0)});
    // Without a gap across, the column is 38 + 2 = 40 wide. Corner 1 keeps it at the right edge,
    // 600 - 40 = 560, while full stretches the height and leaves the width alone.
    layouttoolbar(col, m);
    dockedtoolbar(col, 600, 400, true);
    EXPECT_EQ(400, col.cy);
    EXPECT_EQ(600 - 40, col.x);
}

TEST(ToolBarLayout, TextsListsOverlaysAndAnUnloadableBitmap) {
    const ToolBarMetrics m = Metrics();
    ToolBarItem empty;
    empty.kind = kToolStaticText;
    empty.command = 137;
    empty.rowGap = 5;
    // The copy keeps command 137, so the two texts are alternates for one place: the item before
    // it is the base, and the overlay bit makes this one share that base's x.
    ToolBarItem marked = empty;
    marked.kind |= kToolOverlay;
    marked.rowGap = 0;
    marked.text = "Marked";
    ToolBarItem edit;
    edit.kind = kToolEdit;
    // A negative width counts characters of average width instead of pixels: -4 becomes 4 x 7 = 28
    // before the surround and border are added.
    edit.width = -4;
    ToolBarItem popup;
    // visibleLines is left alone here, and the list comes out five lines high although it has two
    // strings.
    popup.kind = kToolPopupList;
    popup.strings = {"alpha", "be"};
    ToolBarItem drop;
    drop.kind = kToolDropDownList;
    drop.strings = {"one", "three"};
    drop.visibleLines = 4;
    ToolBarInfo bar = Bar(kBarHorizontal, {Button(1, 0, 999), empty, marked, edit, popup, drop, Button(2, 0)});
    // The button surround goes round texts, edits and lists but not round bitmap buttons: the
    // first item is still 36 + 2 = 38 wide with a surround of 3.
    bar.buttonSurroundWidth = bar.buttonSurroundHeight = 3;
    layouttoolbar(bar, m);
    const auto& it = bar.items;
    EXPECT_EQ(38, it[0].width);  // an empty 36 x 27 button
    // The empty text takes no width but its gap; "Marked" stands in its place
    // and pushes what follows by its width.
    EXPECT_EQ(0, it[1].width);
    // Traced along the row: the button ends at 38, the gap of 5 puts both texts at 43, and
    // "Marked" is 42 + 6 + 2 = 50 wide. The edit therefore starts at 93 and, being 28 + 6 + 2 = 36
    // wide, ends at 129, where the drop-down list begins.
    EXPECT_EQ(38 + 5, it[1].x);
    EXPECT_EQ(it[1].x, it[2].x);
    EXPECT_EQ(6 * 7 + 2 * 3 + 2, it[2].width);
    // A text's height includes the external leading, 16 + 1 + 6 + 2 = 25; the heights of the lists
    // below are whole lines of 16 without it.
    EXPECT_EQ(16 + 1 + 2 * 3 + 2, it[1].height);
    EXPECT_EQ(it[2].x + it[2].width, it[3].x);
    EXPECT_EQ(4 * 7 + 2 * 3 + 2, it[3].width);
    // A pop-up list takes no place; a drop-down list counts one line across.
    EXPECT_EQ(5 * 7 + 2 * 3 + 16 + 2, it[4].width);
    EXPECT_EQ(16 * 5 + 2 * 3 + 2, it[4].height);
    EXPECT_EQ(it[3].x + it[3].width, it[5].x);
    EXPECT_EQ(16 * 4 + 2 * 3 + 2, it[5].height);
    EXPECT_EQ(it[5].x + it[5].width, it[6].x);
    EXPECT_EQ(it[6].x + 38 + 2, bar.cx);
    // The thickness of the bar comes from the 29 pixel buttons. The drop-down list's full height
    // of 72 must not count, or the bar would grow to hold the opened list.
    EXPECT_EQ(29 + 2, bar.cy);
    // The drop-down list is centred by its closed height.
    EXPECT_EQ((31 - (16 + 6 + 2)) / 2, itemwindowrect(bar, it[5], m).top);
    EXPECT_EQ(1, itemwindowrect(bar, it[0], m).top);
}

TEST(ToolBarRuns, CodesPickTheItemShown) {
    // Items 1..3 share command 7; item 2 is shown.
    std::vector<ToolBarItem> items = {Button(5, 0), Button(7, 0), Button(7, 0), Button(7, 0), Button(8, 0)};
    // Every item is made visible first and then two of the run are hidden. The lookup needs
    // exactly this state: it finds a run through its visible item and takes in the hidden ones
    // beside it.
    for (auto& it : items) it.state = kItemVisible;
    items[1].state = items[3].state = 0;
    // The inner lambda holds cmd by value, because it is used after byCommand has returned.
    auto byCommand = [](uint16_t cmd) { return [cmd](const ToolBarItem& it) { return it.command == cmd; }; };
    const FoundItem f = findtoolbaritem(items, byCommand(7), true);
    EXPECT_EQ(1, f.first);
    EXPECT_EQ(3, f.last);
    EXPECT_EQ(2, f.visible);
    // With item 2 of the run 1..3 shown, previous gives 1 and next gives 3. A code that is not one
    // of the four run codes, such as 0 or -5, gives -1, which means that nothing changes.
    struct Case {
        int code, want;
    } cases[] = {{kRunLast, 3}, {kRunFirst, 1}, {kRunPrevious, 1}, {kRunNext, 3}, {0, -1}, {-5, -1}};
    for (const Case& c : cases) EXPECT_EQ(c.want, chooserunitem(f, c.code)) << c.code;
    // Wrapping round, and the item already shown.
    FoundItem atFirst = f;
    // From the first item, previous wraps to the last, 3. Asking for the first again gives -1 and
    // not 1, so a caller can tell that there is nothing to redraw.
    atFirst.visible = 1;
    EXPECT_EQ(3, chooserunitem(atFirst, kRunPrevious));
    EXPECT_EQ(-1, chooserunitem(atFirst, kRunFirst));
    FoundItem atLast = f;
    atLast.visible = 3;
    EXPECT_EQ(1, chooserunitem(atLast, kRunNext));
    // Without the indices the walk stops at the visible match.
    EXPECT_EQ(2, findtoolbaritem(items, byCommand(7), false).last);
    // Nothing visible, or not on the bar: nothing found, nothing changes.
    items[2].state = 0;
    EXPECT_FALSE(findtoolbaritem(items, byCommand(7), true).Found());
    // A failed lookup can be handed straight on: chooserunitem answers -1 for it, so callers need
    // no check of their own in between.
    EXPECT_EQ(-1, chooserunitem(findtoolbaritem(items, byCommand(7), true), kRunNext));
    EXPECT_FALSE(findtoolbaritem(items, byCommand(29), true).Found());
}

TEST(ToolBarPopups, OpenBesideTheAnchor) {
    // The list is 80 x 60 and keeps one pixel from the anchor. Under a top bar it starts at 39 + 1
    // = 40; over a bottom bar it ends at 10 - 1 = 9 and so starts at -51, which is not pulled back
    // to 0. Beside a column it starts at 138 + 1 = 139, whatever the corner.
    const ToolRect anchor = {100, 10, 138, 39};
    struct Case {
        uint32_t options;
        ToolRect want;
    } cases[] = {
        {kBarHorizontal, {100, 40, 180, 100}},
        {kBarHorizontal | (1u << kBarFixedShift), {100, 40, 180, 100}},
        {kBarHorizontal | (2u << kBarFixedShift), {100, 10 - 60 - 1, 180, 10 - 1}},
        {kBarHorizontal | (3u << kBarFixedShift), {100, -51, 180, 9}},
        {0, {139, 10, 219, 70}},
        {3u << kBarFixedShift, {139, 10, 219, 70}},
    };
    for (const Case& c : cases) {
        ToolBarInfo bar = Bar(c.options, {});
        EXPECT_EQ(c.want, popuplistrect(bar, anchor, 80, 60)) << c.options;
    }
}

class ToolBarSettings : public ::testing::Test {
protected:
    void SetUp() override { dir_ = qvxtest::MakeTestDir(); }
    // The position 7, 8 is a marker: it is set after the start values and before the section is
    // read, so a test can see whether the section moved the bar. The 800 x 600 passed on is the
    // screen that saved coordinates are checked against.
    ToolBarInfo Read(const std::string& section) {
        qvxtest::WriteFile(dir_ + "qvx.ini", "[INIT]\nDebug=Yes\n" + section);
        ToolBarInfo info = toolbarstart("Main", dir_ + "qvx.ini", nullptr, nullptr);
        info.x = 7;
        info.y = 8;
        ReadToolBarSettings(info, 800, 600);
        return info;
    }
    qvxtest::ScopedPortableHost host_;
    std::string dir_;
};

// The file does hold a tool bar section, but for another bar. Its Float and Fixed lines must not
// reach "Main", so the lookup has to match the whole section name.
TEST_F(ToolBarSettings, WithoutItsSectionTheStartValuesStay) {
    const ToolBarInfo info = Read("[Tool Bar - Display]\nFloat=TRUE\nFixed=3\n");
    EXPECT_EQ(kBarFull | kBarHorizontal, info.options);
    EXPECT_EQ(3, info.buttonSurroundWidth);
    EXPECT_EQ(3, info.buttonSurroundHeight);
    EXPECT_EQ(0, info.elementSurroundWidth);
    EXPECT_EQ(7, info.x);
    EXPECT_EQ(8, info.y);
}

TEST_F(ToolBarSettings, SwitchesNumbersAndCoords) {
    // Case does not matter for TRUE. Another word, such as "yes" or "TRUEx", switches the option
    // off, even one that starts on, while an empty value keeps the start value. Fixed keeps its
    // low two bits, so 6 becomes corner 2 and 7 becomes corner 3; text counts as 0.
    struct Case {
        const char* lines;
        uint32_t options;
        int corner;
    } cases[] = {
        {"Float=true\nBorder=TRUE\nBubble Help=True\n", kBarFloat | kBarFull | kBarHorizontal | kBarBorder |
                                                            kBarBubbleHelp, 0},
        {"Full=yes\nHorizontal=FALSE\nCaption=TRUEx\n", 0, 0},
        {"Full=\nStatus Bar Help=TRUE\n", kBarFull | kBarHorizontal | kBarStatusHelp, 0},
        {"Fixed=6\n", kBarFull | kBarHorizontal | (2u << kBarFixedShift), 2},
        {"Fixed=7\n", kBarFull | kBarHorizontal | (3u << kBarFixedShift), 3},
        {"Fixed=top\n", kBarFull | kBarHorizontal, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        const ToolBarInfo info = Read(std::string("[Tool Bar - Main]\n") + c.lines);
        // The whole word is compared, so a bit that is set by mistake fails the case just as a
        // missing one does.
        EXPECT_EQ(c.options, info.options);
        EXPECT_EQ(c.corner, info.Corner());
    }
    ToolBarInfo info = Read(
        "[Tool Bar - Main]\nWindow Coords=20,30,60,330\nButton Surround Width=5\nButton Surround Height=1\n"
        "Element Surround Width=2\nElement Surround Height=4\n");
    // The coordinates are stored as top, left, bottom, right: 20,30,60,330 gives x = 30, y = 20, a
    // width of 330 - 30 = 300 and a height of 60 - 20 = 40.
    EXPECT_EQ(30, info.x);
    EXPECT_EQ(20, info.y);
    EXPECT_EQ(300, info.cx);
    EXPECT_EQ(40, info.cy);
    EXPECT_EQ(5, info.buttonSurroundWidth);
    EXPECT_EQ(1, info.buttonSurroundHeight);
    EXPECT_EQ(2, info.elementSurroundWidth);
    EXPECT_EQ(4, info.elementSurroundHeight);
    // Coords that do not parse, or lie off the screen, keep the position.
    for (const char* coords : {"abc", "20,30", "-1,0,10,10", "700,900,750,990", ""}) {
        // Read puts 7 and 8 back on each pass, so a case cannot pass on what the one before it
        // left behind.
        info = Read(std::string("[Tool Bar - Main]\nWindow Coords=") + coords + "\n");
        EXPECT_EQ(7, info.x) << coords;
        EXPECT_EQ(8, info.y) << coords;
    }
}

TEST(AppToolBars, TablesByConfiguration) {
    EXPECT_EQ(7u, mainbartable(false).size());
    EXPECT_EQ(16u, mainbartable(true).size());
    // The generics switch adds one entry for database 1, 15 to 16. For database 2 it changes
    // nothing: the table has 13 entries either way and holds neither the report buttons nor
    // generics.
    struct Case {
        int database;
        bool generics;
        size_t items;
        bool hasReports, hasGenerics;
    } cases[] = {
        {1, false, 15, true, false},
        {1, true, 16, true, true},
        {2, true, 13, false, false},
        {2, false, 13, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.database * 10 + c.generics);
        const auto& t = displaybartable(c.database, c.generics);
        EXPECT_EQ(c.items, t.size());
        auto has = [&t](unsigned id) {
            for (const auto& e : t)
                if (e.command == id) return true;
            return false;
        };
        EXPECT_EQ(c.hasReports, has(IDM_REPORTLAYOUT) && has(IDM_REPORTSCREEN));
        EXPECT_EQ(c.hasGenerics, has(IDM_GENERICS));
        EXPECT_FALSE(has(126));
    }
    // The generics button comes after print.
    const auto& g = displaybartable(1, true);
    EXPECT_EQ(IDM_PRINT, g[10].command);
    EXPECT_EQ(IDM_GENERICS, g[11].command);
}

// Every help id of every bar's buttons is a string.
TEST(AppToolBars, EveryButtonHasItsHelpText) {
    qvxtest::ScopedPortableHost host;
    // The five addresses are held at the same time, so the table functions must return lasting
    // tables and not refill one shared buffer; otherwise the loop would check the last table five
    // times.
    const std::vector<const std::vector<ToolButtonEntry>*> tables = {
        &mainbartable(false), &mainbartable(true), &displaybartable(1, false), &displaybartable(1, true),
        &displaybartable(2, false)};
    for (const auto* t : tables)
        for (const ToolButtonEntry& e : *t) {
            if (e.text || e.help == 0) continue;  // a static text item, a button without help
            EXPECT_STRNE("", LangString(e.help)) << "command " << e.command << ", help " << e.help;
        }
}

TEST(AppToolBars, TheMainBarAsBuilt) {
    const ToolBarMetrics m = Metrics();
    // The steps follow on from each other: start values, then items, then the layout that sizes
    // them, then docking by that size.
    ToolBarInfo bar = toolbarstart("Main", "", nullptr, nullptr);
    bar.items = toolbaritems(mainbartable(true));
    layouttoolbar(bar, m);
    dockedtoolbar(bar, 800, 500, true);
    EXPECT_EQ(800, bar.cx);
    EXPECT_EQ(0, bar.x);
    EXPECT_EQ(0, bar.y);
    // Alternates share their button's place and are no wider.
    const auto& it = bar.items;
    // The loop starts at 1 because an alternate is compared with the item before it; the first
    // item of a bar cannot be one.
    for (size_t i = 1; i < it.size(); ++i) {
        if (!it[i].Overlay()) continue;
        EXPECT_EQ(it[i - 1].command, it[i].command);
        EXPECT_EQ(it[i - 1].x, it[i].x);
    }
    EXPECT_EQ(3, it[0].x);
    EXPECT_EQ(3 + 38, it[1].x);
    // 5 gaps of 3 and 13 places of 38.
    EXPECT_EQ(5 * 3 + 13 * 38, bar.contentLength);
    // Help ids, the 235 button both ways.
    EXPECT_EQ(IDM_MASKDIALOG, it[3].command);
    EXPECT_EQ(1388, it[3].helpId);
    EXPECT_EQ(648, it[3].image[0]);
    EXPECT_EQ(649, it[3].image[1]);
}

TEST(AppToolBars, TheMarkedIndicatorTakesNoWidthUntilMarked) {
    const ToolBarMetrics m = Metrics();
    ToolBarInfo bar = toolbarstart("Display", "", nullptr, nullptr);
    bar.items = toolbaritems(displaybartable(1, false));
    layouttoolbar(bar, m);
    const auto& it = bar.items;
    // The table has 15 entries without generics, so 13 and 14 are its last two. An entry added
    // before them moves these indices.
    const ToolBarItem& empty = it[13];
    const ToolBarItem& marked = it[14];
    EXPECT_EQ(kToolStaticText, empty.Kind());
    EXPECT_EQ(IDM_MARKEDINDICATOR, marked.command);
    EXPECT_TRUE(marked.Overlay());
    EXPECT_EQ(empty.x, marked.x);
    EXPECT_EQ(it[12].x + it[12].width + 5, empty.x);
    EXPECT_EQ(0, empty.width);
    // With no text yet the alternate is as narrow as the empty item under it, so the content ends
    // where that item does.
    EXPECT_EQ(empty.x + empty.width, bar.contentLength);
}

TEST(AppToolBars, ImagesAndStartValues) {
    const std::vector<uint16_t> ids = toolbarimageids();
    for (uint16_t id : {400, 408, 409, 410, 416, 417, 466, 613, 619, 658, 660, 661, 662})
        EXPECT_NE(ids.end(), std::find(ids.begin(), ids.end(), id)) << id;
    // The id lies between two that are present, so the list must be gathered from the tables and
    // not filled in as a range.
    EXPECT_EQ(ids.end(), std::find(ids.begin(), ids.end(), 659));
    const ToolBarInfo info = toolbarstart("Display", "x.ini", nullptr, nullptr);
    EXPECT_EQ("Display", info.name);
    EXPECT_EQ("Tool Bar - Display", toolbarsection(info.name));
    EXPECT_EQ(0, info.Corner());
    EXPECT_FALSE(info.Has(kBarFloat | kBarCaption | kBarBubbleHelp | kBarStatusHelp | kBarBorder));
}

TEST(AppToolBars, MainBarButtonStates) {
    MainMenuState s;
    // The false is the answer for a button that has no rule, so an expected true below has to come
    // from a rule.
    auto enabled = [](const ViewButtons& b, unsigned id) { return b.Enabled(id, false); };
    ViewButtons b = mainbarbuttons(s);
    for (unsigned id : {IDM_COMBINEHISTORY, IDM_VIEWHITS, IDM_OPENHISTORY, IDM_SAVEHISTORY, IDM_DELETEHISTORY,
                        IDM_STRUCTURESEARCH})
        EXPECT_FALSE(enabled(b, id)) << id;
    s.bSearchScreenOn = 1;
    // One history is enough to open or save but not to combine, which needs two.
    s.nHistoryCount = 1;
    s.bHasHits = true;
    b = mainbarbuttons(s);
    EXPECT_TRUE(enabled(b, IDM_OPENHISTORY));
    EXPECT_TRUE(enabled(b, IDM_SAVEHISTORY));
    EXPECT_TRUE(enabled(b, IDM_VIEWHITS));
    EXPECT_FALSE(enabled(b, IDM_COMBINEHISTORY));
    s.nHistoryCount = 2;
    s.bVugEnabled = true;
    s.lStrucCount = 1;
    // The buttons are a snapshot of the state, so they are worked out again after each change; b
    // still holds the answers for one history.
    EXPECT_TRUE(enabled(mainbarbuttons(s), IDM_COMBINEHISTORY));
    EXPECT_TRUE(enabled(mainbarbuttons(s), IDM_STRUCTURESEARCH));
    // This one field switches the structure search off again, although the two that had switched
    // it on are still set.
    s.nDataSSS = 1;
    EXPECT_FALSE(enabled(mainbarbuttons(s), IDM_STRUCTURESEARCH));
    s.bHistoryVisible = s.bHistorySelection = true;
    EXPECT_TRUE(enabled(mainbarbuttons(s), IDM_DELETEHISTORY));
}

}  // namespace
