// Blocks and commands of the structure program's link, against byte tables
// written out by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "structures/vugblocks.h"

namespace {

using namespace qvx;
using Bytes = std::vector<uint8_t>;

// Writes the low byte first whatever the host's byte order: 0x2000 becomes 00 20.
void Put16(Bytes& b, unsigned v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(uint8_t(v >> (8 * k)));
}

TEST(VugBlocks, BitListPokeMatchesTheTable) {
    // Bits count from the top of each byte: 0xA0 is 1010 0000, giving records 0 and 2, and the
    // lowest bit of the second byte is record 8 + 7 = 15.
    const uint8_t bits[2] = {0xA0, 0x01};  // records 0, 2 and 15
    BitListBlock in;
    in.byteSize = 2;
    in.setBits = 3;
    in.records = 16;
    in.flag = 1;
    in.bits = bits;
    Bytes want;
    Put16(want, 0x2000);
    Put16(want, 1);
    const char name[] = "Text Results";
    want.insert(want.end(), name, name + 12);
    // Pads the name with zeros up to offset 132: 4 header bytes and a 128-byte name field. The six
    // 32-bit values after it end at 156, where the bits begin.
    want.resize(132, 0);
    Put32(want, 2);
    Put32(want, 3);
    Put32(want, 16);
    Put32(want, 0);
    Put32(want, 0);
    Put32(want, 1);
    want.push_back(0xA0);
    want.push_back(0x01);
    want.insert(want.end(), 3, 0);
    EXPECT_EQ(BuildBitListBlock(in), want);

    BitListBlock got;
    ASSERT_TRUE(ParseBitListBlock(want.data(), want.size(), &got));
    EXPECT_EQ(got.name, "Text Results");
    EXPECT_EQ(got.byteSize, 2u);
    EXPECT_EQ(got.setBits, 3u);
    EXPECT_EQ(got.records, 16u);
    EXPECT_EQ(got.flag, 1u);
    // Runs past the 16 records on purpose: 16 to 19 must read as not set, although the block has
    // trailing bytes there.
    for (uint32_t i = 0; i < 20; ++i) EXPECT_EQ(BitListHas(got, i), i == 0 || i == 2 || i == 15) << i;
}

// Tries sizes on both sides of each limit. The header is 156 bytes, so 4 bytes of bits need 160
// and hold at most 32 records. For the huge byte size, 156 + 0xFFFFFFFF would wrap to 155 in 32
// bits and look small enough, so the size check must not wrap.
TEST(VugBlocks, BitListRefusesWhatItDoesNotHold) {
    struct Case {
        const char* what;
        size_t size;
        uint32_t bytes, records;
        bool ok;
    } cases[] = {
        {"header only, no bits", 156, 0, 0, true},
        {"all bits present", 160, 4, 32, true},
        {"three trailing bytes of a POKE", 163, 4, 30, true},
        {"header cut", 155, 0, 0, false},
        {"bits cut", 159, 4, 8, false},
        {"huge byte size", 200, 0xFFFFFFFFu, 8, false},
        {"more records than bits", 160, 4, 33, false},
    };
    for (const Case& c : cases) {
        Bytes b(c.size, 0);
        // Both fields fit only from 144 bytes on, the record count taking offsets 140 to 143.
        if (b.size() >= 144) {
            std::memcpy(&b[132], &c.bytes, 4);
            std::memcpy(&b[140], &c.records, 4);
        }
        BitListBlock got;
        std::string why;
        EXPECT_EQ(ParseBitListBlock(b.data(), b.size(), &got, &why), c.ok) << c.what << ": " << why;
        if (!c.ok) {
            EXPECT_FALSE(why.empty()) << c.what;
        }
    }
    // A refusal must also work with no output and no reason string to write to.
    EXPECT_FALSE(ParseBitListBlock(nullptr, 0, nullptr));
}

TEST(VugBlocks, PaintWindowAndStop) {
    Bytes want;
    Put16(want, 0x2000);
    Put16(want, 1);
    Put32(want, 0x00012345);
    for (int v : {-1, 2, 300, 400}) Put32(want, uint32_t(v));
    Put16(want, 0);
    want.insert(want.end(), 2, 0);
    // 4 header bytes, 4 for the window, 16 for the rectangle, and two 2-byte tails. One byte less
    // is refused below.
    ASSERT_EQ(want.size(), 28u);
    EXPECT_EQ(BuildPaintWindowBlock(0x12345, VugRect{-1, 2, 300, 400}), want);
    uint32_t h = 0;
    VugRect r;
    ASSERT_TRUE(ParsePaintWindowBlock(want.data(), want.size(), &h, &r));
    EXPECT_EQ(h, 0x12345u);
    EXPECT_TRUE(r == (VugRect{-1, 2, 300, 400}));
    EXPECT_FALSE(ParsePaintWindowBlock(want.data(), 27, &h, &r));

    EXPECT_EQ(BuildStopBlock(), (Bytes{0x00, 0x20, 0x01, 0x00, 0x00, 0x00}));
    EXPECT_TRUE(ParseStopBlock(BuildStopBlock().data(), 6));
    EXPECT_FALSE(ParseStopBlock(BuildStopBlock().data(), 5));
}

TEST(VugBlocks, PaintDemandCarriesTheBlob) {
    const uint8_t blob[5] = {1, 2, 3, 4, 5};
    Bytes want;
    Put16(want, 0x2000);
    Put16(want, 1);
    Put32(want, 0xBEEF);
    Put32(want, 0);
    want.insert(want.end(), 6, 0);
    for (int v : {2, 2, 98, 58}) Put32(want, uint32_t(v));
    Put16(want, 13);
    Put32(want, 5);
    want.insert(want.end(), blob, blob + 5);
    want.insert(want.end(), 3, 0);
    // The fixed part is 40 bytes, then come the 5 blob bytes and 3 trailing ones. The blob thus
    // ends at 45: a size of 44 loses its last byte, and 39 cuts into the fixed part.
    ASSERT_EQ(want.size(), 5u + 43u);
    EXPECT_EQ(BuildPaintDemandBlock(0xBEEF, VugRect{2, 2, 98, 58}, blob, 5), want);

    PaintDemand d;
    ASSERT_TRUE(ParsePaintDemandBlock(want.data(), want.size(), &d));
    EXPECT_EQ(d.hWnd, 0xBEEFu);
    EXPECT_EQ(d.command, 13);
    EXPECT_EQ(d.blobSize, 5u);
    EXPECT_EQ(std::memcmp(d.blob, blob, 5), 0);
    EXPECT_TRUE(d.rect == (VugRect{2, 2, 98, 58}));
    // Cut inside the blob, and cut inside the header.
    EXPECT_FALSE(ParsePaintDemandBlock(want.data(), 44, &d));
    EXPECT_FALSE(ParsePaintDemandBlock(want.data(), 39, &d));
}

TEST(VugBlocks, DataHeaderAndProgress) {
    const uint8_t v[1] = {42};
    Bytes b = BuildDataBlock(0x3000 | 0x8000, v, 1);
    // 0x3000 | 0x8000 is 0xB000, stored as 00 B0, followed by the format 1 and the value byte.
    EXPECT_EQ(b, (Bytes{0x00, 0xB0, 0x01, 0x00, 42}));
    uint16_t flags = 0;
    ASSERT_TRUE(ParseDdeHeader(b.data(), b.size(), &flags));
    EXPECT_EQ(flags, 0xB000);
    uint8_t pc = 0;
    ASSERT_TRUE(ParseProgress(b.data(), b.size(), &pc));
    EXPECT_EQ(pc, 42);
    // Four bytes are a complete header with no progress byte after it.
    EXPECT_FALSE(ParseProgress(b.data(), 4, &pc));
    EXPECT_FALSE(ParseDdeHeader(b.data(), 3, &flags));
}

TEST(VugBlocks, Commands) {
    EXPECT_EQ(VugOpenCommand("SI01"), "[open][!][SI01]");
    EXPECT_EQ(VugOpenRecordCommand("SI01", 17), "[open][!][SI01][#][17]");
    // Exact, list 0, hits not painted; and list 2 with hits painted.
    EXPECT_EQ(VugSearchCommand(true, false, false),
              "[search][exact-yes][previous-no][keephitsifcancel-yes][painthits-no]");
    EXPECT_EQ(VugSearchCommand(false, true, true),
              "[search][exact-no][previous-yes][keephitsifcancel-yes][painthits-yes]");
    EXPECT_EQ(VugFlagsCommand(false), "[search][flagsonly][painthits-no]");
    EXPECT_EQ(VugAppendMenuCommand(false), "[appendmenu][search][Return To &Main...]");
    const std::string fr = VugAppendMenuCommand(true);
    EXPECT_EQ(fr, "[appendmenu][recherche][Retourner \xE0 &Main...]");
    // The accented letter must be the single byte 0xE0, not a UTF-8 pair. Index 34 follows 12 + 11
    // characters for the first two words and 11 for "[Retourner ".
    EXPECT_EQ(static_cast<unsigned char>(fr[34]), 0xE0);
    // The whole file name has to match, in upper or lower case; a missing extension or one wrong
    // letter does not count.
    for (const char* s : {"zudodidi.dll", "ZUDODIDI.DLL", "ZuDoDiDi.Dll"}) EXPECT_TRUE(VugLanguageFrench(s)) << s;
    for (const char* s : {"", "zudodidi", "zudodidi.dl", "xudodidi.dll"}) EXPECT_FALSE(VugLanguageFrench(s)) << s;
}

TEST(VugBlocks, SplitCommand) {
    std::vector<std::string> w;
    ASSERT_TRUE(SplitVugCommand("[open][!][SI01][#][3]", &w));
    EXPECT_EQ(w, (std::vector<std::string>{"open", "!", "SI01", "#", "3"}));
    // An empty word is legal. `w` still holds the five words from above, so the result also shows
    // that the output is replaced, not added to.
    ASSERT_TRUE(SplitVugCommand("[a][]", &w));
    EXPECT_EQ(w, (std::vector<std::string>{"a", ""}));
    for (const char* bad : {"", "open", "[open", "[open]x", "x[open]", "[op[en]", "[open]]"})
        EXPECT_FALSE(SplitVugCommand(bad, &w)) << bad;
}

}  // namespace
