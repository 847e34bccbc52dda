// TOC type lists and long names: display lines with accents, marks and type
// prefixes; the long-name index over real line ends (LF alone, long lines,
// a last line without an end); type lists past their limits; the builder's
// TOC files byte for byte; the TOC list of a built edition-2 set in the
// browse list with its codes kept.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "builtset.h"
#include "support/resource.h"
#include "textdb/browse.h"
#include "textdb/toc.h"

namespace {

using namespace qvx;

std::string Raw(const std::string& code, const std::string& text) { return "    " + code + text + "\r\n"; }

TEST(TocLongNames, DisplayLines) {
    const std::vector<std::string> types = {"AB    Abbey", "AC    Acids", "NA    Amines", "N"};
    struct Case {
        const char* code;
        std::string raw;
        std::string shown;
    };
    const Case cases[] = {
        // The type line's name, the code, then the text: ^e is 0xE5 and "~x" goes.
        {"ABC123", Raw("ABC123", "^ecole ~xno. 1"), "Abbey ABC123 \xE5" "cole no. 1"},
        {"ABC123", Raw("ABC123", "^cther"), "Abbey ABC123 \xE5ther"},
        // Markup to text; every mark goes with the character after it.
        {"AC0001", Raw("AC0001", "<b>Bold</b> &xone _xtwo |xthree @xfour"), "Acids AC0001 Bold one two three four"},
        // A mark at the end goes alone; a '^' before any other letter stays.
        {"NA0001", Raw("NA0001", "amines^o ^^x~"), "Amines NA0001 amines^o ^\xE8"},
        // No type line for the code's first two characters: no prefix.
        {"XY0001", Raw("XY0001", "plain"), "XY0001 plain"},
        {"NB0001", Raw("NB0001", "LF only\n"), "NB0001 LF only"},
        // A line without text, and one too short for its code.
        {"AC0002", "    AC0002\r\n", "Acids AC0002 "},
        {"AC", "    AC\n", "Acids AC "},
    };
    for (const Case& c : cases) EXPECT_EQ(c.shown, toclongnameline(c.code, c.raw, types)) << c.raw;

    // Every accent code, and the display line cut to the buffer.
    const char letters[] = "abcdefghijklmnpqrstuvwxzDFGJLPQRSUVWX";
    const unsigned char chars[] = {0xE1, 0xE2, 0xE5, 0xE4, 0xE5, 0xE6, 0xE7, 0xF9, 0xE9, 0xEA, 0xEB, 0xEC, 0xED,
                                   0xEE, 0xF0, 0xF8, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xE8, 0xFA, 0xC4, 0xC6,
                                   0xC7, 0xCA, 0xCC, 0xD0, 0xD8, 0xD2, 0xD3, 0xD5, 0xD6, 0xD7, 0xC8};
    ASSERT_EQ(sizeof chars, std::strlen(letters));
    std::string coded, want;
    for (size_t i = 0; i < sizeof chars; ++i) {
        coded += std::string("^") + letters[i];
        want += char(chars[i]);
    }
    EXPECT_EQ("XY0001 " + want + "^o^y", toclongnameline("XY0001", Raw("XY0001", coded + "^o^y"), types));
    const std::string longName = toclongnameline("AB0001", Raw("AB0001", std::string(600, 'x')), types);
    EXPECT_EQ(kTocLongNameMax, longName.size());
    EXPECT_EQ("Abbey AB0001 xxx", longName.substr(0, 16));
}

// The index over a file written here: each entry's line from its real
// offset, also after an LF-only line and a line of 600 bytes.
TEST(TocLongNames, IndexFollowsRealLineEnds) {
    qvxtest::ScopedPortableHost host;
    const std::string dir = qvxtest::MakeTestDir();
    const std::string path = dir + "TOCN.LON";
    const std::string big = "    NB0002" + std::string(590, 'b') + "\r\n";
    qvxtest::WriteFile(path, "    NA0001first\n" + big + "    NB0003after the long line\r\n    NB0001\xff" "dup\r\n"
                             "    NB0001second of the same code\r\n    NC0001last, no line end");
    TocLongNames names;
    ASSERT_TRUE(names.Attach(nullptr, std::fopen(path.c_str(), "rb")));
    ASSERT_EQ(6u, names.Entries().size());
    EXPECT_STREQ("NB0003", names.Entries()[2].code);
    EXPECT_EQ(16u + big.size(), names.Entries()[2].offset);
    struct Case {
        const char* code;
        int found;
        std::string raw;
    };
    const Case cases[] = {
        {"NA0001", 1, "    NA0001first\n"},
        {"NB0003", 1, "    NB0003after the long line\r\n"},
        {"NB0001", 1, "    NB0001\xff" "dup\r\n"},  // the first of equal codes
        {"NC0001", 1, "    NC0001last, no line end"},
        {"NB0002", 1, big.substr(0, kTocLongNameMax)},
        {"ZZ0000", 0, ""},
        {"NA000", 0, ""},
        {"NA00011", 0, ""},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        std::string raw;
        EXPECT_EQ(c.found, names.Read(nullptr, c.code, &raw)) << c.code;
        if (c.found == 1) {
            EXPECT_EQ(c.raw, raw) << c.code;
        }
    }
    EXPECT_TRUE(host->messages.empty());

    // The file cut short after the index was built: message 179 with the
    // name (a file long enough that the line is not in the stream's buffer).
    names.Close();
    qvxtest::WriteFile(path, "    NA0001first\n" + big + "    NB0003after\r\n    NZ0001" + std::string(70000, 'z'));
    ASSERT_TRUE(names.Attach(nullptr, std::fopen(path.c_str(), "rb")));
    qvxtest::WriteFile(path, "    NA0001first\n");
    std::string raw;
    EXPECT_EQ(-1, names.Read(nullptr, "NB0003", &raw));
    ASSERT_EQ(1u, host->messages.size());
    EXPECT_EQ(179, host->messages[0].number);
    EXPECT_NE(std::string::npos, host->messages[0].text.find("TOCN.LON"));
    names.Close();
    EXPECT_FALSE(names.IsOpen());
    EXPECT_EQ(0, names.Read(nullptr, "NA0001", &raw));
}

TEST(TocTypeList, LimitsAndMarkup) {
    std::string bytes;
    for (int i = 0; i < 70; ++i) bytes += "N" + std::string(1, char('A' + i % 26)) + "    Entry " + std::to_string(i) + "\r\n";
    std::vector<std::string> lines = parsetoctypelist(bytes);
    ASSERT_EQ(size_t(kTocTypeLinesMax), lines.size());
    EXPECT_EQ("NL    Entry 63", lines[63]);

    lines = parsetoctypelist("AB    <i>Abbey</i> &amp; sons\nAC    " + std::string(200, 'c') + "\r\n\nA<b>D</b>    a < b & c\n");
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ("AB    Abbey  sons", lines[0]);
    EXPECT_EQ("AC    " + std::string(kTocTypeLineMax - 6, 'c'), lines[1]);
    EXPECT_EQ("", lines[2]);
    EXPECT_EQ("AD    a < b & c", lines[3]);
    EXPECT_EQ("a  c", removetocmarkup("a <x> c"));
}

// Types offered by [TOC]'s letters; entries and codes of each type, 0 past
// the type's last line.
TEST(TocTypeList, EntriesAndCodes) {
    settoctypelines({"AB    Abbey", "AC    Acids", "NA    Amines", "NB    Bases", "AD", "X"});
    struct Case {
        int type, sel;
        uint8_t code;
    };
    const Case cases[] = {
        {0, 0, 'B'}, {0, 1, 'C'}, {0, 2, 'D'}, {0, 3, 0}, {2, 1, 'B'}, {2, 2, 0}, {1, 0, 0},
        {5, 0, 0},   {0, -1, 0},  {6, 0, 0},   {-1, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.code, tocntypecode(c.type, c.sel)) << c.type << " " << c.sel;
    EXPECT_EQ((std::vector<std::string>{"Abbey", "Acids", ""}), toctypeentries(0));
    EXPECT_TRUE(toctypeentries(1).empty());
    EXPECT_EQ(2, toctypefirstline(2));
    EXPECT_EQ(-1, toctypefirstline(1));
    EXPECT_EQ(5, toctypefirstline(5));

    std::memset(DbSpec.szTocLetters, 0, sizeof DbSpec.szTocLetters);
    for (int t = 0; t < kTocTypes; ++t) EXPECT_TRUE(toctypeoffered(t));
    std::strcpy(DbSpec.szTocLetters, "AN");
    const bool offered[] = {true, false, true, false, false, false};
    for (int t = 0; t < kTocTypes; ++t) EXPECT_EQ(offered[t], toctypeoffered(t)) << t;
    EXPECT_FALSE(toctypeoffered(6));
    std::memset(DbSpec.szTocLetters, 0, sizeof DbSpec.szTocLetters);
    settoctypelines({});
}

// A three-line [toc] description gives these files, byte for byte.
TEST(TocBuilder, FilesOfADescription) {
    qvxtools::BuiltDataSet b = qvxtest::BuildSet(qvxtest::SmallSet(
        1, "[toc]\ntype A B : Abbey\nlong AB0001 : Abbey works ^ecole\nlong AB0002 :\\x7e\n", "wyl-bliv"));
    EXPECT_EQ("AB    Abbey\r\n", qvxtest::ReadFile(b.dir + "TOCN.TYP"));
    EXPECT_EQ("    AB0001Abbey works ^ecole\r\n    AB0002~\r\n", qvxtest::ReadFile(b.dir + "TOCN.LON"));
    qvxtools::DataSetDescription d;
    std::string error;
    EXPECT_FALSE(qvxtools::ParseDataSet(qvxtest::SmallSet(1, "[toc]\nlong AB01 : short\n"), &d, &error));
    EXPECT_NE(std::string::npos, error.find("six characters")) << error;
    EXPECT_FALSE(qvxtools::ParseDataSet(qvxtest::SmallSet(1, "[toc]\ntype AB C : x\n"), &d, &error));
    EXPECT_FALSE(qvxtools::ParseDataSet(qvxtest::SmallSet(1, "[toc]\ntype A B Abbey\n"), &d, &error));
}

// The fixture: its TOC lists in the browse list, each line showing its
// code's long name and keeping the code.
class TocSet : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(1, qvxtest::BuildAndOpen(qvxtest::ReadFile(qvxtest::SourcePath("tests/data/toc.qds")), &built));
    }
    void TearDown() override {
        freetocnlongnames();
        nTocType = 0;
    }
    qvxtest::ScopedPortableHost host;
    qvxtools::BuiltDataSet built;
};

TEST_F(TocSet, TypeListsShowLongNames) {
    // A list per offered letter in place of TOCN's ordinary second list.
    for (const char* f : {"TOCNA.l01", "TOCNA.k01", "TOCNN.l01", "TOCNN.k01"})
        EXPECT_TRUE(std::filesystem::exists(built.dir + f)) << f;
    for (const std::string& f : {built.dir + "TOCNB.l01", built.base + ".l01", built.base + ".k01"})
        EXPECT_FALSE(std::filesystem::exists(f)) << f;
    EXPECT_TRUE(std::filesystem::exists(built.base + ".w01"));
    ASSERT_EQ(1, DbSpec.nTocnIndex);
    EXPECT_STREQ("AN", DbSpec.szTocLetters);
    ASSERT_EQ(1, readtoctypelist(nullptr));
    EXPECT_EQ((std::vector<std::string>{"Amines", "Bases", "Colours"}), toctypeentries(2));
    nTocType = 2;
    BrowseSettings s = browsesettingsof(1, kBrowseListSecond);
    EXPECT_TRUE(s.tocList);
    // Beside the Text files (whose folder the INIT reader may give in other case).
    auto lower = [](std::string t) {
        for (char& c : t) c = char(std::tolower(static_cast<unsigned char>(c)));
        return t;
    };
    EXPECT_EQ(lower(datapath(built.dir + "TOCNN.l01")), lower(s.flatPath));
    EXPECT_EQ(lower(datapath(built.dir + "TOCNN.k01")), lower(s.treePath));
    EXPECT_EQ("TOCNN.l01", s.flatPath.substr(s.flatPath.size() - 9));
    EXPECT_FALSE(browsesettingsof(1, kBrowseListFirst).tocList);
    EXPECT_FALSE(browsesettingsof(0, kBrowseListSecond).tocList);

    BrowseListFiles list;
    ASSERT_TRUE(list.Open(s));
    EXPECT_EQ(155, list.Count(false));
    // Without the long names, the codes.
    EXPECT_EQ("1      NA0001", list.Line(0, 0));
    ASSERT_EQ(1, loadtocnlongnames(nullptr));
    const int32_t at = list.Find("NB") - 1;
    EXPECT_EQ(3, at);
    EXPECT_EQ("1      Bases NB0001 Natural base no. 1", list.Line(at, 0));
    EXPECT_EQ("1      Bases NB0002 Natural base no. 2", list.Line(at + 1, 1));
    EXPECT_EQ("1      Bases NB0003 Natural base no. 3", list.Line(at + 2, 2));
    EXPECT_EQ("NB0001", tocnlinecode(0));
    EXPECT_EQ("NB0002", tocnlinecode(1));
    EXPECT_EQ("NB0003", tocnlinecode(2));
    EXPECT_EQ("1      Amines NA0001 Primary amines and salts", list.Line(0, 0));
    EXPECT_EQ("NA0001", tocnlinecode(0));
    EXPECT_EQ("1      Colours NC0002 Pigments", list.Line(154, 0));

    // A code without a long name shows and keeps itself.
    char out[512] = "unchanged";
    EXPECT_EQ(1, gettocnlongname(nullptr, "ZZ0000", out, 5));
    EXPECT_STREQ("unchanged", out);
    EXPECT_EQ("", tocnlinecode(5));
    freetocnlongnames();
    EXPECT_EQ("", tocnlinecode(0));
    EXPECT_TRUE(host->messages.empty());
}

// The long-name line is cut to the display line.
TEST_F(TocSet, LongNameCutToTheLine) {
    ASSERT_EQ(1, readtoctypelist(nullptr));
    std::string lon = qvxtest::ReadFile(built.dir + "TOCN.LON");
    lon.insert(lon.find("    NA0001") + 10, std::string(400, 'y'));
    qvxtest::WriteFile(built.dir + "TOCN.LON", lon);
    ASSERT_EQ(1, loadtocnlongnames(nullptr));
    nTocType = 2;
    BrowseListFiles list;
    ASSERT_TRUE(list.Open(browsesettingsof(1, kBrowseListSecond)));
    const std::string line = list.Line(0, 0);
    EXPECT_EQ(kBrowseLineMax, line.size());
    EXPECT_EQ("1      Amines NA0001 yyy", line.substr(0, 24));
    EXPECT_EQ("NA0001", tocnlinecode(0));
}

// Missing files: message 80 with the path, nothing loaded.
TEST_F(TocSet, MissingFiles) {
    std::remove((built.dir + "TOCN.TYP").c_str());
    std::remove((built.dir + "TOCN.LON").c_str());
    EXPECT_EQ(0, readtoctypelist(nullptr));
    EXPECT_EQ(0, loadtocnlongnames(nullptr));
    EXPECT_FALSE(tocnlongnamesloaded());
    ASSERT_EQ(2u, host->messages.size());
    EXPECT_EQ(80, host->messages[0].number);
    EXPECT_NE(std::string::npos, host->messages[0].text.find(toctypelistpath()));
    EXPECT_NE(std::string::npos, toctypelistpath().find("TOCN.TYP"));
    EXPECT_EQ(80, host->messages[1].number);
    EXPECT_NE(std::string::npos, host->messages[1].text.find("TOCN.LON"));
}

}  // namespace
