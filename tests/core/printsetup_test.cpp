// Print foundations: margin units, the print range rules and the structure
// fit into a rectangle.
#include <climits>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "config/ini.h"
#include "testutil.h"
#include "print/pagesize.h"
#include "print/printrange.h"
#include "print/structfit.h"
#include "print/units.h"
#include "structures/drawmetrics.h"
#include "structures/painter.h"
#include "structures/textitems.h"
#include "support/vubit.h"

using namespace qvx;

TEST(PrintUnitsTest, EveryReaderSeesOneUnitWhateverItsCase) {
    struct Case {
        const char* text;
        PrintUnits fallback, want;
    } cases[] = {
        {"inch", PrintUnits::kCm, PrintUnits::kInch},   {"INCH", PrintUnits::kCm, PrintUnits::kInch},
        {" Inch ", PrintUnits::kCm, PrintUnits::kInch}, {"cm", PrintUnits::kInch, PrintUnits::kCm},
        {"CM", PrintUnits::kInch, PrintUnits::kCm},     {"", PrintUnits::kInch, PrintUnits::kInch},
        {"", PrintUnits::kCm, PrintUnits::kCm},         {"inches", PrintUnits::kCm, PrintUnits::kCm},
        {"mm", PrintUnits::kInch, PrintUnits::kInch},
    };
    for (const Case& c : cases) EXPECT_EQ(c.want, ParseUnits(c.text, c.fallback)) << c.text;
    EXPECT_EQ(PrintUnits::kInch, ParseUnits(nullptr, PrintUnits::kInch));
    EXPECT_STREQ("inch", UnitsText(PrintUnits::kInch));
    EXPECT_STREQ("cm", UnitsText(PrintUnits::kCm));
}

TEST(PrintUnitsTest, MarginsToPixels) {
    struct Case {
        const char* text;
        PrintUnits u;
        int dpi, want;
    } cases[] = {
        {"2.54", PrintUnits::kCm, 300, 300},  // one inch
        {"1", PrintUnits::kInch, 600, 600},
        {"1.2.3", PrintUnits::kInch, 100, 120},  // the leading number
        {"0,0", PrintUnits::kInch, 300, 0},
        {"", PrintUnits::kInch, 300, 0},
        {"-1", PrintUnits::kInch, 300, 0},  // no sign
        {"abc", PrintUnits::kCm, 300, 0},
        {"1e3", PrintUnits::kInch, 10, 10},  // no exponent
        {"99999999999999999999", PrintUnits::kInch, 600, 1000000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, MarginPixels(ParseMargin(c.text), c.u, c.dpi)) << c.text;
    // 1/2.54, not 0.3937: 254 cm is exactly 100 inches.
    EXPECT_DOUBLE_EQ(100.0, MarginInches(254.0, PrintUnits::kCm));
}

// Integer keys: past int's range the nearer bound, never a wrapped value.
TEST(PrintUnitsTest, IntegerKeysAreBoundedNotWrapped) {
    struct Case {
        const char* text;
        int def, lo, hi, want;
    } cases[] = {
        {"3", 7, 0, 72, 3},
        {" -5", 7, 0, 72, 0},
        {"100", 7, 0, 72, 72},
        {"2147483648", 7, 0, 72, 72},
        {"2147483648", 50, 0, INT_MAX, INT_MAX},
        {"99999999999999999999999999", 50, 0, INT_MAX, INT_MAX},
        {"-99999999999999999999999999", 50, INT_MIN, INT_MAX, INT_MIN},
        {"-2147483649", 0, INT_MIN, 0, INT_MIN},
        {"+12pt", 7, 0, 72, 12},  // what follows the digits is ignored
        {"", 10, 0, 200, 10},
        {"abc", 10, 0, 200, 10},
        {"-", 10, 0, 200, 10},
        {"0x10", 10, 0, 200, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.want, ParseBoundedInt(c.text, c.def, c.lo, c.hi)) << c.text;
    EXPECT_EQ(4, ParseBoundedInt(nullptr, 4, 0, 9));
    EXPECT_EQ(9, ParseBoundedInt(std::string(5000, '9').c_str(), 4, 0, 9));
}

TEST(PrintUnitsTest, DialogValidationAndUnitToggle) {
    for (const char* ok : {"0", "1.0", ".5", "12.", "2.54"}) EXPECT_TRUE(IsMarginText(ok)) << ok;
    for (const char* bad : {"", "1.2.3", "1,0", "-1", " 1", "1e2", "x"})
        EXPECT_FALSE(IsMarginText(bad)) << bad;
    struct Case {
        const char* text;
        PrintUnits to;
        const char* want;
    } cases[] = {
        {"1.0", PrintUnits::kCm, "2.54"}, {"2.54", PrintUnits::kInch, "1.00"},
        {"0", PrintUnits::kCm, "0"},      {"", PrintUnits::kInch, ""},
        {"0.00", PrintUnits::kCm, "0.00"}, {"3", PrintUnits::kInch, "1.18"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.want, ConvertMarginText(c.text, c.to)) << c.text;
}

TEST(PrintPageSizeTest, A4InTwipsAndPixels) {
    EXPECT_EQ(11906, kA4WidthTwips);
    EXPECT_EQ(16838, kA4HeightTwips);
    EXPECT_EQ(595, TwipsToPixels(kA4WidthTwips, 72));  // PostScript points
    EXPECT_EQ(841, TwipsToPixels(kA4HeightTwips, 72));  // truncated
}

class PrintRangeTest : public ::testing::Test {
protected:
    static constexpr int kList = 2;
    void TearDown() override { ClearBits(kList, 0, 0, 1); }
    // Records 0 .. records - 1; every `step`-th is a hit, from record 1.
    void Hits(long records, long step) {
        ASSERT_TRUE(AllocBits(kList, records));
        for (long r = 1; r < records; r += step) SetBits(kList, r, r);
    }
    qvxtest::ScopedPortableHost host_;
};

TEST_F(PrintRangeTest, PrintDialogPagesClampToAWord) {
    struct Case {
        long hits;
        bool jump;
        long from, to;
        bool noNums;
    } cases[] = {
        {3, false, 1, 3, false},          {0, false, 0, 0, true},
        {5, true, 0, 0, true},            {65534, false, 1, 65534, false},
        {65535, false, 1, 65534, false},  {70000, false, 1, 65534, false},
    };
    for (const Case& c : cases) {
        PrintDialogPages p = printdialogpages(c.hits, c.jump);
        EXPECT_EQ(c.from, p.from) << c.hits;
        EXPECT_EQ(c.to, p.to) << c.hits;
        EXPECT_EQ(c.noNums, p.noPageNums) << c.hits;
    }
}

TEST_F(PrintRangeTest, ChosenPagesBecomeHitNumbers) {
    struct Case {
        long hits, from, to, wantFrom, wantTo;
    } cases[] = {
        {3, 0, 0, 1, 3},     {3, 5, 3, 1, 3},    {3, 2, 2, 2, 2},         {3, 1, 9, 1, 3},
        {3, 3, 1, 1, 3},     {70000, 1, 65534, 1, 65534},                 {70000, 0, 0, 1, 70000},
    };
    for (const Case& c : cases) {
        long from = c.from, to = c.to;
        clamphitrange(c.hits, &from, &to);
        EXPECT_EQ(c.wantFrom, from) << c.hits << " " << c.from << "-" << c.to;
        EXPECT_EQ(c.wantTo, to) << c.hits << " " << c.from << "-" << c.to;
    }
}

TEST_F(PrintRangeTest, RangeDialogOkOnlyForAnOrderedValidRange) {
    struct Case {
        int choice;
        const char *from, *to;
        bool ok;
    } cases[] = {
        {kRangeAll, "x", "y", true},          {kRangeCurrent, "", "", true},
        {kRangeHits, "1", "3", true},         {kRangeHits, " 2 ", "2", true},
        {kRangeHits, "3", "1", false},        {kRangeHits, "0", "2", false},
        {kRangeHits, "1", "4", false},        {kRangeHits, "a", "2", false},
        {kRangeHits, "1", "2b", false},       {kRangeHits, "", "2", false},
        {kRangeHits, "99999999999", "2", false},  // 11 digits
        {kRangeHits, "4294967297", "2", false},   // 10 digits past 32 bits
        {kRangeHits, "0000000001", "3", true},
    };
    for (const Case& c : cases) {
        RangeChoice rc{c.choice, c.from, c.to};
        EXPECT_EQ(c.ok, rangeokenabled(rc, 3)) << c.choice << " " << c.from << "-" << c.to;
    }
}

TEST_F(PrintRangeTest, RangeResultNamesRecords) {
    Hits(10, 3);  // hits: records 1, 4, 7
    PrintRange r;
    ASSERT_TRUE(rangeresult({kRangeHits, "2", "3"}, kList, 10, 5, &r));
    EXPECT_EQ(4, r.first);
    EXPECT_EQ(7, r.last);
    EXPECT_TRUE(r.byHits);
    EXPECT_FALSE(r.currentOnly);
    ASSERT_TRUE(rangeresult({kRangeCurrent, "", ""}, kList, 10, 5, &r));
    EXPECT_EQ(5, r.first);
    EXPECT_EQ(5, r.last);
    EXPECT_TRUE(r.currentOnly);
    ASSERT_TRUE(rangeresult({kRangeAll, "", ""}, kList, 10, 5, &r));
    EXPECT_EQ(1, r.first);
    EXPECT_EQ(7, r.last);
    EXPECT_EQ(3, r.to);
    EXPECT_FALSE(rangeresult({kRangeHits, "3", "2"}, kList, 10, 5, &r));
    ClearBits(kList, 0, 9, 0);
    EXPECT_FALSE(rangeresult({kRangeAll, "", ""}, kList, 10, 5, &r));
}

class StructFitTest : public ::testing::Test {
protected:
    void SetUp() override {
        newdrawing(ct());
        savedMetrics_ = DrawMetrics;
        gap_ = dBondGapMm;
        gap2_ = dBondGap2Mm;
        scale_ = dTextScale;
    }
    void TearDown() override {
        newdrawing(ct());
        DrawMetrics = savedMetrics_;
        dBondGapMm = gap_;
        dBondGap2Mm = gap2_;
        dTextScale = scale_;
    }
    static ConnectionTable& ct() { return CurrentStructure(); }
    // Adds an object; its number.
    static int Add(int type, int x, int y) {
        int i = ct().atno++;
        ct().atoms[i] = CtAtom{};
        ct().atoms[i].type = uint8_t(type);
        ct().atoms[i].x = x;
        ct().atoms[i].y = y;
        return i;
    }
    FixedStrucMetrics m_{16, 8, 4, 8};
    DrawMetricsRec savedMetrics_;
    double gap_ = 0, gap2_ = 0, scale_ = 0;
};

constexpr int kPoint = 192;  // fitted without a label inset
constexpr int kGroup = 200;

TEST_F(StructFitTest, OneAtomIsCentred) {
    Add(kPoint, 100, 100);
    StrucMapping map;
    ASSERT_TRUE(fitstructurerect(ct(), StrucRect{0, 0, 200, 100}, 10, 10, m_, &map));
    EXPECT_EQ(2, map.srcW);
    EXPECT_EQ(100, ct().atoms[1].x);
    EXPECT_EQ(50, ct().atoms[1].y);
}

TEST_F(StructFitTest, TwoToOneInASquareKeepsProportions) {
    Add(kPoint, 0, 0);
    Add(kPoint, 200, 100);
    StrucMapping map;
    ASSERT_TRUE(fitstructurerect(ct(), StrucRect{0, 0, 100, 100}, 100, 100, m_, &map));
    EXPECT_EQ(0, ct().atoms[1].x);
    EXPECT_EQ(100, ct().atoms[2].x);
    // The height halves and the drawing sits in the middle.
    EXPECT_EQ(25, ct().atoms[1].y);
    EXPECT_EQ(75, ct().atoms[2].y);
    EXPECT_EQ(50, map.dstH);
    EXPECT_NEAR(double(map.dstH) / map.srcH, dTextScale, 1e-12);
}

TEST_F(StructFitTest, SmallDrawingPrintsAtSixtyPercentCentred) {
    for (int y : {0, 10})
        for (int x : {0, 10}) Add(kPoint, x, y);
    StrucMapping map;
    const double ratio = 2.0;
    dBondGapMm = 1.5;
    ASSERT_TRUE(fitstructurerect(ct(), StrucRect{0, 0, 1000, 1000}, ratio, ratio, m_, &map));
    EXPECT_NEAR(0.6 * ratio, double(map.dstW) / map.srcW, 0.1);
    EXPECT_NEAR(0.6 * ratio, double(map.dstH) / map.srcH, 0.1);
    int cx = (ct().atoms[1].x + ct().atoms[4].x) / 2, cy = (ct().atoms[1].y + ct().atoms[4].y) / 2;
    EXPECT_NEAR(500, cx, 2);
    EXPECT_NEAR(500, cy, 2);
    // The bond gap follows the enlargement measured in screen millimetres.
    EXPECT_NEAR(1.5 * 0.6, dBondGapMm, 0.1);
}

// A drawing that spreads along one axis only (a row of ions, a column)
// keeps its spread and takes its text scale from that axis, however little
// room the other has; one labelled atom is printed at 60 % of its screen
// size, never at no size.
TEST_F(StructFitTest, DrawingsThatDoNotSpreadKeepTheirSize) {
    constexpr int kOxygen = 142;
    const struct {
        const char* name;
        std::vector<std::pair<int, int>> atoms;
        StrucRect dest;
        double ratio;
    } cases[] = {
        {"a row, as high as a label", {{24, 24}, {76, 24}, {124, 24}}, {0, 0, 118, 16}, 1.0},
        {"a row on paper", {{24, 24}, {76, 24}, {124, 24}}, {0, 0, 737, 100}, 6.25},
        {"a column, as wide as a label", {{24, 24}, {24, 76}}, {0, 0, 8, 90}, 1.0},
        {"one atom", {{24, 24}}, {0, 0, 26, 24}, 1.0},
        {"one atom on paper", {{24, 24}}, {0, 0, 162, 150}, 6.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        newdrawing(ct());
        for (const auto& a : c.atoms) ct().atoms[Add(kOxygen, a.first, a.second)].b5 = kB5Element;
        StrucMapping map;
        ASSERT_TRUE(fitstructurerect(ct(), c.dest, c.ratio, c.ratio, m_, &map));
        EXPECT_GT(dTextScale, 0.3 * c.ratio);
        EXPECT_LE(dTextScale, 0.6 * c.ratio + 1e-9);
        for (size_t i = 1; i < c.atoms.size(); ++i) {
            // The same step between atoms in both axes' scale.
            const double dx = ct().atoms[i + 1].x - ct().atoms[i].x, dy = ct().atoms[i + 1].y - ct().atoms[i].y;
            const double sx = c.atoms[i].first - c.atoms[i - 1].first, sy = c.atoms[i].second - c.atoms[i - 1].second;
            EXPECT_NEAR(std::hypot(dx, dy) / std::hypot(sx, sy), dTextScale, 0.05 * dTextScale + 0.02);
        }
    }
}

TEST_F(StructFitTest, GroupsOnlyFitNothingAndPaintNothing) {
    Add(kGroup, 5, 5);
    Add(kGroup, 50, 60);
    StrucMapping map;
    dTextScale = 1.0;
    EXPECT_FALSE(fitstructurerect(ct(), StrucRect{0, 0, 100, 100}, 1, 1, m_, &map));
    EXPECT_EQ(5, ct().atoms[1].x);
    EXPECT_EQ(60, ct().atoms[2].y);
    EXPECT_DOUBLE_EQ(1.0, dTextScale);
    RecordingCanvas c;
    EXPECT_FALSE(printstructure(c, StrucRect{0, 0, 100, 100}, PrinterCaps{4960, 7016, 210, 297}));
    EXPECT_TRUE(c.lines().empty());
}

TEST_F(StructFitTest, PrintStructureRestoresTheScreenValues) {
    int a = Add(2, 0, 0), b = Add(2, 40, 0);
    ASSERT_GE(AddBond(ct(), a, b, 1), 0);
    ASSERT_GE(AddBond(ct(), b, a, 1), 0);
    const DrawMetricsRec before = DrawMetrics;
    const double gap = dBondGapMm, scale = dTextScale;
    const LogFont font = InitSettings.lfAtomP;
    RecordingCanvas c;
    ASSERT_TRUE(printstructure(c, StrucRect{100, 200, 600, 500}, PrinterCaps{4960, 7016, 210, 297}));
    EXPECT_FALSE(c.lines().empty());
    for (const std::string& l : c.lines()) {
        if (l.rfind("line ", 0) != 0) continue;
        int x0, y0, x1, y1;
        ASSERT_EQ(4, sscanf(l.c_str(), "line %d %d %d %d", &x0, &y0, &x1, &y1)) << l;
        EXPECT_GE(std::min(x0, x1), 100) << l;
        EXPECT_LE(std::max(x0, x1), 600) << l;
        EXPECT_GE(std::min(y0, y1), 200) << l;
        EXPECT_LE(std::max(y0, y1), 500) << l;
    }
    EXPECT_EQ(before.nAtomLabelHeight, DrawMetrics.nAtomLabelHeight);
    EXPECT_EQ(before.nAtomLabelWidth, DrawMetrics.nAtomLabelWidth);
    EXPECT_DOUBLE_EQ(before.dPixPerMmX, DrawMetrics.dPixPerMmX);
    EXPECT_DOUBLE_EQ(before.dPixPerMmY, DrawMetrics.dPixPerMmY);
    EXPECT_DOUBLE_EQ(gap, dBondGapMm);
    EXPECT_DOUBLE_EQ(scale, dTextScale);
    EXPECT_EQ(font.lfHeight, InitSettings.lfAtomP.lfHeight);
}

TEST(StrucMappingTest, ZeroSourceExtentMapsToTheLargestValue) {
    StrucMapping m;
    m.srcW = 0;
    EXPECT_EQ(INT32_MAX, m.MapX(5));
    m.srcH = 10;
    m.dstH = 20;
    m.dstY = 3;
    EXPECT_EQ(3 + (5 + 4 * 20) / 10, m.MapY(4));
}
