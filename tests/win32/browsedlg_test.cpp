// The browse index dialog on the search screen of the sample dictionary,
// through the window driver: the list and its count, typing a position,
// adding terms with operators, OK into the row and a search of it against
// qvxq, the second list's quotes, Cancel, a search while the dialog is open,
// and the list's own scrolling. Screenshots go to the build's shots folder
// (browsedlg-*.bmp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qvxdriver.h"

namespace {

using qvxdrv::Program;

const DWORD kWait = 15000;
// The history list docked, as the page sizes were measured with it.
const char kExtra[] = "ShowSearchCompleteMsg=No\r\nToggleHistory=No\r\n";

enum : int { kAdd = 320, kList = 360, kPosition = 400, kQuery = 403, kCount = 501, kOperator = 600 };

std::string TestName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

struct Screen {
    Program p;
    std::vector<qvxdrv::SearchScreenRow> rows;
    explicit Screen(const std::string& dir) : p(dir) {}
    HWND main() const { return p.mainWindow(); }
};

::testing::AssertionResult Open(Screen& s) {
    ::testing::AssertionResult r = qvxdrv::StartOnSample(s.p, qvxdrv::SampleIni(kExtra));
    if (!r) return r;
    s.rows = qvxdrv::SearchRows(s.main());
    if (s.rows.empty()) return ::testing::AssertionFailure() << "no rows on the screen";
    return ::testing::AssertionSuccess();
}

void Exit(Program& p) { qvxdrv::ExitThroughMenu(p, kWait); }

// Opens the dialog with a browse command; its window, nullptr when none came.
HWND Browse(Program& p, unsigned command) {
    if (!p.Command(command)) return nullptr;
    HWND d = p.WaitBox(kWait);
    if (d && !GetDlgItem(d, kList)) return nullptr;
    return d;
}

// A line as the list shows it: its count (column 0 to 6) and its term.
struct Line {
    std::string count, term;
};
Line LineOf(const std::string& text) {
    Line l;
    std::string c = text.substr(0, 7);
    l.count = c.substr(0, c.find_last_not_of(' ') + 1);
    l.term = text.size() > 7 ? text.substr(7) : "";
    return l;
}

// Clicks line i of the list as a user does.
void ClickLine(HWND list, int i) {
    const int h = int(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    qvxdrv::ClickAt(list, 20, h * i + h / 2);
}

// Term p of the Name row's first list as qvxq.exe browse shows it: a page
// of 128 from the top and one from the end cover the sample's 196 terms.
std::string QvxqTerm(int p) {
    static std::vector<std::string> terms;
    if (terms.empty()) {
        for (const char* typed : {"", "zzz"}) {
            std::string out = qvxdrv::RunCapture("\"" + qvxdrv::BinDir() + "qvxq.exe\" browse \"" +
                                                     qvxdrv::SampleIniPath() + "\" Name \"" + typed + "\" 128",
                                                 "");
            for (size_t at = out.find('\n'); at != std::string::npos && at + 1 < out.size(); at = out.find('\n', at + 1)) {
                const size_t t1 = out.find('\t', at), t2 = out.find('\t', t1 + 1), e = out.find('\n', t2);
                if (t1 == std::string::npos || t2 == std::string::npos) break;
                const size_t n = size_t(std::stoi(out.substr(at + 1, t1 - at - 1)));
                if (terms.size() <= n) terms.resize(n + 1);
                terms[n] = out.substr(t2 + 1, e - t2 - 1);
            }
        }
    }
    return p >= 0 && size_t(p) < terms.size() ? terms[size_t(p)] : "";
}

// The first line's term once the list shows `term` there.
bool WaitFirstTerm(HWND list, const std::string& term) {
    for (int i = 0; i < 250; ++i) {
        std::vector<std::string> lines = Program::ListItems(list);
        if (!lines.empty() && LineOf(lines[0]).term == term) return true;
        Sleep(20);
    }
    return false;
}

TEST(BrowseDialog, NameRowAddTermsOkAndSearch) {
    Screen s(qvxdrv::FreshDir(TestName()));
    ASSERT_TRUE(Open(s));
    HWND d = Browse(s.p, 39);
    ASSERT_NE(nullptr, d);
    EXPECT_EQ("Browse index: Name (main list)", Program::Text(d));
    EXPECT_EQ("196 terms", Program::Text(GetDlgItem(d, kCount)));
    HWND list = GetDlgItem(d, kList);
    std::vector<std::string> lines = Program::ListItems(list);
    ASSERT_GT(lines.size(), 20u);
    EXPECT_EQ("Acetaldehyde", LineOf(lines[0]).term);
    EXPECT_EQ("******", lines.back()) << "placeholders below the page";
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDOK)));

    // Typing positions the list: "benz" shows Benzaldehyde first.
    qvxdrv::TypeText(GetDlgItem(d, kPosition), "benz");
    ASSERT_TRUE(WaitFirstTerm(list, "Benzaldehyde"));
    lines = Program::ListItems(list);
    EXPECT_EQ("1", LineOf(lines[0]).count);
    EXPECT_EQ("Benzene", LineOf(lines[1]).term);
    EXPECT_EQ("Benzoic acid", LineOf(lines[2]).term);

    // Benzene, then Benzoic acid with OR (selected at start).
    HWND query = GetDlgItem(d, kQuery);
    EXPECT_EQ(1, int(SendMessageA(GetDlgItem(d, kOperator), CB_GETCURSEL, 0, 0)));
    ClickLine(list, 1);
    qvxdrv::Click(GetDlgItem(d, kAdd));
    ASSERT_TRUE(qvxdrv::WaitText(query, "Benzene"));
    ClickLine(list, 2);
    qvxdrv::Click(GetDlgItem(d, kAdd));
    ASSERT_TRUE(qvxdrv::WaitText(query, "Benzene OR \"Benzoic acid\""));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDOK)));
    qvxdrv::WaitSettled(d);
    EXPECT_NE("", qvxdrv::SaveShot(d, "browsedlg-name"));

    // OK: the row holds the query, and the search counts what qvxq counts.
    qvxdrv::Click(GetDlgItem(d, IDOK));
    ASSERT_TRUE(Program::WaitGone(d));
    EXPECT_EQ("Benzene OR \"Benzoic acid\"", Program::Text(s.rows[0].edit));
    ASSERT_TRUE(qvxdrv::RunSearch(s.p, kWait));
    const std::string want = qvxdrv::QvxqSearchCounts("and\tName\tBenzene OR \"Benzoic acid\"\n");
    EXPECT_EQ("row 1 2 2\nhits 2\n", want);
    EXPECT_EQ("2", Program::Text(qvxdrv::SearchTotal(s.main())));
    EXPECT_EQ("2", Program::Text(s.rows[0].hits));
    Exit(s.p);
}

// On the second list every term is quoted; Cancel leaves the row as it was;
// OK adds to a row's text even when all of it is selected.
TEST(BrowseDialog, SecondListCancelAndOkAfterTheRowText) {
    Screen s(qvxdrv::FreshDir(TestName()));
    ASSERT_TRUE(Open(s));
    qvxdrv::TypeText(s.rows[0].edit, "Water");
    HWND d = Browse(s.p, 40);
    ASSERT_NE(nullptr, d);
    EXPECT_EQ("Browse index: Name (second list)", Program::Text(d));
    HWND list = GetDlgItem(d, kList);
    qvxdrv::TypeText(GetDlgItem(d, kPosition), "methanol");
    ASSERT_TRUE(WaitFirstTerm(list, "Methanol"));
    ClickLine(list, 0);
    qvxdrv::Click(GetDlgItem(d, kAdd));
    ASSERT_TRUE(qvxdrv::WaitText(GetDlgItem(d, kQuery), "\"Methanol\""));
    qvxdrv::Click(GetDlgItem(d, IDCANCEL));
    ASSERT_TRUE(Program::WaitGone(d));
    EXPECT_EQ("Water", Program::Text(s.rows[0].edit));

    // The row's whole text selected: OK puts the query after it.
    SendMessageA(s.rows[0].edit, EM_SETSEL, 0, -1);
    d = Browse(s.p, 39);
    ASSERT_NE(nullptr, d);
    list = GetDlgItem(d, kList);
    qvxdrv::TypeText(GetDlgItem(d, kPosition), "methane");
    ASSERT_TRUE(WaitFirstTerm(list, "Methane"));
    // NOT, by the keyboard: Space takes the caret line, Down the next.
    SendMessageA(GetDlgItem(d, kOperator), CB_SETCURSEL, 2, 0);
    SetFocus(list);
    s.p.Key(VK_SPACE, list);
    s.p.Key(VK_DOWN, list);
    Sleep(200);
    qvxdrv::Click(GetDlgItem(d, kAdd));
    ASSERT_TRUE(qvxdrv::WaitText(GetDlgItem(d, kQuery), "Methanol"));
    qvxdrv::Click(GetDlgItem(d, IDOK));
    ASSERT_TRUE(Program::WaitGone(d));
    EXPECT_EQ("Water NOT Methanol", Program::Text(s.rows[0].edit));
    Exit(s.p);
}

// The row's browse button browses that row; with both lists the user picks
// one first (dialog 10), and cancelling the choice shows no list.
TEST(BrowseDialog, RowButtonAsksWhichList) {
    Screen s(qvxdrv::FreshDir(TestName()));
    ASSERT_TRUE(Open(s));
    ASSERT_NE(nullptr, s.rows[0].browse);
    qvxdrv::Click(s.rows[0].browse);
    HWND choice = s.p.WaitBox(kWait);
    ASSERT_NE(nullptr, choice);
    ASSERT_NE(nullptr, GetDlgItem(choice, 322)) << "the list choice";
    Program::Answer(choice, IDCANCEL);
    ASSERT_TRUE(Program::WaitGone(choice));
    Sleep(300);
    EXPECT_EQ(nullptr, s.p.WaitBox(200)) << "no list after a cancelled choice";

    qvxdrv::Click(s.rows[0].browse);
    choice = s.p.WaitBox(kWait);
    ASSERT_NE(nullptr, choice);
    SendMessageA(GetDlgItem(choice, 322), BM_CLICK, 0, 0);
    Program::Answer(choice, IDOK);
    ASSERT_TRUE(Program::WaitGone(choice));
    HWND d = s.p.WaitBox(kWait);
    ASSERT_NE(nullptr, d);
    ASSERT_NE(nullptr, GetDlgItem(d, kList));
    EXPECT_EQ("Browse index: Name (second list)", Program::Text(d));
    qvxdrv::Click(GetDlgItem(d, IDCANCEL));
    ASSERT_TRUE(Program::WaitGone(d));
    Exit(s.p);
}

// Search (command 30) while the dialog is open searches the dialog's text
// in the current row.
TEST(BrowseDialog, SearchWhileTheDialogIsOpen) {
    Screen s(qvxdrv::FreshDir(TestName()));
    ASSERT_TRUE(Open(s));
    qvxdrv::TypeText(s.rows[3].edit, "18 - 20");  // cleared by the search
    qvxdrv::TypeText(s.rows[0].edit, "a");        // the Name row is current again
    HWND d = Browse(s.p, 39);
    ASSERT_NE(nullptr, d);
    HWND list = GetDlgItem(d, kList);
    qvxdrv::TypeText(GetDlgItem(d, kPosition), "phenol");
    ASSERT_TRUE(WaitFirstTerm(list, "Phenol"));
    ClickLine(list, 0);
    qvxdrv::Click(GetDlgItem(d, kAdd));
    ASSERT_TRUE(qvxdrv::WaitText(GetDlgItem(d, kQuery), "Phenol"));
    ASSERT_TRUE(qvxdrv::RunSearch(s.p, kWait));
    EXPECT_EQ("Phenol", Program::Text(s.rows[0].edit));
    EXPECT_EQ("", Program::Text(s.rows[3].edit));
    EXPECT_EQ("row 1 1 1\nhits 1\n", qvxdrv::QvxqSearchCounts("and\tName\tPhenol\n"));
    EXPECT_EQ("1", Program::Text(qvxdrv::SearchTotal(s.main())));
    EXPECT_TRUE(IsWindowVisible(d)) << "the dialog stays open";
    qvxdrv::Click(GetDlgItem(d, IDCANCEL));
    ASSERT_TRUE(Program::WaitGone(d));
    Exit(s.p);
}

// The list answers its scroll bar and keys itself: the page is read again,
// and the placeholders never come into view.
TEST(BrowseDialog, ScrollingPagesTheList) {
    Screen s(qvxdrv::FreshDir(TestName()));
    ASSERT_TRUE(Open(s));
    HWND d = Browse(s.p, 39);
    ASSERT_NE(nullptr, d);
    HWND list = GetDlgItem(d, kList);
    // The page: the lines above the placeholders (the dialog logs it too).
    std::vector<std::string> lines = Program::ListItems(list);
    size_t page = 0;
    while (page < lines.size() && lines[page] != "******") ++page;
    ASSERT_GT(page, 3u);
    EXPECT_EQ(196u, lines.size()) << "a placeholder for every term past the page";
    EXPECT_TRUE(s.p.WaitLog("not wide: browseentries=" + std::to_string(page) + ","));
    // A thumb drag in direct mode: the thumb is the first term.
    PostMessageA(list, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 100), 0);
    ASSERT_TRUE(WaitFirstTerm(list, QvxqTerm(100)));
    lines = Program::ListItems(list);
    const std::string at100 = LineOf(lines[0]).term;
    PostMessageA(list, WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
    Sleep(300);
    lines = Program::ListItems(list);
    EXPECT_EQ(QvxqTerm(int(100 + page)), LineOf(lines[0]).term);
    EXPECT_NE(at100, LineOf(lines[0]).term);
    s.p.Key(VK_END, list);
    Sleep(300);
    lines = Program::ListItems(list);
    EXPECT_EQ("Zinc oxide", LineOf(lines[page - 1]).term);
    EXPECT_EQ(0, int(SendMessageA(list, LB_GETTOPINDEX, 0, 0)));
    qvxdrv::WaitSettled(d);
    EXPECT_NE("", qvxdrv::SaveShot(d, "browsedlg-end"));
    qvxdrv::Click(GetDlgItem(d, IDCANCEL));
    ASSERT_TRUE(Program::WaitGone(d));
    Exit(s.p);
}

}  // namespace
