// The search screen of the program on the sample dictionary, through the
// window driver: its windows where the layout puts them, searches typed into
// the rows against qvxq, a failing row, the restriction, the connector and
// appearance dialogs, search forms, and scrolling. Screenshots go to the
// build's shots folder (searchscreen-*.bmp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "qvxdriver.h"
#include <commctrl.h>
#include "search/screenlayout.h"
#include "support/cmdids.h"
#include "testutil.h"

namespace {

using qvxdrv::Program;
using qvxdrv::SearchScreenRow;

const DWORD kWait = 15000;
// The search-complete message stays away; the dialogs are asked for.
const char kExtra[] = "ShowSearchCompleteMsg=No\r\n";

// The first window among `parent`'s descendants whose text is `text`.
HWND FindDescendant(HWND parent, const std::string& text) {
    for (HWND w : qvxdrv::Children(parent)) {
        if (Program::Text(w) == text) return w;
        if (HWND in = FindDescendant(w, text)) return in;
    }
    return nullptr;
}

std::string TestName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

// The sample's search mask 1, row by row.
const std::vector<std::string> kCaptions = {"Name",           "Formula",       "CAS number", "Molecular weight",
                                            "Melting point",  "Boiling point", "Description", "All fields"};

struct Screen {
    Program p;
    std::vector<SearchScreenRow> rows;
    explicit Screen(const std::string& dir) : p(dir) {}
    HWND main() const { return p.mainWindow(); }
    HWND total() const { return qvxdrv::SearchTotal(main()); }
};

::testing::AssertionResult Open(Screen& s, const std::string& extra = "") {
    ::testing::AssertionResult r = qvxdrv::StartOnSample(s.p, qvxdrv::SampleIni(kExtra + extra));
    if (!r) return r;
    s.rows = qvxdrv::SearchRows(s.main());
    if (s.rows.size() != kCaptions.size())
        return ::testing::AssertionFailure() << s.rows.size() << " rows on the screen";
    return ::testing::AssertionSuccess();
}

// Presses Search and waits for the run's last log line, answering the boxes
// the rows show (their texts in *boxes) as qvxq's host does.
bool Search(Program& p, std::vector<std::string>* boxes = nullptr) { return qvxdrv::RunSearch(p, kWait, boxes); }

// What qvxq.exe answers for the rows, without the record numbers.
std::string QvxqCounts(const std::string& rows) {
    const std::string out = qvxdrv::QvxqSearchCounts(rows);
    EXPECT_NE(0u, out.rfind("exit ", 0)) << out;
    return out;
}

// The total qvxq.exe answers for the rows.
std::string QvxqTotal(const std::string& rows) {
    const std::string counts = QvxqCounts(rows);
    const size_t at = counts.find("hits ");
    EXPECT_NE(std::string::npos, at) << counts;
    return at == std::string::npos ? "" : counts.substr(at + 5, counts.find('\n', at) - at - 5);
}

// "row K H" of each row with text as the screen shows them, and the total.
struct Counts {
    std::vector<std::string> rows;
    std::string total;
};

Counts ScreenCounts(const Screen& s) {
    Counts c;
    for (size_t r = 0; r < s.rows.size(); ++r) {
        const std::string hits = Program::Text(s.rows[r].hits);
        if (!hits.empty()) c.rows.push_back("row " + std::to_string(r + 1) + " " + hits);
    }
    c.total = Program::Text(s.total());
    return c;
}

// qvxq's "row K H T" lines without T, and the total after the last row
// ("hits N").
Counts QvxqRows(const std::string& out) {
    Counts c;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("row ", 0) == 0) c.rows.push_back(line.substr(0, line.rfind(' ')));
        if (line.rfind("hits ", 0) == 0) c.total = line.substr(5);
    }
    return c;
}

TEST(SearchScreen, WindowsWhereTheLayoutPutsThem) {
    Screen s(qvxdrv::FreshDir(TestName()));
    ASSERT_TRUE(Open(s));
    RECT win, client;
    GetWindowRect(s.main(), &win);
    GetClientRect(s.main(), &client);
    qvx::SearchLayoutInput in;
    in.W = win.right - win.left;
    in.H = win.bottom - win.top;
    in.clientRight = client.right;
    in.historyPaneWidth = 150 * GetSystemMetrics(SM_CXSCREEN) / 640;
    in.cxVScroll = GetSystemMetrics(SM_CXVSCROLL);
    in.rows = int(kCaptions.size());
    // The sample's "Main" tool bar and its 5-pixel separator come first.
    in.mainToolBar = true;
    if (HWND bar = qvxdrv::FindChild(s.main(), "Tool Bar Class")) {
        RECT b;
        GetClientRect(bar, &b);
        in.searchTop = b.bottom + 5;
    }
    EXPECT_GT(in.searchTop, 5);
    const qvx::SearchLayout L = qvx::layoutsearchscreen(in);
    HWND c = qvxdrv::SearchContainer(s.main());
    auto Same = [&](HWND w, const qvx::LayoutRect& r, HWND parent, const std::string& what) {
        ASSERT_NE(nullptr, w) << what;
        RECT got = qvxdrv::RectIn(w, parent);
        EXPECT_EQ((std::vector<long>{r.x, r.y, r.x + r.cx, r.y + r.cy}),
                  (std::vector<long>{got.left, got.top, got.right, got.bottom}))
            << what;
    };
    for (size_t r = 0; r < s.rows.size(); ++r) {
        const std::string row = "row " + std::to_string(r);
        EXPECT_EQ(kCaptions[r], Program::Text(s.rows[r].name)) << row;
        if (r > 0) {
            Same(s.rows[r].connector, L.rows[r].connector, c, row + " connector");
            EXPECT_EQ("AND", Program::Text(s.rows[r].connector));
        } else {
            EXPECT_EQ(nullptr, s.rows[r].connector) << "row 0 has no connector";
        }
        Same(s.rows[r].name, L.rows[r].name, c, row + " name");
        Same(s.rows[r].browse, L.rows[r].browse, c, row + " browse");
        Same(s.rows[r].edit, L.rows[r].edit, c, row + " edit");
        Same(s.rows[r].hits, L.rows[r].hits, c, row + " hits");
    }
    Same(s.total(), L.hitCount, s.main(), "total");
    RECT cr = qvxdrv::RectIn(c, s.main());
    EXPECT_EQ(L.header.y + L.header.cy + 2, cr.top) << "the container starts below the statics";
    // The structure panel's labels and button hold their texts in the
    // system font they are drawn in.
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    for (const char* text : {"Search Mode", "Structure Query", "Structure Drawing", "Substructure"}) {
        HWND w = FindDescendant(s.main(), text);
        ASSERT_NE(nullptr, w) << text;
        RECT r;
        GetClientRect(w, &r);
        SIZE z{};
        GetTextExtentPoint32A(dc, text, int(strlen(text)), &z);
        EXPECT_GE(r.bottom, tm.tmHeight) << text << " is cut at its foot";
        EXPECT_GE(r.right, z.cx) << text << " is cut at its sides";
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    qvxdrv::WaitSettled(s.main());
    EXPECT_TRUE(!qvxdrv::SaveShot(s.main(), "searchscreen-start").empty());
    qvxdrv::ExitThroughMenu(s.p);
}

// With TextSearchColour the statics and option buttons are painted on the
// database colour: the hit counts in TSHitsColour, the option buttons' texts
// by the program.
TEST(SearchScreen, TextSearchColourPaintsOnTheDatabaseColour) {
    Screen s(qvxdrv::FreshDir(TestName()));
    ASSERT_TRUE(Open(s, "TextSearchColour=Yes\r\nMainBackColour=0 128 128\r\n"));
    qvxdrv::TypeText(s.rows[0].edit, "benz*");
    ASSERT_TRUE(Search(s.p));
    EXPECT_EQ(QvxqRows(QvxqCounts("and\tName\tbenz*\n")).total, Program::Text(s.total()));
    qvxdrv::WaitSettled(s.main());
    const std::string bmp = qvxdrv::SaveShot(s.main(), "searchscreen-colour");
    ASSERT_FALSE(bmp.empty());
    // A corner of row 1's hit count, which holds no text: the database colour.
    RECT w, h = qvxdrv::RectIn(s.rows[1].hits, nullptr);
    GetWindowRect(s.main(), &w);
    EXPECT_EQ(RGB(0, 128, 128), qvxdrv::BitmapPixel(bmp, h.left + 2 - w.left, h.top + 2 - w.top));
    qvxdrv::ExitThroughMenu(s.p);
}

struct RowSet {
    const char* name;
    std::vector<const char*> texts;  // per row, "" empty
    std::vector<int> clicks;         // clicks on each row's connector (0 AND, 1 OR, 2 NOT)
};

TEST(SearchScreen, SearchesMatchQvxq) {
    Screen s(qvxdrv::FreshDir(TestName()));
    ASSERT_TRUE(Open(s));
    const RowSet sets[] = {
        {"one row", {"benz*"}, {}},
        {"two rows ANDed", {"meth*", "", "", "", "", "", "alcohol"}, {}},
        {"OR and NOT", {"eth*", "", "", "16 - 60", "", "", "gas"}, {0, 0, 0, 1, 0, 0, 2}},
        {"a range and a relation", {"", "", "", "", "< 0", "> 100"}, {0, 0, 0, 0, 0, 1}},
        {"a first row left empty, OR below", {"", "C6H6"}, {0, 1}},
    };
    const char* const words[] = {"and", "or", "not"};
    std::vector<int> codes(kCaptions.size(), 0);
    for (const RowSet& set : sets) {
        SCOPED_TRACE(set.name);
        std::string lines;
        for (size_t r = 0; r < s.rows.size(); ++r) {
            const std::string text = r < set.texts.size() ? set.texts[r] : "";
            const int want = r < set.clicks.size() ? set.clicks[r] : 0;
            while (r > 0 && codes[r] != want) {
                qvxdrv::Click(s.rows[r].connector);
                codes[r] = (codes[r] + 1) % 3;
            }
            qvxdrv::TypeText(s.rows[r].edit, text);
            lines += std::string(r == 0 ? "and" : words[codes[r]]) + "\t" + kCaptions[r] + "\t" + text + "\n";
        }
        Sleep(200);
        for (size_t r = 1; r < s.rows.size(); ++r)
            EXPECT_EQ(std::string(words[codes[r]]), [&] {
                std::string t = Program::Text(s.rows[r].connector);
                for (char& ch : t) ch = char(tolower(static_cast<unsigned char>(ch)));
                return t;
            }()) << "row " << r;
        ASSERT_TRUE(Search(s.p));
        const Counts want = QvxqRows(QvxqCounts(lines)), got = ScreenCounts(s);
        EXPECT_EQ(want.rows, got.rows);
        EXPECT_EQ(want.total, got.total);
    }
    std::string missing;
    EXPECT_TRUE(qvxdrv::InOrder(s.p.LogLines(),
                                {"SEARCHING", "doing text before sss search", "search2.c 1: setting nwhichlist to 0",
                                 "incr thissearch from search.c", "finished text search here",
                                 "search2.c 2: setting nwhichlist to", "search2.c 3: setting nwhichlist to 0",
                                 "search2.c 4: SAVE TO BITS 11 and setting nwhichlist to 2"},
                                &missing))
        << missing;
    EXPECT_TRUE(!qvxdrv::SaveShot(s.main(), "searchscreen-search").empty());
    qvxdrv::ExitThroughMenu(s.p);
}

TEST(SearchScreen, AFailingRowBringsTheTotalBackAndRestrictionANDs) {
    Screen s(qvxdrv::FreshDir(TestName()));
    ASSERT_TRUE(Open(s));
    qvxdrv::TypeText(s.rows[0].edit, "meth*");
    ASSERT_TRUE(Search(s.p));
    const std::string first = Program::Text(s.total());
    EXPECT_EQ(QvxqCounts("and\tName\tmeth*\n"), "row 1 " + first + " " + first + "\nhits " + first + "\n");

    qvxdrv::TypeText(s.rows[0].edit, "(benz*");
    ASSERT_TRUE(s.p.Command(30));
    EXPECT_EQ("The parentheses in this search row do not match.", s.p.AnswerNextBox(IDOK, kWait));
    ASSERT_TRUE(s.p.WaitLog("SEARCHING"));
    EXPECT_TRUE(qvxdrv::WaitText(s.total(), first)) << "the earlier total returns, not " << Program::Text(s.total());
    EXPECT_TRUE(IsWindowEnabled(s.rows[0].edit));

    // Restricted to the previous hits: the earlier hits AND the new row.
    qvxdrv::TypeText(s.rows[0].edit, "");
    qvxdrv::TypeText(s.rows[6].edit, "alcohol");
    ASSERT_TRUE(s.p.Command(41));
    ASSERT_TRUE(Search(s.p));
    const std::string both = QvxqRows(QvxqCounts("and\tName\tmeth*\nand\tDescription\talcohol\n")).total;
    EXPECT_EQ(both, Program::Text(s.total()));
    EXPECT_NE(first, both);
    qvxdrv::ExitThroughMenu(s.p);
}

// The connector dialog (template 23), driven from the program's windows.
HWND WaitDialog(Program& p, int control) {
    for (int i = 0; i < 50; ++i) {
        HWND d = p.WaitBox(kWait);
        if (d && GetDlgItem(d, control)) return d;
        Sleep(100);
    }
    return nullptr;
}

TEST(SearchScreen, ConnectorDialogAndClicks) {
    Screen s(qvxdrv::FreshDir(TestName()));
    ASSERT_TRUE(Open(s));
    ASSERT_TRUE(s.p.Command(45));
    HWND d = WaitDialog(s.p, 360);
    ASSERT_NE(nullptr, d);
    HWND list = GetDlgItem(d, 360);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, 321))) << "nothing selected: no connector buttons";
    SendMessageA(list, LB_SETSEL, TRUE, -1);
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(360, LBN_SELCHANGE), LPARAM(list));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, 321)));
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(321, BN_CLICKED), LPARAM(GetDlgItem(d, 321)));
    const std::vector<std::string> lines = Program::ListItems(list);
    ASSERT_EQ(kCaptions.size(), lines.size());
    for (size_t r = 0; r < lines.size(); ++r)
        EXPECT_EQ((r == 0 ? "AND " : "OR  ") + kCaptions[r], lines[r]) << "line 0 stays AND";
    EXPECT_TRUE(!qvxdrv::SaveShot(d, "searchscreen-connectors").empty());
    Program::Answer(d, IDOK);
    for (size_t r = 1; r < s.rows.size(); ++r) EXPECT_TRUE(qvxdrv::WaitText(s.rows[r].connector, "OR")) << r;

    // Row 0 empty, row 1 filled with OR: the first row with text folds as
    // AND (by OR it would be every record), so its hits (Benzene) alone.
    qvxdrv::TypeText(s.rows[1].edit, "C6H6");
    ASSERT_TRUE(Search(s.p));
    EXPECT_EQ("1", Program::Text(s.total()));
    EXPECT_EQ("", Program::Text(s.rows[0].hits));

    // Three clicks bring a connector back.
    const char* const after[] = {"NOT", "AND", "OR"};
    for (const char* word : after) {
        qvxdrv::Click(s.rows[3].connector);
        EXPECT_TRUE(qvxdrv::WaitText(s.rows[3].connector, word)) << word;
    }
    qvxdrv::ExitThroughMenu(s.p);
}

std::string Pref(const char* key) {
    char buf[300] = "";
    GetProfileStringA("QVX - TextSearchPrefs", key, "", buf, sizeof buf);
    return buf;
}

void ForgetPrefs() {
    for (const char* k : {"TSBoolColour", "TSFieldNameColour", "TSHitsColour", "TSBoolFont", "TSNameFont",
                          "TSEditFont", "TSHitsFont"})
        WriteProfileStringA("QVX - TextSearchPrefs", k, nullptr);
}

void Scroll(HWND d, int bar, int code, int times = 1) {
    for (int i = 0; i < times; ++i)
        SendMessageA(d, WM_HSCROLL, MAKEWPARAM(code, 0), LPARAM(GetDlgItem(d, bar)));
}

TEST(SearchScreen, AppearanceDialogSavesColoursAndFonts) {
    ForgetPrefs();
    std::string dir = qvxdrv::FreshDir(TestName());
    {
        Screen s(dir);
        ASSERT_TRUE(Open(s));
        // Cancel writes nothing.
        ASSERT_TRUE(s.p.Command(46));
        HWND d = WaitDialog(s.p, 385);
        ASSERT_NE(nullptr, d);
        Scroll(d, 505, SB_PAGERIGHT);
        Program::Answer(d, IDCANCEL);
        Sleep(300);
        EXPECT_EQ("", Pref("TSBoolColour"));

        // Field names: red two pages, blue to the end, and a font.
        ASSERT_TRUE(s.p.Command(46));
        d = WaitDialog(s.p, 385);
        ASSERT_NE(nullptr, d);
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(322, BN_CLICKED), LPARAM(GetDlgItem(d, 322)));
        CheckRadioButton(d, 321, 324, 322);
        Scroll(d, 505, SB_PAGERIGHT, 2);
        Scroll(d, 507, SB_RIGHT);
        Scroll(d, 507, SB_LINERIGHT);  // past the end: stays 255
        EXPECT_EQ("32", Program::Text(GetDlgItem(d, 502)));
        EXPECT_EQ("255", Program::Text(GetDlgItem(d, 504)));
        PostMessageA(d, WM_COMMAND, MAKEWPARAM(320, BN_CLICKED), LPARAM(GetDlgItem(d, 320)));
        // The font chooser: OK with what it offers.
        HWND chooser = nullptr;
        for (int i = 0; i < 100 && !chooser; ++i) {
            Sleep(50);
            HWND w = nullptr;
            while ((w = FindWindowExA(nullptr, w, "#32770", nullptr)) != nullptr)
                if (w != d && IsWindowVisible(w)) chooser = w;
        }
        ASSERT_NE(nullptr, chooser) << "no font chooser";
        qvxdrv::WaitSettled(chooser);
        EXPECT_TRUE(!qvxdrv::SaveShot(chooser, "searchscreen-font").empty());
        Program::Answer(chooser, IDOK);
        for (int i = 0; i < 100 && IsWindow(chooser); ++i) Sleep(50);
        qvxdrv::WaitSettled(d);
        EXPECT_TRUE(!qvxdrv::SaveShot(d, "searchscreen-appearance").empty());
        Program::Answer(d, IDOK);
        Sleep(500);
        EXPECT_EQ("32 0 255", Pref("TSFieldNameColour"));
        EXPECT_EQ("0 0 0", Pref("TSBoolColour"));
        EXPECT_NE("", Pref("TSNameFont")) << "the font chosen is saved";
        EXPECT_EQ("Fixedsys,-10,0,0,0,0,0,0,0,0,0,0,0,0", Pref("TSEditFont")) << "the default, saved too";
        qvxdrv::ExitThroughMenu(s.p);
    }
    const std::string font = Pref("TSNameFont");
    {
        // After a restart the dialog shows them again, and OK keeps them.
        Screen s(dir);
        ASSERT_TRUE(Open(s));
        ASSERT_TRUE(s.p.Command(46));
        HWND d = WaitDialog(s.p, 385);
        ASSERT_NE(nullptr, d);
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(322, BN_CLICKED), LPARAM(GetDlgItem(d, 322)));
        EXPECT_EQ("32", Program::Text(GetDlgItem(d, 502)));
        EXPECT_EQ("0", Program::Text(GetDlgItem(d, 503)));
        EXPECT_EQ("255", Program::Text(GetDlgItem(d, 504)));
        Program::Answer(d, IDOK);
        Sleep(500);
        EXPECT_EQ("32 0 255", Pref("TSFieldNameColour"));
        EXPECT_EQ(0, lstrcmpiA(font.c_str(), Pref("TSNameFont").c_str())) << "read back lower-cased";
        qvxdrv::ExitThroughMenu(s.p);
    }
    ForgetPrefs();
}

TEST(SearchScreen, SearchMaskDialogAndForms) {
    std::string dir = qvxdrv::FreshDir(TestName());
    const std::string form = dir + "short.frm";
    {
        Screen s(dir);
        ASSERT_TRUE(Open(s));
        qvxdrv::TypeText(s.rows[3].edit, "78");  // Molecular weight: follows its index
        ASSERT_TRUE(s.p.Command(235));
        HWND d = WaitDialog(s.p, 361);
        ASSERT_NE(nullptr, d);
        HWND rows = GetDlgItem(d, 360);
        EXPECT_EQ(kCaptions, Program::ListItems(rows));
        // Remove Formula.
        SendMessageA(rows, LB_SETSEL, TRUE, 1);
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(360, LBN_SELCHANGE), LPARAM(rows));
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(322, BN_CLICKED), LPARAM(GetDlgItem(d, 322)));
        std::vector<std::string> expected = kCaptions;
        expected.erase(expected.begin() + 1);
        EXPECT_EQ(expected, Program::ListItems(rows));
        // Saved as the default form.
        CheckDlgButton(d, 325, BST_CHECKED);
        PostMessageA(d, WM_COMMAND, MAKEWPARAM(321, BN_CLICKED), LPARAM(GetDlgItem(d, 321)));
        ASSERT_TRUE(qvxdrv::AnswerFileDialog(s.p, d, form)) << "no save dialog";
        EXPECT_TRUE(!qvxdrv::SaveShot(d, "searchscreen-mask").empty());
        // Reset, then the form loaded again.
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(323, BN_CLICKED), LPARAM(GetDlgItem(d, 323)));
        EXPECT_EQ(kCaptions, Program::ListItems(rows));
        PostMessageA(d, WM_COMMAND, MAKEWPARAM(320, BN_CLICKED), LPARAM(GetDlgItem(d, 320)));
        ASSERT_TRUE(qvxdrv::AnswerFileDialog(s.p, d, form)) << "no open dialog";
        EXPECT_EQ(expected, Program::ListItems(rows));
        CheckDlgButton(d, 325, BST_UNCHECKED);
        Program::Answer(d, IDOK);
        // The Name row no longer searches the synonyms: a box says so.
        EXPECT_NE(std::string::npos, s.p.AnswerBoxText("first index only", IDOK, kWait).find("Name"));
        Sleep(800);
        s.rows = qvxdrv::SearchRows(s.main());
        ASSERT_EQ(expected.size(), s.rows.size());
        for (size_t r = 0; r < s.rows.size(); ++r) EXPECT_EQ(expected[r], Program::Text(s.rows[r].name));
        EXPECT_EQ("78", Program::Text(s.rows[2].edit)) << "the text follows its index";
        qvxdrv::ExitThroughMenu(s.p);
    }
    const std::string text = qvxdrv::ReadText(form);
    EXPECT_EQ(0u, text.find("[MASK]\r\n"));
    EXPECT_NE(std::string::npos, text.find("1=01 Name")) << text;
    EXPECT_NE(std::string::npos, text.find("2=04 CAS number")) << text;
    EXPECT_EQ(std::string::npos, text.find("Formula")) << text;
    const std::string ini = qvxdrv::ReadText(dir + "qvx.ini");
    ASSERT_FALSE(ini.empty());
    EXPECT_NE(std::string::npos, ini.find("DefaultSearchForm=" + form)) << ini;
    {
        // The default form after a restart (the INIT file as the program left it).
        Program p(dir);
        ASSERT_TRUE(qvxdrv::StartOnSample(p, ini));
        std::vector<SearchScreenRow> rows = qvxdrv::SearchRows(p.mainWindow());
        ASSERT_EQ(kCaptions.size() - 1, rows.size());
        EXPECT_EQ("CAS number", Program::Text(rows[1].name));
        qvxdrv::ExitThroughMenu(p);
    }
}

// The names a file dialog's list shows, read from the program's list view
// (its texts live in the program's memory); `select` set selects that one.
std::vector<std::string> FileListNames(HWND dialog, const std::string& select = "") {
    std::vector<std::string> names;
    HWND list = nullptr;
    std::vector<HWND> all = qvxdrv::Children(dialog);
    for (size_t i = 0; i < all.size() && !list; ++i) {
        if (qvxdrv::ClassOf(all[i]) == "SysListView32") list = all[i];
        for (HWND c : qvxdrv::Children(all[i])) all.push_back(c);
    }
    if (!list) return names;
    DWORD pid = 0;
    GetWindowThreadProcessId(list, &pid);
    HANDLE h = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!h) return names;
    char* remote = static_cast<char*>(VirtualAllocEx(h, nullptr, 4096, MEM_COMMIT, PAGE_READWRITE));
    const int n = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; remote && i < n; ++i) {
        LVITEMA item{};
        item.pszText = remote + 512;
        item.cchTextMax = 260;
        WriteProcessMemory(h, remote, &item, sizeof item, nullptr);
        SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(i), LPARAM(remote));
        char text[261] = {};
        ReadProcessMemory(h, remote + 512, text, 260, nullptr);
        names.push_back(text);
        if (!select.empty() && names.back() == select) {
            LVITEMA state{};
            state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
            WriteProcessMemory(h, remote, &state, sizeof state, nullptr);
            SendMessageA(list, LVM_SETITEMSTATE, WPARAM(i), LPARAM(remote));
        }
    }
    if (remote) VirtualFreeEx(h, remote, 0, MEM_RELEASE);
    CloseHandle(h);
    return names;
}

// A form saved under a name typed without its extension gets ".frm", and
// the Load dialog lists it among the forms: picked there, it loads.
TEST(SearchScreen, AFormSavedWithoutItsExtensionIsListedByLoad) {
    std::string dir = qvxdrv::FreshDir(TestName());
    Screen s(dir);
    ASSERT_TRUE(Open(s));
    ASSERT_TRUE(s.p.Command(235));
    HWND d = WaitDialog(s.p, 361);
    ASSERT_NE(nullptr, d);
    HWND rows = GetDlgItem(d, 360);
    // Formula removed, then saved as "mine".
    SendMessageA(rows, LB_SETSEL, TRUE, 1);
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(360, LBN_SELCHANGE), LPARAM(rows));
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(322, BN_CLICKED), LPARAM(GetDlgItem(d, 322)));
    std::vector<std::string> expected = kCaptions;
    expected.erase(expected.begin() + 1);
    ASSERT_EQ(expected, Program::ListItems(rows));
    PostMessageA(d, WM_COMMAND, MAKEWPARAM(321, BN_CLICKED), LPARAM(GetDlgItem(d, 321)));
    ASSERT_TRUE(qvxdrv::AnswerFileDialog(s.p, d, dir + "mine")) << "no save dialog";
    EXPECT_EQ(0u, qvxdrv::ReadText(dir + "mine.frm").find("[MASK]\r\n")) << "not written as mine.frm";
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((dir + "mine").c_str())) << "written without its extension";
    // Reset, then Load: the list shows the form; picked there, it loads.
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(323, BN_CLICKED), LPARAM(GetDlgItem(d, 323)));
    ASSERT_EQ(kCaptions, Program::ListItems(rows));
    PostMessageA(d, WM_COMMAND, MAKEWPARAM(320, BN_CLICKED), LPARAM(GetDlgItem(d, 320)));
    HWND f = nullptr;
    ASSERT_TRUE(qvxdrv::WaitTrue([&] { return (f = qvxdrv::FileDialogOf(d)) != nullptr; })) << "no open dialog";
    std::vector<std::string> listed;
    qvxdrv::WaitTrue([&] {
        listed = FileListNames(f);
        return std::find(listed.begin(), listed.end(), "mine.frm") != listed.end();
    });
    ASSERT_NE(listed.end(), std::find(listed.begin(), listed.end(), "mine.frm")) << ::testing::PrintToString(listed);
    EXPECT_FALSE(qvxdrv::SaveShot(f, "searchscreen-load-form").empty());
    FileListNames(f, "mine.frm");
    Sleep(200);
    PostMessageA(f, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(f, IDOK)));
    ASSERT_TRUE(Program::WaitGone(f, 5000));
    EXPECT_TRUE(qvxdrv::WaitTrue([&] { return Program::ListItems(rows) == expected; }))
        << ::testing::PrintToString(Program::ListItems(rows));
    Program::Answer(d, IDCANCEL);
    Sleep(300);
    qvxdrv::ExitThroughMenu(s.p);
}

// The search mask dialog's Reset gives the mask's rows back as they search:
// after a row was removed Name covers its first index only; Reset and OK
// give it the synonyms again, and benz* finds what qvxq finds.
TEST(SearchScreen, ResetGivesTheRowsTheirIndexesBack) {
    Screen s(qvxdrv::FreshDir(TestName()));
    ASSERT_TRUE(Open(s));
    ASSERT_TRUE(s.p.Command(235));
    HWND d = WaitDialog(s.p, 361);
    ASSERT_NE(nullptr, d);
    HWND rows = GetDlgItem(d, 360);
    SendMessageA(rows, LB_SETSEL, TRUE, 1);
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(360, LBN_SELCHANGE), LPARAM(rows));
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(322, BN_CLICKED), LPARAM(GetDlgItem(d, 322)));
    Program::Answer(d, IDOK);
    EXPECT_NE(std::string::npos, s.p.AnswerBoxText("first index only", IDOK, kWait).find("Name"));
    ASSERT_TRUE(Program::WaitGone(d));
    ASSERT_TRUE(s.p.Command(235));
    d = WaitDialog(s.p, 361);
    ASSERT_NE(nullptr, d);
    rows = GetDlgItem(d, 360);
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(323, BN_CLICKED), LPARAM(GetDlgItem(d, 323)));
    EXPECT_EQ(kCaptions, Program::ListItems(rows));
    Program::Answer(d, IDOK);
    ASSERT_TRUE(Program::WaitGone(d));
    for (int i = 0; i < 50 && qvxdrv::SearchRows(s.main()).size() != kCaptions.size(); ++i) Sleep(100);
    s.rows = qvxdrv::SearchRows(s.main());
    ASSERT_EQ(kCaptions.size(), s.rows.size());
    qvxdrv::TypeText(s.rows[0].edit, "benz*");
    ASSERT_TRUE(Search(s.p));
    EXPECT_EQ(QvxqTotal("and\tName\tbenz*\n"), Program::Text(s.total()));
    qvxdrv::ExitThroughMenu(s.p);
}

// View Hits loads the entry's query for the record window; the connectors
// the next search uses stay those the buttons show.
TEST(SearchScreen, ViewHitsLeavesTheConnectorsShown) {
    Screen s(qvxdrv::FreshDir(TestName()));
    ASSERT_TRUE(Open(s));
    qvxdrv::Click(s.rows[3].connector);
    ASSERT_TRUE(qvxdrv::WaitText(s.rows[3].connector, "OR"));
    qvxdrv::TypeText(s.rows[0].edit, "water");
    ASSERT_TRUE(Search(s.p));
    ASSERT_TRUE(s.p.Chord({VK_CONTROL, 'H'}));
    HWND view = s.p.WaitWindow("VIEW", kWait);
    ASSERT_NE(nullptr, view) << "no record window";
    ASSERT_TRUE(s.p.Chord({VK_ESCAPE}, view));
    ASSERT_TRUE(Program::WaitGone(view));
    qvxdrv::TypeText(s.rows[0].edit, "benz*");
    qvxdrv::TypeText(s.rows[3].edit, "100 - 130");
    ASSERT_TRUE(Search(s.p));
    EXPECT_EQ(QvxqTotal("and\tName\tbenz*\nor\tMolecular weight\t100 - 130\n"), Program::Text(s.total()))
        << "the OR count";
    for (size_t r = 1; r < s.rows.size(); ++r)
        EXPECT_EQ(r == 3 ? "OR" : "AND", Program::Text(s.rows[r].connector)) << kCaptions[r];
    EXPECT_FALSE(qvxdrv::SaveShot(s.main(), "searchscreen-connectors-after-view-hits").empty());
    qvxdrv::ExitThroughMenu(s.p);
}

// An OR on a row stays on its field when the search mask dialog removes a
// row above it, and the search gives what qvxq gives for the new rows.
TEST(SearchScreen, AConnectorStaysWithItsFieldWhenRowsChange) {
    Screen s(qvxdrv::FreshDir(TestName()));
    ASSERT_TRUE(Open(s));
    // Boiling point (row 6) gets OR.
    qvxdrv::Click(s.rows[5].connector);
    ASSERT_TRUE(qvxdrv::WaitText(s.rows[5].connector, "OR"));
    ASSERT_TRUE(s.p.Command(235));
    HWND d = WaitDialog(s.p, 361);
    ASSERT_NE(nullptr, d);
    HWND rows = GetDlgItem(d, 360);
    SendMessageA(rows, LB_SETSEL, TRUE, 1);  // Formula, above it
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(360, LBN_SELCHANGE), LPARAM(rows));
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(322, BN_CLICKED), LPARAM(GetDlgItem(d, 322)));
    Program::Answer(d, IDOK);
    const std::string box = s.p.AnswerBoxText("first index only", IDOK, kWait);
    EXPECT_NE(std::string::npos, box.find("Name")) << box;
    Sleep(800);
    s.rows = qvxdrv::SearchRows(s.main());
    ASSERT_EQ(kCaptions.size() - 1, s.rows.size());
    for (size_t r = 1; r < s.rows.size(); ++r) {  // the first row shows no connector
        const bool boiling = Program::Text(s.rows[r].name) == "Boiling point";
        EXPECT_EQ(boiling ? "OR" : "AND", Program::Text(s.rows[r].connector)) << Program::Text(s.rows[r].name);
    }
    EXPECT_TRUE(!qvxdrv::SaveShot(s.main(), "searchscreen-connector-moved").empty());
    // Melting point below 0 OR boiling point below 0.
    qvxdrv::TypeText(s.rows[3].edit, "< 0");
    qvxdrv::TypeText(s.rows[4].edit, "< 0");
    ASSERT_TRUE(Search(s.p));
    const Counts want = QvxqRows(QvxqCounts("and\tMelting point\t< 0\nor\tBoiling point\t< 0\n"));
    EXPECT_EQ(want.total, Program::Text(s.total()));
    qvxdrv::ExitThroughMenu(s.p);
}

TEST(SearchScreen, ScrollingAndResizing) {
    Screen s(qvxdrv::FreshDir(TestName()));
    ASSERT_TRUE(Open(s, "ToggleHistory=No\r\n"));  // the rows beside the docked history list
    HWND c = qvxdrv::SearchContainer(s.main());
    RECT client;
    GetClientRect(c, &client);
    const RECT first = qvxdrv::RectIn(s.rows[0].name, c), last = qvxdrv::RectIn(s.rows.back().edit, c);
    ASSERT_GT(last.bottom, client.bottom) << "the rows are taller than the container";
    PostMessageA(c, WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    Sleep(300);
    const RECT moved = qvxdrv::RectIn(s.rows.back().edit, c);
    const int by = last.top - moved.top;
    EXPECT_GT(by, 0);
    EXPECT_LE(moved.bottom, client.bottom) << "the last row is in view";
    EXPECT_EQ(first.top - by, qvxdrv::RectIn(s.rows[0].name, c).top) << "every row moved alike";
    EXPECT_TRUE(!qvxdrv::SaveShot(s.main(), "searchscreen-scrolled").empty());
    // Another SB_BOTTOM moves nothing; a resize brings the rows back to the top.
    PostMessageA(c, WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    Sleep(200);
    EXPECT_EQ(moved.top, qvxdrv::RectIn(s.rows.back().edit, c).top);
    RECT w;
    GetWindowRect(s.main(), &w);
    SetWindowPos(s.main(), nullptr, 0, 0, w.right - w.left - 40, w.bottom - w.top - 30, SWP_NOMOVE | SWP_NOZORDER);
    Sleep(300);
    EXPECT_EQ(first.top, qvxdrv::RectIn(s.rows[0].name, c).top);
    qvxdrv::ExitThroughMenu(s.p);
}

// The keyboard focus of the program's window thread.
HWND FocusOf(HWND main) {
    GUITHREADINFO g{};
    g.cbSize = sizeof g;
    return GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &g) ? g.hwndFocus : nullptr;
}

// Searches run from the keyboard ended so far.
size_t SearchesEnded(const Program& p) {
    size_t n = 0;
    for (const std::string& l : p.LogLines()) n += l.find("SAVE TO BITS 11") != std::string::npos;
    return n;
}

// After the range warning's box (answered with Enter, a click or Escape)
// and the search-complete message the keyboard is the row's again: typing
// and Ctrl+F need no click on it first.
TEST(SearchScreen, TheBoxesOfASearchGiveTheFocusBackToTheRow) {
    std::string qds = qvxtest::ReadFile(qvxtest::SourcePath("tools/sample/compounds.qds"));
    const size_t at = qds.find("title = Names and data\n");
    ASSERT_NE(std::string::npos, at);
    qds.insert(at + 23, "set [RANGE-WARNING] 05 = Yes\n");
    const std::string ini = qvxdrv::BuildDataSetIni(qds, "range-warning-set",
                                                    std::string("Debug=yes\r\nNameSearch=No\r\n"));
    ASSERT_FALSE(ini.empty());
    Screen s(qvxdrv::FreshDir(TestName()));
    ASSERT_TRUE(qvxdrv::StartOnSample(s.p, ini));
    s.rows = qvxdrv::SearchRows(s.main());
    ASSERT_EQ(kCaptions.size(), s.rows.size());
    qvxdrv::TypeText(s.rows[3].edit, "100 - 130");
    qvxdrv::ClickAt(s.rows[3].edit, 4, 4);
    ASSERT_TRUE(qvxdrv::WaitTrue([&] { return FocusOf(s.main()) == s.rows[3].edit; }));
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(s.p.Chord({VK_CONTROL, 'F'}));
        HWND box = s.p.WaitBoxText("compare the index terms", kWait);
        ASSERT_NE(nullptr, box) << "no range warning";
        // Enter, a click on OK, Escape.
        if (run == 1)
            ASSERT_TRUE(s.p.Chord({VK_RETURN}, box));
        else if (run == 2)
            ASSERT_TRUE(qvxdrv::ClickHolding(GetDlgItem(box, IDOK), {}));
        else
            ASSERT_TRUE(s.p.Chord({VK_ESCAPE}, box));
        ASSERT_TRUE(Program::WaitGone(box));
        ASSERT_TRUE(qvxdrv::WaitTrue([&] { return SearchesEnded(s.p) == size_t(run); }, kWait));
        HWND done = s.p.WaitDialog(320, kWait);
        ASSERT_NE(nullptr, done);
        ASSERT_TRUE(s.p.Chord({VK_RETURN}, done));
        ASSERT_TRUE(Program::WaitGone(done));
        EXPECT_TRUE(qvxdrv::WaitTrue([&] { return FocusOf(s.main()) == s.rows[3].edit; }))
            << "focus on " << qvxdrv::ClassOf(FocusOf(s.main()));
        EXPECT_EQ(QvxqTotal("and\tMolecular weight\t100 - 130\n"), Program::Text(s.total()));
    }
    qvxdrv::ExitThroughMenu(s.p);
}

// Types `text` into the focused window as key presses: letters, digits,
// blanks, '*', '\t' (Tab), '\b' (Shift+Tab) and '\n' (Enter).
bool TypeKeys(Program& p, const std::string& text) {
    for (char c : text) {
        bool ok;
        if (c >= 'a' && c <= 'z') ok = p.Chord({UINT(c - 'a' + 'A')});
        else if (c >= 'A' && c <= 'Z') ok = p.Chord({VK_SHIFT, UINT(c)});
        else if (c >= '0' && c <= '9') ok = p.Chord({UINT(c)});
        else if (c == ' ') ok = p.Chord({VK_SPACE});
        else if (c == '*') ok = p.Chord({VK_MULTIPLY});
        else if (c == '\t') ok = p.Chord({VK_TAB});
        else if (c == '\b') ok = p.Chord({VK_SHIFT, VK_TAB});
        else if (c == '\n') ok = p.Chord({VK_RETURN});
        else return false;
        if (!ok) return false;
    }
    return true;
}

// Tab goes from a row's edit to the next row's (from the last to the first),
// Shift+Tab to the previous row's; neither types a TAB.
TEST(SearchScreen, TabAndShiftTabGoFromRowToRow) {
    Screen s(qvxdrv::FreshDir(TestName()));
    ASSERT_TRUE(Open(s));
    qvxdrv::ClickAt(s.rows[0].edit, 4, 4);
    ASSERT_TRUE(qvxdrv::WaitTrue([&] { return FocusOf(s.main()) == s.rows[0].edit; }));
    ASSERT_TRUE(TypeKeys(s.p, "phen*\tC6H6O"));
    EXPECT_TRUE(qvxdrv::WaitText(s.rows[1].edit, "C6H6O")) << Program::Text(s.rows[1].edit);
    EXPECT_EQ("phen*", Program::Text(s.rows[0].edit));
    ASSERT_TRUE(Search(s.p));
    EXPECT_EQ(QvxqTotal("and\tName\tphen*\nand\tFormula\tC6H6O\n"), Program::Text(s.total()));
    EXPECT_EQ("1", Program::Text(s.total()));
    qvxdrv::WaitSettled(s.main());
    EXPECT_TRUE(!qvxdrv::SaveShot(s.main(), "searchscreen-tab").empty());

    // Shift+Tab back to row 0 and on to the last row; Tab from there to row 0.
    qvxdrv::ClickAt(s.rows[1].edit, 4, 4);
    ASSERT_TRUE(qvxdrv::WaitTrue([&] { return FocusOf(s.main()) == s.rows[1].edit; }));
    const struct {
        const char* keys;
        size_t row;
    } steps[] = {{"\b", 0}, {"\b", s.rows.size() - 1}, {"\t", 0}, {"\t\t\t", 3}};
    for (const auto& step : steps) {
        ASSERT_TRUE(TypeKeys(s.p, step.keys));
        EXPECT_TRUE(qvxdrv::WaitTrue([&] { return FocusOf(s.main()) == s.rows[step.row].edit; }))
            << "not on row " << step.row;
    }
    for (size_t r = 0; r < s.rows.size(); ++r)
        EXPECT_EQ(std::string::npos, Program::Text(s.rows[r].edit).find('\t')) << "row " << r;
    qvxdrv::ExitThroughMenu(s.p);
}

// A row typed on two lines is searched as the row with a blank, and its
// history line holds no line break.
TEST(SearchScreen, ARowTypedOnTwoLinesIsOneLine) {
    Screen s(qvxdrv::FreshDir(TestName()));
    ASSERT_TRUE(Open(s));
    qvxdrv::ClickAt(s.rows[0].edit, 4, 4);
    ASSERT_TRUE(qvxdrv::WaitTrue([&] { return FocusOf(s.main()) == s.rows[0].edit; }));
    ASSERT_TRUE(TypeKeys(s.p, "phenol\nOR toluene"));
    ASSERT_TRUE(qvxdrv::WaitText(s.rows[0].edit, "phenol\r\nOR toluene")) << Program::Text(s.rows[0].edit);
    ASSERT_TRUE(Search(s.p));
    EXPECT_EQ(QvxqTotal("and\tName\tphenol OR toluene\n"), Program::Text(s.total()));
    EXPECT_EQ("2", Program::Text(s.total()));
    HWND history = qvxdrv::ShowFloatingHistory(s.p);
    ASSERT_NE(nullptr, history);
    HWND list = GetDlgItem(history, 360);
    ASSERT_NE(nullptr, list);
    ASSERT_TRUE(qvxdrv::WaitTrue([&] { return !Program::ListItems(list).empty(); }));
    const std::string line = Program::ListItems(list).back();
    EXPECT_NE(std::string::npos, line.find("Name/phenol OR toluene")) << line;
    EXPECT_EQ(std::string::npos, line.find_first_of("\r\n\t")) << line;
    qvxdrv::WaitSettled(s.main());
    EXPECT_TRUE(!qvxdrv::SaveShot(s.main(), "searchscreen-twolines").empty());
    EXPECT_TRUE(!qvxdrv::SaveShot(history, "searchscreen-twolines-history").empty());
    ASSERT_TRUE(s.p.Command(qvx::IDM_TOGGLEHISTORY));
    for (int i = 0; i < 50 && IsWindowVisible(history); ++i) Sleep(100);
    qvxdrv::ExitThroughMenu(s.p);
}

}  // namespace
