/*
 * Checks how SGML markup becomes text, first through a symbol table read from an INI file and then
 * through fixed converters. The table tests share a fixture that writes the INI text, loads it
 * into global tables and frees them after each test, so a load has to come before any expansion.
 * The converters need no table. Those that rewrite text do so in place, which is why the inputs
 * are copied into local buffers first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/qvxsgml.h"
#include "support/debuglog.h"
#include "platform/sgmltext.h"
#include "testutil.h"

namespace {

using qvxtest::ReadFile;
using qvxtest::WriteFile;

using qvxtest::ScopedLog;

class SymbolTable : public ::testing::Test {
protected:
    // The table is global, so rows left behind would still match in the next test.
    void TearDown() override { qvx::freesymbols(); }
    void Load(const std::string& ini) {
        dir_ = qvxtest::MakeTestDir();
        WriteFile(dir_ + "qvx.ini", ini);
        qvx::loadsymbols(dir_ + "qvx.ini");
    }
    qvxtest::ScopedPortableHost host_;
    std::string dir_;
};

TEST_F(SymbolTable, MissingEntriesLeavesTextsAlone) {
    Load("[SGML Symbols]\n1=&alpha;,x\n");
    EXPECT_EQ(0, qvx::nExpandedSymbols);
    std::string t = "[&alpha;]";
    // The result 1 means the call succeeded, not that something was replaced.
    EXPECT_EQ(1, qvx::expandsymbols(t));
    EXPECT_EQ("[&alpha;]", t);
}

TEST_F(SymbolTable, LoadCutsAtCommaSkipsEmptySymbolsAndCapsLengths) {
    Load("[SGML Expanded Symbols]\nEntries=4\n1=alpha\n2=anything\n3=" + std::string(40, 'x') +
         "\n4=beta\n"
         "[SGML Symbols]\n1=&alpha;,0xE0,greek\n2=\n3=&long;\n4=,only a comma\n");
    ASSERT_EQ(2, qvx::nExpandedSymbols);
    EXPECT_STREQ("&alpha;", qvx::ExpandedSymbolTable[0].symbol);
    EXPECT_STREQ("alpha", qvx::ExpandedSymbolTable[0].expansion);
    EXPECT_STREQ("&long;", qvx::ExpandedSymbolTable[1].symbol);
    EXPECT_EQ(30u, std::strlen(qvx::ExpandedSymbolTable[1].expansion));
}

TEST_F(SymbolTable, HugeEntriesIsClamped) {
    Load("[SGML Expanded Symbols]\nEntries=2000000000\n1=a\n[SGML Symbols]\n1=&a;\n");
    // The count is that of the rows really loaded, not the number given in Entries.
    EXPECT_EQ(1, qvx::nExpandedSymbols);
}

TEST_F(SymbolTable, ExpandsInTableOrderWithoutGrowingWhenShorter) {
    Load("[SGML Expanded Symbols]\nEntries=3\n1=a\n2=alpha\n3=beta\n"
         "[SGML Symbols]\n1=&al;\n2=&alpha;\n3=&beta;\n");
    // "&al;" does not begin "&alpha;", so row 2 is the match.
    std::string t = "[&alpha;] & &beta; &gamma; &al;&";
    std::string log;
    {
        ScopedLog l(dir_);
        EXPECT_EQ(1, qvx::expandsymbols(t));
        log = l.Text();
    }
    EXPECT_EQ("[alpha] & beta &gamma; a&", t);
    // Every replacement is shorter than its symbol, for example 7 characters to 5 for alpha, so
    // the text never needs more room.
    EXPECT_EQ(std::string::npos, log.find("realloc"));
}

TEST_F(SymbolTable, LongerExpansionGrowsOnceBySumOfGrowths) {
    Load("[SGML Expanded Symbols]\nEntries=2\n1=degrees\n2=&deg;&deg;\n"
         "[SGML Symbols]\n1=&deg;\n2=&two;\n");
    std::string t = "5&deg;, 6&deg; &two;";
    std::string log;
    {
        ScopedLog l(dir_);
        EXPECT_EQ(1, qvx::expandsymbols(t));
        log = l.Text();
    }
    // The inserted "&deg;&deg;" is not expanded again.
    EXPECT_EQ("5degrees, 6degrees &deg;&deg;", t);
    // The text has 20 characters. Each &deg; grows by 2 and &two; by 5, so 2 + 2 + 5 = 9 is added
    // in one step before anything is replaced.
    EXPECT_NE(std::string::npos, log.find("realloc to 9+20"));

    size_t next = 0;
    std::string u = "&deg;x";
    // With 0 as the third argument the match is only reported; with 1 it is also replaced.
    EXPECT_EQ(2, qvx::expandsymbolat(u, 0, 0));
    EXPECT_EQ("&deg;x", u);
    EXPECT_EQ(2, qvx::expandsymbolat(u, 0, 1, &next));
    EXPECT_EQ("degreesx", u);
    // The next position lies just past the inserted text, which keeps an expansion from being
    // scanned again. Without a match it moves on by one character.
    EXPECT_EQ(7u, next);
    // A symbol longer than the rest of the text does not match.
    std::string v = "&de";
    EXPECT_EQ(0, qvx::expandsymbolat(v, 0, 1, &next));
    EXPECT_EQ(1u, next);
}

TEST_F(SymbolTable, BoundedBufferIsCut) {
    Load("[SGML Expanded Symbols]\nEntries=1\n1=" + std::string(30, 'z') +
         "\n[SGML Symbols]\n1=&z;\n");
    char buf[12];
    std::strcpy(buf, "ab&z;cd");
    EXPECT_EQ(1, qvx::expandsymbols(buf, sizeof buf));
    // Twelve bytes hold 11 characters and the terminator: "ab", nine z's, and the "cd" after the
    // symbol is lost. The call still returns 1.
    EXPECT_STREQ("abzzzzzzzzz", buf);
    std::string t = "&z;&z;";
    EXPECT_EQ(1, qvx::expandsymbols(t, 40));
    // For a std::string the limit counts characters without a terminator, so two expansions of 30
    // stop at 40.
    EXPECT_EQ(40u, t.size());
}

struct ConvCase {
    const char* in;
    const char* out;
};

TEST(SgmlConverters, DecodeEntities) {
    const ConvCase drop[] = {
        {"&amp;lt;", "&lt;"},          // decoded once
        {"5&deg;C", "5C"},             // other entities go
        {"A & B", "A & B"},            // '&' then a blank stays
        {"&scolon;&lt;b&gt;", ";<b>"},
        {"x&f1c97;y", "xy"},
        {"&abcdefghijklmnopqrs;", ""},  // 19 characters
        {"&abcdefghijklmnopqrst;", "&abcdefghijklmnopqrst;"},
        {"&&deg;", ""},                // '&' is a punctuation character too
        {"x&a<b>;y", "xy"},
        {"&amp;&deg;", "&"},           // the decoded '&' starts nothing
        {"tail&", "tail&"},
        {"&amp;&amp;", "&&"},
    };
    for (const ConvCase& c : drop) {
        char buf[64];
        std::strcpy(buf, c.in);
        // The first four arguments are the entities to decode. The last one, 1, deletes other
        // entities of up to 19 characters; with 0 they stay, as checked below. The result is the
        // new length.
        long n = qvx::decodeentities("&amp;", "&scolon;", "&lt;", "&gt;", buf, 1);
        EXPECT_STREQ(c.out, buf) << c.in;
        EXPECT_EQ(long(std::strlen(c.out)), n);
    }
    char keep[32] = "1&deg;&amp;2";
    qvx::decodeentities("&amp;", "&scolon;", "&lt;", "&gt;", keep, 0);
    EXPECT_STREQ("1&deg;&2", keep);
}

TEST(SgmlConverters, StripTagsAndControlLength) {
    const ConvCase cases[] = {
        {"<high>word</high>&amp;x", "wordx"},
        {"a<b;c>d &x>y", "ac>d y"},  // either closing character closes either
        {"keep < this", "keep < this"},
        {"x<b>y<z", "xy<z"},   // stops at an unclosed '<'
        {"", ""},
    };
    for (const ConvCase& c : cases) {
        char buf[64];
        std::strcpy(buf, c.in);
        qvx::striptags(buf);
        EXPECT_STREQ(c.out, buf) << c.in;
    }
    // The result is the length of the control with its brackets, or 0 if the text doesn't begin
    // with one or it never closes.
    EXPECT_EQ(3, qvx::issgmlcontrol("<p>text"));
    EXPECT_EQ(12, qvx::issgmlcontrol("<data=1,2,3>"));
    EXPECT_EQ(0, qvx::issgmlcontrol("text<p>"));
    EXPECT_EQ(0, qvx::issgmlcontrol("<never closed"));
}

TEST(SgmlConverters, PlainText) {
    // Entities are decoded before controls are removed, so "&lt;b&gt;" disappears as a control,
    // while the "<" from "x &lt; y" has no closing bracket and stays.
    const ConvCase cases[] = {
        {"one<p>two", "one\r\ntwo"},
        {"<b>Na</b>Cl &amp;lt; 5&deg;", "NaCl &lt; 5"},
        {"a &lt;b&gt; c", "a  c"},  // a decoded control is a control
        {"x &lt; y", "x < y"},
        {"\x82" "b\x82" "bold\x82/b\x82", "\x82" "b\x82" "bold\x82/b\x82"},
        {"<data=5,0,5>text</data>", "text"},
    };
    for (const ConvCase& c : cases) {
        char buf[64];
        std::strcpy(buf, c.in);
        qvx::sgmltoplaintext(buf);
        EXPECT_STREQ(c.out, buf) << c.in;
    }
}

TEST(SgmlConverters, FormatterOptions) {
    // The three switches are independent: a turns <p> into a line break, b removes controls and c
    // decodes entities. With b but not a, <p> goes without leaving a break. Unknown entities such
    // as &deg; stay even with c set.
    struct {
        const char* in;
        int a, b, c;
        const char* out;
    } cases[] = {
        {"a<p>b<i>c</i>&amp;&deg;", 1, 1, 0, "a\r\nbc&amp;&deg;"},
        {"a<p>b<i>c</i>&amp;&deg;", 0, 1, 1, "abc&&deg;"},
        {"a<p>b<i>c</i>", 0, 0, 0, "a<p>b<i>c</i>"},
        {"a<p>b<i>c</i>", 1, 0, 0, "a\r\nb<i>c</i>"},
        {"<1>< b>a<b\r\n>", 0, 1, 0, "<1>< b>a<b\r\n>"},
    };
    for (const auto& c : cases) {
        char buf[64];
        std::strcpy(buf, c.in);
        qvx::QvxSgmlToText(buf, c.a, c.b, c.c);
        EXPECT_STREQ(c.out, buf) << c.in << " " << c.a << c.b << c.c;
    }
    // A null text gives -1 instead of a length.
    EXPECT_EQ(-1, qvx::QvxSgmlToText(nullptr, 0, 1, 0));
}

}  // namespace
