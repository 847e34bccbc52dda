#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "builtset.h"
#include "composefixture.h"
#include "recfixture.h"
#include "config/ini.h"
#include "display/highlight.h"
#include "display/composer.h"
#include "display/generics.h"
#include "display/layouts.h"
#include "display/recblock.h"
#include "display/specialfmt.h"
#include "support/vubit.h"
#include "testutil.h"
#include "textdb/dbopen.h"
#include "textdb/flatstore.h"
#include "textdb/masks.h"
#include "textdb/titlexp.h"

namespace {

using V = std::vector<std::string>;

// Fields, 1-based: 1 UKEY 2 RECORDS 3 NAME 4 DERD 5 ENTR 6 KYB 7 SUBS 8 RSRT
// 9 AUTH 10 ETAL 11 TITL 12 RTAG (9-12 reference fields).
std::string Description() {
    std::string s = "[dataset]\nbase = refs\ntype = wyl-bliv\nsgml = yes\ntitle = NAME\n"
                    "journal = Chem. Rev. = Chemical Reviews\ncompress = none\n";
    for (const char* n : {"UKEY", "RECORDS", "NAME", "DERD", "ENTR", "KYB", "SUBS", "RSRT"})
        s += std::string("[index ") + n + "]\nsizes = 200 1 2\ntype = N\n";
    for (const char* n : {"AUTH", "ETAL", "TITL", "RTAG"})
        s += std::string("[index ") + n + "]\nsizes = 200 1 2\ntype = N\nfieldtype = REF\n";
    return s +
           "[mask search 1 ini]\nrow DERD : Derivative\n"
           "[mask display 1 ini]\ntitle = Full\n"
           "row NAME 0 0 0 0 18 : Name\nrow DERD 0 0 0 0 18 : Derivative\nrow ENTR 2 0 0 0 18 : Entry\n"
           "row AUTH 2 0 0 0 20 :\nrow ETAL 2 0 0 0 20 :\nrow TITL 2 0 0 0 20 :\nrow RTAG 2 0 0 0 20 :\n"
           "set [COLOURFIELD] 11 = 1\nset [COLOURFIELD] 12 = 4\nset [COLOURFIELD] 04 = 2\n"
           "[record]\nUKEY = A-1-0\nNAME = Acetone\nENTR = AB123\nKYB = DOC 12 34\nKYB = 55 6\n"
           "KYB = XYZ7\nSUBS = Solvents  \n"
           "RSRT = (1)1\nRSRT = (2)1\nRSRT = (3)1\nRSRT = no order\nRSRT = (4)2\nRSRT = (5)2\n"
           "AUTH = (1)Smith J\nAUTH = (2)Jones K\nAUTH = (3)Brown L\nAUTH = (4)Green M\nAUTH = (5)White N\n"
           "ETAL = (1)y\nETAL = (2)N\n"
           "TITL = (1)Chem. Rev.\nTITL = (3)Chem. Rev.\n"
           "RTAG = (3)!1990,12,345\nRTAG = (5)!1\n"
           "[subrecord]\nUKEY = A-1-3\nDERD = Oxime\n"
           "[subrecord]\nUKEY = A-2-0\nDERD = Hydrazone\n"
           // A last order line that is not the largest; a reference with no text.
           "[record]\nUKEY = B-1-0\nNAME = Butanone\nRSRT = (2)3\nRSRT = (1)1\nAUTH = (1)Ash P\n"
           "AUTH = (2)Birch Q\n"
           // A block whose main record has no name.
           "[record]\nUKEY = C-1-0\nDERD = Nameless\n"
           "[mask display 2 ini]\ntitle = Short\nrow NAME 0 0 0 0 18 : Name\nrow DERD 0 0 0 0 18 : Derivative\n";
}

class BlockLayouts : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(1, qvxtest::BuildAndOpen(Description()));
        ASSERT_EQ(1, qvx::openflatfiles(qvx::CurrentDb().szFlatPtrFile));
        qvx::freeblockbuffers(-1);
        qvx::AllocBits(2, qvx::lRecordCount);
        qvx::nWhichList = 2;
        qvx::clickedrec = -1;
        qvx::lCurrentRec = 0;
        qvx::opentitlefiles();
    }
    void TearDown() override {
        qvx::closetitlefiles();
        qvx::closeflatfiles(1);
        qvx::clickedrec = -1;
        qvx::clearhtlinks();
    }
    const qvx::FieldTable& Table() { return qvx::DisplayFields[qvx::nCurrentSlave]; }
    V Take() {
        V v = ports_.sink.view;
        ports_.sink.view.clear();
        return v;
    }
    recfix::ScopedState state_;
    qvxtest::ScopedPortableHost host_;
    composefix::ScopedPorts ports_;
};

TEST_F(BlockLayouts, ReferencesByGroup) {
    qvx::refsdisplay(0, 0, Table(), 1);
    V want = {"<p><field=0>References:<p></field>",
              "<data=20,2,20>Smith J et al., <i>Chemical Reviews</i>; Jones K; Brown L, <i>Chemical "
              "Reviews</i>, (<b>1990</b>,12,345)</data>",
              "<data=20,2,20>Green M; White N, (<b>1</b>)</data>"};
    EXPECT_EQ(want, Take());
    // The standard display gives no heading field; groups up to the largest
    // number even when the last line is not the largest, an empty group
    // writes nothing.
    qvx::refsdisplay(3, 0, Table(), 0);
    want = {"<p>", "<data=20,2,20>Ash P</data>", "<data=20,2,20>Birch Q</data>"};
    EXPECT_EQ(want, Take());
}

TEST_F(BlockLayouts, ReferenceParsers) {
    struct Order {
        const char* text;
        std::vector<long> km;
    } orders[] = {
        {"(1)1\r\n(2)1\r\n(3)2", {1, 1, 2, 1, 3, 2}},
        {"nothing\r\n(4)2", {4, 2}},  // a line without ')' adds nothing
        {"(9)1\r\n(2)", {9, 1, 2, 0}},
        {"", {}},
    };
    for (const Order& o : orders) {
        std::vector<long> got;
        for (const qvx::RefOrder& e : qvx::parserefsorder(o.text)) {
            got.push_back(e.k);
            got.push_back(e.m);
        }
        EXPECT_EQ(o.km, got) << o.text;
    }
    struct Item {
        const char* text;
        long n;
        const char* want;
    } items[] = {
        {"(1)a\r\n(2)b \r\n(2)c  \r\n(3)d", 2, "b. c"},
        {"(1)a\r\nno bracket\r\n(1)b", 1, "a. b"},
        {"(3)a\r\n(1)b", 1, ""},  // stops at the first line numbered higher
        {"(1)", 1, ""},
    };
    for (const Item& i : items) {
        std::string t = i.text;
        qvx::takerefitem(t, i.n);
        EXPECT_EQ(i.want, t) << i.text;
    }
}

TEST_F(BlockLayouts, MainFieldWithEntryCodesAndSubset) {
    qvx::mainfielddisplay(1, 2, 0, Table(), 1, 1);
    // Each KYB line from its last character that is not a digit or blank (a
    // line of digits kept), a blank; SUBS by format 7.
    V want = {"<field=2>Entry  </field><data=18,2,18>AB123C 12 34\r\n55 6\r\nZ7  <sm>Solvents</sm></data>"};
    EXPECT_EQ(want, Take());
    EXPECT_EQ(0, qvx::bBlockRead);  // the next layout reads the block again
    qvx::mainfielddisplay(1, 2, 0, Table(), 1, 0);
    EXPECT_EQ(V({"<field=2>Entry  </field><data=18,2,18>AB123</data>"}), Take());
}

TEST_F(BlockLayouts, DerivativesIndentHitsAndTheClickedRecord) {
    qvx::SetBits(2, 1, 1);
    qvx::SetBits(2, 2, 2);
    qvx::lCurrentRec = 1;
    qvx::clickedrec = 2;
    qvx::derivsdisplay(0, 0, Table());
    // ENTR is the main-field layout's; the chunk list puts "</data>" inside
    // the marks it crosses.
    V want = {"<p>",
              "<scl><p><field=5><chev>&chev;&chev;</chev>Derivative  </field><b><data=23,5,23>Oxime"
              "</data></b>",
              "<scl><p><field=0><curr>Derivative  </field><b><data=18,0,18>Hydrazone</data></b></curr>"};
    EXPECT_EQ(want, Take());
    EXPECT_EQ(2, qvx::lCurrMarkRec);
}

TEST_F(BlockLayouts, OnlyHitRecordsAreHighlighted) {
    qvx::InitSettings.bHighlight = 1;
    qvx::sethighlightrows({"oxime hydrazone"});
    qvx::SetBits(2, 2, 2);
    qvx::derivsdisplay(0, 0, Table());
    V got = Take();
    qvx::sethighlightrows({});
    ASSERT_EQ(3u, got.size());
    EXPECT_EQ(std::string::npos, got[1].find("<high>")) << got[1];
    EXPECT_NE(std::string::npos, got[2].find("<high>Hydrazone</high>")) << got[2];
}

TEST_F(BlockLayouts, EachDisplayStartsFromItsOwnBlock) {
    ports_.pictures.pictures[0] = "acetone.wmf";
    ASSERT_EQ(1, qvx::adl_display(0));
    ASSERT_EQ(1u, ports_.view.strips.size());
    EXPECT_NE(std::string::npos, ports_.view.strips[0].find("Acetone"));
    EXPECT_EQ(1u, qvx::bTalvoimageexists);
    // The nameless block shows no strip, not Acetone's.
    qvx::lCurrentRec = 4;
    ASSERT_EQ(1, qvx::adl_display(4));
    EXPECT_EQ(1u, ports_.view.strips.size());
    // A mask without the entry row: Acetone's picture and generics are not
    // the next block's.
    ASSERT_EQ(1, qvx::adl_display(0));
    qvx::bHasGenerics = 1;
    qvx::nDisplayMask = 2;
    qvx::reloaddisplaymask(nullptr);
    ASSERT_EQ(1, qvx::adl_display(3));
    EXPECT_EQ(0u, qvx::bTalvoimageexists);
    EXPECT_EQ(0u, qvx::bHasGenerics);
    qvx::nDisplayMask = 1;
    qvx::reloaddisplaymask(nullptr);
}

// Printing reads the printed blocks over the shown one: the print command
// keeps the shown block's bounds, offsets, entry name and generics.
TEST_F(BlockLayouts, PrintingOtherBlocksKeepsTheShownBlock) {
    ASSERT_EQ(1, qvx::adl_display(0));
    qvx::bHasGenerics = 1;
    qvx::lGenericsOffset = 77;
    const int32_t start = qvx::blockstart, end = qvx::blockend;
    const std::string name = qvx::szEntryName;
    const std::vector<uint32_t> offsets(std::begin(qvx::BlockOffsets), std::end(qvx::BlockOffsets));
    ASSERT_NE(std::string::npos, name.find("Acetone")) << name;
    {
        qvx::KeepShownBlock keep;
        qvx::lLastPrintedBlock = -1;
        ASSERT_EQ(1, qvx::adl_print(3));
        ASSERT_EQ(1, qvx::adl_print(4));
        ASSERT_EQ(4, qvx::blockstart) << "the print reads its own blocks";
        EXPECT_EQ(std::string::npos, std::string(qvx::szEntryName).find("Acetone"));
    }
    EXPECT_EQ(start, qvx::blockstart);
    EXPECT_EQ(end, qvx::blockend);
    EXPECT_EQ(name, qvx::szEntryName);
    EXPECT_EQ(1u, qvx::bHasGenerics);
    EXPECT_EQ(77, qvx::lGenericsOffset);
    EXPECT_TRUE(std::equal(offsets.begin(), offsets.end(), std::begin(qvx::BlockOffsets)));
}

}  // namespace
