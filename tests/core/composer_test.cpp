#include <algorithm>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blockset.h"
#include "builtset.h"
#include "composefixture.h"
#include "recfixture.h"
#include "display/composer.h"
#include "display/highlight.h"
#include "display/recblock.h"
#include "display/specialfmt.h"
#include "config/ini.h"
#include "support/resource.h"
#include "support/vubit.h"
#include "testutil.h"
#include "textdb/dbopen.h"
#include "textdb/masks.h"

namespace {

using V = std::vector<std::string>;

const char* kRule = "<p><line=0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,1,0,0,1,1,0>";

std::string EditionOne() {
    return std::string("[dataset]\nbase = one\ntype = wyl-talvo\nsgml = yes\n") +
           "[index NAME]\nsizes = 200 1 2\ntype = N\n"
           "[index MP]\nsizes = 200 1 2\ntype = N\n"
           "[index NOTE]\nsizes = 200 1 2\ntype = N\n"
           "[mask display 1 ini]\ntitle = Full entry\n"
           "row 0 2 0 5 : [SEPARATOR]\nrow NAME 0 0 0 0 8 : Name\nrow 0 : [SEPARATOR]\nrow 0 : [SEPARATOR]\n"
           "row MP 0 0 0 0 8 : Mp\nrow 0 : [SEPARATOR]\nrow 0 : [STRUCTURE]\nrow 0 : [STRUCTURE]\n"
           "row 0 : [STRUCTURE]\nrow NOTE 0 0 0 0 8 : Note\n"
           "set [MASK] StructureMaskPos = 3\nset [STRUCTUREMASK3] 01 = 2\nset [STRUCTUREMASK10] 01 = 3\n"
           "[mask display 2 ini]\ntitle = book\nrow NAME 0 0 0 0 8 : Name\n"
           "[mask display 3 ini]\ntitle = Scheme\nrow NAME 0 0 0 0 8 : Name\nset [TITLE] Scheme = Yes\n"
           "[record]\nNAME = Benzene\nMP = 5.5\nNOTE = Flammable\n"
           "[record]\nNAME = Water\nNOTE = #AB123xy(1)\n";
}

class Composer : public ::testing::Test {
protected:
    void Open(const std::string& d, int mask = 1) {
        ASSERT_EQ(1, qvxtest::BuildAndOpen(d, &built_));
        qvx::nDisplayMask = mask;
        qvx::reloaddisplaymask(nullptr);
        qvx::szEntryName[0] = 0;
        qvx::AllocBits(2, qvx::lRecordCount);
        qvx::nWhichList = 2;
    }
    void TearDown() override {
        qvx::bViewFromStructures = 0;
        qvx::lFirstStructureHit = -1;
        qvx::InitSettings.bStructureFromIcon = 0;
        qvx::lStrucCount = 0;
        qvx::nDisplayMask = 1;
        qvx::clickedrec = -1;
    }
    // Structures s of the record in bit list 4, each with a picture "Sn".
    void Structures(std::vector<long> s) {
        qvx::lStrucCount = 10;
        qvx::AllocBits(qvx::kBitsStruc, 10);
        for (long b : s) {
            qvx::SetBits(qvx::kBitsStruc, b, b);
            ports_.pictures.pictures[b] = "S" + std::to_string(b);
        }
    }
    V Compose(long r) {
        ports_.sink.view.clear();
        EXPECT_EQ(1, qvx::adl_display(r));
        return ports_.sink.view;
    }
    recfix::ScopedState state_;  // the data set's settings come back afterwards
    qvxtest::ScopedPortableHost host_;
    composefix::ScopedPorts ports_;
    qvxtools::BuiltDataSet built_;
};

const std::string kName = "<field=0>Name  </field><data=8,0,8>Benzene </data>";
const std::string kMp = "<field=0>Mp  </field><data=8,0,8>5.5 </data>";
const std::string kNote = "<field=0>Note  </field><data=8,0,8>Flammable </data>";

TEST_F(Composer, SeparatorsStructuresAndFields) {
    Open(EditionOne());
    Structures({3, 7});
    // One rule at the top, one for two rows in a row, the third structure row
    // finds no third structure.
    V want = {kRule, kName, kRule, kMp, kRule, "<pimage>S3</pimage>", "<pimage>S7</pimage>", kNote};
    EXPECT_EQ(want, Compose(0));
    EXPECT_TRUE(ports_.view.shown);
    EXPECT_EQ(1, ports_.view.buttons);
    // Record 2 has no MP: the rule after it is not written again.
    want = {kRule, "<field=0>Name  </field><data=8,0,8>Water </data>", kRule, "<pimage>S3</pimage>",
            "<pimage>S7</pimage>", "<field=0>Note  </field><data=8,0,8>#AB123xy(1) </data>"};
    EXPECT_EQ(want, Compose(1));
    EXPECT_TRUE(qvx::HtLinkTable.empty());  // edition 1 rows mark no links
}

// A row that names a special format gets it and its links marked; a code
// above 12 marks the links alone; rows without one stay as stored.
TEST_F(Composer, EditionOneRowsWithASpecialFormat) {
    Open(std::string("[dataset]\nbase = one\ntype = wyl-talvo\nsgml = yes\n") +
         "[index NAME]\nsizes = 200 1 2\ntype = N\n[index MOLF]\nsizes = 200 1 2\ntype = N\n"
         "[index NOTE]\nsizes = 200 1 2\ntype = N\n"
         "[mask display 1 ini]\ntitle = Full entry\nrow NAME 0 0 0 0 8 : Name\n"
         "row MOLF 0 0 0 0 8 : Formula\nrow NOTE 0 0 0 0 8 : Note\n"
         "set [DISPLAY SPECIAL] 02 = 4\nset [DISPLAY SPECIAL] 03 = 99\n"
         "[record]\nNAME = #Benzene(2)\nMOLF = C6H12O6\nNOTE = See #Toluene(2).\n"
         "[record]\nNAME = Toluene\nMOLF = C7H8\n");
    const V want = {"<field=0>Name  </field><data=8,0,8>#Benzene(2) </data>",
                    "<field=0>Formula  </field><data=8,0,8>C<d>6</d>H<d>12</d>O<d>6</d></data>",
                    "<field=0>Note  </field><data=8,0,8>See <ht>Toluene</ht>.</data>"};
    EXPECT_EQ(want, Compose(0));
    ASSERT_EQ(1u, qvx::HtLinkTable.size());
    EXPECT_STREQ("Tolue", qvx::HtLinkTable[0].code);
    EXPECT_EQ(2, qvx::HtLinkTable[0].target);
}

TEST_F(Composer, NoStructuresNoPictures) {
    Open(EditionOne());
    V got = Compose(0);
    EXPECT_EQ(V({kRule, kName, kRule, kMp, kRule, kNote}), got);
}

TEST_F(Composer, StructureFromIconShowsTheRecordsIcon) {
    Open(EditionOne());
    Structures({3});
    qvx::InitSettings.bStructureFromIcon = 1;
    ports_.pictures.pictures[0] = "P0";
    V got = Compose(0);
    ASSERT_EQ(7u, got.size());
    EXPECT_EQ("<image> </image>", got[5]);
}

TEST_F(Composer, StructureMasksFromTheStructureSide) {
    Open(EditionOne());
    qvx::bViewFromStructures = 1;
    qvx::lFirstStructureHit = 5;
    struct Case {
        const char* title;
        V chunks;
    } cases[] = {
        {"AB3 rest", {kRule, kMp, kRule}},   // mask 3 lists index 2
        {"AB0 rest", {kRule, kNote}},        // '0' stands for mask 10
        {"AB", {kRule, kName, kRule, kMp, kRule, kNote}},   // shorter than the position
        {"ABx rest", {kRule, kName, kRule, kMp, kRule, kNote}},  // not a digit: no filter
    };
    for (const Case& c : cases) {
        ports_.pictures.titles[5] = c.title;
        EXPECT_EQ(c.chunks, Compose(0)) << c.title;
    }
}

TEST_F(Composer, BookTitleInAnyCaseChoosesTheBookLayout) {
    Open(EditionOne(), 2);
    // The book layout writes the record as one paragraph.
    EXPECT_EQ(V({"<data=8,0,8>Benzene </data>"}), Compose(0));
    EXPECT_EQ(1u, qvx::bHighlightDone);
}

TEST_F(Composer, SchemeAndToolBarChunks) {
    Open(EditionOne(), 3);
    ports_.view.toolbar = true;
    std::string breaks = "<p>";
    for (int k = 1; k < 18; ++k) breaks += " <p>";
    EXPECT_EQ(V({"<p><p>", kName, breaks, "<p>.<p>"}), Compose(0));
}

TEST_F(Composer, PlainTextViewGetsRulesAndDiagrams) {
    Open(EditionOne());
    Structures({3, 7});
    qvx::bSgmlDisplay = 0;
    EXPECT_TRUE(Compose(0).empty());
    // A field is a "label: text" line; the later rules (0 blanks, 0 hyphens)
    // follow the fields written.
    EXPECT_EQ("\r\n  -----\r\nName: Benzene\r\n\r\nMp: 5.5\r\n\r\nNote: Flammable\r\n", ports_.feed.text);
    EXPECT_EQ(std::vector<int>({0, 1}), ports_.feed.diagrams);
    EXPECT_EQ(std::vector<int>({0, 1}), ports_.view.slots);
    EXPECT_FALSE(ports_.view.shown);
}

TEST_F(Composer, FailuresShowTheirMessage) {
    Open(EditionOne());
    EXPECT_EQ(0, qvx::adl_display(7));
    ASSERT_EQ(1u, host_->boxes.size());
    EXPECT_EQ(qvx::LangString(282), host_->boxes[0].text);
    host_->boxes.clear();
    std::snprintf(qvx::CurrentDb().szFlatPtrFile, sizeof qvx::CurrentDb().szFlatPtrFile, "%s", "/no/such");
    EXPECT_EQ(0, qvx::adl_display(0));
    ASSERT_EQ(1u, host_->boxes.size());
    EXPECT_EQ(qvx::LangString(286), host_->boxes[0].text);
    EXPECT_TRUE(ports_.sink.view.empty());
}

// A field length that runs past the record's end: the fields before it are
// shown, and the record is said once to be damaged, at each display of it.
TEST_F(Composer, DamagedRecordShowsWhatCanBeReadAndSaysSo) {
    struct Case {
        const char* what;
        int field;  // whose length is overwritten
        V shown;    // what stays of record 0
    } cases[] = {
        {"the second field's length", 1, {kName}},
        {"the third field's length", 2, {kName, kMp}},
    };
    for (const Case& c : cases) {
        Open(EditionOne());
        const std::string rdx = built_.base + ".rdx", rdt = built_.base + ".rdt";
        std::string index = qvxtest::ReadFile(rdx), data = qvxtest::ReadFile(rdt);
        ASSERT_GE(index.size(), 8u) << "a plain flat store";
        size_t at = uint8_t(index[0]) | uint8_t(index[1]) << 8;
        for (int f = 0; f < c.field; ++f) at += 2 + (uint8_t(data[at]) | uint8_t(data[at + 1]) << 8);
        data[at] = data[at + 1] = char(0xFF);
        qvxtest::WriteFile(rdt, data);
        for (int display = 0; display < 2; ++display) {
            V got = Compose(0);
            got.erase(std::remove(got.begin(), got.end(), std::string(kRule)), got.end());
            EXPECT_EQ(c.shown, got) << c.what;
            ASSERT_EQ(1u, host_->messages.size()) << c.what;
            EXPECT_EQ(249, host_->messages[0].number);
            EXPECT_EQ(std::string(qvx::LangString(349)) + " (record 1)", host_->messages[0].text);
            host_->messages.clear();
        }
        // The sound record after it: nothing said.
        Compose(1);
        EXPECT_TRUE(host_->messages.empty()) << c.what;
    }
}

std::string StandardMask(const std::string& firstRow) {
    return "[mask display 1 ini]\ntitle = standard display\n" + firstRow +
           "row NAME 0 0 0 0 18 : Name\nrow MOLF 0 0 0 0 18 :\nrow 0 : [SEPARATOR]\n"
           "row ENTR 0 0 0 0 18 :\nrow REFS 0 0 0 0 18 :\n";
}

TEST_F(Composer, CombinedEditionBlockAndStrip) {
    std::string d = blockset::Description("none", StandardMask("") +
                                          "[spec]\nset [TRANSLATE DISPLAY SYMBOLS] 87 = <u>W</u>\n");
    Open(d);
    qvx::SetBits(2, 0, 0);
    qvx::lCurrentRec = 0;
    V want = {"<scl>", "<data=18,0,18> <chev>&chev;&chev;</chev>H2O</data>", "<data=18,0,18><p>D2O</data>",
              "<data=18,0,18></data>", kRule, "<data=18,0,18><u>W</u>0001</data>"};
    // The first field row lays out the block once; the rule still follows,
    // then the ENTR row's main field.
    EXPECT_EQ(want, Compose(0));
    ASSERT_EQ(1u, ports_.view.strips.size());
    EXPECT_EQ("<data=18,0,18><b>Name <u>W</u>ater </b></data>", ports_.view.strips[0]);
    EXPECT_EQ(1, ports_.view.destroyed);
    EXPECT_EQ(0, qvx::bBlockRead);  // the store is closed and its buffers freed
    EXPECT_TRUE(host_->boxes.empty());
}

// The block reader of the combined edition: a main record whose fields run
// past its end from PROG on keeps its name (in the entry strip) and its
// sub-records, and says
// once, however many rows read it, that its text is damaged.
TEST_F(Composer, CombinedEditionDamagedRecordSaysSoOnce) {
    Open(blockset::Description("none", StandardMask("")));
    std::string data = qvxtest::ReadFile(built_.base + ".rdt");
    const std::string index = qvxtest::ReadFile(built_.base + ".rdx");
    ASSERT_GE(index.size(), 8u) << "a plain flat store";
    size_t at = uint8_t(index[0]) | uint8_t(index[1]) << 8;
    for (int f = 0; f < 3; ++f) at += 2 + (uint8_t(data[at]) | uint8_t(data[at + 1]) << 8);
    data[at] = data[at + 1] = char(0xFF);  // PROG, field 4
    qvxtest::WriteFile(built_.base + ".rdt", data);
    qvx::SetBits(2, 0, 0);
    qvx::lCurrentRec = 0;
    std::string all;
    for (const std::string& c : Compose(0)) all += c;
    ASSERT_EQ(1u, ports_.view.strips.size());
    EXPECT_NE(std::string::npos, ports_.view.strips[0].find("Water")) << "the entry's name";
    EXPECT_NE(std::string::npos, all.find("D2O")) << "the derivative: " << all;
    EXPECT_EQ(std::string::npos, all.find("H2O")) << all;
    ASSERT_EQ(1u, host_->messages.size());
    EXPECT_EQ(std::string(qvx::LangString(349)) + " (record 1)", host_->messages[0].text);
}

// A later record whose RECORDS bounds name the first block is refused,
// not shown as that entry: each display tells once, however many of its
// rows read the block.
TEST_F(Composer, CombinedEditionBoundsOfAnotherBlockAreRefusedOnce) {
    Open(blockset::Description("none", StandardMask("")) + "[record]\nUKEY = Z\nNAME = Zed\nRECORDS = 1-2\n");
    const long last = qvx::lRecordCount - 1;
    for (int display = 0; display < 2; ++display) {
        ports_.sink.view.clear();
        qvx::adl_display(last);
        ASSERT_EQ(1u, host_->boxes.size()) << display;
        EXPECT_EQ(std::string(qvx::LangString(188)) + " Record " + std::to_string(last + 1) + ",Start=1,End=2",
                  host_->boxes[0].text);
        host_->boxes.clear();
        for (const std::string& c : ports_.sink.view) EXPECT_EQ(std::string::npos, c.find("H2O")) << c;
    }
}

TEST_F(Composer, CombinedEditionFirstRowEntrTriggersTheBlock) {
    Open(blockset::Description("none", StandardMask("row ENTR 0 0 0 0 18 :\n")));
    V got = Compose(3);
    ASSERT_EQ(3u, got.size());
    EXPECT_EQ("<data=18,0,18> C2H6O</data>", got[1]);
}

TEST_F(Composer, CombinedEditionWithoutNameLogsAndShowsTheRecord) {
    Open(blockset::Description("none", StandardMask("")));
    qvxtest::ScopedLog log(built_.dir);
    V got = Compose(5);  // Salt's sub-record: the block's name is Salt
    EXPECT_EQ(1u, ports_.view.strips.size());
    qvx::DbSpec.anSpecial[qvx::kSpNAME] = -1;
    qvx::szEntryName[0] = 0;
    Compose(5);
    EXPECT_EQ(1u, ports_.view.strips.size());
    EXPECT_NE(std::string::npos, log.Text().find("no entryname in zbtree1"));
}

}  // namespace
