// The structure painter on the recording canvas: every bond kind and arrow
// style, labels, charges, clipping, fonts, and the faults of hostile tables.
// The device has 4 pixels per millimetre (a 1.5 mm gap is 3 pixels either
// side of the axis, the ring gap 6) and the label font 8 x 16, ascent 13,
// internal leading 3 (dx 4, dy 8).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "config/ini.h"
#include "golden.h"
#include "structures/drawmetrics.h"
#include "structures/painter.h"
#include "structures/textitems.h"
#include "support/resource.h"
#include "testutil.h"

namespace {

using namespace qvx;

// Saves what a paint reads and writes besides the table.
class PaintTest : public ::testing::Test {
protected:
    // The painter takes its scale, fonts and print settings from globals, so both structures are
    // saved before anything is set. The order matters: saving after the assignments would make
    // TearDown restore the test's own values for whatever runs next.
    void SetUp() override {
        savedMetrics_ = DrawMetrics;
        savedSettings_ = InitSettings;
        DrawMetrics.dPixPerMmX = DrawMetrics.dPixPerMmY = 4;
        DrawMetrics.dAspectYX = 1;
        // The two fonts differ in face and height, so a recorded text line shows which one was
        // chosen: "Fixedsys:16" for the screen, "Courier:20" for print.
        InitSettings.lfAtomD = LabelFont("Fixedsys", 16);
        InitSettings.lfAtomP = LabelFont("Courier", 20);
        InitSettings.bUpdate = 0;
        InitSettings.dPrintEnlarge = 1;
    }
    void TearDown() override {
        DrawMetrics = savedMetrics_;
        InitSettings = savedSettings_;
        // This flag lies outside both saved structures, so it is put back by hand.
        // PrintEnlargementWidensTheGaps leaves it at 1, which would double the gaps in a later
        // test that sets a factor of 2.
        bPrintEnlarge = 0;
    }
    // The face is copied without a length check, so it must fit lfFaceName. Fields other than
    // height and face keep the defaults of LogFont, which lets LabelFontAndItsMetrics build the
    // same key again to replace the metrics of a font.
    static LogFont LabelFont(const char* face, int height) {
        LogFont lf;
        lf.lfHeight = height;
        std::strcpy(lf.lfFaceName, face);
        return lf;
    }

private:
    DrawMetricsRec savedMetrics_;
    InitSettingsData savedSettings_;
};

// A drawing built by hand.
struct Drawing {
    ConnectionTable ct;
    Drawing() { newdrawing(ct); }
    // Takes the slot at atno and moves atno on, so objects are numbered in the order they are
    // made, the first in a new drawing being 1. Tests rely on this for bond direction and arrow
    // partners. There is no check against kCtSlots, and arguments are cut to a byte: 'A' + 11 is
    // stored as 'L'.
    int Object(int type, int x, int y, int b1 = 0, int b2 = 0, int b3 = 0, int b5 = 0) {
        const int i = ct.atno++;
        CtAtom& a = ct.atoms[i];
        a.type = uint8_t(type);
        a.x = x;
        a.y = y;
        a.b1 = uint8_t(b1);
        a.b2 = uint8_t(b2);
        a.b3 = uint8_t(b3);
        a.b5 = uint8_t(b5);
        return i;
    }
    int Carbon(int x, int y) { return Object(kTypeCarbon, x, y); }
    // The bond in both runs, with one type byte.
    void Bond(int a, int b, int type) {
        // Both calls are needed because a bond is listed once under each of its atoms. Hostile
        // cases call AddBond directly when they want an entry on one side alone.
        AddBond(ct, a, b, type);
        AddBond(ct, b, a, type);
    }
    void Name(int n, const char* text) {
        // The text starts at the second byte of the record. The copy is unchecked, so the name
        // must fit in what remains.
        std::strcpy(reinterpret_cast<char*>(ct.NameRecords[n] + 1), text);
        // The count is raised to cover record n and never lowered, so names can be set in any
        // order. Setting record 1 first gives a count of 2.
        if (ct.nNameRecords <= n) ct.nNameRecords = uint16_t(n + 1);
    }
};

// A new canvas for each call means the dump holds this one paint, so a test can paint the same
// table twice with changed settings and compare the results.
std::string Paint(const ConnectionTable& ct, int bClip = 0, int bPrintFont = 0) {
    RecordingCanvas c;
    paintstructure(ct, c, bClip, bPrintFont);
    return c.Dump();
}

// ---- the golden tables ----

struct Case {
    std::string name;
    // Stored as a function rather than a finished table, so that GoldenTables can build the case
    // in a fresh Drawing just before painting it.
    std::function<void(Drawing&)> make;
    int bClip = 0;
};

// Gives 16 kinds times 4 variants, then 4 slanted bonds: 68 cases. The case names label the golden
// output, so changing one also changes what the golden file has to hold.
std::vector<Case> KindCases() {
    std::vector<Case> cases;
    const struct {
        const char* name;
        int flags;
    } variants[] = {{"plain", 0}, {"ring", kBondRing}, {"ring other", kBondRing | kBondOtherSide},
                    {"reverse", kBondReverse}};
    for (int kind = 0; kind <= 15; ++kind) {
        for (const auto& v : variants) {
            const int t = kind | v.flags;
            // The type byte is captured by value because the function runs in GoldenTables, long
            // after this loop variable is gone.
            cases.push_back({"kind " + std::to_string(kind) + " " + v.name, [t](Drawing& d) {
                                 const int a = d.Carbon(10, 20), b = d.Carbon(40, 20);
                                 d.Bond(a, b, t);
                             }});
        }
    }
    // A slanted wedge, hash and zig-zag, and a kind 10 up and to the left.
    for (int kind : {8, 9, 10, 11})
        cases.push_back({"kind " + std::to_string(kind) + " slanted", [kind](Drawing& d) {
                             // The ends differ by 24 and 18 pixels, a 3-4-5 triangle, so the
                             // slanted bond is 30 pixels long like the horizontal ones and offsets
                             // along it come out in easy fractions.
                             const int a = d.Carbon(40, 40), b = d.Carbon(16, 22);
                             d.Bond(a, b, kind);
                         }});
    return cases;
}

std::vector<Case> ArrowCases() {
    std::vector<Case> cases;
    // Runs through the letters 'A' to 'L'. The first point keeps 'A' throughout, so a difference
    // between these cases comes from the letter in the second point's b1.
    for (int style = 0; style <= 11; ++style)
        cases.push_back({"arrow style " + std::to_string(style), [style](Drawing& d) {
                             const int p = d.Object(kTypeArrow, 10, 30, 'A');
                             const int q = d.Object(kTypeArrow, 70, 30, 'A' + style);
                             d.Bond(p, q, 1);
                         }});
    // Points apart: neither has its partner next to it.
    cases.push_back({"arrow lone point", [](Drawing& d) {
                         // The carbon made between the two points takes slot 2, which leaves the
                         // points in slots 1 and 3. They are joined by a bond but are not
                         // neighbours in the table.
                         const int p = d.Object(kTypeArrow, 10, 30, 'A');
                         d.Carbon(40, 30);
                         d.Bond(p, d.Object(kTypeArrow, 70, 30, 'A'), 1);
                     }});
    cases.push_back({"arrow coincident points", [](Drawing& d) {
                         // Both ends at the same place give an arrow of length zero, which has no
                         // direction to align a head with.
                         const int p = d.Object(kTypeArrow, 10, 30, 'A');
                         d.Bond(p, d.Object(kTypeArrow, 10, 30, 'A'), 1);
                     }});
    cases.push_back({"arrow style below A", [](Drawing& d) {
                         const int p = d.Object(kTypeArrow, 10, 30, 'A');
                         // '@' comes just before 'A', so counting styles from 'A' gives -1 here.
                         d.Bond(p, d.Object(kTypeArrow, 70, 30, '@'), 1);
                     }});
    return cases;
}

std::vector<Case> LabelCases() {
    std::vector<Case> c;
    c.push_back({"bare vertex", [](Drawing& d) {
                     // Three carbons in a row put one with two neighbours in the middle and one
                     // with a single neighbour at either end, covering both sorts of bonded carbon
                     // that show no letter.
                     const int a = d.Carbon(20, 20), b = d.Carbon(50, 20), e = d.Carbon(80, 20);
                     d.Bond(a, b, 1);
                     d.Bond(b, e, 1);
                 }});
    c.push_back({"carbon shown (0x80)", [](Drawing& d) {
                     const int a = d.Carbon(20, 20), b = d.Object(kTypeCarbon, 50, 20, 0, 0, 0, kB5ShowCarbon);
                     d.Bond(a, b, 1);
                 }});
    // With no bond at all a carbon does not count as a bare vertex, unlike the bonded ones in the
    // first case.
    c.push_back({"lone carbon", [](Drawing& d) { d.Carbon(20, 20); }});
    c.push_back({"user label with a lowered digit", [](Drawing& d) {
                     d.Name(0, "CH3");
                     const int a = d.Object(kTypeUserLabel, 20, 20), b = d.Carbon(60, 20);
                     d.Bond(a, b, 1);
                 }});
    c.push_back({"user label with a raised +", [](Drawing& d) {
                     d.Name(0, "NH4+");
                     d.Object(kTypeUserLabel, 20, 20);
                 }});
    c.push_back({"underlined carbon shown", [](Drawing& d) {
                     d.Object(kTypeCarbon, 20, 20, 0, 0, 0, kB5ShowCarbon | kB5Underline);
                 }});
    c.push_back({"user label attached at 2", [](Drawing& d) {
                     d.Name(0, "H2N");
                     // The bytes hold attachment positions as two nibbles each, counted from 0.
                     // Position 2 in "H2N" is the N, so 0x22 puts both nibbles of both bytes on
                     // the last letter.
                     const int a = d.Object(kTypeUserLabel, 40, 20, 0x22, 0x22), b = d.Carbon(80, 20);
                     d.Bond(a, b, 1);
                 }});
    c.push_back({"underlined bare vertex", [](Drawing& d) {
                     const int a = d.Object(kTypeCarbon, 20, 20, 0, 0, 0, kB5Underline), b = d.Carbon(50, 20);
                     d.Bond(a, b, 1);
                 }});
    c.push_back({"dot", [](Drawing& d) {
                     d.Name(0, ".");
                     d.Object(kTypeUserLabel, 20, 20);
                 }});
    c.push_back({"type 166", [](Drawing& d) { d.Object(kTypeGroupLabel, 20, 20, 0, 12); }});
    // With b2 = 1 the text asked for is language string 801, which is why the caller has to
    // install a host first.
    c.push_back({"type 152", [](Drawing& d) { d.Object(kTypeSubLabel, 20, 20, 0, 1); }});
    c.push_back({"two-letter element ends its bonds at its last letter", [](Drawing& d) {
                     const int cl = d.Object(130, 50, 20, 0, 0, 0, kB5Element), a = d.Carbon(20, 20);
                     d.Bond(a, cl, 1);
                 }});
    c.push_back({"type w with b5 0x20 moves back", [](Drawing& d) {
                     const int al = d.Object('x', 50, 20, 0, 0, 0, kB5Element), a = d.Carbon(20, 20);
                     d.Bond(a, al, 1);
                 }});
    c.push_back({"group block and deleted object draw nothing", [](Drawing& d) {
                     d.Object(210, 20, 20);
                     d.Object(kTypeDeleted, 30, 20);
                     d.Object(kTypePoint, 40, 20);
                     d.Object(186, 50, 20);
                 }});
    // Charge labels: the owner's charge byte, the label 10 right and 10 up.
    const struct {
        int charge;
        const char* name;
    } charges[] = {{0x82, "2-"}, {0x81, "-"}, {0x01, "+"}, {0x40, ">"}, {0xC0, "<"}, {0x20, "none (0x20)"}};
    for (const auto& q : charges) {
        const int charge = q.charge;
        c.push_back({std::string("charge ") + q.name, [charge](Drawing& d) {
                         // kB5Element makes b1 a charge. Without it, b1 of a label with text would
                         // be read as attachment positions.
                         const int o = d.Object(111, 40, 30, charge, 0, 0, kB5Element);
                         // A label's x and y are offsets from its owner, not a place in the
                         // drawing: the owner at (40, 30) puts this one at (50, 20). Its b1 is the
                         // owner's slot and b2 = 1 picks the charge.
                         d.Object(kTypeLabel, 10, -10, o, 1, 33);
                     }});
    }
    c.push_back({"number label", [](Drawing& d) {
                     // The 14 is stored in the owner's b2; the label itself carries just the
                     // owner, kind 2 and the offset (-12, 10).
                     const int o = d.Object(111, 40, 30, 0, 14, 0, kB5Element);
                     d.Object(kTypeLabel, -12, 10, o, 2, 1);
                 }});
    return c;
}

std::vector<Case> ClipCases() {
    std::vector<Case> c;
    // O at (50, 50): box x 45 .. 62.5 (left 5, right 12.5 + 1), y 41 .. 59.
    const struct {
        // The six directions leave the box through different sides. Towards (55, 90) the line
        // crosses the bottom, y 59, near x 51; towards (90, 55) it crosses the right side, x 62.5,
        // near y 51.6. The two straight ones have a zero difference in x or in y.
        const char* name;
        int x, y;
    } others[] = {{"steep, below", 55, 90}, {"steep, above", 45, 10}, {"shallow, right", 90, 55},
                  {"shallow, left", 10, 45}, {"straight up", 50, 10}, {"straight left", 10, 50}};
    for (const auto& o : others) {
        const int x = o.x, y = o.y;
        c.push_back({std::string("clip ") + o.name,
                     [x, y](Drawing& d) {
                         const int ox = d.Object(142, 50, 50, 0, 0, 0, kB5Element), a = d.Carbon(x, y);
                         d.Bond(a, ox, 1);
                     },
                     1});
    }
    c.push_back({"clip user label both ends",
                 [](Drawing& d) {
                     d.Name(0, "OH");
                     d.Name(1, "NH2");
                     // The last argument is b3, the name record: a uses record 0, "OH", and b
                     // record 1, "NH2". The double bond gives two parallel lines, each with a
                     // label at both ends.
                     const int a = d.Object(kTypeUserLabel, 20, 20), b = d.Object(kTypeUserLabel, 80, 40, 0, 0, 1);
                     d.Bond(a, b, 2);
                 },
                 1});
    c.push_back({"clip spares bare carbons and type 128",
                 [](Drawing& d) {
                     const int a = d.Carbon(20, 20), b = d.Carbon(50, 20), e = d.Object(kTypeNeverClip, 80, 20);
                     d.Bond(a, b, 1);
                     d.Bond(b, e, 1);
                 },
                 1});
    return c;
}

TEST_F(PaintTest, GoldenTables) {
    // Installed before any table is built or painted, since the type 152 case needs a host to
    // supply its text.
    qvxtest::ScopedPortableHost host;
    qvxtest::GoldenFile golden("paint_cases.txt");
    for (auto* list : {&KindCases, &ArrowCases, &LabelCases, &ClipCases}) {
        for (const Case& c : (*list)()) {
            // A new drawing for each case restarts the slots at 1 and drops the names of the case
            // before.
            Drawing d;
            c.make(d);
            // Keeps faulty tables out of the golden file; those belong in
            // HostileTablesDrawWhatIsSound. A refusal ends the whole test, so later cases are not
            // compared until it is settled.
            ASSERT_EQ(CheckConnectionTable(d.ct), "") << c.name;
            golden.Expect(c.name, Paint(d.ct, c.bClip));
        }
    }
}

// ---- the worked cases, checked directly ----

// Bonds cut at a two-letter element symbol stop outside both drawn letters
// from every side (its bonds end at the last letter, so a cut measured from
// there alone left a bond from the left across the first).
TEST_F(PaintTest, BondsCutAtTwoLetterSymbolsStayOutOfTheLetters) {
    constexpr int kChlorine = 130;  // "Cl"
    const struct {
        const char* name;
        int x, y;
    } others[] = {{"left", 0, 50}, {"right", 120, 50}, {"above", 54, 0}, {"below", 46, 110},
                  {"left, below", 10, 80}, {"right, above", 110, 20}};
    for (const auto& o : others) {
        SCOPED_TRACE(o.name);
        Drawing d;
        const int cl = d.Object(kChlorine, 50, 50, 0, 0, 0, kB5Element), a = d.Carbon(o.x, o.y);
        d.Bond(a, cl, 1);
        RecordingCanvas c;
        paintstructure(d.ct, c, 1, 1);
        // Courier 20 on the recording canvas: 10 wide a letter, dx 5; the
        // letters from x 45 to 65, y 41 to 61 (dy 9).
        int lines = 0, texts = 0;
        for (const std::string& l : c.lines()) {
            if (l.rfind("text ", 0) == 0) ++texts;
            int x0, y0, x1, y1;
            // Lines that are not bonds fail to yield four numbers and are passed over, so text
            // output never reaches the geometry check.
            if (sscanf(l.c_str(), "line %d %d %d %d", &x0, &y0, &x1, &y1) != 4) continue;
            ++lines;
            // Tests 65 points along the drawn line. Even uncut, the longest bond here is 70
            // pixels, so the points are little more than a pixel apart. The comparison is strict:
            // a line that just touches the edge of the letters passes.
            for (int k = 0; k <= 64; ++k) {
                const double x = x0 + (x1 - x0) * k / 64.0, y = y0 + (y1 - y0) * k / 64.0;
                EXPECT_FALSE(x > 45 && x < 65 && y > 41 && y < 61) << l;
            }
        }
        // Without these counts the test would pass on an empty drawing. One bond gives one line,
        // and the symbol is recorded as two texts, one for each letter.
        EXPECT_EQ(1, lines);
        EXPECT_EQ(2, texts);
    }
}


TEST_F(PaintTest, DoubleBondsWithAndWithoutTheRingFlag) {
    const struct {
        int type;
        const char* want;
    } cases[] = {
        // Two lines 1.5 mm apart, no centre line.
        {2, "line 10 17 40 17 solid\nline 40 23 10 23 solid\n"},
        // The centre line from the second end, and the inner line 1.5 mm away
        // on the side of the ring's other bonds (below: the ring goes down).
        {2 | kBondRing, "line 40 20 10 20 solid\nline 40 26 10 26 solid\n"},
        {2 | kBondRing | kBondOtherSide, "line 40 20 10 20 solid\nline 10 14 40 14 solid\n"},
        {0 | kBondRing, "line 40 20 10 20 solid\nline 40 26 10 26 dot\n"},
    };
    for (const auto& c : cases) {
        Drawing d;
        const int a = d.Carbon(10, 20), b = d.Carbon(40, 20);
        // Together with the ring bond to it, this carbon tells the painter which side of a-b the
        // ring lies on. At y 46 it is below the axis at y 20, so the inner line is expected at 20
        // + 6 = 26, or at 14 with the other side flag.
        const int below = d.Carbon(55, 46);
        d.Bond(a, b, c.type);
        d.Bond(b, below, 1 | kBondRing);
        std::string got = Paint(d.ct);
        // Compares just the start of the output. The bond a-b is drawn first because its higher
        // end is slot 2, and the line of the bond to slot 3 follows it.
        EXPECT_EQ(got.substr(0, std::strlen(c.want)), c.want) << c.type;
    }
}

TEST_F(PaintTest, WedgesPointAtTheLowerNumberUnlessReversed) {
    Drawing d;
    const int a = d.Carbon(10, 20), b = d.Carbon(40, 20);
    d.Bond(a, b, 8);
    // The tip is the lower-numbered atom at (10, 20), and the base at the other end reaches 3
    // pixels either side of the axis. Reversing swaps the ends and turns the order of the base
    // corners with them, as the second expectation shows.
    EXPECT_EQ(Paint(d.ct), "poly fill 10 20 40 17 40 23\n");
    Drawing r;
    const int ra = r.Carbon(10, 20), rb = r.Carbon(40, 20);
    r.Bond(ra, rb, 8 | kBondReverse);
    EXPECT_EQ(Paint(r.ct), "poly fill 40 20 10 23 10 17\n");
}

TEST_F(PaintTest, EachBondDrawnOnceFromItsHigherNumberedEnd) {
    Drawing d;
    const int a = d.Carbon(10, 20), b = d.Carbon(40, 20), c = d.Carbon(40, 50);
    d.Bond(a, b, 1);
    d.Bond(b, c, 1);
    d.Bond(c, a, 1);
    // Only a's run says "dotted": the painter reads the higher-numbered runs.
    d.ct.CtPool[d.ct.atoms[a].data + 1] = 5;
    std::vector<DrawnBond> seen;
    drawnbonds(d.ct, [&](const DrawnBond& x) { seen.push_back(x); });
    ASSERT_EQ(seen.size(), 3u);
    // The order follows the higher end: slot 2 gives a-b, then slot 3 gives its bonds to b and to
    // a in the order they were added.
    EXPECT_EQ(Paint(d.ct), "line 10 20 40 20 solid\nline 40 20 40 50 solid\nline 10 20 40 50 solid\n");
}

// An element atom holds its charge in b1: its label and bonds are not moved by it.
TEST_F(PaintTest, ChargedElementAtomStaysOnItsPosition) {
    for (int charge : {0x00, 0x01, 0x81, 0x82, 0x40}) {
        Drawing d;
        const int n = d.Object(111, 40, 30, charge, 0x31, 0, kB5Element);
        const int c = d.Carbon(10, 30);
        d.Bond(c, n, 1);
        // The letter starts at 40 - 4 and 30 - 8, the same for each charge. Were 0x01 taken as an
        // attachment position, the label would shift by a letter, 8 pixels.
        EXPECT_EQ(Paint(d.ct), "line 40 30 10 30 solid\ntext 36 22 Fixedsys:16 N\n") << charge;
        EXPECT_EQ(getatomrect(d.ct, n, 0, DeviceStrucMetrics()).left, 34) << charge;  // the pick rectangle's
    }
}

TEST_F(PaintTest, LabelFontAndItsMetrics) {
    qvxtest::ScopedPortableHost host;
    Drawing d;
    d.Object(111, 40, 30, 0, 0, 0, kB5Element);
    struct Font {
        const char* name;
        std::function<void(RecordingCanvas&)> setup;
        int print, update;
        // An empty string marks the rows where the chosen font is not to be used and the system
        // fixed font is expected; their four numbers are then ignored.
        const char* want;
        int h, cw, dx, dy;
    };
    // The letter is expected at (40 - dx, 30 - dy). In the last row a width of 9 gives dx 4, half
    // rounded down, and dy 9 fits half of ascent plus internal leading, (15 + 4) / 2, just as (13
    // + 3) / 2 gives 8 on the screen.
    const Font fonts[] = {
        {"screen", nullptr, 0, 0, "text 36 22 Fixedsys:16 N\n", 16, 8, 4, 8},
        {"print", nullptr, 1, 0, "text 35 21 Courier:20 N\n", 20, 10, 5, 9},
        {"Update on", nullptr, 1, 1, "", 0, 0, 0, 0},
        {"font fails", [](RecordingCanvas& c) { c.FailFace("Courier"); }, 1, 0, "", 0, 0, 0, 0},
        {"own metrics",
         [](RecordingCanvas& c) {
             StrucTextMetrics tm;
             tm.tmHeight = 20;
             tm.tmAveCharWidth = 9;
             tm.tmAscent = 15;
             tm.tmInternalLeading = 4;
             c.SetFontMetrics(PaintTest::LabelFont("Fixedsys", 16), tm);
         },
         0, 0, "text 36 21 Fixedsys:16 N\n", 20, 9, 4, 9},
    };
    for (const Font& f : fonts) {
        SCOPED_TRACE(f.name);
        InitSettings.bUpdate = f.update;
        // Cleared so that the values checked below must come from this paint and not from the row
        // before.
        DrawMetrics.nAtomLabelHeight = DrawMetrics.nAtomLabelWidth = 0;
        RecordingCanvas c;
        if (f.setup) f.setup(c);
        paintstructure(d.ct, c, 0, f.print);
        if (*f.want == 0) {
            // The system fixed font instead.
            const StrucTextMetrics sys = FakeMeasureCanvas::FakeMetrics(lfStockSystemFixed);
            EXPECT_EQ(DrawMetrics.nAtomLabelHeight, sys.tmHeight);
            // An assertion rather than an expectation, because the next line reads the first
            // element.
            ASSERT_EQ(c.lines().size(), 1u);
            EXPECT_NE(c.lines()[0].find(RecordedFontName(lfStockSystemFixed, false)), std::string::npos);
            continue;
        }
        EXPECT_EQ(c.Dump(), f.want);
        EXPECT_EQ(DrawMetrics.nAtomLabelHeight, f.h);
        EXPECT_EQ(DrawMetrics.nAtomLabelWidth, f.cw);
        EXPECT_EQ(DrawMetrics.nAtomLabelDx, f.dx);
        EXPECT_EQ(DrawMetrics.nAtomLabelDy, f.dy);
        // The font is selected for the call only.
        EXPECT_EQ(c.TextMetrics().tmHeight, 16);
    }
}

TEST_F(PaintTest, PrintEnlargementWidensTheGaps) {
    Drawing d;
    const int a = d.Carbon(10, 20), b = d.Carbon(40, 20);
    d.Bond(a, b, 2);
    InitSettings.dPrintEnlarge = 2;
    // The factor alone changes nothing while bPrintEnlarge is 0. With the flag set, the offset
    // becomes 3 * 2 = 6, giving y 14 and 26.
    EXPECT_EQ(Paint(d.ct), "line 10 17 40 17 solid\nline 40 23 10 23 solid\n");
    bPrintEnlarge = 1;
    EXPECT_EQ(Paint(d.ct), "line 10 14 40 14 solid\nline 40 26 10 26 solid\n");
}

// Type 152 shows language string 800 + b2, with its digits lowered.
TEST_F(PaintTest, SubLabelFromTheLanguageStrings) {
    class Strings : public PortableHost {
    public:
        bool LoadLangString(int id, std::string& out) override {
            // Other ids go to the portable host, so the test sees its text just when the painter
            // asks for 800 + 3.
            if (id != 803) return PortableHost::LoadLangString(id, out);
            out = "OMe2";
            return true;
        }
    } strings;
    Host* old = SetHost(&strings);
    Drawing d;
    d.Object(kTypeSubLabel, 20, 20, 0, 3);
    // Letters start at (20 - 4, 20 - 8) and advance 8 pixels each; the digit sits 8 pixels lower.
    // This has to stay an expectation: an assertion would return early and leave the global host
    // pointing at a destroyed local object.
    EXPECT_EQ(Paint(d.ct), "text 16 12 Fixedsys:16 O\ntext 24 12 Fixedsys:16 M\ntext 32 12 Fixedsys:16 e\n"
                           "text 40 20 Fixedsys:16 2\n");
    SetHost(old);
}

// Tables the checks would refuse, and the faults the painter meets in them:
// each bad part draws nothing, the rest is drawn, nothing is read outside.
TEST_F(PaintTest, HostileTablesDrawWhatIsSound) {
    qvxtest::ScopedPortableHost host;
    struct Bad {
        const char* name;
        std::function<void(Drawing&)> make;
        // A null pointer means the output is not compared; the case then shows that the paint
        // comes to an end on such a table.
        const char* want;
    };
    const Bad cases[] = {
        {"kind 10 with coincident ends: a line, no head",
         [](Drawing& d) { d.Bond(d.Carbon(20, 20), d.Carbon(20, 20), 10); }, "line 20 20 20 20 solid\n"},
        {"an arrow point as the last object",
         [](Drawing& d) {
             const int a = d.Carbon(20, 20);
             // The arrow point is in the last used slot, so no object follows that could be its
             // partner. The carbon has a bond and so shows no letter either.
             d.Bond(a, d.Object(kTypeArrow, 50, 20, 'A'), 1);
         },
         ""},
        {"a neighbour past the objects",
         [](Drawing& d) {
             const int a = d.Carbon(20, 20), b = d.Carbon(50, 20);
             d.Bond(a, b, 1);
             // The extra entries go into b's run because that is the one read for bonds to lower
             // numbers. Slot 77 lies beyond the two objects and slot 0 before the first.
             AddBond(d.ct, b, 77, 1);
             AddBond(d.ct, b, 0, 1);
         },
         "line 20 20 50 20 solid\n"},
        {"a label whose owner is itself, another past the objects, a kind 3",
         [](Drawing& d) {
             // This is the first object made, so it is in slot 1 and its b1 of 1 names itself as
             // owner.
             d.Object(kTypeLabel, 0, 0, 1, 1, 34);
             d.Object(kTypeLabel, 0, 0, 99, 1, 34);
             const int o = d.Object(111, 40, 30, 1, 0, 0, kB5Element);
             d.Object(kTypeLabel, 10, 0, o, 3, 34);
         },
         "text 36 22 Fixedsys:16 N\n"},
        {"a name record past the table",
         [](Drawing& d) { d.Object(kTypeUserLabel, 20, 20, 0, 0, 9); }, ""},
        {"a text item with no face",
         [](Drawing& d) {
             const int t = d.Object(kTypeText, 20, 20, 0, 0, 2, 0);
             d.ct.atoms[t].b4 = kB4FirstPiece;
             d.ct.atoms[t].nbonds = 12;
             StoreCtBlock(d.ct, t, reinterpret_cast<const uint8_t*>("AB\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"), 1);
         },
         ""},
        {"a run reaching the pool's end",
         [](Drawing& d) {
             const int a = d.Carbon(20, 20), b = d.Carbon(50, 20);
             d.Bond(a, b, 1);
             d.ct.atoms[b].nbonds = 60000;
             // A run starting 4 bytes before the end of the pool cannot hold 60000 entries. The
             // bond is lost with it, yet a stays without a letter, since its own run still names
             // b.
             d.ct.atoms[b].data = kCtPoolSize - 4;
         },
         // b's run names no neighbour now: it is no bare vertex.
         "text 46 12 Fixedsys:16 C\n"},
        {"atno past the slots",
         [](Drawing& d) {
             // Starts at 1 to match the first free slot, so the last carbon lands in slot kCtSlots
             // - 1 and Object does not write past the array. The false count is set afterwards.
             for (int i = 1; i < kCtSlots; ++i) d.Carbon(i, 5);
             d.ct.atno = 60000;
         },
         nullptr},
        {"coordinates at the edges of 32 bits",
         [](Drawing& d) {
             // The ends differ by 4294967295 in x and in y, which does not fit a signed 32-bit
             // integer, so differences must be taken in a wider type.
             const int a = d.Carbon(INT32_MAX, INT32_MIN), b = d.Carbon(INT32_MIN, INT32_MAX);
             d.Bond(a, b, 9);
             const int c = d.Object(kTypeArrow, INT32_MIN, INT32_MIN, 'A');
             d.Bond(c, d.Object(kTypeArrow, INT32_MAX, INT32_MAX, 'H'), 1);
         },
         nullptr},
    };
    for (const Bad& c : cases) {
        Drawing d;
        c.make(d);
        // Clipping is on, so the label boxes and cuts are worked out on the faulty tables too.
        const std::string got = Paint(d.ct, 1);
        if (c.want) {
            EXPECT_EQ(got, c.want) << c.name;
        }
    }
}

}  // namespace
