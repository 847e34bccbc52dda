/*
 * Checks the steps that turn a typed search term into the text of an index key, and the byte order
 * in which such keys compare. A KeyIndex carries what the steps need: key size, type, a scale or
 * century in param, and an offset that lifts negative values above zero. Numbers are shifted,
 * scaled and padded on the left with spaces, so byte order agrees with numeric order. A term that
 * is no number keeps its text, except in boundkey, which reports failure instead. storedkey picks
 * among these forms by the index, and its cases come last.
 */
#include <gtest/gtest.h>

#include <string>

#include "textdb/keyform.h"

namespace {

using namespace qvx;

// The result tells what was cut from the end: 0 for a single star, the count for a run of question
// marks, -1 for no truncation. A doubled star loses one star and still gives -1, so "ABC**"
// becomes the literal "ABC*". The run is of one kind: "A*?" loses the question mark and keeps its
// star.
TEST(KeyForm, StripWildcards) {
    struct Case {
        const char* in;
        int result;
        const char* out;
    } cases[] = {
        {"ABC**", -1, "ABC*"}, {"**", -1, "*"},   {"ABC*", 0, "ABC"}, {"*", 0, ""},
        {"AB??", 2, "AB"},     {"12?", 1, "12"},  {"ABC", -1, "ABC"}, {"", -1, ""},
        {"A?B", -1, "A?B"},    {"?", 1, ""},      {"A*?", 1, "A*"},
    };
    for (const Case& c : cases) {
        std::string t = c.in;
        EXPECT_EQ(stripwildcards(t), c.result) << c.in;
        EXPECT_EQ(t, c.out) << c.in;
    }
}

// Finds the first wildcard that is not part of the ending stripwildcards deals with. In "A?B?" the
// last mark is truncation and the first, at 1, is reported; in "AB*?" the star at 2 counts as
// inner because a question mark follows it.
TEST(KeyForm, InnerWildcards) {
    struct Case {
        const char* in;
        size_t at;
    } cases[] = {
        {"ABC", std::string::npos},   {"*", std::string::npos},    {"?", std::string::npos},
        {"AB??", std::string::npos},  {"ABC**", std::string::npos}, {"ABC*", std::string::npos},
        {"AB*CD", 2},                 {"AB?CD", 2},                 {"A?B?", 1},
        {"*AB", 0},                   {"A**B", 1},                  {"AB*?", 2},
    };
    for (const Case& c : cases) EXPECT_EQ(innerwildcard(c.in), c.at) << c.in;
}

TEST(KeyForm, NumericKeys) {
    KeyIndex dec;
    dec.type = 4;
    dec.param = 2;
    dec.signedOffset = 100;
    // The offset is added before scaling: (1.5 + 100) * 10^2 = 10150, then padded to eight
    // characters.
    EXPECT_EQ(convertfloat("1.5", dec, 8), "   10150");
    EXPECT_EQ(convertfloat("-100", dec, 8), "       0");
    // -100.004 + 100 leaves -0.004, scaled to -0.4, which rounds to zero but would print as "-0"
    // if the sign survived.
    EXPECT_EQ(convertfloat("-100.004", dec, 8), "       0") << "no negative zero";
    EXPECT_EQ(convertfloat("  12", dec, 8), "   11200");
    EXPECT_EQ(convertfloat(".", dec, 8), "   10000");
    EXPECT_EQ(convertfloat("1.2*", dec, 8), "1.2*") << "truncated terms keep their text";
    EXPECT_EQ(convertfloat("abc", dec, 8), "abc");
    // A C number parser would accept "inf" and "0x10", and 1e400 is beyond a double. These terms
    // must come back as typed, not as a strange key.
    EXPECT_EQ(convertfloat("inf", dec, 8), "inf");
    EXPECT_EQ(convertfloat("0x10", dec, 8), "0x10");
    EXPECT_EQ(convertfloat("1e400", dec, 8), "1e400");
    KeyIndex plain = dec;
    plain.signedOffset = 0;
    plain.param = 0;
    EXPECT_EQ(convertfloat("2.5", plain, 4), "   3") << "halves away from zero";

    KeyIndex year;
    year.type = 8;
    year.param = 19;
    // For type 8, param is the century put before a two-digit year: 19 * 100 + 85 = 1985.
    EXPECT_EQ(makeintegerkey("85", year, 6), "  1985");
    EXPECT_EQ(makeintegerkey("  85", year, 6), "  1985");
    EXPECT_EQ(makeintegerkey("8x", year, 6), "8x");
    // Eleven digits fit neither the width of six nor a 32-bit integer, so the text is returned
    // uncut.
    EXPECT_EQ(makeintegerkey("99999999999", year, 6), "99999999999");

    // The wildcard counts towards the width: five spaces and "12*" make eight characters.
    EXPECT_EQ(rightjustifydigits("12*", 8), "     12*");
    EXPECT_EQ(rightjustifydigits("12?", 8), "     12?");
    EXPECT_EQ(rightjustifydigits("*", 8), "*");
    EXPECT_EQ(rightjustifydigits("12A", 8), "12A");
    EXPECT_EQ(rightjustifydigits("123456789", 8), "123456789");
}

// Bounds are taken up or down onto the keys from their digits as typed
// (no binary rounding: 150.22 is 15022 exactly); each key printed as the
// index's stored keys are.
TEST(KeyForm, BoundKeys) {
    KeyIndex dec1, dec2, plain, year;
    dec1.type = 4, dec1.param = 1, dec1.signedOffset = 500;
    dec2.type = 4, dec2.param = 2;
    year.type = 8, year.param = 19;
    const BoundRound U = BoundRound::Up, D = BoundRound::Down, N = BoundRound::Nearest;
    // Offset and scale apply before the rounding: -182.54 + 500 = 317.46, times 10 is 3174.6, so
    // Up gives 3175 and Down 3174. For the year index 85.5 becomes 1985.5. The plain index takes
    // neither a sign nor an exponent.
    struct Case {
        const KeyIndex* ix;
        const char* term;
        BoundRound r;
        const char* key;  // nullptr: no number for the index
    } cases[] = {
        {&dec2, "150.22", U, "   15022"},  {&dec2, "150.22", D, "   15022"},
        {&dec2, "150.218", U, "   15022"}, {&dec2, "150.218", D, "   15021"},
        {&dec2, "150.225", N, "   15023"}, {&dec2, "-0.005", N, "      -1"},
        {&dec2, "-0.001", U, "       0"},  {&dec2, "-0.001", D, "      -1"},
        {&dec2, "8.896e1", U, "    8896"}, {&dec2, ".", D, "       0"},
        {&dec1, "-182.54", U, "    3175"}, {&dec1, "-182.54", D, "    3174"},
        {&plain, "2.5", U, "   3"},        {&plain, "2.5", D, "   2"},
        {&plain, "000000000000000000001", D, "   1"},
        {&plain, "-2", D, nullptr},        {&plain, "1e3", D, nullptr},
        {&plain, "12*", D, nullptr},       {&plain, "abc", D, nullptr},
        {&year, "85.5", D, "  1985"},      {&year, "85.5", U, "  1986"},
        {&dec2, "1e400", U, nullptr},      {&dec2, "12.5x", U, nullptr},
    };
    for (const Case& c : cases) {
        // The key is compared just where a number is expected; a refused term is judged by the
        // return value alone.
        std::string key = "unchanged";
        const bool ok = boundkey(c.term, *c.ix, c.ix == &plain ? 4 : c.ix == &year ? 6 : 8, c.r, &key);
        EXPECT_EQ(c.key != nullptr, ok) << c.term;
        if (c.key) EXPECT_EQ(c.key, key) << c.term << " " << int(c.r);
    }
}

TEST(KeyForm, TextForms) {
    // The whole string is turned round behind a comma, so a leading star ends up last and can be
    // handled as ordinary right truncation.
    EXPECT_EQ(reversedkey("*PHENOL"), ",LONEHP*");
    EXPECT_EQ(capitals("abc-xyz'q\xe9"), "ABC-XYZ'Q\xe9");
    EXPECT_EQ(stripquotes("\"acetic acid\""), "acetic acid");
    EXPECT_EQ(stripquotes("'acetic acid'"), "acetic acid");
    // The closing quote goes just when it matches the opening one.
    EXPECT_EQ(stripquotes("'x\""), "x\"");
    EXPECT_EQ(stripquotes("\""), "");
    EXPECT_EQ(removehyphens("50-00-0"), "50000");
    std::string rest;
    // The return value is the prefix's number, which referencecode turns into its letter; rest
    // receives what follows the equals sign.
    EXPECT_EQ(referenceprefix("auth=smith", &rest), 1);
    EXPECT_EQ(rest, "smith");
    EXPECT_EQ(referencecode(1), 'A');
    EXPECT_EQ(referenceprefix("YEAR=1990", &rest), 6);
    EXPECT_EQ(referencecode(6), 'Y');
    // Without a prefix and its equals sign the number is 0 and rest receives the whole term.
    EXPECT_EQ(referenceprefix("A", &rest), 0);
    EXPECT_EQ(rest, "A");
    EXPECT_EQ(referenceprefix("AUTHX", &rest), 0);
}

TEST(KeyForm, ByteOrder) {
    // Hyphens, apostrophes, mixed case and high bytes sort by their byte values.
    EXPECT_LT(keycompare("A-B", "AB"), 0);
    EXPECT_LT(keycompare("A'B", "A-B"), 0);
    EXPECT_LT(keycompare("Ab", "aB"), 0);
    // Bytes must compare unsigned: as a signed char 0xE9 is negative and would sort before Z.
    EXPECT_LT(keycompare("Z", "\xe9"), 0);
    EXPECT_LT(keycompare("AB", "ABC"), 0);
    EXPECT_EQ(keycompare("AB", "AB"), 0);
    // The text of a fixed-size key ends at its first zero byte, so the X behind it is ignored.
    const unsigned char k[6] = {'A', 'B', 0, 'X', 0, 0};
    EXPECT_EQ(keytext(k, 6), "AB");
}

TEST(KeyForm, StoredKeys) {
    KeyIndex words;
    words.keySize = 8;
    // Capitals are applied and the result is cut to keySize, here eight characters.
    EXPECT_EQ(storedkey("benzene-1,2-diol", words), "BENZENE-");
    EXPECT_EQ(storedkey("12", words), "      12");
    EXPECT_EQ(storedkey("ab ", words), "AB");
    KeyIndex cs = words;
    cs.keepCase = true;
    EXPECT_EQ(storedkey("pH", cs), "pH");
    KeyIndex split;
    split.keySize = 12;
    // With keySize1 set, digits are padded to that shorter width, not to keySize. "12" becomes
    // four characters, while seven digits exceed 4, still fit in 12 and stay as they are.
    split.keySize1 = 4;
    EXPECT_EQ(storedkey("methanol", split), "METHANOL");
    EXPECT_EQ(storedkey("12", split), "  12");
    EXPECT_EQ(storedkey("1234567", split), "1234567");
    KeyIndex dec;
    dec.keySize = 8;
    dec.type = 4;
    dec.param = 1;
    dec.signedOffset = 273;
    // (-10.5 + 273) * 10 = 2625, the same arithmetic as convertfloat.
    EXPECT_EQ(storedkey("-10.5", dec), "    2625");
    EXPECT_EQ(storedkey("5", dec), "    2780");
}

}  // namespace
