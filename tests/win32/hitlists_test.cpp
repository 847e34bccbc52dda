// View Hits, the hit list, the record window and the navigator under the
// window driver, as a user goes through them: the sample dictionary (shown
// as SGML: the record in the read-only pane), a plain-text data set (the
// plain-text view) and a generated set of 100,000 records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qvxdriver.h"
#include "support/cmdids.h"
#include "testutil.h"
#include "tools/lib/dataset.h"

namespace {

using qvxdrv::Program;

const DWORD kWait = 15000;
constexpr int kHitList = 317, kHitNumber = 400, kHitCount = 501, kGoTo = 320, kAutoStep = 340;
constexpr int kPrevious = 320, kHitShown = 501;

std::string Title(HWND w) { return Program::Text(w); }

bool StartsWith(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }

// The record shown, as the user copies it: Select All and Copy in the
// record window, then the clipboard's text ("" when nothing came).
std::string RecordText(Program& p, HWND view) {
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    if (!p.Chord({VK_CONTROL, 'A'}, view) || !p.Chord({VK_CONTROL, 'C'}, view)) return "";
    std::string copied;
    DWORD t0 = GetTickCount();
    while ((copied = qvxdrv::ClipboardText()).empty() && GetTickCount() - t0 < 3000) Sleep(30);
    return copied;
}

// The record text once it holds `part` (within a few seconds); the last copy.
std::string WaitRecordText(Program& p, HWND view, const std::string& part) {
    std::string t;
    DWORD t0 = GetTickCount();
    while ((t = RecordText(p, view)).find(part) == std::string::npos && GetTickCount() - t0 < 5000) Sleep(50);
    return t;
}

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
    EXPECT_TRUE(StartsWith(lines[0], "  #1       Water")) << lines[0];
    EXPECT_TRUE(StartsWith(lines[2], "  #3       Ethane")) << lines[2];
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
    std::string text = WaitRecordText(p, view, "Name  Ethane Synonyms");
    EXPECT_NE(std::string::npos, text.find("Name  Ethane Synonyms  Dimethyl Formula  C2H6")) << text;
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
    EXPECT_TRUE(StartsWith(lines[0], "\xBB #3       Ethane")) << lines[0];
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
    EXPECT_TRUE(StartsWith(lines[0], "\xBB #1       Ethane")) << lines[0];
    Program::Answer(list, IDCANCEL);
    Program::WaitGone(list);

    // The Format popup lists the sample's titled masks; mask 2 has three fields.
    EXPECT_EQ((std::vector<std::string>{"320 Book", "321 Short entry", "322 Full entry"}), MaskItems(p));
    PostMessageA(view, WM_COMMAND, kShortEntry, 0);
    DWORD t0 = GetTickCount();
    while (RecordText(p, view).find("Synonyms") != std::string::npos && GetTickCount() - t0 < 5000) Sleep(20);
    EXPECT_EQ("Name  Ethane Formula  C2H6 CAS number  74-84-0 ", RecordText(p, view));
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
    ASSERT_TRUE(qvxdrv::StartOnSample(p, qvxdrv::SampleIni("ShowSearchCompleteMsg=No\r\n")));
    HWND view = ShowHit(p, "1", "Name  Water");
    ASSERT_NE(nullptr, view);
    Sleep(300);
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
    EXPECT_TRUE(StartsWith(lines[0], "  #1       Compound 1 ")) << lines[0];
    ASSERT_TRUE(p.Key(VK_END, box));
    DWORD t0 = GetTickCount();
    while (GetTickCount() - t0 < 5000) {
        lines = Program::ListItems(box);
        if (lines.size() > 1 && StartsWith(lines[lines.size() - 2], "  #100000")) break;
        Sleep(50);
    }
    ASSERT_GT(lines.size(), 1u);
    EXPECT_TRUE(StartsWith(lines[lines.size() - 2], "  #100000  Compound 100000")) << lines[lines.size() - 2];
    qvxdrv::SaveShot(list, "hitlist-end");
    Program::Answer(list, IDCANCEL);
    EXPECT_TRUE(Program::WaitGone(list));
    qvxdrv::ExitThroughMenu(p);
}

}  // namespace
