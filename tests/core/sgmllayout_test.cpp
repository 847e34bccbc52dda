// Golden layouts over fixed-cell metrics: 8 x 16 (ascent 12), 6 x 12
// (ascent 9) for raised, lowered and small-capital text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sgmllayout.h"
#include "support/debuglog.h"
#include "sgmlfixture.h"

namespace {

using qvx::ListGlobal;
using qvx::SgmlDocument;
using qvx::SgmlFormatContext;

struct Golden {
    const char* name;
    std::vector<std::string> chunks;
    int width;
    const char* dump;
};

const Golden kGolden[] = {
    {"sample record", {"<b>Benzene</b> C<d>6</d>H<d>6</d> &alpha;<p><red>red</red>"}, 200,
     "0.0 text b 0 0 56 16 \"Benzene\"\n"
     "0.0 text - 56 0 16 16 \" C\"\n"
     "0.0 text s_ 72 7 6 12 \"6\"\n"
     "0.0 text - 78 0 8 16 \"H\"\n"
     "0.0 text s_ 86 7 6 12 \"6\"\n"
     "0.0 text - 92 0 8 16 \" \"\n"
     "0.0 text y 100 0 8 16 \"\\xE1\"\n"
     "1.1 text r 0 19 24 16 \"red\"\n"},
    // Each "<p>" ends a line; an empty one still takes a row.
    {"empty paragraphs", {"a<p><p>b"}, 200,
     "0.0 text - 0 0 8 16 \"a\"\n"
     "1.1 empty 16 16\n"
     "2.2 text - 0 32 8 16 \"b\"\n"},
    {"only paragraph breaks", {"<p><p>"}, 200,
     "0.0 empty 0 16\n"
     "1.1 empty 16 16\n"},
    // The block starts after the label (max(x, F)); wrapped lines at W = 6
    // columns; a word wider than the block's width is cut.
    {"wrapping block", {"<field=0>Name  </field><data=4,1,6>one two three four</data><p>next"}, 80,
     "0.0 text - 0 0 72 16 \"Name  one\"\n"
     "0.1 text - 48 16 24 16 \"two\"\n"
     "0.2 text - 48 32 32 16 \"thre\"\n"
     "0.3 text - 48 48 8 16 \"e\"\n"
     "0.4 text - 48 64 32 16 \"four\"\n"
     "1.5 text - 0 80 32 16 \"next\"\n"},
    // Lines after "<p>" inside a block start at L.
    {"paragraph inside a block", {"<data=2,0,4>aaa bbb<p>ccc ddd</data>"}, 64,
     "0.0 text - 0 0 56 16 \"aaa bbb\"\n"
     "1.1 text - 16 16 24 16 \"ccc\"\n"
     "1.2 text - 32 32 24 16 \"ddd\"\n"},
    // A superscript and a subscript stacked; the first plain text after the
    // backtab, or "<bkn>", goes on after the wider one.
    {"backtab and bkn",
     {"X<settab><u>2</u><backtab><d>345</d>Y<p>A<settab><u>2</u><backtab><d>3</d><bkn>B"}, 200,
     "0.0 text - 0 1 8 16 \"X\"\n"
     "0.0 text s^ 8 0 6 12 \"2\"\n"
     "0.0 text s_ 8 8 18 12 \"345\"\n"
     "0.0 text - 26 1 8 16 \"Y\"\n"
     "1.1 text - 0 21 8 16 \"A\"\n"
     "1.1 text s^ 8 20 6 12 \"2\"\n"
     "1.1 text s_ 8 28 6 12 \"3\"\n"
     "1.1 text - 14 21 8 16 \"B\"\n"},
    {"rule between paragraphs",
     {"a<p><line=0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,1,0,0,1,1,0><p>b"}, 100,
     "0.0 text - 0 0 8 16 \"a\"\n"
     "1.1 rule - 0 16 100 16\n"
     "2.2 text - 0 32 8 16 \"b\"\n"},
    // Glyphs of the symbol face, text entities, and entities the table lacks.
    {"entities", {"&alpha;&deg;&amp;&unknown;&f1c97; &amp"}, 200,
     "0.0 text y 0 0 8 16 \"\\xE1\"\n"
     "0.0 text - 8 0 88 16 \"\\xB0&&unknown;\"\n"
     "0.0 text y 96 0 8 16 \"\\xE1\"\n"
     "0.0 text - 104 0 40 16 \" &amp\"\n"},
    {"nested highlight", {"<high><high>x</high>y</high>z"}, 200,
     "0.0 text h 0 0 16 16 \"xy\"\n"
     "0.0 text - 16 0 8 16 \"z\"\n"},
    {"CR LF and TAB are blanks", {"one\r\ntwo\tthree\rfour\nfive"}, 400,
     "0.0 text - 0 0 184 16 \"one two three four five\"\n"},
    {"styles",
     {"<b>b</b><i>i</i><bi>bi</bi><u>u</u><sm>sm</sm><red>r</red><curr>c</curr>"}, 200,
     "0.0 text b 0 1 8 16 \"b\"\n"
     "0.0 text i 8 1 8 16 \"i\"\n"
     "0.0 text bi 16 1 16 16 \"bi\"\n"
     "0.0 text s^ 32 0 6 12 \"u\"\n"
     "0.0 text s 38 4 12 12 \"SM\"\n"
     "0.0 text r 50 1 8 16 \"r\"\n"
     "0.0 text u 58 1 8 16 \"c\"\n"},
    {"alignment", {"<left>L<centre>C<right>R"}, 200,
     "0.0 text - 0 0 8 16 \"L\"\n"
     "0.0 text - 96 0 8 16 \"C\"\n"
     "0.0 text - 192 0 8 16 \"R\"\n"},
    // Special bytes: the symbol face; 14 invisible; 30 and 31 blanks that
    // do not break.
    {"special bytes", {"a\xE1\x0E\x1E" "b\x1F" "c d"}, 200,
     "0.0 text - 0 0 8 16 \"a\"\n"
     "0.0 text y 8 0 8 16 \"\\xE1\"\n"
     "0.0 text - 16 0 48 16 \" b c d\"\n"},
    {"non-breaking blank keeps a word", {"xx aaaa\x1E" "bb"}, 72,
     "0.0 text - 0 0 16 16 \"xx\"\n"
     "0.1 text - 0 16 56 16 \"aaaa bb\"\n"},
    {"columns", {"word <field=3>x <tab=12>y"}, 200,
     "0.0 text - 0 0 56 16 \"word x \"\n"
     "0.0 text - 96 0 8 16 \"y\"\n"},
    // Broken markup: a '<' or '&' that starts nothing is text, a control
    // never closed is text, a control cut between chunks is read whole,
    // unknown controls and stray ends do nothing.
    {"broken markup", {"a<b c &amp x<i <foo>y</foo></b>z<b>bold<i"}, 400,
     "0.0 text - 0 0 136 16 \"a<b c &amp x<i yz\"\n"
     "0.0 text b 136 0 48 16 \"bold<i\"\n"},
    {"control cut between chunks", {"a<b", ">b</b", ">c"}, 200,
     "0.0 text - 0 0 8 16 \"a\"\n"
     "0.0 text b 8 0 8 16 \"b\"\n"
     "0.0 text - 16 0 8 16 \"c\"\n"},
    {"nothing", {""}, 200, ""},
    // Footer lines: each "<centre>" after a "<right>" starts a row, and a
    // centred text long enough to reach the right-aligned one stops before it.
    {"footer lines", {"<FOOTER><p>", "<centre>First line<right>Page 1", "<centre>Second<right>Page 1"}, 200,
     "0.0 empty 952 16\n"
     "1.1 text - 60 968 80 16 \"First line\"\n"
     "1.1 text - 152 968 48 16 \"Page 1\"\n"
     "1.2 text - 76 984 48 16 \"Second\"\n"
     "1.2 text - 152 984 48 16 \"Page 1\"\n"},
    {"long centred line", {"<centre>abcdefghijklmnopq<right>Page 12"}, 200,
     "0.0 text - 8 0 136 16 \"abcdefghijklmnopq\"\n"
     "0.0 text - 144 0 56 16 \"Page 12\"\n"},
    {"history lines", {"<left>  1 benzene<right>12", "<left>  2 water<right>3"}, 200,
     "0.0 text - 0 0 88 16 \"  1 benzene\"\n"
     "0.0 text - 184 0 16 16 \"12\"\n"
     "0.1 text - 0 16 72 16 \"  2 water\"\n"
     "0.1 text - 192 16 8 16 \"3\"\n"},
    {"centre after right", {"<right>R<centre>C<left>L"}, 200,
     "0.0 text - 192 0 8 16 \"R\"\n"
     "0.1 text - 96 16 8 16 \"C\"\n"
     "0.2 text - 0 32 8 16 \"L\"\n"},
};

TEST(SgmlLayout, GoldenDocuments) {
    qvxtest::ScopedPortableHost host;
    qvxtest::SgmlTables t;
    ASSERT_TRUE(t.Load());
    for (const Golden& g : kGolden) {
        SgmlFormatContext X = t.Context(g.width);
        ListGlobal L;
        for (const std::string& c : g.chunks) qvx::QvxListGlobalAdd(nullptr, &L, qvx::kGhnd, 0, c.c_str(), 0);
        SgmlDocument D;
        ASSERT_EQ(1, qvx::QvxSgmlFormat(&X, &L, &D, nullptr)) << g.name;
        EXPECT_EQ(g.dump, qvx::SgmlDumpDocument(D)) << g.name;
        // Items of different alignment segments never share a pixel
        // (stacked scripts within a segment may).
        for (const qvx::SgmlRow& row : D.rows) {
            const qvx::SgmlLine* line = &D.lines[size_t(row.line)];
            for (int a = row.first; a < row.first + row.count; ++a)
                for (int b = a + 1; b < row.first + row.count; ++b) {
                    const qvx::SgmlItem &p = *qvx::SgmlLineItem(line, a), &q = *qvx::SgmlLineItem(line, b);
                    if (p.w <= 0 || q.w <= 0 || p.align == q.align) continue;
                    EXPECT_TRUE(p.x + p.w <= q.x || q.x + q.w <= p.x || p.y + p.h <= q.y ||
                                q.y + q.h <= p.y)
                        << g.name << ": items " << a << " and " << b << " overlap";
                }
        }
    }
}

// Height and extent follow the rows, and the context reports the line height
// and character width the program reads.
TEST(SgmlLayout, ExtentAndContextMetrics) {
    qvxtest::ScopedPortableHost host;
    qvxtest::SgmlTables t;
    ASSERT_TRUE(t.Load());
    SgmlFormatContext X = t.Context(200);
    ListGlobal L = qvxtest::SgmlChunks({"C<d>6</d>H<d>6</d><p>two"});
    SgmlDocument D;
    ASSERT_EQ(1, qvx::QvxSgmlFormat(&X, &L, &D, nullptr));
    qvx::SgmlSize size{};
    ASSERT_EQ(1, qvx::QvxSgmlDocumentExtent(&X, &D, &size));
    EXPECT_EQ(28, size.cx);
    EXPECT_EQ(19 + 16, size.cy);
    EXPECT_EQ(35, qvx::QvxSgmlDocumentHeight(&X, &D));
    EXPECT_EQ(16, X.deviceMetrics.lineHeight);
    EXPECT_EQ(8, X.deviceMetrics.charWidth);
    EXPECT_EQ(2, D.count);
    EXPECT_EQ(0, D.lines[0].top);
    EXPECT_EQ(19, D.lines[0].bottom);
}

// A rectangle that does not start at 0: rows start at its top, columns at its
// left; a "<FOOTER>" document sits at the rectangle's bottom.
TEST(SgmlLayout, OffsetRectangleAndFooter) {
    qvxtest::ScopedPortableHost host;
    qvxtest::SgmlTables t;
    ASSERT_TRUE(t.Load());
    SgmlFormatContext X = t.Context(200);
    X.formatRect = qvx::SgmlRect{10, 5, 210, 105};
    ListGlobal L = qvxtest::SgmlChunks({"<field=2>x"});
    SgmlDocument D;
    ASSERT_EQ(1, qvx::QvxSgmlFormat(&X, &L, &D, nullptr));
    EXPECT_EQ("0.0 text - 26 5 8 16 \"x\"\n", qvx::SgmlDumpDocument(D));
    EXPECT_EQ(16, D.height);

    ListGlobal F = qvxtest::SgmlChunks({"<FOOTER><centre>foot"});
    SgmlDocument DF;
    ASSERT_EQ(1, qvx::QvxSgmlFormat(&X, &F, &DF, nullptr));
    EXPECT_EQ("0.0 text - 94 89 32 16 \"foot\"\n", qvx::SgmlDumpDocument(DF));
    EXPECT_EQ(16, DF.height);
}

// A control the table lacks does nothing and is logged once per document.
TEST(SgmlLayout, UnknownControlsAreLoggedOnce) {
    qvxtest::ScopedPortableHost host;
    qvxtest::SgmlTables t;
    ASSERT_TRUE(t.Load());
    std::string log = t.dir + "log.zzz";
    std::snprintf(qvx::szDebugLogFile, sizeof qvx::szDebugLogFile, "%s", log.c_str());
    qvx::bDebugLog = 1;
    SgmlFormatContext X = t.Context(200);
    ListGlobal L = qvxtest::SgmlChunks({"<foo>a<foo=1>b</foo><FOO>c"});
    SgmlDocument D;
    ASSERT_EQ(1, qvx::QvxSgmlFormat(&X, &L, &D, nullptr));
    qvx::bDebugLog = 0;
    EXPECT_EQ("0.0 text - 0 0 24 16 \"abc\"\n", qvx::SgmlDumpDocument(D));
    std::string text = qvxtest::ReadFile(log);
    size_t first = text.find("unknown control <foo>");
    ASSERT_NE(std::string::npos, first);
    EXPECT_EQ(std::string::npos, text.find("unknown control <foo>", first + 1));
    EXPECT_NE(std::string::npos, text.find("unknown control </foo>"));
}

}  // namespace
