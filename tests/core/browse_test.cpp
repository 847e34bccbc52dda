// Browse lists on built data sets: the flat list in both KEY_EXTRA forms
// and the Update form give the same positions for typed terms; lines show
// counts and terms turned back from their key forms; bad files are refused
// or read as far as they go.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "builtset.h"
#include "support/resource.h"
#include "textdb/browse.h"
#include "textdb/titlexp.h"
#include "tools/lib/dataset_browse.h"

namespace {

using namespace qvx;

// Indexes (browse file numbers): 0 NAME (names, both lists), 1 NUM (numbers
// among text), 2 PLAIN (text only, second list), 3 MW (decimals), 4 T
// (decimals, SIGNED 300), 5 YR (offset integers, 1900).
std::string Fixture(const std::string& dataset, const std::string& init = "") {
    return "[dataset]\nbase = b\ntype = wyl-talvo\nindexes = yes\nindexkeysize = 20\nbrowsekeysize = 20\n" + dataset +
           "[index NAME]\nsizes = 30 1 1\ntype = B\nreorder = 2\n"
           "[index NUM]\nsizes = 20 1 1\ntype = B\n"
           "[index PLAIN]\nsizes = 20 1 1\ntype = L\n"
           "[index MW]\nsizes = 10 1 1\ntype = FP02\nindexkeysize = 10\n"
           "[index T]\nsizes = 10 1 1\ntype = FP01\nsigned = 300\nindexkeysize = 10\n"
           "[index YR]\nsizes = 4 1 1\ntype = S019\nindexkeysize = 4\n"
           "[mask search 1 ini]\nrow NAME : Name\nrow NUM : Number\nrow PLAIN : Plain\nrow MW : Weight\n"
           "row T : Temperature\nrow YR : Year\n"
           "[init]\n" + init +
           "[record]\nNAME = 2,4-Dinitrophenol\nNUM = 42\nPLAIN = (+)-Carvone\nMW = 100.09\nT = -248.6\nYR = 85\n"
           "[record]\nNAME = cis-2-Butene\nNUM = 7\nPLAIN = 5-Nonene\nMW = 100.20\nT = 0.0\nYR = 99\n"
           "[record]\nNAME = 1,3-Butadiene\nNUM = 123\nPLAIN = Alpha\nMW = 5.5\nT = 100.0\nYR = 101\n"
           "[record]\nNAME = Benzene\nNUM = Alpha\nMW = 106.17\nT = -5\n"
           "[record]\nNAME = BENZENE\nMW = 106.17\n"
           "[record]\nNAME = trans-2-Butene\nMW = 106.17\n"
           "[record]\nNAME = Benzoic acid\nMW = 18.02\n";
}

enum Form { kExtra1, kExtra0, kUpdate };
const char* const kFormNames[] = {"KEY_EXTRA 1", "KEY_EXTRA 0", "Update"};

void Open(Form f) {
    const char* dataset = f == kUpdate ? "update = yes\n" : "";
    const char* init = f == kExtra0 ? "set [INIT] KEY_EXTRA = 0\n" : "";
    ASSERT_EQ(1, qvxtest::BuildAndOpen(Fixture(dataset, init)));
}

struct PositionCase {
    int browseFile;
    int list;
    const char* typed;
    int32_t found;       // findindex
    int32_t foundExtra0; // with KEY_EXTRA 0, when it differs (-2: the same)
};

// Orders (0-based): NAME BENZENE (2 records), BENZOICACID, BUTADIENE13,
// BUTENE2 (cis), BUTENE2 (trans), DINITROPHENOL24; NUM 7, 42, 123, ALPHA;
// PLAIN (+)-CARVONE, 5-NONENE, ALPHA; MW 5.50, 18.02, 100.09, 100.20,
// 106.17; T -248.6, -5.0, 0.0, 100.0; YR 85, 99, 101.
const PositionCase kPositions[] = {
    {0, kBrowseListFirst, "benz", 1, -2},
    {0, kBrowseListFirst, "butadiene", 3, -2},
    {0, kBrowseListFirst, "2-butene", 4, -2},        // locants come last: BUTENE2
    {0, kBrowseListFirst, "trans-2-Butene", 4, -2},  // the first of equal keys
    {0, kBrowseListSecond, "dinitrophenol", 6, -2},
    {0, kBrowseListFirst, "zzz", 6, -2},             // beyond the end: the last term
    {0, kBrowseListFirst, "", -1, -2},
    // Right-justified numbers: 42 lands on blanks and 42.
    {1, kBrowseListFirst, "42", 2, -2},
    {1, kBrowseListFirst, "8", 2, -2},
    {1, kBrowseListSecond, "alp", 4, -2},
    // No justified numbers in the list: 42 looked up as text.
    {2, kBrowseListSecond, "42", 2, -2},
    {2, kBrowseListSecond, "(", 1, -2},
    // Decimals: typed values meet the key form; "-" is the top.
    {3, kBrowseListFirst, "100", 3, -2},
    {3, kBrowseListFirst, "106.17", 5, -2},
    {3, kBrowseListFirst, "-", 0, -2},
    {3, kBrowseListFirst, "1", 1, -2},               // not above the first key
    {3, kBrowseListFirst, "999", 5, -2},             // not below the last key
    {3, kBrowseListFirst, "-5", 2, 1},               // a negative number: the first key
    {4, kBrowseListFirst, "-250", 1, -2},
    {4, kBrowseListFirst, "-300", 1, -2},
    {4, kBrowseListFirst, "1000", 4, -2},
    {5, kBrowseListFirst, "99", 2, -2},
    {5, kBrowseListFirst, "100", 3, -2},
};

TEST(BrowseList, TypedTermsLandAlikeInEveryForm) {
    qvxtest::ScopedPortableHost host;
    for (Form f : {kExtra1, kExtra0, kUpdate}) {
        Open(f);
        for (const PositionCase& c : kPositions) {
            BrowseListFiles list;
            ASSERT_TRUE(list.Open(browsesettingsof(c.browseFile, c.list))) << kFormNames[f];
            int32_t want = f == kExtra0 && c.foundExtra0 != -2 ? c.foundExtra0 : c.found;
            EXPECT_EQ(want, list.Find(c.typed)) << kFormNames[f] << ": " << c.typed << " in list " << c.browseFile;
        }
    }
}

struct LineCase {
    int browseFile;
    int32_t term;
    const char* flat;    // the line of the flat forms
    const char* update;  // the line of the Update form
};

const LineCase kLines[] = {
    {0, 0, "2      Benzene", "2      BENZENE"},
    {0, 2, "1      1,3-Butadiene", "1      BUTADIENE13"},
    {1, 0, "1      7", "1      7"},
    {3, 0, "1      5.50", "1      5.50"},
    {3, 4, "3      106.17", "3      106.17"},
    {4, 0, "1      -248.6", "1      -248.6"},
    {4, 2, "1      0.0", "1      0.0"},
    {5, 2, "1      101", "1      101"},
};

TEST(BrowseList, LinesShowCountsAndTerms) {
    qvxtest::ScopedPortableHost host;
    for (Form f : {kExtra1, kExtra0, kUpdate}) {
        Open(f);
        for (const LineCase& c : kLines) {
            BrowseListFiles list;
            ASSERT_TRUE(list.Open(browsesettingsof(c.browseFile, kBrowseListFirst)));
            EXPECT_EQ(f == kUpdate ? c.update : c.flat, list.Line(c.term, 0)) << kFormNames[f];
        }
        // A page read line by line follows the first line's term.
        BrowseListFiles list;
        ASSERT_TRUE(list.Open(browsesettingsof(3, kBrowseListFirst)));
        EXPECT_EQ(5, list.Count(false));
        std::vector<std::string> page;
        for (int i = 0; i < 3; ++i) page.push_back(list.Line(2, i));
        EXPECT_EQ((std::vector<std::string>{"1      100.09", "1      100.20", "3      106.17"}), page)
            << kFormNames[f];
        // Back to an earlier term and on again (the Update form's cursor).
        EXPECT_EQ("1      18.02", list.Line(1, 0));
        EXPECT_EQ("1      100.09", list.Line(2, 1));
    }
}

// A list of 3 terms: its header's last four bytes hold 3, term 0 is record 1
// at byte k + 10 (k + 4 with KEY_EXTRA 0) with its count in the last four.
TEST(BrowseList, FlatListLayout) {
    qvxtest::ScopedPortableHost host;
    for (Form f : {kExtra1, kExtra0}) {
        qvxtools::BuiltDataSet built = qvxtest::BuildSet(Fixture("", f == kExtra0 ? "set [INIT] KEY_EXTRA = 0\n" : ""));
        std::string bytes = qvxtest::ReadFile(built.base + ".l02");
        const size_t k = 20, len = f == kExtra0 ? k + 4 : k + 10;
        ASSERT_EQ(4 * len, bytes.size());
        EXPECT_EQ(3u, LioU32(reinterpret_cast<const uint8_t*>(bytes.data()) + len - 4));
        EXPECT_EQ(std::string("(+)-Carvone\0", 12), bytes.substr(len, 12));
        EXPECT_EQ(1u, LioU32(reinterpret_cast<const uint8_t*>(bytes.data()) + 2 * len - 4));
    }
}

TEST(BrowseList, CountsFitSixCharacters) {
    const std::pair<uint32_t, const char*> cases[] = {
        {0, "0"}, {999999, "999999"}, {1000000, "1000k"}, {1234567, "1234k"}, {99999999, "99999k"},
        {100000000, "100M"}, {4294967295u, "4294M"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.second, browsecounttext(c.first)) << c.first;
}

// Decimal keys turn back exactly, also past nine decimals.
TEST(BrowseList, DecimalKeysShownExactly) {
    struct Case {
        const char* key;
        int dd;
        long offset;
        const char* shown;
    };
    const Case cases[] = {
        {"10009", 2, 0, "100.09"},   {"5", 2, 0, "0.05"},       {"514", 1, 300, "-248.6"},
        {"0", 1, 300, "-300.0"},     {"3000", 1, 300, "0.0"},   {"-500", 2, 0, "-5.00"},
        {"42", 0, 0, "42"},          {"42", 0, 50, "-8"},
        {"1234567890123456", 12, 0, "1234.567890123456"},
        {"12345678901", 10, 1, "0.2345678901"},
        {"n/a", 2, 0, "n/a"},        {"12.5", 1, 0, "12.5"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.shown, showfloatkey(c.key, c.dd, c.offset)) << c.key;
    EXPECT_EQ("85", showintegerkey("1985", 19));
    EXPECT_EQ("x", showintegerkey("x", 19));
}

bool FakeRegNumber(const std::string& digits, std::string* formed) {
    if (digits != "50000") return false;
    *formed = "50-00-0";
    return true;
}

// Edition 2: subset codes, reference prefixes with expanded titles,
// registry numbers; RightAlignDigits shows digits as stored, justified.
TEST(BrowseList, ShapingOfEditionTwoAndRightAlignedDigits) {
    qvxtest::ScopedPortableHost host;
    BrowseSettings s;
    s.key.keySize = 8;
    s.subsetIndex = true;
    EXPECT_EQ("Alkaloids", shapebrowseterm("A", s));
    EXPECT_EQ("Vitamins", shapebrowseterm("  V", s));
    EXPECT_EQ("Q", shapebrowseterm("Q", s));
    s = BrowseSettings();
    s.refIndex = true;
    EXPECT_EQ("AUTH=smith", shapebrowseterm("Asmith", s));
    EXPECT_EQ("YEAR=1995", shapebrowseterm("y1995", s));
    EXPECT_EQ("Bsmith", shapebrowseterm("Bsmith", s));
    s = BrowseSettings();
    s.casIndex = true;
    EXPECT_EQ("50000", shapebrowseterm("  50000", s));
    gBrowseHooks.regnumberform = FakeRegNumber;
    EXPECT_EQ("50-00-0", shapebrowseterm("  50000", s));
    EXPECT_EQ("50001", shapebrowseterm("50001", s));
    gBrowseHooks.regnumberform = nullptr;
    s = BrowseSettings();
    s.key.keySize = 8;
    s.rightAlignDigits = true;
    s.refIndex = true;
    EXPECT_EQ("      42", shapebrowseterm("42", s));
    EXPECT_EQ("Asmith", shapebrowseterm("Asmith", s));

    // An expanded title after TITL= on a built edition-2 set.
    ASSERT_EQ(1, qvxtest::BuildAndOpen(
                     "[dataset]\nbase = r\ntype = wyl-bliv\nindexes = yes\njournal = JACS = J. Am. Chem. Soc.\n"
                     "[index SURN]\nsizes = 20 1 1\ntype = B\n[index CASM]\nsizes = 12 1 1\ntype = B\n"
                     "[mask search 1 ini]\nrow SURN : Reference\nrow CASM : CAS\n"
                     "[record]\nSURN = Asmith\nSURN = TJACS\nCASM = 50-00-0\n"));
    ASSERT_EQ(1, opentitlefiles());
    BrowseListFiles refs;
    ASSERT_TRUE(refs.Open(browsesettingsof(0, kBrowseListFirst)));
    EXPECT_EQ("1      AUTH=SMITH", refs.Line(0, 0));
    EXPECT_EQ("1      TITL=J. Am. Chem. Soc.", refs.Line(1, 1));
    closetitlefiles();
    BrowseListFiles cas;
    ASSERT_TRUE(cas.Open(browsesettingsof(1, kBrowseListFirst)));
    EXPECT_EQ(1, cas.Find("50-00-0"));
    gBrowseHooks.regnumberform = FakeRegNumber;
    EXPECT_EQ("1      50-00-0", cas.Line(0, 0));
    gBrowseHooks.regnumberform = nullptr;
}

// Files that are missing, short or lie about their size.
TEST(BrowseList, BadFiles) {
    qvxtest::ScopedPortableHost host;
    qvxtools::BuiltDataSet built;
    ASSERT_EQ(1, qvxtest::BuildAndOpen(Fixture(""), &built));
    BrowseSettings s = browsesettingsof(2, kBrowseListSecond);

    // No flat list: message 188 with its path. No B-tree: the same with the
    // tree's path, and the flat list is closed again.
    BrowseSettings missing = s;
    missing.flatPath += "x";
    BrowseListFiles list;
    EXPECT_FALSE(list.Open(missing));
    ASSERT_EQ(1u, host->messages.size());
    EXPECT_EQ(188, host->messages[0].number);
    EXPECT_NE(std::string::npos, host->messages[0].text.find(missing.flatPath));
    missing = s;
    missing.treePath += "x";
    EXPECT_FALSE(list.Open(missing));
    ASSERT_EQ(2u, host->messages.size());
    EXPECT_NE(std::string::npos, host->messages[1].text.find(missing.treePath));
    EXPECT_FALSE(list.IsOpen());
    EXPECT_EQ(-1, list.Count(false));
    EXPECT_EQ(-1, list.Find("a"));

    // The header is not believed: the count is cut to the records present.
    const size_t len = 30;
    std::string bytes = qvxtest::ReadFile(s.flatPath);
    LioPut32(reinterpret_cast<uint8_t*>(&bytes[len - 4]), 0xFFFFFFFFu);
    qvxtest::WriteFile(s.flatPath, bytes);
    ASSERT_TRUE(list.Open(s));
    EXPECT_EQ(3, list.Count(false));
    // A record cut short reads as far as it goes; past the end, nothing.
    qvxtest::WriteFile(s.flatPath, bytes.substr(0, 3 * len + 5));
    ASSERT_TRUE(list.Open(s));
    EXPECT_EQ(2, list.Count(false));
    EXPECT_EQ("0      Alpha", list.Line(2, 0));
    EXPECT_EQ("0      ", list.Line(7, 0));
    EXPECT_EQ("0      ", list.Line(-1, 0));
    // No whole header: no terms.
    qvxtest::WriteFile(s.flatPath, bytes.substr(0, 10));
    ASSERT_TRUE(list.Open(s));
    EXPECT_EQ(0, list.Count(false));
    // getbrowsecount(1) opens the files itself and closes them again.
    list.Close();
    qvxtest::WriteFile(s.flatPath, bytes);
    EXPECT_EQ(3, list.Count(true));
    EXPECT_FALSE(list.IsOpen());
    s.flatPath += "x";
    list.Open(browsesettingsof(2, kBrowseListSecond));
    list.Close();
    BrowseListFiles other;
    other.Open(s);
    EXPECT_EQ(-1, other.Count(true));
}

// The functions of the dialog work on the current list and the current row.
TEST(BrowseList, CurrentListAndRow) {
    qvxtest::ScopedPortableHost host;
    ASSERT_EQ(1, qvxtest::BuildAndOpen(Fixture("")));
    setcurrentindex(4);  // the row "Weight": browse file 3
    EXPECT_EQ(3, browsefileofrow(3));
    EXPECT_EQ(20, currentbrowsekeysize());
    nBrowseListSel = kBrowseListFirst;
    ASSERT_EQ(1, openbrowsefile());
    EXPECT_EQ(5, getbrowsecount(0));
    std::string line;
    getbrowseline(4, line, 0);
    EXPECT_EQ("3      106.17", line);
    EXPECT_EQ(5, findindex("106"));
    // A second list of its own stays open beside it.
    BrowseListFiles second;
    BrowseListFiles* old = usebrowselist(&second);
    setcurrentindex(1);
    nBrowseListSel = kBrowseListSecond;
    ASSERT_EQ(1, openbrowsefile());
    EXPECT_EQ(6, getbrowsecount(0));
    usebrowselist(old);
    EXPECT_EQ(5, getbrowsecount(0));
    std::string title = "Browse ";
    browsetitle(title);
    EXPECT_EQ(std::string("Browse Name") + LangString1100(44), title);
    closebrowsefiles();
    EXPECT_EQ(-1, findindex("1"));
    second.Close();
    nBrowseListSel = kBrowseListFirst;
}

// The builder writes the lists the type bits ask for, one term per key of
// the key B-tree without the reversed keys, spelt as its first record spells
// it and cut to BROWSEKEYSIZE (here the default of 19).
TEST(BrowseList, BuilderFilesAndTerms) {
    qvxtest::ScopedPortableHost host;
    namespace fs = std::filesystem;
    for (bool update : {false, true}) {
        qvxtools::BuiltDataSet built;
        ASSERT_EQ(1, qvxtest::BuildAndOpen(
                         std::string("[dataset]\nbase = f\ntype = wyl-talvo\nindexes = yes\n") +
                             (update ? "update = yes\n" : "") +
                             "[index A]\nsizes = 20 1 1\ntype = B\nreverse = yes\n"
                             "[index B]\nsizes = 20 1 1\ntype = L\n[index C]\nsizes = 20 1 1\ntype = FP01\n"
                             "[index D]\nsizes = 20 1 1\ntype = N\n"
                             "[record]\nA = Phenol\nA = Acetophenone hydrazone\nB = x\nC = 1.5\nD = y\n"
                             "[record]\nA = PHENOL\n",
                         &built));
        const char* const present[] = {update ? ".x00" : ".w00", update ? ".m00" : ".l00", update ? ".m01" : ".k01",
                                       update ? ".x02" : ".v02"};
        const char* const absent[] = {update ? ".w00" : ".x00", ".w01", ".l02", ".w03", ".l03", ".x03", ".m03"};
        for (const char* e : present) EXPECT_TRUE(fs::exists(built.base + e)) << e;
        for (const char* e : absent) EXPECT_FALSE(fs::exists(built.base + e)) << e;
        BrowseListFiles list;
        ASSERT_TRUE(list.Open(browsesettingsof(0, kBrowseListSecond)));
        ASSERT_EQ(2, list.Count(false));
        EXPECT_EQ(update ? "1      ACETOPHENONE HYDRAZ" : "1      Acetophenone hydraz", list.Line(0, 0));
        EXPECT_EQ(update ? "2      PHENOL" : "2      Phenol", list.Line(1, 1));
    }
}

// A generated set with a list for every sort-key method and both kinds of
// number: each term a line shows, typed back, finds the first term of its
// key (itself, or the first of the terms it shares its key with), in both
// KEY_EXTRA forms and the Update form.
std::string GeneratedSet(unsigned seed, int records, const char* extra) {
    std::mt19937 rng(seed);
    auto pick = [&](std::initializer_list<const char*> v) { return std::string(v.begin()[rng() % v.size()]); };
    auto word = [&]() {
        std::string w;
        for (int i = 0, n = 1 + int(rng() % 3); i < n; ++i) w += pick({"ben", "zol", "meth", "an", "ol", "prop", "yl", "ene"});
        w[0] = char(w[0] - 'a' + 'A');
        return w;
    };
    std::ostringstream o;
    o << "[dataset]\nbase = g\ntype = wyl-talvo\nindexes = yes\nindexkeysize = 30\nbrowsekeysize = 30\n" << extra
      << "[index NAME]\nsizes = 30 1 1\ntype = B\nreorder = 2\n"
         "[index FORM]\nsizes = 30 1 1\ntype = B\nreorder = 3\nkeepcase = yes\n"
         "[index CAS]\nsizes = 30 1 1\ntype = B\nreorder = 4\n"
         "[index CODE]\nsizes = 30 1 1\ntype = B\nreorder = 1\n"
         "[index LD]\nsizes = 30 1 1\ntype = B\nreorder = 5\n"
         "[index T6]\nsizes = 30 1 1\ntype = B\nreorder = 6\n"
         "[index NB]\nsizes = 30 1 1\ntype = B\nreorder = 7\n"
         "[index NUM]\nsizes = 30 1 1\ntype = B\n"
         "[index WT]\nsizes = 12 1 1\ntype = FP02\nsigned = 500\nindexkeysize = 12\n"
         "[index YR]\nsizes = 6 1 1\ntype = S019\nindexkeysize = 6\n";
    for (int r = 0; r < records; ++r) {
        std::string name = word();
        if (rng() % 2) name = std::to_string(1 + rng() % 9) + "," + std::to_string(1 + rng() % 9) + "-" + name;
        if (rng() % 4 == 0) name = pick({"cis-", "trans-", "DL-", "N1-", "(2RS)-"}) + name;
        if (rng() % 4 == 0) name += " " + word() + (rng() % 2 ? " " + std::to_string(rng() % 20) : "");
        std::string form;
        for (const char* e : {"Na", "C", "Cl", "O", "H", "N", "Br"})
            if (rng() % 2) form += e + (rng() % 3 ? std::to_string(1 + rng() % 30) : std::string());
        if (form.empty()) form = "He";
        char cas[32];
        std::snprintf(cas, sizeof cas, "%u-%02u-%u", unsigned(rng() % (rng() % 2 ? 10000000 : 100)), unsigned(rng() % 100),
                      unsigned(rng() % 10));
        long wt = long(rng() % 100000) - 50000;
        char wts[32];
        std::snprintf(wts, sizeof wts, "%s%ld.%02ld", wt < 0 ? "-" : "", std::labs(wt) / 100, std::labs(wt) % 100);
        o << "[record]\nNAME = " << name << "\nFORM = " << form << "\nCAS = " << cas << "\nCODE = K-" << rng() % 300
          << " " << word() << "\nLD = " << word() << "-" << rng() % 50 << "\nT6 = " << pick({"T-", "X-", "Tri "})
          << word() << " " << rng() % 9 << "\nNB = " << word() << " " << word() << "\nNUM = "
          << (rng() % 2 ? std::to_string(rng() % 5000) : word()) << "\nWT = " << wts << "\nYR = " << rng() % 200 << "\n";
    }
    return o.str();
}

TEST(BrowseList, EveryGeneratedTermTypedBackLandsOnItself) {
    qvxtest::ScopedPortableHost host;
    const char* const forms[] = {"", "[init]\nset [INIT] KEY_EXTRA = 0\n", "update = yes\n"};
    for (int f = 0; f < 3; ++f) {
        std::string text = GeneratedSet(25u + unsigned(f), 300, f == 2 ? forms[2] : "");
        if (f == 1) text += forms[1];
        qvxtools::DataSetDescription d;
        std::string error;
        ASSERT_TRUE(qvxtools::ParseDataSet(text, &d, &error)) << error;
        ASSERT_EQ(1, qvxtest::BuildAndOpen(text));
        for (int i = 0; i < int(d.indexes.size()); ++i) {
            // The Update form shows keys: a formula key is no formula as
            // typed (its element order is of element tokens with counts).
            if (f == 2 && d.indexes[size_t(i)].name == "FORM") continue;
            std::vector<qvxtools::BrowseEntry> entries = qvxtools::BrowseEntriesOf(d, i);
            qvxtools::SortBrowseEntries(entries, qvxtools::BrowseSpecOf(d, i).key);
            BrowseListFiles list;
            ASSERT_TRUE(list.Open(browsesettingsof(i, kBrowseListFirst)));
            ASSERT_EQ(int32_t(entries.size()), list.Count(false)) << d.indexes[i].name;
            int32_t first = 0;
            for (int32_t t = 0; t < int32_t(entries.size()); ++t) {
                if (entries[size_t(t)].key != entries[size_t(first)].key) first = t;
                std::string typed = list.Line(t, 0).substr(kBrowseTermColumn);
                ASSERT_EQ(first + 1, list.Find(typed)) << kFormNames[f] << " " << d.indexes[i].name << " term " << t
                                                       << " typed " << typed;
            }
        }
    }
}

}  // namespace
