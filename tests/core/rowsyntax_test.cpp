/*
 * Puts search rows through the row parser: the check that accepts or refuses a row, the quoting
 * retry, the rewriting of "a - b" into two bounds, and the cutting into terms and operators. A
 * refusal comes in two forms, an error byte with no box, or a message box with the byte at 0, and
 * the tests pin down which. The full-text flag, proximity distance and term count are globals of
 * qvx, so tests that depend on them call resetrowsyntax first and set the flag after it. The host
 * object collects the boxes and messages that the assertions read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/resource.h"
#include "testutil.h"
#include "textdb/rowsyntax.h"

namespace {

using qvx::checklineformat;
using qvx::RowCheckContext;

// In a failing row either error or message is set, not both: 12 or 9 in the byte means no box, and
// a message means the byte is 0. An accepted row has 0 in both.
struct CheckCase {
    const char* row;
    bool fullText;
    int ok;
    int error;           // the error byte on failure
    int message;         // message box shown (100 + n), 0 = none
    const char* note;
};

TEST(RowSyntax, CheckTable) {
    // The blank after \x0e and \x0f ends the hex escape; digits placed directly behind it would be
    // read as part of the character code.
    const std::string range = std::string("\x0e 10 AND \x0f 20");
    const std::string twoUpper = std::string("\x0f 1 AND \x0f 2");
    const std::string lowerNoValue = std::string("a AND \x0e");
    // The last three rows point into the strings above through c_str(), so those strings must stay
    // alive and unchanged while the table is used.
    const CheckCase cases[] = {
        {"acetic acid", false, 0, 12, 0, "second word in operator place"},
        {"\"acetic acid\" x", false, 0, 12, 0, "quoted phrase then a word"},
        {"x AND", false, 0, 9, 0, "operator last"},
        {"x and y", false, 1, 0, 0, "operators in any case"},
        {"a OR b NOT c", false, 1, 0, 0, "all three words"},
        {"(a OR b) AND c", false, 1, 0, 0, "parentheses balanced"},
        {"(a OR b AND c", false, 0, 0, 104, "unbalanced"},
        {"\"(a\" OR b", false, 1, 0, 0, "parenthesis inside quotes"},
        {"(>= 724)", false, 1, 0, 0, "a sign after an opening parenthesis"},
        {"a AND ( < 5 OR b)", false, 1, 0, 0, "a sign after a parenthesis and a blank"},
        {"(\"acetic acid\" OR x)", false, 1, 0, 0, "a quoted term after a parenthesis"},
        {"\"a", false, 0, 0, 107, "odd quotes"},
        {"a AND <", false, 0, 0, 108, "sign without value"},
        {">= 100", false, 1, 0, 0, "blank between sign and value"},
        {"a NTW5 b", true, 1, 0, 0, "proximity on full text"},
        {"a NTW5 b", false, 0, 12, 0, "proximity elsewhere"},
        {"a NT b", true, 1, 0, 0, "short proximity word"},
        {"a NTWX b", true, 1, 0, 0, "first three characters make the proximity word"},
        {"a NTSENT b", true, 1, 0, 0, "a longer proximity word"},
        {"a NTX b", true, 0, 12, 0, "disagrees within three characters"},
        {"a ntw b", true, 0, 12, 0, "proximity words keep their case"},
        {"a foo b", true, 0, 12, 0, "other word on full text"},
        {"    ", false, 1, 0, 0, "blanks only"},
        {range.c_str(), false, 1, 0, 0, "rewritten range"},
        {twoUpper.c_str(), false, 0, 0, 190, "two upper bounds"},
        {lowerNoValue.c_str(), false, 0, 0, 108, "range code without value"},
    };
    for (const CheckCase& c : cases) {
        // A new host for each row keeps the box and message counts apart; with one shared host the
        // second row that shows a box would fail the size check of 1.
        qvxtest::ScopedPortableHost h;
        qvx::resetrowsyntax();
        qvx::bFullTextIndex = c.fullText;
        // 99 is a value no row expects, so the check has to write the byte itself, on success too,
        // where 0 is wanted.
        unsigned char err = 99;
        int ok = checklineformat(nullptr, c.row, 0, &err, RowCheckContext{});
        EXPECT_EQ(c.ok, ok) << c.note;
        EXPECT_EQ(c.error, err) << c.note;
        if (c.message) {
            std::string want = qvx::LangString(c.message);
            // ASSERT rather than EXPECT, because boxes[0] is read next; a failure here ends the
            // whole test, and the rows after it are not run.
            ASSERT_EQ(1u, h->boxes.size()) << c.note;
            EXPECT_EQ(want, h->boxes[0].text) << c.note;
            ASSERT_EQ(1u, h->messages.size()) << c.note;
            EXPECT_EQ(qvx::kMessageError, h->messages[0].kind) << c.note;
            // The table holds the language string's number, the message record the number without
            // the offset: 104 for an unbalanced parenthesis is recorded as 4.
            EXPECT_EQ(c.message - 100, h->messages[0].number) << c.note;
        } else {
            EXPECT_TRUE(h->boxes.empty()) << c.note;
        }
    }
}

TEST(RowSyntax, ProximityDistanceAndTermCount) {
    qvxtest::ScopedPortableHost h;
    qvx::resetrowsyntax();
    qvx::bFullTextIndex = 1;
    unsigned char err;
    ASSERT_TRUE(checklineformat(nullptr, "a NTW12 b", 0, &err, {}));
    // The digits after NTW are the distance, so NTW12 gives 12; the two terms counted are a and b.
    EXPECT_EQ(12, qvx::nProximityDistance);
    EXPECT_EQ(1, qvx::bProximity);
    EXPECT_EQ(2, qvx::nRowTerms);
    // Without a digit in fourth place the distance stays.
    qvx::resetrowsyntax();
    // Set again after the reset, so that the second half does not depend on what the reset leaves
    // in the flag.
    qvx::bFullTextIndex = 1;
    char text[] = "NTPARA b";
    char* next;
    EXPECT_EQ(qvx::kOpNtp, qvx::nextoperator(text, &next));
    // The fourth character of NTPARA is a letter, so no distance is read, and the 12 of the first
    // half must not show through.
    EXPECT_EQ(1, qvx::nProximityDistance);
    EXPECT_EQ(1, qvx::bProximity);
}

TEST(RowSyntax, ReferenceTitleWithWildcardAsksAndFails) {
    qvxtest::ScopedPortableHost h;
    qvx::resetrowsyntax();
    unsigned char err = 99;
    RowCheckContext ref;
    ref.referenceIndex = true;
    EXPECT_FALSE(checklineformat(nullptr, "\"TITL=benz*\"", 0, &err, ref));
    // The byte is 0 although the row failed, so a caller has to go by the return value; the box
    // has already told the user.
    EXPECT_EQ(0, err);
    ASSERT_EQ(1u, h->boxes.size());
    // The refusal needs both the TITL field and the wildcard: TITL without one passes, and so does
    // AUTH with one.
    EXPECT_TRUE(checklineformat(nullptr, "TITL=benzene", 0, &err, ref));
    EXPECT_TRUE(checklineformat(nullptr, "AUTH=smith*", 0, &err, ref));
}

TEST(RowSyntax, QuotedRetry) {
    qvxtest::ScopedPortableHost h;
    std::string q;
    // 12 is the byte the check gives for this same row in CheckTable; the retry answers it by
    // putting the whole row in quotes.
    EXPECT_TRUE(qvx::quoterow(nullptr, "acetic acid", 12, q));
    EXPECT_EQ("\"acetic acid\"", q);
    EXPECT_TRUE(h->boxes.empty());
    // A row that already holds quotes is not wrapped again. The error is shown instead, as string
    // 100 + 12 = 112.
    EXPECT_FALSE(qvx::quoterow(nullptr, "\"acetic acid\" x", 12, q));
    ASSERT_EQ(1u, h->boxes.size());
    EXPECT_EQ(std::string(qvx::LangString(112)), h->boxes[0].text);
}

TEST(RowSyntax, RangeRewriteTable) {
    qvxtest::ScopedPortableHost h;
    const std::string L(1, '\x0e'), U(1, '\x0f');
    // The blanks around the dash stay in the output beside the inserted ones, hence the doubled
    // blanks: "10 - 20" becomes blank, L, blank, "10 ", " AND ", U, blank, " 20". Only a dash with
    // blanks on both sides and a value before it counts, and the lower bound reaches back over one
    // term, or over a whole quoted phrase.
    struct {
        const char* in;
        std::string out;
    } cases[] = {
        {"10 - 20", " " + L + " 10  AND " + U + "  20"},
        {"10-20", "10-20"},
        {"\"a - b\"", "\"a - b\""},
        {"< - 5", "< - 5"},
        {"x AND 1 - 2", "x AND  " + L + " 1  AND " + U + "  2"},
        {"'abc d' - z", " " + L + " 'abc d'  AND " + U + "  z"},
        {"- 5", "- 5"},
        {"a OR (10 - 20)", "a OR ( " + L + " 10  AND " + U + "  20)"},  // the bound stops at '('
    };
    for (auto& c : cases) EXPECT_EQ(c.out, qvx::rewriteranges(nullptr, c.in)) << c.in;
}

TEST(RowSyntax, RangeRewriteUsesTheLanguagesAndWord) {
    qvxtest::ScopedPortableHost h;
    h->useLangTable = false;  // no AND word at all: falls back to "AND"
    // The input has no AND of its own, so one found in the result was put there by the rewriting.
    EXPECT_NE(std::string::npos, qvx::rewriteranges(nullptr, "1 - 2").find("AND"));
}

TEST(RowSyntax, RewrittenRangePassesTheCheck) {
    qvxtest::ScopedPortableHost h;
    qvx::resetrowsyntax();
    unsigned char err;
    // Ties the two halves together: the real output, doubled blanks included, must get through the
    // check, where CheckTable uses a range typed by hand with single blanks.
    std::string r = qvx::rewriteranges(nullptr, "10 - 20");
    EXPECT_TRUE(checklineformat(nullptr, r.c_str(), 0, &err, {}));
}

TEST(RowSyntax, CuttingTermsAndOperators) {
    qvxtest::ScopedPortableHost h;
    qvx::resetrowsyntax();
    std::string row = "benz* and (a OR \"b c\") not >= 12 or <5";
    std::vector<char> buf(row.begin(), row.end());
    // The copied range stops before the string's terminator, so it is added here; the cutting
    // functions work on a C string.
    buf.push_back(0);
    char* p = buf.data();
    std::vector<std::pair<std::string, int>> terms;
    std::vector<int> ops;
    // Terms and operators alternate, each call starting where the one before left next. The loop
    // ends when no term is left or when no operator follows the term.
    for (;;) {
        int rel = -1;
        char* next = nullptr;
        char* t = qvx::nextterm(nullptr, p, &rel, &next);
        if (!t) break;
        terms.push_back({t, rel});
        p = next;
        int op = qvx::nextoperator(p, &next);
        p = next;
        // Leaves before the push, so the negative result after the last term is not recorded: four
        // terms, three operators.
        if (op < 0) break;
        ops.push_back(op);
    }
    ASSERT_EQ(4u, terms.size());
    EXPECT_EQ("benz*", terms[0].first);
    // A parenthesised group comes back as a single term with its parentheses and quotes, and the
    // OR inside it is not among the operators.
    EXPECT_EQ("(a OR \"b c\")", terms[1].first);
    // The sign is taken off the term and handed back through rel, with or without a blank between
    // them: ">= 12" and "<5" both leave just the number.
    EXPECT_EQ("12", terms[2].first);
    EXPECT_EQ(qvx::kRelGreaterEq, terms[2].second);
    EXPECT_EQ("5", terms[3].first);
    EXPECT_EQ(qvx::kRelLess, terms[3].second);
    EXPECT_EQ((std::vector<int>{qvx::kOpAnd, qvx::kOpNot, qvx::kOpOr}), ops);
}

TEST(RowSyntax, OtherWordEndsTheExpression) {
    qvxtest::ScopedPortableHost h;
    qvx::resetrowsyntax();
    char text[] = "x foo y";
    char* next;
    int rel;
    char* t = qvx::nextterm(nullptr, text, &rel, &next);
    EXPECT_STREQ("x", t);
    // next is both the start and the result; its value is passed before the call overwrites it. An
    // unknown word gives the same -1 as blank text below, so the return value alone does not tell
    // the two apart.
    EXPECT_EQ(-1, qvx::nextoperator(next, &next));
    char blanks[] = "   ";
    EXPECT_EQ(nullptr, qvx::nextterm(nullptr, blanks, &rel, &next));
    EXPECT_EQ(-1, qvx::nextoperator(blanks, &next));
}

}  // namespace
