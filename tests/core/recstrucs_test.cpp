// The structures of the shown record: bit lists 4 and 5 one to one or
// through the record mapping file, and what the display asks of them.
#include <gtest/gtest.h>

#include "composefixture.h"
#include "display/composer.h"
#include "recfixture.h"
#include "structures/qslots.h"
#include "structures/recstrucs.h"
#include "structures/strucdb.h"
#include "structures/strucopen.h"
#include "support/hostfile.h"
#include "structures/strucview.h"
#include "strucfixture.h"
#include "display/textfeed.h"
#include "display/textview.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"
#include "textdb/masks.h"

namespace {

using namespace qvx;

// Opens the set as the program does: the engine counts the structures of
// the library the INIT file names, beside it.
void Open(const std::string& body) {
    InstallStructureSide();
    qvxtools::BuiltDataSet b;
    ASSERT_TRUE(qvxtest::BuildAndOpen(qvxtest::StrucSet("plain", body), &b));
    EXPECT_EQ(strucLibrary.szStructures, qvx::HostPath(b.base));
    pfnCountStructures = nullptr;
}

std::vector<long> List(int l) {
    std::vector<long> v;
    for (long b = NextSetBit(l, 0); b >= 0; b = NextSetBit(l, b + 1)) v.push_back(b);
    return v;
}

const char kThree[] =
    "[init]\nset [INIT] VUGPaintStructures = No\n"
    "[record]\nF1 = a\n[structure]\ntitle = A\natom 1 C 0 0\n"
    "[record]\nF1 = b\n"
    "[record]\nF1 = c\n[structure]\ntitle = C\natom 1 N 0 0\natom 2 O 40 0\nbond 1 2 double\n";

TEST(RecordStructures, OneToOne) {
    qvxtest::ScopedPortableHost host;
    Open(kThree);
    EXPECT_FALSE(bMappingFile);
    EXPECT_EQ(lStrucCount, 3);
    EXPECT_FALSE(strucLibrary.bVugPaintStructures);
    const struct {
        long text, first;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(getrecordsstruc(c.text), c.first);
        EXPECT_EQ(List(kBitsShown), std::vector<long>{c.text});
        EXPECT_EQ(List(kBitsStruc), std::vector<long>{c.first});
        EXPECT_EQ(recordtostruc(c.text), c.text);
    }
    DiscStructures d;
    getrecordsstruc(2);
    EXPECT_EQ(d.StructureCount(), 1);
    EXPECT_EQ(d.NthStructure(0), 2);
    EXPECT_EQ(d.NthStructure(1), -1);
    d.BeginRecord();
    ASSERT_TRUE(d.LoadDiagram(nullptr, 2, 0));
    EXPECT_TRUE(QuerySlotFilled(0));
    // The text view reads the drawing in memory for its diagram extent.
    int low = 0, high = 0;
    ASSERT_TRUE(diagramextent(&low, &high));
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 0);
    placediagram(nullptr, 100);  // one line below y 100
    EXPECT_EQ(CurrentStructure().atoms[2].y, 100 + textview.lineheight);
    d.RestoreDiagram(0);
    EXPECT_EQ(CurrentStructure().atoms[2].y, 0);
    EXPECT_FALSE(d.LoadDiagram(nullptr, 1, 1));  // record 1 has no drawing
    EXPECT_FALSE(QuerySlotFilled(1));
    EXPECT_TRUE(host->boxes.empty());
    EXPECT_EQ(d.StructureTitle(2), "C");
    EXPECT_EQ(d.StructureTitle(1), "");
    closetextdataset();
    setdiagramstructure(nullptr);
}

// Caffeine (record 115 of the sample) as a diagram of the plain-text view:
// its placeholder line covers the drawing's height.
TEST(RecordStructures, CaffeinePlaceholderHasItsHeight) {
    qvxtest::ScopedPortableHost host;
    Open(qvxtest::ReadFile(qvxtest::SourcePath("tools/sample/compounds.qds")));
    DiscStructures d;
    d.BeginRecord();
    getrecordsstruc(115);
    ASSERT_TRUE(d.LoadDiagram(nullptr, d.NthStructure(0), 0));
    EXPECT_STREQ(CurrentStructure().szStrucTitle, "Caffeine");
    int low = 0, high = 0;
    ASSERT_TRUE(diagramextent(&low, &high));
    EXPECT_EQ(high - low, 144 - 24);  // y of its atoms in the sample
    textview = TextViewState{};
    settextcellmetrics(8, 0, 8);  // lines of 12
    sizetextpage(8 * 40 + 18, 12 * 10 + 25, 16, 25, false);
    begintextfeed();
    feedtext("Caffeine\r", -1, -1);
    feeddiagram(0);
    TextLine* line = nextline(oldestline());
    ASSERT_EQ(linekind(line), kKindDiagram);
    EXPECT_EQ(line->height, (144 - 24) / 12 + 4);
    EXPECT_EQ(line->attribute, 0u);
    freetextring();
    setdiagramstructure(nullptr);
    closetextdataset();
}

// The record window's composer with the structure side's picture port: a
// structure row of the plain-text view loads the shown record's drawing,
// feeds its diagram and keeps it in the slot; a record without a drawing
// gets no diagram and no message.
TEST(RecordStructures, TheComposerFeedsTheShownRecordsDiagram) {
    recfix::ScopedState state;
    qvxtest::ScopedPortableHost host;
    Open(std::string("[mask display 1 ini]\ntitle = Full\nrow 0 : [STRUCTURE]\nrow F1 0 0 0 0 8 : F\n") + kThree);
    EXPECT_EQ(composerports().pictures, &CurrentStructurePictures());
    nDisplayMask = 1;
    reloaddisplaymask(nullptr);
    bSgmlDisplay = 0;
    AllocBits(2, lRecordCount);
    nWhichList = 2;
    composefix::RecordingSink sink;
    composefix::RecordingFeed feed;
    composefix::RecordingView view;
    const ComposerPorts old = SetComposerPorts({&sink, &feed, &CurrentStructurePictures(), &view});
    const struct {
        long record;
        std::vector<int> diagrams;
        const char* title;  // of the drawing in memory afterwards
        const char* text;
    } cases[] = {
        {2, {0}, "C", "\r\nF: c\r\n"},
        {1, {}, "", "\r\nF: b\r\n"},  // no drawing: an empty one
        {0, {0}, "A", "\r\nF: a\r\n"},
    };
    for (const auto& c : cases) {
        feed = composefix::RecordingFeed{};
        view.slots.clear();
        getrecordsstruc(c.record);
        EXPECT_EQ(1, adl_display(c.record));
        EXPECT_EQ(feed.diagrams, c.diagrams) << c.record;
        EXPECT_EQ(view.slots, c.diagrams) << c.record;
        EXPECT_STREQ(CurrentStructure().szStrucTitle, c.title) << c.record;
        EXPECT_EQ(feed.text, c.text) << c.record;
    }
    EXPECT_TRUE(host->boxes.empty());
    std::string title;
    EXPECT_TRUE(CurrentStructurePictures().structuretitle(2, &title));
    EXPECT_EQ(title, "C");
    EXPECT_FALSE(CurrentStructurePictures().structuretitle(1, &title));
    SetComposerPorts(old);
    closetextdataset();
}

TEST(RecordStructures, ThroughTheMappingFile) {
    qvxtest::ScopedPortableHost host;
    Open("[record]\nF1 = a\n[structure]\ntitle = A1\natom 1 C 0 0\n[structure]\ntitle = A2\natom 1 O 0 0\n"
         "[record]\nF1 = b\n"
         "[record]\nF1 = c\n[structure]\ntitle = C1\natom 1 N 0 0\n");
    ASSERT_TRUE(bMappingFile);
    EXPECT_EQ(getrecordsstruc(0), 0);
    EXPECT_EQ(List(kBitsStruc), (std::vector<long>{0, 1}));
    EXPECT_EQ(getrecordsstruc(1), -1);
    EXPECT_TRUE(List(kBitsStruc).empty());
    EXPECT_EQ(recordtostruc(2), 2);
    EXPECT_EQ(List(kBitsShown), std::vector<long>{2});
    getrecordsstruc(0);
    DiscStructures d;
    EXPECT_EQ(d.StructureCount(), 2);
    EXPECT_EQ(d.NthStructure(1), 1);
    EXPECT_EQ(d.StructureTitle(d.NthStructure(1)), "A2");
    closetextdataset();
}

}  // namespace
