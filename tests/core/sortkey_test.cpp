// Browse sort keys: every method on the terms that show its rules, and the
// work areas that bound what a long term can make.
#include <gtest/gtest.h>

#include <string>

#include "textdb/sortkey.h"

namespace {

using qvx::sortkeyof;

struct Case {
    int method;
    const char* term;
    const char* key;
};

const Case kCases[] = {
    {0, "1,3-Butadiene", "1,3-Butadiene"},
    {9, "1,3-Butadiene", "1,3-Butadiene"},  // unknown methods act as 0
    {1, "1,3-Butadiene", "13BUTADIENE"},
    {1, "\xe9thanol 2", "THANOL2"},  // accented letters are no letters
    // Names: name words, then the locants; descriptors dropped.
    {2, "2,4-Dinitrophenol", "DINITROPHENOL24"},
    {2, "cis-2-Butene", "BUTENE2"},
    {2, "1,3-Butadiene", "BUTADIENE13"},
    {2, "D & C Red No. 6", "DCREDNO6"},
    {2, "C.I. Acid Red 5", "CIACIDRED5"},
    {2, "(2RS,3SR)-Butanediol", "BUTANEDIOL"},
    {2, "N1-Acetylsulfanilamide", "ACETYLSULFANILAMIDE"},
    {2, "4a-Methyl-TRANS-decalin", "METHYLDECALIN4A"},
    {2, "Vitamin B12", "VITAMINB12"},
    {2, "<i>tert</i>-Butanol", "BUTANOL"},
    {2, "&alpha;-Pinene", "PINENE"},
    {2, "Foo<b c>", "FOOBC"},         // a blank before '>': no tag
    {2, "Foo&verylongname;", "FOOVERYLONGNAME"},  // ';' too far: no entity
    // No name word: method 5, then method 1.
    {2, "2,3-cis", "CIS23"},
    {2, "2,3", "23"},
    {2, "--", ""},
    // Formulae: C and H first with four digits, the rest alphabetically.
    {3, "C6H12O6", "C0006H0012O06"},
    {3, "CH3Cl", "C0001H0003Cl001"},
    {3, "OH2", "H0002O001"},
    {3, "NaCl", "Cl001Na001"},
    {3, "C6H5NO2", "C0006H0005N001O02"},
    {3, "C100H202O12", "C0100H0202O12"},
    {3, "C12345H2", "C12345H0002"},  // more than four digits stay as written
    {3, "C2H6O-ALL", "C2H6O-ALL"},
    {3, "CH4-ONLY", "CH4-ONLY"},
    // Registry numbers: the first part right-aligned in six columns.
    {4, "50-00-0", "    50-00-0"},
    {4, "64-17-5", "    64-17-5"},
    {4, "123456-78-9", "123456-78-9"},
    {4, "1234567-89-0", "1234567-89-0"},  // does not fit: the term
    {4, "7732", "  7732"},
    {4, "12345678", "123456"},
    {5, "2,3-cis", "CIS23"},
    {5, "a1b2-c3", "ABC123"},
    {6, "T-2 toxin", "T2TOXIN"},
    {6, "Xylene-1", "Xylene-1"},
    {7, "n Butyl  acetate", "NBUTYLACETATE"},
};

TEST(SortKey, Methods) {
    for (const Case& c : kCases)
        EXPECT_EQ(c.key, sortkeyof(c.method, c.term)) << "method " << c.method << " on " << c.term;
}

TEST(SortKey, EmptyTermStaysEmpty) {
    for (int m = 0; m <= 7; ++m) EXPECT_EQ("", sortkeyof(m, "")) << m;
}

// Long terms are cut to the work areas: a key never passes 199 characters,
// a word keeps 49 digits, method 5 keeps 99.
TEST(SortKey, WorkAreasBoundLongTerms) {
    const std::string longName(5000, 'a');
    for (int m : {1, 2, 3, 5, 7}) EXPECT_LE(sortkeyof(m, longName).size(), qvx::kSortKeyMax) << m;
    EXPECT_LE(sortkeyof(3, std::string(3000, 'C') + "H").size(), qvx::kSortKeyMax);
    EXPECT_LE(sortkeyof(4, "12-" + longName).size(), qvx::kSortKeyMax);
    EXPECT_EQ("FOO" + std::string(49, '7'), sortkeyof(2, "Foo" + std::string(200, '7')));
    EXPECT_EQ("A" + std::string(99, '5'), sortkeyof(5, "A" + std::string(300, '5')));
    // A formula longer than its work block is read up to the block.
    std::string formula = "C2" + std::string(2000, ' ') + "H6";
    EXPECT_EQ("C0002", sortkeyof(3, formula));
}

}  // namespace
