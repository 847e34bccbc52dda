/*
 * Checks the logic behind the status bar and the bubble help without a window. Most tests walk a
 * table of cases through one function and compare exact results: ids to help strings, clock text,
 * pane and bubble rectangles, colours. Text widths and language strings come from the small types
 * Strings and FixedWidth, so the expected numbers can be worked out by hand. Tests that read
 * settings write an INI file to a test directory and hold a ScopedPortableHost meanwhile. The help
 * request test carries one state through its steps, and the bubble settings live in globals, so
 * the order of lines matters in both.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/ini.h"
#include "shell/helpmsg.h"
#include "shell/statusbar.h"
#include "testutil.h"

namespace {

using namespace qvx;

// One table serves both lookups because they must agree on these ids. Several ids may share a
// string (170 and 165 both give 1339), and an id without a row gives 1300.
TEST(StatusHelpTables, EveryRowBothWays) {
    struct Row {
        unsigned id;
        int string;
    } rows[] = {
        {10, 1301}, {13, 1304}, {17, 1308}, {20, 1309}, {21, 1310}, {23, 1311}, {24, 1312}, {25, 1313},
        {30, 1314}, {38, 1322}, {48, 1332}, {60, 1333}, {27, 1334}, {61, 1335}, {65, 1336}, {28, 1337},
        {29, 1338}, {170, 1339}, {165, 1339}, {49, 1347}, {64, 1351}, {183, 1351}, {142, 1353}, {141, 1354},
        {127, 1355}, {135, 1356}, {100, 1357}, {281, 1358}, {126, 1359}, {111, 1360}, {102, 1307},
        {140, 1342}, {416, 1377}, {156, 1378}, {155, 1379}, {113, 1380}, {424, 1385}, {70, 1385},
        {425, 1386}, {426, 1387}, {447, 1389}, {435, 1390},
        // Not in the tables.
        {0, 1300}, {18, 1300}, {22, 1300}, {26, 1300}, {50, 1300}, {9999, 1300},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.string, menuhelpstring(r.id)) << r.id;
        EXPECT_EQ(r.string, controlhelpstring(r.id)) << r.id;
    }
    // Two runs of ids lie at a fixed distance from their strings: 10 to 17 give 1301 to 1308, and
    // 30 to 48 give 1314 to 1332. This also covers the ids inside the runs that have no row above.
    for (unsigned id = 10; id <= 17; id++) EXPECT_EQ(int(id) + 1291, menuhelpstring(id));
    for (unsigned id = 30; id <= 48; id++) EXPECT_EQ(int(id) + 1284, controlhelpstring(id));
    // The one id the tables give apart.
    EXPECT_EQ(1388, menuhelpstring(235));
    EXPECT_EQ(1391, controlhelpstring(235));
}

// The low word of wParam is the item id and the high word holds the menu flags, so 0x0080001E is
// item 30 with flag 0x0080. A first argument of 1 or 2 gives the item's string, while 0 and 3 give
// 1300. Id 235 must give 1388, which shows that the menu table is used and not the control table.
TEST(StatusHelpTables, MenuSelectCases) {
    struct Case {
        int which;
        uint32_t wParam;
        intptr_t lParam;
        int string;
    } cases[] = {
        {1, 30, 0x1234, 1314},
        {2, 30, 0x1234, 1314},
        {1, 0xFFFF0000u, 0, 1300},         // the menu closes
        {1, 0xFFFF001Eu, 0x1234, 1300},    // all flags but a menu: a separator among them
        {1, (0x0800u << 16) | 30, 0x1234, 1300},  // separator
        {1, (0x2000u << 16) | 30, 0x1234, 1300},  // system menu
        {1, (0x0080u << 16) | 30, 0x1234, 1314},  // other flags (highlighted) keep the item
        {3, 30, 0x1234, 1300},
        {0, 30, 0x1234, 1300},
        {1, 235, 0x1234, 1388},
    };
    // The failing wParam is printed in hex so that its flags and its id can be read apart.
    for (const Case& c : cases) EXPECT_EQ(c.string, menuhelpid(c.which, c.wParam, c.lParam)) << std::hex << c.wParam;
}

// The word "true" counts in any mixture of cases, while "Yes" and "1" leave a key off.
TEST(StatusHelpSettings, OnlyTrueTurnsAKeyOn) {
    std::string dir = qvxtest::MakeTestDir();
    qvxtest::ScopedPortableHost host;
    std::string ini = dir + "init.ini";
    qvxtest::WriteFile(ini,
                       "[Help - Main Window]\r\nStatus Bar=true\r\nStatus Bar Clock=TRUE\r\nStatus Bar Help=Yes\r\n"
                       "Status Bar Window=TRUE \r\n"
                       "[Help - Display Window]\r\nStatus Bar=True\r\nStatus Bar Help=TRUE\r\nStatus Bar Window=1\r\n");
    // The window bit is masked out of the result, so nothing is asserted about the value with a
    // trailing blank. The help bit stays in the mask and must be off, since its key says "Yes".
    EXPECT_EQ(unsigned(kStatusBarShown | kStatusBarClock), ReadStatusBarSettings(ini.c_str(), kMainHelpSection) &
                                                               unsigned(kStatusBarShown | kStatusBarClock | kStatusBarHelp));
    // No mask here: the clock key is absent from this section and the window key is "1", so both
    // bits must be clear.
    EXPECT_EQ(unsigned(kStatusBarShown | kStatusBarHelp), ReadStatusBarSettings(ini.c_str(), kViewHelpSection));
    EXPECT_EQ(0u, ReadStatusBarSettings(ini.c_str(), "Nothing"));
}

// The cases share one date, Friday 9 March 2007, and set the hour themselves. The first part of
// the date has no leading zero, whichever part it is: 3/09/07, 9.03.07 or 7-03-09. A 12-hour clock
// pads the hour with a blank, a 24-hour clock with a zero.
TEST(StatusClock, TextByDateOrderAndTimeFormat) {
    ClockFormat f;
    const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    // The names are indexed by dayOfWeek with Sunday as 0, so the 5 set below picks "Fri".
    for (int i = 0; i < 7; i++) f.days[i] = days[i];
    LocalTime t;
    t.year = 2007;
    t.month = 3;
    t.day = 9;
    t.dayOfWeek = 5;
    t.hour = 0;
    t.minute = 5;
    t.second = 7;
    struct Case {
        // An order of 0 puts the month first, 1 the day and 2 the year. A time of 0 means 12 hours
        // with a designator, 1 means 24 hours.
        int order, time;
        char dsep, tsep;
        int hour;
        const char* text;
    } cases[] = {
        {0, 0, '/', ':', 0, " Fri 3/09/07  12:05:07 AM "},   // five minutes after midnight: 12 AM
        {1, 0, '.', ':', 9, " Fri 9.03.07   9:05:07 AM "},  // below 10 padded with a blank
        {2, 0, '-', ':', 13, " Fri 7-03-09   1:05:07 PM "},  // the year without a leading zero
        {2, 1, '-', '.', 13, " Fri 7-03-09  13.05.07 "},     // 24 hours: no designator
        {1, 1, '/', ':', 0, " Fri 9/03/07  00:05:07 "},
        {7, 0, '/', ':', 12, " Fri 3/09/07  12:05:07 PM "},  // another order reads as 0; noon PM
    };
    for (const Case& c : cases) {
        f.dateOrder = c.order;
        f.timeFormat = c.time;
        f.dateSep = c.dsep;
        f.timeSep = c.tsep;
        t.hour = c.hour;
        EXPECT_EQ(c.text, StatusClockText(f, t)) << c.order << " " << c.time;
    }
    // The designators of WIN.INI, none when they are empty.
    f.timeFormat = 0;
    f.dateOrder = 0;
    f.dateSep = '/';
    f.timeSep = ':';
    t.hour = 23;
    f.pm = "nachm.";
    EXPECT_EQ(" Fri 3/09/07  11:05:07 nachm. ", StatusClockText(f, t));
    // An empty designator takes its separating blank with it, so one blank is left at the end and
    // not two.
    f.pm = "";
    EXPECT_EQ(" Fri 3/09/07  11:05:07 ", StatusClockText(f, t));
}

// Gives a text that names its id, so a test can tell a looked-up string from a text passed in by
// the caller.
struct Strings {
    std::string operator()(int id) const { return "string " + std::to_string(id); }
};

// The result says whether the request changed the pane. Each step starts from the state the one
// before it left, so the steps cannot be reordered freely.
TEST(StatusHelpRequests, WhichChangeThePane) {
    StatusHelpState s;
    s.options = kStatusBarShown | kStatusBarHelp;
    Strings lang;
    // With a null text the string is looked up by id; a text that is given is used in its place.
    EXPECT_TRUE(TakeStatusHelp(s, false, 1314, nullptr, lang));
    EXPECT_EQ("string 1314", s.text);
    EXPECT_FALSE(TakeStatusHelp(s, false, 1314, nullptr, lang)) << "the same id twice";
    // A row's name and browse buttons share an id: their texts tell them apart.
    EXPECT_TRUE(TakeStatusHelp(s, false, 2, "field bubble", lang));
    EXPECT_FALSE(TakeStatusHelp(s, false, 2, "field bubble", lang));
    EXPECT_TRUE(TakeStatusHelp(s, false, 2, "browse bubble", lang));
    EXPECT_EQ("browse bubble", s.text);
    EXPECT_FALSE(TakeStatusHelp(s, true, 1300, nullptr, lang)) << "a minimised parent keeps its text";
    EXPECT_EQ("browse bubble", s.text);
    // Id 0 without a text empties the pane, and that counts as a change.
    EXPECT_TRUE(TakeStatusHelp(s, false, 0, nullptr, lang));
    EXPECT_EQ("", s.text);
    EXPECT_EQ(0, s.id);
    std::string longText(150, 'x');
    // Longer texts are cut to 99 characters.
    EXPECT_TRUE(TakeStatusHelp(s, false, 5, longText.c_str(), lang));
    EXPECT_EQ(99u, s.text.size());
    // Both the bar and its help option must be on. With neither, or just one of them, the request
    // is refused and the id stays 0.
    for (unsigned off : {0u, unsigned(kStatusBarHelp), unsigned(kStatusBarShown)}) {
        StatusHelpState o;
        o.options = off;
        EXPECT_FALSE(TakeStatusHelp(o, false, 1314, nullptr, lang)) << off;
        EXPECT_EQ(0, o.id);
    }
}

TEST(StatusPanes, ClockWindowAndHelpPane) {
    // Without the clock the help pane ends 26 pixels before the right edge.
    StatusPanes p = LayStatusPanes(600, 20, kStatusBarShown, 0, 0);
    // Both gaps are 13 pixels: 600 - 13 = 587 is the pane edge, and 587 - 13 = 574 is where the
    // help pane ends.
    EXPECT_EQ(587, p.paneEdge);
    EXPECT_EQ(574, p.help.right);
    EXPECT_EQ(7, p.help.left);
    EXPECT_EQ(1, p.help.top);
    EXPECT_EQ(18, p.help.bottom);
    p = LayStatusPanes(600, 20, kStatusBarShown | kStatusBarClock, 150, 0);
    // The clock ends at 587 and is as wide as its text: 587 - 150 = 437. That becomes the new pane
    // edge, and the help pane ends 13 pixels before it, at 424.
    EXPECT_EQ(437, p.clock.left);
    EXPECT_EQ(587, p.clock.right);
    EXPECT_EQ(437, p.paneEdge);
    EXPECT_EQ(424, p.help.right);
    p = LayStatusPanes(600, 20, kStatusBarShown | kStatusBarClock | kStatusBarWindow, 150, 60);
    // The window pane ends 13 pixels left of the clock, at 424, and starts at 424 - 60 = 364,
    // which moves the pane edge again.
    EXPECT_EQ(424, p.window.right);
    EXPECT_EQ(364, p.window.left);
    EXPECT_EQ(364, p.paneEdge);
    EXPECT_EQ(424, p.help.right) << "the window pane is drawn over the help pane's end";
    p = LayStatusPanes(600, 20, kStatusBarShown | kStatusBarWindow, 0, 60);
    EXPECT_EQ(574, p.window.right);
    // A text wider than the bar keeps 13 pixels on the left.
    p = LayStatusPanes(100, 20, kStatusBarShown | kStatusBarClock, 500, 0);
    // Unclamped, the left side would be 100 - 13 - 500 = -413.
    EXPECT_EQ(13, p.clock.left);
    // The repaint area lies one pixel inside the help pane at the left, top and bottom, while its
    // right side is the pane's own: 437 - 13 = 424.
    Rect r = StatusHelpRepaint(20, 437);
    EXPECT_EQ(8, r.left);
    EXPECT_EQ(2, r.top);
    EXPECT_EQ(424, r.right);
    EXPECT_EQ(17, r.bottom);
    // The window index counts from 0 but is shown from 1.
    EXPECT_EQ("  Window 2  ", StatusWindowText("Window", 1));
}

// Every character 7 pixels wide, lines 10 high.
class FixedWidth : public TextMeasurer {
public:
    // The characters themselves are ignored, so a width depends on the length alone: "short" is 5
    // * 7 = 35.
    int TextWidth(const char*, size_t n) override { return int(n) * 7; }
    int LineHeight() override { return 10; }
};

// A line may fill the wrap width exactly: 11 characters are 77 pixels, which fit in 77 but break
// in 76. Wrapped text reports the wrap width, not that of its longest line, unless a single word
// is wider, as with 12 * 7 = 84. Leading blanks do not count towards the width.
TEST(BubbleText, WrapsWithBreakOffsets) {
    struct Case {
        const char* text;
        int wrap, width, lines;
        // Offsets into the text of the blanks at which lines end; in "aaa bbb ccc" the blank after
        // "bbb" is at 7.
        std::vector<int> breaks;
    } cases[] = {
        {"", 100, 0, 0, {}},
        {"   ", 100, 0, 0, {}},
        {"short", 100, 35, 1, {}},                      // one line: the text's own width
        {"  lead", 100, 28, 1, {}},
        {"aaa bbb ccc", 70, 70, 2, {7}},                // "aaa bbb" 56, then "ccc"
        {"aaa bbb ccc", 77, 77, 1, {}},
        {"aaa bbb ccc", 76, 76, 2, {7}},
        {"a verylongword b", 35, 84, 3, {1, 14}},     // widened to the widest word
        {"aaaaa aaaa", 70, 70, 1, {}},                  // 35 + 7 + 28 fills it
        {"aaaaa aaaaa", 70, 70, 2, {5}},                // 35 + 7 + 35 > 70
        {"aaaaaaaaaa b", 70, 70, 2, {10}},              // full line: the blank ends it
    };
    FixedWidth m;
    for (const Case& c : cases) {
        BubbleText t = WrapBubbleText(c.text, c.wrap, m);
        EXPECT_EQ(c.width, t.width) << c.text;
        EXPECT_EQ(c.lines, t.lines) << c.text;
        EXPECT_EQ(c.lines * 10, t.height) << c.text;
        EXPECT_EQ(c.breaks, t.breaks) << c.text;
    }
    std::string text = "aaa bbb ccc ddd";
    // "aaa bbb" takes 49 of the 56 pixels and a third word would need 77. The blank at the break
    // belongs to neither line.
    BubbleText t = WrapBubbleText(text, 56, m);
    EXPECT_EQ((std::vector<std::string>{"aaa bbb", "ccc ddd"}), BubbleLines(text, t));
}

// The bubble is the text size plus 4 each way, here 100 by 34. The field flag decides which side
// gives way: an item's bubble is moved left at the right edge (640 - 100 = 540), a field's is
// moved up at the bottom (480 - 34 = 446). Neither is corrected in the other direction.
TEST(BubbleText, PlacedUnderTheItemInsideTheBoundary) {
    BubbleText t;
    t.width = 96;
    t.height = 30;
    const Rect boundary{0, 0, 640, 480};
    struct Case {
        Rect item;
        bool field;
        Rect want;
    } cases[] = {
        {{100, 50, 136, 77}, false, {100, 77, 200, 111}},   // bottom-left corner, size + 4
        {{600, 50, 636, 77}, false, {540, 77, 640, 111}},   // moved left to end at the right edge
        {{540, 50, 576, 77}, false, {540, 77, 640, 111}},   // reaching the edge counts
        {{600, 50, 636, 77}, true, {600, 77, 700, 111}},    // a field is not moved left
        {{100, 430, 300, 450}, true, {100, 446, 200, 480}}, // a field near the bottom is moved up
        {{100, 430, 300, 450}, false, {100, 450, 200, 484}},
    };
    for (const Case& c : cases) {
        Rect r = PlaceBubble(c.item, t, boundary, c.field);
        EXPECT_EQ(c.want.left, r.left);
        EXPECT_EQ(c.want.top, r.top);
        EXPECT_EQ(c.want.right, r.right);
        EXPECT_EQ(c.want.bottom, r.bottom);
    }
    EXPECT_EQ(100, BubbleWrapWidth(false, 300));
    EXPECT_EQ(200, BubbleWrapWidth(true, 301));
    // One line: exactly as wide as the text plus 4.
    FixedWidth m;
    BubbleText one = WrapBubbleText("Search", 100, m);
    Rect r = PlaceBubble(Rect{10, 10, 40, 37}, one, boundary, false);
    EXPECT_EQ(42 + 4, r.right - r.left);
}

// The default colour is 1, 2, 3, so a fallback to it cannot be mistaken for parts that read as 0.
// Parts after the third are ignored.
TEST(BubbleHelpSettings, ColoursAndSwitches) {
    struct Case {
        const char* text;
        Colour want;
    } cases[] = {
        {"255 255 192", MakeRgb(255, 255, 192)},
        {"0 0 128", MakeRgb(0, 0, 128)},
        {"256 257 -1", MakeRgb(0, 1, 0)},  // modulo 256; "-1" has no leading digit
        {"x 12 13", MakeRgb(0, 12, 13)},   // a part without digits reads 0
        {"12 13", MakeRgb(1, 2, 3)},       // fewer than three parts: the default
        {"", MakeRgb(1, 2, 3)},
        {"  4   5   6  7", MakeRgb(4, 5, 6)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.want, ParseBubbleColour(c.text, MakeRgb(1, 2, 3))) << c.text;

    std::string dir = qvxtest::MakeTestDir();
    qvxtest::ScopedPortableHost host;
    std::string ini = dir + "init.ini";
    qvxtest::WriteFile(ini, "[INIT]\r\nBubble Help Messages=true\r\nField Bubble Help Messages=Yes\r\n"
                            "HelpMessBkColor=255 255 192\r\nHelpMessTextColor=0 0\r\n");
    readbubblehelp(ini.c_str(), "INIT");
    EXPECT_EQ(1u, bBubbleHelp);
    EXPECT_EQ(0u, bFieldBubbleHelp);
    EXPECT_EQ(MakeRgb(255, 255, 192), rgbHelpMessBk);
    // "0 0" has fewer than three parts, so this is the default text colour, black.
    EXPECT_EQ(MakeRgb(0, 0, 0), rgbHelpMessText);
    // Both switches are set opposite to what the INI file holds, so reading them back proves that
    // the save wrote them.
    bFieldBubbleHelp = 1;
    bBubbleHelp = 0;
    savebubblehelp(ini.c_str(), "INIT");
    readbubblehelp(ini.c_str(), "INIT");
    EXPECT_EQ(0u, bBubbleHelp);
    EXPECT_EQ(1u, bFieldBubbleHelp);
    // The switch is a global, so it is turned off again for whatever runs next.
    bFieldBubbleHelp = 0;
}

// Zone edges are inclusive: x = 140 is inside and 141 is not. For these rows it is the bottom edge
// that decides: 90 and 400, equal to the container's top and bottom, are in, and 401 is out.
// MovedUp shifts a rectangle by its own height, here 30.
TEST(BubbleZones, FieldNameButtonsAndRows) {
    Rect name{40, 100, 165, 130}, conn{5, 100, 38, 130};
    Rect z = FieldZone(name, &conn);
    EXPECT_EQ(5, z.left);
    EXPECT_EQ(140, z.right);  // a fifth of 125 off the right
    EXPECT_TRUE(InZone(z, 5, 100));
    EXPECT_TRUE(InZone(z, 140, 130));
    EXPECT_FALSE(InZone(z, 141, 110));
    EXPECT_EQ(40, FieldZone(name, nullptr).left);
    Rect c{0, 90, 600, 400};
    EXPECT_TRUE(RowInContainer(Rect{0, 60, 10, 90}, c));
    EXPECT_TRUE(RowInContainer(Rect{0, 370, 10, 400}, c));
    EXPECT_FALSE(RowInContainer(Rect{0, 380, 10, 401}, c));
    Rect up = MovedUp(Rect{200, 100, 500, 130});
    EXPECT_EQ(70, up.top);
    EXPECT_EQ(100, up.bottom);
}

}  // namespace
