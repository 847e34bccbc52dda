// View Hits, the hit list, the record window and the navigator under the
// window driver, as a user goes through them: the sample dictionary (shown
// as SGML: the record in the read-only pane; with SGML off: the plain-text
// view with its structure diagrams), a plain-text data set (the plain-text
// view), hit titles from the structure library, a link followed in the
// combined sample, and a generated set of 100,000 records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "display/textview.h"
#include "qvxdriver.h"
#include "screenmetrics.h"
#include "structures/ctcoord.h"
#include "structures/painter.h"
#include "structures/win32/gdicanvas.h"
#include "support/cmdids.h"
#include "support/resource.h"
#include "testutil.h"
#include "tools/lib/dataset.h"
#include "tools/lib/paintset.h"
#include "winshot.h"

namespace {

using qvxdrv::Program;

const DWORD kWait = 15000;
constexpr int kHitList = 317, kHitNumber = 400, kHitCount = 501, kGoTo = 320, kAutoStep = 340;
constexpr int kPrevious = 320, kHitShown = 501;

std::string Title(HWND w) { return Program::Text(w); }

bool StartsWith(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }

using qvxdrv::RecordText;
using qvxdrv::WaitRecordText;

// The sample's first display mask is the book layout, which composes
// nothing yet: the record checks use "Full entry" (command 322).
constexpr int kFullEntry = 322, kShortEntry = 321;

// View Hits from the Search menu; the hit list, nullptr when none came.
HWND ViewHits(Program& p) {
    p.MenuKeys('s', 'v');
    return p.WaitDialog(kHitList, kWait);
}

// Types a hit number into the hit list and presses OK; the record window.
HWND ChooseHit(Program& p, HWND list, const std::string& n) {
    EXPECT_TRUE(p.SetItemText(list, kHitNumber, n));
    EXPECT_TRUE(Program::Enabled(list, IDOK)) << n;
    Program::Answer(list, IDOK);
    Program::WaitGone(list);
    return p.WaitWindow("VIEW", kWait);
}

bool WaitTitle(HWND w, const std::string& part, DWORD timeoutMs = 5000) {
    DWORD t0 = GetTickCount();
    while (GetTickCount() - t0 < timeoutMs) {
        if (Title(w).find(part) != std::string::npos) return true;
        Sleep(20);
    }
    return false;
}

// The lines the log names for the Format popup's display masks.
std::vector<std::string> MaskItems(const Program& p) {
    std::vector<std::string> v;
    for (const std::string& l : p.LogLines())
        if (StartsWith(l, "view  - display mask item ")) v.push_back(l.substr(26));
    return v;
}

bool Grayed(const std::vector<qvxdrv::MenuEntry>& m, unsigned id) {
    for (auto& e : m)
        if (e.id == id) return e.grayed;
    ADD_FAILURE() << "no item " << id;
    return false;
}

TEST(HitLists, ViewHitsTheRecordWindowMarksAndMasks) {
    Program p(qvxdrv::TestDir());
    ASSERT_TRUE(qvxdrv::StartOnSample(p, qvxdrv::SampleIni()));
    HWND list = ViewHits(p);
    ASSERT_NE(nullptr, list) << "no hit list";
    EXPECT_EQ("196 hits", Program::Text(GetDlgItem(list, kHitCount)));
    std::vector<std::string> lines = Program::ListItems(GetDlgItem(list, kHitList));
    ASSERT_GT(lines.size(), 3u);
    EXPECT_TRUE(StartsWith(lines[0], "  #1\tWater")) << lines[0];
    EXPECT_TRUE(StartsWith(lines[2], "  #3\tEthane")) << lines[2];
    // Every title starts at the list's tab stop, the ninth as the tenth.
    ASSERT_GT(lines.size(), 11u);
    for (size_t n = 0; n + 1 < lines.size(); ++n)
        EXPECT_EQ("  #" + std::to_string(n + 1) + "\t", lines[n].substr(0, lines[n].find('\t') + 1)) << lines[n];
    EXPECT_TRUE(StartsWith(lines.back(), ".....")) << "one placeholder after the page";
    EXPECT_TRUE(Program::Enabled(list, IDOK));
    qvxdrv::SaveShot(list, "hitlist");
    // Numbers that are no hit leave OK off.
    for (const char* bad : {"0", "-1", "197", "abc"}) {
        ASSERT_TRUE(p.SetItemText(list, kHitNumber, bad));
        EXPECT_FALSE(Program::Enabled(list, IDOK)) << bad;
    }
    HWND view = ChooseHit(p, list, "3");
    ASSERT_NE(nullptr, view) << "no record window";
    EXPECT_EQ("Dictionary Entry: Record 3 of 196", Title(view));
    PostMessageA(view, WM_COMMAND, kFullEntry, 0);
    std::string text = WaitRecordText(p, view, "Synonyms");
    EXPECT_NE(std::string::npos, text.find("Name  Ethane \r\nSynonyms  Dimethyl \r\nFormula  C2H6")) << text;
    EXPECT_NE(std::string::npos, text.find("Description  Colourless, odourless gas")) << text;
    qvxdrv::SaveShot(view, "recordwindow");

    // Table 2 steps.
    ASSERT_TRUE(p.Chord({VK_CONTROL, VK_NEXT}, view));
    EXPECT_TRUE(WaitTitle(view, "Record 4 of 196")) << Title(view);
    EXPECT_NE(std::string::npos, WaitRecordText(p, view, "Name  Propane").find("Name  Propane"));
    ASSERT_TRUE(p.Chord({VK_CONTROL, VK_PRIOR}, view));
    EXPECT_TRUE(WaitTitle(view, "Record 3 of 196")) << Title(view);

    // Mark it; Esc gives the list on the current page with the mark.
    ASSERT_TRUE(p.Chord({VK_CONTROL, 'M'}, view));
    ASSERT_TRUE(p.Chord({VK_ESCAPE}, view));
    list = p.WaitDialog(kHitList, kWait);
    ASSERT_NE(nullptr, list);
    lines = Program::ListItems(GetDlgItem(list, kHitList));
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(StartsWith(lines[0], "\xBB #3\tEthane")) << lines[0];
    Program::Answer(list, IDOK);  // the selected first line
    Program::WaitGone(list);
    view = p.WaitWindow("VIEW", kWait);
    ASSERT_NE(nullptr, view);
    EXPECT_TRUE(WaitTitle(view, "Record 3 of 196")) << Title(view);

    // View Marked lists it alone.
    PostMessageA(view, WM_COMMAND, qvx::IDM_VIEWMARKED, 0);
    list = p.WaitDialog(kHitList, kWait);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ("1 hits", Program::Text(GetDlgItem(list, kHitCount)));
    lines = Program::ListItems(GetDlgItem(list, kHitList));
    ASSERT_EQ(1u, lines.size());
    EXPECT_TRUE(StartsWith(lines[0], "\xBB #1\tEthane")) << lines[0];
    Program::Answer(list, IDCANCEL);
    Program::WaitGone(list);

    // The Format popup lists the sample's titled masks; mask 2 has three fields.
    EXPECT_EQ((std::vector<std::string>{"320 Book", "321 Short entry", "322 Full entry"}), MaskItems(p));
    PostMessageA(view, WM_COMMAND, kShortEntry, 0);
    DWORD t0 = GetTickCount();
    while (RecordText(p, view).find("Synonyms") != std::string::npos && GetTickCount() - t0 < 5000) Sleep(20);
    // A field a line; the "Display" tool bar's two empty paragraphs above
    // them are no blank lines of the copy.
    EXPECT_EQ("Name  Ethane \r\nFormula  C2H6\r\nCAS number  74-84-0 ", RecordText(p, view));
    auto format = p.OpenWindowPopup(view, "view  - popup ", 2);
    ASSERT_FALSE(format.empty());
    for (auto& e : format) {
        if (e.id == 320) EXPECT_FALSE(e.checked);
        if (e.id == 321) EXPECT_TRUE(e.checked);
    }

    // On the last hit the next-hit item is greyed.
    ASSERT_TRUE(p.Chord({VK_ESCAPE}, view));
    list = p.WaitDialog(kHitList, kWait);
    ASSERT_NE(nullptr, list);
    view = ChooseHit(p, list, "196");
    ASSERT_NE(nullptr, view);
    EXPECT_TRUE(WaitTitle(view, "Record 196 of 196"));
    auto edit = p.OpenWindowPopup(view, "view  - popup ", 1);
    ASSERT_FALSE(edit.empty());
    EXPECT_TRUE(Grayed(edit, qvx::IDM_NEXTHIT));
    EXPECT_FALSE(Grayed(edit, qvx::IDM_PREVHIT));

    // Exit from the record window asks once and ends the program.
    PostMessageA(view, WM_COMMAND, qvx::IDM_VIEWEXIT, 0);
    EXPECT_EQ("Do you want to end the program?", p.AnswerNextBox(IDYES, kWait));
    ASSERT_TRUE(p.EndsWith(0, kWait)) << "a second question, or no end";
}

BOOL CALLBACK AddChild(HWND c, LPARAM l) {
    reinterpret_cast<std::vector<HWND>*>(l)->push_back(c);
    return TRUE;
}

// Pixels of the query-term ground (yellow) in `w` and the windows inside it.
int HighlightedPixels(HWND w) {
    std::vector<HWND> all{w};
    EnumChildWindows(w, AddChild, LPARAM(&all));
    int n = 0;
    for (HWND c : all) {
        if (!IsWindowVisible(c)) continue;
        const qvxdrv::Shot s = qvxdrv::CaptureClient(c);
        for (uint32_t px : s.px) n += px == 0xFFFF00;
    }
    return n;
}

// The record of hit `n` (a single hit is shown without the list) in the
// display mask of command `mask` (0: the one in use), once it shows `part`;
// nullptr when no record window came.
HWND ShowHit(Program& p, const std::string& n, const std::string& part, int mask = kFullEntry) {
    p.MenuKeys('s', 'v');
    HWND view = nullptr;
    for (DWORD t0 = GetTickCount(); !view && GetTickCount() - t0 < kWait;) {
        if (HWND list = p.WaitDialog(kHitList, 100)) view = ChooseHit(p, list, n);
        else view = p.WaitWindow("VIEW", 100);
    }
    if (!view) return nullptr;
    if (mask) PostMessageA(view, WM_COMMAND, WPARAM(mask), 0);
    EXPECT_NE(std::string::npos, WaitRecordText(p, view, part).find(part)) << part;
    // A click at one point ends the selection the copy made.
    std::vector<HWND> all;
    EnumChildWindows(view, AddChild, LPARAM(&all));
    for (HWND c : all)
        if (qvxdrv::ClassOf(c) == "SGML View Window" && IsWindowVisible(c)) qvxdrv::ClickAt(c, 30, 400);
    Sleep(300);
    return view;
}

// The marked pixels of the record window once there are some (or after 5 s).
int MarkedWhenShown(HWND view) {
    int marked = 0;
    DWORD t0 = GetTickCount();
    while ((marked = HighlightedPixels(view)) == 0 && GetTickCount() - t0 < 5000) Sleep(100);
    return marked;
}

// The record window marks the current search's terms: none before a
// search, the name typed into the search screen after it, and again the
// first search's name when its history entry is selected after another
// search.
TEST(HitLists, TheSearchedNameIsHighlightedInTheRecord) {
    Program p(qvxdrv::TestDir());
    ASSERT_TRUE(qvxdrv::StartOnSample(p, qvxdrv::SampleIni("ShowSearchCompleteMsg=No\r\nToggleHistory=No\r\n")));
    HWND view = ShowHit(p, "1", "Name  Water");
    ASSERT_NE(nullptr, view);
    qvxdrv::WaitSettled(view);
    EXPECT_EQ(0, HighlightedPixels(view)) << "no search, no mark";
    PostMessageA(view, WM_COMMAND, qvx::IDM_CLOSEVIEW, 0);
    Program::WaitGone(view);

    std::vector<qvxdrv::SearchScreenRow> rows = qvxdrv::SearchRows(p.mainWindow());
    ASSERT_FALSE(rows.empty());
    qvxdrv::TypeText(rows[0].edit, "water");
    ASSERT_TRUE(qvxdrv::RunSearch(p, kWait));
    view = ShowHit(p, "1", "Name  Water");
    ASSERT_NE(nullptr, view);
    EXPECT_GT(MarkedWhenShown(view), 200) << "the name on a yellow ground";
    qvxdrv::SaveShot(view, "recordwindow-highlight");
    PostMessageA(view, WM_COMMAND, qvx::IDM_CLOSEVIEW, 0);
    Program::WaitGone(view);

    // Another search marks its own name, not the first one.
    qvxdrv::TypeText(rows[0].edit, "methane");
    ASSERT_TRUE(qvxdrv::RunSearch(p, kWait));
    view = ShowHit(p, "1", "Name  Methane");
    ASSERT_NE(nullptr, view);
    EXPECT_GT(MarkedWhenShown(view), 200);
    PostMessageA(view, WM_COMMAND, qvx::IDM_CLOSEVIEW, 0);
    Program::WaitGone(view);

    // The first search's history entry: its rows and its marks come back.
    HWND history = nullptr;
    for (HWND k : qvxdrv::Children(p.mainWindow()))
        if (GetDlgItem(k, 360)) history = k;
    ASSERT_NE(nullptr, history) << "no docked history";
    HWND lines = GetDlgItem(history, 360);
    ASSERT_EQ(2u, Program::ListItems(lines).size());
    SendMessageA(lines, LB_SETCURSEL, 0, 0);
    PostMessageA(history, WM_COMMAND, MAKEWPARAM(360, LBN_SELCHANGE), LPARAM(lines));
    ASSERT_TRUE(qvxdrv::WaitText(rows[0].edit, "water"));
    view = ShowHit(p, "1", "Name  Water");
    ASSERT_NE(nullptr, view);
    EXPECT_GT(MarkedWhenShown(view), 200) << "the restored query's name is marked";
    qvxdrv::SaveShot(view, "recordwindow-highlight-history");
    // The searches changed the history: the exit offers to save it.
    PostMessageA(view, WM_COMMAND, qvx::IDM_VIEWEXIT, 0);
    EXPECT_EQ("Do you want to end the program?", p.AnswerNextBox(IDYES, kWait));
    ASSERT_TRUE(qvxdrv::AnswerFileDialog(p, p.mainWindow(), p.dir() + "searches.hit")) << "no save dialog";
    ASSERT_TRUE(p.EndsWith(0, kWait));
}

// The combined sample, built into the test's folder: its INIT file's text
// with the debug log on ("" when it did not build).
std::string CombinedIni(const std::string& dir) {
    qvxtools::DataSetDescription d;
    qvxtools::BuiltDataSet b;
    std::string err;
    if (!qvxtools::LoadDataSetFile(qvxtest::SourcePath("tools/sample/combined.qds"), &d, &err) ||
        !qvxtools::BuildDataSet(d, dir + "combined", &b, &err)) {
        ADD_FAILURE() << err;
        return "";
    }
    std::string ini = qvxdrv::ReadText(b.iniFile);
    const size_t at = ini.find("[INIT]\r\n");
    if (at == std::string::npos) return "";
    ini.insert(at + 8, "Debug=yes\r\nShowSearchCompleteMsg=No\r\n");
    return ini;
}

namespace {

bool Checked(const std::vector<qvxdrv::MenuEntry>& m, unsigned id) {
    for (auto& e : m)
        if (e.id == id) return e.checked;
    ADD_FAILURE() << "no item " << id;
    return false;
}

}  // namespace

// The record window's Options popup shows each option as it stands: text
// and pictures checked at the start, continuous printing once chosen, each
// unchecked when turned off; with text and pictures off, Print says that
// nothing is chosen to print and opens no dialog.
TEST(HitLists, TheOptionsPopupShowsEachOptionsState) {
    Program p(qvxdrv::TestDir());
    ASSERT_TRUE(qvxdrv::StartOnSample(p));
    HWND view = qvxdrv::OpenHit(p, "1", kWait);
    ASSERT_NE(nullptr, view);
    const int kOptions = 4;  // Record, Edit, Format, Report, Options
    auto options = p.OpenWindowPopup(view, "view  - popup ", kOptions);
    ASSERT_FALSE(options.empty());
    EXPECT_TRUE(Checked(options, qvx::IDM_INCLUDEPICTURES));
    EXPECT_TRUE(Checked(options, qvx::IDM_INCLUDETEXT));
    EXPECT_FALSE(Checked(options, qvx::IDM_CONTINUOUS));

    const struct {
        unsigned cmd;
        const char* log;
    } toggles[] = {{qvx::IDM_CONTINUOUS, "continuous printing 1"},
                   {qvx::IDM_INCLUDETEXT, "include text 0"},
                   {qvx::IDM_INCLUDEPICTURES, "include pictures 0"}};
    for (const auto& t : toggles) {
        PostMessageA(view, WM_COMMAND, t.cmd, 0);
        ASSERT_TRUE(p.WaitLog(t.log, kWait)) << t.log;
    }
    options = p.OpenWindowPopup(view, "view  - popup ", kOptions);
    ASSERT_FALSE(options.empty());
    EXPECT_FALSE(Checked(options, qvx::IDM_INCLUDEPICTURES));
    EXPECT_FALSE(Checked(options, qvx::IDM_INCLUDETEXT));
    EXPECT_TRUE(Checked(options, qvx::IDM_CONTINUOUS));

    PostMessageA(view, WM_COMMAND, qvx::IDM_PRINT, 0);
    EXPECT_EQ("Nothing is chosen to print: turn on Include Text or Include Pictures in the Options menu.",
              p.AnswerBoxText("print", IDOK, kWait));
    EXPECT_EQ(nullptr, p.WaitDialog(1058, 1000)) << "a Print dialog after the message";
    qvxdrv::ExitThroughMenu(p);
}

// Command 59 of the record window follows the block's generics list: on for
// the first entry, whose list opens as the generics dialog (titles in the
// store's order, the first selected); the chosen document goes to the
// viewer (the sample ships no documents: the program says it is missing);
// Cancel opens nothing; off for an entry without a list.
TEST(HitLists, TheGenericsCommandOpensTheChosenDocument) {
    Program p(qvxdrv::TestDir());
    const std::string ini = CombinedIni(p.dir());
    ASSERT_FALSE(ini.empty());
    ASSERT_TRUE(qvxdrv::StartOnSample(p, ini));
    HWND view = ShowHit(p, "1", "Ethanoic acid", 0);
    ASSERT_NE(nullptr, view);
    auto record = p.OpenWindowPopup(view, "view  - popup ", 0);
    ASSERT_FALSE(record.empty());
    EXPECT_FALSE(Grayed(record, qvx::IDM_GENERICS));

    PostMessageA(view, WM_COMMAND, qvx::IDM_GENERICS, 0);
    HWND dlg = p.WaitDialogCaption("Generics", kWait);
    ASSERT_NE(nullptr, dlg) << "no generics dialog";
    HWND list = GetDlgItem(dlg, kHitList);
    EXPECT_EQ((std::vector<std::string>{"Acetic acid, glacial", "Acetic acid solution 36%", "Vinegar essence"}),
              Program::ListItems(list));
    EXPECT_EQ(0, SendMessageA(list, LB_GETCURSEL, 0, 0));
    EXPECT_TRUE(Program::Enabled(dlg, IDOK));
    qvxdrv::SaveShot(dlg, "generics");
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    const size_t before = p.LogLines().size();
    Program::Answer(dlg, IDOK);
    Program::WaitGone(dlg);
    const std::string box = p.AnswerBoxText("cannot be found", IDOK, kWait);
    EXPECT_NE(std::string::npos, box.find("\\0007.PDF")) << box;
    std::string opened;
    const std::vector<std::string> lines = p.LogLines();
    for (size_t i = before; i < lines.size(); ++i)
        if (lines[i].rfind("viewZEFGeneric ", 0) == 0) opened = lines[i].substr(15);
    EXPECT_EQ(opened.size() - 9, opened.rfind("\\0007.PDF")) << opened;

    // Cancel: no document.
    PostMessageA(view, WM_COMMAND, qvx::IDM_GENERICS, 0);
    dlg = p.WaitDialogCaption("Generics", kWait);
    ASSERT_NE(nullptr, dlg);
    const size_t beforeCancel = p.LogLines().size();
    Program::Answer(dlg, IDCANCEL);
    Program::WaitGone(dlg);
    Sleep(300);
    const std::vector<std::string> after = p.LogLines();
    for (size_t i = beforeCancel; i < after.size(); ++i) EXPECT_EQ(std::string::npos, after[i].find("viewZEFGeneric"));

    // The next block (Benzoic acid, hit 4) has no list: the command is off.
    PostMessageA(view, WM_COMMAND, qvx::IDM_CLOSEVIEW, 0);
    Program::WaitGone(view);
    view = ShowHit(p, "4", "Benzenecarboxylic", 0);
    ASSERT_NE(nullptr, view);
    record = p.OpenWindowPopup(view, "view  - popup ", 0);
    ASSERT_FALSE(record.empty());
    EXPECT_TRUE(Grayed(record, qvx::IDM_GENERICS));
    PostMessageA(view, WM_COMMAND, qvx::IDM_VIEWEXIT, 0);
    EXPECT_EQ("Do you want to end the program?", p.AnswerNextBox(IDYES, kWait));
    ASSERT_TRUE(p.EndsWith(0, kWait));
}

TEST(HitLists, TheNavigatorStepsByHandAndOnItsOwn) {
    Program p(qvxdrv::TestDir());
    ASSERT_TRUE(qvxdrv::StartOnSample(p, qvxdrv::SampleIni("BrowseDelay=200\r\nBrowseBox=TopRight\r\n")));
    HWND list = ViewHits(p);
    ASSERT_NE(nullptr, list);
    // Go to 5: the navigator opens there.
    Program::Answer(list, kGoTo);
    HWND go = p.WaitDialogCaption("Go to Hit", kWait);
    ASSERT_NE(nullptr, go);
    EXPECT_EQ("1", Program::Text(GetDlgItem(go, kHitNumber)));
    ASSERT_TRUE(p.SetItemText(go, kHitNumber, "5"));
    Program::Answer(go, IDOK);
    HWND nav = p.WaitDialog(kAutoStep, kWait);
    ASSERT_NE(nullptr, nav) << "no navigator";
    HWND view = p.WaitWindow("VIEW", kWait);
    ASSERT_NE(nullptr, view);
    EXPECT_EQ("5", Program::Text(GetDlgItem(nav, kHitShown)));
    EXPECT_TRUE(WaitTitle(view, "Record 5 of 196"));
    PostMessageA(view, WM_COMMAND, kFullEntry, 0);
    EXPECT_NE(std::string::npos, WaitRecordText(p, view, "Name  Butane").find("Name  Butane"));
    // TopRight: the right edge a scroll bar's width inside the record window's.
    RECT v = Program::ScreenRect(view), n = Program::ScreenRect(nav);
    EXPECT_EQ(v.right - GetSystemMetrics(SM_CXVSCROLL), n.right);
    EXPECT_EQ(v.top + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYMENU),
              n.top);
    qvxdrv::SaveShot(nullptr, "navigator");
    Program::Answer(nav, IDOK);
    EXPECT_TRUE(WaitTitle(view, "Record 6 of 196"));
    EXPECT_EQ("6", Program::Text(GetDlgItem(nav, kHitShown)));
    Program::Answer(nav, kPrevious);
    EXPECT_TRUE(WaitTitle(view, "Record 5 of 196"));

    // A new navigator from the list near the end; auto-step runs to the end.
    ASSERT_TRUE(p.Chord({VK_ESCAPE}, view));
    list = p.WaitDialog(kHitList, kWait);
    ASSERT_NE(nullptr, list);
    Program::Answer(list, kGoTo);
    go = p.WaitDialogCaption("Go to Hit", kWait);
    ASSERT_NE(nullptr, go);
    ASSERT_TRUE(p.SetItemText(go, kHitNumber, "192"));
    Program::Answer(go, IDOK);
    nav = p.WaitDialog(kAutoStep, kWait);
    ASSERT_NE(nullptr, nav);
    view = p.WaitWindow("VIEW", kWait);
    ASSERT_NE(nullptr, view);
    EXPECT_TRUE(WaitTitle(view, "Record 192 of 196"));
    PostMessageA(GetDlgItem(nav, kAutoStep), BM_CLICK, 0, 0);
    Sleep(200);
    EXPECT_TRUE(Program::Checked(nav, kAutoStep));
    Program::Answer(nav, IDOK);
    EXPECT_TRUE(WaitTitle(view, "Record 196 of 196", 5000)) << Title(view);
    EXPECT_EQ("196", Program::Text(GetDlgItem(nav, kHitShown)));
    EXPECT_FALSE(Program::Enabled(nav, IDOK)) << "Next at the end";
    EXPECT_TRUE(Program::Enabled(nav, kPrevious));
    Program::Answer(nav, IDCANCEL);
    EXPECT_TRUE(Program::WaitGone(nav));
    qvxdrv::ExitThroughMenu(p);
}

// A data set without SGML shows its records in the plain-text view; Select
// All and Copy give the record's lines.
TEST(HitLists, PlainTextRecordsCopyTheirLines) {
    std::string data = qvxdrv::FreshDir("plain-text-set");
    qvxtools::DataSetDescription d;
    qvxtools::BuiltDataSet b;
    std::string err;
    ASSERT_TRUE(qvxtools::ParseDataSet("[dataset]\nbase = plain\ntype = wyl-talvo\nsgml = no\ntitle = NAME\n"
                                       "indexes = no\n[index NAME]\nsizes = 30 1 1\ntype = N\n"
                                       "[index MOLF]\nsizes = 20 1 1\ntype = N\n"
                                       "[mask display 1 ini]\ntitle = Both\n"
                                       "row NAME 0 0 18 0 20 0 40 : Name\nrow MOLF 0 0 18 0 20 0 40 : Formula\n"
                                       "[record]\nNAME = Water\nMOLF = H2O\n"
                                       "[record]\nNAME = Ammonia\nMOLF = NH3\n",
                                       &d, &err))
        << err;
    ASSERT_TRUE(qvxtools::BuildDataSet(d, data, &b, &err)) << err;
    std::string ini = qvxdrv::ReadText(b.iniFile);
    size_t at = ini.find("[INIT]");
    ASSERT_NE(std::string::npos, at);
    ini.insert(ini.find('\n', at) + 1, "Debug=yes\r\n");
    Program p(qvxdrv::TestDir());
    ASSERT_TRUE(qvxdrv::StartOnSample(p, ini));
    HWND list = ViewHits(p);
    ASSERT_NE(nullptr, list);
    HWND view = ChooseHit(p, list, "2");
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(nullptr, FindWindowExA(view, nullptr, "SGML View Window", nullptr)) << "the plain-text view";
    EXPECT_TRUE(WaitTitle(view, "Record 2 of 2"));
    // The opening blank line, then a "label: text" line per field.
    EXPECT_EQ("\r\nName: Ammonia\r\nFormula: NH3\r\n", RecordText(p, view));
    qvxdrv::SaveShot(view, "plaintext");
    qvxdrv::ExitThroughMenu(p);
}

// A data set built from `description` into the test folder `folder`: its
// INIT text with the debug log on and the structure library by its full
// path (the INIT file goes beside the program, the library stays).
std::string BuiltIni(const std::string& description, const std::string& folder) {
    qvxtools::DataSetDescription d;
    qvxtools::BuiltDataSet b;
    std::string err;
    EXPECT_TRUE(qvxtools::ParseDataSet(description, &d, &err)) << err;
    EXPECT_TRUE(qvxtools::BuildDataSet(d, qvxdrv::FreshDir(folder), &b, &err)) << err;
    std::string ini = qvxdrv::ReadText(b.iniFile);
    const size_t at = ini.find("[INIT]");
    EXPECT_NE(std::string::npos, at);
    if (at != std::string::npos) ini.insert(ini.find('\n', at) + 1, "Debug=yes\r\n");
    const size_t s = ini.find("\nStructures=");
    if (s != std::string::npos) {
        EXPECT_LE(b.base.size(), 80u) << "the INIT reader keeps 80 characters";
        ini.replace(s + 12, ini.find('\r', s) - s - 12, b.base);
    }
    return ini;
}

// The sample dictionary's description with SGML display off.
std::string SampleWithoutSgml() {
    std::string text = qvxtest::ReadFile(qvxtest::SourcePath("tools/sample/compounds.qds"));
    int n = 0;
    for (size_t at; (at = text.find("\nsgml = yes\n")) != std::string::npos; ++n) text.replace(at, 12, "\nsgml = no\n");
    EXPECT_GT(n, 0);
    return text;
}

// Waits for a log line holding `part` among the lines from line `from` on.
bool WaitLogFrom(const Program& p, size_t from, const std::string& part, DWORD timeoutMs = kWait) {
    DWORD t0 = GetTickCount();
    do {
        const std::vector<std::string> lines = p.LogLines();
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i].find(part) != std::string::npos) return true;
        Sleep(50);
    } while (GetTickCount() - t0 < timeoutMs);
    return false;
}

// The first row from y0 on with ink in columns [x0, x1), -1 when none.
int TopInk(const qvxtest::Shot& s, int x0, int x1, int y0, int y1) {
    for (int y = std::max(y0, 0); y < std::min(y1, s.h); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, s.w); ++x)
            if (s.ink(x, y)) return y;
    return -1;
}

// The first rows of the runs of rows with ink in columns [x0, x1), from y0 on.
std::vector<int> InkRuns(const qvxtest::Shot& s, int x0, int x1, int y0, int y1) {
    std::vector<int> starts;
    bool inRun = false;
    for (int y = std::max(y0, 0); y < std::min(y1, s.h); ++y) {
        const bool ink = qvxtest::AnyInk(s, x0, x1, y, y + 1);
        if (ink && !inRun) starts.push_back(y);
        inRun = ink;
    }
    return starts;
}

// A sample structure painted as the program paints a diagram line of the
// record window: centred across the window's client width (`width`), its
// highest object at y = kTop, on white. *low and *high: the y range of its
// objects as loaded.
constexpr int kTop = 40;
qvxtest::Shot PaintedAsDiagram(const char* title, int width, int height, int* low, int* high) {
    using namespace qvx;
    qvxtest::ScreenDrawMetrics screen;
    static ConnectionTable ct;
    qvxtools::DsStructure st;
    std::string why;
    EXPECT_TRUE(qvxtools::FindStructure(qvxtest::ReadFile(qvxtest::SourcePath("tools/sample/compounds.qds")), title,
                                        &st, &why))
        << why;
    EXPECT_TRUE(qvxtools::LoadStructureDrawing(st, ct, DeviceStrucMetrics(), &why)) << why;
    centrestructure(ct, StrucRect{0, 0, width, height}, structureextent(ct, DeviceStrucMetrics()));
    *low = 1 << 30;
    *high = -(1 << 30);
    for (int i = 1; i < ct.atno; ++i)
        if (CtAtomClass(ct, i) < 6) {
            *low = std::min<int>(*low, ct.atoms[i].y);
            *high = std::max<int>(*high, ct.atoms[i].y);
        }
    for (int i = 1; i < ct.atno; ++i)
        if (CtAtomClass(ct, i) < 6) ct.atoms[i].y = int16_t(ct.atoms[i].y - *low + kTop);
    qvxtest::DibCanvas dib(width, kTop + (*high - *low) + kTop);
    {
        GdiCanvas canvas(dib.dc());
        paintstructure(ct, canvas, 0, 0);
    }
    return dib.shot();
}

// The rows [y0, y1) of `drawn` (columns [x0, x1)) against the shot's rows
// from `at` on: the pixels that differ.
long Differing(const qvxtest::Shot& drawn, const qvxtest::Shot& shot, int x0, int x1, int y0, int y1, int at) {
    long n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const int sy = y - y0 + at;
            if (sy < 0 || sy >= shot.h || x >= shot.w || drawn.ink(x, y) != shot.ink(x, sy)) ++n;
        }
    return n;
}

// Caffeine's full entry with SGML off: the record window's plain-text view
// shows the structure row as a diagram line as high as the drawing (four
// lines more), the structure painter draws caffeine over its rows as the
// painter draws it alone, and scrolling a line moves it with the text.
TEST(HitLists, CaffeinesDiagramIsPaintedOverItsRowsAndScrollsWithTheText) {
    Program p(qvxdrv::TestDir());
    ASSERT_TRUE(qvxdrv::StartOnSample(p, BuiltIni(SampleWithoutSgml(), "sample-without-sgml")));
    HWND list = ViewHits(p);
    ASSERT_NE(nullptr, list);
    HWND view = ChooseHit(p, list, "116");
    ASSERT_NE(nullptr, view);
    EXPECT_TRUE(WaitTitle(view, "Record 116 of 196")) << Title(view);
    EXPECT_EQ(nullptr, FindWindowExA(view, nullptr, "SGML View Window", nullptr)) << "the plain-text view";
    // A window lower than the entry, so that it scrolls.
    ASSERT_TRUE(SetWindowPos(view, nullptr, 0, 0, 900, 360, SWP_NOMOVE | SWP_NOZORDER));
    const size_t from = p.LogLines().size();
    PostMessageA(view, WM_COMMAND, kFullEntry, 0);
    ASSERT_TRUE(WaitLogFrom(p, from, "end adl_display"));
    EXPECT_TRUE(WaitLogFrom(p, from, "getrecordsstruc text=115,struc=115"));

    RECT client;
    GetClientRect(view, &client);
    HWND bar = GetDlgItem(view, 190);
    ASSERT_NE(nullptr, bar) << "the text view's scroll bar";
    const int right = qvxdrv::RectIn(bar, view).left;
    int low = 0, high = 0;
    const qvxtest::Shot drawn = PaintedAsDiagram("Caffeine", client.right, client.bottom, &low, &high);
    int left = drawn.w, rightInk = 0;
    for (int y = 0; y < drawn.h; ++y)
        for (int x = 0; x < drawn.w; ++x)
            if (drawn.ink(x, y)) left = std::min(left, x), rightInk = std::max(rightInk, x + 1);
    ASSERT_LT(left, rightInk);
    const int drawnTop = TopInk(drawn, 0, drawn.w, 0, drawn.h);
    const int drawnBottom = qvxtest::LowestInk(drawn, 0, drawn.w, 0, drawn.h) + 1;

    // Where the drawing is: the first ink in its columns below the bars
    // (the line above it is the record's blank first line).
    const int barTop = qvxdrv::RectIn(bar, view).top;
    qvxtest::Shot shot;
    int top = -1;
    for (DWORD t0 = GetTickCount(); top < 0 && GetTickCount() - t0 < 5000; Sleep(50)) {
        shot = qvxtest::CaptureOnScreen(view);
        top = TopInk(shot, left, rightInk, barTop, shot.h);
    }
    qvxdrv::SaveShot(view, "recordwindow_caffeine");
    ASSERT_GE(top, 0) << "no drawing";
    const int at = top - drawnTop;  // the shot's row of the drawn row 0
    EXPECT_EQ(0, Differing(drawn, shot, left, rightInk, drawnTop, drawnBottom, top))
        << "caffeine as the painter draws it, at row " << top;

    // The text lines below it, by the first letters of "Name", "Synonyms",
    // "Theine" and "Formula": their pitch is the line height.
    const std::vector<int> rows = InkRuns(shot, 0, 12, at + drawnBottom, shot.h);
    ASSERT_GE(rows.size(), 4u);
    ASSERT_EQ(0, (rows[3] - rows[0]) % 3) << rows[0] << " " << rows[3];
    const int lh = (rows[3] - rows[0]) / 3;
    ASSERT_GT(lh, 0);
    // The drawing's top object one line below its line's top; the line as
    // high as the drawing and four lines more; then the name's line.
    const int diagramLines = std::min(qvx::kMaxDiagramLines, (high - low) / lh + 4);
    const int lineTop = at + kTop - lh;
    EXPECT_EQ(-1, TopInk(shot, 0, right, barTop, lineTop)) << "only the blank first line above it";
    const int nextLine = lineTop + diagramLines * lh;
    EXPECT_EQ(-1, TopInk(shot, 0, right, at + drawnBottom, nextLine)) << "the line's rows below the drawing";
    EXPECT_GE(rows[0], nextLine);
    EXPECT_LT(rows[0], nextLine + lh) << "the name's line right after the diagram line";

    // A line down: the drawing moved up with the text, and is drawn whole
    // (below the Display bar, the record's blank line and one more).
    ASSERT_TRUE(p.Key(VK_DOWN, view));
    ASSERT_GE(top - lh, barTop);
    qvxtest::Shot scrolled;
    int scrolledTop = top;
    for (DWORD t0 = GetTickCount(); scrolledTop != top - lh && GetTickCount() - t0 < 5000; Sleep(50)) {
        scrolled = qvxtest::CaptureOnScreen(view);
        scrolledTop = TopInk(scrolled, left, rightInk, barTop, scrolled.h);
    }
    qvxdrv::SaveShot(view, "recordwindow_caffeine_scrolled");
    EXPECT_EQ(top - lh, scrolledTop);
    EXPECT_EQ(0, Differing(drawn, scrolled, left, rightInk, drawnTop, drawnBottom, top - lh));
    const std::vector<int> moved = InkRuns(scrolled, 0, 12, at - lh + drawnBottom, scrolled.h);
    ASSERT_FALSE(moved.empty());
    EXPECT_EQ(rows[0] - lh, moved[0]) << "the name's line";
    qvxdrv::ExitThroughMenu(p);
}

// Without a title index (and without a record mapping file) the hit list
// takes each record's title from the structure library.
TEST(HitLists, WithoutATitleIndexHitsShowTheirStructureTitles) {
    std::string ini = BuiltIni("[dataset]\nbase = untitled\ntype = wyl-talvo\nindexes = no\n"
                               "[init]\nset [INIT] VUGPaintStructures = No\n"
                               "[index NAME]\nsizes = 30 1 1\ntype = N\n"
                               "[record]\nNAME = Water\n[structure]\ntitle = Oxidane\natom 1 O 0 0 H=2\n"
                               "[record]\nNAME = Ammonia\n"
                               "[record]\nNAME = Methane\n[structure]\ntitle = Carbane\natom 1 C 0 0 H=4\n",
                               "untitled-set");
    Program p(qvxdrv::TestDir());
    ASSERT_TRUE(qvxdrv::StartOnSample(p, ini));
    HWND list = ViewHits(p);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ("3 hits", Program::Text(GetDlgItem(list, kHitCount)));
    std::vector<std::string> lines = Program::ListItems(GetDlgItem(list, kHitList));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_TRUE(StartsWith(lines[0], "  #1\tOxidane")) << lines[0];
    EXPECT_EQ("  #2", lines[1].substr(0, 4)) << "no structure, no title";
    EXPECT_EQ(std::string::npos, lines[1].find("Ammonia")) << lines[1];
    EXPECT_TRUE(StartsWith(lines[2], "  #3\tCarbane")) << lines[2];
    qvxdrv::SaveShot(list, "hitlist_structure_titles");
    Program::Answer(list, IDCANCEL);
    EXPECT_TRUE(Program::WaitGone(list));
    qvxdrv::ExitThroughMenu(p);
}

// A hot spot as the SGML view logged it after its latest format.
struct LoggedHotSpot {
    int kind = 0, id = 0, left = 0, top = 0, right = 0, bottom = 0;
};
std::vector<LoggedHotSpot> LastHotSpots(const Program& p) {
    std::vector<LoggedHotSpot> run, last;
    bool inRun = false;
    for (const std::string& l : p.LogLines()) {
        const size_t at = l.find("sgml hot spot ");
        LoggedHotSpot h;
        if (at != std::string::npos && std::sscanf(l.c_str() + at + 14, "%d %d %d %d %d %d", &h.kind, &h.id, &h.left,
                                                   &h.top, &h.right, &h.bottom) == 6) {
            if (!inRun) run.clear();
            inRun = true;
            run.push_back(h);
        } else if (inRun) {
            inRun = false;
            last = run;
        }
    }
    return inRun ? run : last;
}

// The first logged piece of jump link `id`; false when there is none.
bool JumpHotSpot(const Program& p, int id, LoggedHotSpot* out) {
    for (const LoggedHotSpot& h : LastHotSpots(p))
        if (h.kind == 16 && h.id == id) {
            *out = h;
            return true;
        }
    return false;
}

// The combined sample's description with the text `marker` replaced by
// `with` ("" when the marker is not there).
std::string CombinedWith(const std::string& marker, const std::string& with) {
    std::string text = qvxtest::ReadFile(qvxtest::SourcePath("tools/sample/combined.qds"));
    const size_t at = text.find(marker);
    EXPECT_NE(std::string::npos, at) << marker;
    return at == std::string::npos ? std::string() : text.replace(at, marker.size(), with);
}

// Hit n chosen in View Hits: the record window, and its record display in
// *sgml once it is there (nullptr after the waits).
HWND ChooseRecordDisplay(Program& p, const std::string& n, HWND* sgml) {
    *sgml = nullptr;
    HWND list = ViewHits(p);
    HWND view = list ? ChooseHit(p, list, n) : nullptr;
    DWORD t0 = GetTickCount();
    while (view && !(*sgml = FindWindowExA(view, nullptr, "SGML View Window", "View Entry")) &&
           GetTickCount() - t0 < kWait)
        Sleep(50);
    return view;
}

// The combined sample, its Ethanol entry (record 10) with a link to acetic
// acid (record 1) and one more to a record past the end: the view's
// hot spots are found in the debug log; the unknown link says 1527 and
// nothing moves; the known one shows record 1 in the record window.
TEST(HitLists, ALinkOfTheCombinedSampleShowsItsTarget) {
    const std::string link = "Oxidised to #AC001-1(1)";
    const std::string text = CombinedWith(link, link + ", not to #ZZ999-1(99)");
    ASSERT_FALSE(text.empty());
    Program p(qvxdrv::TestDir());
    // The special-symbol font beside the program, as installed (the hazard sign).
    ASSERT_TRUE(qvxdrv::CopyBinFile("qvxspec.ttf", p.dir() + "qvxspec.ttf"));
    ASSERT_TRUE(qvxdrv::StartOnSample(p, BuiltIni(text, "combined-links")));
    HWND sgml = nullptr;
    HWND view = ChooseRecordDisplay(p, "10", &sgml);
    ASSERT_NE(nullptr, sgml);
    LoggedHotSpot known, unknown;
    DWORD t0 = GetTickCount();
    while (!(JumpHotSpot(p, 1, &known) && JumpHotSpot(p, 2, &unknown)) && GetTickCount() - t0 < kWait) Sleep(50);
    ASSERT_TRUE(JumpHotSpot(p, 2, &unknown)) << "the record's two links";
    qvxdrv::WaitSettled(view);
    qvxdrv::SaveShot(view, "recordwindow_links");
    std::string shown = WaitRecordText(p, view, "Ethyl alcohol");
    EXPECT_NE(std::string::npos, shown.find("Oxidised to AC001-1, not to ZZ999-1(99)")) << shown;
    const std::string before = Title(view);
    RECT rc;
    GetClientRect(sgml, &rc);
    ASSERT_LT(unknown.bottom, rc.bottom) << "the links are on the first page";

    // The unknown link: string 1527 captioned with the program's name.
    qvxdrv::ClickAt(sgml, (unknown.left + unknown.right) / 2, (unknown.top + unknown.bottom) / 2);
    HWND box = p.WaitBox(kWait);
    ASSERT_NE(nullptr, box) << "no box for the unknown link";
    EXPECT_EQ(std::string(qvx::LangString(1527)), Program::BoxText(box));
    EXPECT_EQ("qvx", Title(box)) << "the program's name";
    qvxdrv::SaveShot(box, "recordwindow_unknown_link");
    Program::Answer(box, IDOK);
    EXPECT_TRUE(Program::WaitGone(box));
    EXPECT_EQ(before, Title(view));

    // The known link: record 1, acetic acid, in the record window.
    const size_t from = p.LogLines().size();
    qvxdrv::ClickAt(sgml, (known.left + known.right) / 2, (known.top + known.bottom) / 2);
    ASSERT_TRUE(WaitLogFrom(p, from, "hyperjump from 9 to 0"));
    EXPECT_TRUE(WaitLogFrom(p, from, "Display rec=1"));
    EXPECT_TRUE(WaitTitle(view, "Record 1 of 1")) << Title(view);
    qvxdrv::WaitSettled(view);
    qvxdrv::SaveShot(view, "recordwindow_link_followed");
    shown = WaitRecordText(p, view, "Ethanoic acid");
    EXPECT_NE(std::string::npos, shown.find("The acid of vinegar")) << shown;
    EXPECT_EQ(std::string::npos, shown.find("Ethyl alcohol")) << shown;

    // Back: Ethanol again, no jump pending.
    PostMessageA(view, WM_COMMAND, qvx::IDM_HYPERBACK, 0);
    EXPECT_NE(std::string::npos, WaitRecordText(p, view, "Ethyl alcohol").find("Ethyl alcohol"));
    EXPECT_TRUE(WaitTitle(view, before)) << Title(view);
    qvxdrv::ExitThroughMenu(p);
}

// 100,000 records: the list opens at once, End shows the last hit.
TEST(HitLists, AHundredThousandRecordsPageToTheEnd) {
    std::string text =
        "[dataset]\nbase = big\ntype = wyl-talvo\ntitle = NAME\nindexes = no\n[index NAME]\nsizes = 30 1 1\n"
        "type = N\n";
    for (int i = 1; i <= 100000; ++i) text += "[record]\nNAME = Compound " + std::to_string(i) + "\n";
    std::string data = qvxdrv::FreshDir("hundred-thousand-set");
    qvxtools::DataSetDescription d;
    qvxtools::BuiltDataSet b;
    std::string err;
    ASSERT_TRUE(qvxtools::ParseDataSet(text, &d, &err)) << err;
    ASSERT_TRUE(qvxtools::BuildDataSet(d, data, &b, &err)) << err;
    std::string ini = qvxdrv::ReadText(b.iniFile);
    size_t at = ini.find("[INIT]");
    ini.insert(ini.find('\n', at) + 1, "Debug=yes\r\n");
    Program p(qvxdrv::TestDir());
    ASSERT_TRUE(qvxdrv::StartOnSample(p, ini));
    HWND list = ViewHits(p);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ("100000 hits", Program::Text(GetDlgItem(list, kHitCount)));
    HWND box = GetDlgItem(list, kHitList);
    std::vector<std::string> lines = Program::ListItems(box);
    ASSERT_GT(lines.size(), 2u);
    EXPECT_TRUE(StartsWith(lines[0], "  #1\tCompound 1 ")) << lines[0];
    ASSERT_TRUE(p.Key(VK_END, box));
    DWORD t0 = GetTickCount();
    while (GetTickCount() - t0 < 5000) {
        lines = Program::ListItems(box);
        if (lines.size() > 1 && StartsWith(lines[lines.size() - 2], "  #100000")) break;
        Sleep(50);
    }
    ASSERT_GT(lines.size(), 1u);
    EXPECT_TRUE(StartsWith(lines[lines.size() - 2], "  #100000\tCompound 100000")) << lines[lines.size() - 2];
    qvxdrv::SaveShot(list, "hitlist-end");
    Program::Answer(list, IDCANCEL);
    EXPECT_TRUE(Program::WaitGone(list));
    qvxdrv::ExitThroughMenu(p);
}

// The position the last compound scroll from log line `from` on went to,
// -1 when none was logged.
int ScrolledTo(const Program& p, size_t from) {
    WaitLogFrom(p, from, "ScrollCompoundIntoView pos=");
    int pos = -1;
    const std::vector<std::string> lines = p.LogLines();
    for (size_t i = from; i < lines.size(); ++i) {
        const size_t at = lines[i].find("ScrollCompoundIntoView pos=");
        if (at != std::string::npos) pos = std::atoi(lines[i].c_str() + at + 27);
    }
    return pos;
}

// The combined sample with a long description of acetic acid, so that its
// block runs past the record window: the hit of a sub-record (Na salt,
// record 3) brings its compound to the top; with the picture tool on, a
// click on the main entry's compound redisplays the block with that
// compound marked, and the display scrolls to the mark; a link to another
// record of the block shows the block anew at that record.
TEST(HitLists, ASubRecordComesIntoViewAndAClickMarksItsCompound) {
    const std::string desc = "DESC = The acid of vinegar;";
    std::string filler;
    for (int i = 1; i <= 80; ++i) filler += "DESC = Note " + std::to_string(i) + "<p>\n";
    const std::string text = CombinedWith(desc, filler + desc);
    ASSERT_FALSE(text.empty());
    Program p(qvxdrv::TestDir());
    ASSERT_TRUE(qvxdrv::StartOnSample(p, BuiltIni(text, "combined-long")));
    HWND sgml = nullptr;
    HWND view = ChooseRecordDisplay(p, "3", &sgml);
    ASSERT_NE(nullptr, sgml);
    ASSERT_TRUE(WaitLogFrom(p, 0, "ScrollCompoundIntoView lrec=2, start=0,end=2")) << "the sub-record's compound";
    const int naSalt = ScrolledTo(p, 0);
    EXPECT_GT(naSalt, 100) << "the view moved down to Na salt";
    qvxdrv::WaitSettled(view);
    qvxdrv::SaveShot(view, "block_subrecord_in_view");
    EXPECT_NE(std::string::npos, WaitRecordText(p, view, "Na salt").find("Sodium acetate"));

    // Back to the top; clicks pick compounds while the picture tool is on.
    PostMessageA(sgml, WM_VSCROLL, SB_TOP, 0);
    PostMessageA(view, WM_COMMAND, qvx::IDM_PICTURETOOL, 0);
    qvxdrv::WaitSettled(view);
    qvxdrv::SaveShot(view, "block_top_picture_tool");
    const size_t from = p.LogLines().size();
    qvxdrv::ClickAt(sgml, 150, 60);
    ASSERT_TRUE(WaitLogFrom(p, from, "clickedrec=0,")) << "the main entry's compound";
    EXPECT_TRUE(WaitLogFrom(p, from, "Display rec=3")) << "the block composed again";
    // The mark, not the record shown (3), decides where the display goes.
    EXPECT_TRUE(WaitLogFrom(p, from, "ScrollCompoundIntoView lrec=0, start=0,end=2")) << "scrolled to the mark";
    const int main = ScrolledTo(p, from);
    EXPECT_GE(main, 0);
    EXPECT_LT(main, 20) << "the main entry's compound, at the top";
    qvxdrv::WaitSettled(view);
    qvxdrv::SaveShot(view, "block_compound_clicked");

    // The link to the anhydride, a record of the same block: the jump closes
    // the record display, and the block is composed anew in a new one.
    PostMessageA(sgml, WM_VSCROLL, SB_BOTTOM, 0);
    Sleep(300);
    LoggedHotSpot link;
    ASSERT_TRUE(JumpHotSpot(p, 1, &link));
    const size_t jump = p.LogLines().size();
    qvxdrv::ClickAt(sgml, (link.left + link.right) / 2, (link.top + link.bottom) / 2 - naSalt);
    ASSERT_TRUE(WaitLogFrom(p, jump, "hyperjump from 2 to 1")) << "the link within the block";
    EXPECT_TRUE(WaitLogFrom(p, jump, "Display rec=2"));
    EXPECT_TRUE(WaitLogFrom(p, jump, "ScrollCompoundIntoView lrec=1, start=0,end=2")) << "to the anhydride";
    qvxdrv::WaitSettled(view);
    qvxdrv::SaveShot(view, "block_link_within");
    EXPECT_NE(std::string::npos, WaitRecordText(p, view, "Anhydride").find("Acetyl oxide"));
    qvxdrv::ExitThroughMenu(p);
}

}  // namespace
