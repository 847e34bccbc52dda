// Placeable metafile headers: what is accepted, what is refused, and the
// size a picture gets on a device.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "structures/wmffile.h"

namespace {

// Stores the low byte first and masks the rest away. The target bytes must already exist.
void Put16(std::vector<unsigned char>& b, size_t at, unsigned v) {
    b[at] = v & 0xFF;
    b[at + 1] = (v >> 8) & 0xFF;
}
void Put32(std::vector<unsigned char>& b, size_t at, uint32_t v) {
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}

// A placeable metafile: box 0,0 - 1440,720 at 1440 units an inch, then a
// metafile of its 9-word header, one 3-word record and the 3-word end.
std::vector<unsigned char> Wmf() {
    // 52 zeroed bytes: 22 of placeable header, 18 of metafile header and two records of 6. Fields
    // not written below rely on the zeros, such as the box's left and top at 6 and 8. The checksum
    // word at 20 also stays zero, and the sound case passes with it.
    std::vector<unsigned char> b(22 + 18 + 6 + 6, 0);
    Put32(b, 0, 0x9AC6CDD7u);
    Put16(b, 10, 1440);
    Put16(b, 12, 720);
    Put16(b, 14, 1440);
    Put16(b, 22, 1);              // in memory
    Put16(b, 24, 9);              // header words
    Put16(b, 26, 0x300);          // version
    // The size counts 16-bit words from the start of the metafile header and leaves out the 22
    // bytes before it: 30 bytes are 15 words.
    Put32(b, 28, (18 + 12) / 2);  // size in words
    Put32(b, 40, 3);              // a record of 3 words
    Put32(b, 46, 3);              // the end record
    return b;
}

TEST(PlaceableWmf, HeadersCheckedAgainstTheFile) {
    // Each row names one change to a sound file, so a refusal can be put down to that change
    // alone. The limits are hit closely: 16 words ask for 32 bytes where 30 remain, and 8 words
    // are less than the 9-word header.
    struct Case {
        const char* name;
        void (*change)(std::vector<unsigned char>&);
        bool ok;
    } cases[] = {
        {"sound", [](std::vector<unsigned char>&) {}, true},
        {"longer file: the metafile's own size", [](std::vector<unsigned char>& b) { b.resize(b.size() + 100); }, true},
        {"disc metafile", [](std::vector<unsigned char>& b) { Put16(b, 22, 2); }, true},
        {"no key", [](std::vector<unsigned char>& b) { b[0] ^= 1; }, false},
        {"no units per inch", [](std::vector<unsigned char>& b) { Put16(b, 14, 0); }, false},
        {"empty box", [](std::vector<unsigned char>& b) { Put16(b, 10, 0); }, false},
        {"box upside down", [](std::vector<unsigned char>& b) { Put16(b, 8, 800); }, false},
        {"bad metafile type", [](std::vector<unsigned char>& b) { Put16(b, 22, 7); }, false},
        {"bad header size", [](std::vector<unsigned char>& b) { Put16(b, 24, 8); }, false},
        {"size beyond the file", [](std::vector<unsigned char>& b) { Put32(b, 28, 16); }, false},
        {"size huge", [](std::vector<unsigned char>& b) { Put32(b, 28, 0xFFFFFFFFu); }, false},
        {"size below its header", [](std::vector<unsigned char>& b) { Put32(b, 28, 8); }, false},
        {"cut in the metafile header", [](std::vector<unsigned char>& b) { b.resize(30); }, false},
        {"header only", [](std::vector<unsigned char>& b) { b.resize(22); }, false},
    };
    for (const Case& c : cases) {
        // Built anew for each case, because the change is made in place and would otherwise carry
        // over into the next one.
        std::vector<unsigned char> b = Wmf();
        c.change(b);
        qvx::PlaceableWmf w;
        const char* why = "";
        EXPECT_EQ(c.ok, qvx::ReadPlaceableWmf(b.data(), b.size(), &w, &why)) << c.name << ": " << why;
        if (c.ok) {
            EXPECT_EQ(22u, w.bitsOffset) << c.name;
            // The size comes from the metafile's own field. In the longer file 130 bytes follow
            // the placeable header, yet the answer stays 30.
            EXPECT_EQ(30u, w.bitsSize) << c.name;
        }
    }
    qvx::PlaceableWmf w;
    // A null pointer is refused even with a nonzero length, and the reason argument may be left
    // out.
    EXPECT_FALSE(qvx::ReadPlaceableWmf(nullptr, 100, &w));
}

TEST(PlaceableWmf, SizeOnADevice) {
    // The extent is the box's side times the dots per inch, divided by the units per inch. In the
    // second row the width is 1500 - (-500) = 2000, so 2000 * 96 / 1000 = 192, while the height
    // uses its own 120 dpi: 500 * 120 / 1000 = 60.
    struct Case {
        int16_t left, top, right, bottom;
        uint16_t inch;
        int32_t dpiX, dpiY, wantX, wantY;
    } cases[] = {
        {0, 0, 1440, 720, 1440, 96, 96, 96, 48},
        {-500, 100, 1500, 600, 1000, 96, 120, 192, 60},
        {0, 0, 1000, 1000, 3000, 100, 100, 33, 33},  // 33.3 truncated
        {0, 0, 1440, 720, 1440, 600, 600, 600, 300},
    };
    for (const Case& c : cases) {
        qvx::PlaceableWmf w;
        w.left = c.left;
        w.top = c.top;
        w.right = c.right;
        w.bottom = c.bottom;
        w.inch = c.inch;
        int32_t x = -1, y = -1;
        // An integer division done first would lose small pictures: 1000 / 3000 is 0, whereas 1000
        // * 100 / 3000 gives the expected 33.
        qvx::PlaceableWmfExtent(w, c.dpiX, c.dpiY, &x, &y);
        EXPECT_EQ(c.wantX, x) << c.right << " / " << c.inch;
        EXPECT_EQ(c.wantY, y) << c.bottom << " / " << c.inch;
    }
    qvx::PlaceableWmf none;
    // Starting from -1 shows that the function really writes a 0 and does not just return early
    // with the output untouched.
    int32_t x = -1, y = -1;
    qvx::PlaceableWmfExtent(none, 96, 96, &x, &y);
    EXPECT_EQ(0, x) << "no units per inch: no division";
}

}  // namespace
