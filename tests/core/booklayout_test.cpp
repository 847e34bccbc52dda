#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "builtset.h"
#include "composefixture.h"
#include "recfixture.h"
#include "display/composer.h"
#include "display/highlight.h"
#include "display/layouts.h"
#include "support/vubit.h"
#include "testutil.h"
#include "textdb/dbopen.h"
#include "textdb/flatstore.h"
#include "textdb/masks.h"
#include "textdb/specfile.h"

namespace {

using V = std::vector<std::string>;

std::string Description(const char* type = "wyl-talvo") {
    return std::string("[dataset]\nbase = book\ntype = ") + type + "\nsgml = yes\n" +
           "[index NAME]\nsizes = 200 1 2\ntype = N\nattribute = 0000000002\n"
           "[index FORM]\nsizes = 200 1 2\ntype = N\nattribute = 3\n"
           "[index MP]\nsizes = 200 1 2\ntype = N\nattribute = 3000000002\n"
           "[index NOTE]\nsizes = 9999 1 2\ntype = N\n"
           "[spec]\nset [TRANSLATE FONT SYMBOLS] 2 = <b>,</b>\n"
           "[mask display 1 ini]\ntitle = Book\n"
           "row NAME 0 0 0 0 8 : Name\nrow 0 : [STRUCTURE]\nrow FORM 2 0 0 0 10 : Form\n"
           "row MP 2 0 0 0 10 : Mp\nrow NOTE 0 0 0 0 12 : Note\n"
           "set [COLOURFIELD] 04 = 8\nset [STRIPLEADINGTEXT] 03 = mp\n"
           "[mask display 2 ini]\ntitle = Full entry\n"
           "row NAME 0 0 0 0 8 : Name\nrow FORM 2 0 0 0 10 : Form\nrow MP 2 0 0 0 10 : Mp\n"
           "set [COLOURFIELD] 02 = 8\n"
           // 0: three forms, two melting points of form 2
           "[record]\nNAME = Sulfur <b>S</b>\nFORM = rhombic (1)\nFORM = monoclinic (2)\nFORM = "
           "nacreous (3)\nMP = 112.8 (1)\nMP = mp 119 (2)\nMP = 120 (2)\nNOTE = Yellow<p>burns\n"
           // 1: a melting-point line without a tag ends that field's items
           "[record]\nNAME = Tin\nFORM = grey (1)\nFORM = white (2)\nMP = 13 (1)\nMP = "
           "no tag\nMP = 232 (2)\n"
           // 2: no item count; 3: a count past every tag
           "[record]\nNAME = Lead\nFORM = cubic\nMP = 327 (1)\n"
           "[record]\nNAME = Iron\nFORM = alpha (1)\nFORM = many (999999999)\nMP = 1538 (1)\n"
           // 4: a long book paragraph
           "[record]\nNAME = Long\nNOTE = " +
           std::string(4000, 'a') + "<p>" + std::string(4000, 'b') + "<p>" + std::string(100, 'c') + "\n";
}

class BookLayout : public ::testing::Test {
protected:
    void Open(const std::string& d, int mask = 1) {
        ASSERT_EQ(1, qvxtest::BuildAndOpen(d, &built_));
        qvx::nDisplayMask = mask;
        qvx::reloaddisplaymask(nullptr);
        qvx::AllocBits(2, qvx::lRecordCount);
        qvx::nWhichList = 2;
    }
    void TearDown() override {
        qvx::lStrucCount = 0;
        qvx::nDisplayMask = 1;
    }
    V Compose(long r) {
        ports_.sink.view.clear();
        EXPECT_EQ(1, qvx::adl_display(r));
        return ports_.sink.view;
    }
    recfix::ScopedState state_;
    qvxtest::ScopedPortableHost host_;
    composefix::ScopedPorts ports_;
    qvxtools::BuiltDataSet built_;
};

TEST_F(BookLayout, OneParagraphGroupsInterleavedPictureBetween) {
    Open(Description());
    for (long r = 0; r < 4; ++r) ports_.pictures.pictures[r] = "P" + std::to_string(r);
    struct Case {
        long record;
        V chunks;
    } cases[] = {
        // The name's own font codes go (font digit 2), the picture splits the
        // paragraph, the groups run item by item (strip text "mp" off form 2's
        // first melting point), the note's break gets its tab.
        {0,
         {"<data=8,0,8><b>Sulfur S </b></data>", "<p>", "<pimage>P0</pimage>",
          "<data=0,0,0></data>",
          "<data=8,0,8>rhombic <b>112.8 </b>monoclinic <b>119 ; 120 </b>nacreous </data>",
          "<data=10,2,10><p><tab=12>Yellow<p><tab=12>burns </data>"},
        },
        // "problem break": Tin's second melting point is lost with the line.
        {1,
         {"<data=8,0,8><b>Tin </b></data>", "<p>", "<pimage>P1</pimage>", "<data=0,0,0></data>",
          "<data=8,0,8>grey <b>13 </b>white </data>", "<data=10,2,10><p><tab=12></data>"}},
        // No item count: no group paragraph.
        {2,
         {"<data=8,0,8><b>Lead </b></data>", "<p>", "<pimage>P2</pimage>", "<data=0,0,0></data>",
          "<data=10,2,10><p><tab=12></data>"}},
        // A count of 999999999 walks only the items tagged.
        {3,
         {"<data=8,0,8><b>Iron </b></data>", "<p>", "<pimage>P3</pimage>", "<data=0,0,0></data>",
          "<data=8,0,8>alpha <b>1538 </b>many </data>", "<data=10,2,10><p><tab=12></data>"}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.chunks, Compose(c.record)) << c.record;
}

// Rows that name a special format get it and their links in the book
// paragraph, each still parted from the next field by its blank.
TEST_F(BookLayout, SpecialFormatsAndLinksKeepTheFieldsApart) {
    Open("[dataset]\nbase = book\ntype = wyl-talvo\nsgml = yes\n"
         "[index NAME]\nsizes = 200 1 2\ntype = N\n[index MOLF]\nsizes = 200 1 2\ntype = N\n"
         "[index NOTE]\nsizes = 200 1 2\ntype = N\n"
         "[mask display 1 ini]\ntitle = Book\nrow NAME 0 0 0 0 8 : Name\nrow MOLF 0 0 0 0 8 : Formula\n"
         "row NOTE 0 0 0 0 8 : Note\nset [DISPLAY SPECIAL] 02 = 4\nset [DISPLAY SPECIAL] 03 = 20\n"
         "set [STRIPLEADINGTEXT] 03 = note:\n"
         "[record]\nNAME = Phenol\nMOLF = C6H6O\nNOTE = See #Benzene(2).\n"
         "[record]\nNAME = Benzene\n"
         // a special field that is its strip text alone, nothing left of it
         "[record]\nNAME = Water\nMOLF = H2O\nNOTE = note:\n"
         "[record]\nNAME = Ice\nNOTE = note: \n");
    const struct {
        long record;
        const char* first;
    } cases[] = {
        {0, "<data=8,0,8>Phenol C<d>6</d>H<d>6</d>O See <ht>Benzene</ht>. </data>"},
        {2, "<data=8,0,8>Water H<d>2</d>O </data>"},
        {3, "<data=8,0,8>Ice </data>"},
    };
    for (const auto& c : cases) {
        const V got = Compose(c.record);
        ASSERT_FALSE(got.empty()) << c.record;
        EXPECT_EQ(c.first, got[0]) << c.record;
    }
}

TEST_F(BookLayout, LongParagraphIsCutAtEachBreakKeepingEveryPiece) {
    Open(Description());
    V got = Compose(4);
    const std::string cont = "<data=12,12,12><tab=12>";
    V want = {"<data=8,0,8><b>Long </b></data>", "<p>", "<data=0,0,0></data>",
              "<data=10,2,10></data>", "<p>", cont + std::string(4000, 'a') + "</data>", "<p>",
              cont + std::string(4000, 'b') + "</data>", "<p>", cont + std::string(100, 'c') + " </data>"};
    EXPECT_EQ(want, got);
}

// A paragraph cut at its breaks: a style open at a cut is closed before it
// and opened again after it (each chunk is balanced alone).
TEST_F(BookLayout, StylesRunAcrossTheCuts) {
    std::string d = Description();
    d += "[record]\nNAME = Styled\nNOTE = <i>" + std::string(4000, 'a') + "<p>still italic</i> " +
         std::string(3200, 'b') + "<p><red>" + std::string(10, 'c') + "<p>red</red> end\n";
    Open(d);
    const std::string cont = "<data=12,12,12>", tab = "<tab=12>";
    const V want = {"<data=8,0,8><b>Styled </b></data>", "<p>", "<data=0,0,0></data>",
                    "<data=10,2,10></data>", "<p>", cont + tab + "<i>" + std::string(4000, 'a') + "</i></data>",
                    "<p>", cont + "<i>" + tab + "still italic</i> " + std::string(3200, 'b') + "</data>", "<p>",
                    cont + tab + "<red>" + std::string(10, 'c') + "</red></data>", "<p>",
                    cont + "<red>" + tab + "red</red> end </data>"};
    EXPECT_EQ(want, Compose(5));
}

TEST_F(BookLayout, FieldsPastTheRecordBoundKeepTheirEnds) {
    // Every index 200 1 2: a record bound of 805; three fields of 700 run
    // past it in the one paragraph.
    std::string d = "[dataset]\nbase = long\ntype = wyl-talvo\nsgml = yes\n";
    for (const char* n : {"A", "B", "C"}) d += std::string("[index ") + n + "]\nsizes = 200 1 2\ntype = N\n";
    d += "[mask display 1 ini]\ntitle = Book\nrow A 0 0 0 0 8 : A\nrow B 0 0 0 0 8 : B\nrow C 0 0 0 0 8 : C\n"
         "[record]\nA = " + std::string(700, 'a') + " endA\nB = " + std::string(700, 'b') +
         " endB\nC = " + std::string(700, 'c') + " endC\n";
    Open(d);
    qvx::DbSpec.lMaxRecordLen = 805;  // what these indexes give (a bound read before may linger)
    std::string all;
    for (const std::string& c : Compose(0)) all += c;
    for (const char* end : {"endA", "endB", "endC"}) EXPECT_NE(std::string::npos, all.find(end)) << end;
    EXPECT_NE(std::string::npos, all.find(std::string(700, 'c')));
}

// A stray end control in a stored field: the repair closes and reopens the
// field's data control with its numbers, so no bare "<data=" shows.
TEST_F(BookLayout, AStrayEndControlKeepsTheDataControlWhole) {
    std::string d = Description();
    d += "[record]\nNAME = Stray\nNOTE = first</i> second part\n";
    Open(d);
    std::string all;
    for (const std::string& c : Compose(5)) all += c;
    EXPECT_NE(std::string::npos, all.find("second part")) << all;
    for (size_t p = 0; (p = all.find("<data=", p)) != std::string::npos; p += 6)
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(all[p + 6]))) << all.substr(p);
}

TEST_F(BookLayout, GroupsWithLabelsInTheFullEntry) {
    Open(Description(), 2);
    V want = {"<field=0>Name  </field><data=8,0,8>Sulfur <b>S</b> </data>",
              "<p><field=2>Form  </field><data=10,2,10>rhombic </data>",
              "<field=2>Mp  </field><data=10,2,10><b>112.8 </b></data>",
              "<p><field=2>Form  </field><data=10,2,10>monoclinic </data>",
              "<field=2>Mp  </field><data=10,2,10><b>mp 119 ; 120 </b></data>",
              "<p><field=2>Form  </field><data=10,2,10>nacreous </data>"};
    EXPECT_EQ(want, Compose(0));
}

TEST_F(BookLayout, EditionThreeLaysGroupFieldsOutLikeOthers) {
    Open(Description("wyl-gaz"), 2);
    V got = Compose(0);
    ASSERT_EQ(3u, got.size());
    EXPECT_EQ("<p><field=2>Form  </field><data=10,2,10>rhombic (1);\r\nmonoclinic (2);\r\nnacreous (3) </data>",
              got[1]);
}

TEST(GroupItems, TakeGroupItemTable) {
    recfix::ScopedState state;
    struct Case {
        const char* text;
        int item;
        const char* want;
    } cases[] = {
        {"a (1)\r\nb (2)\r\nc (2)", 2, "b ; c "},
        {"a (1)\r\nb (2) ", 1, "a "},
        {"a (1)\r\nb\r\nc (1)", 1, "a "},       // problem break
        {"a(2))) \r\nb (x)", 2, "a"},           // blanks and ')' after the number
        {"", 1, ""},
        {"a (1)\r\n", 1, "a "},                 // an empty last line ends the walk
        {"a (1", 1, "a "},
        {"(1)\r\n(1)", 1, ""},        // empty values add no separator
        {"beta (1)\r\n (1)", 1, "beta "},  // nor blank ones, last or between
        {"b (1)\r\n(1)\r\n (1)\r\nc (1)", 1, "b ; c "},
    };
    for (const Case& c : cases) {
        std::string t = c.text;
        qvx::takegroupitem(t, c.item, -1);
        EXPECT_EQ(c.want, t) << c.text;
    }
}

TEST(GroupItems, StripFontCodesTable) {
    static char saved[sizeof qvx::FontSymbols];
    std::memcpy(saved, qvx::FontSymbols, sizeof saved);
    std::strcpy(qvx::FontSymbols[0][0], "<i>");
    std::strcpy(qvx::FontSymbols[0][1], "</i>");
    qvx::FontSymbols[1][0][0] = qvx::FontSymbols[1][1][0] = 0;
    std::strcpy(qvx::FontSymbols[3][0], "<sm>");
    qvx::FontSymbols[3][1][0] = 0;
    qvx::FontSymbols[2][0][0] = qvx::FontSymbols[2][1][0] = 0;
    std::strcpy(qvx::FontSymbols[4][0], "<b>");  // entry 5 is not stripped
    struct Case {
        const char* text;
        const char* want;
    } cases[] = {
        {"<i>a</i>b", "ab"},
        {"<i><i></i>x", "x"},
        {"<sm>2<b>3", "2<b>3"},
        {"abc</", "abc"},  // the beginning of a code at the end goes too
        {"", ""},
        {"<", ""},
    };
    for (const Case& c : cases) {
        std::string t = c.text;
        qvx::stripfontcodes(t);
        EXPECT_EQ(c.want, t) << c.text;
    }
    std::memcpy(qvx::FontSymbols, saved, sizeof saved);
}

}  // namespace
