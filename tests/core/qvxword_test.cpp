/*
 * Tests the RTF document writer and its PNG encoder. The writer holds one current document between
 * calls: QvxWordCreate starts it, the font, cell, text and picture calls add to it, and
 * QvxWordClose ends it and answers whether that worked. RtfFault checks the structure of a
 * finished text and WriteSmallReport plays a whole export through, after which the tests search
 * the text for control words and measurements. Sizes are in twips, 1440 to the inch.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <zlib.h>

#include "platform/qvxword.h"
#include "testutil.h"

using namespace qvx;

namespace {

// Checks the RTF's groups balance (escaped braces do not count), that it is
// one group, and that it holds only 7-bit bytes. Answers "" or the fault.
std::string RtfFault(const std::string& rtf) {
    if (rtf.compare(0, 6, "{\\rtf1") != 0)
        return "no {\\rtf1 at the start";
    int depth = 0;
    for (size_t i = 0; i < rtf.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(rtf[i]);
        if (c > 127)
            return "raw byte above 127 at " + std::to_string(i);
        // Stepping over the character after a backslash keeps escaped braces out of the count. In
        // {\rtf1 a\{b\}} the depth goes from 0 to 1 and back to 0, and the inner pair does not
        // touch it.
        if (c == '\\') {
            ++i;  // an escaped character or the first letter of a word
            continue;
        }
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            // Tested at each closing brace and not just at the end, since a brace closed too early
            // could be evened out by a later opening one.
            if (--depth < 0)
                return "unbalanced } at " + std::to_string(i);
        } else if (depth == 0 && c != '\n') {
            return "text outside the document at " + std::to_string(i);
        }
    }
    return depth == 0 ? "" : "unclosed groups: " + std::to_string(depth);
}

// A grey picture of 4 by 4 pixel squares, one byte a pixel, rows from the top without padding. The
// pixel at x = 4, y = 0 gives (1 + 0) % 2 = 1 and so 255; its left neighbour gives 0.
QvxPicture Checker(int w, int h) {
    QvxPicture p;
    p.width = w;
    p.height = h;
    p.grey.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.grey[size_t(y * w + x)] = ((x / 4 + y / 4) % 2) ? 255 : 0;
    return p;
}

// The report of the export call order: header, title row, two rows, footer.
std::string WriteSmallReport(const std::string& path) {
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and this function
    // returns a string.
    EXPECT_TRUE(QvxWordCreate(path.c_str()));
    QvxWordPageSetup(11906, 16838, 1134, 1134, 1134, 1134);
    QvxWordFont("Arial", 10, 0xC0);
    QvxWordHeader("\r\nCompound report {draft}\r\n");
    QvxWordSetOption(18);
    QvxWordFont("Arial", 10, 0x80);
    // The second argument is the cell's own width, and a 1 in the third marks the last cell of a
    // row. The table row is put together from the cells between two such marks.
    QvxWordCell("Name", 3000, 0, 0x80, nullptr);
    QvxWordFont("Arial", 10, 0x80);
    QvxWordCell("Formula", 2000, 0, 0x80, nullptr);
    QvxWordFont("Arial", 10, 0x80);
    QvxWordCell("Structure", 2000, 1, 0x80, nullptr);
    QvxWordSetOption(9);
    QvxPicture pic = Checker(24, 16);
    // The byte e9 is an accented e in Windows-1252. It must reach the file as a 7-bit escape,
    // which the report test looks for.
    const char* rows[2][2] = {{"Benzene", "C6H6"}, {"Caf\xe9ine", "C8H10N4O2"}};
    for (auto& r : rows) {
        QvxWordFont("Arial", 10, 0);
        QvxWordCell(r[0], 3000, 0, 0, nullptr);
        QvxWordFont("Arial", 10, 0x40);
        QvxWordCell(r[1], 2000, 0, 0x200, nullptr);
        QvxWordCell("", 2000, 1, 0, &pic);
    }
    QvxWordEndTable();
    QvxWordFont("Times New Roman", 12, 0);
    QvxWordFont("Times New Roman", 12, 0xC0);
    QvxWordFooter("\r\nPage footer \\ end");
    // Fetched before the close, since there is no text to be had once no document is open.
    std::string rtf = QvxWordDocumentText();
    EXPECT_TRUE(QvxWordClose());
    return rtf;
}

TEST(QvxWord, Escapes) {
    // Many inputs are split into adjacent literals because a hex escape takes in every hex digit
    // that follows: "\x82d" would be read as one number. In the report texts a pair of 82 bytes
    // encloses an inline code, so 82 d 82 opens a subscript group and 82 /d 82 closes it. A pair
    // of FF bytes encloses a tag that is to appear as text. A closing code with nothing open
    // vanishes, while a mark that forms no known code is written as an ordinary escaped byte.
    struct { const char* in; const char* want; } cases[] = {
        {"plain", "plain"},          {"a\\b", "a\\\\b"},       {"{x}", "\\{x\\}"},
        {"\xe9\xff\x80", "\\'e9\\'ff\\'80"}, {"a\r\nb", "a\\par\nb"}, {"a\nb", "a\\par\nb"},
        {"r1\fr2", "r1\\par\\page\nr2"},{"a\tb", "a\\tab b"},      {"a\x01\x1f" "b", "ab"},
        {"", ""},
        // Report texts: inline codes become groups, escaped tags their texts.
        {"H\x82" "d\x82" "2\x82/d\x82O", "H{\\sub 2}O"},
        {"x\x82u\x82" "2\x82/u\x82", "x{\\super 2}"},
        {"\x82i\x82" "a\x82/i\x82\x82" "b\x82" "b\x82/b\x82\x82" "bi\x82" "c\x82/bi\x82",
         "{\\i a}{\\b b}{\\b\\i c}"},
        {"\x82/d\x82" "a", "a"},
        {"\x82" "b\x82" "a\x82i\x82" "b", "{\\b a{\\i b}}"},
        {"\xFF" "d\xFF" "x\xFF/d\xFF\xFFi\xFF", "<d>x</d><i>"},
        {"\x82" "bx\x82", "\\'82bx\\'82"},
        {"end\x82", "end\\'82"},
        {"end\xFF" "d", "end\\'ffd"},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.want, RtfEscape(c.in)) << c.in;
    // The checker itself sees the faults it is for.
    EXPECT_EQ("", RtfFault("{\\rtf1 a\\{b\\}}\n"));
    EXPECT_NE("", RtfFault("{\\rtf1 {a}"));
    EXPECT_NE("", RtfFault("{\\rtf1 a}}"));
    EXPECT_NE("", RtfFault("{\\rtf1 \xe9}"));
    EXPECT_NE("", RtfFault("{\\rtf1 a}b"));
}

TEST(QvxWord, SmallReportIsWellFormed) {
    std::string dir = qvxtest::MakeTestDir();
    // When QVX_RTF_OUT names a path, the report is written there instead of into the test
    // directory.
    const char* keep = std::getenv("QVX_RTF_OUT");
    std::string path = keep && *keep ? keep : dir + "report.rtf";
    std::string rtf = WriteSmallReport(path);
    // The text held in memory and the bytes on disk must be the same, so the searches below speak
    // for the file too.
    EXPECT_EQ(rtf, qvxtest::ReadFile(path));
    EXPECT_EQ("", RtfFault(rtf));

    EXPECT_NE(std::string::npos, rtf.find("\\paperw11906\\paperh16838\\margl1134"));
    EXPECT_NE(std::string::npos, rtf.find("{\\f1\\fnil Arial;}"));
    EXPECT_NE(std::string::npos, rtf.find("{\\header"));
    EXPECT_NE(std::string::npos, rtf.find("Compound report \\{draft\\}"));
    EXPECT_NE(std::string::npos, rtf.find("{\\footer"));
    EXPECT_NE(std::string::npos, rtf.find("Page footer \\\\ end"));
    EXPECT_NE(std::string::npos, rtf.find("Caf\\'e9ine"));
    // Cells in order, with cumulative right edges; only the title row repeats.
    size_t name = rtf.find("Name"), benz = rtf.find("Benzene"), c8 = rtf.find("C8H10N4O2");
    ASSERT_NE(std::string::npos, name);
    EXPECT_LT(name, rtf.find("Formula"));
    EXPECT_LT(rtf.find("Formula"), benz);
    EXPECT_LT(benz, rtf.find("C6H6"));
    EXPECT_LT(rtf.find("C6H6"), c8);
    // Right edges add up the widths: 3000, then 3000 + 2000 = 5000, then 5000 + 2000 = 7000.
    EXPECT_NE(std::string::npos, rtf.find("\\cellx3000\\cellx5000\\cellx7000"));
    // Equal first and last positions mean one match or none. The next check rules out none,
    // because npos is the largest size_t and could not be less than name.
    EXPECT_EQ(rtf.find("\\trhdr"), rtf.rfind("\\trhdr"));
    EXPECT_LT(rtf.find("\\trhdr"), name);
    EXPECT_NE(std::string::npos, rtf.find("\\qr{"));
    // At 15 twips a pixel, 24 by 16 pixels become 360 by 240.
    EXPECT_NE(std::string::npos, rtf.find("\\pngblip\\picw24\\pich16\\picwgoal360\\pichgoal240"));
    size_t rows = 0;
    for (size_t p = rtf.find("\\row"); p != std::string::npos; p = rtf.find("\\row", p + 1))
        ++rows;
    EXPECT_EQ(3u, rows);
}

// A cell's picture keeps its natural width (its own, else 15 twips a
// pixel); only one wider than the cell less 140 twips is scaled down.
TEST(QvxWord, CellPictureKeepsItsNaturalWidth) {
    // A cell of 2000 leaves 2000 - 140 = 1860. The third picture would be 200 * 15 = 3000 wide, so
    // it shrinks to 1860 and its height from 1500 to 930. A given width of 480 sets the height to
    // 480 * 16 / 24 = 320. In the last case the cell of 150 would leave a mere 10, and the
    // expected width is the full 150 of the cell, with a height of 150 * 16 / 24 = 100.
    struct Case {
        int w, h;
        long natural, cell;
        const char* goal;
    } cases[] = {
        {24, 16, 0, 2000, "\\picwgoal360\\pichgoal240"},
        {24, 16, 480, 2000, "\\picwgoal480\\pichgoal320"},
        {200, 100, 0, 2000, "\\picwgoal1860\\pichgoal930"},
        {24, 16, 0, 150, "\\picwgoal150\\pichgoal100"},
    };
    for (const Case& c : cases) {
        std::string dir = qvxtest::MakeTestDir();
        ASSERT_TRUE(QvxWordCreate((dir + "p.rtf").c_str()));
        QvxPicture pic = Checker(c.w, c.h);
        // A width of 0 stands for none given, so the pixel count decides.
        pic.widthTwips = c.natural;
        QvxWordCell("", c.cell, 1, 0, &pic);
        const std::string rtf = QvxWordDocumentText();
        QvxWordClose();
        EXPECT_NE(std::string::npos, rtf.find(c.goal)) << c.goal << "\n" << rtf.substr(0, 400);
    }
}

TEST(QvxWord, PictureIsAValidPng) {
    QvxPicture pic = Checker(13, 5);
    std::string png = PngFromPicture(pic);
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(std::string("\x89PNG\r\n\x1a\n", 8), png.substr(0, 8));
    EXPECT_EQ("IHDR", png.substr(12, 4));
    // PNG numbers have their high byte first. The width stands at byte 16, after the 8 signature
    // bytes, the 4 of the chunk length and the 4 of its type.
    EXPECT_EQ(13, (uint8_t(png[16]) << 24) | (uint8_t(png[17]) << 16) | (uint8_t(png[18]) << 8) | uint8_t(png[19]));
    // IDAT right after IHDR (8 + 25 bytes): inflate it and compare the rows.
    size_t at = 33;
    uint32_t len = (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
                   (uint32_t(uint8_t(png[at + 2])) << 8) | uint8_t(png[at + 3]);
    ASSERT_EQ("IDAT", png.substr(at + 4, 4));
    // Each row is one filter byte and 13 pixels, so 5 rows take 70 bytes. The buffer has exactly
    // that size: a longer stream makes uncompress fail, and a shorter one shows in rawLen.
    std::string raw(5 * 14, '\0');
    uLongf rawLen = uLongf(raw.size());
    ASSERT_EQ(Z_OK, uncompress(reinterpret_cast<Bytef*>(&raw[0]), &rawLen,
                               reinterpret_cast<const Bytef*>(png.data() + at + 8), len));
    ASSERT_EQ(raw.size(), size_t(rawLen));
    for (int y = 0; y < 5; ++y) {
        // Filter type 0 leaves the pixels unchanged, which is why the row can be compared directly
        // with the source picture.
        EXPECT_EQ(0, raw[size_t(y * 14)]);
        EXPECT_EQ(0, std::memcmp(&raw[size_t(y * 14 + 1)], &pic.grey[size_t(y * 13)], 13));
    }
    // The last chunk has no data, so its type and 4 checksum bytes are the final 8 bytes of the
    // file.
    EXPECT_EQ("IEND", png.substr(png.size() - 8, 4));
}

TEST(QvxWord, RecordExportAndPicture) {
    std::string dir = qvxtest::MakeTestDir();
    std::string path = dir + "rec.rtf";
    ASSERT_TRUE(QvxWordCreate(path.c_str()));
    QvxWordFont("Courier New", 9, 0);
    QvxWordCell("Name", 2000, 0, 0x80, nullptr);
    QvxWordCell("Water", 6000, 1, 0, nullptr);
    QvxWordEndTable();
    QvxWordText("\r\n");
    QvxPicture pic = Checker(8, 8);
    // The width asked for here is used as it is, although 8 pixels would naturally be 120 twips
    // wide. The picture is square, so the height is 2880 as well.
    QvxWordPicture(&pic, 2880);
    QvxWordPicture(nullptr, 2880);  // nothing to draw: ignored
    QvxWordText("end of record\f");
    // A cell row the caller leaves open is still closed in the document.
    QvxWordCell("dangling", 1000, 0, 0, nullptr);
    ASSERT_TRUE(QvxWordClose());
    std::string rtf = qvxtest::ReadFile(path);
    EXPECT_EQ("", RtfFault(rtf));
    EXPECT_NE(std::string::npos, rtf.find("\\picwgoal2880\\pichgoal2880"));
    EXPECT_NE(std::string::npos, rtf.find("\\page"));
    EXPECT_NE(std::string::npos, rtf.find("dangling}\\cell"));
    // No header was set in this export, so the document must not contain even an empty one.
    EXPECT_EQ(std::string::npos, rtf.find("{\\header"));
}

TEST(QvxWord, NoDocumentAndFailures) {
    // Accepted with nothing open; the page set-up carries to the next one.
    QvxWordSetOption(9);
    QvxWordSetOption(18);
    QvxWordPageSetup(12240, 15840, 1440, 720, 1440, 720);
    QvxWordText("ignored");
    QvxWordCell("ignored", 100, 1, 0, nullptr);
    EXPECT_EQ(0, QvxWordClose());
    EXPECT_EQ("", QvxWordDocumentText());

    std::string dir = qvxtest::MakeTestDir();
    // A path whose folder is missing is refused at the start, not first at the close.
    EXPECT_EQ(0, QvxWordCreate((dir + "no/such/dir/x.rtf").c_str()));
    EXPECT_EQ(0, QvxWordCreate(""));

    std::string sub = dir + "gone/";
    std::filesystem::create_directories(sub);
    std::string path = sub + "x.rtf";
    ASSERT_TRUE(QvxWordCreate(path.c_str()));
    EXPECT_NE(std::string::npos, QvxWordDocumentText().find("\\paperw12240\\paperh15840\\margl1440\\margt720"));
    QvxWordText("text");
    // Taking the folder away while the document is open forces the close to fail. It has to answer
    // 0 and leave no file behind, and closing once more must answer 0 too.
    std::filesystem::remove_all(sub);
    EXPECT_EQ(0, QvxWordClose());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(0, QvxWordClose());
}

}  // namespace
