/*
 * Lays out records of a small data set and compares the emitted chunks of markup exactly. A test
 * opens the data set with a mask description, sets hits, the current record or the clicked record
 * through globals, and calls stddisplay, whose second argument chooses screen or paper. The chunks
 * are then read from the recording sink, in its view or print list. The fixture resets the globals
 * the tests share.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blockset.h"
#include "composefixture.h"
#include "recfixture.h"
#include "display/recblock.h"
#include "display/specialfmt.h"
#include "display/stdlayout.h"
#include "display/symtrans.h"
#include "support/vubit.h"
#include "testutil.h"
#include "textdb/dbopen.h"
#include "textdb/masks.h"

namespace {

using V = std::vector<std::string>;

// Describes one mask of the given kind, "display" or "print". Tests vary just the name row, which
// must end in a newline because the fixed rows follow directly. Captions such as "CAS:" reappear
// in front of their values in the expected texts.
std::string Mask(const std::string& kind, const std::string& row0) {
    return "[mask " + kind + " 1 ini]\ntitle = Standard Display\n" + row0 +
           "row DERD 0 0 0 0 18 :\nrow VARD 0 0 0 0 18 :\nrow SYNS 0 0 0 0 18 :\n"
           "row MOLF 0 0 0 0 18 :\nrow CASM 0 0 0 0 18 : CAS:\nrow EXNO 0 0 0 0 18 :\nrow HAZD 0 0 0 0 18 :\n"
           "row RTEC 0 0 0 0 18 : RTECS:\nrow MORV 0 0 0 0 18 :\nrow SUPP 0 0 0 0 18 :\nrow ENTR 0 0 0 0 18 :\n"
           "row REFS 0 0 0 0 18 :\nrow 0 : [STRUCTURE]\n"
           "set [DISPLAY SPECIAL] 05 = 4\nset [DISPLAY SPECIAL] 11 = 1\nset [COLOURFIELD] 09 = 1\n";
}
const std::string kRow0 = "row NAME 0 0 0 0 18 : Name\n";

// Expected text of record 0, with its data control complete. The texts for records 1 and 2 below
// lack an opening, and the last also lacks an end, because these depend on the test.
const std::string kWater =
    "<data=18,0,18> <i>Dihydrogen monoxide.\r\n<b>Oxidane &dag; </b></i>. H<d>2</d>O CAS:[7732-18-5] 1001 "
    "<p>&haz;Slippery when frozen. RTECS:ZC0110000. <p>Supplier: Acme <ht>AC001xy</ht>. Bolt</data>";
const std::string kChevron = "<chev>&chev;&chev;</chev>";
const std::string kHeavy = "Heavy water: D<d>2</d>O CAS:[7789-20-0]</data>";
const std::string kVariant = "liquid-form\r\n<b>ice</b>\r\nvapour-form";

class StandardLayout : public ::testing::Test {
protected:
    // Starts from a known state: hit list 2 selected, no clicked record, record 0 current. The
    // list is sized by lRecordCount, so the data set has to be open first. A failing ASSERT leaves
    // this helper but not the test that called it.
    void Open(const std::string& masks) {
        ASSERT_EQ(1, blockset::Open("none", masks));
        qvx::freeblockbuffers(-1);
        qvx::AllocBits(2, qvx::lRecordCount);
        qvx::nWhichList = 2;
        qvx::clickedrec = -1;
        qvx::lCurrentRec = 0;
    }
    void TearDown() override {
        qvx::closeflatfiles(1);
        qvx::clickedrec = -1;
        qvx::bPrintText = 1;
        qvx::clearhtlinks();
    }
    // Members are destroyed in reverse order after TearDown, so the saved state, declared first,
    // is put back last.
    recfix::ScopedState state_;  // the data set's settings come back afterwards
    qvxtest::ScopedPortableHost host_;
    composefix::ScopedPorts ports_;
};

// Asking for record 1 still lays out the whole block from its main record, 0. Records 1 and 2 are
// hits: 1 gets a chevron, while 2, the clicked one, gets the current mark instead, although
// lCurrentRec is 1. The link text AC001xy is entered in the table as AC001.
TEST_F(StandardLayout, OneChunkPerRecordWithSeparatorsAndMarks) {
    Open(Mask("display", kRow0));
    qvx::SetBits(2, 1, 2);
    qvx::lCurrentRec = 1;
    qvx::clickedrec = 2;
    qvx::stddisplay(1, 0, qvx::DisplayFields[0]);
    V want = {kWater, "<data=23,5,23><scl><p>" + kChevron + kHeavy,
              "<data=18,0,18><scl><p><curr>" + kVariant + "</curr></data>"};
    EXPECT_EQ(want, ports_.sink.view);
    EXPECT_EQ(2, qvx::lCurrMarkRec);
    ASSERT_EQ(1u, qvx::HtLinkTable.size());
    EXPECT_STREQ("AC001", qvx::HtLinkTable[0].code);
    EXPECT_EQ(4, qvx::HtLinkTable[0].target);
}

// All three records are hits and get chevrons; record 0 is current too, but gets no current mark
// on paper. The name takes the first chunk, so the rest of record 0 gets an indented opening in
// place of its own, which substr(14) cuts off.
TEST_F(StandardLayout, PaperShowsTheNameAndEveryHitsChevron) {
    Open(Mask("display", kRow0) + Mask("print", kRow0));
    qvx::SetBits(2, 0, 2);
    qvx::stddisplay(0, 1, qvx::PrintFields[0]);
    // On paper the name row is written: the main record's other fields follow indented.
    V want = {"<data=18,0,18>Name" + kChevron + "Water</data>", "<data=23,5,23>" + kWater.substr(14),
              "<data=23,5,23><scl><p>" + kChevron + kHeavy,
              "<data=18,0,18><scl><p>" + kChevron + kVariant + "</data>"};
    EXPECT_EQ(want, ports_.sink.print);
    EXPECT_TRUE(ports_.sink.view.empty());
}

TEST_F(StandardLayout, PrintTextOffLeavesOnlyTheDataControls) {
    Open(Mask("display", kRow0) + Mask("print", kRow0));
    qvx::bPrintText = 0;
    qvx::stddisplay(0, 1, qvx::PrintFields[0]);
    // One empty control for each of the three records, all with the same opening.
    EXPECT_EQ(V(3, "<data=18,0,18></data>"), ports_.sink.print);
}

TEST_F(StandardLayout, SubRecordsWithoutKeyAreLeftOut) {
    Open(Mask("display", kRow0));
    // The single chunk is empty, yet the record's name still reaches szEntryName, wrapped in a
    // data control of its own.
    qvx::stddisplay(5, 0, qvx::DisplayFields[0]);
    EXPECT_EQ(V{"<data=18,0,18></data>"}, ports_.sink.view);
    EXPECT_STREQ("<data=18,0,18><b>Name Salt </b></data>", qvx::szEntryName);
}

// Each sub-record after the first opens its own paragraph too, whatever
// the width of its opening.
TEST_F(StandardLayout, EverySubRecordOpensAParagraph) {
    Open(Mask("display", "row NAME 10 0 0 0 20 : Name\n"));
    qvx::stddisplay(0, 0, qvx::DisplayFields[0]);
    ASSERT_EQ(3u, ports_.sink.view.size());
    EXPECT_EQ("<data=23,5,23><scl><p>" + kHeavy, ports_.sink.view[1]);
    EXPECT_EQ("<data=18,0,18><scl><p>" + kVariant + "</data>", ports_.sink.view[2]);
}

TEST_F(StandardLayout, TheMainRecordsStructureComesFirst) {
    Open(Mask("display", kRow0));
    qvx::lStrucCount = 8;
    qvx::AllocBits(qvx::kBitsStruc, 8);
    // Structures 6 and 7 are marked but a picture is supplied for 6 alone, so one picture chunk
    // precedes the three text chunks.
    qvx::SetBits(qvx::kBitsStruc, 6, 7);
    ports_.pictures.pictures[6] = "W0001";
    qvx::stddisplay(0, 0, qvx::DisplayFields[0]);
    ASSERT_EQ(4u, ports_.sink.view.size());
    EXPECT_EQ("<pimage>W0001</pimage>", ports_.sink.view[0]);
    EXPECT_EQ(kWater, ports_.sink.view[1]);
    qvx::ClearBits(qvx::kBitsStruc, 0, 0, 1);
    qvx::lStrucCount = 0;
}

TEST_F(StandardLayout, NothingWhenTheBlockCannotBeRead) {
    Open(Mask("display", kRow0));
    // With the flat files closed the block cannot be read, and not even an empty data control may
    // be emitted.
    qvx::closeflatfiles(1);
    qvx::stddisplay(0, 0, qvx::DisplayFields[0]);
    EXPECT_TRUE(ports_.sink.view.empty());
}

TEST_F(StandardLayout, LongParagraphsAreCutAtTheirBreaks) {
    Open(Mask("display", kRow0));
    const std::string a(4000, 'a'), b(4000, 'b');
    // The cut falls at the paragraph marks, which become chunks of their own. Each piece is closed
    // and reopened as a complete control, and the later ones open with 18,18,18 in place of
    // 18,0,18.
    qvx::emitbookchunk("<data=18,0,18>" + a + "<p>" + b + "<p>c</data>", 3, 0, qvx::DisplayFields[0]);
    V want = {"<data=18,0,18>" + a + "</data>", "<p>", "<data=18,18,18>" + b + "</data>", "<p>",
              "<data=18,18,18>c</data>"};
    EXPECT_EQ(want, ports_.sink.view);
    ports_.sink.view.clear();
    // A short text stays one chunk, with its paragraph mark inside.
    qvx::emitbookchunk("<data=18,0,18>short<p>x</data>", 1, 0, qvx::DisplayFields[0]);
    EXPECT_EQ(V{"<data=18,0,18>short<p>x</data>"}, ports_.sink.view);
}

TEST_F(StandardLayout, FieldsPastTheRecordBoundKeepTheirEnds) {
    // Fields of 200 1 2: a record bound of 805, which the block's paragraph
    // passes; a long record first, the usual blocks after it.
    const std::string longs = "[record]\nUKEY = L1\nNAME = Long\nSYNS = " + std::string(700, 's') +
                              " endS\nMOLF = " + std::string(700, 'm') + " endM\nEXNO = endX\n";
    ASSERT_EQ(1, qvxtest::BuildAndOpen(blockset::Description("none", Mask("display", kRow0) + longs)));
    ASSERT_EQ(1, qvx::openflatfiles(qvx::CurrentDb().szFlatPtrFile));
    qvx::freeblockbuffers(-1);
    qvx::DbSpec.lMaxRecordLen = 805;  // what these indexes give (a bound read before may linger)
    qvx::stddisplay(0, 0, qvx::DisplayFields[0]);
    // The chunks are joined so that the search does not depend on where the long text was cut. The
    // end markers show that no field lost its tail, though the two long fields alone exceed 1400
    // characters against a bound of 805.
    std::string all;
    for (const std::string& c : ports_.sink.view) all += c;
    for (const char* end : {"endS", "endM", "endX"}) EXPECT_NE(std::string::npos, all.find(end)) << end;
}

}  // namespace
