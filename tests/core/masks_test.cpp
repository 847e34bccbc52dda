#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>

#include "builtset.h"
#include "textdb/maskchoice.h"
#include "tools/lib/isamwrite.h"

namespace {

using namespace qvx;
using qvxtest::BuildAndOpen;
using qvxtest::SmallSet;

std::vector<int> RowIndexes(const MaskField& m) {
    std::vector<int> v;
    for (int k = 0; k < kRowIndexes && m.aIndex[k] != -1; ++k) v.push_back(m.aIndex[k]);
    return v;
}

// INI masks: rows merged by caption, gaps in the keys, [MASK2] after [MASK],
// layout columns, the per-row extras and the search mask's own sections.
TEST(Masks, IniMasksMergeRowsAndReadExtras) {
    qvxtest::ScopedPortableHost h;
    std::string masks =
        "[mask search 1 ini]\n"
        "row@01 F5 : Names\n"
        "row@03 F2 : Formula\n"
        "row2@01 F7 : Names\n"
        "row@10 F3 : Names\n"
        "row@12 F8 : Data\n"
        "set [SPECIAL] 02 = 4\n"
        "set [SPECIAL] Stage = 3\n"
        "set [RANGE-WARNING] 08 = yes\n"
        "set [POSITION INDEX AT A] 05 = YES\n"
        "set [POSITION INDEX AT A] 02 = m\n"
        "set [TOCN Types] N = Names list\n"
        "[mask display 1 ini]\n"
        "title = Full\n"
        "row 1 5 0 20 0 30 0 40 : Name\n"
        "row 2 : Formula\n"
        "row 0 : [STRUCTURE]\n"
        "set [COLOURFIELD] 01 = 136\n"
        "set [DISPLAY SPECIAL] 02 = 13\n"
        "set [STRIPLEADINGTEXT] 01 = Name:\n"
        "set [MASK] StructureMaskPos = 3\n"
        "set [STRUCTUREMASK2] 01 = 4\n"
        "set [STRUCTUREMASK2] 05 = 6\n"
        "[spec]\nset [ALLINDEX] 2 = Yes\n";
    ASSERT_EQ(1, BuildAndOpen(SmallSet(8, masks)));
    const FieldTable& s = SearchFields[0];
    ASSERT_EQ(3, s.nRows);
    EXPECT_EQ(1u, s.bIniMask);
    EXPECT_STREQ("Names", s.aRows[0].szLabel);
    EXPECT_EQ((std::vector<int>{5, 7, 3}), RowIndexes(s.aRows[0]));
    EXPECT_STREQ("Formula", s.aRows[1].szLabel);
    EXPECT_EQ(1 | 0x80, s.aRows[1].bFlags);
    EXPECT_EQ(4, s.abSpecial[1]);
    EXPECT_EQ((std::vector<int>{8}), RowIndexes(s.aRows[2]));
    EXPECT_EQ(1, s.aRows[0].bFlags);
    EXPECT_EQ(2, nStageIndex);
    EXPECT_EQ(1u, DbSpec.aIndex[7].bRangeWarning);
    EXPECT_EQ(0u, DbSpec.aIndex[4].bRangeWarning);
    EXPECT_EQ('a', acPositionAtLetter[4]);
    EXPECT_EQ('m', acPositionAtLetter[1]);
    EXPECT_STREQ("Names list", aszTocnTypeLabels[2]);
    EXPECT_STREQ("Names", searchfieldlabel(0));
    EXPECT_EQ(4, searchfieldindex(0));

    const FieldTable& d = DisplayFields[0];
    ASSERT_EQ(3, d.nRows);
    EXPECT_EQ(5, d.aRows[0].aLayout[0]);
    EXPECT_EQ(20, d.aRows[0].aLayout[2]);
    EXPECT_EQ(30, d.aRows[0].aLayout[4]);
    EXPECT_EQ(40, d.aRows[0].aLayout[6]);
    EXPECT_EQ(70, nWidestLine[0]);
    EXPECT_EQ(136, d.abColourField[0]);
    EXPECT_EQ(13, d.abDisplaySpecial[1]);
    EXPECT_STREQ("Name:", aszStripLeadingText[0]);
    EXPECT_EQ(0, d.aRows[2].aIndex[0]);
    EXPECT_STREQ("[STRUCTURE]", displayfieldlabel(2));
    EXPECT_STREQ("Full", szDisplayMaskTitle);
    EXPECT_STREQ("Full", aszDisplayMaskTitles[0]);
    EXPECT_EQ(3, nStructureMaskPos);
    EXPECT_EQ(4, anStructureMask[1][0]);
    EXPECT_EQ(6, anStructureMask[1][1]);
    EXPECT_EQ(0, anStructureMask[1][2]);
}

// Text masks: restriction codes, comments, the title line, a last line
// without a line feed, and the text display mask's widest line 0.
TEST(Masks, TextMasks) {
    qvxtest::ScopedPortableHost h;
    qvxtools::BuiltDataSet b = qvxtest::BuildSet(SmallSet(4, "[mask display 1 text]\ntitle = Short\nrow 1 2 12 : Name\n"));
    qvxtest::WriteFile(b.base + ".sm1",
                       "; a comment\r\n01  -1   0 Restricted\r\n02   0  10 Second\r\n03   5  10 Second\r\n04   0  10 Last");
    ASSERT_TRUE(loadengineinit(b.iniFile));
    ASSERT_EQ(1, opentextdataset());
    const FieldTable& s = SearchFields[0];
    ASSERT_EQ(3, s.nRows);
    EXPECT_EQ(0u, s.bIniMask);
    EXPECT_EQ(-1, s.anRestriction[0]);
    EXPECT_EQ(0, s.aRows[0].aLayout[0]);
    EXPECT_STREQ("Restricted", s.aRows[0].szLabel);
    EXPECT_EQ((std::vector<int>{2, 3}), RowIndexes(s.aRows[1]));
    EXPECT_STREQ("Last", s.aRows[2].szLabel);
    EXPECT_EQ(-1, nStageIndex);
    // findmaskrow skips restricted search rows.
    EXPECT_EQ(-1, findmaskrow(0, kMaskSearch));
    EXPECT_EQ(1, findmaskrow(1, kMaskSearch));
    const FieldTable& d = DisplayFields[0];
    ASSERT_EQ(1, d.nRows);
    EXPECT_EQ(2, d.aRows[0].aLayout[0]);
    EXPECT_EQ(12, d.aRows[0].aLayout[4]);
    EXPECT_EQ(0, nWidestLine[0]);
    EXPECT_STREQ("Short", szDisplayMaskTitle);
}

// Without mask files every available field makes a row.
TEST(Masks, AllFieldsFallback) {
    qvxtest::ScopedPortableHost h;
    ASSERT_EQ(1, BuildAndOpen(SmallSet(4)));
    const FieldTable& s = SearchFields[0];
    ASSERT_EQ(4, s.nRows);
    EXPECT_STREQ("#1", s.aRows[0].szLabel);
    EXPECT_STREQ("#4", s.aRows[3].szLabel);
    EXPECT_EQ(10, s.aRows[0].aLayout[4]);
    const FieldTable& d = DisplayFields[0];
    ASSERT_EQ(5, d.nRows);
    EXPECT_STREQ("[STRUCTURE]", d.aRows[4].szLabel);
    EXPECT_EQ(0, d.aRows[4].aIndex[0]);
    EXPECT_EQ(5, PrintFields[0].nRows);
    EXPECT_TRUE(h->boxes.empty());
    // A mask number outside 1..9 loads mask 1; a missing mask 3 falls back too.
    for (int n : {0, 12, 3}) {
        SCOPED_TRACE(n);
        nSearchMask = n;
        reloadmask(nullptr, kMaskSearch);
        EXPECT_EQ(4, searchfieldcount());
    }
    nSearchMask = 1;
}

// Tables stop at their size: a 300-line text mask and 100+100 INI keys.
TEST(Masks, OversizedMasksStopAtTableSize) {
    qvxtest::ScopedPortableHost h;
    std::string text = "[mask search 1 text]\n[mask display 1 ini]\n";
    for (int i = 0; i < 300; ++i) text.insert(text.find("[mask display"), "row 1 0 10 : Row" + std::to_string(i) + "\n");
    for (int k = 1; k <= 100; ++k) {
        text += "row@" + std::to_string(k) + " 2 : A" + std::to_string(k) + "\n";
        text += "row2@" + std::to_string(k) + " 3 : B" + std::to_string(k) + "\n";
    }
    ASSERT_EQ(1, BuildAndOpen(SmallSet(3, text)));
    EXPECT_EQ(kMaskRows, SearchFields[0].nRows);
    EXPECT_STREQ("Row100", SearchFields[0].aRows[100].szLabel);
    EXPECT_EQ(kMaskRows, DisplayFields[0].nRows);
    EXPECT_STREQ("A1", DisplayFields[0].aRows[0].szLabel);
    EXPECT_STREQ("B1", DisplayFields[0].aRows[1].szLabel);
    EXPECT_STREQ("A51", DisplayFields[0].aRows[100].szLabel);
    EXPECT_EQ(kMaskRows, DisplayFields[0].anOrder[100]);
}

// findmaskrow looks at the rows the mask has, also past the index count.
TEST(Masks, FindMaskRowUsesTheMasksRows) {
    qvxtest::ScopedPortableHost h;
    std::string masks = "[mask display 1 ini]\nrow 1 : A\nrow 1 : B\nrow 1 : C\nrow 0 : [SEPARATOR]\nrow 2 : D\n";
    ASSERT_EQ(1, BuildAndOpen(SmallSet(2, masks)));
    ASSERT_EQ(5, DisplayFields[0].nRows);
    EXPECT_EQ(4, findmaskrow(1, kMaskDisplay));
    EXPECT_EQ(0, findmaskrow(0, kMaskDisplay));
    EXPECT_EQ(-1, findmaskrow(5, kMaskDisplay));
    EXPECT_EQ(1, findmaskrow(-1, kMaskDisplay));  // negative: the search row of index 1
    EXPECT_EQ(-1, findmaskrow(0, 7));
}

TEST(Masks, ReadFileLine) {
    std::string dir = qvxtest::MakeTestDir();
    qvxtest::WriteFile(dir + "lines.txt", "one\r\n\r\n" + std::string(120, 'x') + "tail\nlast");
    std::FILE* f = std::fopen((dir + "lines.txt").c_str(), "r");
    ASSERT_TRUE(f);
    char buf[91];
    EXPECT_EQ(3, readfileline(f, buf, 90));
    EXPECT_STREQ("one", buf);
    EXPECT_EQ(0, readfileline(f, buf, 90));
    EXPECT_EQ(90, readfileline(f, buf, 90));
    EXPECT_EQ(std::string(90, 'x'), buf);
    EXPECT_EQ(4, readfileline(f, buf, 90));  // the last line has no line feed
    EXPECT_STREQ("last", buf);
    EXPECT_EQ(-1, readfileline(f, buf, 90));
    std::fclose(f);
}

TEST(Masks, ChooserLinesAndTitles) {
    qvxtest::ScopedPortableHost h;
    std::string masks =
        "[mask display 1 ini]\ntitle = First\nrow 1 : A\n"
        "[mask display 3 ini]\nrow 1 : A\n"
        "[mask display 4 text]\ntitle = A text mask with a title longer than thirty-one\nrow 1 0 10 : A\n"
        "[mask display 5 text]\nrow 1 0 10 : A\n"
        "[mask print 2 text]\ntitle = Printed\nrow 1 0 10 : A\n";
    ASSERT_EQ(1, BuildAndOpen(SmallSet(1, masks)));
    std::vector<std::string> lines;
    int sel = -1;
    maskchooserlines(kMaskDisplay, &lines, &sel);
    EXPECT_EQ((std::vector<std::string>{"First", "Mask 3"}), lines);
    EXPECT_EQ(0, sel);
    EXPECT_STREQ("First", aszDisplayMaskTitles[0]);
    EXPECT_STREQ("", aszDisplayMaskTitles[1]);
    EXPECT_STREQ("", aszDisplayMaskTitles[2]);  // mask 3 has no title
    EXPECT_STREQ("A text mask with a title longer", aszDisplayMaskTitles[3]);  // a text mask's ";TITLE", cut to 31
    EXPECT_STREQ("", aszDisplayMaskTitles[4]);
    // The print mask in use is the all-fields mask (not INI): text masks listed.
    maskchooserlines(kMaskPrint, &lines, &sel);
    EXPECT_EQ((std::vector<std::string>{"Printed"}), lines);
    // Lines stand for the masks that exist: line 2 is mask 3, and with mask
    // 3 current its line is the one selected.
    EXPECT_EQ(1, maskofchooserline(kMaskDisplay, 1));
    EXPECT_EQ(3, maskofchooserline(kMaskDisplay, 2));
    EXPECT_EQ(0, maskofchooserline(kMaskDisplay, 3));
    EXPECT_EQ(0, maskofchooserline(kMaskDisplay, 0));
    nDisplayMask = 3;
    maskchooserlines(kMaskDisplay, &lines, &sel);
    EXPECT_EQ(1, sel);
    nDisplayMask = 1;
    nDisplayMask = 3;
    readdisplaymasktitle();
    EXPECT_STREQ("Mask 3", szDisplayMaskTitle);
    nDisplayMask = 1;
}

// Bubble help by a row's first index number; none for a text search mask.
TEST(Masks, BubbleMessages) {
    qvxtest::ScopedPortableHost h;
    const std::string ini =
        "[mask search 1 ini]\nrow 2 : Formula\nrow 1 : Name\n"
        "set [BUBBLE MESSAGES] 01 = A name, with * for truncation\n"
        "[mask search 2 text]\nrow 1 0 10 : Name\n";
    ASSERT_EQ(1, BuildAndOpen(SmallSet(2, ini)));
    EXPECT_EQ(std::optional<std::string>("A name, with * for truncation"), getbubblemessage(2));
    EXPECT_EQ(std::optional<std::string>(""), getbubblemessage(1)) << "a row without a message";
    EXPECT_EQ(std::nullopt, getbubblemessage(3)) << "no such row";
    nSearchMask = 2;
    ASSERT_EQ(1, reloadmask(nullptr, kMaskSearch));
    EXPECT_EQ(std::nullopt, getbubblemessage(1)) << "a text mask has none";
    nSearchMask = 1;
}

// Another mask becomes current (a display mask's title read again); the
// current display mask, a cancel or a bad kind change nothing; the current
// search mask is loaded anew.
TEST(Masks, ApplyingAMaskChoice) {
    qvxtest::ScopedPortableHost h;
    const std::string masks =
        "[mask display 1 ini]\ntitle = First\nrow 1 : A\n"
        "[mask display 2 ini]\ntitle = Second\nrow 1 : A\n";
    ASSERT_EQ(1, BuildAndOpen(SmallSet(1, masks)));
    ASSERT_EQ(1, nDisplayMask);
    struct Case {
        int kind, chosen, result, display, search;
        const char* title;
    } cases[] = {
        {kMaskDisplay, 1, 0, 1, 1, "First"},   // the current one
        {kMaskDisplay, 0, 0, 1, 1, "First"},   // cancelled
        {5, 2, 0, 1, 1, "First"},              // no such kind
        {kMaskDisplay, 2, 1, 2, 1, "Second"},
        {kMaskSearch, 3, 1, 2, 3, "Second"},
        {kMaskSearch, 3, 1, 2, 3, "Second"},  // the current search mask: its rows anew
        {kMaskDisplay, 1, 1, 1, 3, "First"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.chosen));
        EXPECT_EQ(c.result, applymaskchoice(c.kind, c.chosen));
        EXPECT_EQ(c.display, nDisplayMask);
        EXPECT_EQ(c.search, nSearchMask);
        EXPECT_STREQ(c.title, szDisplayMaskTitle);
    }
    nSearchMask = 1;
}

// A search form caption that names no field is left out with a message.
TEST(Masks, SearchFormCaptions) {
    qvxtest::ScopedPortableHost h;
    std::string masks = "[mask search 1 ini]\nrow 1 : Name\nrow 2 : Formula\nrow 3 : Weight\n";
    ASSERT_EQ(1, BuildAndOpen(SmallSet(3, masks)));
    EXPECT_EQ(3, buildmaskindexnames());
    EXPECT_EQ(2, searchformindex("Formula"));
    EXPECT_EQ(-1, searchformindex("Colour"));
    EXPECT_EQ(2, applysearchformcaptions({"Weight", "Colour", "Name"}));
    EXPECT_EQ(2, searchfieldcount());
    EXPECT_EQ(2, searchfieldindex(0));
    EXPECT_EQ(0, searchfieldindex(1));
    EXPECT_STREQ("Name", searchfieldlabel(1));
    ASSERT_EQ(1u, h->boxes.size());
    EXPECT_NE(std::string::npos, h->boxes[0].text.find("Colour"));
    // A line with no field number is refused by the parser.
    MaskField row{};
    int32_t order = 0;
    EXPECT_EQ(0, parsemaskline(kMaskSearch, 0, &row, &order, "-1 Colour", 0, 1, 1));
    EXPECT_EQ(0, parsemaskline(kMaskSearch, 0, &row, &order, "", 0, 1, 1));
    EXPECT_EQ(1, parsemaskline(kMaskSearch, 0, &row, &order, "02 Formula", 0, 1, 1));
    EXPECT_STREQ("Formula", row.szLabel);
    // A caption that covered two indexes in the mask covers only its first.
    ASSERT_EQ(1, BuildAndOpen(SmallSet(3, "[mask search 1 ini]\nrow 1 : Name\nrow2@01 3 : Name\n")));
    ASSERT_EQ((std::vector<int>{1, 3}), RowIndexes(SearchFields[0].aRows[0]));
    EXPECT_EQ(1, applysearchformcaptions({"Name"}));
    EXPECT_EQ((std::vector<int>{1}), RowIndexes(SearchFields[0].aRows[0]));
    // The dialog's Reset gives the mask's rows back with all their indexes.
    EXPECT_EQ(1, restoresearchmaskrows());
    EXPECT_EQ((std::vector<int>{1, 3}), RowIndexes(SearchFields[0].aRows[0]));
    EXPECT_STREQ("Name", searchfieldlabel(0));
}

}  // namespace

namespace {

using namespace qvx;

// With [INIT] "Update" an index counts only when its key and postings files
// exist; without the flat store a field needs its record file. Mask lines of
// fields that are not there are dropped.
TEST(Masks, UnavailableFieldsAreDropped) {
    qvxtest::ScopedPortableHost h;
    std::string desc = qvxtest::SmallSet(
        3,
        "[dataset]\nupdate = yes\nflatdata = no\n"
        "[mask search 1 ini]\nrow 1 : One\nrow 2 : Two\nrow 0 : Pseudo\n"
        "[mask display 1 ini]\nrow 1 : One\nrow 2 : Two\nrow 0 : [STRUCTURE]\n");
    desc.replace(desc.find("sizes = 20 1 1"), 14, "sizes = 200 1 1");  // a long record: the Update warning
    qvxtools::BuiltDataSet b = qvxtest::BuildSet(desc);
    qvxtest::WriteFile(b.base + ".a00", "");
    qvxtest::WriteFile(b.base + ".b00", "");
    qvxtest::WriteFile(b.base + ".a01", "");  // no .b01: index 2 is not there
    std::remove((b.base + ".r00").c_str());   // field 1 has no record file
    ASSERT_TRUE(loadengineinit(b.iniFile));
    ASSERT_EQ(1, opentextdataset());
    EXPECT_EQ(1u, DbSpec.aIndex[0].bQuickIndex);
    EXPECT_EQ(0u, DbSpec.aIndex[1].bQuickIndex);
    ASSERT_EQ(2, searchfieldcount());
    EXPECT_STREQ("One", searchfieldlabel(0));
    EXPECT_STREQ("Pseudo", searchfieldlabel(1));
    ASSERT_EQ(2, DisplayFields[0].nRows);
    EXPECT_STREQ("Two", displayfieldlabel(0));
    EXPECT_STREQ("[STRUCTURE]", displayfieldlabel(1));
    ASSERT_EQ(1u, h->boxes.size());
    EXPECT_EQ(0u, h->boxes[0].text.rfind("Some records are longer than 400", 0));
    EXPECT_EQ(0u, bFlatData);
}

// [TEST] "BTREEOpenFile" keeps that index's key file open.
TEST(Masks, TestIndexStaysOpen) {
    qvxtest::ScopedPortableHost h;
    qvxtools::BuiltDataSet b = qvxtest::BuildSet(qvxtest::SmallSet(2, "[dataset]\ntestindex = 2\n"));
    std::string error;
    ASSERT_TRUE(qvxtools::WriteIsamIndex(b.base + ".a01", qvxtools::IsamTreeSpec{8}, {{"KEY", 1}}, &error)) << error;
    ASSERT_TRUE(loadengineinit(b.iniFile));
    ASSERT_EQ(1, opentextdataset());
    EXPECT_TRUE(h->boxes.empty());
    EXPECT_TRUE(testindexopen());
    closetestindex();
    EXPECT_FALSE(testindexopen());
}

// Every database slot's masks are loaded; slot 0 stays current.
TEST(Masks, MasksOfEverySlot) {
    qvxtest::ScopedPortableHost h;
    qvxtools::BuiltDataSet b = qvxtest::BuildSet(
        qvxtest::SmallSet(2, "[mask search 1 ini]\nrow 1 : First set\n[init]\nset [INIT] NumSlaves = 1\n"));
    qvxtools::BuiltDataSet other = qvxtest::BuildSet(
        qvxtest::SmallSet(2, "[mask search 1 ini]\nrow 2 : Second set\n"), "other");
    qvxtest::WriteFile(b.iniFile, qvxtest::ReadFile(b.iniFile) + "[SLAVE1]\r\nText=" + other.base +
                                      "\r\nSpecFile=" + other.specFile + "\r\n");
    ASSERT_TRUE(loadengineinit(b.iniFile));
    ASSERT_EQ(1, opentextdataset());
    EXPECT_EQ(0, nCurrentSlave);
    ASSERT_EQ(1, SearchFields[0].nRows);
    EXPECT_STREQ("First set", SearchFields[0].aRows[0].szLabel);
    ASSERT_EQ(1, SearchFields[1].nRows);
    EXPECT_STREQ("Second set", SearchFields[1].aRows[0].szLabel);
}

}  // namespace

namespace {

using namespace qvx;

// A row's browse buttons follow the browse file of its first index.
TEST(Masks, BrowseFlagsFollowTheBrowseFile) {
    qvxtest::ScopedPortableHost h;
    std::string desc =
        "[dataset]\nbase = t\n"
        "[index A]\nsizes = 10 1 1\ntype = N\nbrowsefile = C\n"
        "[index B]\nsizes = 10 1 1\ntype = L\n"
        "[index C]\nsizes = 10 1 1\ntype = B\n"
        "[mask search 1 ini]\nrow B : Bee\nrow A : Ay\n";
    ASSERT_EQ(1, qvxtest::BuildAndOpen(desc));
    EXPECT_EQ(3, abIndexBrowseFlags[2]);
    EXPECT_EQ(2u, anRowBrowseFlags[0]);
    EXPECT_EQ(3u, anRowBrowseFlags[1]);
    EXPECT_EQ(2, nCurrentIndex);  // search row 0's first index
    nCurrentIndex = 2;
    getbrowseflags();
    EXPECT_EQ(1u, bBrowseListMain);
    EXPECT_EQ(1u, bBrowseListSecond);
    EXPECT_EQ("Ay", browselistchoicelabel());
    nCurrentIndex = 1;
    getbrowseflags();
    EXPECT_EQ(0u, bBrowseListMain);
    EXPECT_EQ(1u, bBrowseListSecond);
}

// Choosing a display mask reloads it, and the print mask with it when the
// INIT file says the print mask follows the display mask.
TEST(Masks, ReloadDisplayMaskAndPrintFollowing) {
    qvxtest::ScopedPortableHost h;
    std::string masks =
        "[mask display 1 ini]\ntitle = One\nrow 1 : A\n"
        "[mask display 2 ini]\ntitle = Two\nrow 1 : A\nrow 2 : B\n"
        "[mask print 2 text]\nrow 2 0 10 : Printed B\n"
        "[init]\nset [INIT] PrintMaskFollowsDisplay = Yes\n";
    ASSERT_EQ(1, qvxtest::BuildAndOpen(qvxtest::SmallSet(2, masks)));
    EXPECT_EQ(3, PrintFields[0].nRows);  // all fields and [STRUCTURE]
    nDisplayMask = 2;
    reloaddisplaymask(nullptr);
    EXPECT_STREQ("Two", szDisplayMaskTitle);
    EXPECT_EQ(2, DisplayFields[0].nRows);
    EXPECT_EQ(2, nPrintMask);
    ASSERT_EQ(1, PrintFields[0].nRows);
    EXPECT_STREQ("Printed B", printfieldlabel(0));
    EXPECT_STREQ("Printed B", fieldlabel(0, 0));
    EXPECT_STREQ("B", fieldlabel(1, 1));
    nDisplayMask = nPrintMask = 1;
}

// Switching between INI and text display masks reads each mask's own title,
// whichever form the mask before it had.
TEST(Masks, SwitchingMaskFormsReadsTheNewTitle) {
    qvxtest::ScopedPortableHost h;
    std::string masks =
        "[mask display 1 ini]\ntitle = Book\nrow 1 : A\n"
        "[mask display 2 text]\ntitle = Short entry\nrow 1 0 10 : A\n"
        "[mask display 3 ini]\ntitle = Full entry\nrow 1 : A\nrow 2 : B\n"
        "[mask display 4 text]\nrow 2 0 10 : B\n";
    ASSERT_EQ(1, qvxtest::BuildAndOpen(qvxtest::SmallSet(2, masks)));
    const struct {
        int mask;
        const char* title;
        int ini, rows;
    } steps[] = {{3, "Full entry", 1, 2}, {2, "Short entry", 0, 1}, {1, "Book", 1, 1},
                 {2, "Short entry", 0, 1}, {4, "Mask 4", 0, 1}, {3, "Full entry", 1, 2}, {1, "Book", 1, 1}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.mask);
        ASSERT_EQ(1, applymaskchoice(kMaskDisplay, s.mask));
        reloaddisplaymask(nullptr);
        EXPECT_STREQ(s.title, szDisplayMaskTitle);
        EXPECT_EQ(s.ini, DisplayFields[0].bIniMask);
        EXPECT_EQ(s.rows, DisplayFields[0].nRows);
    }
    nDisplayMask = 1;
}

}  // namespace
