// The record window's title, tool-bar buttons and menu rules.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/cmdids.h"
#include "config/ini.h"
#include "display/composer.h"
#include "display/recblock.h"
#include "search/currentrec.h"
#include "shell/frontscreen.h"
#include "shell/viewrules.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"
#include "textdb/specfile.h"
#include "testutil.h"

using namespace qvx;

namespace {

// The text matters to the tests that compare it; the rest find items by id. An item with id 0
// parts two groups, and Ids leaves it out.
MenuNode Item(unsigned id, const char* text = "item") {
    MenuNode n;
    n.id = id;
    n.text = text;
    return n;
}

// The popup gets no id of its own. The rules find it by its caption, so the captions in RecordMenu
// have to stay as they are.
MenuNode Popup(const char* caption, std::vector<MenuNode> items) {
    MenuNode n;
    n.text = caption;
    n.popup = true;
    n.items = std::move(items);
    return n;
}

// The shape of menu 1401.
MenuTree RecordMenu() {
    // A new tree is built on each call because trimming removes items and the rules change texts,
    // ticks and greying. The order of the popups gives the positions passed to Open: 1 is Edit, 2
    // Format, 4 Options and 5 Help, as long as nothing has been trimmed before them.
    MenuNode bar;
    bar.items = {
        Popup("&Record", {Item(IDM_BACKTOLIST), Item(IDM_RECORDINVUG), Item(IDM_GENERICS), Item(0),
                          Item(IDM_PRINT), Item(IDM_VIEWEXIT)}),
        Popup("&Edit", {Item(IDM_VIEWCOPY), Item(IDM_SELECTALL), Item(IDM_COPYPICTURE), Item(IDM_NEXTHIT),
                        Item(IDM_PREVHIT), Item(IDM_MARK, "&Mark"), Item(IDM_MARKALL), Item(IDM_CLEARMARKS),
                        Item(IDM_VIEWMARKED)}),
        Popup("&Format", {Item(IDM_VIEW1), Item(IDM_VIEW2), Item(0), Item(IDM_DISPLAYMASK1, "Mask")}),
        Popup("&Report", {Item(IDM_REPORTSCREEN), Item(IDM_REPORTLAYOUT), Item(IDM_PRINTREPORT)}),
        Popup("&Options", {Item(IDM_PICTURETOOL), Item(IDM_INCLUDEPICTURES), Item(IDM_INCLUDETEXT),
                           Item(IDM_CONTINUOUS)}),
        Popup("&Help", {Item(IDM_VIEWCONTEXTHELP), Item(IDM_VIEWABOUT)}),
    };
    return MenuTree(bar);
}

std::vector<unsigned> Ids(MenuNode& popup) {
    std::vector<unsigned> v;
    for (MenuNode& n : popup.items)
        if (!n.popup && n.id) v.push_back(n.id);
    return v;
}

// Opens popup `pos` of the trimmed menu with the rules applied.
MenuNode& Open(MenuTree& m, int pos, const ViewState& s) {
    // The positions are looked up on each call, since trimming can take out a popup and move those
    // behind it. The reference returned points into the tree, so it must not outlive the tree or a
    // later trim, and pos must be a popup that exists.
    ViewMenuPositions where = findviewmenupositions(m);
    Menu* popup = m.SubMenu(pos);
    viewmenupopupstate(*popup, pos, where, s);
    return m.root().items[size_t(pos)];
}

class ViewRules : public ::testing::Test {
protected:
    qvxtest::ScopedPortableHost host_;
};

TEST_F(ViewRules, NextAndPreviousFollowTheListAndJumps) {
    // A hit before or after allows the step in that direction. A pending jump or the report
    // preview overrules both, even inside the list.
    struct {
        const char* what;
        bool before, after, jump, preview;
        bool next, prev;
    } cases[] = {
        {"inside the list", true, true, false, false, true, true},
        {"the last hit", true, false, false, false, false, true},
        {"the first hit", false, true, false, false, true, false},
        {"a jump is pending", true, true, true, false, false, false},
        {"the report preview", true, true, false, true, false, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        ViewState s;
        s.bHitBefore = c.before;
        s.bHitAfter = c.after;
        s.bJump = c.jump;
        s.bReportView = c.preview;
        // This turns the tool bar on. Left at its default, viewbuttons stops early and has no
        // answer for the two step buttons, as the end of this test shows.
        s.iViewRibbonBar = -1;
        MenuTree m = RecordMenu();
        MenuNode& edit = Open(m, 1, s);
        EXPECT_EQ(c.next, m.Find(IDM_NEXTHIT)->enabled);
        EXPECT_EQ(c.prev, m.Find(IDM_PREVHIT)->enabled);
        (void)edit;
        ViewButtons b = viewbuttons(s);
        // The second argument is what comes back for a button without a rule. Passing the opposite
        // of the expected value means that a missing rule fails the case instead of slipping
        // through.
        EXPECT_EQ(c.next, b.Enabled(IDM_NEXTHIT, !c.next));
        EXPECT_EQ(c.prev, b.Enabled(IDM_PREVHIT, !c.prev));
    }
    // Without the tool bar the rules stop before the step buttons.
    ViewState s;
    ViewButtons b = viewbuttons(s);
    // Both answers are simply the argument handed back, which shows that no rule was set for the
    // button.
    EXPECT_TRUE(b.Enabled(IDM_NEXTHIT, true));
    EXPECT_FALSE(b.Enabled(IDM_NEXTHIT, false));
}

TEST_F(ViewRules, MarkItemAndIndicator) {
    // The item's wording follows the record's own mark alone. Clearing needs some marked record,
    // and both items go grey in the preview and in the structure program's window. The indicator
    // shows its first image for a marked record, except in the preview, where it falls back to the
    // last.
    struct {
        bool marked, any, preview, vug;
        const char* text;
        bool markOn, clearOn;
        int image;
    } cases[] = {
        {false, false, false, false, "&Mark Record\tCtrl+M", true, false, kButtonLastImage},
        {true, true, false, false, "Un&mark Record\tCtrl+M", true, true, kButtonFirstImage},
        {false, true, false, false, "&Mark Record\tCtrl+M", true, true, kButtonLastImage},
        {true, true, true, false, "Un&mark Record\tCtrl+M", false, false, kButtonLastImage},
        {true, true, false, true, "Un&mark Record\tCtrl+M", false, false, kButtonFirstImage},
    };
    for (auto& c : cases) {
        ViewState s;
        s.bMarked = c.marked;
        s.bAnyMarked = c.any;
        s.bReportShown = s.bReportView = c.preview;
        s.bVugView = c.vug;
        MenuTree m = RecordMenu();
        Open(m, 1, s);
        MenuNode* mark = m.Find(IDM_MARK);
        EXPECT_EQ(c.text, mark->text);
        EXPECT_EQ(c.markOn, mark->enabled);
        EXPECT_EQ(c.clearOn, m.Find(IDM_CLEARMARKS)->enabled);
        ViewButtons b = viewbuttons(s);
        EXPECT_EQ(c.image, b.Image(IDM_MARKEDINDICATOR, 0));
        // The tool-bar button differs from the menu item in the last case: with bVugView set,
        // viewbuttons still leaves Mark enabled, while the menu greys it.
        EXPECT_EQ(!c.preview, b.Enabled(IDM_MARK, c.preview));
    }
}

TEST_F(ViewRules, DisplayMasksInTheFormatPopup) {
    ViewState s;
    s.cDataType = 1;
    // The mask number counts from 1, so mask 2 is the second name and ticks item 321.
    s.nDisplayMask = 2;
    MenuTree m = RecordMenu();
    // An empty name gets no item but still uses up its number. "Book" is 320, "Short entry" 321,
    // the third name is skipped and "Names" stays 323, so an id keeps pointing at the same mask
    // whatever gaps the list has.
    trimviewmenu(m, s, {"Book", "Short entry", "", "Names", "", "", "", "", ""});
    MenuNode& format = m.root().items[2];
    EXPECT_EQ((std::vector<unsigned>{IDM_VIEW1, IDM_VIEW2, 320, 321, 323}), Ids(format));
    EXPECT_EQ("Short entry", m.Find(321)->text);
    Open(m, 2, s);
    EXPECT_FALSE(m.Find(320)->checked);
    EXPECT_TRUE(m.Find(321)->checked);
    EXPECT_FALSE(m.Find(323)->checked);
    // Edition 1 has no hit-list report print; no generics file, no generics item.
    EXPECT_EQ(nullptr, m.Find(IDM_PRINTREPORT));
    EXPECT_EQ(nullptr, m.Find(IDM_GENERICS));
}

TEST_F(ViewRules, SecondDatabaseOfEditionOneHasNoFormatOrReport) {
    ViewState s;
    s.cDataType = 1;
    s.nCurrentDatabase = 2;
    // With a generics file the item survives trimming, even where the format and report popups go.
    s.bGenericsFile = true;
    MenuTree m = RecordMenu();
    trimviewmenu(m, s, {"Book"});
    std::vector<std::string> captions;
    for (MenuNode& n : m.root().items) captions.push_back(n.text);
    EXPECT_EQ((std::vector<std::string>{"&Record", "&Edit", "&Options", "&Help"}), captions);
    EXPECT_NE(nullptr, m.Find(IDM_GENERICS));
    ViewButtons b = viewbuttons(s);
    // True is passed as the fallback, so the two report buttons must have been switched off by a
    // rule.
    EXPECT_FALSE(b.Enabled(IDM_REPORTLAYOUT, true));
    EXPECT_FALSE(b.Enabled(IDM_REPORTSCREEN, true));
    // A caption that is not there applies no rules: the options popup now
    // stands at position 2 and keeps its own.
    s.bPictureTool = true;
    ViewMenuPositions where = findviewmenupositions(m);
    EXPECT_EQ(-1, where.format);
    EXPECT_EQ(-1, where.report);
    EXPECT_EQ(2, where.options);
    // Position 2 was Format before trimming. The tick on the picture tool proves that the popup is
    // treated as what its caption says and not by its old place.
    Open(m, 2, s);
    EXPECT_TRUE(m.Find(IDM_PICTURETOOL)->checked);
}

// The options popup shows each record option as it stands: the defaults
// (pictures and text on, continuous printing off), then each turned over.
TEST_F(ViewRules, OptionsShowTheirState) {
    struct Case {
        bool pictures, text, continuous;
    } cases[] = {{true, true, false}, {true, true, true}, {false, true, false}, {true, false, true}, {false, false, false}};
    for (const Case& c : cases) {
        ViewState s;
        // The address comparison picks out the first case, where the state is left as constructed,
        // so that pass tests the defaults of ViewState and not values set here.
        if (&c != cases) {
            s.bIncludePictures = c.pictures;
            s.bIncludeText = c.text;
            s.bPrintContinuous = c.continuous;
        }
        MenuTree m = RecordMenu();
        trimviewmenu(m, s, {});
        // The state keeps the Format and Report popups, so Options is still at 4 after trimming.
        Open(m, 4, s);
        SCOPED_TRACE(::testing::Message() << c.pictures << c.text << c.continuous);
        EXPECT_EQ(c.pictures, m.Find(IDM_INCLUDEPICTURES)->checked);
        EXPECT_EQ(c.text, m.Find(IDM_INCLUDETEXT)->checked);
        EXPECT_EQ(c.continuous, m.Find(IDM_CONTINUOUS)->checked);
        EXPECT_FALSE(m.Find(IDM_PICTURETOOL)->checked);
    }
}

TEST_F(ViewRules, StructureProgramWindowGreys) {
    ViewState s;
    s.bVugView = true;
    // One hit is deliberate: the list has the record shown, but there is no other to step to, so
    // both step buttons have to be off.
    s.lCurrentHits = 1;
    s.bViewListHasHit = true;
    s.bHasStructure = true;
    MenuTree m = RecordMenu();
    trimviewmenu(m, s, {});
    for (unsigned id : {IDM_PRINT, IDM_VIEWCOPY, IDM_MARK, IDM_CLEARMARKS, IDM_REPORTSCREEN, IDM_NEXTHIT,
                        IDM_PREVHIT, IDM_BACKTOLIST, IDM_VIEWEXIT})
        EXPECT_FALSE(m.Find(id)->enabled) << id;
    EXPECT_TRUE(m.Find(IDM_MARKALL)->enabled);
    // Opening the popup runs a second set of rules over the same items. It must not enable again
    // what trimming greyed, and the structure item stays grey although the record has a structure.
    Open(m, 0, s);
    EXPECT_FALSE(m.Find(IDM_BACKTOLIST)->enabled);
    EXPECT_FALSE(m.Find(IDM_RECORDINVUG)->enabled);
    ViewButtons b = vugviewbuttons(s);
    for (unsigned id : {IDM_BACKTOLIST, IDM_MARK, IDM_PRINT, IDM_NEXTHIT, IDM_PREVHIT})
        EXPECT_FALSE(b.Enabled(id, true)) << id;
    // With a second hit the step becomes possible. The buttons are worked out anew, since b was
    // made for one hit.
    s.lCurrentHits = 2;
    EXPECT_TRUE(vugviewbuttons(s).Enabled(IDM_NEXTHIT, true));
    // Another window shows the structure button for a record with one.
    s.bVugView = false;
    EXPECT_TRUE(viewbuttons(s).Enabled(IDM_RECORDINVUG, false));
}

TEST_F(ViewRules, CopyAndHelpItems) {
    ViewState s;
    s.szExeName = "qvx";
    MenuTree m = RecordMenu();
    // Nothing is selected yet, so Copy is grey while Select All can be used. The popup is opened
    // again after the selection is set, because the rules are applied at opening and an open popup
    // does not follow the state.
    Open(m, 1, s);
    EXPECT_FALSE(m.Find(IDM_VIEWCOPY)->enabled);
    EXPECT_TRUE(m.Find(IDM_SELECTALL)->enabled);
    s.bHasSelection = true;
    Open(m, 1, s);
    EXPECT_TRUE(m.Find(IDM_VIEWCOPY)->enabled);
    // Without a help menu text the item is named after the program, in capitals: "qvx" becomes
    // "&QVX". Once a text is set it is used as written, in the help item and in the about item.
    Open(m, 5, s);
    EXPECT_EQ("&QVX", m.Find(IDM_VIEWCONTEXTHELP)->text);
    s.szHelpMenuText = "Chemistry";
    Open(m, 5, s);
    EXPECT_EQ("&Chemistry Help", m.Find(IDM_VIEWCONTEXTHELP)->text);
    EXPECT_EQ("&About Chemistry...", m.Find(IDM_VIEWABOUT)->text);
}

TEST_F(ViewRules, HorizontalScrolling) {
    // The codes are the Windows scroll bar codes. Lines move by 1 and pages by 10, and the result
    // is held between 0 and 10: a page left from 4 gives 0, and a page right from -3 gives 7. A
    // released thumb takes its own position, 99 becoming 10, while tracking (5) and the end of
    // scrolling (8) leave the position as it is.
    struct {
        int code, pos, current, to;
    } cases[] = {
        {0, 0, 3, 2},  {0, 0, 0, 0},    {1, 0, 3, 4},  {1, 0, 10, 10}, {2, 0, 15, 5},  {2, 0, 4, 0},
        {3, 0, 4, 10}, {3, 0, -3, 7},   {4, 6, 3, 6},  {4, 99, 3, 10}, {5, 6, 3, 3},   {6, 0, 7, 0},
        {7, 0, 2, 10}, {8, 0, 4, 4},
    };
    for (auto& c : cases) EXPECT_EQ(c.to, viewhscrollpos(c.code, c.pos, c.current, 10)) << c.code << " " << c.current;
    // The position counts tenths of the width: 3 of 10 on 410 pixels is 123.
    EXPECT_EQ(123, viewhscrolloffset(3, 410));
}

TEST_F(ViewRules, Titles) {
    struct {
        const char* what;
        int edition;
        bool reportShown, preview, jump;
        // The title from the settings is data, not a format string. Its "%s" and "%n" must come
        // out as typed, with just the record number and the count filled in; handing it to printf
        // would read arguments that are not there. Edition 1 keeps its built-in title.
        const char* iniEntry;
        // Used in place of the entry title when a hit-list page is shown: the case with "x" as its
        // entry title must not show it.
        const char* iniList;
        // The number picks the name that replaces NUF, at each place where it stands: 3 turns both
        // into FEMU. With 0 nothing is chosen and NUF stays.
        int sub;
        const char* title;
    } cases[] = {
        {"edition 1 record", 1, false, false, false, "", "", 0, "Dictionary Entry: Record 3 of 196"},
        {"edition 3 record", 3, false, false, false, "", "", 0, "Directory Entry: Record 3 of 196"},
        {"edition 2 record", 2, false, false, false, "", "", 0, "Entry: Record 3 of 196"},
        {"edition 1 hit-list page", 1, true, false, false, "", "", 0, "Dictionary Report: Record 3 of 196"},
        {"edition 3 hit-list page", 3, true, false, false, "", "", 0, "Directory Report: Record 3 of 196"},
        {"edition 2 hit-list page", 2, true, false, false, "", "", 0, "Report: Record 3 of 196"},
        {"the preview", 1, true, true, false, "", "", 0, "Report Preview"},
        {"INIT title", 2, false, false, false, "Chem %s %n: Record %ld of %ld", "", 0,
         "Chem %s %n: Record 3 of 196"},
        {"INIT hit-list title", 2, true, false, false, "x", "List: Record %ld of %ld", 0, "List: Record 3 of 196"},
        {"INIT title, edition 1 keeps its string", 1, false, false, false, "Chem: Record %ld of %ld", "", 0,
         "Dictionary Entry: Record 3 of 196"},
        {"a jump", 2, false, false, true, "", "", 0, "Entry: Record 1 of 1"},
        {"NUF twice, sub-dictionary 3", 2, false, false, false, "NUF and NUF: Record %ld of %ld", "", 3,
         "FEMU and FEMU: Record 3 of 196"},
        {"NUF, sub-dictionary 4", 2, false, false, false, "NUF: Record %ld of %ld", "", 4, "ZEH: Record 3 of 196"},
        {"NUF, none chosen", 2, false, false, false, "NUF: Record %ld of %ld", "", 0, "NUF: Record 3 of 196"},
    };
    for (auto& c : cases) {
        ViewTitleState t;
        t.cDataType = c.edition;
        t.bReportShown = c.reportShown;
        t.bReportView = c.preview;
        t.bJump = c.jump;
        // Record 3 of 196 is given to every case, so the jump case shows that 1 of 1 takes
        // precedence over the real numbers, and the preview that its title carries none.
        t.lHit = 3;
        t.lHits = 196;
        t.szEntryWindowTitle = c.iniEntry;
        t.szHitListWindowTitle = c.iniList;
        t.nSubDictionary = c.sub;
        EXPECT_EQ(c.title, viewtitle(t)) << c.what;
    }
}

}  // namespace

namespace {

// The program's state the record window's title is made from, put back after.
class TitleState : public ::testing::Test {
protected:
    void SetUp() override {
        // The values are saved before anything is changed, because TearDown runs even when the
        // ASSERT below fails and would otherwise put back zeros. The list fills saved_ by
        // position, so it must keep the order of the struct's fields.
        saved_ = {qvx::lRecordCount, qvx::nWhichList, qvx::lCurrentRec, qvx::hyperjumped, qvx::cDataType,
                  qvx::currentNUFProcuct, qvx::bReportShown, qvx::iReportView};
        // The whole buffer is copied, not just the text up to its end, so TearDown can restore it
        // byte for byte.
        std::memcpy(entry_, qvx::InitSettings.szEntryWindowTitle, sizeof entry_);
        qvx::lRecordCount = 10;
        qvx::nWhichList = qvx::kBitsText;
        ASSERT_TRUE(qvx::AllocBits(qvx::kBitsText, 10));
        // Each record is set as a range of one. With the hits 1, 5 and 8, record 5 is the second
        // of three, so a place among the hits cannot be confused with the record number.
        for (long r : {1, 5, 8}) qvx::SetBits(qvx::kBitsText, r, r);
        qvx::bReportShown = qvx::iReportView = 0;
    }
    void TearDown() override {
        qvx::ClearBits(qvx::kBitsText, 0, 0, 1);
        qvx::lRecordCount = saved_.records;
        qvx::nWhichList = saved_.list;
        qvx::lCurrentRec = saved_.current;
        qvx::hyperjumped = saved_.jumped;
        qvx::cDataType = saved_.edition;
        qvx::currentNUFProcuct = saved_.sub;
        qvx::bReportShown = saved_.report;
        qvx::iReportView = saved_.preview;
        std::memcpy(qvx::InitSettings.szEntryWindowTitle, entry_, sizeof entry_);
    }

private:
    // The field types follow the program's variables; a new one needs a line here, in SetUp's list
    // and in TearDown.
    struct {
        int32_t records;
        int list;
        int32_t current, jumped;
        uint8_t edition;
        uint32_t sub, report, preview;
    } saved_{};
    char entry_[sizeof qvx::InitSettings.szEntryWindowTitle];
};

// The title names the current record's place among the current hits, the
// chosen sub-dictionary where the INIT title says "NUF", and 1 of 1 on a jump.
TEST_F(TitleState, TheTitleFollowsTheProgramsState) {
    const struct {
        uint8_t edition;
        uint32_t sub;
        const char* iniTitle;  // as the INIT reader keeps it, with its tail
        // Has to be one of the hits 1, 5 or 8 for the title to have a place to name.
        int32_t record;
        bool jump;
        const char* title;
    } cases[] = {
        {2, 3, "NUF Entry: Record %ld of %ld", 5, false, "FEMU Entry: Record 2 of 3"},
        {2, 1, "NUF Entry: Record %ld of %ld", 8, false, "JOX Entry: Record 3 of 3"},
        {2, 0, "NUF Entry: Record %ld of %ld", 1, false, "NUF Entry: Record 1 of 3"},
        {1, 3, "NUF Entry: Record %ld of %ld", 5, false, "Dictionary Entry: Record 2 of 3"},
        {2, 2, "", 5, false, "Entry: Record 2 of 3"},
        {2, 2, "NUF Entry: Record %ld of %ld", 5, true, "KYB Entry: Record 1 of 1"},
    };
    for (const auto& c : cases) {
        qvx::cDataType = c.edition;
        qvx::currentNUFProcuct = c.sub;
        // The title goes through "%s" so that its own "%ld" parts are stored untouched, to be
        // filled in later by viewtitle.
        std::snprintf(qvx::InitSettings.szEntryWindowTitle, sizeof qvx::InitSettings.szEntryWindowTitle, "%s",
                      c.iniTitle);
        qvx::lCurrentRec = c.record;
        // Here -1 means that no jump has been made. With 3 the title says 1 of 1, although record
        // 5 is still the second of three hits.
        qvx::hyperjumped = c.jump ? 3 : -1;
        // The two steps are tested together: currentviewtitlestate gathers the program's
        // variables, counting the record's place from the hit bits, and viewtitle turns the result
        // into text.
        EXPECT_EQ(c.title, qvx::viewtitle(qvx::currentviewtitlestate())) << c.iniTitle << " " << c.sub;
    }
}

}  // namespace
