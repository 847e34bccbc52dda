// The TOCN index of the combined edition on the search screen, through the
// window driver on the TOC fixture (tests/data/toc.qds): the TOC type dialog
// offers the fixture's types and entries, the browse dialog opens the chosen
// type's list at the entry with each code's long name, adding a line puts
// its code into the query, and the search counts what qvxq counts; Cancel,
// the "TOC Words" row and a missing type list. Screenshots go to the
// build's shots folder (toc-*.bmp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builtset.h"
#include "qvxdriver.h"

namespace {

using qvxdrv::Program;

const DWORD kWait = 15000;
enum : int { kFirstType = 320, kEntries = 360, kAdd = 320, kList = 360, kPosition = 400, kQuery = 403 };
enum : int { kNameRow = 0, kTocRow = 1, kWordsRow = 2 };

std::string TestName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

// The fixture built into `dir`: its INIT file with the debug log on.
std::string BuildFixture(const std::string& dir, std::string* iniPath = nullptr) {
    qvxtools::DataSetDescription d;
    qvxtools::BuiltDataSet b;
    std::string err;
    EXPECT_TRUE(qvxtools::LoadDataSetFile(qvxtest::SourcePath("tests/data/toc.qds"), &d, &err)) << err;
    EXPECT_TRUE(qvxtools::BuildDataSet(d, dir, &b, &err)) << err;
    if (iniPath) *iniPath = b.iniFile;
    std::string ini = qvxdrv::ReadText(b.iniFile);
    size_t at = ini.find("[INIT]");
    if (at != std::string::npos)
        ini.insert(ini.find('\n', at) + 1, "Debug=yes\r\nShowSearchCompleteMsg=No\r\nNameSearch=No\r\n");
    return ini;
}

const std::string& FixtureIni(std::string* iniPath = nullptr) {
    static std::string path;
    static const std::string ini = BuildFixture(qvxdrv::FreshDir("toc-set"), &path);
    if (iniPath) *iniPath = path;
    return ini;
}

struct Screen {
    Program p;
    std::vector<qvxdrv::SearchScreenRow> rows;
    explicit Screen(const std::string& dir) : p(dir) {}
};

::testing::AssertionResult Open(Screen& s, const std::string& ini) {
    ::testing::AssertionResult r = qvxdrv::StartOnSample(s.p, ini);
    if (!r) return r;
    s.rows = qvxdrv::SearchRows(s.p.mainWindow());
    if (s.rows.size() < 3) return ::testing::AssertionFailure() << s.rows.size() << " rows on the screen";
    return ::testing::AssertionSuccess();
}

// Makes row r the current row, its edit empty, as a click into it does.
void Current(Screen& s, int r) {
    qvxdrv::ClickAt(s.rows[size_t(r)].edit, 4, 4);
    qvxdrv::TypeText(s.rows[size_t(r)].edit, "x");
    qvxdrv::TypeText(s.rows[size_t(r)].edit, "");
    Sleep(200);
}

void ClickLine(HWND list, int i) {
    const int h = int(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    qvxdrv::ClickAt(list, 20, h * i + h / 2);
}

bool WaitLine(HWND list, int i, const std::string& text) {
    for (int n = 0; n < 250; ++n) {
        std::vector<std::string> lines = Program::ListItems(list);
        if (lines.size() > size_t(i) && lines[size_t(i)].substr(0, lines[size_t(i)].find_last_not_of(' ') + 1) == text)
            return true;
        Sleep(20);
    }
    return false;
}

bool WaitEnabled(HWND d, int id, bool on) {
    for (int n = 0; n < 250; ++n) {
        if (Program::Enabled(d, id) == on) return true;
        Sleep(20);
    }
    return false;
}

// Command 40 on the TOC row: the TOC type dialog, nullptr when none came.
HWND BrowseTocRow(Screen& s) {
    Current(s, kTocRow);
    if (!s.p.Command(40)) return nullptr;
    return s.p.WaitDialog(kFirstType + 5, kWait);
}

TEST(TocBrowse, TypeDialogBrowseAddAndSearch) {
    Screen s(qvxdrv::FreshDir(TestName()));
    ASSERT_TRUE(Open(s, FixtureIni()));
    HWND types = BrowseTocRow(s);
    ASSERT_NE(nullptr, types) << "the TOC type dialog";
    // Only A and N are offered; A is checked and its entries listed.
    const char* const captions[] = {"Alphabetical", "Biological", "Natural products", "Pharmaceuticals", "Vitamins",
                                    "Index"};
    for (int t = 0; t < 6; ++t) {
        EXPECT_EQ(captions[t], Program::Text(GetDlgItem(types, kFirstType + t)));
        EXPECT_EQ(t == 0 || t == 2, Program::Enabled(types, kFirstType + t)) << t;
    }
    EXPECT_TRUE(Program::Checked(types, kFirstType));
    HWND entries = GetDlgItem(types, kEntries);
    EXPECT_EQ((std::vector<std::string>{"Abbey", "Acids"}), Program::ListItems(entries));
    EXPECT_FALSE(Program::Enabled(types, IDOK));

    // N: its entries; OK only once one is picked.
    qvxdrv::Click(GetDlgItem(types, kFirstType + 2));
    for (int n = 0; n < 250 && Program::ListItems(entries).size() != 3; ++n) Sleep(20);
    EXPECT_EQ((std::vector<std::string>{"Amines", "Bases", "Colours"}), Program::ListItems(entries));
    EXPECT_TRUE(Program::Checked(types, kFirstType + 2));
    EXPECT_FALSE(Program::Checked(types, kFirstType));
    EXPECT_FALSE(Program::Enabled(types, IDOK));
    ClickLine(entries, 1);
    EXPECT_TRUE(WaitEnabled(types, IDOK, true));
    qvxdrv::WaitSettled(types);
    EXPECT_NE("", qvxdrv::SaveShot(types, "toc-types"));
    qvxdrv::Click(GetDlgItem(types, IDOK));
    ASSERT_TRUE(Program::WaitGone(types));

    // The browse dialog on N's list, at the entry's first code, each line
    // with its long name.
    HWND d = s.p.WaitDialog(kQuery, kWait);
    ASSERT_NE(nullptr, d) << "the browse dialog";
    EXPECT_EQ("NB", Program::Text(GetDlgItem(d, kPosition)));
    EXPECT_EQ("Browse index: TOC (second list)", Program::Text(d));
    HWND list = GetDlgItem(d, kList);
    ASSERT_TRUE(WaitLine(list, 0, "1      Bases NB0001 Natural base no. 1"));
    EXPECT_TRUE(WaitLine(list, 1, "1      Bases NB0002 Natural base no. 2"));
    EXPECT_TRUE(s.p.WaitLog("in search.c, type1=2,type2=66,first=2"));
    ClickLine(list, 1);
    qvxdrv::Click(GetDlgItem(d, kAdd));
    ASSERT_TRUE(qvxdrv::WaitText(GetDlgItem(d, kQuery), "\"NB0002\""));
    qvxdrv::WaitSettled(d);
    EXPECT_NE("", qvxdrv::SaveShot(d, "toc-browse"));

    // OK puts the code into the row; the search finds what qvxq finds.
    qvxdrv::Click(GetDlgItem(d, IDOK));
    ASSERT_TRUE(Program::WaitGone(d));
    EXPECT_EQ("\"NB0002\"", Program::Text(s.rows[kTocRow].edit));
    ASSERT_TRUE(qvxdrv::RunSearch(s.p, kWait));
    std::string iniPath;
    FixtureIni(&iniPath);
    DWORD code = 99;
    const std::string want = qvxdrv::RunCapture(
        "\"" + qvxdrv::BinDir() + "qvxq.exe\" search \"" + iniPath + "\" --counts", "and\tTOC\t\"NB0002\"\n", &code);
    EXPECT_EQ(0u, code);
    EXPECT_NE(std::string::npos, want.find("\nhits 1\n")) << want;
    EXPECT_EQ("1", Program::Text(qvxdrv::SearchTotal(s.p.mainWindow())));
    EXPECT_EQ("1", Program::Text(s.rows[kTocRow].hits));
    qvxdrv::ExitThroughMenu(s.p, kWait);
}

// Cancel in the type dialog shows no list; the "TOC Words" row browses the
// first list at once, without long names.
TEST(TocBrowse, CancelAndTheWordsRow) {
    Screen s(qvxdrv::FreshDir(TestName()));
    ASSERT_TRUE(Open(s, FixtureIni()));
    HWND types = BrowseTocRow(s);
    ASSERT_NE(nullptr, types);
    qvxdrv::Click(GetDlgItem(types, IDCANCEL));
    ASSERT_TRUE(Program::WaitGone(types));
    Sleep(300);
    EXPECT_EQ(nullptr, s.p.WaitBox(500)) << "no browse dialog after Cancel";

    Current(s, kWordsRow);
    ASSERT_TRUE(s.p.Command(40));
    HWND d = s.p.WaitBox(kWait);
    ASSERT_NE(nullptr, d);
    ASSERT_NE(nullptr, GetDlgItem(d, kList)) << "the browse dialog, not the type dialog";
    EXPECT_EQ("Browse index: TOC Words (main list)", Program::Text(d));
    HWND list = GetDlgItem(d, kList);
    EXPECT_TRUE(WaitLine(list, 0, "1      AB0001"));
    EXPECT_TRUE(WaitLine(list, 3, "1      NA0001"));
    qvxdrv::WaitSettled(d);
    EXPECT_NE("", qvxdrv::SaveShot(d, "toc-words"));
    qvxdrv::Click(GetDlgItem(d, IDCANCEL));
    ASSERT_TRUE(Program::WaitGone(d));
    qvxdrv::ExitThroughMenu(s.p, kWait);
}

// Without TOCN.TYP: message 80 with its path, and nothing more.
TEST(TocBrowse, MissingTypeList) {
    const std::string data = qvxdrv::FreshDir("toc-set-without-types");
    const std::string ini = BuildFixture(data);
    ASSERT_TRUE(DeleteFileA((data + "TOCN.TYP").c_str()));
    Screen s(qvxdrv::FreshDir(TestName()));
    ASSERT_TRUE(Open(s, ini));
    Current(s, kTocRow);
    ASSERT_TRUE(s.p.Command(40));
    HWND box = s.p.WaitBox(kWait);
    ASSERT_NE(nullptr, box);
    const std::string text = Program::BoxText(box);
    EXPECT_EQ(0u, text.find("This file cannot be opened:")) << text;
    EXPECT_NE(std::string::npos, text.find("TOCN.TYP")) << text;
    EXPECT_NE(std::string::npos, text.find(data.substr(data.find_last_of('\\', data.size() - 2) + 1))) << text;
    Program::Answer(box, IDOK);
    ASSERT_TRUE(Program::WaitGone(box));
    Sleep(300);
    EXPECT_EQ(nullptr, s.p.WaitBox(500)) << "nothing after the message";
    qvxdrv::ExitThroughMenu(s.p, kWait);
}

}  // namespace
