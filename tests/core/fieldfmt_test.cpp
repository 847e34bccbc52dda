/*
 * Checks how one field of a stored record becomes SGML markup for the screen or printer, or plain
 * text lines. The fixture builds and opens a small data set from Description(), and its ports
 * capture what the formatters write. A record has to be loaded with readflat before displayfield,
 * printfield or formatfieldhook can format a row of it. The tests then compare the captured chunks
 * whole, with most attention to fields whose markup is longer than 4096 characters and so gets
 * cut. The last two tests call text helpers directly and open no data set.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "blockset.h"
#include "builtset.h"
#include "composefixture.h"
#include "display/fieldfmt.h"
#include "display/highlight.h"
#include "recfixture.h"
#include "testutil.h"
#include "textdb/flatstore.h"
#include "textdb/masks.h"
#include "textdb/specfile.h"

namespace {

std::string Repeat(char c, size_t n) { return std::string(n, c); }

// The second <p><p> ends the text, so after both cuts only the appended blank is left for the last
// chunk.
const std::string kLong = Repeat('a', 3000) + "<p><p>" + Repeat('b', 2000) + "<p><p>";
// The 5000 x's exceed 4096 before any cut point, so the first chunk must run over the limit up to
// the first <bibl>.
const std::string kCut = Repeat('x', 5000) + "<bibl>" + Repeat('y', 2000) + "<bibl>" + Repeat('z', 1000);
const std::string kUncut = Repeat('w', 9000);
// Stored texts whose display markup is `markup` characters long.
std::string Filling(size_t markup) {
    // The fixed markup counts too: 37 characters of head and 15 of tail. For 4096 that leaves 4044
    // characters of text: 4037 q's, the six of <p><p> and a last q. A markup below 59 would wrap
    // the unsigned subtraction.
    const size_t head = std::strlen("<field=0>Text  </field><data=20,0,20>");
    const size_t len = markup - head - std::strlen("<i> </i></data>");
    return Repeat('q', len - 7) + "<p><p>q";
}

// Tests address these records by position from 0: Benzene, Water, the uncut text, the two Filling
// lengths, then the style record. Rows count from 0 in mask order, so NAME, MP, NOTE and LONG are
// rows 0 to 3. Inserting a record or a row shifts the numbers used below.
std::string Description() {
    return std::string("[dataset]\nbase = fmt\ntype = wyl-talvo\nsgml = yes\n") +
           "[index NAME]\nsizes = 200 1 2\ntype = N\nattribute = 000000003\n"
           "[index MP]\nsizes = 200 1 2\ntype = N\n"
           "[index NOTE]\nsizes = 200 1 2\ntype = N\n"
           "[index LONG]\nsizes = 9999 1 2\ntype = N\nattribute = 100000003\n"
           "[spec]\nset [TRANSLATE FONT SYMBOLS] 3 = <i>,</i>\n"
           "[mask display 1 ini]\ntitle = Full entry\n"
           "row NAME 0 0 0 0 20 : Name\nrow MP 2 0 0 0 20 : Mp\nrow NOTE 4 0 0 0 24 : Note\n"
           "row LONG 0 0 0 0 20 : Text\n"
           "set [COLOURFIELD] 02 = 136\nset [STRIPLEADINGTEXT] 03 = Note:\n"
           "[mask print 1 ini]\ntitle = Print\nrow NAME 0 0 0 0 20 : Name\n"
           "[record]\nNAME = Benzene\nMP = 5.5\nNOTE =   Note:  flammable\nNOTE = toxic\nLONG = " + kLong +
           "\n[record]\nNAME = Water\nNOTE = No\nLONG = " + kCut +
           "\n[record]\nNAME = x\nLONG = " + kUncut + "\n[record]\nLONG = " + Filling(4096) +
           "\n[record]\nLONG = " + Filling(4097) + "\n"
           // 5: a style and a highlighted phrase across the cuts
           "[record]\nLONG = <b>" + Repeat('s', 3000) + "<p><p>still bold</b> green <p><p>tea " +
           Repeat('t', 6000) + " <u>under<bibl>lined</u> " + Repeat('e', 200) + " end\n"
           "[mask search 1 ini]\nrow LONG : Text\n";
}

class FieldFormatters : public ::testing::Test {
protected:
    void SetUp() override {
        // The data set must be open first, because CurrentDb() supplies the path for
        // openflatfiles.
        ASSERT_EQ(1, qvxtest::BuildAndOpen(Description()));
        ASSERT_EQ(1, qvx::openflatfiles(qvx::CurrentDb().szFlatPtrFile));
    }
    void TearDown() override {
        qvx::closeflatfiles(1);
        qvx::bCatalogue = 0;
    }
    // Clears the captured view first, so the returned chunks come from this one displayfield call.
    // Note the argument order: displayfield takes the row before the record.
    std::vector<std::string> Display(long r, int row, int* result = nullptr) {
        ports_.sink.view.clear();
        EXPECT_EQ(1, qvx::readflat(r));
        int got = qvx::displayfield(row, r);
        if (result) *result = got;
        return ports_.sink.view;
    }
    // Declared first and so destroyed last, after the ports and the host and after TearDown has
    // closed the files.
    recfix::ScopedState state_;  // the data set's settings come back afterwards
    qvxtest::ScopedPortableHost host_;
    composefix::ScopedPorts ports_;
};

TEST_F(FieldFormatters, DisplayFieldChunks) {
    using V = std::vector<std::string>;
    struct Case {
        long record;
        int row;
        V chunks;
    } cases[] = {
        {0, 0, {"<field=0>Name  </field><data=20,0,20><i>Benzene </i></data>"}},
        {0, 1, {"<p><field=2>Mp  </field><p><data=20,2,20>5.5 </data>"}},
        {0, 2, {"<field=4>Note  </field><data=24,4,24>flammable;\r\ntoxic </data>"}},
        {1, 1, {}},  // an empty field writes nothing
        {1, 2, {"<field=4>Note  </field><data=24,4,24></data>"}},  // the strip text empties it
    };
    for (const Case& c : cases) {
        int got = -1;
        EXPECT_EQ(c.chunks, Display(c.record, c.row, &got)) << c.record << " " << c.row;
        // The return value tells whether something was written. Water's note is stripped to
        // nothing but still writes its label and an empty data element, so it gives 1, while the
        // empty MP field gives 0.
        EXPECT_EQ(c.chunks.empty() ? 0 : 1, got);
    }
    EXPECT_EQ(1u, qvx::bHighlightDone);
}

TEST_F(FieldFormatters, LongFieldsAreSplitWithTheirFontCodes) {
    const std::string head = "<field=0>Text  </field><data=20,0,20>";
    std::vector<std::string> v = Display(0, 3);
    // Both <p><p> pairs cut, although the 2000 b's would fit in one chunk with what follows. A <p>
    // chunk stands in for each pair, and the font code is closed and reopened around it.
    std::vector<std::string> want = {head + "<i>" + Repeat('a', 3000) + "</i></data>", "<p>",
                                     "<data=20,20,20><i>" + Repeat('b', 2000) + "</i></data>", "<p>",
                                     "<data=20,20,20> </data>"};
    EXPECT_EQ(want, v);
    v = Display(1, 3);
    // The <bibl> at the cut moves to the start of the next chunk. The second <bibl> stays inside,
    // since the remaining 3000 characters fit.
    want = {head + "<i>" + Repeat('x', 5000) + "</i></data>",
            "<data=20,20,20><i><bibl>" + Repeat('y', 2000) + "<bibl>" + Repeat('z', 1000) + " </i></data>"};
    EXPECT_EQ(want, v);
    v = Display(2, 3);
    want = {head + "<i>" + kUncut + " </i></data>"};  // no cut point: one chunk, kept whole
    EXPECT_EQ(want, v);
}

TEST_F(FieldFormatters, FourThousandNinetySixCharactersMakeOneChunk) {
    // Records 4 and 5 fill the markup to 4096 and 4097 characters.
    std::vector<std::string> v = Display(3, 3);
    ASSERT_EQ(1u, v.size());
    // 37 of head, 3 for <i>, 4044 of text, 1 blank and 11 of closing tags make exactly 4096, the
    // largest size left whole.
    EXPECT_EQ(4096u, v[0].size());
    v = Display(4, 3);
    ASSERT_EQ(3u, v.size());
    EXPECT_EQ("<p>", v[1]);
    EXPECT_EQ("<data=20,20,20><i>q </i></data>", v[2]);
}

// Each chunk of a cut field is balanced alone: what is open at a cut is
// closed before it and opened again after it, not dropped as a stray end.
TEST_F(FieldFormatters, StylesAndMarksRunAcrossTheCuts) {
    qvx::InitSettings.bHighlight = 1;
    // The quoted phrase has to match across the <p><p> between its two words, so each half gets
    // its own <high> pair in a different chunk.
    qvx::sethighlightrows({"\"green tea\""});
    const std::vector<std::string> v = Display(5, 3);
    // Empties the highlight rows before the comparison, so they do not reach later tests.
    qvx::sethighlightrows({});
    const std::string cont = "<data=20,20,20><i>";
    const std::vector<std::string> want = {
        "<field=0>Text  </field><data=20,0,20><i><b>" + Repeat('s', 3000) + "</b></i></data>", "<p>",
        cont + "<b>still bold</b> <high>green </high></i></data>", "<p>",
        cont + "<high>tea</high> " + Repeat('t', 6000) + " <u>under</u></i></data>",
        cont + "<u><bibl>lined</u> " + Repeat('e', 200) + " end </i></data>"};
    EXPECT_EQ(want, v);
}

TEST_F(FieldFormatters, PrintFieldClosesTheFontAfterTheData) {
    ASSERT_EQ(1, qvx::readflat(0));
    EXPECT_EQ(1, qvx::printfield(0, 0));
    // With bCatalogue set, the label opens with <pfield= instead of <field=; the data part stays
    // the same. TearDown resets the flag.
    qvx::bCatalogue = 1;
    EXPECT_EQ(1, qvx::printfield(0, 0));
    std::vector<std::string> want = {"<field=0>Name  </field><data=20,0,20><i>Benzene </i></data>",
                                     "<pfield=0>Name  </field><data=20,0,20><i>Benzene </i></data>"};
    EXPECT_EQ(want, ports_.sink.print);
    EXPECT_TRUE(ports_.sink.view.empty());
}

// Without SGML display a field is a "label: text" line of the plain-text
// feed; a field without text gives none.
TEST_F(FieldFormatters, SgmlOffFeedsLabelAndTextLines) {
    qvx::bSgmlDisplay = 0;
    ASSERT_EQ(1, qvx::readflat(1));
    EXPECT_EQ(0, qvx::displayfield(1, 1));
    EXPECT_EQ(1, qvx::formatfieldhook(0, 1));
    EXPECT_EQ(1, qvx::formatfieldhook(2, 1));
    // The strip text is not applied here: the same note "No" that displays as empty data is fed in
    // full. The empty MP field adds no line.
    EXPECT_EQ("Name: Water\r\nNote: No\r\n", ports_.feed.text);
    EXPECT_TRUE(ports_.sink.view.empty());
    qvx::bSgmlDisplay = 1;
}

TEST(StripLeadingText, Table) {
    struct Case {
        const char* strip;
        const char* in;
        const char* out;
    } cases[] = {
        {"Note:", "  Note:  more text ", "more text "},
        {"Note:", "No ", ""},  // a text that ends inside the strip text
        {"Note:", "Note:", ""},
        {"Note:", "Not here ", "Not here "},
        {"Note:", "note: x", "note: x"},
        {"", "  text", "  text"},
    };
    char saved[64];
    // This test has no fixture to restore settings, so it saves the slot it overwrites and copies
    // it back after the loop.
    std::memcpy(saved, qvx::aszStripLeadingText[5], sizeof saved);
    for (const Case& c : cases) {
        std::snprintf(qvx::aszStripLeadingText[5], 64, "%s", c.strip);
        std::string t = c.in;
        // Blanks before the strip text and after it go with it, but trailing blanks stay. The
        // match is case-sensitive, and an empty strip text leaves even leading blanks alone.
        qvx::stripleadingtext(t, 5);
        EXPECT_EQ(c.out, t) << c.in;
    }
    std::memcpy(qvx::aszStripLeadingText[5], saved, sizeof saved);
    std::string t = "a\r\nb\r\n";
    qvx::markfieldcrlf(t);
    EXPECT_EQ("a;\r\nb;\r\n", t);
}

TEST(TextStructureLine, PlaceholderAndEmptyLines) {
    composefix::ScopedPorts ports;
    EXPECT_EQ(1, qvx::textstructureline());
    // At the ports' default height two empty lines follow the placeholder line; at height 40 none
    // do.
    EXPECT_EQ("\x14[STRUCTURE]\x0e \r\n\r\n\r\n", ports.feed.text);
    ports.feed.text.clear();
    ports.feed.height = 40;
    qvx::textstructureline();
    EXPECT_EQ("\x14[STRUCTURE]\x0e \r\n", ports.feed.text);
}

}  // namespace
