// The running program's working history: made at start-up as a new
// 3328-byte file of unused entries in the temporary folder, renewed by
// File > New History (the old one deleted), deleted when the program ends;
// each search on the screen with a result becomes an entry that qvxq.exe
// loads back with the search's rows and hits.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "qvxdriver.h"
#include "support/cmdids.h"

namespace {

using qvxdrv::Program;

const DWORD kWait = 15000;

// The path of the last "PREFIX PATH" log line, "" when none came in time.
std::string LoggedPath(const Program& p, const std::string& prefix, size_t from) {
    for (DWORD waited = 0; waited < kWait; waited += 100) {
        std::vector<std::string> lines = p.LogLines();
        for (size_t i = lines.size(); i-- > from;) {
            size_t at = lines[i].find(prefix);
            if (at != std::string::npos) return lines[i].substr(at + prefix.size());
        }
        Sleep(100);
    }
    return "";
}

long FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA d;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &d)) return -1;
    return long(d.nFileSizeLow);
}

std::string NameOf(const std::string& path) { return path.substr(path.find_last_of("\\/") + 1); }

TEST(History, TheWorkingFileLivesAsLongAsTheProgram) {
    Program p(qvxdrv::TestDir());
    ASSERT_TRUE(qvxdrv::StartOnSample(p));
    const std::string first = LoggedPath(p, "history file ", 0);
    ASSERT_FALSE(first.empty()) << "no working history logged";
    EXPECT_EQ(3328, FileSize(first));
    EXPECT_EQ(0u, NameOf(first).find("qvx")) << first;

    const size_t before = p.LogLines().size();
    ASSERT_TRUE(p.Command(qvx::IDM_NEWHISTORY));
    const std::string second = LoggedPath(p, "new history ", before);
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(-1, FileSize(first)) << "the old working file stays";
    EXPECT_EQ(3328, FileSize(second));

    qvxdrv::ExitThroughMenu(p);
    EXPECT_EQ(-1, FileSize(second)) << "the working file outlives the program";
}

// What qvxq.exe answers to "CMD INIT ARGS" on the sample, with `input` on stdin.
std::string Qvxq(const std::string& cmd, const std::string& args, const std::string& input = "") {
    DWORD code = 99;
    std::string out = qvxdrv::RunCapture("\"" + qvxdrv::BinDir() + "qvxq.exe\" " + cmd + " \"" +
                                             qvxdrv::SampleIniPath() + "\" " + args,
                                         input, &code);
    EXPECT_EQ(0u, code) << cmd << " " << args << ": " << out;
    return out;
}

// The lines from "hits N" on.
std::string Hits(const std::string& out) {
    size_t at = out.find("hits ");
    return at == std::string::npos ? "" : out.substr(at);
}

// Searches each text in the first row, each time until the history list is
// refilled.
::testing::AssertionResult SearchEach(Program& p, const std::vector<qvxdrv::SearchScreenRow>& rows,
                                      const std::vector<const char*>& texts) {
    for (const char* t : texts) {
        qvxdrv::TypeText(rows[0].edit, t);
        const size_t before = p.LogLines().size();
        if (!p.Command(qvx::IDM_SEARCH) || LoggedPath(p, "history list ", before).empty())
            return ::testing::AssertionFailure() << "no history line for " << t;
    }
    return ::testing::AssertionSuccess();
}

// Starts the program on the sample (without the search-complete message)
// and searches each text in the first row, each time until the history list
// is refilled; *rows the screen's rows.
::testing::AssertionResult StartAndSearch(Program& p, const std::vector<const char*>& texts,
                                          std::vector<qvxdrv::SearchScreenRow>* rows) {
    // The history list docked (the sample floats it beside its tool bar).
    if (!qvxdrv::StartOnSample(p, qvxdrv::SampleIni("ShowSearchCompleteMsg=No\r\nToggleHistory=No\r\n")))
        return ::testing::AssertionFailure() << "the program did not start";
    *rows = qvxdrv::SearchRows(p.mainWindow());
    if (rows->empty()) return ::testing::AssertionFailure() << "no search rows";
    return SearchEach(p, *rows, texts);
}

// The docked history window: the main window's child holding list 360.
HWND DockedWindow(const Program& p) {
    for (HWND k : qvxdrv::Children(p.mainWindow()))
        if (GetDlgItem(k, 360)) return k;
    return nullptr;
}

// The list's lines, once it holds `n` of them (or after 5 s).
std::vector<std::string> LinesWhen(HWND list, size_t n) {
    for (int i = 0; i < 50 && Program::ListItems(list).size() != n; ++i) Sleep(100);
    return Program::ListItems(list);
}

TEST(History, SearchesOnTheScreenBecomeEntries) {
    const std::string dir = qvxdrv::FreshDir("HistorySearches");
    Program p(dir);
    ASSERT_TRUE(qvxdrv::StartOnSample(p, qvxdrv::SampleIni("ShowSearchCompleteMsg=No\r\n")));
    const std::string working = LoggedPath(p, "history file ", 0);
    ASSERT_FALSE(working.empty());
    std::vector<qvxdrv::SearchScreenRow> rows = qvxdrv::SearchRows(p.mainWindow());
    ASSERT_GE(rows.size(), 2u);
    struct {
        int row;
        const char* text;
        const char* line;  // the row as qvxq reads it
        const char* title;
    } searches[] = {
        {0, "meth*", "and\tName\tmeth*\n", "Name/meth*"},
        {1, "C6H6", "and\tFormula\tC6H6\n", "Formula/C6H6"},
    };
    for (auto& s : searches) {
        for (auto& r : rows) qvxdrv::TypeText(r.edit, "");
        qvxdrv::TypeText(rows[size_t(s.row)].edit, s.text);
        const size_t before = p.LogLines().size();
        ASSERT_TRUE(p.Command(qvx::IDM_SEARCH));
        ASSERT_FALSE(LoggedPath(p, "SAVE TO BITS 11", before).empty()) << s.text;
    }
    EXPECT_FALSE(qvxdrv::SaveShot(p.mainWindow(), "history-two-searches").empty());
    // The working file as it stands, for qvxq.exe.
    const std::string copy = dir + "two.hit";
    ASSERT_TRUE(CopyFileA(working.c_str(), copy.c_str(), FALSE));
    qvxdrv::ExitThroughMenu(p);

    const std::string list = Qvxq("history", "\"" + copy + "\" list");
    int n = 0;
    for (auto& s : searches) {
        SCOPED_TRACE(s.text);
        ++n;
        const std::string hits = Hits(Qvxq("search", "", s.line));
        ASSERT_FALSE(hits.empty());
        const std::string count = hits.substr(5, hits.find('\n') - 5);
        EXPECT_NE(std::string::npos, list.find(std::to_string(n) + " 1 0 " + count + " " + s.title +
                                               " / (database compounds)\n"))
            << list;
        const std::string load = Qvxq("history", "\"" + copy + "\" load " + std::to_string(n));
        EXPECT_EQ(0u, load.find(std::string("row ") + s.line)) << load;
        EXPECT_EQ(hits, Hits(load));
    }
}

// The docked window's lines follow the searches; selecting a line makes its
// entry's hits current and puts its rows back on the screen; command 49
// deletes it.
TEST(History, TheDockedListShowsEachSearch) {
    Program p(qvxdrv::FreshDir("HistoryDocked"));
    std::vector<qvxdrv::SearchScreenRow> rows;
    ASSERT_TRUE(StartAndSearch(p, {}, &rows));
    HWND window = DockedWindow(p);
    ASSERT_NE(nullptr, window) << "no history window";
    HWND list = GetDlgItem(window, 360);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_TRUE(Program::ListItems(list).empty());
    ASSERT_TRUE(SearchEach(p, rows, {"meth*", "eth*"}));
    std::vector<std::string> lines = Program::ListItems(list);
    ASSERT_EQ(2u, lines.size());
    const std::string one = Hits(Qvxq("search", "", "and\tName\tmeth*\n"));
    const std::string count = one.substr(5, one.find('\n') - 5);
    EXPECT_EQ(0u, lines[0].find("  1. " + count)) << "the entry's number, then its hits: " << lines[0];
    // Each line says what was searched (the sample's StrategyInHistory).
    EXPECT_NE(std::string::npos, lines[0].find("Name/meth* / (database compounds)")) << lines[0];
    EXPECT_NE(std::string::npos, lines[1].find("Name/eth* / (database compounds)")) << lines[1];
    EXPECT_FALSE(qvxdrv::SaveShot(p.mainWindow(), "history-docked").empty());
    // The first line, selected: its hits are current again.
    const size_t before = p.LogLines().size();
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(360, LBN_SELCHANGE), LPARAM(list));
    EXPECT_EQ(count + " hits", LoggedPath(p, "history entry 1 loaded: ", before));
    // ... and its row is back on the screen.
    EXPECT_TRUE(qvxdrv::WaitText(rows[0].edit, "meth*"));
    // Deleting it leaves the second, now the first.
    ASSERT_TRUE(p.Command(qvx::IDM_DELETEHISTORY));
    lines = LinesWhen(list, 1);
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("Name/eth* / (database compounds)")) << lines[0];
    qvxdrv::ExitThroughMenu(p);
}

// Floating: hidden at first, shown by command 27, hidden again from its
// system menu and shown by 27 where it was.
TEST(History, TheFloatingWindowHidesAndComesBack) {
    const std::string dir = qvxdrv::FreshDir("HistoryFloating");
    Program p(dir);
    ASSERT_TRUE(qvxdrv::StartOnSample(p, qvxdrv::SampleIni("ToggleHistory=Yes\r\n")));
    auto shown = [&p] {
        for (HWND w : p.Windows("#32770"))
            if (GetDlgItem(w, 360)) return w;
        return HWND(nullptr);
    };
    ASSERT_TRUE(p.WaitLog("history window floating"));
    EXPECT_EQ(nullptr, shown());
    ASSERT_TRUE(p.Command(qvx::IDM_TOGGLEHISTORY));
    HWND window = nullptr;
    for (int i = 0; i < 50 && !window; ++i, Sleep(100)) window = shown();
    ASSERT_NE(nullptr, window);
    SetWindowPos(window, nullptr, 70, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    qvxdrv::WaitSettled(window);
    const RECT at = Program::ScreenRect(window);
    EXPECT_FALSE(qvxdrv::SaveShot(window, "history-floating").empty());
    PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    for (int i = 0; i < 50 && IsWindowVisible(window); ++i) Sleep(100);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_TRUE(IsWindow(window)) << "closing only hides it";
    ASSERT_TRUE(p.Command(qvx::IDM_TOGGLEHISTORY));
    for (int i = 0; i < 50 && !IsWindowVisible(window); ++i) Sleep(100);
    EXPECT_TRUE(IsWindowVisible(window));
    const RECT again = Program::ScreenRect(window);
    EXPECT_EQ(at.left, again.left);
    EXPECT_EQ(at.top, again.top);
    // Hidden again, so that the exit question is the only dialog shown.
    ASSERT_TRUE(p.Command(qvx::IDM_TOGGLEHISTORY));
    for (int i = 0; i < 50 && IsWindowVisible(window); ++i) Sleep(100);
    qvxdrv::ExitThroughMenu(p);
}

// The floating window is owned by the main window and stays above it when
// the user clicks on the search screen; its list has a header line, and each
// entry shows its number (Combine asks for numbers).
// Command 27 shows the floating window; it is moved over the middle of the
// main window. nullptr when it did not show.
HWND ShowFloatingInTheMiddle(Program& p) {
    HWND window = qvxdrv::ShowFloatingHistory(p);
    if (!window) return nullptr;
    const RECT main = Program::ScreenRect(p.mainWindow());
    SetWindowPos(window, nullptr, (main.left + main.right) / 2, (main.top + main.bottom) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return window;
}

TEST(History, TheFloatingWindowStaysAboveTheMainWindow) {
    Program p(qvxdrv::TestDir());
    ASSERT_TRUE(qvxdrv::StartOnSample(p, qvxdrv::SampleIni("ShowSearchCompleteMsg=No\r\nToggleHistory=Yes\r\n")));
    std::vector<qvxdrv::SearchScreenRow> rows = qvxdrv::SearchRows(p.mainWindow());
    ASSERT_FALSE(rows.empty());
    qvxdrv::TypeText(rows[0].edit, "benz*");
    ASSERT_TRUE(qvxdrv::RunSearch(p, kWait));
    qvxdrv::TypeText(rows[0].edit, "meth*");
    ASSERT_TRUE(qvxdrv::RunSearch(p, kWait));
    HWND window = ShowFloatingInTheMiddle(p);
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(p.mainWindow(), GetWindow(window, GW_OWNER));
    Sleep(200);
    // A click on a row of the search screen, as the user's mouse gives it.
    ASSERT_TRUE(qvxdrv::ClickHolding(rows[0].edit, {}));
    Sleep(1000);
    const RECT r = Program::ScreenRect(window);
    const POINT mid = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    HWND under = WindowFromPoint(mid);
    EXPECT_TRUE(under == window || IsChild(window, under)) << "the history window is covered";
    // A header over the lines, each entry with its number, in columns.
    const std::string head = Program::Text(GetDlgItem(window, 501));
    EXPECT_EQ(0u, head.find("No.")) << head;
    const std::vector<std::string> lines = Program::ListItems(GetDlgItem(window, 360));
    ASSERT_EQ(2u, lines.size());
    for (size_t n = 0; n < lines.size(); ++n) {
        EXPECT_EQ(std::to_string(n + 1), lines[n].substr(0, 5).substr(lines[n].find_first_not_of(' '), 1))
            << lines[n];
        EXPECT_NE(' ', lines[n][head.find("Hits")]) << lines[n];
        EXPECT_NE(' ', lines[n][head.find("Search")]) << lines[n];
    }
    EXPECT_FALSE(qvxdrv::SaveShot(nullptr, "history-floating-above").empty());
    ASSERT_TRUE(p.Command(qvx::IDM_TOGGLEHISTORY));
    for (int i = 0; i < 50 && IsWindowVisible(window); ++i) Sleep(100);
    qvxdrv::ExitThroughMenu(p);
}

// The ink of a window's client area that every one of `n` reads shows (a
// blinking caret is in only some), cut to its bounding box inside a margin.
struct InkMask {
    int w = 0, h = 0;
    std::vector<bool> ink;
};
InkMask SteadyInk(HWND w, int n) {
    qvxdrv::Shot first = qvxdrv::CaptureOnScreen(w);
    std::vector<bool> all(first.px.size());
    for (int y = 0; y < first.h; ++y)
        for (int x = 0; x < first.w; ++x) all[size_t(y) * first.w + x] = first.ink(x, y);
    for (int k = 1; k < n; ++k) {
        Sleep(250);
        const qvxdrv::Shot s = qvxdrv::CaptureOnScreen(w);
        if (s.w != first.w || s.h != first.h) return InkMask{};
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) all[size_t(y) * s.w + x] = all[size_t(y) * s.w + x] && s.ink(x, y);
    }
    const int m = 3;
    int x0 = first.w, y0 = first.h, x1 = -1, y1 = -1;
    for (int y = m; y < first.h - m; ++y)
        for (int x = m; x < first.w - m; ++x)
            if (all[size_t(y) * first.w + x]) {
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    InkMask g;
    if (x1 < 0) return g;
    g.w = x1 - x0 + 1;
    g.h = y1 - y0 + 1;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) g.ink.push_back(all[size_t(y) * first.w + x]);
    return g;
}

// Whether the shot shows exactly that ink somewhere.
bool ShowsInk(const qvxdrv::Shot& s, const InkMask& g) {
    for (int oy = 0; oy + g.h <= s.h; ++oy)
        for (int ox = 0; ox + g.w <= s.w; ++ox) {
            bool same = true;
            for (int y = 0; y < g.h && same; ++y)
                for (int x = 0; x < g.w && same; ++x) same = s.ink(ox + x, oy + y) == g.ink[size_t(y) * g.w + x];
            if (same) return true;
        }
    return false;
}

// A Greek letter typed from the symbol keypad reads in the history list as
// in the row: the list draws with the special-symbol font too.
TEST(History, AKeypadLetterReadsInTheListAsInTheRow) {
    Program p(qvxdrv::TestDir());
    ASSERT_TRUE(qvxdrv::CopyBinFile("qvxspec.ttf", p.dir() + "qvxspec.ttf"));
    ASSERT_TRUE(qvxdrv::StartOnSample(p, qvxdrv::SampleIni("ShowSearchCompleteMsg=No\r\nToggleHistory=Yes\r\n")));
    std::vector<qvxdrv::SearchScreenRow> rows = qvxdrv::SearchRows(p.mainWindow());
    ASSERT_FALSE(rows.empty());
    qvxdrv::TypeText(rows[0].edit, "");
    ASSERT_TRUE(p.Command(425));
    HWND k = p.WaitWindow("character windows", kWait);
    ASSERT_NE(nullptr, k);
    // The keypad's second cell: byte 0xE2, the special font's beta.
    RECT kc;
    GetClientRect(k, &kc);
    qvxdrv::ClickAt(k, kc.right / 8 + kc.right / 16, 5);
    ASSERT_TRUE(qvxdrv::WaitText(rows[0].edit, "\xE2"));
    ASSERT_TRUE(p.Command(425));
    ASSERT_TRUE(Program::WaitGone(k));
    ASSERT_TRUE(qvxdrv::RunSearch(p, kWait));
    const InkMask beta = SteadyInk(rows[0].edit, 5);
    ASSERT_GT(beta.w * beta.h, 20) << "nothing in the row";
    HWND window = ShowFloatingInTheMiddle(p);
    ASSERT_NE(nullptr, window);
    HWND list = GetDlgItem(window, 360);
    const std::vector<std::string> lines = LinesWhen(list, 1);
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find('\xE2')) << lines[0];
    SendMessageA(list, LB_SETCURSEL, WPARAM(-1), 0);
    qvxdrv::WaitSettled(window);
    const qvxdrv::Shot shown = qvxdrv::CaptureOnScreen(list);
    EXPECT_TRUE(ShowsInk(shown, beta)) << "the list does not draw the row's letter";
    EXPECT_FALSE(qvxdrv::SaveShot(nullptr, "history-keypad-letter").empty());
    ASSERT_TRUE(p.Command(qvx::IDM_TOGGLEHISTORY));
    for (int i = 0; i < 50 && IsWindowVisible(window); ++i) Sleep(100);
    qvxdrv::ExitThroughMenu(p);
}

// Ctrl+L clears the search screen also while the floating history has the
// keyboard (its list clicked, as the user picks an entry).
TEST(History, CtrlLClearsWhileTheFloatingWindowHasTheKeys) {
    Program p(qvxdrv::TestDir());
    ASSERT_TRUE(qvxdrv::StartOnSample(p, qvxdrv::SampleIni("ShowSearchCompleteMsg=No\r\nToggleHistory=Yes\r\n")));
    std::vector<qvxdrv::SearchScreenRow> rows = qvxdrv::SearchRows(p.mainWindow());
    ASSERT_FALSE(rows.empty());
    qvxdrv::TypeText(rows[0].edit, "benz*");
    ASSERT_TRUE(qvxdrv::RunSearch(p, kWait));
    HWND window = ShowFloatingInTheMiddle(p);
    ASSERT_NE(nullptr, window);
    HWND list = GetDlgItem(window, 360);
    ASSERT_EQ(1u, LinesWhen(list, 1).size());
    ASSERT_TRUE(qvxdrv::ClickHolding(list, {}));
    const auto focus = [&] {
        GUITHREADINFO gui{};
        gui.cbSize = sizeof gui;
        GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &gui);
        return gui.hwndFocus;
    };
    ASSERT_TRUE(qvxdrv::WaitTrue([&] { return focus() == list; })) << "the list has not the keys";
    const size_t before = p.LogLines().size();
    ASSERT_TRUE(p.Chord({VK_CONTROL, 'L'}, window));
    EXPECT_EQ(list, focus());
    EXPECT_TRUE(qvxdrv::WaitText(rows[0].edit, "")) << "the row kept " << Program::Text(rows[0].edit);
    bool cleared = false;
    qvxdrv::WaitTrue([&] {
        const std::vector<std::string> lines = p.LogLines();
        for (size_t i = before; i < lines.size(); ++i)
            if (lines[i].find("command 38") != std::string::npos) cleared = true;
        return cleared;
    });
    EXPECT_TRUE(cleared) << "no Clear";
    ASSERT_TRUE(p.Command(qvx::IDM_TOGGLEHISTORY));
    for (int i = 0; i < 50 && IsWindowVisible(window); ++i) Sleep(100);
    qvxdrv::ExitThroughMenu(p);
}

// Save Marks as Bookmarks with no record marked says so at once: no file
// name is asked for, before or after.
TEST(History, SavingBookmarksWithNothingMarkedRefusesFirst) {
    Program p(qvxdrv::TestDir());
    ASSERT_TRUE(qvxdrv::StartOnSample(p, qvxdrv::SampleIni("ShowSearchCompleteMsg=No\r\n")));
    ASSERT_TRUE(p.Command(qvx::IDM_SAVEMARKS));
    HWND box = p.WaitBox(kWait);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(nullptr, qvxdrv::FileDialogOf(p.mainWindow())) << "a file name was asked for first";
    EXPECT_NE(nullptr, GetDlgItem(box, 0xFFFF)) << "not a message box: " << Program::Text(box);
    const std::string text = Program::BoxText(box);
    EXPECT_FALSE(qvxdrv::SaveShot(box, "bookmarks-nothing-marked").empty());
    Program::Answer(box, IDOK);
    ASSERT_TRUE(Program::WaitGone(box));
    EXPECT_EQ(nullptr, p.WaitBox(1000)) << "a dialog came after: " << text;
    qvxdrv::ExitThroughMenu(p);
}

// The floating window stays above its owner after searches started by
// Ctrl+F, the keys as a user gives them.
TEST(History, TheFloatingWindowStaysAboveAfterASearch) {
    Program p(qvxdrv::TestDir());
    ASSERT_TRUE(qvxdrv::StartOnSample(p, qvxdrv::SampleIni("ShowSearchCompleteMsg=No\r\nToggleHistory=Yes\r\n")));
    std::vector<qvxdrv::SearchScreenRow> rows = qvxdrv::SearchRows(p.mainWindow());
    ASSERT_FALSE(rows.empty());
    HWND window = ShowFloatingInTheMiddle(p);
    ASSERT_NE(nullptr, window);
    auto above = [&]() {
        const RECT r = Program::ScreenRect(window);
        const POINT mid = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        for (int i = 0; i < 30; ++i, Sleep(100)) {
            HWND under = WindowFromPoint(mid);
            if (under == window || IsChild(window, under)) return true;
        }
        return false;
    };
    const struct {
        const char* how;
        const char* text;
    } searches[] = {{"ctrl+f", "benz*"}, {"ctrl+f again", "meth*"}};
    size_t lines = 0;
    for (const auto& s : searches) {
        SCOPED_TRACE(s.how);
        qvxdrv::TypeText(rows[0].edit, s.text);
        const size_t before = p.LogLines().size();
        ASSERT_TRUE(p.Chord({VK_CONTROL, 'F'}));
        ASSERT_FALSE(LoggedPath(p, "history list ", before).empty()) << "no search";
        EXPECT_EQ(++lines, LinesWhen(GetDlgItem(window, 360), lines).size());
        EXPECT_TRUE(above()) << "the history window is covered";
        EXPECT_FALSE(qvxdrv::SaveShot(nullptr, std::string("history-above-after-") + (lines == 1 ? "first" : "second")).empty());
    }
    ASSERT_TRUE(p.Command(qvx::IDM_TOGGLEHISTORY));
    for (int i = 0; i < 50 && IsWindowVisible(window); ++i) Sleep(100);
    qvxdrv::ExitThroughMenu(p);
}

// A real click of the mouse at screen point `at`.
bool ClickScreen(POINT at) {
    SetCursorPos(at.x, at.y);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    return SendInput(2, in, sizeof(INPUT)) == 2;
}

// With no place kept, the floating window first shows clear of the search
// screen's structure query box, on the screen; scrolled sideways by the
// arrow of its list's scroll bar, its header line moves with the lines.
TEST(History, TheFloatingWindowStartsClearOfTheQueryAndItsHeaderScrolls) {
    const std::string dir = qvxdrv::FreshDir("HistoryFloatingPlace");
    Program p(dir);
    ASSERT_TRUE(qvxdrv::StartOnSample(p, qvxdrv::SampleIni("ShowSearchCompleteMsg=No\r\nToggleHistory=Yes\r\n")));
    std::vector<qvxdrv::SearchScreenRow> rows = qvxdrv::SearchRows(p.mainWindow());
    ASSERT_FALSE(rows.empty());
    qvxdrv::TypeText(rows[0].edit, "benz*");
    ASSERT_TRUE(qvxdrv::RunSearch(p, kWait));
    HWND window = qvxdrv::ShowFloatingHistory(p);
    ASSERT_NE(nullptr, window) << "the history window did not show";
    HWND query = nullptr;
    for (HWND w : qvxdrv::Children(qvxdrv::SearchContainer(p.mainWindow())))
        if (qvxdrv::ClassOf(w) == "VUGPAINT") query = w;
    ASSERT_NE(nullptr, query) << "no structure query box";
    const RECT at = Program::ScreenRect(window), box = Program::ScreenRect(query);
    RECT both;
    EXPECT_FALSE(IntersectRect(&both, &at, &box)) << "the history window covers the query box at " << at.left << ","
                                                  << at.top << "-" << at.right << "," << at.bottom;
    EXPECT_TRUE(at.left >= 0 && at.top >= 0 && at.right <= GetSystemMetrics(SM_CXSCREEN) &&
                at.bottom <= GetSystemMetrics(SM_CYSCREEN))
        << "off the screen";
    qvxdrv::WaitSettled(nullptr);
    EXPECT_FALSE(qvxdrv::SaveShot(nullptr, "history-default-place").empty());
    HWND list = GetDlgItem(window, 360), head = GetDlgItem(window, 501);
    ASSERT_EQ(1u, LinesWhen(list, 1).size());
    ASSERT_TRUE(qvxdrv::WaitSettled(window));
    const RECT h = qvxdrv::RectIn(head, window);
    const qvxdrv::Shot before = qvxdrv::CaptureOnScreen(window);
    // The right arrow of the bar along the list's bottom, inside its border.
    const RECT lr = Program::ScreenRect(list);
    const LONG style = GetWindowLongA(list, GWL_STYLE);
    ASSERT_TRUE(style & WS_HSCROLL) << "no horizontal scroll bar";
    const int edge = GetSystemMetrics(SM_CXBORDER), down = GetSystemMetrics(SM_CYHSCROLL);
    const int vbar = (style & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    const POINT arrow = {lr.right - edge - vbar - GetSystemMetrics(SM_CXHSCROLL) / 2, lr.bottom - edge - down / 2};
    for (int k = 0; k < 20; ++k) ASSERT_TRUE(ClickScreen(arrow));
    qvxdrv::WaitTrue([&] { return qvxdrv::WaitSettled(window, 1000) && qvxdrv::WaitSettled(window, 1000); });
    // The lines moved left on the screen: by how much.
    const RECT l = qvxdrv::RectIn(list, window);
    const auto rowsOf = [](const qvxdrv::Shot& s, int top, int bottom) {
        std::vector<uint32_t> row;
        for (int y = std::max(0, top); y < std::min(s.h, bottom); ++y)
            row.insert(row.end(), s.px.begin() + size_t(y) * s.w, s.px.begin() + size_t(y + 1) * s.w);
        return row;
    };
    // How far left `now` shows what `was` showed: the shift that leaves the
    // fewest pixels different (a focus frame may come and go).
    const auto shiftOf = [](const std::vector<uint32_t>& was, const std::vector<uint32_t>& now, int w) {
        int best = 0;
        double fewest = 2;
        for (int shift = 0; shift < 120; ++shift) {
            int differ = 0, seen = 0;
            for (size_t y = 0; y * w < was.size(); ++y)
                for (int x = 4; x + shift < w - 24; ++x, ++seen) differ += was[y * w + x + shift] != now[y * w + x];
            if (seen && double(differ) / seen < fewest) best = shift, fewest = double(differ) / seen;
        }
        return best;
    };
    const int lineTop = int(l.top) + 2, lineBottom = lineTop + 12;
    const qvxdrv::Shot after = qvxdrv::CaptureOnScreen(window);
    const int lines = shiftOf(rowsOf(before, lineTop, lineBottom), rowsOf(after, lineTop, lineBottom), before.w);
    EXPECT_GT(lines, 10) << "the lines did not scroll";
    EXPECT_EQ(lines, shiftOf(rowsOf(before, h.top, h.bottom), rowsOf(after, h.top, h.bottom), before.w))
        << "the header did not move with the lines";
    EXPECT_FALSE(qvxdrv::SaveShot(window, "history-header-scrolled").empty());
    ASSERT_TRUE(p.Command(qvx::IDM_TOGGLEHISTORY));
    qvxdrv::WaitTrue([&] { return !IsWindowVisible(window); });
    qvxdrv::ExitThroughMenu(p);
}

// Dialog 32: "1 OR 2" typed through its list and buttons becomes a third
// entry with the hits qvxq history combine gives.
TEST(History, TheCombinationDialogAddsAnEntry) {
    const std::string dir = qvxdrv::FreshDir("HistoryCombine");
    Program p(dir);
    std::vector<qvxdrv::SearchScreenRow> rows;
    ASSERT_TRUE(StartAndSearch(p, {"meth*", "eth*"}, &rows));
    const std::string working = LoggedPath(p, "history file ", 0);
    const std::string two = dir + "two.hit";
    ASSERT_TRUE(CopyFileA(working.c_str(), two.c_str(), FALSE));
    ASSERT_TRUE(p.Command(qvx::IDM_COMBINEHISTORY));
    HWND d = nullptr;
    for (int i = 0; i < 100 && !d; ++i, Sleep(100))
        for (HWND w : p.Windows("#32770"))
            if (GetDlgItem(w, 400)) d = w;
    ASSERT_NE(nullptr, d) << "no combination dialog";
    HWND list = GetDlgItem(d, 360);
    ASSERT_EQ(2u, Program::ListItems(list).size());
    EXPECT_EQ(0u, Program::ListItems(list)[0].find("  1. ")) << Program::ListItems(list)[0];
    EXPECT_FALSE(Program::Enabled(d, IDOK));
    // The user picks line 1, OR, line 2.
    auto pick = [&](int line) {
        SendMessageA(list, LB_SETCURSEL, line, 0);
        PostMessageA(d, WM_COMMAND, MAKEWPARAM(360, LBN_SELCHANGE), LPARAM(list));
        Sleep(200);
    };
    pick(0);
    qvxdrv::Click(GetDlgItem(d, 321));
    Sleep(200);
    pick(1);
    EXPECT_TRUE(qvxdrv::WaitText(GetDlgItem(d, 400), "1 OR 2 "));
    EXPECT_TRUE(Program::Enabled(d, IDOK));
    EXPECT_FALSE(qvxdrv::SaveShot(d, "history-combine").empty());
    const size_t before = p.LogLines().size();
    qvxdrv::Click(GetDlgItem(d, IDOK));
    const std::string added = LoggedPath(p, "combination added: ", before);
    const std::string want = Qvxq("history", "\"" + two + "\" combine \"1 OR 2\"");
    EXPECT_EQ(0u, want.find("entry 3 hits " + added.substr(0, added.find(' ')) + "\n")) << want << " / " << added;
    HWND window = DockedWindow(p);
    ASSERT_NE(nullptr, window);
    std::vector<std::string> lines = LinesWhen(GetDlgItem(window, 360), 3);
    ASSERT_EQ(3u, lines.size());
    EXPECT_NE(std::string::npos, lines[2].find("Combination 3 / (database compounds)")) << lines[2];
    qvxdrv::ExitThroughMenu(p);
}

// Save As through the common dialog writes a HIT file qvxq.exe reads; a
// truncated copy of it opened through command 11 is refused with its path
// and the history stays; the whole file opens.
TEST(History, SaveAsAndOpenThroughTheFileDialogs) {
    const std::string dir = qvxdrv::FreshDir("HistoryFiles");
    Program p(dir);
    std::vector<qvxdrv::SearchScreenRow> rows;
    ASSERT_TRUE(StartAndSearch(p, {"meth*", "eth*"}, &rows));
    const std::string saved = dir + "saved.hit";
    ASSERT_TRUE(p.Command(qvx::IDM_SAVEHISTORYAS));
    ASSERT_TRUE(qvxdrv::AnswerFileDialog(p, p.mainWindow(), saved)) << "no save dialog";
    for (int i = 0; i < 50 && FileSize(saved) < 0; ++i) Sleep(100);
    const std::string list = Qvxq("history", "\"" + saved + "\" list");
    EXPECT_NE(std::string::npos, list.find("1 1 0 ")) << list;
    EXPECT_NE(std::string::npos, list.find("2 1 0 ")) << list;

    HWND window = DockedWindow(p);
    ASSERT_NE(nullptr, window);
    HWND hl = GetDlgItem(window, 360);
    // A truncated copy: message 182 with its path, the two lines stay.
    const std::string bytes = qvxdrv::ReadText(saved);
    const std::string cut = dir + "cut.hit";
    ASSERT_TRUE(qvxdrv::WriteText(cut, bytes.substr(0, bytes.size() - 10)));
    ASSERT_TRUE(p.Command(qvx::IDM_OPENHISTORY));
    ASSERT_TRUE(qvxdrv::AnswerFileDialog(p, p.mainWindow(), cut)) << "no open dialog";
    const std::string box = p.AnswerBoxText("cut.hit", IDOK, kWait);
    EXPECT_NE(std::string::npos, box.find("Cannot read the file")) << box;
    EXPECT_EQ(2u, Program::ListItems(hl).size());
    // The whole file opens; its first entry is current.
    qvxdrv::TypeText(rows[0].edit, "water");
    const size_t before = p.LogLines().size();
    ASSERT_TRUE(p.Command(qvx::IDM_OPENHISTORY));
    ASSERT_TRUE(qvxdrv::AnswerFileDialog(p, p.mainWindow(), saved)) << "no open dialog";
    EXPECT_FALSE(LoggedPath(p, "history entry 1 loaded: ", before).empty());
    EXPECT_TRUE(qvxdrv::WaitText(rows[0].edit, "meth*"));
    EXPECT_EQ(2u, Program::ListItems(hl).size());
    qvxdrv::ExitThroughMenu(p);
}

// Bookmarks: a file written by qvxq.exe loads through command 134 as the
// current hit list and the marks; saving over another file with Merge in
// dialog 63 adds its records (to the file and the marks), Replace discards
// them.
TEST(History, BookmarksLoadMergeAndReplace) {
    const std::string dir = qvxdrv::FreshDir("HistoryBookmarks");
    const std::string in = dir + "in.lst", out = dir + "out.lst";
    Qvxq("bookmarks", "\"" + in + "\" save", "1\n5\n");
    Qvxq("bookmarks", "\"" + out + "\" save", "7\n");
    Program p(dir);
    ASSERT_TRUE(qvxdrv::StartOnSample(p, qvxdrv::SampleIni("ShowSearchCompleteMsg=No\r\n")));
    size_t before = p.LogLines().size();
    ASSERT_TRUE(p.Command(134));
    ASSERT_TRUE(qvxdrv::AnswerFileDialog(p, p.mainWindow(), in)) << "no open dialog";
    EXPECT_EQ("2", LoggedPath(p, "in.lst loaded: ", before));
    // Their hit list follows; cancelled, the main window stays.
    HWND hits = p.WaitDialog(317, kWait);
    ASSERT_NE(nullptr, hits) << "no hit list of the bookmarks";
    Program::Answer(hits, IDCANCEL);
    ASSERT_TRUE(Program::WaitGone(hits));
    struct {
        int button;
        const char* want;
    } saves[] = {{320, "hits 3\n1\n5\n7\n"}, {321, "hits 3\n1\n5\n7\n"}};
    for (auto& s : saves) {
        before = p.LogLines().size();
        ASSERT_TRUE(p.Command(133));
        // Dialog 63 asks about the existing file; the file dialog asks nothing.
        ASSERT_TRUE(qvxdrv::AnswerFileDialog(p, p.mainWindow(), out));
        HWND d = nullptr;
        for (int i = 0; i < 100 && !d; ++i, Sleep(100))
            for (HWND w : p.Windows("#32770")) {
                if (GetDlgItem(w, 320) && GetDlgItem(w, 321)) d = w;
                else if (GetDlgItem(w, IDYES)) {
                    ADD_FAILURE() << "the file dialog asked first: " << Program::BoxText(w);
                    Program::Answer(w, IDYES);
                }
            }
        ASSERT_NE(nullptr, d) << "no dialog 63";
        qvxdrv::Click(GetDlgItem(d, s.button));
        EXPECT_FALSE(LoggedPath(p, "bookmarks ", before).empty());
        Sleep(300);
        EXPECT_EQ(s.want, Qvxq("bookmarks", "\"" + out + "\"")) << s.button;
        // The merged records are marked now; a file of record 9 is replaced.
        if (s.button == 320) Qvxq("bookmarks", "\"" + out + "\" save", "9\n");
    }
    qvxdrv::ExitThroughMenu(p);
}

// A bookmark save that cannot be written (the file held open by another
// program) says so of a bookmark file and leaves the file as it was.
TEST(History, AFailedBookmarkSaveNamesABookmarkFile) {
    const std::string dir = qvxdrv::FreshDir("HistoryBookmarksFail");
    const std::string out = dir + "held.lst";
    Qvxq("bookmarks", "\"" + out + "\" save", "7\n");
    const std::string kept = qvxdrv::ReadText(out);
    ASSERT_FALSE(kept.empty());
    Program p(dir);
    ASSERT_TRUE(qvxdrv::StartOnSample(p, qvxdrv::SampleIni("ShowSearchCompleteMsg=No\r\n")));
    // Records marked (loaded bookmarks are the marks; two, so their hit list
    // shows): with none the save writes nothing.
    const std::string in = dir + "in.lst";
    Qvxq("bookmarks", "\"" + in + "\" save", "3\n4\n");
    ASSERT_TRUE(p.Command(134));
    ASSERT_TRUE(qvxdrv::AnswerFileDialog(p, p.mainWindow(), in)) << "no open dialog";
    HWND hits = p.WaitDialog(317, kWait);
    ASSERT_NE(nullptr, hits) << "no hit list of the bookmarks";
    Program::Answer(hits, IDCANCEL);
    ASSERT_TRUE(Program::WaitGone(hits));
    HANDLE held = CreateFileA(out.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    ASSERT_TRUE(p.Command(133));
    ASSERT_TRUE(qvxdrv::AnswerFileDialog(p, p.mainWindow(), out));
    HWND d = p.WaitDialog(321, kWait);
    ASSERT_NE(nullptr, d) << "no dialog 63";
    qvxdrv::Click(GetDlgItem(d, 321));  // Replace
    HWND box = p.WaitBoxText("cannot be written", kWait);
    CloseHandle(held);
    ASSERT_NE(nullptr, box) << "no failure box";
    const std::string text = Program::BoxText(box);
    qvxdrv::SaveShot(box, "bookmarks_not_written");
    EXPECT_EQ(0u, text.find("The bookmark file cannot be written:")) << text;
    EXPECT_NE(std::string::npos, text.find("held.lst")) << text;
    Program::Answer(box, IDOK);
    ASSERT_TRUE(Program::WaitGone(box));
    ASSERT_TRUE(p.Send(WM_NULL, 0, 0));
    EXPECT_EQ(kept, qvxdrv::ReadText(out));
    qvxdrv::ExitThroughMenu(p);
}

// Leaving a changed history offers to save it through Save As: before a new
// history, before another is opened (no file chosen gives the changes up)
// and before the program ends; a history that is unchanged (new, just saved
// or opened) is left without a question.
TEST(History, LeavingAChangedHistoryOffersToSaveIt) {
    const std::string dir = qvxdrv::FreshDir("HistorySaveOffer");
    Program p(dir);
    std::vector<qvxdrv::SearchScreenRow> rows;
    ASSERT_TRUE(StartAndSearch(p, {"meth*"}, &rows));
    auto offers = [&p](size_t from) {
        std::vector<std::string> lines = p.LogLines();
        size_t n = 0;
        for (size_t i = from; i < lines.size(); ++i)
            n += lines[i].find("offer to save the history") != std::string::npos;
        return n;
    };
    // New History: the offer comes first; the file chosen holds the search.
    const std::string first = dir + "first.hit";
    size_t before = p.LogLines().size();
    ASSERT_TRUE(p.Command(qvx::IDM_NEWHISTORY));
    ASSERT_TRUE(p.WaitLog("offer to save the history"));
    for (int i = 0; i < 50 && !qvxdrv::FileDialogOf(p.mainWindow()); ++i) Sleep(100);
    qvxdrv::WaitSettled(nullptr);
    EXPECT_FALSE(qvxdrv::SaveShot(nullptr, "history-save-offer").empty());
    ASSERT_TRUE(qvxdrv::AnswerFileDialog(p, p.mainWindow(), first)) << "no save dialog";
    ASSERT_FALSE(LoggedPath(p, "new history ", before).empty());
    EXPECT_EQ(0u, Qvxq("history", "\"" + first + "\" list").find("1 1 0 "));
    // The new history is unchanged: no offer.
    before = p.LogLines().size();
    ASSERT_TRUE(p.Command(qvx::IDM_NEWHISTORY));
    ASSERT_FALSE(LoggedPath(p, "new history ", before).empty());
    EXPECT_EQ(0u, offers(before));
    // A search, then Open History: the offer first; cancelled, the search
    // is given up and the open dialog follows.
    ASSERT_TRUE(SearchEach(p, rows, {"eth*"}));
    before = p.LogLines().size();
    ASSERT_TRUE(p.Command(qvx::IDM_OPENHISTORY));
    HWND f = nullptr;
    for (int i = 0; i < 100 && !f; ++i, Sleep(100)) f = offers(before) ? qvxdrv::FileDialogOf(p.mainWindow()) : nullptr;
    ASSERT_NE(nullptr, f) << "no save offer";
    EXPECT_EQ("Save As", Program::Text(f));
    Sleep(300);
    qvxdrv::Click(GetDlgItem(f, IDCANCEL));
    ASSERT_TRUE(Program::WaitGone(f));
    ASSERT_TRUE(qvxdrv::AnswerFileDialog(p, p.mainWindow(), first)) << "no open dialog";
    ASSERT_FALSE(LoggedPath(p, "history entry 1 loaded: ", before).empty());
    // The opened history is unchanged until a search; then the exit offers
    // to save it, after the exit question.
    ASSERT_TRUE(SearchEach(p, rows, {"water"}));
    const std::string last = dir + "last.hit";
    ASSERT_TRUE(p.Command(qvx::IDM_EXIT));
    EXPECT_EQ("Do you want to end the program?", p.AnswerNextBox(IDYES, kWait));
    ASSERT_TRUE(qvxdrv::AnswerFileDialog(p, p.mainWindow(), last)) << "no save dialog";
    ASSERT_TRUE(p.EndsWith(0, kWait));
    const std::string list = Qvxq("history", "\"" + last + "\" list");
    EXPECT_EQ(0u, list.find("1 1 0 ")) << list;
    EXPECT_NE(std::string::npos, list.find("Name/meth* / (database compounds)")) << list;
    EXPECT_NE(std::string::npos, list.find("Name/water / (database compounds)")) << list;
    EXPECT_EQ(std::string::npos, list.find("Name/eth*")) << "the search given up: " << list;
}

// Leaving the program with a history changed since it was opened: Save As
// proposes the file it came from; Cancel there keeps the program, its window
// and the entries, through File > Exit as through WM_CLOSE (what the close
// box and Alt+F4 send); OK with the proposed name writes the entries back.
TEST(History, ACancelledSaveAtTheExitKeepsTheProgramAndTheHistory) {
    const std::string dir = qvxdrv::FreshDir("HistoryExitCancel");
    Program p(dir);
    std::vector<qvxdrv::SearchScreenRow> rows;
    ASSERT_TRUE(StartAndSearch(p, {"meth*"}, &rows));
    const std::string session = dir + "session1.hit";
    ASSERT_TRUE(p.Command(qvx::IDM_SAVEHISTORYAS));
    ASSERT_TRUE(qvxdrv::AnswerFileDialog(p, p.mainWindow(), session)) << "no save dialog";
    for (int i = 0; i < 50 && FileSize(session) < 0; ++i) Sleep(100);
    size_t before = p.LogLines().size();
    ASSERT_TRUE(p.Command(qvx::IDM_NEWHISTORY));
    ASSERT_FALSE(LoggedPath(p, "new history ", before).empty());
    before = p.LogLines().size();
    ASSERT_TRUE(p.Command(qvx::IDM_OPENHISTORY));
    ASSERT_TRUE(qvxdrv::AnswerFileDialog(p, p.mainWindow(), session)) << "no open dialog";
    ASSERT_FALSE(LoggedPath(p, "history entry 1 loaded: ", before).empty());
    ASSERT_TRUE(SearchEach(p, rows, {"eth*"}));
    HWND main = p.mainWindow();
    HWND list = GetDlgItem(DockedWindow(p), 360);
    ASSERT_EQ(2u, LinesWhen(list, 2).size());

    // The save dialog of the exit: its name box; nullptr when none came.
    auto saveDialog = [&](HWND* name) {
        HWND f = nullptr;
        for (int i = 0; i < 100 && !f; ++i, Sleep(100)) f = qvxdrv::FileDialogOf(main);
        if (f) {
            Sleep(300);
            *name = GetDlgItem(f, 0x47c);  // cmb13
            if (!*name) *name = GetDlgItem(f, 0x480);
        }
        return f;
    };
    const char* ways[] = {"File > Exit", "WM_CLOSE"};
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        before = p.LogLines().size();
        if (way == ways[0]) {
            ASSERT_TRUE(p.Command(qvx::IDM_EXIT));
            EXPECT_EQ("Do you want to end the program?", p.AnswerNextBox(IDYES, kWait));
        } else {
            PostMessageA(main, WM_CLOSE, 0, 0);
        }
        HWND name = nullptr;
        HWND f = saveDialog(&name);
        ASSERT_NE(nullptr, f) << "no save offer";
        EXPECT_EQ("Save As", Program::Text(f));
        EXPECT_EQ("session1.hit", Program::Text(name)) << "the open history is proposed";
        if (way == ways[0]) EXPECT_FALSE(qvxdrv::SaveShot(nullptr, "history-exit-offer").empty());
        qvxdrv::Click(GetDlgItem(f, IDCANCEL));
        ASSERT_TRUE(Program::WaitGone(f));
        ASSERT_TRUE(p.Send(WM_NULL, 0, 0)) << "the program does not answer";
        Sleep(300);
        ASSERT_TRUE(p.Running());
        EXPECT_TRUE(IsWindow(main) && IsWindowVisible(main));
        EXPECT_EQ(2u, Program::ListItems(list).size());
    }
    // Nothing was written meanwhile; OK with the proposed name and Yes to
    // replacing it saves both entries there.
    EXPECT_EQ(0u, Qvxq("history", "\"" + session + "\" list").find("1 1 0 "));
    EXPECT_EQ(std::string::npos, Qvxq("history", "\"" + session + "\" list").find("Name/eth*"));
    ASSERT_TRUE(p.Command(qvx::IDM_EXIT));
    EXPECT_EQ("Do you want to end the program?", p.AnswerNextBox(IDYES, kWait));
    HWND name = nullptr;
    HWND f = saveDialog(&name);
    ASSERT_NE(nullptr, f) << "no save offer";
    PostMessageA(f, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(f, IDOK)));
    EXPECT_NE("", p.AnswerBoxText("already exists", IDYES, kWait)) << "no question about replacing it";
    ASSERT_TRUE(p.EndsWith(0, kWait));
    const std::string saved = Qvxq("history", "\"" + session + "\" list");
    EXPECT_NE(std::string::npos, saved.find("Name/meth* / (database compounds)")) << saved;
    EXPECT_NE(std::string::npos, saved.find("Name/eth* / (database compounds)")) << saved;
}

// [INIT] "NameSearch": Option1 asks for the title of each search in dialog
// 20, Option3 in dialog 40, each proposing the default title; the name
// typed is the entry's title; Cancel adds no entry.
TEST(History, TheNamingDialogsTitleEachSearch) {
    struct {
        const char* option;
        const char* caption;
    } cases[] = {{"Option1", "Name Search"}, {"Option3", "Name Search Result"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.option);
        Program p(qvxdrv::FreshDir(std::string("HistoryNaming") + c.option));
        ASSERT_TRUE(qvxdrv::StartOnSample(
            p, qvxdrv::SampleIni(std::string("ShowSearchCompleteMsg=No\r\nToggleHistory=No\r\nStrategyInHistory=No\r\n"
                                             "NameSearch=") + c.option + "\r\n")));
        std::vector<qvxdrv::SearchScreenRow> rows = qvxdrv::SearchRows(p.mainWindow());
        ASSERT_FALSE(rows.empty());
        HWND list = GetDlgItem(DockedWindow(p), 360);
        ASSERT_NE(nullptr, list);
        struct {
            const char* text;
            const char* name;  // nullptr: Cancel
        } searches[] = {{"meth*", "my methanes"}, {"eth*", nullptr}, {"water", ""}};
        size_t lines = 0;
        for (auto& s : searches) {
            SCOPED_TRACE(s.text);
            qvxdrv::TypeText(rows[0].edit, s.text);
            const size_t before = p.LogLines().size();
            ASSERT_TRUE(p.Command(qvx::IDM_SEARCH));
            HWND d = p.WaitDialogCaption(c.caption, kWait);
            ASSERT_NE(nullptr, d) << "no naming dialog";
            HWND edit = GetDlgItem(d, 400);
            EXPECT_TRUE(qvxdrv::WaitText(edit, "Search " + std::to_string(lines + 1)));
            if (lines == 0) EXPECT_FALSE(qvxdrv::SaveShot(d, std::string("history-naming-") + c.option).empty());
            if (s.name) {
                qvxdrv::TypeText(edit, s.name);
                qvxdrv::Click(GetDlgItem(d, IDOK));
                lines++;
                ASSERT_FALSE(LoggedPath(p, "history list ", before).empty());
            } else {
                qvxdrv::Click(GetDlgItem(d, IDCANCEL));
                const std::string logged = LoggedPath(p, "name search ", before);
                EXPECT_NE(std::string::npos, logged.find(": cancelled")) << logged;
            }
            EXPECT_TRUE(Program::WaitGone(d));
        }
        std::vector<std::string> got = LinesWhen(list, lines);
        ASSERT_EQ(2u, got.size());
        EXPECT_NE(std::string::npos, got[0].find("my methanes / (database compounds)")) << got[0];
        // An emptied name gives the default title back.
        EXPECT_NE(std::string::npos, got[1].find("Search 2 / (database compounds)")) << got[1];
        qvxdrv::ExitThroughMenu(p);
    }
}

// The state of item `id` in the popup at `pos` as the program logs it when
// the user opens it: "on" or "grey"; "missing" when it is not there.
std::string ItemState(Program& p, int pos, unsigned id) {
    for (const qvxdrv::MenuEntry& e : p.OpenPopup(pos))
        if (e.id == id) return e.grayed ? "grey" : "on";
    return "missing";
}

// The main menu's history items follow the entries and the window: Save and
// Save As with an entry, Combine with two, Delete while the window shows a
// selected line.
TEST(History, TheMenuItemsFollowTheHistory) {
    Program p(qvxdrv::FreshDir("HistoryMenu"));
    ASSERT_TRUE(qvxdrv::StartOnSample(p, qvxdrv::SampleIni("ShowSearchCompleteMsg=No\r\nToggleHistory=Yes\r\n")));
    std::vector<qvxdrv::SearchScreenRow> rows = qvxdrv::SearchRows(p.mainWindow());
    ASSERT_FALSE(rows.empty());
    const int kFile = 0, kSearch = 2;
    struct Want {
        unsigned id;
        int pos;
        const char* state;
    };
    auto check = [&p](const char* when, std::initializer_list<Want> wants) {
        for (const Want& w : wants) EXPECT_EQ(w.state, ItemState(p, w.pos, w.id)) << when << ": " << w.id;
    };
    check("no entry", {{qvx::IDM_SAVEHISTORY, kFile, "grey"},
                       {qvx::IDM_SAVEHISTORYAS, kFile, "grey"},
                       {qvx::IDM_COMBINEHISTORY, kSearch, "grey"},
                       {qvx::IDM_DELETEHISTORY, kSearch, "grey"},
                       {qvx::IDM_TOGGLEHISTORY, kSearch, "on"}});
    ASSERT_TRUE(SearchEach(p, rows, {"meth*"}));
    check("one entry, the window hidden", {{qvx::IDM_SAVEHISTORY, kFile, "on"},
                                           {qvx::IDM_SAVEHISTORYAS, kFile, "on"},
                                           {qvx::IDM_COMBINEHISTORY, kSearch, "grey"},
                                           {qvx::IDM_DELETEHISTORY, kSearch, "grey"}});
    ASSERT_TRUE(SearchEach(p, rows, {"eth*"}));
    ASSERT_TRUE(p.Command(qvx::IDM_TOGGLEHISTORY));
    ASSERT_TRUE(p.WaitLog("history window shown"));
    check("two entries, the window shown", {{qvx::IDM_COMBINEHISTORY, kSearch, "on"},
                                            {qvx::IDM_DELETEHISTORY, kSearch, "on"},
                                            {qvx::IDM_TOGGLEHISTORY, kSearch, "on"}});
    ASSERT_TRUE(p.Command(qvx::IDM_TOGGLEHISTORY));
    ASSERT_TRUE(p.WaitLog("history window hidden"));
    qvxdrv::ExitThroughMenu(p);
}

// The floating window's place and size are kept in the preferences file
// ("Search History Window") and taken again at the next start.
TEST(History, TheFloatingWindowKeepsItsPlaceAcrossRuns) {
    const char* kSection = "QVX - TextSearchPrefs";
    const char* kKey = "Search History Window";
    WriteProfileStringA(kSection, kKey, nullptr);
    const std::string dir = qvxdrv::FreshDir("HistoryPlace");
    auto shown = [](Program& p) {
        HWND w = nullptr;
        for (int i = 0; i < 50 && !w; ++i, Sleep(100))
            for (HWND d : p.Windows("#32770"))
                if (GetDlgItem(d, 360)) w = d;
        return w;
    };
    RECT at{};
    {
        Program p(dir);
        ASSERT_TRUE(qvxdrv::StartOnSample(p, qvxdrv::SampleIni("ToggleHistory=Yes\r\n")));
        ASSERT_TRUE(p.Command(qvx::IDM_TOGGLEHISTORY));
        HWND w = shown(p);
        ASSERT_NE(nullptr, w);
        // The user drags it and pulls its corner.
        SetWindowPos(w, nullptr, 120, 140, 300, 260, SWP_NOZORDER);
        Sleep(300);
        at = Program::ScreenRect(w);
        char buf[64] = "";
        GetProfileStringA(kSection, kKey, "", buf, sizeof buf);
        EXPECT_EQ(std::to_string(at.top) + "," + std::to_string(at.left) + "," + std::to_string(at.bottom - 1) + "," +
                      std::to_string(at.right - 1),
                  buf);
        ASSERT_TRUE(p.Command(qvx::IDM_TOGGLEHISTORY));
        for (int i = 0; i < 50 && IsWindowVisible(w); ++i) Sleep(100);
        qvxdrv::ExitThroughMenu(p);
    }
    Program p(dir);
    ASSERT_TRUE(qvxdrv::StartOnSample(p, qvxdrv::SampleIni("ToggleHistory=Yes\r\n")));
    ASSERT_TRUE(p.Command(qvx::IDM_TOGGLEHISTORY));
    HWND w = shown(p);
    ASSERT_NE(nullptr, w);
    Sleep(200);
    const RECT again = Program::ScreenRect(w);
    EXPECT_EQ(at.left, again.left);
    EXPECT_EQ(at.top, again.top);
    EXPECT_EQ(at.right, again.right);
    EXPECT_EQ(at.bottom, again.bottom);
    EXPECT_FALSE(qvxdrv::SaveShot(nullptr, "history-floating-restored").empty());
    ASSERT_TRUE(p.Command(qvx::IDM_TOGGLEHISTORY));
    for (int i = 0; i < 50 && IsWindowVisible(w); ++i) Sleep(100);
    qvxdrv::ExitThroughMenu(p);
    WriteProfileStringA(kSection, kKey, nullptr);
}

}  // namespace
