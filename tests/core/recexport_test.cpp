#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/qvxword.h"
#include "config/ini.h"
#include "config/prefs.h"
#include "print/exporttext.h"
#include "print/recexport.h"
#include "testutil.h"

namespace {

// Three readable records over a print mask with every kind of row: two
// separators in a row, one with only empty fields before it, two structure
// rows. Fields write "LABEL=TEXT" lines (the report field writers have
// their own tests); record 5 cannot be read, record 7 has no structure.
class FixtureSource : public qvx::ExportSource {
public:
    std::vector<qvx::ExportRow> rows() override {
        return {{"Name"},        {"[STRUCTURE]"}, {"Synonyms"}, {"[SEPARATOR]"}, {"[SEPARATOR]"},
                {"Formula"},     {"[STRUCTURE]"}, {"Remark"},   {"[SEPARATOR]"}, {"Remark 2"},
                {"[SEPARATOR]"}, {"Reference"}};
    }
    bool loadrecord(long r) override {
        loaded.push_back(r);
        return texts.count(r) != 0;
    }
    bool writefield(long r, int p, bool document) override {
        auto it = texts[r].find(p);
        if (it == texts[r].end()) return false;
        const std::string label = rows()[size_t(p)].label;
        if (!document) {
            qvx::writeexporttext(label + "=" + it->second + "\r\n");
        } else {
            qvx::QvxWordCell(label.c_str(), qvx::nExportLabelWidth, 0, 0, nullptr);
            qvx::QvxWordCell(it->second.c_str(), qvx::nExportValueWidth, 1, 0, nullptr);
            qvx::QvxWordEndTable();
        }
        return true;
    }
    bool hasstructure(long r) override { return r != 7; }
    bool structurepicture(long r, qvx::QvxPicture* out) override {
        if (!pictures) return false;
        out->width = 4;
        out->height = 2;
        out->grey = {0, 255, 0, 255, 255, 0, 255, 0};
        return true;
    }

    std::map<long, std::map<int, std::string>> texts = {
        {3, {{0, "Caffeine"}, {2, "Guaranine"}, {5, "C8H10N4O2"}, {11, "Merck Index 1655"}}},
        {7, {{0, "Water"}, {5, "H2O"}, {7, "Pure"}}},
        {9, {{0, "Benzene"}}},
    };
    std::vector<long> loaded;
    bool pictures = true;
};

const std::vector<long> kRecords = {3, 5, 7, 9};

TEST(RecordExport, RecordLoopInText) {
    qvxtest::ScopedPortableHost host;
    std::string dir = qvxtest::MakeTestDir();
    FixtureSource src;
    EXPECT_EQ("", qvx::exportrecordfile(dir + "x.txt", false, src, kRecords, nullptr));
    EXPECT_EQ(kRecords, src.loaded);
    const std::string rule = "\r\n" + std::string(70, '-') + "\r\n";
    EXPECT_EQ(
        // Two structure rows give one structure; two rules in a row one rule.
        "Name=Caffeine\r\n" "\r\nStructure\r\n" "Synonyms=Guaranine\r\n" + rule + "Formula=C8H10N4O2\r\n" + rule +
            "Reference=Merck Index 1655\r\n\f"
            // No structure; a rule after only empty fields follows another.
            "Name=Water\r\n" + rule + "Formula=H2O\r\n" "Remark=Pure\r\n" + rule + "\f"
            // The separator flag holds across records.
            "Name=Benzene\r\n" "\r\nStructure\r\n" + rule + "\f",
        qvxtest::ReadFile(dir + "x.txt"));
}

TEST(RecordExport, RecordLoopInADocument) {
    qvxtest::ScopedPortableHost host;
    std::string dir = qvxtest::MakeTestDir();
    FixtureSource src;
    qvxtest::WriteFile(dir + "footer.txt", "Printed by QVX\n");
    std::snprintf(qvx::InitSettings.szFooterFile, sizeof qvx::InitSettings.szFooterFile, "%s",
                  (dir + "footer.txt").c_str());
    const std::string prefs = qvx::szPrefsIniFile;
    std::snprintf(qvx::szPrefsIniFile, sizeof qvx::szPrefsIniFile, "%s", (dir + "prefs.ini").c_str());
    EXPECT_EQ("", qvx::exportrecordfile(dir + "x.rtf", true, src, kRecords, nullptr));
    qvx::InitSettings.szFooterFile[0] = 0;
    std::snprintf(qvx::szPrefsIniFile, sizeof qvx::szPrefsIniFile, "%s", prefs.c_str());
    EXPECT_EQ(1440, qvx::nExportLabelWidth);
    EXPECT_EQ(11906 - 3 * 1440, qvx::nExportValueWidth);
    std::string rtf = qvxtest::ReadFile(dir + "x.rtf");
    EXPECT_NE(std::string::npos, rtf.find("\\paperw11906\\paperh16838\\margl1440"));
    EXPECT_NE(std::string::npos, rtf.find("{\\footer"));
    EXPECT_NE(std::string::npos, rtf.find("Printed by QVX"));
    size_t pict = rtf.find("\\pict"), count = 0;
    for (size_t p = pict; p != std::string::npos; p = rtf.find("\\pict", p + 1)) ++count;
    EXPECT_EQ(2u, count);  // Caffeine and Benzene
    EXPECT_LT(rtf.find("Structure}"), pict);
    count = 0;
    for (size_t p = rtf.find("\\page"); p != std::string::npos; p = rtf.find("\\page", p + 1)) ++count;
    EXPECT_EQ(3u, count);
    // Without a picture there is no structure row.
    src.pictures = false;
    EXPECT_EQ("", qvx::exportrecordfile(dir + "y.rtf", true, src, kRecords, nullptr));
    EXPECT_EQ(std::string::npos, qvxtest::ReadFile(dir + "y.rtf").find("Structure"));
}

// Running text of a record export document: with a proportional word font
// a short text's eight blanks become a tab; with a fixed one they stay.
TEST(RecordExport, BlankRunsBecomeTabsWithAProportionalFontOnly) {
    qvxtest::ScopedPortableHost host;
    std::string dir = qvxtest::MakeTestDir();
    const std::string eight = "Melting" + std::string(8, ' ') + "238";
    const std::string longer = eight + std::string(100, 'x');
    for (int proportional : {1, 0}) {
        ASSERT_TRUE(qvx::QvxWordCreate((dir + "t.rtf").c_str()));
        qvx::nExportKind = qvx::kExportDocument;
        qvx::bWordFontProportional = proportional;
        qvx::writeexporttext(eight);
        qvx::writeexporttext(longer);  // over 100 bytes: as it is
        std::string rtf = qvx::QvxWordDocumentText();
        qvx::QvxWordClose();
        qvx::nExportKind = qvx::kExportText;
        qvx::bWordFontProportional = 0;
        EXPECT_EQ(proportional != 0, rtf.find("Melting\\tab 238") != std::string::npos) << rtf;
        EXPECT_EQ(proportional == 0, rtf.find(eight + "}") != std::string::npos) << rtf;
        EXPECT_NE(std::string::npos, rtf.find(longer));
    }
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
    for (bool document : {false, true}) {
        SCOPED_TRACE(document ? "document" : "text");
        std::string name = document ? "old.rtf" : "old.txt";
        std::string path = dir + name;
        qvxtest::WriteFile(path, before);
        FixtureSource src;
        EXPECT_EQ(document ? "Unable to create word file" : "Unable to create file",
                  qvx::exportrecordfile(dir + "no/such/dir/" + name, document, src, kRecords, nullptr));
        host->saveFailsAfter = 100;
        EXPECT_EQ("Error writing file", qvx::exportrecordfile(path, document, src, kRecords, nullptr));
        EXPECT_EQ(before, qvxtest::ReadFile(path));
        EXPECT_EQ(0, others(name));
        host->saveFailsAfter = -1;
        EXPECT_EQ("", qvx::exportrecordfile(path, document, src, kRecords, nullptr));
        EXPECT_NE(before, qvxtest::ReadFile(path));
        EXPECT_EQ(0, others(name));
        std::filesystem::remove(path);
    }
    EXPECT_EQ(qvx::kExportText, qvx::nExportKind);
    EXPECT_EQ(nullptr, qvx::pExportBuffer);
}

}  // namespace
