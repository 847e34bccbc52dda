/*
 * Checks that a formula's tokens are put in order, carbon first, then hydrogen, then the rest,
 * while a suffix such as "-ALL" stays at the end. The ordering is also tested at its lower level,
 * where tokens are taken from a writable string until only blanks are left.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "textdb/formula.h"

namespace {

TEST(Formula, HillOrder) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"C6H12O6", "C6H12O6"},
        {"OH2C", "CH2O"},
        {"NaCl", "ClNa"},
        {"BrB", "BrB"},  // the earlier token stays when one is a prefix
        {"OH2", "H2O"},
        {"C2H5Cl", "C2H5Cl"},
        {"ClC2H5", "C2H5Cl"},  // "C" of "Cl" is not carbon
        {"H2SO4", "H2O4S"},
        {"C12H22O11 -ALL", "C12H22O11 -ALL"},
        {"CH4-ONLY", "CH4-ONLY"},
        {"", ""},
        {"Fe2 O3", "Fe2O3"},
        {"Zzz", "Zzz"},  // an odd token is not lost
    };
    for (const auto& c : cases) {
        char out[64];
        qvx::hillorder(c.in, out, sizeof out);
        EXPECT_STREQ(c.out, out) << c.in;
    }
}

TEST(Formula, TakeElementBlanksWhatItTakes) {
    char f[] = "ClC2H5";
    char out[16];
    EXPECT_EQ(1, qvx::takeelement(f, "C", out, sizeof out));
    EXPECT_STREQ("C2", out);
    // Blanks replace the taken token, so the ones behind it keep their positions.
    EXPECT_STREQ("Cl  H5", f);
    EXPECT_EQ(0, qvx::takeelement(f, "C", out, sizeof out));
    EXPECT_STREQ("", out);
    EXPECT_EQ(1, qvx::takefirstelement(f, out, sizeof out));
    EXPECT_STREQ("Cl", out);
    EXPECT_EQ(1, qvx::takefirstelement(f, out, sizeof out));
    EXPECT_STREQ("H5", out);
    EXPECT_EQ(0, qvx::takefirstelement(f, out, sizeof out));
    EXPECT_STREQ("      ", f);
}

TEST(Formula, LongInputIsCutNotOverrun) {
    std::string big;
    for (int i = 0; i < 600; ++i) big += "CH";
    char small[8];
    qvx::hillorder(big.c_str(), small, sizeof small);
    // Seven characters and the terminator fill the eight bytes. One C and one H lead, then the
    // remaining tokens follow in order, which gives five more C.
    EXPECT_STREQ("CHCCCCC", small);
    std::string out(4000, '\0');
    qvx::hillorder(big.c_str(), &out[0], out.size());
    // The work copy holds 999 characters: 500 C and 499 H.
    EXPECT_EQ(999u, std::strlen(out.c_str()));
}

}  // namespace
