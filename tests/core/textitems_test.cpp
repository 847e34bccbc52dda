// Text items: the face table, LogFont conversion both ways, bounds, drawing
// with raised and lowered runs, and walks over chains that are not sound.
// Fonts measure as fixed cells: height H, H / 2 wide.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "structures/drawmetrics.h"
#include "structures/painter.h"
#include "structures/textitems.h"
#include "testutil.h"

namespace {

using namespace qvx;

// Text items from pieces of text; each call adds one whole item.
struct Items {
    ConnectionTable ct;
    Items() { newdrawing(ct); }
    // Cuts the text into pieces of 12 bytes, rounding up, so 20 bytes make pieces of 12 and 8; an
    // empty text still gets one piece. Returns the index of the head, the first piece, by which
    // the other calls know the item.
    int Add(const std::string& text, int x, int y, int face = 24, int height = 12, int style = kTextAnsi) {
        const int head = ct.atno;
        const int pieces = text.empty() ? 1 : int((text.size() + 11) / 12);
        for (int p = 0; p < pieces; ++p) {
            const int i = ct.atno++;
            CtAtom& a = ct.atoms[i];
            const std::string part = text.substr(std::min(text.size(), size_t(12 * p)), 12);
            a.type = kTypeText;
            // Holds the index of the next piece, with 0 ending the chain. One byte limits the
            // index to 255.
            a.b1 = uint8_t(p + 1 < pieces ? i + 1 : 0);
            a.b2 = uint8_t(face);
            // The head counts the bytes of the whole text, later pieces just their own: 20 and
            // then 8 for a text of 20. A text here can thus be at most 255 bytes long.
            a.b3 = uint8_t(p == 0 ? text.size() : part.size());
            a.b4 = uint8_t(p == 0 ? (style | kB4FirstPiece) : kTextAnsi);
            a.nbonds = uint16_t(height);
            // Later pieces get no position, since the line is placed by its head alone.
            if (p == 0) {
                a.x = x;
                a.y = y;
            }
            // The block is larger than the 12 bytes of text it takes, so zeros follow them in the
            // pool.
            uint8_t block[kCtBlockSize] = {};
            std::memcpy(block, part.data(), part.size());
            StoreCtBlock(ct, i, block, 1);
        }
        return head;
    }
};

// The dump has one line for each text output: x, y, face and height, then the characters.
std::string Draw(const ConnectionTable& ct, int i) {
    RecordingCanvas c;
    drawtextitem(c, ct, i);
    return c.Dump();
}

StrucRect Bounds(const ConnectionTable& ct, int i, int32_t* h = nullptr) {
    NullCanvas c;
    // Starts with values no test expects, so that a rectangle left unwritten is noticed.
    StrucRect r{-1, -1, -1, -1};
    const int32_t got = textitembounds(c, ct, i, &r);
    if (h) *h = got;
    return r;
}

TEST(TextItems, FaceTable) {
    qvxtest::ScopedPortableHost host;
    const char* const faces[] = {"System", "Terminal", "Roman", "Script", "Modern", "Helv", "Courier",
                                 "Tms Rmn", "HFRoman", "Arial (True Type)", "Courier New (True Type)",
                                 "FixedSys", "Wingdings (True Type)", "GreekS", "GothIT", "MS Serif",
                                 "MS Sans Serif", "RomanD", "Small Fonts", "8514fix", "8514fix",
                                 "Symbol (True Type)", "Times New Roman (True Type)", "Arial", "LinePrinter",
                                 "MS LineDraw", "MT Extra"};
    // Faces count from 1. The name 8514fix stands at both 20 and 21, which matters when a name is
    // looked up.
    for (int n = 1; n <= 27; ++n) EXPECT_EQ(TextFaceName(n), faces[n - 1]) << n;
    std::string end;
    // Face 1 is string 1201, so 1228 would be face 28. It holds the "." that ends the table, and
    // TextFaceName must return an empty name for it.
    ASSERT_TRUE(host->LoadOwnString(1228, end));
    EXPECT_EQ(end, ".");
    for (int n : {0, 28, 29, -1, 255}) EXPECT_EQ(TextFaceName(n), "") << n;
}

TEST(TextItems, LogFontToItem) {
    qvxtest::ScopedPortableHost host;
    // The b4 values add up from bits: 0x10 for character set 0, 0x08 for a weight above 400, 0x06
    // for underline with strikeout, 0x01 for italic. So 0x19 is ANSI, bold and italic, and 401 is
    // already bold. Names match without regard to case but only as a whole, so "Courier New"
    // misses "Courier New (True Type)". A negative height is stored as its absolute value.
    const struct {
        const char* face;
        int height, weight, italic, underline, strike, charset;
        uint8_t b4Before;
        int b2;
        uint8_t b4;
        uint16_t nbonds;
    } cases[] = {
        {"arial", -16, 700, 1, 0, 0, 0, 0x00, 24, 0x19, 16},
        {"arial", -16, 700, 1, 0, 0, 0, 0x80, 24, 0x99, 16},  // bits already set stay
        {"Courier New", 12, 400, 0, 1, 1, 255, 0, 1, 0x06, 12},  // not in the table: the system font
        {"courier new (true type)", 10, 400, 0, 0, 0, 0, 0, 11, 0x10, 10},
        {"8514FIX", 8, 401, 0, 0, 0, 2, 0, 20, 0x08, 8},  // the first of two
    };
    for (const auto& c : cases) {
        ConnectionTable ct;
        newdrawing(ct);
        ct.atno = 2;
        ct.atoms[1].type = kTypeText;
        ct.atoms[1].b4 = c.b4Before;
        LogFont lf;
        std::strcpy(lf.lfFaceName, c.face);
        lf.lfHeight = c.height;
        lf.lfWeight = c.weight;
        lf.lfItalic = uint8_t(c.italic);
        lf.lfUnderline = uint8_t(c.underline);
        lf.lfStrikeOut = uint8_t(c.strike);
        lf.lfCharSet = uint8_t(c.charset);
        lf.lfPitchAndFamily = 0x22;
        LogFontToTextItem(ct, 1, lf);
        EXPECT_EQ(ct.atoms[1].b2, c.b2) << c.face;
        EXPECT_EQ(ct.atoms[1].b4, c.b4) << c.face;
        EXPECT_EQ(ct.atoms[1].nbonds, c.nbonds) << c.face;
        EXPECT_EQ(ct.atoms[1].b5, 0x22) << c.face;
    }
    // A face that fills all 32 bytes without a terminator is read no further.
    ConnectionTable ct;
    newdrawing(ct);
    ct.atno = 2;
    ct.atoms[1].type = kTypeText;
    LogFont lf;
    // The array is filled to its last byte with no zero. The name matches no face, so the result
    // is the system font, 1.
    std::memset(lf.lfFaceName, 'A', sizeof lf.lfFaceName);
    LogFontToTextItem(ct, 1, lf);
    EXPECT_EQ(ct.atoms[1].b2, 1);
}

TEST(TextItems, ItemToLogFont) {
    qvxtest::ScopedPortableHost host;
    Items t;
    // The ANSI bit is left out on purpose, to get the OEM character set below.
    const int i = t.Add("x", 0, 0, 23, 14, kTextItalic | kTextUnderline | kTextStrikeOut | kTextBold);
    LogFont lf;
    lf.lfWidth = 5;  // zeroed first
    ASSERT_TRUE(TextItemToLogFont(&lf, t.ct, i));
    EXPECT_STREQ(lf.lfFaceName, "Times New Roman (True Type)");
    EXPECT_EQ(lf.lfHeight, 14);
    EXPECT_EQ(lf.lfWidth, 0);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfCharSet, 255);  // no ANSI bit: OEM
    EXPECT_TRUE(lf.lfItalic && lf.lfUnderline && lf.lfStrikeOut);
    // Clears the four style bits along with the first-piece flag; the conversion must still
    // succeed.
    t.ct.atoms[i].b4 = kTextAnsi;
    ASSERT_TRUE(TextItemToLogFont(&lf, t.ct, i));
    EXPECT_EQ(lf.lfCharSet, 0);
    EXPECT_EQ(lf.lfWeight, 400);
    EXPECT_FALSE(lf.lfItalic || lf.lfUnderline || lf.lfStrikeOut);
    // None of these numbers has a face name, and without one the conversion fails.
    for (int face : {0, 28, 200}) {
        t.ct.atoms[i].b2 = uint8_t(face);
        EXPECT_FALSE(TextItemToLogFont(&lf, t.ct, i)) << face;
    }
    ConnectionTable none;
    newdrawing(none);
    none.atno = 2;
    none.atoms[1].type = kTypeCarbon;
    EXPECT_FALSE(TextItemToLogFont(&lf, none, 1));
}

// A face string longer than the LogFont holds keeps its terminator.
TEST(TextItems, LongFaceIsCutWithItsTerminator) {
    class LongFaces : public PortableHost {
    public:
        // Replaces only string 1201, the name of face 1, and leaves the others to the portable
        // host. The name field has 32 bytes, so 31 of the 40 letters fit before the terminator.
        bool LoadOwnString(int id, std::string& out) override {
            if (id != 1201) return PortableHost::LoadOwnString(id, out);
            out = std::string(40, 'F');
            return true;
        }
    } faces;
    Host* old = SetHost(&faces);
    Items t;
    const int i = t.Add("x", 0, 0, 1);
    LogFont lf;
    ASSERT_TRUE(TextItemToLogFont(&lf, t.ct, i));
    EXPECT_EQ(std::string(lf.lfFaceName), std::string(31, 'F'));
    SetHost(old);
}

TEST(TextItems, DrawnInPiecesAsOneLine) {
    qvxtest::ScopedPortableHost host;
    Items t;
    const int i = t.Add("ABCDEFGHIJKLMNOPQRST", 100, 50);
    ASSERT_EQ(t.ct.atoms[i].b3, 20);
    ASSERT_EQ(t.ct.atoms[i + 1].b3, 8);
    std::string want;
    // Each character is drawn by itself, 6 to the right of the one before (half of height 12). The
    // step carries on across the pieces: M, the first of the second piece, is at 100 + 6 * 12 =
    // 172.
    for (int k = 0; k < 20; ++k)
        want += "text " + std::to_string(100 + 6 * k) + " 50 Arial:12 " + std::string(1, char('A' + k)) + "\n";
    EXPECT_EQ(Draw(t.ct, i), want);
    EXPECT_EQ(Draw(t.ct, i + 1), "");  // a piece that is no head draws nothing
    int32_t h = 0;
    const StrucRect r = Bounds(t.ct, i, &h);
    EXPECT_EQ(h, 12);
    // The bounds are the 20 cells of 6 by 12 with a margin of 13 at the sides and 3 above and
    // below.
    EXPECT_EQ(r, (StrucRect{100 - 13, 50 - 3, 100 + 120 + 13, 50 + 12 + 3}));
}

TEST(TextItems, RaisedAndLoweredRuns) {
    // Byte 0x19 switches a lowered run on and off and 0x18 starts a raised one. The shift is half
    // the height, 6 here, and the codes take no width. The bounds grow on the shifted side only:
    // down to 12 + 6 + 3 = 21 for the lowered 2, up to -6 - 3 = -9 for the raised one. In the
    // third case nothing is drawn lowered, yet the bottom still reaches 18 + 3. The strings are
    // joined from parts because \x19 followed by 2 or b would be read as one longer escape.
    qvxtest::ScopedPortableHost host;
    const struct {
        std::string text;
        const char* drawn;
        StrucRect bounds;
    } cases[] = {
        {std::string("H\x19") + "2\x19O", "text 0 0 Arial:12 H\ntext 6 6 Arial:12 2\ntext 12 0 Arial:12 O\n",
         {-13, -3, 18 + 13, 12 + 6 + 3}},
        {std::string("x\x18") + "2", "text 0 0 Arial:12 x\ntext 6 -6 Arial:12 2\n", {-13, -6 - 3, 12 + 13, 12 + 3}},
        // Two toggles in a row go down and straight back.
        {std::string("a\x19\x19") + "b", "text 0 0 Arial:12 a\ntext 6 0 Arial:12 b\n", {-13, -3, 12 + 13, 18 + 3}},
    };
    for (const auto& c : cases) {
        Items t;
        const int i = t.Add(c.text, 0, 0);
        EXPECT_EQ(Draw(t.ct, i), c.drawn);
        EXPECT_EQ(Bounds(t.ct, i), c.bounds);
    }
    // The line's y is the head's: a toggle in the second piece comes back to it.
    Items t;
    // The 12 letters fill the first piece, so the toggle opens the second. The 2 belongs at x = 30
    // + 12 * 6 = 102 and y = 40 + 6 = 46; a y taken from the second piece itself would be wrong,
    // as only the head has one.
    const int i = t.Add(std::string("ABCDEFGHIJKL\x19") + "2\x19", 30, 40);
    const std::string drawn = Draw(t.ct, i);
    EXPECT_NE(drawn.find("text 102 46 Arial:12 2\n"), std::string::npos) << drawn;
}

TEST(TextItems, ScaleAndViewOrigin) {
    qvxtest::ScopedPortableHost host;
    Items t;
    const int i = t.Add("AB", 10, 20);
    // Scale 2 doubles the cell to 12 by 24, but neither the item's position nor the margins of 13
    // and 3.
    dTextScale = 2.0;
    EXPECT_EQ(Draw(t.ct, i), "text 10 20 Arial:24 A\ntext 22 20 Arial:24 B\n");
    EXPECT_EQ(Bounds(t.ct, i), (StrucRect{10 - 13, 20 - 3, 10 + 24 + 13, 20 + 24 + 3}));
    dTextScale = 1.0;
    nStrucViewOriginX = 5;
    nStrucViewOriginY = 7;
    NullCanvas c;
    StrucRect r;
    // Unlike textitembounds, textitemrect takes off the view origin, giving (-8, 10, 30, 28) here.
    // Its result is the text height.
    EXPECT_EQ(textitemrect(c, t.ct, i, &r), 12);
    EXPECT_EQ(r, (StrucRect{10 - 13 - 5, 20 - 3 - 7, 10 + 12 + 13 - 5, 20 + 12 + 3 - 7}));
    // The label geometry takes the origin off once.
    EXPECT_EQ(getatomrect(t.ct, i, 0, DeviceStrucMetrics()), r);
    // Scale and origin are globals that other tests rely on, so they return to their starting
    // values.
    nStrucViewOriginX = nStrucViewOriginY = 0;
    // Another object: 0, the rectangle as it was.
    ConnectionTable other;
    newdrawing(other);
    other.atno = 2;
    other.atoms[1].type = kTypeCarbon;
    StrucRect keep{1, 2, 3, 4};
    EXPECT_EQ(textitemrect(c, other, 1, &keep), 0);
    EXPECT_EQ(keep, (StrucRect{1, 2, 3, 4}));
}

// Chains the reader would not hand over: the walk reads at most the head's
// count, at most 20 bytes a piece, only pieces that are text items of the
// drawing, each once.
TEST(TextItems, WalksOnlyWhatTheChainHolds) {
    qvxtest::ScopedPortableHost host;
    // The sound item has 14 bytes in pieces of 12 and 2, and each case breaks one link or count.
    // With the full block, a count of 22 allows 20 bytes from the first piece and leaves 2 for
    // "MN". In the last case just 4 bytes of pool remain at the offset, too few for a block, and
    // the walk ends there without going on to the second piece.
    const struct {
        const char* what;
        void (*spoil)(Items&, int head);
        std::string want;
    } cases[] = {
        {"count past the pieces", [](Items& t, int h) { t.ct.atoms[h].b3 = 200; }, "ABCDEFGHIJKLMN"},
        {"a piece leading back to the head", [](Items& t, int h) {
             t.ct.atoms[h].b3 = 200;
             t.ct.atoms[h + 1].b1 = uint8_t(h);
         }, "ABCDEFGHIJKLMN"},
        {"a piece that leads to itself", [](Items& t, int h) {
             t.ct.atoms[h].b3 = 200;
             t.ct.atoms[h + 1].b1 = uint8_t(h + 1);
         }, "ABCDEFGHIJKLMN"},
        {"next piece past the drawing", [](Items& t, int h) { t.ct.atoms[h].b1 = 250; }, "ABCDEFGHIJKL"},
        {"next piece of another type", [](Items& t, int h) { t.ct.atoms[h + 1].type = kTypeCarbon; },
         "ABCDEFGHIJKL"},
        {"a full block without zeros", [](Items& t, int h) {
             t.ct.atoms[h].b3 = 22;
             std::memset(t.ct.CtPool + t.ct.atoms[h].data, 'z', kCtBlockSize);
         }, std::string(20, 'z') + "MN"},
        {"a block past the pool", [](Items& t, int h) { t.ct.atoms[h].data = kCtPoolSize - 4; }, ""},
    };
    for (const auto& c : cases) {
        Items t;
        const int h = t.Add("ABCDEFGHIJKLMN", 0, 0);
        c.spoil(t, h);
        std::string got;
        walktextitem(t.ct, h, [&](uint8_t b, int) {
            // Zero bytes are padding, not text, and are left out of the comparison.
            if (b) got += char(b);
        });
        EXPECT_EQ(got, c.want) << c.what;
        // Drawing and measuring have no expected result here; they only have to come to an end on
        // the same broken chains.
        Draw(t.ct, h);
        Bounds(t.ct, h);
    }
}

TEST(TextItems, MeasuringAndLabelMetrics) {
    qvxtest::ScopedPortableHost host;
    // charextent without a canvas writes to this global, so it is saved and put back at the end.
    const DrawMetricsRec saved = DrawMetrics;
    NullCanvas c;
    LogFont lf;
    lf.lfHeight = -20;
    std::strcpy(lf.lfFaceName, "Arial");
    int32_t cy = 0;
    // A height of -20 measures as a cell 20 high and 10 wide, which makes 30 for three characters.
    EXPECT_EQ(GetLogFontTextExtent(c, "abc", lf, &cy), 30);
    EXPECT_EQ(cy, 20);
    EXPECT_EQ(c.TextMetrics().tmHeight, 16);  // the font went again
    // With a canvas: its current font; without: the font given, which then
    // also sets the label cell.
    EXPECT_EQ(charextent(&c, 'x', lf).cx, 8);
    const StrucSize s = charextent(nullptr, 'x', lf);
    EXPECT_EQ(s.cx, 10);
    EXPECT_EQ(s.cy, 20);
    EXPECT_EQ(DrawMetrics.nAtomLabelHeight, 20);
    EXPECT_EQ(DrawMetrics.nAtomLabelWidth, 10);
    EXPECT_EQ(DrawMetrics.nAtomLabelDx, 5);
    // The 16 is not the height of the given font, which is 20. Integer division makes the result
    // 9.
    EXPECT_EQ(DrawMetrics.nAtomLabelDy, (16 + 3) / 2);
    DrawMetrics = saved;
}

}  // namespace
