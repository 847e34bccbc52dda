#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/qvxword.h"
#include "print/recexport.h"
#include "testutil.h"

namespace {

using qvx::ExportRow;

// Three records over a print mask with every kind of row: a label on its
// own line, an empty line before a field, two separators in a row, one
// with only empty fields before it, two structure rows, and a long field
// at data column 30.
class FixtureSource : public qvx::ExportSource {
public:
    std::vector<ExportRow> rows() override {
        return {
            {"Name", 14, 16, 0},        {"[STRUCTURE]", 0, 0, 0},   {"Synonyms", 14, 16, 0x80},
            {"[SEPARATOR]", 0, 60, 0},  {"[SEPARATOR]", 0, 60, 0},  {"Formula", 14, 16, 0x08},
            {"[STRUCTURE]", 0, 0, 0},   {"Description", 14, 30, 0}, {"Remark", 14, 16, 0},
            {"[SEPARATOR]", 0, 60, 0},  {"Remark 2", 14, 16, 0},    {"[SEPARATOR]", 0, 60, 0},
            {"Reference", 14, 16, 0},
        };
    }
    bool loadrecord(long r) override {
        loaded.push_back(r);
        return texts.count(r) != 0;
    }
    std::string fieldtext(long r, int p) override {
        auto it = texts[r].find(p);
        return it == texts[r].end() ? "" : it->second;
    }
    bool hasstructure(long r) override { return r != 7; }
    bool structurepicture(long r, qvx::QvxPicture* out) override {
        out->width = 4;
        out->height = 2;
        out->grey = {0, 255, 0, 255, 255, 0, 255, 0};
        return true;
    }

    std::map<long, std::map<int, std::string>> texts = {
        {3,
         {{0, "Caffeine"},
          {2, "Guaranine; Methyltheobromine"},
          {5, "C8H10N4O2"},
          {7, "A white powder, " + std::string(300, 'x') + " end"},
          {12, "Merck Index 1655"}}},
        {7, {{0, "Water"}, {5, "H2O"}, {8, "\x82" "b\x82" "Pure\x82/b\x82 liquid"}}},
        {9, {{0, "Benzene"}, {7, "Aromatic"}}},
    };
    std::vector<long> loaded;
};

const std::vector<long> kRecords = {3, 5, 7, 9};  // 5 cannot be read

std::string Golden(const std::string& name, const std::string& got) {
    std::string path = qvxtest::SourcePath("tests/golden/" + name);
    if (std::getenv("QVX_UPDATE_GOLDEN")) qvxtest::WriteFile(path, got);
    return qvxtest::ReadFile(path);
}

TEST(RecordExport, TextFileGolden) {
    FixtureSource src;
    qvx::ExportWriter out;
    EXPECT_EQ(1, qvx::exportrecordrange(src, kRecords, out));
    EXPECT_EQ(kRecords, src.loaded);
    const std::string& b = out.bytes();
    EXPECT_EQ(Golden("recexport.txt", b), b);

    // Read from the bytes, not the golden file: the points that matter.
    const std::string rule = "\r\n" + std::string(70, '-') + "\r\n";
    EXPECT_EQ(0u, b.find("Name            Caffeine\r\n\r\nStructure\r\nSynonyms        \r\n"
                         "                Guaranine; Methyltheobromine\r\n" + rule + "\r\nFormula         C8H10N4O2\r\n"
                         "Description                   A white powder, "));
    EXPECT_NE(std::string::npos, b.find(std::string(300, 'x') + " end\r\n"));  // whole
    size_t first = b.find('\f');
    ASSERT_NE(std::string::npos, first);
    size_t structures = 0;  // two structure rows, one structure
    for (size_t p = b.find("Structure"); p < first; p = b.find("Structure", p + 1)) ++structures;
    EXPECT_EQ(1u, structures);
    // Water: no structure, the style codes dropped, one rule for two with
    // only empty fields between.
    std::string water = b.substr(first + 1, b.find('\f', first + 1) - first - 1);
    EXPECT_EQ("Name            Water\r\n" + rule + "\r\nFormula         H2O\r\nRemark          Pure liquid\r\n" + rule,
              water);
    EXPECT_EQ('\f', b.back());
    EXPECT_EQ(3, std::count(b.begin(), b.end(), '\f'));
    EXPECT_EQ(std::string::npos, b.find('\x82'));
}

TEST(RecordExport, DocumentGolden) {
    qvxtest::ScopedPortableHost host;
    std::string dir = qvxtest::MakeTestDir();
    std::string path = dir + "records.rtf";
    FixtureSource src;
    qvx::ExportDocument doc;
    doc.wordFont = "Arial";
    doc.wordPoints = 10;
    qvx::ExportPage page = qvx::exportpage(0, 0, true, [](const std::string&) { return std::string(); }, &doc);
    EXPECT_EQ(1440, doc.labelWidth);
    EXPECT_EQ(11906 - 3 * 1440, doc.valueWidth);
    EXPECT_EQ("", qvx::exportrecordfile(path, true, src, kRecords, doc, page, "Printed by QVX"));
    std::string rtf = qvxtest::ReadFile(path);
    EXPECT_EQ(Golden("recexport.rtf", rtf), rtf);
    EXPECT_NE(std::string::npos, rtf.find("Caffeine"));
    EXPECT_NE(std::string::npos, rtf.find("{\\footer"));
    EXPECT_NE(std::string::npos, rtf.find("\\pict"));
}

TEST(RecordExport, BlankRunsBecomeTabsWithAProportionalFontOnly) {
    const std::string eight = "Melting point" + std::string(8, ' ') + "238 C";
    struct Case {
        std::string text;
        bool proportional;
        std::string sent;
    } cases[] = {
        {eight, true, "Melting point\t238 C"},
        {eight, false, eight},
        {"a   b    c" + std::string(9, ' ') + "d", true, "a   b\tc\t\td"},
        {std::string(101, ' '), true, std::string(101, ' ')},  // over 100 bytes: as it is
        {std::string(100, ' '), true, std::string(13, '\t')},
    };
    for (const Case& c : cases) EXPECT_EQ(c.sent, qvx::exporttabs(c.text, c.proportional)) << c.text;
}

TEST(RecordExport, PageAndColumnWidths) {
    std::map<std::string, std::string> keys = {
        {"Units", "CM"}, {"Left", "2.54"}, {"Right", ""}, {"Top", "-1"}, {"ExportFieldWidth", "2000"}};
    auto get = [&](const std::string& k) { return keys.count(k) ? keys[k] : std::string(); };
    qvx::ExportDocument doc;
    qvx::ExportPage p = qvx::exportpage(12240, 15840, true, get, &doc);
    EXPECT_EQ(1440, p.left);
    EXPECT_EQ(566, p.right);
    EXPECT_EQ(0, p.top);
    EXPECT_EQ(566, p.bottom);
    EXPECT_EQ(2000, doc.labelWidth);
    EXPECT_EQ(12240 - 2000 - 1440 - 566, doc.valueWidth);
    p = qvx::exportpage(12240, 15840, false, get, &doc);
    EXPECT_EQ(15840, p.width);
    keys["ExportFieldWidth"] = "11000";
    qvx::exportpage(12240, 15840, true, get, &doc);
    EXPECT_EQ(1440, doc.valueWidth);
}

// A failed export leaves the file it was to replace as it was, and no
// partial file beside it.
TEST(RecordExport, FailuresKeepTheEarlierFile) {
    qvxtest::ScopedPortableHost host;
    std::string dir = qvxtest::MakeTestDir();
    const std::string before = "an earlier export\r\n\f";
    auto others = [&](const std::string& keep) {
        int n = 0;
        for (auto& e : std::filesystem::directory_iterator(dir)) n += e.path().filename() != keep;
        return n;
    };
    qvx::ExportDocument doc;
    qvx::ExportPage page;
    for (bool document : {false, true}) {
        SCOPED_TRACE(document ? "document" : "text");
        std::string name = document ? "old.rtf" : "old.txt";
        std::string path = dir + name;
        qvxtest::WriteFile(path, before);
        FixtureSource src;
        EXPECT_EQ(document ? "Unable to create word file" : "Unable to create file",
                  qvx::exportrecordfile(dir + "no/such/dir/" + name, document, src, kRecords, doc, page, ""));
        host->saveFailsAfter = 100;
        EXPECT_EQ("Error writing file", qvx::exportrecordfile(path, document, src, kRecords, doc, page, ""));
        EXPECT_EQ(before, qvxtest::ReadFile(path));
        EXPECT_EQ(0, others(name));
        host->saveFailsAfter = -1;
        EXPECT_EQ("", qvx::exportrecordfile(path, document, src, kRecords, doc, page, ""));
        EXPECT_NE(before, qvxtest::ReadFile(path));
        EXPECT_EQ(0, others(name));
        std::filesystem::remove(path);
    }
}

}  // namespace
