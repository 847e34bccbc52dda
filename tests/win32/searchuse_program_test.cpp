// The search screen, its history and bookmarks as a user meets them, through
// the window driver on the sample: a picked history entry is what a
// restricted search starts from, picking it again lets it go, the Main bar's
// buttons follow; bookmarks loaded show their hit list; Open History shows a
// hidden floating window; the file dialogs remember their folders; Clear
// forgets a drawn structure query; a row's name shows its bubble message.
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "qvxdriver.h"
#include "support/cmdids.h"

namespace {

using qvxdrv::Program;

const DWORD kWait = 15000;
constexpr int kHistoryList = 360, kHitList = 317, kHitNumber = 400, kHitCount = 501;

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

using qvxdrv::WaitTrue;

// The text after `prefix` in the last log line after `from` holding it, "" when none came.
std::string LoggedAfter(const Program& p, const std::string& prefix, size_t from) {
    std::string found;
    WaitTrue([&] {
        std::vector<std::string> lines = p.LogLines();
        for (size_t i = lines.size(); i-- > from;) {
            size_t at = lines[i].find(prefix);
            if (at != std::string::npos) {
                found = lines[i].substr(at + prefix.size());
                return true;
            }
        }
        return false;
    }, kWait);
    return found;
}

// What qvxq.exe answers to "CMD SAMPLE-INI ARGS".
std::string Qvxq(const std::string& cmd, const std::string& args, const std::string& input = "") {
    DWORD code = 99;
    std::string out = qvxdrv::RunCapture(
        "\"" + qvxdrv::BinDir() + "qvxq.exe\" " + cmd + " \"" + qvxdrv::SampleIniPath() + "\" " + args, input, &code);
    EXPECT_EQ(0u, code) << cmd << " " << args << ": " << out;
    return out;
}

// The hit count of entry n (from 1) of a history file, as qvxq lists it
// ("N 1 0 HITS title" lines); "" when not listed.
std::string EntryHits(const std::string& list, int n) {
    const std::string head = std::to_string(n) + " ";
    size_t at = 0;
    while (at < list.size()) {
        size_t e = list.find('\n', at);
        std::string line = list.substr(at, e == std::string::npos ? std::string::npos : e - at);
        at = e == std::string::npos ? list.size() : e + 1;
        if (line.compare(0, head.size(), head) != 0) continue;
        // number, kind, flags, hits
        size_t p = 0;
        for (int k = 0; k < 3 && p != std::string::npos; ++k) p = line.find(' ', p + 1);
        if (p == std::string::npos) return "";
        return line.substr(p + 1, line.find(' ', p + 1) - p - 1);
    }
    return "";
}

HWND BarOf(HWND owner) { return qvxdrv::FindChild(owner, "Tool Bar Class"); }

// The Main bar's shown button of command `id`, nullptr when none.
HWND BarButton(HWND bar, int id) {
    for (HWND c : qvxdrv::Children(bar))
        if (GetParent(c) == bar && GetDlgCtrlID(c) == id && IsWindowVisible(c)) return c;
    return nullptr;
}

::testing::AssertionResult ButtonIs(HWND bar, int id, bool enabled) {
    HWND b = BarButton(bar, id);
    if (!b) return ::testing::AssertionFailure() << "no button " << id;
    if (!WaitTrue([&] { return (IsWindowEnabled(b) != 0) == enabled; }, 3000))
        return ::testing::AssertionFailure() << "button " << id << (enabled ? " disabled" : " enabled");
    return ::testing::AssertionSuccess();
}

// A user's click on line `n` of a list box of the program.
void ClickLine(HWND list, int n) {
    const int h = int(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    const int top = int(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
    qvxdrv::ClickAt(list, 10, (n - top) * h + h / 2);
}

// Searches each text in the first row (the others emptied), each time until
// the history list is refilled.
::testing::AssertionResult SearchEach(Program& p, const std::vector<qvxdrv::SearchScreenRow>& rows,
                                      const std::vector<const char*>& texts) {
    for (const char* t : texts) {
        for (auto& r : rows) qvxdrv::TypeText(r.edit, "");
        qvxdrv::TypeText(rows[0].edit, t);
        const size_t before = p.LogLines().size();
        if (!p.Command(qvx::IDM_SEARCH) || LoggedAfter(p, "history list ", before).empty())
            return ::testing::AssertionFailure() << "no history line for " << t;
    }
    return ::testing::AssertionSuccess();
}

// The docked history window: the main window's child holding list 360.
HWND DockedList(const Program& p) {
    for (HWND k : qvxdrv::Children(p.mainWindow()))
        if (HWND l = GetDlgItem(k, kHistoryList)) return l;
    return nullptr;
}

// The total above the rows, once it reads `text`.
::testing::AssertionResult TotalIs(HWND main, const std::string& text) {
    HWND total = qvxdrv::SearchTotal(main);
    if (!total) return ::testing::AssertionFailure() << "no total";
    if (!qvxdrv::WaitText(total, text)) return ::testing::AssertionFailure() << "total " << Program::Text(total);
    return ::testing::AssertionSuccess();
}

std::string IniValue(const std::string& ini, const char* key) {
    char buf[300] = "";
    GetPrivateProfileStringA("INIT", key, "", buf, sizeof buf, ini.c_str());
    return buf;
}

// Picking an entry makes its hits the previous hits (a restricted search of
// the same row finds them all); picking it again lets it go; a combination
// entry brings back no rows and clears the old ones; the Main bar's buttons
// follow each step.
TEST(SearchUse, APickedHistoryEntryIsWhatARestrictedSearchStartsFrom) {
    const std::string dir = qvxdrv::FreshDir("SearchUsePick");
    Program p(dir);
    ASSERT_TRUE(qvxdrv::StartOnSample(p, qvxdrv::SampleIni("ShowSearchCompleteMsg=No\r\nToggleHistory=No\r\n")));
    const std::string working = LoggedAfter(p, "history file ", 0);
    ASSERT_FALSE(working.empty());
    HWND main = p.mainWindow(), bar = BarOf(main), list = DockedList(p);
    ASSERT_NE(nullptr, bar);
    ASSERT_NE(nullptr, list);
    std::vector<qvxdrv::SearchScreenRow> rows = qvxdrv::SearchRows(main);
    ASSERT_FALSE(rows.empty());
    ASSERT_TRUE(SearchEach(p, rows, {"meth*", "eth*"}));
    const std::string copy = dir + "two.hit";
    ASSERT_TRUE(CopyFileA(working.c_str(), copy.c_str(), FALSE));
    const std::string listed = Qvxq("history", "\"" + copy + "\" list");
    const std::string first = EntryHits(listed, 1), second = EntryHits(listed, 2);
    ASSERT_FALSE(first.empty()) << listed;
    ASSERT_NE(first, second) << "the two searches must differ";

    // Entry 1 picked with the mouse: its hits, its row, the buttons.
    size_t before = p.LogLines().size();
    ClickLine(list, 0);
    EXPECT_EQ(first + " hits", LoggedAfter(p, "history entry 1 loaded: ", before));
    EXPECT_TRUE(qvxdrv::WaitText(rows[0].edit, "meth*"));
    EXPECT_TRUE(ButtonIs(bar, qvx::IDM_SEARCH, true));
    EXPECT_TRUE(ButtonIs(bar, qvx::IDM_CLEARSEARCH, true));
    EXPECT_TRUE(ButtonIs(bar, qvx::IDM_VIEWHITS, true));
    // Restricted, the total is the entry's; the same row searched again
    // within them finds every one.
    ASSERT_TRUE(p.Command(qvx::IDM_RESTRICTTOHITS));
    EXPECT_TRUE(TotalIs(main, first));
    before = p.LogLines().size();
    ASSERT_TRUE(p.Command(qvx::IDM_SEARCH));
    ASSERT_FALSE(LoggedAfter(p, "history list ", before).empty());
    EXPECT_TRUE(TotalIs(main, first));
    EXPECT_FALSE(qvxdrv::SaveShot(main, "searchuse-restricted-pick").empty());
    ASSERT_TRUE(p.Command(qvx::IDM_RESTRICTTOHITS));

    // Entry 1 picked, then picked again: let go, every record current, the
    // rows cleared.
    before = p.LogLines().size();
    ClickLine(list, 0);
    ASSERT_FALSE(LoggedAfter(p, "history entry 1 loaded: ", before).empty());
    before = p.LogLines().size();
    ClickLine(list, 0);
    EXPECT_FALSE(LoggedAfter(p, "history entry 1 deselected: ", before).empty());
    EXPECT_TRUE(WaitTrue([&] { return SendMessageA(list, LB_GETCURSEL, 0, 0) == LB_ERR; }));
    EXPECT_TRUE(qvxdrv::WaitText(rows[0].edit, ""));
    EXPECT_TRUE(ButtonIs(bar, qvx::IDM_SEARCH, false));
    EXPECT_TRUE(ButtonIs(bar, qvx::IDM_VIEWHITS, true)) << "every record is a hit";

    // A combination: entry 1 OR 2. Picked after entry 1, no row of entry 1 stays.
    ASSERT_TRUE(p.Command(qvx::IDM_COMBINEHISTORY));
    HWND combine = p.WaitDialog(400, kWait);
    ASSERT_NE(nullptr, combine);
    ASSERT_TRUE(Program::SetItemText(combine, 400, "1 OR 2"));
    before = p.LogLines().size();
    Program::Answer(combine, IDOK);
    ASSERT_FALSE(LoggedAfter(p, "combination added: ", before).empty());
    const int lines = int(Program::ListItems(list).size());
    ASSERT_EQ(4, lines);
    before = p.LogLines().size();
    ClickLine(list, 0);
    ASSERT_FALSE(LoggedAfter(p, "history entry 1 loaded: ", before).empty());
    ASSERT_TRUE(qvxdrv::WaitText(rows[0].edit, "meth*"));
    before = p.LogLines().size();
    ClickLine(list, 3);
    EXPECT_FALSE(LoggedAfter(p, "history entry 4 loaded: ", before).empty());
    EXPECT_TRUE(qvxdrv::WaitText(rows[0].edit, "")) << "the rows of entry 1 stay for the next search";
    EXPECT_TRUE(ButtonIs(bar, qvx::IDM_CLEARSEARCH, false));

    // Deleting down to one entry greys Combine.
    EXPECT_TRUE(ButtonIs(bar, qvx::IDM_COMBINEHISTORY, true));
    for (int n = lines; n > 1; --n) {
        ClickLine(list, 0);
        ASSERT_TRUE(WaitTrue([&] { return SendMessageA(list, LB_GETCURSEL, 0, 0) == 0; }));
        ASSERT_TRUE(p.Command(qvx::IDM_DELETEHISTORY));
        ASSERT_TRUE(WaitTrue([&] { return int(Program::ListItems(list).size()) == n - 1; }));
    }
    EXPECT_TRUE(ButtonIs(bar, qvx::IDM_COMBINEHISTORY, false));
    EXPECT_FALSE(qvxdrv::SaveShot(main, "searchuse-one-entry-left").empty());
    qvxdrv::ExitThroughMenu(p);
}

// Open History on a hidden floating window shows it with the file's first
// entry loaded; Save As remembers its folder in the INIT file.
TEST(SearchUse, OpenHistoryShowsTheHiddenWindowAndTheFoldersAreKept) {
    const std::string dir = qvxdrv::FreshDir("SearchUseOpen");
    const std::string sub = dir + "kept\\";
    ASSERT_TRUE(CreateDirectoryA(sub.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    Program p(dir);
    ASSERT_TRUE(qvxdrv::StartOnSample(p, qvxdrv::SampleIni("ShowSearchCompleteMsg=No\r\n")));
    const std::string ini = dir + "qvx.ini";
    std::vector<qvxdrv::SearchScreenRow> rows = qvxdrv::SearchRows(p.mainWindow());
    ASSERT_FALSE(rows.empty());
    qvxdrv::TypeText(rows[0].edit, "meth*");
    size_t before = p.LogLines().size();
    ASSERT_TRUE(p.Command(qvx::IDM_SEARCH));
    ASSERT_FALSE(LoggedAfter(p, "history list ", before).empty());
    ASSERT_TRUE(p.Command(qvx::IDM_SAVEHISTORYAS));
    const std::string saved = sub + "one.hit";
    DeleteFileA(saved.c_str());
    ASSERT_TRUE(qvxdrv::AnswerFileDialog(p, p.mainWindow(), saved)) << "no save dialog";
    ASSERT_TRUE(WaitTrue([&] { return GetFileAttributesA(saved.c_str()) != INVALID_FILE_ATTRIBUTES; }));
    EXPECT_EQ(Lower(dir + "kept"), Lower(IniValue(ini, "HistoryPath")));

    // The floating window is put away until asked for; a history opened shows it.
    for (HWND w : p.Windows("#32770")) ASSERT_EQ(nullptr, GetDlgItem(w, kHistoryList)) << "shown before";
    before = p.LogLines().size();
    ASSERT_TRUE(p.Command(qvx::IDM_OPENHISTORY));
    ASSERT_TRUE(qvxdrv::AnswerFileDialog(p, p.mainWindow(), saved)) << "no open dialog";
    EXPECT_FALSE(LoggedAfter(p, "history entry 1 loaded: ", before).empty());
    HWND window = nullptr;
    EXPECT_TRUE(WaitTrue([&] {
        for (HWND w : p.Windows("#32770"))
            if (GetDlgItem(w, kHistoryList)) window = w;
        return window && IsWindowVisible(window);
    })) << "the history window stays hidden";
    EXPECT_FALSE(qvxdrv::SaveShot(nullptr, "searchuse-open-history").empty());
    // Put away again, so that the exit question is the only dialog shown.
    ASSERT_TRUE(p.Command(qvx::IDM_TOGGLEHISTORY));
    if (window) {
        EXPECT_TRUE(WaitTrue([&] { return !IsWindowVisible(window); }));
    }
    qvxdrv::ExitThroughMenu(p);
}

// Bookmarks loaded from the main window show their hit list; the record
// opened is the first bookmark; loaded again in the record window they show
// from their first record with its title. Saving over a file asks Merge or
// Replace first, and the folder is kept.
TEST(SearchUse, BookmarksShowTheirHitsAndSavingAsksMergeFirst) {
    const std::string dir = qvxdrv::FreshDir("SearchUseMarks");
    const std::string sub = dir + "marks\\";
    ASSERT_TRUE(CreateDirectoryA(sub.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    const std::string two = sub + "two.lst", three = sub + "three.lst";
    Qvxq("bookmarks", "\"" + two + "\" save", "1\n5\n");
    Qvxq("bookmarks", "\"" + three + "\" save", "2\n3\n7\n");
    Program p(dir);
    ASSERT_TRUE(qvxdrv::StartOnSample(p, qvxdrv::SampleIni("ShowSearchCompleteMsg=No\r\n")));
    ASSERT_TRUE(p.Command(qvx::IDM_LOADMARKS));
    ASSERT_TRUE(qvxdrv::AnswerFileDialog(p, p.mainWindow(), two)) << "no open dialog";
    HWND hits = p.WaitDialog(kHitList, kWait);
    ASSERT_NE(nullptr, hits) << "no hit list of the bookmarks";
    EXPECT_EQ("2 hits", Program::Text(GetDlgItem(hits, kHitCount)));
    EXPECT_FALSE(qvxdrv::SaveShot(hits, "searchuse-bookmark-hits").empty());
    ASSERT_TRUE(Program::SetItemText(hits, kHitNumber, "1"));
    Program::Answer(hits, IDOK);
    HWND view = p.WaitWindow("VIEW", kWait);
    ASSERT_NE(nullptr, view);
    EXPECT_TRUE(WaitTrue([&] { return Program::Text(view).find("Record 1 of 2") != std::string::npos; }))
        << Program::Text(view);

    // In the record window: three bookmarks, the hit list again, then the
    // window shows the first of them.
    const size_t before = p.LogLines().size();
    PostMessageA(view, WM_COMMAND, qvx::IDM_LOADMARKS, 0);
    ASSERT_TRUE(qvxdrv::AnswerFileDialog(p, view, three)) << "no open dialog";
    EXPECT_EQ("3", LoggedAfter(p, "three.lst loaded: ", before));
    hits = p.WaitDialog(kHitList, kWait);
    ASSERT_NE(nullptr, hits) << "no hit list in the record window";
    EXPECT_EQ("3 hits", Program::Text(GetDlgItem(hits, kHitCount)));
    Program::Answer(hits, IDCANCEL);
    EXPECT_TRUE(WaitTrue([&] { return Program::Text(view).find("Record 1 of 3") != std::string::npos; }))
        << Program::Text(view);
    EXPECT_FALSE(qvxdrv::SaveShot(view, "searchuse-bookmarks-record").empty());

    // Saving over two.lst: dialog 63 comes first, no question of the file dialog.
    PostMessageA(view, WM_COMMAND, qvx::IDM_SAVEMARKS, 0);
    ASSERT_TRUE(qvxdrv::AnswerFileDialog(p, view, two)) << "no save dialog";
    HWND d = nullptr;
    bool asked = false;
    for (int i = 0; i < 100 && !d; ++i, Sleep(100))
        for (HWND w : p.Windows("#32770")) {
            if (GetDlgItem(w, 320) && GetDlgItem(w, 321)) d = w;
            else if (GetDlgItem(w, IDYES)) {
                asked = true;
                Program::Answer(w, IDYES);
            }
        }
    EXPECT_FALSE(asked) << "the file dialog asked about replacing first";
    ASSERT_NE(nullptr, d) << "no dialog 63";
    EXPECT_FALSE(qvxdrv::SaveShot(d, "searchuse-bookmarks-merge").empty());
    qvxdrv::Click(GetDlgItem(d, 321));
    EXPECT_TRUE(WaitTrue([&] { return Qvxq("bookmarks", "\"" + two + "\"") == "hits 3\n2\n3\n7\n"; }));
    EXPECT_EQ(Lower(dir + "marks"), Lower(IniValue(dir + "qvx.ini", "BookmarkPath")));
    qvxdrv::ExitThroughMenu(p);
}

// The name button of a row shows the search mask's bubble message for it.
TEST(SearchUse, ARowsNameShowsItsBubbleMessage) {
    Program p(qvxdrv::FreshDir("SearchUseBubble"));
    ASSERT_TRUE(qvxdrv::StartOnSample(p, qvxdrv::SampleIni("Field Bubble Help Messages=TRUE\r\n")));
    auto rows = qvxdrv::SearchRows(p.mainWindow());
    ASSERT_FALSE(rows.empty());
    ASSERT_NE(nullptr, rows[0].name);
    const RECT r = Program::ScreenRect(rows[0].name);
    HWND bubble = nullptr;
    int step = 0;
    EXPECT_TRUE(WaitTrue([&] {
        SetCursorPos((r.left + r.right) / 2 + (++step & 1), (r.top + r.bottom) / 2);
        bubble = p.WaitWindow("HelpMsgWnd", 50);
        return bubble && IsWindowVisible(bubble);
    })) << "no bubble";
    EXPECT_TRUE(p.WaitLog("bubble 1: A name or synonym, with * for truncation"));
    EXPECT_TRUE(p.WaitLog("status help 1: A name or synonym, with * for truncation"));
    EXPECT_FALSE(qvxdrv::SaveShot(nullptr, "searchuse-field-bubble").empty());
    const RECT m = Program::ScreenRect(p.mainWindow());
    SetCursorPos(m.left + 5, m.bottom - 60);
    qvxdrv::ExitThroughMenu(p);
}

// A window below `parent` of class `cls` at any depth, nullptr when none.
HWND Descendant(HWND parent, const char* cls) {
    for (HWND c : qvxdrv::Children(parent)) {
        if (qvxdrv::ClassOf(c) == cls) return c;
        if (HWND d = Descendant(c, cls)) return d;
    }
    return nullptr;
}

bool Grayed(const std::vector<qvxdrv::MenuEntry>& m, unsigned id, bool* found) {
    for (auto& e : m)
        if (e.id == id) {
            *found = true;
            return e.grayed;
        }
    return false;
}

// With the structure program beside the program, Structure Search is on in
// the menu. A query drawn there joins a search (an emptied row keeps its
// count) until Clear (Ctrl+L): then a row alone is searched, as qvxq counts it.
TEST(SearchUse, ClearForgetsTheDrawnStructureQuery) {
    const std::string dir = qvxdrv::FreshDir("SearchUseClear");
    Program p(dir);
    ASSERT_TRUE(qvxdrv::CopyBinFile("vug.exe", dir + "vug.exe"));
    const std::string ini = qvxdrv::SampleIniPath();
    const std::string base = ini.substr(0, ini.find_last_of("\\/") + 1) + "compounds";
    ASSERT_TRUE(qvxdrv::StartOnSample(p, qvxdrv::SampleIni("Structures=" + base + "\r\nShowSearchCompleteMsg=No\r\n")));
    HWND vug = nullptr;
    for (int k = 0; k < 100 && !vug; ++k, Sleep(100)) vug = FindWindowA("VugMainWindow", nullptr);
    ASSERT_TRUE(vug) << "the stand-in did not start";
    ASSERT_TRUE(p.WaitLog("setting hvugWnd"));
    HWND main = p.mainWindow();
    // (The Main bar of the search screen in the main window has no button of its own for it.)
    bool found = false;
    for (int pos = 0; pos < 6 && !found; ++pos) {
        const bool grey = Grayed(p.OpenPopup(pos), qvx::IDM_STRUCTURESEARCH, &found);
        if (found) {
            EXPECT_FALSE(grey) << "Structure Search greyed in the menu";
        }
    }
    EXPECT_TRUE(found) << "no Structure Search item";

    HWND edit = FindWindowExA(vug, nullptr, "EDIT", nullptr);
    ASSERT_TRUE(edit);
    SendMessageA(edit, WM_SETTEXT, 0, LPARAM("c1ccccc1"));
    PostMessageA(vug, WM_COMMAND, 102, 0);  // back to the program with the query
    ASSERT_TRUE(p.WaitLog("GetVUGStructure: structure ok"));
    ASSERT_NE(nullptr, Descendant(main, "VUGPAINT")) << "no query window";
    std::vector<qvxdrv::SearchScreenRow> rows = qvxdrv::SearchRows(main);
    ASSERT_FALSE(rows.empty());
    const std::string counts = qvxdrv::QvxqSearchCounts("and\tName\tbenz*\n");
    const size_t at = counts.find("hits ");
    ASSERT_NE(std::string::npos, at) << counts;
    const std::string want = counts.substr(at + 5, counts.find('\n', at) - at - 5);
    // With the query: the structure search joins the row's; emptying the
    // row afterwards keeps its count while the query stays drawn.
    qvxdrv::TypeText(rows[0].edit, "benz*");
    size_t from = p.LogLines().size();
    ASSERT_TRUE(p.Command(qvx::IDM_SEARCH));
    ASSERT_FALSE(LoggedAfter(p, "search_block", from).empty()) << "the drawn query did not join";
    ASSERT_FALSE(LoggedAfter(p, "history list ", from).empty());
    ASSERT_NE(nullptr, rows[0].hits);
    EXPECT_TRUE(qvxdrv::WaitText(rows[0].hits, want));
    qvxdrv::TypeText(rows[0].edit, "");
    Sleep(300);
    EXPECT_EQ(want, Program::Text(rows[0].hits)) << "a row's count went while the query is drawn";
    // The counts shown: the structure query's among them.
    auto counts_shown = [&]() {
        std::vector<std::string> shown;
        std::vector<HWND> all = qvxdrv::Children(main);
        for (size_t i = 0; i < all.size(); ++i) {
            for (HWND c : qvxdrv::Children(all[i])) all.push_back(c);
            HWND w = all[i];
            if (w == qvxdrv::SearchTotal(main) || qvxdrv::ClassOf(w) != "Static") continue;
            const std::string t = Program::Text(w);
            if (!t.empty() && t.find_first_not_of("0123456789") == std::string::npos) shown.push_back(t);
        }
        return shown;
    };
    EXPECT_GE(counts_shown().size(), 2u) << "the row's and the structure query's counts";
    // Ctrl+L, then the row typed and searched: no structure search joins it.
    ASSERT_TRUE(p.Chord({VK_CONTROL, 'L'}));
    ASSERT_TRUE(p.WaitLog("command 38"));
    EXPECT_TRUE(counts_shown().empty()) << "a count is left after Clear: " << ::testing::PrintToString(counts_shown());
    qvxdrv::TypeText(rows[0].edit, "benz*");
    const size_t before = p.LogLines().size();
    ASSERT_TRUE(p.Command(qvx::IDM_SEARCH));
    ASSERT_FALSE(LoggedAfter(p, "history list ", before).empty());
    EXPECT_TRUE(TotalIs(main, want));
    for (size_t i = before; i < p.LogLines().size(); ++i)
        EXPECT_EQ(std::string::npos, p.LogLines()[i].find("search_block")) << "a structure search ran";
    EXPECT_FALSE(qvxdrv::SaveShot(main, "searchuse-cleared-structure").empty());
    qvxdrv::ExitThroughMenu(p);
    for (int k = 0; k < 50 && IsWindow(vug); ++k) Sleep(100);
}

// An edition-2 data set in the single-dictionary installation, shown as
// SGML: each record has its entry-name strip above the record display.
const char kStripSet[] =
    "[dataset]\nbase = strip\ntype = wyl-bliv\nsgml = yes\ntitle = NAME\njournal = Chem. Rev. = Chemical Reviews\n"
    "[init]\nset [INIT] VUGPaintStructures = No\n"
    "[index UKEY]\nsizes = 20 1 1\ntype = N\n[index RECORDS]\nsizes = 20 1 1\ntype = N\n"
    "[index NAME]\nsizes = 60 1 1\ntype = N\n[index ENTR]\nsizes = 20 1 1\ntype = N\n"
    "[mask display 1 ini]\ntitle = Standard Display\nrow NAME 0 0 18 0 20 0 40 : Name\n"
    "[record]\nUKEY = R1\nENTR = 101\nNAME = Ring\n"
    "[structure]\ntitle = Ring\nname = 1-1-1\nsmiles = O\natom 1 O 24 24 H=2 label=OH2@0\n"
    "[record]\nUKEY = F1\nENTR = 102\nNAME = Frame\n"
    "[structure]\ntitle = Frame\nname = 2-2-2\nsmiles = C\natom 1 C 24 24 H=4 label=CH4@0\n";

// The clipboard's text once it holds some (a few seconds), "" when none came.
std::string WaitClipboard() {
    std::string t;
    WaitTrue([&] { return !(t = qvxdrv::ClipboardText()).empty(); }, 3000);
    return t;
}

void EmptyTheClipboard() {
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
}

// The sub-dictionary chosen on the front screen names itself in the record
// window's title ("NUF" of the INIT title); a drag in the entry-name strip is
// what Copy takes, and Select All after a click there selects the strip.
TEST(SearchUse, TheSubDictionaryTitlesTheRecordAndTheStripCopies) {
    std::string ini = qvxdrv::BuildDataSetIni(kStripSet, "searchuse-strip-set");
    ASSERT_FALSE(ini.empty());
    const std::string dir = qvxdrv::TestDir();
    Program p(dir);
    const std::string at = "[INIT]\r\n";
    ini.insert(ini.find(at) + at.size(),
               "SelectSearchMode=Yes\r\nDictionaryProduct=Single\r\nEntryWindowTitle=NUF Entry\r\n");
    for (const char* f : {"qvx.ini", "jox.ini", "femu.ini"}) ASSERT_TRUE(qvxdrv::WriteText(dir + f, ini));
    ASSERT_TRUE(p.Start());
    HWND fs = p.WaitWindow("FrontScreenDlgClass", kWait);
    ASSERT_NE(nullptr, fs);
    Program::Answer(fs, 328);
    Sleep(200);
    PostMessageA(fs, WM_COMMAND, MAKEWPARAM(320, BN_CLICKED), LPARAM(GetDlgItem(fs, 320)));
    ASSERT_TRUE(Program::WaitGone(fs));
    ASSERT_NE(nullptr, p.WaitMainWindow(kWait)) << p.boxSeen();
    ASSERT_TRUE(p.WaitLog("message loop"));
    HWND view = qvxdrv::OpenHit(p, "1");
    ASSERT_NE(nullptr, view);
    EXPECT_TRUE(WaitTrue([&] { return Program::Text(view) == "FEMU Entry: Record 1 of 2"; })) << Program::Text(view);
    HWND display = qvxdrv::RecordDisplay(view, kWait);
    if (!display) {
        for (HWND w : p.Windows("#32770")) ADD_FAILURE() << "box: " << Program::BoxText(w);
    }
    ASSERT_NE(nullptr, display);
    HWND strip = nullptr;
    ASSERT_TRUE(WaitTrue([&] {
        for (HWND c : qvxdrv::Children(view))
            if (c != display && qvxdrv::ClassOf(c) == "SGML View Window" && IsWindowVisible(c)) strip = c;
        return strip != nullptr;
    })) << "no entry-name strip";
    ASSERT_TRUE(p.WaitLog("end adl_display", kWait));
    Sleep(300);
    // A drag across the strip's text.
    RECT r;
    GetClientRect(strip, &r);
    const int y = (r.bottom - r.top) / 2;
    PostMessageA(strip, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, y));
    PostMessageA(strip, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(r.right - 2, y));
    PostMessageA(strip, WM_LBUTTONUP, 0, MAKELPARAM(r.right - 2, y));
    ASSERT_TRUE(p.WaitLog("clicked in top window"));
    EmptyTheClipboard();
    ASSERT_TRUE(p.Chord({VK_CONTROL, 'C'}, view));
    const std::string dragged = WaitClipboard();
    EXPECT_NE(std::string::npos, dragged.find("Ring")) << "copied: " << dragged;
    InvalidateRect(view, nullptr, TRUE);
    qvxdrv::WaitSettled(view);
    EXPECT_FALSE(qvxdrv::SaveShot(view, "searchuse-strip-copied").empty());
    // Select All and Copy after the click there: the strip's whole text.
    EmptyTheClipboard();
    ASSERT_TRUE(p.Chord({VK_CONTROL, 'A'}, view));
    ASSERT_TRUE(p.Chord({VK_CONTROL, 'C'}, view));
    const std::string all = WaitClipboard();
    EXPECT_NE(std::string::npos, all.find("Ring")) << all;
    EXPECT_EQ(std::string::npos, all.find('\n')) << "more than the strip: " << all;
    qvxdrv::ExitThroughMenu(p);
}

}  // namespace
