// ZOL drawings: the parser (tokens, sections, break repair, bad records),
// the layout and what the painter records.
#include <gtest/gtest.h>

#include <cstring>

#include "structures/zol.h"
#include "testutil.h"

namespace {

using namespace qvx;

std::string Text(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\r\n";
    return s;
}

// The records painted of a drawing with these line, arc and char records.
std::vector<std::string> Paint(const std::vector<std::string>& lines, const std::vector<std::string>& arcs = {},
                               const std::vector<std::string>& chars = {}) {
    std::vector<std::string> all{"TEST    drawing"};
    all.insert(all.end(), lines.begin(), lines.end());
    all.push_back("  -99");
    all.insert(all.end(), arcs.begin(), arcs.end());
    all.push_back("******");
    all.insert(all.end(), chars.begin(), chars.end());
    all.push_back("***");
    ZolHeader parsed, laid;
    parsezol(nullptr, Text(all), &parsed);
    layoutzol(&laid, parsed);
    ZolRecorder r;
    paintzol(r, laid);
    return r.lines();
}

TEST(Zol, EndPoints) {
    const struct {
        int x, y, len, angle, ex, ey;
    } cases[] = {
        {200, 100, 300, 90, 499, 100},   // sin of 90 x 3.142 / 180 x 300 truncates
        {10, 20, 50, 0, 10, 70},
        {100, 100, 50, 270, 51, 100},    // 270 is -90
        {100, 100, 50, -90, 51, 100},
        {100, 100, 50, 180, 100, 51},
        {100, 100, 50, 90 + 3600, 149, 100},  // reduced fully
        {100, 100, 50, -90 - 7200, 51, 100},
    };
    for (const auto& c : cases) {
        StrucPoint p = zolendpoint(c.x, c.y, c.len, c.angle);
        EXPECT_EQ(p.x, c.ex) << c.angle;
        EXPECT_EQ(p.y, c.ey) << c.angle;
    }
    EXPECT_EQ(zolarcangle(0), 90);
    EXPECT_EQ(zolarcangle(300), 150);
    EXPECT_EQ(zolarcangle(-60), 150);
    EXPECT_EQ(zolarcangle(720 + 90), 0);
}

TEST(Zol, ParsesSectionsAndTokens) {
    ZolHeader d;
    ZolParseNotes notes;
    qvxtest::ScopedPortableHost host;
    parsezol(nullptr,
             Text({"NAME0001Title of it and more", "10-20 5 7 90 5 5 0", "  -99  ", "  -99", "ARC 100 200 50 0 90",
                   "ARCD 1 2 3 4 5 6 7", "CIRCLE 1 2 3 4 5", "******", "NFR1 500 300", "aG 1 2 extra", "b 3 4 x", "***",
                   "Z 1 1"}),
             &d, &notes);
    EXPECT_EQ(d.name, "NAME0001");
    EXPECT_EQ(d.title, "Title of it an");
    ASSERT_EQ(d.lines.size(), 2u);  // "  -99  " is an ordinary line
    EXPECT_EQ(d.lines[0].y, 10);
    EXPECT_EQ(d.lines[0].x, -20);
    EXPECT_EQ(d.lines[0].length, 5);
    EXPECT_EQ(d.lines[0].angle, 7);
    ASSERT_EQ(d.arcs.size(), 3u);
    EXPECT_EQ(d.arcs[0].type, 'A');
    EXPECT_EQ(d.arcs[0].width, 5);
    EXPECT_EQ(d.arcs[1].type, 'D');
    EXPECT_EQ(d.arcs[1].width, 6);
    EXPECT_EQ(d.arcs[2].type, 0);
    ASSERT_EQ(d.chars.size(), 3u);
    EXPECT_EQ(std::string(d.chars[0].code, 4), "NFR1");
    EXPECT_EQ(d.chars[0].y, 500);
    EXPECT_EQ(d.chars[0].x, 300);
    EXPECT_EQ(std::string(d.chars[1].code, 4), std::string("aG\0\0", 4));
    // Two records with a fourth token: one box for the drawing.
    EXPECT_EQ(notes.extraChar, 2);
    ASSERT_EQ(host->boxes.size(), 1u);
    EXPECT_EQ(host->boxes[0].text, "Extra char data");
    EXPECT_EQ(host->boxes[0].caption, "not implemented");
}

TEST(Zol, BadTexts) {
    qvxtest::ScopedPortableHost host;
    ZolHeader d;
    ZolParseNotes notes;
    // A "******" token in the line section ends the drawing.
    parsezol(nullptr, Text({"E", "******", "1 2 3 4 5 5 0", "  -99", "ARC 1 1 1 1 1", "******", "A 1 1", "***"}), &d);
    EXPECT_TRUE(d.lines.empty() && d.arcs.empty() && d.chars.empty());
    // No terminators, no last CR LF: each section ends at the text's end.
    parsezol(nullptr, "H\r\n1 2 3 4 5 5 0\r\n  -99\r\nARC 1 2 3 4 5", &d);
    EXPECT_EQ(d.lines.size(), 1u);
    EXPECT_EQ(d.arcs.size(), 1u);
    // Numbers beyond +-32767 skip their record.
    parsezol(nullptr, Text({"H", "1 2 99999 4 5 5 0", "1 2 3 4 5 5 0", "  -99", "ARC 1 1 -40000 0 90", "******", "A 1 1",
                            "***"}),
             &d, &notes);
    EXPECT_EQ(d.lines.size(), 1u);
    EXPECT_EQ(d.arcs.size(), 0u);
    EXPECT_EQ(notes.skipped, 2);
    // Long lines and tokens are cut, a zero byte ends the text, empty is empty.
    std::string longLine = "1 2 3 4 5 5 0 " + std::string(500, '7');
    parsezol(nullptr, Text({"H", longLine, "  -99"}) + std::string("\0ARC", 4), &d);
    EXPECT_EQ(d.lines.size(), 1u);
    EXPECT_TRUE(d.arcs.empty());
    parsezol(nullptr, "", &d);
    EXPECT_TRUE(d.lines.empty());
    ZolHeader laid;
    layoutzol(&laid, d);
    EXPECT_EQ(laid.width, 100);
    EXPECT_EQ(laid.height, 100);
    EXPECT_TRUE(host->boxes.empty());
}

TEST(Zol, Breaks) {
    const struct {
        const char* record;
        std::vector<std::string> painted;
    } cases[] = {
        {"100 200 300 90 5 5 0 1 100 260 20", {"pen 5", "line 200 100 240 100", "line 260 100 499 100"}},
        // Run together: repaired to the same break.
        {"100 200 300 90 5 5 0 1 100260 20", {"pen 5", "line 200 100 240 100", "line 260 100 499 100"}},
        // A vertical line repairs on the second pass.
        {"100 200 300 0 5 5 0 1 250200 20", {"pen 5", "line 200 100 200 230", "line 200 250 200 400"}},
        // Nothing fits: no breaks.
        {"100 200 300 90 5 5 0 1 9", {"pen 5", "line 200 100 499 100"}},
        {"100 200 300 90 5 5 0 0 100 260 20", {"pen 5", "line 200 100 499 100"}},
        // Two breaks, regular and run together.
        {"100 200 300 90 5 5 0 2 100 260 20 100 360 10",
         {"pen 5", "line 200 100 240 100", "line 260 100 350 100", "line 360 100 499 100"}},
        {"100 200 300 90 5 5 0 2 100260 20 100360 10",
         {"pen 5", "line 200 100 240 100", "line 260 100 350 100", "line 360 100 499 100"}},
        // A break at the start point draws the whole line.
        {"100 200 300 90 5 5 0 1 100 200 20", {"pen 5", "line 200 100 499 100"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Paint({c.record}), c.painted) << c.record;
}

TEST(Zol, LineKinds) {
    const struct {
        const char* record;
        std::vector<std::string> painted;
    } cases[] = {
        {"10 0 40 0 3 3 4 0", {"pen 3", "line 0 10 0 25", "line 0 40 0 50"}},
        {"10 0 20 0 3 3 4 0", {"pen 3", "line 0 10 0 25"}},
        {"100 200 100 90 10 20 0 0", {"pen 5", "fill 200 100 300 86 300 114 200 100"}},
        {"100 200 100 90 20 10 0 0", {"pen 5", "line 199 114 199 86", "fill 199 114 299 100 299 100 199 86"}},
        {"100 200 100 90 3 3 8 0", {"pen 3", "line 200 100 299 100"}},
        {"100 200 100 90 3 3 7 0", {}},
        {"100 200 0 90 10 20 4 0", {"pen 5"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Paint({c.record}), c.painted) << c.record;
}

TEST(Zol, HashedWedge) {
    // h 15, side 101, r 9: corners at 99 and 81 degrees from the tip.
    std::vector<std::string> p = Paint({"100 200 100 90 10 20 4 0"});
    StrucPoint p1 = zolendpoint(200, 100, 101, 99), p2 = zolendpoint(200, 100, 101, 81);
    ASSERT_EQ(p.size(), 1u + 5u);  // d = 10, 30, 50, 70, 90
    auto bar = [&](int d) {
        return "line " + std::to_string(200 + (p1.x - 200) * d / 100) + " " + std::to_string(100 + (p1.y - 100) * d / 100) +
               " " + std::to_string(200 + (p2.x - 200) * d / 100) + " " + std::to_string(100 + (p2.y - 100) * d / 100);
    };
    EXPECT_EQ(p[1], bar(10));
    EXPECT_EQ(p[5], bar(90));
    // A wide start: mirrored from the end, the bars shrinking toward it.
    std::vector<std::string> w = Paint({"100 200 100 90 20 10 4 0"});
    ASSERT_EQ(w.size(), 6u);
    EXPECT_EQ(w[1], "line 290 101 290 99");
}

TEST(Zol, WavyLine) {
    std::vector<std::string> p = Paint({"100 200 4 90 5 5 5 0"});
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0], "pen 5");
    EXPECT_EQ(p[1], "poly 200 100 201 98 202 96 203 94");
}

TEST(Zol, Arcs) {
    const struct {
        const char* record;
        std::vector<std::string> painted;
    } cases[] = {
        {"ARC 100 200 50 0 90", {"pen 5", "arc 150 50 250 150 200 150 249 100"}},
        {"ARC 100 200 50 270 90 2", {"pen 2", "arc 150 50 250 150 200 150 200 51"}},
        {"ARC 100 200 50 360 450 2", {"pen 2", "arc 150 50 250 150 200 150 249 100"}},
        // 20 degrees: a dash at the end angle, then one piece to the start.
        {"ARCD 100 200 50 0 20 1",
         {"pen 1", "arc 150 50 250 150 246 117 249 109", "arc 150 50 250 150 249 109 249 100"}},
        {"ARCD 100 200 50 0 8 1", {"pen 1", "arc 150 50 250 150 249 106 249 100"}},
        {"CIRCLE 100 200 50 0 90", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Paint({}, {c.record}), c.painted) << c.record;
}

TEST(Zol, CharactersAndLayout) {
    EXPECT_EQ(Paint({}, {}, {"NFR1 500 300", "aXG9 10 20", "b 0 0"}),
              (std::vector<std::string>{"char 300 520 Times_New_Roman:-87:t N", "char 20 30 Times_New_Roman:-52:it a",
                                        "char 0 20 -:-58:t b"}));
    ZolChar c;
    std::memcpy(c.code, "xFG7", 4);
    LogFont lf = zolfont(c);
    EXPECT_EQ(lf.lfHeight, -61);
    EXPECT_EQ(lf.lfCharSet, 161);
    std::memcpy(c.code, "x-SQ", 4);  // unknown size: 100
    EXPECT_EQ(zolfont(c).lfHeight, -58);

    ZolHeader d, laid;
    parsezol(nullptr, Text({"H", "100 200 300 90 5 5 0 0", "  -99", "ARC 400 700 50 0 90", "******", "A 450 10", "***"}),
             &d);
    layoutzol(&laid, d);
    EXPECT_EQ(laid.width, 749);   // the arc's start point, no margin
    EXPECT_EQ(laid.height, 550);  // the character's y + 100
    EXPECT_EQ(zolviewport(600, 300, 36, 36).cx, 166);
    EXPECT_EQ(zolviewport(600, 300, 1, 1).cx, 166);  // too large: 36
    EXPECT_EQ(zolviewport(600, 300, 36, 36).cy, 83);
}

}  // namespace
