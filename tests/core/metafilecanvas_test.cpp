// The metafile canvas: the painter's primitives as metafile records, the box
// of what was drawn, and the builder's structure pictures made with it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "builtset.h"
#include "structures/metafilecanvas.h"
#include "structures/picformat.h"
#include "testutil.h"
#include "tools/lib/dataset.h"

namespace {

using qvx::MetafileCanvas;

// The first two tests draw on a MetafileCanvas and read the finished bytes back. Records checks
// the file with ReadPlaceable and walks its metafile records into MetaRecord values; Functions
// reduces these to function numbers, so that a whole drawing compares as one sequence. Parameters
// stay in file order, which for rectangles and window records is last argument first. The last
// test lets the data-set builder draw instead, finds the pictures through their index entries and
// checks only their boxes.
struct MetaRecord {
    uint16_t function = 0;
    std::vector<int16_t> params;
};

// Reads a little-endian word without a range check, so at + 1 must lie inside b. The bytes FA 02
// give 0x02FA.
uint16_t Word(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

// The records after the two window records, up to the end record.
std::vector<MetaRecord> Records(const std::vector<uint8_t>& b, qvx::PlaceableInfo* info = nullptr) {
    qvx::PlaceableInfo pi;
    EXPECT_EQ(qvx::PicCheck::kOk, qvx::ReadPlaceable(b.data(), b.size(), pi));
    if (info) *info = pi;
    std::vector<MetaRecord> out;
    size_t at = qvx::kPlaceableSize + qvx::kMetaHeaderSize;
    while (at + 6 <= b.size()) {
        // A record opens with its length in words, low half first, and that length counts its own
        // three-word head: a length of 5 leaves two parameters, words 3 and 4.
        const uint32_t words = Word(b, at) | uint32_t(Word(b, at + 2)) << 16;
        MetaRecord r;
        r.function = Word(b, at + 4);
        for (uint32_t k = 3; k < words; ++k) r.params.push_back(int16_t(Word(b, at + 2 * k)));
        at += 2 * size_t(words);
        // Function 0 is the end record; it stops the walk and is not returned.
        if (r.function == 0) break;
        out.push_back(r);
    }
    return out;
}

std::vector<uint16_t> Functions(const std::vector<MetaRecord>& rs) {
    std::vector<uint16_t> f;
    // Starts at 2 because the first two records set the window origin and extent and draw nothing.
    for (size_t i = 2; i < rs.size(); ++i) f.push_back(rs[i].function);
    return f;
}

constexpr uint16_t kPen = 0x02FA, kBrush = 0x02FC, kFont = 0x02FB, kSelect = 0x012D, kDelete = 0x01F0,
                   kMoveTo = 0x0214, kLineTo = 0x0213, kPolygon = 0x0324, kEllipse = 0x0418, kRect = 0x041B,
                   kBkMode = 0x0102, kBkColour = 0x0201, kTextOut = 0x0521;

TEST(MetafileCanvas, PrimitivesBecomeRecordsWithTheirObjectsMadeOnlyWhenTheyChange) {
    MetafileCanvas c;
    c.Line(10, 20, 30, 40, false);
    c.Line(30, 40, 50, 20, false);  // the same pen
    c.Line(50, 20, 60, 60, true);   // a dotted one
    const qvx::StrucPoint wedge[3] = {{0, 0}, {8, 4}, {0, 8}};
    c.Polygon(wedge, 3, true);
    // Only the brush differs from the call before, so no new pen is expected here or for the
    // ellipse.
    c.Polygon(wedge, 3, false);
    c.Ellipse(1, 2, 5, 6);
    c.WhiteCell(70, 10, 80, 26);
    qvx::LogFont lf;
    lf.lfHeight = 16;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "Fixedsys");
    ASSERT_TRUE(c.PushFont(lf, nullptr));
    c.Text(70, 10, "OH", 2, false);
    // The font is still selected, so only the background mode is expected to change before this
    // text.
    c.Text(90, 10, "N", 1, true);
    c.PopFont();
    const std::vector<MetaRecord> rs = Records(c.Finish(8));
    const std::vector<uint16_t> want = {
        kPen, kSelect, kDelete, kMoveTo, kLineTo, kMoveTo, kLineTo,    // solid lines
        kPen, kSelect, kDelete, kMoveTo, kLineTo,                      // dotted
        kPen, kSelect, kDelete, kBrush, kSelect, kDelete, kPolygon,    // filled: solid pen, black brush
        kBrush, kSelect, kDelete, kPolygon,                            // hollow
        kBrush, kSelect, kDelete, kEllipse,                            // black again
        kPen, kSelect, kDelete, kBrush, kSelect, kDelete, kRect,       // no pen, white
        kFont, kSelect, kDelete, kBkMode, kBkColour, kTextOut,         // opaque on white
        kBkMode, kTextOut};                                            // transparent
    EXPECT_EQ(want, Functions(rs));
    // Pens: style, width; the dotted pen is PS_DOT, the cell's pen PS_NULL.
    std::vector<int> styles;
    // A pen record's first parameter is its style. The third pen, solid again, serves both
    // polygons and the ellipse.
    for (const MetaRecord& r : rs)
        if (r.function == kPen) styles.push_back(r.params[0]);
    EXPECT_EQ((std::vector<int>{0, 2, 0, 5}), styles);
    for (const MetaRecord& r : rs) {
        // The order is bottom, right, top, left. The cell ends at 80, 26 and is recorded as 81,
        // 27, because a GDI rectangle leaves out its right and bottom edges.
        if (r.function == kRect) EXPECT_EQ((std::vector<int16_t>{27, 81, 10, 70}), r.params) << "edges included";
        if (r.function == kFont) EXPECT_EQ(16, r.params[0]);
        if (r.function == kLineTo) EXPECT_EQ(2u, r.params.size());
    }
}

// The box is what was drawn, text measured as fixed cells, and the margin;
// the window records name the same box.
TEST(MetafileCanvas, TheBoxHoldsTheDrawingAndItsMargin) {
    MetafileCanvas c;
    EXPECT_FALSE(c.Drawn());
    c.Line(24, 40, 52, 24, false);
    qvx::LogFont lf;
    lf.lfHeight = 16;
    ASSERT_TRUE(c.PushFont(lf, nullptr));
    c.Text(75, 32, "OH", 2, true);  // 2 cells of 8 x 16
    EXPECT_TRUE(c.Drawn());
    qvx::PlaceableInfo info;
    // The line gives left 24 and top 24; the text gives right 75 + 16 = 91 and bottom 32 + 16 =
    // 48. With a margin of 8 all round the box is 16, 16, 99, 56.
    const std::vector<MetaRecord> rs = Records(c.Finish(8), &info);
    EXPECT_EQ(24 - 8, info.left);
    EXPECT_EQ(24 - 8, info.top);
    EXPECT_EQ(75 + 16 + 8, info.right);
    EXPECT_EQ(32 + 16 + 8, info.bottom);
    EXPECT_EQ(96, info.inch);
    ASSERT_GE(rs.size(), 2u);
    EXPECT_EQ((std::vector<int16_t>{16, 16}), rs[0].params);        // window origin y, x
    // Height comes first: 56 - 16 = 40, then 99 - 16 = 83.
    EXPECT_EQ((std::vector<int16_t>{40, 83}), rs[1].params);        // window extent
}

// Binary mode keeps the bytes unchanged on Windows too. A file that cannot be opened gives an
// empty vector, which the caller's size checks then catch.
std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// With structurepictures the store holds each record's structure drawing,
// but a record's own metafile stays; a record without a structure has none.
TEST(MetafileCanvas, TheBuilderDrawsEachStructureIntoTheStore) {
    qvxtest::ScopedPortableHost h;
    // The first record has a picture and a structure, the second only a structure, the third
    // neither.
    const std::string set =
        "[dataset]\nbase = s\ntype = wyl-talvo\nsgml = yes\nstructurepictures = yes\n"
        "[index NAME]\nsizes = 30 1 1\ntype = N\n"
        "[picture own]\nkind = wmf\nbox = 0 0 200 100\ninch = 96\nrect 0 0 200 100\n"
        "[record]\nNAME = Drawn by hand\npicture = own\n"
        "[structure]\ntitle = Hand\nname = 1\nsmiles = CC\natom 1 C 24 24 H=3\natom 2 C 56 24 H=3\nbond 1 2 single\n"
        "[record]\nNAME = Ethanol\n"
        "[structure]\ntitle = Ethanol\nname = 2\nsmiles = CCO\natom 1 C 24 40 H=3\natom 2 C 52 24 H=2\n"
        "atom 3 O 80 40 H=1 label=OH@0\nbond 1 2 single\nbond 2 3 single\n"
        "[record]\nNAME = Nothing drawn\n";
    const qvxtools::BuiltDataSet b = qvxtest::BuildSet(set);
    const std::vector<uint8_t> wdx = FileBytes(b.base + "pic.WDX"), wdt = FileBytes(b.base + "pic.WDT");
    ASSERT_EQ(3 * qvx::kWdxEntrySize, wdx.size());
    std::vector<qvx::PlaceableInfo> boxes;
    for (size_t r = 0; r < 2; ++r) {
        // An index entry holds two 32-bit numbers, low word first: offset, then length. The offset
        // counts from 1, which leaves 0 to mean no picture, hence the off - 1 below.
        const uint32_t off = Word(wdx, 8 * r) | uint32_t(Word(wdx, 8 * r + 2)) << 16;
        const uint32_t len = Word(wdx, 8 * r + 4) | uint32_t(Word(wdx, 8 * r + 6)) << 16;
        ASSERT_GT(off, 0u) << r;
        ASSERT_LE(off - 1 + len, wdt.size());
        qvx::PlaceableInfo info;
        ASSERT_EQ(qvx::PicCheck::kOk, qvx::ReadPlaceable(wdt.data() + off - 1, len, info)) << r;
        boxes.push_back(info);
    }
    // 200 is the right edge of the box of "own"; the atoms of the Hand structure reach only x =
    // 56.
    EXPECT_EQ(200, boxes[0].right) << "the hand-drawn picture";
    // The atoms lie at x = 24 to 80, so the margin must take the box below 24 and the OH label at
    // the last atom beyond 80.
    EXPECT_LT(boxes[1].left, 24);
    EXPECT_GT(boxes[1].right, 80) << "the ethanol drawing with its label";
    EXPECT_EQ(0u, Word(wdx, 16) | Word(wdx, 18)) << "no structure, no picture";

    std::string why;
    qvxtools::DataSetDescription d;
    // The parser accepts the value "maybe"; the builder is what refuses it, and its message must
    // name the key.
    ASSERT_TRUE(qvxtools::ParseDataSet("[dataset]\nbase = s\nstructurepictures = maybe\n[index NAME]\nsizes = 30 1 1\n"
                                       "type = N\n[record]\nNAME = x\n",
                                       &d, &why))
        << why;
    qvxtools::BuiltDataSet out;
    EXPECT_FALSE(qvxtools::BuildDataSet(d, qvxtest::MakeTestDir(), &out, &why));
    EXPECT_NE(std::string::npos, why.find("structurepictures")) << why;
}

}  // namespace
