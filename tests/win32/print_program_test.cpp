// Printing records under Wine on a PDF printer: the Print dialog answered
// by its ids as a user fills it in; each PDF the run makes is kept as
// $QVX_PDF_DIR/out/NAME.pdf for tests/scripts/print_wine.sh, which reads it
// back. Without QVX_PDF_DIR (no PDF printer set up) the tests are skipped
// with that reason; the script sets the printer up or fails.
#include <windows.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "qvxdriver.h"
#include "support/cmdids.h"
#include "testutil.h"

namespace {

using qvxdrv::Program;

constexpr DWORD kWait = 20000;
// The Print dialog's controls.
constexpr int kAll = 1056, kSelection = 1057, kPages = 1058, kFrom = 1152, kTo = 1153;

std::string PdfDir() {
    const char* d = std::getenv("QVX_PDF_DIR");
    return d && *d ? std::string(d) : std::string();
}

std::set<std::string> Pdfs(const std::string& dir) {
    std::set<std::string> out;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "\\*.pdf").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return out;
    do out.insert(fd.cFileName);
    while (FindNextFileA(h, &fd));
    FindClose(h);
    return out;
}

// The pages the program started on the printer so far (its debug log).
size_t StartedPages(const Program& p) {
    size_t n = 0;
    for (const std::string& line : p.LogLines()) n += line.find("printer page started") != std::string::npos;
    return n;
}

// What was there before a print: the PDFs and the pages started.
struct Before {
    Before() = default;
    Before(const std::string& dir, const Program& p) : pdfs(Pdfs(dir)), program(&p), pages(StartedPages(p)) {}
    std::set<std::string> pdfs;
    const Program* program = nullptr;
    size_t pages = 0;
};

// Waits for a PDF not in `before` whose size stays put, and moves it to
// out/NAME.pdf, with the number of pages the run started since `before` in
// out/NAME.pages (the script compares the PDF's pages with it) and the name
// the printer gave it in out/NAME.job; false on timeout.
bool KeepNewPdf(const std::string& dir, const Before& was, const std::string& name, DWORD timeoutMs = 40000) {
    const std::set<std::string>& before = was.pdfs;
    DWORD t0 = GetTickCount();
    std::string found;
    DWORD lastSize = 0;
    int stable = 0;
    while (GetTickCount() - t0 < timeoutMs) {
        for (const std::string& f : Pdfs(dir))
            if (!before.count(f)) found = f;
        if (!found.empty()) {
            WIN32_FILE_ATTRIBUTE_DATA a;
            if (GetFileAttributesExA((dir + "\\" + found).c_str(), GetFileExInfoStandard, &a)) {
                if (a.nFileSizeLow > 0 && a.nFileSizeLow == lastSize) {
                    if (++stable >= 4) break;
                } else {
                    stable = 0;
                    lastSize = a.nFileSizeLow;
                }
            }
        }
        Sleep(250);
    }
    if (found.empty() || stable < 4) return false;
    CreateDirectoryA((dir + "\\out").c_str(), nullptr);
    std::string to = dir + "\\out\\" + name + ".pdf";
    DeleteFileA(to.c_str());
    if (was.program &&
        !qvxdrv::WriteText(dir + "\\out\\" + name + ".pages",
                           std::to_string(StartedPages(*was.program) - was.pages) + "\n"))
        return false;
    if (!qvxdrv::WriteText(dir + "\\out\\" + name + ".job", found + "\n")) return false;
    return MoveFileA((dir + "\\" + found).c_str(), to.c_str()) != 0;
}

// The sample with a footer file of two lines, the first with a (c) byte.
std::string FooterIni(Program& p, const std::string& extra = "") {
    std::string footer = p.dir() + "footer.txt";
    qvxdrv::WriteText(footer, "Copyright \xA9 QVX Sample Press\r\nFor testing only\r\n");
    return qvxdrv::SampleIni("Footer=" + footer + "\r\n" + extra);
}

// Waits until button `id` of the dialog is checked (clicks are posted).
bool WaitChecked(HWND dlg, int id, DWORD timeoutMs = 5000) {
    for (DWORD t0 = GetTickCount(); GetTickCount() - t0 < timeoutMs; Sleep(20))
        if (Program::Checked(dlg, id)) return true;
    return false;
}

// Opens the Print dialog from the main window; nullptr on timeout.
HWND OpenPrintDialog(Program& p) {
    PostMessageA(p.mainWindow(), WM_COMMAND, qvx::IDM_PRINT, 0);
    return p.WaitDialog(kPages, kWait);
}

// Chooses pages FROM to TO and presses OK.
void PrintPages(Program& p, HWND dlg, const char* from, const char* to) {
    qvxdrv::Click(GetDlgItem(dlg, kPages));
    ASSERT_TRUE(p.SetItemText(dlg, kFrom, from));
    ASSERT_TRUE(p.SetItemText(dlg, kTo, to));
    qvxdrv::Click(GetDlgItem(dlg, kPages));
    ASSERT_TRUE(WaitChecked(dlg, kPages));
    ASSERT_TRUE(Program::Answer(dlg, IDOK));
    ASSERT_TRUE(Program::WaitGone(dlg, kWait));
}

class PrintProgram : public ::testing::Test {
protected:
    void SetUp() override {
        pdf_ = PdfDir();
        if (pdf_.empty()) GTEST_SKIP() << "no PDF printer (QVX_PDF_DIR unset): tests/scripts/print_wine.sh runs these";
    }
    std::string pdf_;
};

TEST_F(PrintProgram, PagesOneToThreeWithTheFooter) {
    Program p(qvxdrv::FreshDir("print13"));
    ASSERT_TRUE(qvxdrv::StartOnSample(p, FooterIni(p)));
    Before before(pdf_, p);
    HWND dlg = OpenPrintDialog(p);
    ASSERT_NE(nullptr, dlg) << "no Print dialog";
    EXPECT_EQ("All", Program::Text(GetDlgItem(dlg, kAll)));
    EXPECT_EQ("1", Program::Text(GetDlgItem(dlg, kFrom)));
    EXPECT_EQ("196", Program::Text(GetDlgItem(dlg, kTo)));
    qvxdrv::SaveShot(dlg, "printdialog");
    PrintPages(p, dlg, "1", "3");
    EXPECT_TRUE(p.WaitLog("Printing: pi.lAllRecords=3,", kWait));
    EXPECT_TRUE(KeepNewPdf(pdf_, before, "pages13")) << "no PDF in " << pdf_;
    qvxdrv::ExitThroughMenu(p);
}

// Hits 1-60 in "Full entry", one a page: the structures with atom labels
// (methanol's OH, ...) print like the others, each on its page.
TEST_F(PrintProgram, LabelledStructuresPrintEveryPage) {
    Program p(qvxdrv::FreshDir("printlabels"));
    ASSERT_TRUE(qvxdrv::StartOnSample(p, FooterIni(p)));
    HWND view = qvxdrv::OpenHit(p, "1", kWait);
    ASSERT_NE(nullptr, view) << "no record window";
    PostMessageA(view, WM_COMMAND, qvx::IDM_DISPLAYMASK1 + 2, 0);
    const std::string screen = qvxdrv::WaitRecordText(p, view, "Synonyms");
    ASSERT_NE(std::string::npos, screen.find("Synonyms"));
    // The shown record's words, for the script to find on its printed page.
    CreateDirectoryA((pdf_ + "\\out").c_str(), nullptr);
    ASSERT_TRUE(qvxdrv::WriteText(pdf_ + "\\out\\labels60.screen.txt", screen));
    Before before(pdf_, p);
    PostMessageA(view, WM_COMMAND, qvx::IDM_PRINT, 0);
    HWND dlg = p.WaitDialog(kPages, kWait);
    ASSERT_NE(nullptr, dlg);
    PrintPages(p, dlg, "1", "60");
    EXPECT_TRUE(p.WaitLog("print run ended", 60000));
    EXPECT_TRUE(KeepNewPdf(pdf_, before, "labels60", 90000)) << "no PDF in " << pdf_;
    EXPECT_EQ(60u, StartedPages(p) - before.pages);
    qvxdrv::ExitThroughMenu(p);
}

// The clipboard's metafile after Copy Picture: its bits, empty when none came.
std::string CopiedPicture(HWND view) {
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    PostMessageA(view, WM_COMMAND, qvx::IDM_COPYPICTURE, 0);
    if (!qvxdrv::WaitTrue([] { return IsClipboardFormatAvailable(CF_METAFILEPICT) != 0; }, kWait)) return "";
    std::string bits;
    if (!OpenClipboard(nullptr)) return "";
    if (HANDLE h = GetClipboardData(CF_METAFILEPICT))
        if (const auto* mfp = static_cast<const METAFILEPICT*>(GlobalLock(h))) {
            bits.resize(GetMetaFileBitsEx(mfp->hMF, 0, nullptr));
            GetMetaFileBitsEx(mfp->hMF, UINT(bits.size()), &bits[0]);
            GlobalUnlock(h);
        }
    CloseClipboard();
    return bits;
}

// Printing other records leaves the shown record's picture in the viewer
// and for Copy Picture.
TEST_F(PrintProgram, ThePictureOfTheShownRecordStaysAfterAPrint) {
    Program p(qvxdrv::FreshDir("printpicture"));
    ASSERT_TRUE(qvxdrv::StartOnSample(p, FooterIni(p)));
    HWND view = qvxdrv::OpenHit(p, "10", kWait);
    ASSERT_NE(nullptr, view) << "no record window";
    PostMessageA(view, WM_COMMAND, qvx::IDM_PICTURETOOL, 0);
    ASSERT_NE(nullptr, p.WaitWindow("WMFViewer", kWait));
    const std::string shown = CopiedPicture(view);
    ASSERT_FALSE(shown.empty()) << "no picture copied";
    Before before(pdf_, p);
    PostMessageA(view, WM_COMMAND, qvx::IDM_PRINT, 0);
    HWND dlg = p.WaitDialog(kPages, kWait);
    ASSERT_NE(nullptr, dlg);
    PrintPages(p, dlg, "1", "2");
    EXPECT_TRUE(p.WaitLog("print command done", kWait));
    EXPECT_TRUE(KeepNewPdf(pdf_, before, "picture12")) << "no PDF in " << pdf_;
    EXPECT_NE(nullptr, p.WaitWindow("WMFViewer", kWait)) << "the viewer is gone";
    const std::string after = CopiedPicture(view);
    EXPECT_EQ(shown.size(), after.size()) << "another record's picture";
    EXPECT_TRUE(shown == after) << "another record's picture";
    qvxdrv::ExitThroughMenu(p);
}

// The combined edition: printing other blocks leaves the shown block's
// state, so its generics list (command 59) is still the shown entry's.
TEST_F(PrintProgram, TheShownBlockStaysAfterACombinedEditionPrint) {
    Program p(qvxdrv::FreshDir("printcombined"));
    const std::string ini = qvxdrv::BuildDataSetIni(
        qvxdrv::ReadText(qvxtest::SourcePath("tools/sample/combined.qds")), "print-combined",
        "Debug=yes\r\nShowSearchCompleteMsg=No\r\n");
    ASSERT_FALSE(ini.empty());
    ASSERT_TRUE(qvxdrv::StartOnSample(p, ini));
    HWND view = qvxdrv::OpenHit(p, "1", kWait);
    ASSERT_NE(nullptr, view) << "no record window";
    ASSERT_NE(std::string::npos, qvxdrv::WaitRecordText(p, view, "Ethanoic acid").find("Ethanoic acid"));
    Before before(pdf_, p);
    PostMessageA(view, WM_COMMAND, qvx::IDM_PRINT, 0);
    HWND dlg = p.WaitDialog(kPages, kWait);
    ASSERT_NE(nullptr, dlg);
    PrintPages(p, dlg, "4", "5");
    EXPECT_TRUE(p.WaitLog("print command done", kWait));
    EXPECT_TRUE(KeepNewPdf(pdf_, before, "combined45")) << "no PDF in " << pdf_;
    PostMessageA(view, WM_COMMAND, qvx::IDM_GENERICS, 0);
    dlg = p.WaitDialogCaption("Generics", kWait);
    ASSERT_NE(nullptr, dlg) << "no generics list for the shown entry";
    EXPECT_EQ((std::vector<std::string>{"Acetic acid, glacial", "Acetic acid solution 36%", "Vinegar essence"}),
              Program::ListItems(qvxdrv::FindChild(dlg, "ListBox")));
    ASSERT_TRUE(Program::Answer(dlg, IDCANCEL));
    ASSERT_TRUE(Program::WaitGone(dlg, kWait));
    qvxdrv::ExitThroughMenu(p);
}

TEST_F(PrintProgram, ContinuousPrintsEachRecordOnce) {
    Program p(qvxdrv::FreshDir("printcont"));
    ASSERT_TRUE(qvxdrv::StartOnSample(p, FooterIni(p)));
    PostMessageA(p.mainWindow(), WM_COMMAND, qvx::IDM_CONTINUOUS, 0);
    ASSERT_TRUE(p.WaitLog("continuous printing 1", kWait));
    Before before(pdf_, p);
    HWND dlg = OpenPrintDialog(p);
    ASSERT_NE(nullptr, dlg);
    PrintPages(p, dlg, "1", "12");
    EXPECT_TRUE(KeepNewPdf(pdf_, before, "continuous12")) << "no PDF in " << pdf_;
    qvxdrv::ExitThroughMenu(p);
}

TEST_F(PrintProgram, MarkedRecordsAloneAndTheSelection) {
    Program p(qvxdrv::FreshDir("printmarked"));
    ASSERT_TRUE(qvxdrv::StartOnSample(p, FooterIni(p)));
    HWND view = qvxdrv::OpenHit(p, "3", kWait);
    ASSERT_NE(nullptr, view) << "no record window";
    PostMessageA(view, WM_COMMAND, qvx::IDM_MARK, 0);
    ASSERT_TRUE(p.WaitLog("command 127", kWait));
    // The marked records: the range buttons say so, and only they print.
    Before before(pdf_, p);
    PostMessageA(view, WM_COMMAND, qvx::IDM_PRINT, 0);
    HWND dlg = p.WaitDialog(kPages, kWait);
    ASSERT_NE(nullptr, dlg);
    EXPECT_EQ("Marked records", Program::Text(GetDlgItem(dlg, kAll)));
    EXPECT_EQ("1", Program::Text(GetDlgItem(dlg, kTo)));
    qvxdrv::Click(GetDlgItem(dlg, kAll));
    ASSERT_TRUE(WaitChecked(dlg, kAll));
    ASSERT_TRUE(Program::Answer(dlg, IDOK));
    ASSERT_TRUE(Program::WaitGone(dlg, kWait));
    EXPECT_TRUE(KeepNewPdf(pdf_, before, "marked")) << "no PDF in " << pdf_;
    // The selection prints the current record of the hit list.
    PostMessageA(view, WM_COMMAND, qvx::IDM_PREVHIT, 0);
    ASSERT_TRUE(p.WaitLog("PREV", kWait));
    before = Before(pdf_, p);
    PostMessageA(view, WM_COMMAND, qvx::IDM_PRINT, 0);
    dlg = p.WaitDialog(kPages, kWait);
    ASSERT_NE(nullptr, dlg);
    qvxdrv::Click(GetDlgItem(dlg, kSelection));
    ASSERT_TRUE(WaitChecked(dlg, kSelection));
    ASSERT_TRUE(Program::Answer(dlg, IDOK));
    ASSERT_TRUE(Program::WaitGone(dlg, kWait));
    EXPECT_TRUE(KeepNewPdf(pdf_, before, "selection")) << "no PDF in " << pdf_;
    qvxdrv::ExitThroughMenu(p);
}

// A window's id, class and place in `dlg`, for failure messages.
std::string Describe(HWND w, HWND dlg) {
    const RECT r = qvxdrv::RectIn(w, dlg);
    return std::to_string(GetDlgCtrlID(w)) + " " + qvxdrv::ClassOf(w) + " \"" + Program::Text(w) + "\" (" +
           std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// With marks the Pages button names the marked records: its whole text is
// in view (as wide as the text in the dialog's font, "MS Shell Dlg" 8 pt,
// beside the button's circle), the from/to fields of its row stay inside
// the range group, and no other control lies over that row.
TEST_F(PrintProgram, TheMarkedRecordsRangeShowsItsWholeText) {
    Program p(qvxdrv::FreshDir("printmarkedtext"));
    ASSERT_TRUE(qvxdrv::StartOnSample(p, FooterIni(p)));
    HWND view = qvxdrv::OpenHit(p, "3", kWait);
    ASSERT_NE(nullptr, view) << "no record window";
    PostMessageA(view, WM_COMMAND, qvx::IDM_MARK, 0);
    ASSERT_TRUE(p.WaitLog("command 127", kWait));
    PostMessageA(view, WM_COMMAND, qvx::IDM_PRINT, 0);
    HWND dlg = p.WaitDialog(kPages, kWait);
    ASSERT_NE(nullptr, dlg);
    HWND pages = GetDlgItem(dlg, kPages);
    const std::string text = Program::Text(pages);
    EXPECT_EQ("Marked records from", text);

    HDC dc = GetDC(nullptr);
    HFONT font = CreateFontA(-MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH, "MS Shell Dlg");
    HGDIOBJ old = SelectObject(dc, font);
    SIZE z{};
    GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &z);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
    const RECT button = qvxdrv::RectIn(pages, dlg);
    EXPECT_GE(button.right - button.left, GetSystemMetrics(SM_CXMENUCHECK) + z.cx)
        << "the text is cut: " << Describe(pages, dlg) << ", the text " << z.cx << " wide";

    // The range group holds the button and the fields of its row.
    HWND group = GetDlgItem(dlg, 1072);
    ASSERT_NE(nullptr, group);
    const RECT g = qvxdrv::RectIn(group, dlg);
    for (int id : {kPages, 1089, kFrom, 1090, kTo}) {
        const RECT r = qvxdrv::RectIn(GetDlgItem(dlg, id), dlg);
        EXPECT_TRUE(r.left >= g.left && r.right <= g.right && r.top >= g.top && r.bottom <= g.bottom)
            << Describe(GetDlgItem(dlg, id), dlg) << " outside " << Describe(group, dlg);
    }
    // Nothing else lies over the row (a frame around it aside), and every
    // control is inside the dialog.
    RECT client;
    GetClientRect(dlg, &client);
    for (HWND c : qvxdrv::Children(dlg)) {
        if (!IsWindowVisible(c)) continue;
        RECT a = qvxdrv::RectIn(c, dlg), both;
        EXPECT_TRUE(a.left >= 0 && a.top >= 0 && a.right <= client.right && a.bottom <= client.bottom)
            << Describe(c, dlg) << " outside the dialog";
        const bool frame =
            qvxdrv::ClassOf(c) == "Button" && (GetWindowLongA(c, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
        for (int id : {kPages, 1089, kFrom, 1090, kTo}) {
            HWND w = GetDlgItem(dlg, id);
            RECT b = qvxdrv::RectIn(w, dlg);
            const bool around =
                frame && a.left <= b.left && a.right >= b.right && a.top <= b.top && a.bottom >= b.bottom;
            if (c != w && !around) {
                EXPECT_FALSE(IntersectRect(&both, &a, &b)) << Describe(c, dlg) << " over " << Describe(w, dlg);
            }
        }
    }
    qvxdrv::WaitSettled(dlg);
    EXPECT_FALSE(qvxdrv::SaveShot(dlg, "printdialog-marked").empty());
    ASSERT_TRUE(Program::Answer(dlg, IDCANCEL));
    ASSERT_TRUE(Program::WaitGone(dlg, kWait));
    qvxdrv::ExitThroughMenu(p);
}

TEST_F(PrintProgram, ACancelledRunLeavesNoPdfAndTheNextIsWhole) {
    Program p(qvxdrv::FreshDir("printcancel"));
    ASSERT_TRUE(qvxdrv::StartOnSample(p, FooterIni(p)));
    Before before(pdf_, p);
    HWND dlg = OpenPrintDialog(p);
    ASSERT_NE(nullptr, dlg);
    qvxdrv::Click(GetDlgItem(dlg, kAll));
    ASSERT_TRUE(WaitChecked(dlg, kAll));
    ASSERT_TRUE(Program::Answer(dlg, IDOK));
    // The progress box of the 196-record run: its Cancel button.
    HWND box = p.WaitWindow("QvxAbortBox", kWait);
    ASSERT_NE(nullptr, box) << "no progress box";
    EXPECT_TRUE(p.WaitLog("Print rec=3,", kWait));
    qvxdrv::Click(GetDlgItem(box, IDCANCEL));
    EXPECT_TRUE(p.WaitLog("print run stopped early", kWait));
    EXPECT_FALSE(KeepNewPdf(pdf_, before, "cancelled", 8000)) << "a cancelled run made a PDF";
    // The next run prints all its pages.
    before = Before(pdf_, p);
    dlg = OpenPrintDialog(p);
    ASSERT_NE(nullptr, dlg);
    PrintPages(p, dlg, "1", "2");
    EXPECT_TRUE(p.WaitLog("print run ended", kWait));
    EXPECT_TRUE(KeepNewPdf(pdf_, before, "aftercancel")) << "no PDF after the cancelled run";
    qvxdrv::ExitThroughMenu(p);
}

TEST_F(PrintProgram, LandscapeFromPageSetupGivesAWidePage) {
    Program p(qvxdrv::FreshDir("printlandscape"));
    ASSERT_TRUE(qvxdrv::StartOnSample(p, FooterIni(p)));
    PostMessageA(p.mainWindow(), WM_COMMAND, qvx::IDM_PAGESETUP, 0);
    // Page Setup's orientation buttons: 1056 portrait, 1057 landscape.
    HWND dlg = p.WaitDialog(1057, kWait);
    ASSERT_NE(nullptr, dlg) << "no Page Setup dialog";
    qvxdrv::Click(GetDlgItem(dlg, 1057));
    EXPECT_TRUE(WaitChecked(dlg, 1057));
    qvxdrv::SaveShot(dlg, "pagesetup");
    ASSERT_TRUE(Program::Answer(dlg, IDOK));
    ASSERT_TRUE(Program::WaitGone(dlg, kWait));
    EXPECT_TRUE(p.WaitLog("print.c setup: devnames=1,devmode=1", kWait));
    Before before(pdf_, p);
    dlg = OpenPrintDialog(p);
    ASSERT_NE(nullptr, dlg);
    PrintPages(p, dlg, "1", "1");
    EXPECT_TRUE(KeepNewPdf(pdf_, before, "landscape")) << "no PDF in " << pdf_;
    qvxdrv::ExitThroughMenu(p);
}

// Print Setup (command 115): margins typed in inches; OK brings them into
// the formatter's printed page.
void SetMargins(Program& p, const char* left, bool inch = true, const char* topAndBottom = "0.5") {
    PostMessageA(p.mainWindow(), WM_COMMAND, qvx::IDM_PRINTSETUP, 0);
    HWND dlg = p.WaitDialog(101, kWait);
    ASSERT_NE(nullptr, dlg) << "no Print Setup dialog";
    qvxdrv::Click(GetDlgItem(dlg, inch ? 121 : 120));
    ASSERT_TRUE(WaitChecked(dlg, inch ? 121 : 120));
    for (int id : {101, 102, 103, 104})
        ASSERT_TRUE(p.SetItemText(dlg, id, id == 101 ? left : id >= 103 ? topAndBottom : "0.5"));
    ASSERT_TRUE(Program::Answer(dlg, IDOK));
    ASSERT_TRUE(Program::WaitGone(dlg, kWait));
    ASSERT_TRUE(p.WaitLog("print page margins set", kWait));
}

// The record margins live in WIN.INI (the sample's preferences file),
// shared by the prefix: removed before and after.
void ForgetMargins() {
    for (const char* key : {"Units", "Left", "Right", "Top", "Bottom"})
        WriteProfileStringA("QVX - TextSearchPrefs", key, nullptr);
}

TEST_F(PrintProgram, PrintSetupMarginsMoveThePrintedText) {
    ForgetMargins();
    struct Forget {
        ~Forget() { ForgetMargins(); }
    } forget;
    Program p(qvxdrv::FreshDir("printmargins"));
    ASSERT_TRUE(qvxdrv::StartOnSample(p, FooterIni(p)));
    // A margin that is no number is refused and the dialog stays.
    PostMessageA(p.mainWindow(), WM_COMMAND, qvx::IDM_PRINTSETUP, 0);
    HWND dlg = p.WaitDialog(101, kWait);
    ASSERT_NE(nullptr, dlg) << "no Print Setup dialog";
    EXPECT_EQ("1.0", Program::Text(GetDlgItem(dlg, 101)));  // no stored margins
    EXPECT_TRUE(Program::Checked(dlg, 121));
    // Centimetres convert the typed inches.
    qvxdrv::Click(GetDlgItem(dlg, 120));
    EXPECT_TRUE(qvxdrv::WaitText(GetDlgItem(dlg, 101), "2.54")) << Program::Text(GetDlgItem(dlg, 101));
    qvxdrv::Click(GetDlgItem(dlg, 121));
    EXPECT_TRUE(qvxdrv::WaitText(GetDlgItem(dlg, 101), "1.00")) << Program::Text(GetDlgItem(dlg, 101));
    qvxdrv::SaveShot(dlg, "printsetup");
    ASSERT_TRUE(p.SetItemText(dlg, 101, "1.2.3"));
    PostMessageA(dlg, WM_COMMAND, IDOK, 0);
    EXPECT_EQ("Field must be numeric", p.AnswerBoxText("numeric", IDOK, kWait));
    ASSERT_TRUE(IsWindow(dlg));
    ASSERT_TRUE(Program::Answer(dlg, IDCANCEL));
    ASSERT_TRUE(Program::WaitGone(dlg, kWait));

    for (const char* left : {"0", "1"}) {
        SetMargins(p, left);
        Before before(pdf_, p);
        HWND pd = OpenPrintDialog(p);
        ASSERT_NE(nullptr, pd);
        PrintPages(p, pd, "1", "1");
        EXPECT_TRUE(KeepNewPdf(pdf_, before, std::string("left") + left)) << "no PDF in " << pdf_;
    }
    qvxdrv::ExitThroughMenu(p);
}

// Top and bottom margins of 14 cm leave an A4 page no room between its
// header and footer: nothing is printed, and the program says so.
TEST_F(PrintProgram, MarginsThatLeaveNoRoomAreRefused) {
    ForgetMargins();
    struct Forget {
        ~Forget() { ForgetMargins(); }
    } forget;
    Program p(qvxdrv::FreshDir("printnoroom"));
    ASSERT_TRUE(qvxdrv::StartOnSample(p, FooterIni(p)));
    SetMargins(p, "2", false, "14");
    Before before(pdf_, p);
    HWND pd = OpenPrintDialog(p);
    ASSERT_NE(nullptr, pd);
    PrintPages(p, pd, "1", "2");
    HWND box = p.WaitBoxText("no room", kWait);
    ASSERT_NE(nullptr, box) << "no message 96";
    EXPECT_TRUE(p.Windows("QvxAbortBox").empty()) << "the Printing box stays behind the refusal";
    EXPECT_EQ("The printer's page has no room for a line of text: nothing was printed.", Program::BoxText(box));
    ASSERT_TRUE(Program::Answer(box, IDOK));
    EXPECT_TRUE(p.WaitLog("print command done", kWait));
    EXPECT_EQ(0u, StartedPages(p) - before.pages);
    EXPECT_FALSE(KeepNewPdf(pdf_, before, "noroom", 8000)) << "a PDF of the refused print";
    qvxdrv::ExitThroughMenu(p);
}

// Text and pictures both off: nothing to print, and the program says so
// before any dialog.
TEST_F(PrintProgram, TextAndPicturesOffSayNothingIsPrinted) {
    Program p(qvxdrv::FreshDir("printnothing"));
    ASSERT_TRUE(qvxdrv::StartOnSample(p, FooterIni(p)));
    PostMessageA(p.mainWindow(), WM_COMMAND, qvx::IDM_INCLUDETEXT, 0);
    ASSERT_TRUE(p.WaitLog("include text 0", kWait));
    PostMessageA(p.mainWindow(), WM_COMMAND, qvx::IDM_INCLUDEPICTURES, 0);
    ASSERT_TRUE(p.WaitLog("include pictures 0", kWait));
    PostMessageA(p.mainWindow(), WM_COMMAND, qvx::IDM_PRINT, 0);
    EXPECT_EQ("Nothing is chosen to print: turn on Include Text or Include Pictures in the Options menu.",
              p.AnswerBoxText("print", IDOK, kWait));
    EXPECT_EQ(nullptr, p.WaitDialog(kPages, 1000)) << "a Print dialog after the message";
    qvxdrv::ExitThroughMenu(p);
}

TEST_F(PrintProgram, PrintMethodThreeGivesPlainPages) {
    Program p(qvxdrv::FreshDir("printplain"));
    ASSERT_TRUE(qvxdrv::StartOnSample(p, FooterIni(p, "PrintMethod=3\r\n")));
    Before before(pdf_, p);
    HWND dlg = OpenPrintDialog(p);
    ASSERT_NE(nullptr, dlg);
    PrintPages(p, dlg, "1", "2");
    EXPECT_TRUE(KeepNewPdf(pdf_, before, "plain12")) << "no PDF in " << pdf_;
    qvxdrv::ExitThroughMenu(p);
}

TEST_F(PrintProgram, TheHistoryPrintsAsStrategy) {
    Program p(qvxdrv::FreshDir("printhist"));
    ASSERT_TRUE(qvxdrv::StartOnSample(p, FooterIni(p)));
    // One search, so that the history has a line.
    std::vector<qvxdrv::SearchScreenRow> rows = qvxdrv::SearchRows(p.mainWindow());
    ASSERT_FALSE(rows.empty());
    qvxdrv::TypeText(rows[0].edit, "water");
    ASSERT_TRUE(qvxdrv::RunSearch(p, kWait));
    // The search's completion box.
    p.AnswerNextBox(IDOK, 5000);
    // The Print dialog first, without page numbers or a selection; Cancel
    // prints nothing.
    Before before(pdf_, p);
    PostMessageA(p.mainWindow(), WM_COMMAND, qvx::IDM_PRINTHISTORY, 0);
    HWND dlg = p.WaitDialog(kPages, kWait);
    ASSERT_NE(nullptr, dlg) << "no Print dialog";
    EXPECT_FALSE(Program::Enabled(dlg, kPages));
    EXPECT_FALSE(Program::Enabled(dlg, kSelection));
    qvxdrv::SaveShot(dlg, "printhistory-dialog");
    ASSERT_TRUE(Program::Answer(dlg, IDCANCEL));
    ASSERT_TRUE(Program::WaitGone(dlg, kWait));
    EXPECT_TRUE(p.WaitLog("print history: no print", kWait));
    EXPECT_FALSE(KeepNewPdf(pdf_, before, "history-cancelled", 6000)) << "Cancel printed the history";
    PostMessageA(p.mainWindow(), WM_COMMAND, qvx::IDM_PRINTHISTORY, 0);
    dlg = p.WaitDialog(kPages, kWait);
    ASSERT_NE(nullptr, dlg) << "no Print dialog";
    ASSERT_TRUE(Program::Answer(dlg, IDOK));
    ASSERT_TRUE(Program::WaitGone(dlg, kWait));
    EXPECT_TRUE(KeepNewPdf(pdf_, before, "history")) << "no PDF in " << pdf_;
    qvxdrv::SaveShot(nullptr, "printhistory");
    qvxdrv::ExitThroughMenu(p);
}

// Without any printer, the reports' Print Setup says so and opens no
// dialog; the program goes on. Printers of other runs come and go in the
// build's prefix: tests/scripts/noprinter_wine.sh runs this in a prefix that
// has none and sets QVX_NO_PRINTER.
TEST(PrintNoPrinter, ReportPrintSetupSaysNoPrinterIsAvailable) {
    const char* none = std::getenv("QVX_NO_PRINTER");
    if (!none || !*none) GTEST_SKIP() << "printers may be installed: tests/scripts/noprinter_wine.sh runs this";
    DWORD need = 0, count = 0;
    EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, nullptr, 0, &need, &count);
    ASSERT_EQ(0u, need) << "this prefix has a printer";
    Program p(qvxdrv::FreshDir("noprinter"));
    ASSERT_TRUE(qvxdrv::StartOnSample(p));
    PostMessageA(p.mainWindow(), WM_COMMAND, qvx::IDM_REPORTSETUP, 0);
    HWND box = p.WaitBoxText("No printer is available", kWait);
    ASSERT_NE(nullptr, box) << "no message 79";
    qvxdrv::SaveShot(box, "noprinter");
    EXPECT_EQ("No printer is available. Install a printer and try again.", Program::BoxText(box));
    ASSERT_TRUE(Program::Answer(box, IDOK));
    ASSERT_TRUE(Program::WaitGone(box, kWait));
    EXPECT_EQ(nullptr, p.WaitBox(1000)) << "a dialog after the message";
    qvxdrv::ExitThroughMenu(p);
}

// A report section: Name sorted, Formula, Weight right-aligned, a dated
// header and page numbers; in the preferences file the program reads
// (WIN.INI) and in `file` for qvxq.exe, removed from WIN.INI at the end.
using ReportKeys = std::vector<std::pair<const char*, const char*>>;
const ReportKeys kCompoundsReport = {
    {"Field1", "Name,Arial,10,4320,0,1"},
    {"Field2", "Formula,Arial,10,1800,0,0"},
    {"Field3", "Weight,Arial,10,1080,512,0"},
    {"Header", "Compounds <dd/mm/yy>"},
    {"HeadNums", "YES"},
};

struct PrintedReportSection {
    explicit PrintedReportSection(const std::string& file, const ReportKeys& keys = kCompoundsReport) {
        for (const auto& kv : keys) {
            WritePrivateProfileStringA("QVX REPORT2", kv.first, kv.second, "win.ini");
            WritePrivateProfileStringA("QVX REPORT2", kv.first, kv.second, file.c_str());
        }
    }
    ~PrintedReportSection() { WritePrivateProfileStringA("QVX REPORT2", nullptr, nullptr, "win.ini"); }
};

// Report printing (Print Report, Print Hit List): the program on the
// sample with the report section; Open posts the command and gives its
// Print dialog.
class ReportPrintProgram : public PrintProgram {
protected:
    HWND Open(const std::string& name, unsigned cmd, const ReportKeys& keys = kCompoundsReport,
              const std::string& ini = "") {
        if (!Start(name, keys, ini)) return nullptr;
        PostMessageA(p_->mainWindow(), WM_COMMAND, cmd, 0);
        return p_->WaitDialog(kPages, kWait);
    }
    bool Start(const std::string& name, const ReportKeys& keys = kCompoundsReport, const std::string& ini = "") {
        dir_ = qvxdrv::FreshDir(name);
        section_.reset(new PrintedReportSection(dir_ + "prefs.ini", keys));
        p_.reset(new Program(dir_));
        if (!qvxdrv::StartOnSample(*p_, ini.empty() ? FooterIni(*p_) : ini)) return false;
        before_ = Before(pdf_, *p_);
        return true;
    }
    // Print Report of hits 1 to 3 with the sample's section and one key more.
    void PrintThreeWith(const std::string& name, const char* key, const char* value) {
        ReportKeys keys = kCompoundsReport;
        keys.push_back({key, value});
        HWND dlg = Open(name, qvx::IDM_REPORTPRINT, keys);
        ASSERT_NE(nullptr, dlg) << "no Print dialog";
        PrintPages(*p_, dlg, "1", "3");
    }
    void TearDown() override {
        p_.reset();
        section_.reset();
    }
    std::string dir_;
    std::unique_ptr<PrintedReportSection> section_;
    std::unique_ptr<Program> p_;
    Before before_;
};

// The report of all records: the Print dialog, then the question about the
// 196 records; the PDF is kept with qvxq.exe's text export of the same
// section (out/report.txt) for the script to compare the order of names.
TEST_F(ReportPrintProgram, AllRecordsAskFirstAndPrintInReportOrder) {
    HWND dlg = Open("printreport", qvx::IDM_REPORTPRINT);
    Program& p = *p_;
    ASSERT_NE(nullptr, dlg) << "no Print dialog";
    // The range buttons name hits.
    EXPECT_EQ("All hits", Program::Text(GetDlgItem(dlg, kAll)));
    EXPECT_EQ("Current record", Program::Text(GetDlgItem(dlg, kSelection)));
    EXPECT_EQ("Hits", Program::Text(GetDlgItem(dlg, kPages)));
    EXPECT_EQ("1", Program::Text(GetDlgItem(dlg, kFrom)));
    EXPECT_EQ("196", Program::Text(GetDlgItem(dlg, kTo)));
    qvxdrv::SaveShot(dlg, "printreport-dialog");
    qvxdrv::Click(GetDlgItem(dlg, kAll));
    ASSERT_TRUE(WaitChecked(dlg, kAll));
    ASSERT_TRUE(Program::Answer(dlg, IDOK));
    ASSERT_TRUE(Program::WaitGone(dlg, kWait));
    EXPECT_EQ("There are 196 records. Do you wish to continue?", p.AnswerBoxText("records", IDYES, kWait));
    EXPECT_TRUE(KeepNewPdf(pdf_, before_, "report", 90000)) << "no PDF in " << pdf_;
    DWORD code = 99;
    const std::string want = qvxdrv::RunCapture("\"" + qvxdrv::BinDir() + "qvxq.exe\" report \"" +
                                                    qvxdrv::SampleIniPath() + "\" --prefs \"" + dir_ + "prefs.ini\"",
                                                "", &code);
    EXPECT_EQ(0u, code);
    EXPECT_EQ(0u, want.find("Name|Formula|Weight\n")) << want.substr(0, 100);
    EXPECT_TRUE(qvxdrv::WriteText(pdf_ + "\\out\\report.txt", want));
    qvxdrv::ExitThroughMenu(p);
}

// The report's progress box names the page; its Cancel ends the run with
// no PDF, and the next run prints whole.
TEST_F(ReportPrintProgram, ACancelledReportLeavesNoPdfAndTheNextIsWhole) {
    HWND dlg = Open("printreportcancel", qvx::IDM_REPORTPRINT);
    Program& p = *p_;
    ASSERT_NE(nullptr, dlg) << "no Print dialog";
    qvxdrv::Click(GetDlgItem(dlg, kAll));
    ASSERT_TRUE(WaitChecked(dlg, kAll));
    ASSERT_TRUE(Program::Answer(dlg, IDOK));
    ASSERT_TRUE(Program::WaitGone(dlg, kWait));
    EXPECT_EQ("There are 196 records. Do you wish to continue?", p.AnswerBoxText("records", IDYES, kWait));
    HWND box = p.WaitWindow("QvxAbortBox", kWait);
    ASSERT_NE(nullptr, box) << "no progress box";
    EXPECT_TRUE(qvxdrv::WaitTrue([&] {
        for (HWND c : qvxdrv::Children(box))
            if (Program::Text(c).rfind("Printing Page ", 0) == 0) return true;
        return false;
    })) << "no page in the progress box";
    qvxdrv::Click(GetDlgItem(box, IDCANCEL));
    EXPECT_TRUE(p.WaitLog("report print cancelled", 30000));
    EXPECT_TRUE(Program::WaitGone(box, kWait));
    EXPECT_FALSE(KeepNewPdf(pdf_, before_, "reportcancelled", 8000)) << "a cancelled report made a PDF";
    before_ = Before(pdf_, p);
    PostMessageA(p.mainWindow(), WM_COMMAND, qvx::IDM_REPORTPRINT, 0);
    dlg = p.WaitDialog(kPages, kWait);
    ASSERT_NE(nullptr, dlg);
    PrintPages(p, dlg, "1", "3");
    EXPECT_TRUE(KeepNewPdf(pdf_, before_, "reportafter")) << "no PDF after the cancelled report";
    qvxdrv::ExitThroughMenu(p);
}

// Print Hit List takes its columns from PRINTREPORTLIST (Name, CAS number),
// not from the report section; hits 1 to 3 ask nothing. The records' Print
// dialog afterwards has its own labels again.
TEST_F(ReportPrintProgram, HitListTakesItsOwnColumns) {
    HWND dlg = Open("printhitlist", qvx::IDM_PRINTREPORT);
    Program& p = *p_;
    ASSERT_NE(nullptr, dlg) << "no Print dialog";
    PrintPages(p, dlg, "1", "3");
    EXPECT_TRUE(p.WaitLog("printing hit list", kWait));
    EXPECT_EQ(nullptr, p.WaitBoxText("records", 1000));
    EXPECT_TRUE(KeepNewPdf(pdf_, before_, "hitlist")) << "no PDF in " << pdf_;
    // The records' Print dialog keeps its own labels.
    dlg = OpenPrintDialog(p);
    ASSERT_NE(nullptr, dlg);
    EXPECT_EQ("All", Program::Text(GetDlgItem(dlg, kAll)));
    ASSERT_TRUE(Program::Answer(dlg, IDCANCEL));
    ASSERT_TRUE(Program::WaitGone(dlg, kWait));
    qvxdrv::ExitThroughMenu(p);
}

// A top margin that leaves the page no room: the program says so before
// the document starts, and no PDF comes.
TEST_F(ReportPrintProgram, MarginsWithoutRoomStartNoDocument) {
    ASSERT_NO_FATAL_FAILURE(PrintThreeWith("printreport-top12", "Top", "12"));
    Program& p = *p_;
    HWND box = p.WaitBoxText("no room", kWait);
    ASSERT_NE(nullptr, box) << "no message 96";
    EXPECT_TRUE(p.Windows("QvxAbortBox").empty()) << "the Printing box stays behind the refusal";
    qvxdrv::SaveShot(box, "printreport-noroom");
    EXPECT_EQ("The printer's page has no room for a line of text: nothing was printed.", Program::BoxText(box));
    ASSERT_TRUE(Program::Answer(box, IDOK));
    ASSERT_TRUE(Program::WaitGone(box, kWait));
    EXPECT_FALSE(KeepNewPdf(pdf_, before_, "noroom", 5000)) << "a PDF came of a refused page";
    qvxdrv::ExitThroughMenu(p);
}

// Structure cells on paper: hits 152 to 155 (calcium chloride, the
// hydroxides, calcium carbonate) with their structures, the sample's
// structure files beside the program; the PDF is kept as
// out/structures.pdf for the script (and for a look at its pages).
TEST_F(ReportPrintProgram, StructureCellsOfSalts) {
    const ReportKeys keys = {{"Field1", "Name,Arial,10,2880,0,0"}, {"Field2", "[STRUCTURE],Arial,10,2880,0,0"}};
    dir_ = qvxdrv::FreshDir("printreport-structures");
    const std::string sample = qvxdrv::SampleIniPath();
    const std::string data = sample.substr(0, sample.find_last_of("\\/") + 1);
    for (const char* f : {"compounds.dat", "compounds.idx"})
        ASSERT_TRUE(CopyFileA((data + f).c_str(), (dir_ + f).c_str(), FALSE)) << f;
    section_.reset(new PrintedReportSection(dir_ + "prefs.ini", keys));
    p_.reset(new Program(dir_));
    ASSERT_TRUE(qvxdrv::StartOnSample(*p_, FooterIni(*p_)));
    before_ = Before(pdf_, *p_);
    PostMessageA(p_->mainWindow(), WM_COMMAND, qvx::IDM_REPORTPRINT, 0);
    HWND dlg = p_->WaitDialog(kPages, kWait);
    ASSERT_NE(nullptr, dlg) << "no Print dialog";
    PrintPages(*p_, dlg, "152", "155");
    EXPECT_TRUE(KeepNewPdf(pdf_, before_, "structures")) << "no PDF in " << pdf_;
    qvxdrv::ExitThroughMenu(*p_);
}

// "MaxPrintRecs" past int's range is the largest count: three hits print
// without a question.
TEST_F(ReportPrintProgram, MaxPrintRecsPastIntAsksNothing) {
    ASSERT_NO_FATAL_FAILURE(PrintThreeWith("printreport-maxrecs", "MaxPrintRecs", "2147483648"));
    Program& p = *p_;
    EXPECT_TRUE(KeepNewPdf(pdf_, before_, "maxrecs")) << "no PDF in " << pdf_;
    EXPECT_EQ(nullptr, p.WaitBoxText("records", 500)) << "asked about 3 records";
    qvxdrv::ExitThroughMenu(p);
}

// The combined edition's report prints its melting points with the degree
// sign and optical rotations with the word alpha (the script reads them
// back from out/combined-report.pdf).
TEST_F(ReportPrintProgram, CombinedEditionDegreeSigns) {
    const std::string ini = qvxdrv::BuildDataSetIni(
        qvxdrv::ReadText(qvxtest::SourcePath("tools/sample/combined.qds")), "combined-report-set",
        "Debug=yes\r\nNameSearch=No\r\n");
    ASSERT_FALSE(ini.empty());
    const ReportKeys keys = {
        {"Field1", "Name,Arial,10,2400,0,0"},
        {"Field2", "Melting point,Arial,10,2000,0,0"},
        {"Field3", "Optical rotation,Arial,10,2800,0,0"},
        {"Header", "Combined"},
    };
    HWND dlg = Open("printreport-combined", qvx::IDM_REPORTPRINT, keys, ini);
    Program& p = *p_;
    ASSERT_NE(nullptr, dlg) << "no Print dialog";
    EXPECT_EQ("14", Program::Text(GetDlgItem(dlg, kTo)));
    qvxdrv::Click(GetDlgItem(dlg, kAll));
    ASSERT_TRUE(WaitChecked(dlg, kAll));
    ASSERT_TRUE(Program::Answer(dlg, IDOK));
    ASSERT_TRUE(Program::WaitGone(dlg, kWait));
    EXPECT_TRUE(KeepNewPdf(pdf_, before_, "combined-report")) << "no PDF in " << pdf_;
    qvxdrv::ExitThroughMenu(p);
}

std::string ReportKey(const char* key) {
    char buf[160] = "";
    GetProfileStringA("QVX REPORT2", key, "", buf, sizeof buf);
    return buf;
}

// Hit 1's record window with the print preview shown, its record count
// answered and its first paint done; nullptr when a step did not come.
HWND ShowPreview(Program& p) {
    HWND view = qvxdrv::OpenHit(p, "1", kWait);
    if (!view) return nullptr;
    PostMessageA(view, WM_COMMAND, qvx::IDM_REPORTSCREEN, 0);
    EXPECT_EQ("There are 196 records. Do you wish to continue?", p.AnswerBoxText("records", IDYES, kWait));
    if (!qvxdrv::WaitText(view, "Print Preview", kWait) || !p.WaitLog("CompleteScreenRepaint=1", kWait))
        return nullptr;
    return view;
}

// The preview's Name column (its key 3 inches wide) once its right edge
// shows at x; false when it does not within the time.
bool NameEdgeAt(HWND view, int x, int y0, int y1) {
    const qvxdrv::Shot s = qvxdrv::CaptureWhen(view, [&](const qvxdrv::Shot& shot) {
        const std::vector<int> l = qvxdrv::VerticalLines(shot, y0, y1);
        return l.size() >= 2 && std::abs(l[1] - x) <= 2;
    });
    const std::vector<int> l = qvxdrv::VerticalLines(s, y0, y1);
    return l.size() >= 2 && std::abs(l[1] - x) <= 2;
}

// Whether the record window is in front once the run's boxes have gone.
::testing::AssertionResult InFront(Program& p, HWND view) {
    if (!qvxdrv::WaitTrue([&] { return p.Windows("QvxAbortBox").empty(); }, kWait))
        return ::testing::AssertionFailure() << "the Printing box stays";
    Sleep(500);
    HWND front = GetForegroundWindow();
    if (front == GetAncestor(view, GA_ROOT)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "in front: " << qvxdrv::ClassOf(front) << " \"" << Program::Text(front)
                                         << "\"";
}

// Print Report from the print preview leaves the preview its own measures
// and the record window in front: a column's edge dragged an inch after
// the print writes an inch more; the same after a print refused for its
// margins (message 96, the Printing box gone before it).
TEST_F(ReportPrintProgram, PreviewTakesADraggedEdgeAfterPrintReport) {
    ASSERT_TRUE(Start("printreport-preview"));
    Program& p = *p_;
    HWND view = ShowPreview(p);
    ASSERT_NE(nullptr, view) << "no preview";
    RECT c;
    GetClientRect(view, &c);
    const int y0 = c.bottom / 2, y1 = c.bottom - 20;
    ASSERT_TRUE(NameEdgeAt(view, 288, y0, y1)) << "Name not 3 inches wide";

    PostMessageA(view, WM_COMMAND, qvx::IDM_REPORTPRINT, 0);
    HWND dlg = p.WaitDialog(kPages, kWait);
    ASSERT_NE(nullptr, dlg) << "no Print dialog";
    PrintPages(p, dlg, "1", "3");
    EXPECT_TRUE(KeepNewPdf(pdf_, before_, "preview-report")) << "no PDF in " << pdf_;
    EXPECT_TRUE(InFront(p, view));
    qvxdrv::SaveShot(nullptr, "printreport-preview-after");
    ASSERT_TRUE(NameEdgeAt(view, 288, y0, y1)) << "the preview moved its columns";
    ASSERT_TRUE(qvxdrv::Drag(view, 288, y0, 384, y0));
    EXPECT_TRUE(qvxdrv::WaitTrue([] { return ReportKey("Field1") != "Name,Arial,10,4320,0,1"; }, kWait));
    EXPECT_EQ("Name,Arial,10,5760,0,1", ReportKey("Field1"));
    EXPECT_TRUE(NameEdgeAt(view, 384, y0, y1));

    WritePrivateProfileStringA("QVX REPORT2", "Top", "12", "win.ini");
    PostMessageA(view, WM_COMMAND, qvx::IDM_REPORTPRINT, 0);
    dlg = p.WaitDialog(kPages, kWait);
    ASSERT_NE(nullptr, dlg) << "no Print dialog";
    PrintPages(p, dlg, "1", "3");
    HWND box = p.WaitBoxText("no room", kWait);
    ASSERT_NE(nullptr, box) << "no message 96";
    EXPECT_TRUE(p.Windows("QvxAbortBox").empty()) << "the Printing box stays behind the refusal";
    qvxdrv::SaveShot(nullptr, "printreport-preview-refused");
    ASSERT_TRUE(Program::Answer(box, IDOK));
    ASSERT_TRUE(Program::WaitGone(box, kWait));
    EXPECT_TRUE(InFront(p, view));
    ASSERT_TRUE(NameEdgeAt(view, 384, y0, y1)) << "the preview moved its columns";
    // The preview shown again after the drag breaks its pages on the usual margin.
    WritePrivateProfileStringA("QVX REPORT2", "Top", nullptr, "win.ini");
    ASSERT_TRUE(qvxdrv::Drag(view, 384, y0, 336, y0));
    EXPECT_TRUE(qvxdrv::WaitTrue([] { return ReportKey("Field1") != "Name,Arial,10,5760,0,1"; }, kWait));
    EXPECT_EQ("Name,Arial,10,5040,0,1", ReportKey("Field1"));
    EXPECT_TRUE(NameEdgeAt(view, 336, y0, y1));
    qvxdrv::SaveShot(view, "printreport-preview-dragged");
    qvxdrv::ExitThroughMenu(p);
}

const char kOutputRunning[] = "A print or export is running. Wait until it has ended, or cancel it.";

struct OutputTry {
    bool toView;
    unsigned cmd;
};

// While a run is on (its Printing box up), the program's windows take no
// input but the box's, and the commands tried, sent to the main or the
// record window, are refused with a message (no Print dialog comes
// instead); exit asks first. Each try is taken where the run lets messages
// through: between records, or between a report's pages.
void TryOthersDuringTheRun(Program& p, HWND view, std::initializer_list<OutputTry> tries) {
    HWND box = p.WaitWindow("QvxAbortBox", kWait);
    ASSERT_NE(nullptr, box) << "no Printing box";
    EXPECT_FALSE(IsWindowEnabled(p.mainWindow()));
    EXPECT_FALSE(IsWindowEnabled(view));
    EXPECT_TRUE(IsWindowEnabled(box));
    qvxdrv::SaveShot(nullptr, "print-second-output");
    for (const OutputTry& t : tries) {
        SCOPED_TRACE(t.cmd);
        PostMessageA(t.toView ? view : p.mainWindow(), WM_COMMAND, t.cmd, 0);
        EXPECT_EQ(kOutputRunning, p.AnswerBoxText("is running", IDOK, 5000));
    }
    PostMessageA(p.mainWindow(), WM_COMMAND, qvx::IDM_EXIT, 0);
    EXPECT_NE("", p.AnswerBoxText("print run is in progress", IDNO, 5000));
    EXPECT_TRUE(p.Running());
    EXPECT_EQ(nullptr, p.WaitDialog(kPages, 200)) << "a second Print dialog";
}

// A second output while Print Report prints 196 records from the record
// window: refused, and the report's PDF has every page it started, each
// with its title row (the script reads them).
TEST_F(ReportPrintProgram, NoSecondOutputWhileAReportPrints) {
    // Cells of 24 points: a dozen pages, each break a place for a try.
    const ReportKeys keys = {
        {"Field1", "Name,Arial,24,4320,0,1"},
        {"Field2", "Formula,Arial,24,2520,0,0"},
        {"Field3", "Weight,Arial,24,1800,512,0"},
        {"Header", "Compounds <dd/mm/yy>"},
        {"HeadNums", "YES"},
    };
    ASSERT_TRUE(Start("printreport-second", keys));
    Program& p = *p_;
    HWND view = qvxdrv::OpenHit(p, "1", kWait);
    ASSERT_NE(nullptr, view) << "no record window";
    PostMessageA(view, WM_COMMAND, qvx::IDM_REPORTPRINT, 0);
    HWND dlg = p.WaitDialog(kPages, kWait);
    ASSERT_NE(nullptr, dlg) << "no Print dialog";
    qvxdrv::Click(GetDlgItem(dlg, kAll));
    ASSERT_TRUE(WaitChecked(dlg, kAll));
    ASSERT_TRUE(Program::Answer(dlg, IDOK));
    ASSERT_TRUE(Program::WaitGone(dlg, kWait));
    EXPECT_EQ("There are 196 records. Do you wish to continue?", p.AnswerBoxText("records", IDYES, kWait));
    ASSERT_NO_FATAL_FAILURE(TryOthersDuringTheRun(
        p, view, {{false, qvx::IDM_REPORTPRINT}, {false, qvx::IDM_PRINT}, {true, qvx::IDM_REPORTEXPORT}}));
    EXPECT_TRUE(KeepNewPdf(pdf_, before_, "report-second", 90000)) << "no PDF in " << pdf_;
    EXPECT_TRUE(InFront(p, view));
    EXPECT_TRUE(IsWindowEnabled(p.mainWindow()));
    EXPECT_TRUE(IsWindowEnabled(view));
    qvxdrv::ExitThroughMenu(p);
}

// The same while the record window prints hits 1 to 40, with the other
// output commands, the printer set-ups, the preview and the front screen.
TEST_F(PrintProgram, NoSecondOutputWhileRecordsPrint) {
    Program p(qvxdrv::FreshDir("printsecond"));
    ASSERT_TRUE(qvxdrv::StartOnSample(p, FooterIni(p)));
    HWND view = qvxdrv::OpenHit(p, "1", kWait);
    ASSERT_NE(nullptr, view) << "no record window";
    Before before(pdf_, p);
    PostMessageA(view, WM_COMMAND, qvx::IDM_PRINT, 0);
    HWND dlg = p.WaitDialog(kPages, kWait);
    ASSERT_NE(nullptr, dlg) << "no Print dialog";
    PrintPages(p, dlg, "1", "40");
    ASSERT_NO_FATAL_FAILURE(TryOthersDuringTheRun(
        p, view,
        {{false, qvx::IDM_REPORTPRINT}, {false, qvx::IDM_PRINT}, {true, qvx::IDM_PRINTREPORT},
         {true, qvx::IDM_REPORTEXPORT}, {true, qvx::IDM_EXPORTRECORDS}, {false, qvx::IDM_PRINTHISTORY},
         {true, qvx::IDM_PRINTSETUP}, {true, qvx::IDM_PAGESETUP}, {true, qvx::IDM_REPORTSCREEN},
         {false, qvx::IDM_FRONTSCREEN}}));
    EXPECT_TRUE(KeepNewPdf(pdf_, before, "records-second", 90000)) << "no PDF in " << pdf_;
    EXPECT_TRUE(InFront(p, view));
    qvxdrv::ExitThroughMenu(p);
}

}  // namespace
