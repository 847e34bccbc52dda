/*
 * Passes short texts through the display formats and compares the exact marked-up result. The
 * outcome depends on global state as well as on the arguments, so the fixture first sets the
 * edition, the record count and the types of two indexes. displayspecial rewrites a text by its
 * format code, while markhyperlinks also appends to a shared link table, which is cleared around
 * each test and between cases. The check digit functions behind some formats are tested on their
 * own too.
 */
#include <gtest/gtest.h>

#include <string>

#include "display/specialfmt.h"
#include "recfixture.h"
#include "textdb/dbopen.h"
#include "textdb/specfile.h"

namespace {

class SpecialFormats : public ::testing::Test {
protected:
    void SetUp() override {
        st_->cDataType = 1;
        // Link targets run from 1 to this count, which is why 101 is refused in HypertextMarks.
        st_->lRecordCount = 100;
        // Index 0 is decimal with four places, so code 12 pads 1.52 to 1.5200. Index 1 has another
        // type and shows that padding depends on it.
        qvx::DbSpec.aIndex[0].nIndexType[qvx::nCurrentSlave] = qvx::kTypeDecimal | 1;
        qvx::DbSpec.aIndex[0].nTypeParam[qvx::nCurrentSlave] = 4;
        qvx::DbSpec.aIndex[1].nIndexType[qvx::nCurrentSlave] = 9;  // offset integer
        qvx::DbSpec.aIndex[1].nTypeParam[qvx::nCurrentSlave] = 500;
        qvx::clearhtlinks();
    }
    void TearDown() override { qvx::clearhtlinks(); }
    // The text is taken by value, as displayspecial changes it in place and the caller's string
    // must stay as it was.
    std::string Format(std::string text, int code, int bFlag = 0, int bPlain = 0, int field = 0) {
        qvx::displayspecial(text, code, bFlag, bPlain, field);
        return text;
    }
    recfix::ScopedState st_;
};

TEST_F(SpecialFormats, FormatsTable) {
    struct Case {
        // The flag alters some formats: code 8 puts M in front only when it is set, and code 9
        // adds the <sm> tags only then.
        int code, bFlag;
        const char* in;
        const char* out;
    } cases[] = {
        {1, 0, "50-00-0", "50-00-0"},
        {1, 1, "50000\r\n007732185  ", "[50-00-0]\r\n[7732-18-5]"},
        {1, 0, "0000007732185", "0000007732185"},  // 13 characters: not a number
        {1, 1, "n/a\r\n71-43-2", "n/a\r\n[71-43-2]"},  // a refused line keeps its text
        {2, 0, "120\r\n150 (dec.)\r\n200", "120&deg;.\r\n150&deg; (dec.).\r\n200&deg;"},
        {2, 0, "ca. 100)\r\n80(subl.)", "ca. 100)\r\n80&deg;(subl.)"},
        {3, 0, "25, +66.5 (c 1, H2O)", "[&alpha;]<settab><u>25</u><backtab><d>D</d> +66.5 (c 1, H2O)"},
        {3, 0, "20,546 -10\r\n,546 -12.5 (c 1)",
         "[&alpha;]<settab><u>20</u><backtab><d>546</d> -10.\r\n[&alpha;]<d>546</d> -12.5 (c 1)"},
        {3, 0, "+12 (c 1)", "[&alpha;]<d>+12</d> (c 1)"},  // no comma: as one that starts with it
        {3, 0, "20,546", "[&alpha;]<settab><u>20</u><backtab>546"},
        {4, 0, "C6H12O6", "C<d>6</d>H<d>12</d>O<d>6</d>"},
        {4, 0, "2H2O", "2H<d>2</d>O"},
        {4, 0, "CuSO4.5H2O", "CuSO<d>4</d>.5H<d>2</d>O"},
        {5, 0, "benzene", "<i>see </i>benzene"},
        {6, 0, "123456", "<sm>[123456-X]</sm>"},
        {6, 0, "100000", "<sm>[100000-6]</sm>"},
        {7, 0, "dl ", "<sm>dl</sm>"},
        {8, 1, "0.5", "M 0.5"},
        {8, 0, "0.5", "0.5"},
        {9, 0, "ABC12", "ABC12-T"},
        {9, 1, "ABC12", "<sm>ABC12-T</sm>"},
        {10, 0, "20,4 1.0492\r\n25, 1.05\r\n1.01", "d<u><settab>20</u><d><backtab>4</d> 1.0492.\r\n"
                                                  "d<u><settab>25</u> 1.05.\r\n1.01"},
        {11, 0, "Bp15 120\r\nBp 80", "Bp<d>15</d> 120&deg;.\r\nBp 80&deg;"},
        {12, 0, "1.52", "1.5200"},
        {12, 0, "+1.5 (20 C)\r\n1.52345(D)", "1.5000 (20 C)\r\n1.52345(D)"},
        {12, 0, "+152 (20 C)", "+152 (20 C)"},  // no decimal point: left alone
        {0, 0, "text  ", "text"},
        {13, 0, "text", "text"},
        {1, 0, "   ", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.out, Format(c.in, c.code, c.bFlag)) << c.code << " " << c.in;
}

TEST_F(SpecialFormats, RefractionPadsOnlyDecimalIndexes) {
    // Field 1 is not decimal, and field -1 names no index at all; both leave the number as
    // written.
    EXPECT_EQ("1.5", Format("1.5", 12, 0, 0, 1));
    EXPECT_EQ("1.5", Format("1.5", 12, 0, 0, -1));
}

TEST_F(SpecialFormats, PlainFormAndEditionTwoControls) {
    // In the plain form the degree sign is the single character BF instead of an entity. The full
    // stop is added before a line break, not at the end of the text.
    EXPECT_EQ("120\xBF.\r\n80\xBF", Format("120\r\n80", 2, 0, 1));
    EXPECT_EQ("[\xE1]<d>546</d> -1", Format(",546 -1", 3, 0, 1));  // edition 1: kept as written
    // Holds for the rest of this test; the checks above need edition 1.
    st_->cDataType = 2;
    // In edition 2 the plain form writes 82 for both angle brackets and drops the tab marks. The
    // literals are split because a hex escape would otherwise swallow a following d or digit.
    EXPECT_EQ("[\xE1]\x82u\x82" "20\x82/u\x82\x82" "d\x82" "546\x82/d\x82 -1", Format("20,546 -1", 3, 0, 1));
    EXPECT_EQ("C\x82" "d\x82" "6\x82/d\x82", Format("C6", 4, 0, 1));
    EXPECT_EQ("<sm>dl</sm>", Format("dl", 7, 0, 1));
    EXPECT_EQ("ab", Format("a\xFF" "b\xFF", 0, 0, 1));
    // Without the plain form the tags stay. <bkt> goes before the <settab>, and <bkn> before the
    // blank that ends the text after <backtab>.
    EXPECT_EQ("<bkt><settab><u>a</u><backtab>b<bkn> c<backtab>", Format("<settab><u>a</u><backtab>b c<backtab>", 0));
}

TEST_F(SpecialFormats, RegistryNumbers) {
    // The last digit checks the others, weighted 1, 2, 3 and so on from the right. For 7732-18-5
    // that is 8 + 2 + 6 + 12 + 35 + 42 = 105, which ends in 5. A wrong check digit gives 0 but
    // still writes the form, as 50-00-1 shows.
    struct Case {
        const char* in;
        const char* form;
        int ok;
    } cases[] = {
        {"50-00-0", "50-00-0", 1},    {"50000", "50-00-0", 1},        {"  0000050-00-0", "50-00-0", 1},
        {"50-00-1", "50-00-1", 0},    {"7732-18-5", "7732-18-5", 1},  {"71432", "71-43-2", 1},
        {"123456789012", "", 0},      {"12345678901", "", 0},         {"50 00 0", "", 0},
        {"", "", 0},                  {"-", "", 0},                   {"9999999-99-9", "9999999-99-9", 0},
    };
    for (const Case& c : cases) {
        // The filler proves that a refused input empties the buffer instead of leaving it
        // untouched.
        char out[16] = "unchanged";
        EXPECT_EQ(c.ok, qvx::checkregnumber(c.in, out)) << c.in;
        EXPECT_STREQ(c.form, out) << c.in;
    }
}

TEST_F(SpecialFormats, CheckCharacters) {
    EXPECT_EQ('X', qvx::checkcharacter11("123456"));
    EXPECT_EQ('6', qvx::checkcharacter11("ab100000"));  // the last six count
    EXPECT_EQ('0', qvx::checkcharacter11(""));
    EXPECT_EQ('T', qvx::checkletter26("ABC12"));
    EXPECT_EQ('T', qvx::checkletter26("abc12"));
    // Empty input is no error: it gives A here and 0 in the other function.
    EXPECT_EQ('A', qvx::checkletter26(""));
}

TEST_F(SpecialFormats, HypertextMarks) {
    struct Case {
        const char* in;
        const char* out;
        // Up to seven characters after # are shown, and the first five become the code:
        // AB123xy(12) gives AB123 with target 12. The bracketed number leaves the text only when
        // it makes a link; otherwise it stays and nothing is added.
        std::vector<std::pair<std::string, int>> links;
    } cases[] = {
        {"see #AB123xy(12) and #CD456zz(3) end", "see <ht>AB123xy</ht> and <ht>CD456zz</ht> end",
         {{"AB123", 12}, {"CD456", 3}}},
        {"x #AB", "x <ht>AB</ht>", {}},                       // a short reference spans what is there
        {"#AB123xy(0)", "<ht>AB123xy</ht>(0)", {}},
        {"#AB123xy(101)", "<ht>AB123xy</ht>(101)", {}},       // past lRecordCount
        {"#AB123xy(00000000000000000000000000000005)", "<ht>AB123xy</ht>(00000000000000000000000000000005)", {}},
        {"#AB123xy(0000000000000000000000000000005)", "<ht>AB123xy</ht>", {{"AB123", 5}}},
        {"#AB123xy (5)", "<ht>AB123xy</ht> (5)", {}},
        {"#AB123xy(7", "<ht>AB123xy</ht>(7", {}},
        {"##", "<ht>#</ht>", {}},
    };
    for (const Case& c : cases) {
        // Links are appended, so without this the counts would include those of earlier cases.
        qvx::clearhtlinks();
        std::string t = c.in;
        qvx::markhyperlinks(t, 0, 1, 0);
        EXPECT_EQ(c.out, t) << c.in;
        ASSERT_EQ(c.links.size(), qvx::HtLinkTable.size()) << c.in;
        EXPECT_EQ(int(c.links.size()), qvx::nHtLinks);
        for (size_t k = 0; k < c.links.size(); ++k) {
            EXPECT_EQ(c.links[k].first, qvx::HtLinkTable[k].code);
            EXPECT_EQ(c.links[k].second, qvx::HtLinkTable[k].target);
        }
    }
}

TEST_F(SpecialFormats, SixHundredLinksAreAllKept) {
    std::string t;
    // 10000 + k without its first digit gives four digits with leading zeros, so 600 becomes
    // L0600. With ab each mark has its seven characters, and the targets stay within 1 to 100, the
    // record count.
    for (int k = 1; k <= 600; ++k) t += "#L" + std::to_string(10000 + k).substr(1) + "ab(" + std::to_string(k % 100 + 1) + ") ";
    qvx::markhyperlinks(t, 0, 1, 0);
    ASSERT_EQ(600u, qvx::HtLinkTable.size());
    EXPECT_STREQ("L0600", qvx::HtLinkTable[599].code);
    // 600 % 100 + 1 is 1.
    EXPECT_EQ(1, qvx::HtLinkTable[599].target);
}

TEST_F(SpecialFormats, HyperlinksThenTheRowFormat) {
    std::string t = "#AB123xy(12) 50000";
    // The marks are set first and the row format is applied afterwards, so code 7 wraps the
    // finished link and the rest of the line in one pair of <sm> tags.
    qvx::markhyperlinks(t, 7, 1, 0);
    EXPECT_EQ("<sm><ht>AB123xy</ht> 50000</sm>", t);
}

}  // namespace
