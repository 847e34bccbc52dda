// Report output driven through the program on the sample: Export Report
// asks for its range (all hits, or hits 2 to 4: three rows), then about
// the 196 records, the save dialog's type box picks the text
// file (.txt) or the document (.rtf), and the text file holds the bytes
// qvxq.exe report gives for the same report section; the document has the
// structures as pictures.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "qvxdriver.h"
#include "support/cmdids.h"
#include "testutil.h"

namespace {

using qvxdrv::Program;
using qvxdrv::VerticalLines;

const char* const kSection[][2] = {
    {"Field1", "Name,Arial,10,2880,0,1"},
    {"Field2", "Formula,Arial,10,1800,0,0"},
    {"Field3", "Weight,Arial,10,1080,512,0"},
    {"Field4", "[STRUCTURE],Arial,10,1440,256,0"},
    {"Header", "Compounds <dd/mm/yy>"},
    {"HeadNums", "YES"},
};

// The report section in the preferences file the program reads (WIN.INI
// beside an INIT file of its own) and in `file` for qvxq.exe; removed again
// at the end.
struct ReportSection {
    explicit ReportSection(const std::string& file) {
        for (const auto& kv : kSection) {
            WritePrivateProfileStringA("QVX REPORT2", kv[0], kv[1], "win.ini");
            WritePrivateProfileStringA("QVX REPORT2", kv[0], kv[1], file.c_str());
        }
    }
    ~ReportSection() { WritePrivateProfileStringA("QVX REPORT2", nullptr, nullptr, "win.ini"); }
};

std::string WithoutCr(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
    return s;
}

long FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA a;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &a)) return -1;
    return long(a.nFileSizeLow);
}

// The range dialog of Export Report: its buttons read for reports, all
// hits chosen first; hits FROM..TO when given, then OK.
bool AnswerReportRange(Program& p, const char* from, const char* to) {
    enum { kAll = 320, kCurrent = 321, kHits = 322, kFrom = 400, kTo = 401 };
    HWND d = p.WaitDialog(kCurrent);
    if (!d) return false;
    EXPECT_EQ("All hits", Program::Text(GetDlgItem(d, kAll)));
    EXPECT_EQ("Current record", Program::Text(GetDlgItem(d, kCurrent)));
    EXPECT_EQ("Hits", Program::Text(GetDlgItem(d, kHits)));
    EXPECT_TRUE(Program::Checked(d, kAll));
    EXPECT_FALSE(Program::Visible(d, 323));
    EXPECT_FALSE(Program::Visible(d, 324));
    if (from) {
        if (!p.SetItemText(d, kFrom, from) || !p.SetItemText(d, kTo, to)) return false;
        if (!qvxdrv::WaitTrue([&] { return Program::Checked(d, kHits); })) return false;
        EXPECT_FALSE(qvxdrv::SaveShot(d, "report-export-range").empty());
    }
    return Program::Answer(d, IDOK) && Program::WaitGone(d);
}

// Export Report up to its save dialog, all hits or hits FROM..TO, the file
// type at `type` of its type box chosen; the dialog, nullptr when none came.
HWND ExportDialog(Program& p, int type, const std::string& shot, const char* from = nullptr,
                  const char* to = nullptr) {
    if (!p.Command(qvx::IDM_REPORTEXPORT)) return nullptr;
    EXPECT_TRUE(AnswerReportRange(p, from, to)) << "no range dialog";
    if (!from) {
        const std::string box = p.AnswerBoxText("records", IDYES, 15000);
        EXPECT_EQ("There are 196 records. Do you wish to continue?", box);
    }
    HWND f = nullptr;
    for (int i = 0; i < 100 && !f; ++i) {
        Sleep(50);
        f = qvxdrv::FileDialogOf(p.mainWindow());
    }
    if (!f) return nullptr;
    HWND types = GetDlgItem(f, 1136);
    EXPECT_NE(nullptr, types);
    EXPECT_EQ(2, SendMessageA(types, CB_GETCOUNT, 0, 0)) << "a document type and a text type";
    SendMessageA(types, CB_SETCURSEL, type, 0);
    SendMessageA(f, WM_COMMAND, MAKEWPARAM(1136, CBN_SELCHANGE), LPARAM(types));
    EXPECT_FALSE(qvxdrv::SaveShot(f, shot).empty());
    return f;
}

// Export Report to `name` (no extension) with the file type at `type` of
// the save dialog's type box, all hits or hits FROM..TO; the path the
// program wrote, "" when none.
std::string Export(Program& p, const std::string& dir, const std::string& name, int type,
                   const char* from = nullptr, const char* to = nullptr) {
    if (!ExportDialog(p, type, "report-export-" + name + std::to_string(type), from, to)) return "";
    if (!qvxdrv::AnswerFileDialog(p, p.mainWindow(), dir + name)) return "";
    const std::string path = dir + name + (type == 0 ? ".rtf" : ".txt");
    for (int i = 0; i < 100 && FileSize(path) <= 0; ++i) Sleep(100);
    return path;
}

// What qvxq.exe report gives for the report section in `dir` (its CR bytes
// lost in the capture).
std::string QvxqReport(const std::string& dir) {
    DWORD code = 99;
    const std::string out =
        qvxdrv::RunCapture("\"" + qvxdrv::BinDir() + "qvxq.exe\" report \"" + qvxdrv::SampleIniPath() +
                               "\" --prefs \"" + dir + "prefs.ini\"",
                           "", &code);
    EXPECT_EQ(0u, code);
    return out;
}

// The sample's structures beside the program's INIT file in `dir`.
void CopySampleStructures(const std::string& dir) {
    const std::string sample = qvxdrv::SampleIniPath();
    const std::string data = sample.substr(0, sample.find_last_of("\\/") + 1);
    for (const char* f : {"compounds.dat", "compounds.idx"})
        ASSERT_TRUE(CopyFileA((data + f).c_str(), (dir + f).c_str(), FALSE)) << f;
}

TEST(Reports, ExportReportAsTextAndDocument) {
    const std::string dir = qvxdrv::FreshDir("ReportExport");
    ReportSection section(dir + "prefs.ini");
    CopySampleStructures(dir);
    Program p(dir);
    ASSERT_TRUE(qvxdrv::StartOnSample(p));
    const std::string text = Export(p, dir, "report", 1);
    ASSERT_GT(FileSize(text), 0) << "no text file";
    const std::string want = QvxqReport(dir);
    // The captured answer has lost its CR bytes; the file keeps them.
    const std::string got = qvxdrv::ReadText(text);
    EXPECT_EQ(want, WithoutCr(got));
    EXPECT_EQ(0u, got.find("Name|Formula|Weight|Structure\r\n1,3-Butadiene|C4H6|54.09|STR\r\n"))
        << got.substr(0, 200);

    const std::string doc = Export(p, dir, "report", 0);
    ASSERT_GT(FileSize(doc), 0) << "no document";
    const std::string rtf = qvxdrv::ReadText(doc);
    for (const char* part : {"{\\rtf1", "\\trhdr", "Compounds ", "1,3-Butadiene", "\\qr", "\\qc", "\\pict\\pngblip"})
        EXPECT_NE(std::string::npos, rtf.find(part)) << part;
    EXPECT_LT(rtf.find("1,3-Butadiene"), rtf.find("Acetaldehyde"));
    // Each structure at its natural width (15 twips a pixel on the 96-dpi
    // screen), scaled down only to the 1440-twip column less 140.
    int pictures = 0, natural = 0;
    for (size_t at = rtf.find("\\picw"); at != std::string::npos; at = rtf.find("\\picw", at + 1)) {
        int w = 0, h = 0;
        long goal = 0;
        if (std::sscanf(rtf.c_str() + at, "\\picw%d\\pich%d\\picwgoal%ld", &w, &h, &goal) != 3) continue;
        ++pictures;
        natural += goal == long(w) * 15;
        EXPECT_EQ(std::min(long(w) * 15, 1300L), goal) << rtf.substr(at, 60);
    }
    EXPECT_GT(pictures, 100);
    EXPECT_GT(natural, 0);

    // Hits 2 to 4: the title row and their three rows, as qvxq.exe gives them.
    const std::string three = Export(p, dir, "three", 1, "2", "4");
    ASSERT_GT(FileSize(three), 0) << "no text file of hits 2 to 4";
    DWORD code = 99;
    const std::string wantThree =
        qvxdrv::RunCapture("\"" + qvxdrv::BinDir() + "qvxq.exe\" report \"" + qvxdrv::SampleIniPath() +
                               "\" --prefs \"" + dir + "prefs.ini\" --hits 2 4",
                           "", &code);
    const std::string gotThree = qvxdrv::ReadText(three);
    EXPECT_EQ(wantThree, WithoutCr(gotThree));
    EXPECT_EQ(4, std::count(gotThree.begin(), gotThree.end(), '\n')) << gotThree;
    qvxdrv::ExitThroughMenu(p);
}

// Export Report onto an existing file (a saved history) of each type asks
// first: No brings the save dialog back and, cancelled, leaves the file byte
// for byte; Yes replaces it with the report.
TEST(Reports, ExportOntoAnExistingFileAsksFirst) {
    const std::string dir = qvxdrv::FreshDir("ReportExportExisting");
    ReportSection section(dir + "prefs.ini");
    CopySampleStructures(dir);
    Program p(dir);
    ASSERT_TRUE(qvxdrv::StartOnSample(p));
    const std::string want = QvxqReport(dir);
    const std::string kept("QVXH\x01\0\xff saved history\r\n", 22);
    const struct {
        int type;
        const char* ext;
    } types[] = {{1, ".txt"}, {0, ".rtf"}};
    for (const auto& t : types) {
        SCOPED_TRACE(t.ext);
        const std::string path = dir + "saved" + t.ext;
        ASSERT_TRUE(qvxdrv::WriteText(path, kept));
        ASSERT_TRUE(ExportDialog(p, t.type, std::string("report-export-existing") + t.ext));
        ASSERT_TRUE(qvxdrv::AnswerFileDialog(p, p.mainWindow(), dir + "saved"));
        HWND box = p.WaitBoxText("already exists");
        ASSERT_TRUE(box) << "no question";
        // The type's extension is added in capitals.
        std::string asked = Program::BoxText(box);
        std::transform(asked.begin(), asked.end(), asked.begin(), [](char c) { return char(tolower(c)); });
        EXPECT_NE(std::string::npos, asked.find("saved" + std::string(t.ext) + " already exists.")) << asked;
        qvxdrv::SaveShot(box, std::string("report-export-replace") + t.ext);
        ASSERT_TRUE(Program::Answer(box, IDNO));
        ASSERT_TRUE(Program::WaitGone(box));
        ASSERT_TRUE(qvxdrv::CancelReturningFileDialog(p)) << "the save dialog did not come back";
        EXPECT_EQ(kept, qvxdrv::ReadText(path));

        ASSERT_TRUE(ExportDialog(p, t.type, std::string("report-export-existing") + t.ext));
        ASSERT_TRUE(qvxdrv::AnswerFileDialog(p, p.mainWindow(), dir + "saved"));
        EXPECT_NE("", p.AnswerBoxText("already exists", IDYES));
        // Reading the file back may meet the program's replace of it, as a
        // scanner would: the save waits for the reader.
        if (t.type == 1) {
            EXPECT_TRUE(qvxdrv::WaitTrue([&] { return WithoutCr(qvxdrv::ReadText(path)) == want; }, 15000))
                << qvxdrv::ReadText(path).substr(0, 200);
        } else {
            EXPECT_TRUE(qvxdrv::WaitTrue(
                [&] {
                    const std::string rtf = qvxdrv::ReadText(path);
                    return rtf.find("{\\rtf1") == 0 && rtf.find("1,3-Butadiene") != std::string::npos;
                },
                15000))
                << qvxdrv::ReadText(path).substr(0, 200);
        }
    }
    qvxdrv::ExitThroughMenu(p);
}

// Without columns in the report section the report says so, naming the
// dialog that chooses them, and writes nothing.
TEST(Reports, NoColumnsSaySoAndWriteNothing) {
    const std::string dir = qvxdrv::FreshDir("ReportNoColumns");
    WritePrivateProfileStringA("QVX REPORT2", nullptr, nullptr, "win.ini");
    Program p(dir);
    ASSERT_TRUE(qvxdrv::StartOnSample(p));
    ASSERT_TRUE(p.Command(qvx::IDM_REPORTEXPORT));
    ASSERT_TRUE(AnswerReportRange(p, nullptr, nullptr)) << "no range dialog";
    p.AnswerBoxText("records", IDYES, 15000);
    HWND f = nullptr;
    for (int i = 0; i < 100 && !f; ++i, Sleep(50)) f = qvxdrv::FileDialogOf(p.mainWindow());
    ASSERT_NE(nullptr, f) << "no file dialog";
    ASSERT_TRUE(qvxdrv::AnswerFileDialog(p, p.mainWindow(), dir + "none"));
    EXPECT_NE(std::string::npos, p.AnswerBoxText("Report Layout", IDOK, 15000).find("no columns"));
    EXPECT_LT(FileSize(dir + "none.rtf"), 0);
    EXPECT_LT(FileSize(dir + "none.txt"), 0);
    qvxdrv::ExitThroughMenu(p);
}

bool HavePrinter() {
    DWORD need = 0, count = 0;
    EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, nullptr, 0, &need, &count);
    return need > 0;
}

// The preview asked for: its record count answered, then its title and
// its first full paint.
void AnswerPreview(Program& p, HWND view) {
    EXPECT_EQ("There are 196 records. Do you wish to continue?", p.AnswerBoxText("records", IDYES, 15000));
    for (int i = 0; i < 100 && Program::Text(view) != "Print Preview"; ++i) Sleep(50);
    EXPECT_EQ("Print Preview", Program::Text(view));
    ASSERT_TRUE(p.WaitLog("CompleteScreenRepaint=1", 10000));
    Sleep(300);
}

std::string Field1() {
    char buf[128] = "";
    GetProfileStringA("QVX REPORT2", "Field1", "", buf, sizeof buf);
    return buf;
}

// The print preview in the record window: the record count asked once, the
// title, the columns' boxes where their widths put them; a dragged right
// edge rewrites the column's key (its heading kept) and shows the preview
// again without asking; an edge dragged to under a quarter inch changes
// nothing; scrolling to the end shows the last rows.
TEST(Reports, PrintPreviewShowsColumnsAndTakesADraggedEdge) {
    if (!HavePrinter()) GTEST_SKIP() << "no printer: the preview measures with one";
    const std::string dir = qvxdrv::FreshDir("ReportPreview");
    ReportSection section(dir + "prefs.ini");
    WritePrivateProfileStringA("QVX REPORT2", "Field1", "Name,Arial,10,2880,0,1,Compound", "win.ini");
    CopySampleStructures(dir);
    Program p(dir);
    ASSERT_TRUE(qvxdrv::StartOnSample(p));
    HWND view = qvxdrv::OpenHit(p, "1");
    ASSERT_NE(nullptr, view);
    PostMessageA(view, WM_COMMAND, qvx::IDM_REPORTSCREEN, 0);
    ASSERT_NO_FATAL_FAILURE(AnswerPreview(p, view));
    RECT c;
    GetClientRect(view, &c);
    const int y0 = c.bottom / 2, y1 = c.bottom - 20;
    qvxdrv::Shot shot = qvxdrv::CaptureOnScreen(view);
    EXPECT_FALSE(qvxdrv::SaveShot(view, "report-preview").empty());
    // Name 2 inches, Formula 1.25, Weight 0.75, the structure 1 (96 dots an inch).
    std::vector<int> lines = VerticalLines(shot, y0, y1);
    ASSERT_GE(lines.size(), 4u) << ::testing::PrintToString(lines);
    EXPECT_NEAR(192, lines[1], 2) << ::testing::PrintToString(lines);
    EXPECT_NEAR(312, lines[2], 2) << ::testing::PrintToString(lines);

    // Widening Name by an inch: its key, the heading kept, no question.
    ASSERT_TRUE(qvxdrv::Drag(view, lines[1], y0, lines[1] + 96, y0));
    for (int i = 0; i < 100 && Field1() == "Name,Arial,10,2880,0,1,Compound"; ++i) Sleep(50);
    EXPECT_EQ("Name,Arial,10,4320,0,1,Compound", Field1());
    EXPECT_EQ(nullptr, p.WaitBoxText("records", 1000));
    shot = qvxdrv::CaptureWhen(view, [&](const qvxdrv::Shot& s) {
        const std::vector<int> l = VerticalLines(s, y0, y1);
        return l.size() >= 3 && std::abs(l[1] - 288) <= 2;
    });
    EXPECT_FALSE(qvxdrv::SaveShot(view, "report-preview-wider").empty());
    lines = VerticalLines(shot, y0, y1);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_NEAR(288, lines[1], 2) << ::testing::PrintToString(lines);

    // To under a quarter inch from its left edge: nothing changes.
    ASSERT_TRUE(qvxdrv::Drag(view, lines[1], y0, lines[0] + 10, y0));
    qvxdrv::WaitSettled(view);
    EXPECT_EQ("Name,Arial,10,4320,0,1,Compound", Field1());
    shot = qvxdrv::CaptureOnScreen(view);
    lines = VerticalLines(shot, y0, y1);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NEAR(288, lines[1], 2) << ::testing::PrintToString(lines);

    // The end of the list.
    PostMessageA(view, WM_VSCROLL, SB_BOTTOM, 0);
    qvxdrv::WaitSettled(view);
    EXPECT_FALSE(qvxdrv::SaveShot(view, "report-preview-end").empty());
    // A command of the record window ends the preview.
    PostMessageA(view, WM_COMMAND, qvx::IDM_NEXTHIT, 0);
    for (int i = 0; i < 100 && Program::Text(view) == "Print Preview"; ++i) Sleep(50);
    EXPECT_NE("Print Preview", Program::Text(view));
    EXPECT_NE(nullptr, qvxdrv::RecordDisplay(view, 5000));
    qvxdrv::ExitThroughMenu(p);
}

// The layout dialog's "OK & Preview" shows the print preview (the record
// count asked); a definition file opened while it is shown brings it back
// with the loaded columns and without asking again.
TEST(Reports, PrintPreviewFromTheLayoutDialogAndALoadedDefinition) {
    if (!HavePrinter()) GTEST_SKIP() << "no printer: the preview measures with one";
    const std::string dir = qvxdrv::FreshDir("ReportLayoutPreview");
    ReportSection section(dir + "prefs.ini");
    CopySampleStructures(dir);
    const std::string rpt = dir + "columns.rpt";
    DWORD code = 99;
    qvxdrv::RunCapture("\"" + qvxdrv::BinDir() + "qvxq.exe\" rpt \"" + qvxdrv::SampleIniPath() + "\" --prefs \"" +
                           dir + "prefs.ini\" save \"" + rpt + "\"",
                       "", &code);
    ASSERT_EQ(0u, code);
    // The file's Name column an inch wider than the section's.
    std::string def = qvxdrv::ReadText(rpt);
    const size_t at = def.find("Name,Arial,10,2880,");
    ASSERT_NE(std::string::npos, at) << def;
    def.replace(at, 19, "Name,Arial,10,4320,");
    ASSERT_TRUE(qvxdrv::WriteText(rpt, def));
    Program p(dir);
    ASSERT_TRUE(qvxdrv::StartOnSample(p));
    HWND view = qvxdrv::OpenHit(p, "1");
    ASSERT_NE(nullptr, view);
    ASSERT_TRUE(p.Command(qvx::IDM_REPORTLAYOUT));
    HWND dlg = p.WaitDialog(132);
    ASSERT_NE(nullptr, dlg) << "no layout dialog";
    EXPECT_FALSE(qvxdrv::SaveShot(dlg, "report-layout-okpreview").empty());
    ASSERT_TRUE(Program::Answer(dlg, 132));
    ASSERT_TRUE(Program::WaitGone(dlg));
    ASSERT_NO_FATAL_FAILURE(AnswerPreview(p, view));
    RECT c;
    GetClientRect(view, &c);
    const int y0 = c.bottom / 2, y1 = c.bottom - 20;
    std::vector<int> lines = VerticalLines(qvxdrv::CaptureOnScreen(view), y0, y1);
    EXPECT_FALSE(qvxdrv::SaveShot(view, "report-layout-preview").empty());
    ASSERT_GE(lines.size(), 2u) << ::testing::PrintToString(lines);
    EXPECT_NEAR(192, lines[1], 2) << ::testing::PrintToString(lines);

    ASSERT_TRUE(p.Command(qvx::IDM_LOADREPORT));
    ASSERT_TRUE(qvxdrv::AnswerFileDialog(p, p.mainWindow(), rpt)) << "no open dialog";
    EXPECT_TRUE(p.WaitLog("columns.rpt loaded 0", 10000));
    EXPECT_TRUE(p.WaitLog("report preview refreshed", 10000));
    EXPECT_EQ(nullptr, p.WaitBoxText("records", 1000));
    EXPECT_EQ("Print Preview", Program::Text(view));
    EXPECT_EQ("Name,Arial,10,4320,0,1", Field1().substr(0, 22));
    SetForegroundWindow(GetAncestor(view, GA_ROOT));
    lines = VerticalLines(qvxdrv::CaptureWhen(view, [&](const qvxdrv::Shot& s) { const std::vector<int> l = VerticalLines(s, y0, y1); return l.size() >= 2 && std::abs(l[1] - 288) <= 2; }),
                          y0, y1);
    EXPECT_FALSE(qvxdrv::SaveShot(view, "report-layout-preview-loaded").empty());
    ASSERT_GE(lines.size(), 2u) << ::testing::PrintToString(lines);
    EXPECT_NEAR(288, lines[1], 2) << ::testing::PrintToString(lines);
    qvxdrv::ExitThroughMenu(p);
}

// The horizontal lines of ink across x0..x1 from y down: their top and
// thickness, top to bottom.
std::vector<std::pair<int, int>> HorizontalLines(const qvxdrv::Shot& s, int x0, int x1, int y) {
    std::vector<std::pair<int, int>> out;
    for (; y < s.h; ++y) {
        int ink = 0;
        for (int x = x0; x < x1 && x < s.w; ++x) ink += s.ink(x, y) ? 1 : 0;
        if (ink * 10 < (x1 - x0) * 9) continue;
        if (!out.empty() && out.back().first + out.back().second == y)
            ++out.back().second;
        else
            out.push_back({y, 1});
    }
    return out;
}

// The combined edition's record window keeps its entry-name strip over the
// report area: the print preview starts below it, the title row whole (its
// thick top and bottom lines) and then the first row.
TEST(Reports, PrintPreviewOfTheCombinedEditionStartsBelowTheStrip) {
    if (!HavePrinter()) GTEST_SKIP() << "no printer: the preview measures with one";
    const std::string ini = qvxdrv::BuildDataSetIni(
        qvxdrv::ReadText(qvxtest::SourcePath("tools/sample/combined.qds")), "ReportCombinedPreview",
        "Debug=yes\r\nNameSearch=No\r\n");
    ASSERT_FALSE(ini.empty());
    struct Section {
        Section() {
            WritePrivateProfileStringA("QVX REPORT2", nullptr, nullptr, "win.ini");
            WritePrivateProfileStringA("QVX REPORT2", "Field1", "Name,Arial,10,2400,0,0", "win.ini");
            WritePrivateProfileStringA("QVX REPORT2", "Field2", "Melting point,Arial,10,2000,0,0", "win.ini");
        }
        ~Section() { WritePrivateProfileStringA("QVX REPORT2", nullptr, nullptr, "win.ini"); }
    } section;
    Program p(qvxdrv::FreshDir("ReportCombinedPreviewRun"));
    ASSERT_TRUE(qvxdrv::StartOnSample(p, ini));
    HWND view = qvxdrv::OpenHit(p, "1");
    ASSERT_NE(nullptr, view);
    ASSERT_NE(nullptr, qvxdrv::RecordDisplay(view, 5000));
    // The strip: the smaller of the two record views, at the top.
    HWND strip = nullptr;
    qvxdrv::WaitTrue([&] {
        HWND display = qvxdrv::RecordDisplay(view);
        for (HWND c : qvxdrv::Children(view))
            if (c != display && qvxdrv::ClassOf(c) == "SGML View Window" && IsWindowVisible(c)) strip = c;
        return strip != nullptr;
    });
    qvxdrv::SaveShot(view, "report-preview-combined-record");
    ASSERT_NE(nullptr, strip) << "no entry-name strip";
    PostMessageA(view, WM_COMMAND, qvx::IDM_REPORTSCREEN, 0);
    ASSERT_TRUE(qvxdrv::WaitText(view, "Print Preview", 15000));
    ASSERT_TRUE(p.WaitLog("CompleteScreenRepaint=1", 10000));
    ASSERT_TRUE(IsWindowVisible(strip));
    const int below = qvxdrv::RectIn(strip, view).bottom;
    qvxdrv::WaitSettled(view);
    const qvxdrv::Shot shot = qvxdrv::CaptureOnScreen(view);
    EXPECT_FALSE(qvxdrv::SaveShot(view, "report-preview-combined").empty());
    const std::vector<int> columns = VerticalLines(shot, below + 40, below + 140);
    ASSERT_GE(columns.size(), 2u) << ::testing::PrintToString(columns);
    const std::vector<std::pair<int, int>> rows = HorizontalLines(shot, columns[0] + 3, columns[1] - 3, below);
    ASSERT_GE(rows.size(), 3u) << ::testing::PrintToString(rows);
    // The title row's top line right below the strip (the half of its
    // thick pen inside the area), its bottom line thick, a thin one closing
    // the first row.
    EXPECT_LE(rows[0].first, below + 6) << ::testing::PrintToString(rows);
    EXPECT_GE(rows[0].second, 2) << ::testing::PrintToString(rows);
    EXPECT_GE(rows[1].second, 3) << ::testing::PrintToString(rows);
    EXPECT_LE(rows[2].second, 2) << ::testing::PrintToString(rows);
    EXPECT_GT(rows[1].first - rows[0].first, 10) << ::testing::PrintToString(rows);
    qvxdrv::ExitThroughMenu(p);
}

// A click (two: a double click) at client point (x, y) of `w`, as the
// messages the system makes of it: real clicks go to whatever window lies
// under the point, and two of them make a double click only within the
// double-click time, which a loaded machine does not keep.
bool Click(HWND w, int x, int y, int times) {
    const LPARAM at = MAKELPARAM(x, y);
    for (int i = 0; i < times; ++i)
        if (!PostMessageA(w, i ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, MK_LBUTTON, at) ||
            !PostMessageA(w, WM_LBUTTONUP, 0, at))
            return false;
    return true;
}

// Whether the window's title comes to hold `part` (the record a step made current).
bool WaitTitleHas(HWND w, const char* part, DWORD timeoutMs = 15000) {
    for (DWORD t0 = GetTickCount(); GetTickCount() - t0 < timeoutMs; Sleep(20))
        if (Program::Text(w).find(part) != std::string::npos) return true;
    return false;
}

// The first and last y of the highlighted (inverted) band at x (a run of
// dark pixels at least 8 high), {-1, -1} when none.
std::pair<int, int> Band(const qvxdrv::Shot& s, int x, int yFrom) {
    int first = -1;
    for (int y = yFrom; y <= s.h; ++y) {
        const bool dark = y < s.h && (s.at(x, y) & 0xFFFFFF) == 0;
        if (dark && first < 0) first = y;
        if (!dark && first >= 0) {
            if (y - first >= 8) return {first, y - 1};
            first = -1;
        }
    }
    return {-1, -1};
}

bool GutterInk(const qvxdrv::Shot& s, int y0, int y1) {
    for (int y = y0; y <= y1; ++y)
        for (int x = 0; x < 30; ++x)
            if (s.ink(x, y)) return true;
    return false;
}

qvxdrv::Shot ShotAfterPaint(HWND view) {
    qvxdrv::WaitSettled(view);  // the paint a step asked for, done before the pixels are read
    return qvxdrv::CaptureOnScreen(view);
}

// [INIT] "HitListStyle" 1: View hits shows the hit list as a report page
// with the first hit highlighted; a click moves the highlight, Ctrl+M puts
// the bookmark in the gutter, the next-hit command moves the highlight one
// row down, a double click opens the record and Back to List shows the
// page again.
TEST(Reports, HitListAsAReportPage) {
    Program p(qvxdrv::FreshDir("ReportHitList"));
    ASSERT_TRUE(qvxdrv::StartOnSample(p, qvxdrv::SampleIni("HitListStyle=1\r\n")));
    p.MenuKeys('s', 'v');
    HWND view = p.WaitWindow("VIEW", 15000);
    ASSERT_NE(nullptr, view);
    ASSERT_TRUE(p.WaitLog("CompleteScreenRepaint=1", 10000));
    const int x = 33;  // inside the first column, left of its text
    qvxdrv::Shot shot = ShotAfterPaint(view);
    EXPECT_FALSE(qvxdrv::SaveShot(view, "report-hitlist").empty());
    const std::pair<int, int> first = Band(shot, x, 0);
    ASSERT_GT(first.first, 0) << "no highlighted row";
    const int row = first.second - first.first + 1;
    ASSERT_GT(row, 8);
    EXPECT_FALSE(GutterInk(shot, first.first, first.second));

    // The third row clicked.
    ASSERT_TRUE(Click(view, 100, first.first + 2 * row + row / 2, 1));
    EXPECT_TRUE(WaitTitleHas(view, "Record 3 of 196"));
    shot = ShotAfterPaint(view);
    const std::pair<int, int> third = Band(shot, x, 0);
    EXPECT_NEAR(first.first + 2 * row, third.first, 2);
    EXPECT_NE(std::string::npos, Program::Text(view).find("Record 3 of 196")) << Program::Text(view);

    ASSERT_TRUE(p.Chord({VK_CONTROL, 'M'}, view));
    shot = ShotAfterPaint(view);
    EXPECT_TRUE(GutterInk(shot, third.first, third.second)) << "no bookmark";
    EXPECT_FALSE(GutterInk(shot, first.first, first.second));

    PostMessageA(view, WM_COMMAND, qvx::IDM_NEXTHIT, 0);
    EXPECT_TRUE(WaitTitleHas(view, "Record 4 of 196"));
    shot = ShotAfterPaint(view);
    EXPECT_FALSE(qvxdrv::SaveShot(view, "report-hitlist-next").empty());
    EXPECT_NEAR(first.first + 3 * row, Band(shot, x, 0).first, 2);
    EXPECT_NE(std::string::npos, Program::Text(view).find("Record 4 of 196")) << Program::Text(view);

    // The second row opened: the record display comes back.
    ASSERT_TRUE(Click(view, 100, first.first + row + row / 2, 2));
    // The window is made again with the record display.
    ASSERT_TRUE(Program::WaitGone(view, 15000));
    view = p.WaitWindow("VIEW", 10000);
    ASSERT_NE(nullptr, view);
    EXPECT_NE(nullptr, qvxdrv::RecordDisplay(view, 5000));
    EXPECT_NE(std::string::npos, Program::Text(view).find("Record 2 of 196")) << Program::Text(view);
    EXPECT_FALSE(qvxdrv::SaveShot(view, "report-hitlist-opened").empty());

    PostMessageA(view, WM_COMMAND, qvx::IDM_BACKTOLIST, 0);
    for (int i = 0; i < 50 && qvxdrv::RecordDisplay(view); ++i) Sleep(100);
    EXPECT_EQ(nullptr, qvxdrv::RecordDisplay(view));
    shot = ShotAfterPaint(view);
    EXPECT_NEAR(first.first + row, Band(shot, x, 0).first, 2);
    qvxdrv::ExitThroughMenu(p);
}

}  // namespace

#include "config/prefs.h"
#include "print/win32/reportout.h"
#include "testutil.h"

namespace {

// More records than "MaxPrintRecs" (50 unless set) are asked about; No
// declines the report.
TEST(ReportsInProcess, LargeReportsAreConfirmed) {
    qvxtest::ScopedPortableHost h;
    const std::string dir = qvxdrv::FreshDir("ReportConfirm");
    const std::string prefs = dir + "prefs.ini";
    std::snprintf(qvx::szPrefsIniFile, sizeof qvx::szPrefsIniFile, "%s", prefs.c_str());
    qvxdrv::WriteText(prefs, "[QVX REPORT2]\r\nBorder=3\r\n");
    struct Case {
        long records;
        int answer;
        int declined;
        const char* box;
    } cases[] = {
        {50, qvx::kAnswerNo, 0, ""},
        {51, qvx::kAnswerNo, 1, "There are 51 records. Do you wish to continue?"},
        {51, qvx::kAnswerYes, 0, "There are 51 records. Do you wish to continue?"},
    };
    for (const Case& c : cases) {
        h->boxes.clear();
        h->answers = {c.answer};
        EXPECT_EQ(c.declined, qvx::confirmmaxrecords(nullptr, c.records)) << c.records;
        EXPECT_EQ(c.box, h->boxes.empty() ? std::string() : h->boxes[0].text) << c.records;
        if (!h->boxes.empty()) {
            EXPECT_EQ("Report", h->boxes[0].caption);
        }
    }
    qvxdrv::WriteText(prefs, "[QVX REPORT2]\r\nMaxPrintRecs=200\r\n");
    h->boxes.clear();
    EXPECT_EQ(0, qvx::confirmmaxrecords(nullptr, 196));
    EXPECT_TRUE(h->boxes.empty());
    EXPECT_STREQ("RTF", qvx::savefileextension(3));
    EXPECT_STREQ("RPT", qvx::savefileextension(4));
    EXPECT_STREQ("", qvx::savefileextension(7));
    qvx::szPrefsIniFile[0] = 0;
}

}  // namespace
