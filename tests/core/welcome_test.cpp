/*
 * Pins down the bitmap-file check, the welcome text and its settings, and the pixel arithmetic of
 * the welcome dialog, the keypad and the toolbox. The bitmap test builds files in memory with Bmp,
 * damages copies through Put16, Put32 or a resize, and runs them through CheckBmpFile, whose
 * output then feeds dibwidth and dibheight. The other tests pass literal sizes and strings to
 * functions and compare exact results, so a change of one pixel in a layout rule shows up here.
 * The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "search/keypad.h"
#include "shell/welcome.h"

namespace {

using namespace qvx;

// Writes low byte first whatever the host's byte order. The vector must already hold at + 4 bytes,
// since indexing does not grow it.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) b[at + i] = uint8_t(v >> (8 * i));
}
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

// A whole uncompressed bitmap file: header of `hsize` bytes, `palette`
// colour entries, then the padded rows.
std::vector<uint8_t> Bmp(int w, int h, int bits, uint32_t hsize = 40, int palette = 0) {
    // A 12-byte core header is followed by 3-byte palette entries, the longer headers by 4-byte
    // ones, so the pixel offset depends on the header kind.
    const size_t entry = hsize == 12 ? 3 : 4;
    const size_t off = 14 + hsize + palette * entry;
    // Rows are rounded up to a multiple of 4 bytes: 3 pixels at 24 bits are 72 bits, giving 12
    // bytes, of which 3 are padding.
    const size_t row = (size_t(w) * bits + 31) / 32 * 4;
    // A negative height marks a top-down bitmap. Its magnitude sizes the pixel data, while the
    // sign stays in the header field written below.
    std::vector<uint8_t> b(off + row * size_t(h < 0 ? -h : h), 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, uint32_t(b.size()));
    Put32(b, 10, uint32_t(off));
    Put32(b, 14, hsize);
    if (hsize == 12) {
        // Core headers store width and height in 16 bits, which moves the planes and bit-count
        // fields to 22 and 24 instead of 26 and 28.
        Put16(b, 18, uint16_t(w));
        Put16(b, 20, uint16_t(h));
        Put16(b, 22, 1);
        Put16(b, 24, uint16_t(bits));
    } else {
        Put32(b, 18, uint32_t(w));
        Put32(b, 22, uint32_t(h));
        Put16(b, 26, 1);
        Put16(b, 28, uint16_t(bits));
    }
    return b;
}

TEST(BmpFile, AcceptedAndRefused) {
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        bool ok;
        int w, h;
    };
    std::vector<uint8_t> shortRow = Bmp(3, 2, 24);
    shortRow.pop_back();  // the last row's padding is missing
    std::vector<uint8_t> farOffset = Bmp(4, 4, 8, 40, 256);
    // The file is 1,094 bytes (14 + 40 + 256 * 4 + 4 rows of 4), so this offset of 1,095 lies
    // beyond even the end position.
    Put32(farOffset, 10, uint32_t(farOffset.size() + 1));
    std::vector<uint8_t> zeroOffset = Bmp(4, 4, 24);
    Put32(zeroOffset, 10, 0);
    std::vector<uint8_t> odd = Bmp(4, 4, 24);
    Put32(odd, 14, 20);
    std::vector<uint8_t> notBm = Bmp(4, 4, 24);
    notBm[1] = 'A';
    std::vector<uint8_t> cutHeader = Bmp(4, 4, 24);
    // The two headers need 14 + 40 = 54 bytes, so 40 bytes cut the info header short although its
    // size field still says 40.
    cutHeader.resize(40);
    std::vector<uint8_t> rle = Bmp(4, 4, 8, 40, 256);
    Put32(rle, 30, 1);
    Put32(rle, 34, 0);  // compressed without an image size
    std::vector<uint8_t> hugeWidth = Bmp(1, 1, 32);
    // The file holds a single 4-byte row, so the row size computed from this width has to be
    // compared with the real file size.
    Put32(hugeWidth, 18, 0x7FFFFFFF);
    Case cases[] = {
        {"info", Bmp(36, 27, 24), true, 36, 27},
        {"core", Bmp(22, 22, 4, 12, 16), true, 22, 22},
        {"V5 header", Bmp(10, 3, 24, 124), true, 10, 3},
        {"top-down", Bmp(5, -7, 24), true, 5, 7},
        {"14 bytes", std::vector<uint8_t>{'B', 'M', 14, 0, 0, 0, 0, 0, 0, 0, 14, 0, 0, 0}, false, 0, 0},
        {"not BM", notBm, false, 0, 0},
        {"header past the end", cutHeader, false, 0, 0},
        {"header size 20", odd, false, 0, 0},
        {"pixel offset past the end", farOffset, false, 0, 0},
        {"pixel offset inside the headers", zeroOffset, false, 0, 0},
        {"a padded row past the end", shortRow, false, 0, 0},
        {"compressed without a size", rle, false, 0, 0},
        {"width beyond the file", hugeWidth, false, 0, 0},
        {"empty", {}, false, 0, 0},
    };
    for (const Case& c : cases) {
        BmpFileData d;
        std::string why;
        EXPECT_EQ(c.ok, CheckBmpFile(c.file.data(), c.file.size(), &d, &why)) << c.name << ": " << why;
        // A refusal must come with a reason. The data in d is not looked at then, hence the jump
        // to the next case.
        if (!c.ok) {
            EXPECT_FALSE(why.empty()) << c.name;
            continue;
        }
        EXPECT_EQ(c.w, d.width) << c.name;
        EXPECT_EQ(c.h, d.height) << c.name;
        EXPECT_EQ(c.w, dibwidth(d.header)) << c.name;
        EXPECT_EQ(c.h, dibheight(d.header)) << c.name;
        // The block starts after the 14-byte file header, so the pixels lie at the file's offset
        // less 14. Two offset bytes are enough here because the largest accepted offset is 138,
        // for the 124-byte header.
        EXPECT_EQ(size_t(d.bits - d.block.data()), size_t(c.file[10] | c.file[11] << 8) - 14) << c.name;
    }
    // A header size of 20 is no known layout, so the 9s behind it must not be taken for a width or
    // a height.
    uint8_t other[16] = {20, 0, 0, 0, 9, 0, 0, 0, 9, 0, 0, 0};
    EXPECT_EQ(0, dibwidth(other));
    EXPECT_EQ(0, dibheight(other));
}

TEST(WelcomeText, LinesWithCrLfInTheBlock) {
    EXPECT_EQ("one\r\ntwo\r\n", MakeWelcomeText("one\r\ntwo").text);
    EXPECT_EQ("one\r\n\r\nthree\r\n", MakeWelcomeText("one\n\nthree\n").text);
    // An overlong line loses everything past 250 characters. The rest is dropped, not wrapped, so
    // "b" follows directly as the next line.
    std::string longLine(300, 'a');
    EXPECT_EQ(std::string(250, 'a') + "\r\nb\r\n", MakeWelcomeText(longLine + "\nb").text);
    // 3,000 characters keep 2,047.
    std::string big;
    // Each line is 30 characters with its CR LF, and 2,047 is no multiple of 30, so the limit
    // counts characters and not whole lines.
    for (int i = 0; i < 100; i++) big += std::string(28, 'x') + "\r\n";
    WelcomeText t = MakeWelcomeText(big);
    EXPECT_TRUE(t.cut);
    EXPECT_EQ(2047u, t.text.size());
    EXPECT_FALSE(MakeWelcomeText("fits\n").cut);
}

TEST(WelcomeSettings, KeysAndPaths) {
    EXPECT_EQ("WelcomeBmp", WelcomeBmpKey(640));
    EXPECT_EQ("WelcomeBmp800", WelcomeBmpKey(800));
    EXPECT_EQ("WelcomeBmp800", WelcomeBmpKey(1024));
    EXPECT_EQ("c:\\qvx\\intro.txt", WelcomeTextPath("Intro.TXT", "c:\\qvx\\"));
    EXPECT_EQ("d:\\texts\\intro.txt", WelcomeTextPath("D:\\Texts\\Intro.txt", "c:\\qvx\\"));
    // A backslash anywhere in the name keeps the program directory from being put in front, even
    // for a relative path. Only the bare name above gets it, and the results come out in lower
    // case.
    EXPECT_EQ("texts\\intro.txt", WelcomeTextPath("Texts\\Intro.txt", "c:\\qvx\\"));
    EXPECT_EQ("", WelcomeTextPath("", "c:\\qvx\\"));
}

TEST(WelcomeLayout, DialogAndControls) {
    Box d = WelcomeDialogBox(800, 600, false);
    EXPECT_EQ(40, d.x);
    EXPECT_EQ(30, d.y);
    EXPECT_EQ(720, d.w);
    EXPECT_EQ(540, d.h);
    d = WelcomeDialogBox(1024, 768, true);
    // With the flag set the width is 60% of the screen, 614.4 cut to 614. The left edge is 20% of
    // 1024, 204.8 cut to 204; centring the finished width would give 205.
    EXPECT_EQ(204, d.x);
    EXPECT_EQ(38, d.y);
    EXPECT_EQ(614, d.w);
    EXPECT_EQ(691, d.h);
    // Picture and text over an OK button 80 x 24.
    WelcomeControls c = LayWelcome(700, 524, 80, 24, true, true);
    // The button's 24 is taken off first, leaving a = 500, and the picture gets 60% of that. The
    // text runs from 302 to the button's top at 500, which makes 198.
    EXPECT_EQ(300, c.picture.h);  // a = 500
    EXPECT_EQ(301, c.divider.y);
    EXPECT_EQ(1, c.divider.h);
    EXPECT_EQ(302, c.text.y);
    EXPECT_EQ(198, c.text.h);
    EXPECT_EQ(310, c.ok.x);
    EXPECT_EQ(500, c.ok.y);
    EXPECT_TRUE(c.ok.shown);
    c = LayWelcome(700, 500, 0, 0, true, false);
    EXPECT_EQ(500, c.picture.h);
    EXPECT_FALSE(c.text.shown);
    // A hidden text control is parked at the right edge, one pixel wide, instead of keeping a
    // usable place.
    EXPECT_EQ(700, c.text.x);
    EXPECT_EQ(1, c.text.w);
    EXPECT_FALSE(c.ok.shown);
    c = LayWelcome(700, 500, 0, 0, false, true);
    EXPECT_FALSE(c.picture.shown);
    EXPECT_EQ(500, c.text.h);
    EXPECT_EQ(0, c.text.y);
}

TEST(Keypad, CellsAndHitTest) {
    const KeypadCell cell = KeypadCellSize(10, 16);  // 30 x 18
    EXPECT_EQ(30, cell.w);
    EXPECT_EQ(18, cell.h);
    int w = 0, h = 0;
    KeypadWindowSize(cell, 1, 19, 1, &w, &h);
    EXPECT_EQ(8 * 30 + 13 + 2, w);
    EXPECT_EQ(9 * 19 + 7 + 19 + 1, h);
    struct Case {
        int x, y, code;
    } cases[] = {
        {0, 0, 0xE1},     {30, 18, 0xE1},    {31, 0, 0xE2},   {7 * 31, 0, 0xE9},
        {0, 19, 0xEA},    {3 * 31, 8 * 19, 0xAC},
        {6 * 31, 7 * 19, 0},    // a blank cell of row 8
        {1 * 31, 8 * 19, 0},    // the blank in row 9
        {4 * 31, 8 * 19, 0},    // past the 68 cells
        {8 * 31, 0, 0},         // right of the last column, not the next row
        {8 * 31 + 5, 19, 0},
        {0, 9 * 19, 0},         // below the last row
        {-1, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.code, KeypadCodeAt(cell, c.x, c.y)) << c.x << "," << c.y;
    int x = 0, y = 0;
    // Index 9 is row 1, column 1 of the 8-column grid, hence one step of 31 across and one of 19
    // down before the insets.
    KeypadCharAt(cell, 9, &x, &y);
    EXPECT_EQ(31 + 1 + 10, x);
    EXPECT_EQ(19 + 1 + 1, y);
}

TEST(Toolbox, ButtonPlacesAndSize) {
    const int H = 30;
    struct Case {
        int id, x, w, y;
    } cases[] = {
        {436, 5, 100, 5},   {437, 5, 100, 40},   {438, 5, 100, 75},   {439, 5, 100, 110},
        {440, 115, 100, 5}, {441, 115, 100, 40}, {442, 115, 100, 75}, {443, 220, 140, 5},
        {444, 220, 140, 40}, {445, 220, 140, 75}, {446, 220, 140, 110},
    };
    for (size_t i = 0; i < kToolboxButtons; i++) {
        EXPECT_EQ(cases[i].id, kToolbox[i].id);
        EXPECT_EQ(cases[i].x, kToolbox[i].x);
        EXPECT_EQ(cases[i].w, kToolbox[i].w);
        EXPECT_EQ(cases[i].y, ToolboxButtonY(kToolbox[i].slot, H)) << cases[i].id;
    }
    int w = 0, h = 0;
    ToolboxWindowSize(H, 1, 19, 1, &w, &h);
    EXPECT_EQ(367, w);
    EXPECT_EQ(19 + 120 + 30 + 1, h);
}

}  // namespace
