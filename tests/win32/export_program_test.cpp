// Export Records (command 284) in the running program: four records marked
// through a bookmark file are exported instead of the hit list; the range
// dialog names them "Marked records" and starts on the current record. All
// of them as a text file holding exactly what qvxq.exe export writes for
// them, laid out as the print mask has them (labels whole, links as their
// text, the stored leading text gone), and as a document with every label,
// the records in order with their structures as pictures, one a page;
// marked records 2 to 3 alone; a cancelled range or save dialog writes
// nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "qvxdriver.h"

namespace {

using qvxdrv::Program;

std::string Qvxq(const std::string& args, const std::string& input = "") {
    DWORD code = 99;
    std::string out = qvxdrv::RunCapture(
        "\"" + qvxdrv::BinDir() + "qvxq.exe\" " + args, input, &code);
    EXPECT_EQ(0u, code) << args << ": " << out;
    return out;
}

// The save dialog of the export: file type `type` (1 document, 2 text) and
// the name, then OK.
bool AnswerSave(HWND owner, int type, const std::string& path) {
    HWND f = nullptr;
    for (int i = 0; i < 200 && !f; ++i) {
        Sleep(50);
        f = qvxdrv::FileDialogOf(owner);
    }
    if (!f) return false;
    Sleep(300);
    HWND types = GetDlgItem(f, 0x470);
    if (types) {
        SendMessageA(types, CB_SETCURSEL, WPARAM(type - 1), 0);
        SendMessageA(f, WM_COMMAND, MAKEWPARAM(0x470, CBN_SELCHANGE), LPARAM(types));
    }
    HWND name = GetDlgItem(f, 0x47c);
    if (!name) name = GetDlgItem(f, 0x480);
    if (!name) return false;
    SendMessageA(name, WM_SETTEXT, 0, LPARAM(path.c_str()));
    qvxdrv::WaitSettled(f);
    qvxdrv::SaveShot(f, type == 2 ? "export_records_text" : "export_records_document");
    PostMessageA(f, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(f, IDOK)));
    for (int i = 0; i < 100 && IsWindow(f); ++i) Sleep(50);
    return !IsWindow(f);
}

struct RangeLabels {
    std::string all, hits, from, to;
    bool currentFirst = false;
};

// The range dialog of the export: "all" (the whole list) or hits FROM..TO,
// then OK; its labels as shown before the answer.
bool AnswerRange(Program& p, RangeLabels* seen, const char* from = nullptr, const char* to = nullptr) {
    enum { kAll = 320, kCurrent = 321, kHits = 322, kFrom = 400, kTo = 401 };
    HWND d = p.WaitDialog(kCurrent);
    if (!d || !GetDlgItem(d, kFrom)) return false;
    seen->all = Program::Text(GetDlgItem(d, kAll));
    seen->hits = Program::Text(GetDlgItem(d, kHits));
    seen->from = Program::Text(GetDlgItem(d, kFrom));
    seen->to = Program::Text(GetDlgItem(d, kTo));
    seen->currentFirst = Program::Checked(d, kCurrent);
    qvxdrv::SaveShot(d, from ? "export_records_range_hits" : "export_records_range");
    if (from) {
        if (!p.SetItemText(d, kFrom, from) || !p.SetItemText(d, kTo, to)) return false;
        if (!qvxdrv::WaitTrue([&] { return Program::Checked(d, kHits); })) return false;
    } else {
        qvxdrv::Click(GetDlgItem(d, kAll));
        if (!qvxdrv::WaitTrue([&] { return Program::Checked(d, kAll); })) return false;
    }
    return Program::Answer(d, IDOK) && Program::WaitGone(d);
}

bool WaitFile(const std::string& path, DWORD timeoutMs = 10000) {
    const DWORD t0 = GetTickCount();
    while (GetTickCount() - t0 < timeoutMs) {
        DWORD a = GetFileAttributesA(path.c_str());
        if (a != INVALID_FILE_ATTRIBUTES) return true;
        Sleep(50);
    }
    return false;
}

// The program started on the sample with its structures, records 0, 2
// (Ethane, whose description links to Methane), 29 and 115 marked through
// a bookmark file written by qvxq.exe.
void StartWithMarks(Program& p, const std::string& dir) {
    const std::string marks = dir + "marks.lst";
    Qvxq("bookmarks \"" + qvxdrv::SampleIniPath() + "\" \"" + marks + "\" save", "115\n29\n2\n0\n");
    // The structures of the sample's own folder (the INIT file goes beside the program).
    const std::string sample = qvxdrv::SampleIniPath();
    const std::string strucs = sample.substr(0, sample.find_last_of("\\/") + 1) + "compounds";
    ASSERT_TRUE(qvxdrv::StartOnSample(
        p, qvxdrv::SampleIni("ShowSearchCompleteMsg=No\r\nStructures=" + strucs + "\r\n")));
    ASSERT_TRUE(p.Command(134));
    ASSERT_TRUE(qvxdrv::AnswerFileDialog(p, p.mainWindow(), marks)) << "no open dialog";
    ASSERT_TRUE(p.WaitLog("marks.lst loaded"));
    // The marks' hit list closed: the record window shows the first of them.
    HWND list = p.WaitDialog(317);
    ASSERT_NE(nullptr, list) << "no hit list";
    ASSERT_TRUE(Program::Answer(list, IDCANCEL));
    ASSERT_TRUE(Program::WaitGone(list));
}

TEST(ExportRecords, MarkedRecordsAsTextAndDocument) {
    const std::string dir = qvxdrv::FreshDir("ExportRecords");
    Program p(dir);
    StartWithMarks(p, dir);
    if (HasFatalFailure()) return;

    // Text: the bytes of qvxq.exe export for the same marks.
    const std::string txt = dir + "three.txt";
    ASSERT_TRUE(p.Command(284));
    RangeLabels range;
    ASSERT_TRUE(AnswerRange(p, &range)) << "no range dialog";
    EXPECT_EQ("Marked records", range.all);
    EXPECT_EQ("Marked records from", range.hits);
    EXPECT_EQ("1", range.from);
    EXPECT_EQ("4", range.to);
    EXPECT_TRUE(range.currentFirst);
    ASSERT_TRUE(AnswerSave(p.mainWindow(), 2, txt)) << "no save dialog";
    ASSERT_TRUE(p.WaitLog("export records " + txt + " 4 written"));
    const std::string want = dir + "want.txt";
    Qvxq("export \"" + qvxdrv::SampleIniPath() + "\" --marked 0,2,29,115 --text \"" + want + "\"");
    const std::string got = qvxdrv::ReadText(txt);
    EXPECT_EQ(qvxdrv::ReadText(want), got);
    EXPECT_EQ(0u, got.find("Name            Water\r\n"));
    EXPECT_NE(std::string::npos, got.find("\r\nStructure\r\n\f"));
    // Read back as printed: a label longer than the data column whole with a
    // blank after it, a second synonym at the data column, the stored
    // "Description:" stripped, a link as its text.
    for (const char* line : {"\r\nMol. weight (g/mol) 18.02\r\n",
                             "\r\nSynonyms        Dihydrogen monoxide\r\n                Oxidane\r\n",
                             "\r\nDescription     Colourless, odourless liquid;",
                             " See also Methane.\r\n"})
        EXPECT_NE(std::string::npos, got.find(line)) << line;
    EXPECT_EQ(std::string::npos, got.find("(g/m18.02")) << got;
    EXPECT_EQ(std::string::npos, got.find("Description: ")) << got;
    EXPECT_EQ(std::string::npos, got.find("#Methane(2)")) << got;

    // Document: every label, the records in order, one a page.
    const std::string rtf = dir + "three.rtf";
    ASSERT_TRUE(p.Command(284));
    ASSERT_TRUE(AnswerRange(p, &range)) << "no range dialog";
    ASSERT_TRUE(AnswerSave(p.mainWindow(), 1, rtf)) << "no save dialog";
    ASSERT_TRUE(p.WaitLog("export records " + rtf + " 4 written"));
    const std::string doc = qvxdrv::ReadText(rtf);
    // tests/scripts/export_wine_pdf.sh reads the document into a PDF.
    if (const char* keep = std::getenv("QVX_EXPORT_RTF_OUT")) CopyFileA(rtf.c_str(), keep, FALSE);
    EXPECT_EQ(0u, doc.find("{\\rtf1"));
    std::vector<std::string> parts = {"Water", "Ethane", "See also Methane.", "Ethanol", "Caffeine"};
    size_t at = 0;
    for (const std::string& part : parts) {
        at = doc.find(part, at);
        EXPECT_NE(std::string::npos, at) << part;
    }
    for (const char* label : {"Name", "Synonyms", "Formula", "CAS number", "Mol. weight (g/mol)", "Reference"})
        EXPECT_NE(std::string::npos, doc.find(std::string("\\b ") + label + "}")) << label;
    EXPECT_EQ(std::string::npos, doc.find("#Methane(2)"));
    EXPECT_EQ(std::string::npos, doc.find("Description: "));
    // Each record's structure as a picture beside "Structure".
    size_t pictures = 0;
    for (size_t q = doc.find("\\pict"); q != std::string::npos; q = doc.find("\\pict", q + 1)) ++pictures;
    EXPECT_EQ(4u, pictures);
    EXPECT_NE(std::string::npos, doc.find("Structure}"));
    size_t pages = 0;
    for (size_t q = doc.find("\\page"); q != std::string::npos; q = doc.find("\\page", q + 1)) ++pages;
    EXPECT_EQ(4u, pages);

    // Marked records 2 to 3: those two alone.
    const std::string two = dir + "two.txt";
    ASSERT_TRUE(p.Command(284));
    ASSERT_TRUE(AnswerRange(p, &range, "2", "3")) << "no range dialog";
    ASSERT_TRUE(AnswerSave(p.mainWindow(), 2, two)) << "no save dialog";
    ASSERT_TRUE(p.WaitLog("export records " + two + " 2 written"));
    const std::string wantTwo = dir + "want-two.txt";
    Qvxq("export \"" + qvxdrv::SampleIniPath() + "\" --marked 2,29 --text \"" + wantTwo + "\"");
    EXPECT_EQ(qvxdrv::ReadText(wantTwo), qvxdrv::ReadText(two));
    EXPECT_EQ(0u, qvxdrv::ReadText(two).find("Name            Ethane\r\n"));

    // The range dialog cancelled: no save dialog.
    ASSERT_TRUE(p.Command(284));
    HWND rd = p.WaitDialog(321);
    ASSERT_NE(nullptr, rd);
    ASSERT_TRUE(Program::Answer(rd, IDCANCEL));
    ASSERT_TRUE(Program::WaitGone(rd));
    Sleep(500);
    EXPECT_EQ(nullptr, qvxdrv::FileDialogOf(p.mainWindow()));

    // The save dialog cancelled: nothing written.
    const std::string none = dir + "cancelled.txt";
    ASSERT_TRUE(p.Command(284));
    ASSERT_TRUE(AnswerRange(p, &range)) << "no range dialog";
    HWND f = nullptr;
    for (int i = 0; i < 200 && !f; ++i) {
        Sleep(50);
        f = qvxdrv::FileDialogOf(p.mainWindow());
    }
    ASSERT_NE(nullptr, f);
    PostMessageA(f, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ASSERT_TRUE(Program::WaitGone(f));
    EXPECT_TRUE(p.WaitLog("command 284"));
    EXPECT_FALSE(WaitFile(none, 500));
    qvxdrv::ExitThroughMenu(p);
}

// Export Records onto an existing file (a saved history): the question
// comes after the save dialog; No brings the dialog back and, cancelled,
// leaves the file byte for byte; Yes replaces it with the export.
TEST(ExportRecords, AnExistingFileIsReplacedOnlyAfterYes) {
    const std::string dir = qvxdrv::FreshDir("ExportRecordsExisting");
    Program p(dir);
    StartWithMarks(p, dir);
    if (HasFatalFailure()) return;
    const std::string path = dir + "saved.hit";
    const std::string kept("QVXH\x01\0\xff saved history\r\n", 22);
    ASSERT_TRUE(qvxdrv::WriteText(path, kept));
    RangeLabels range;
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDNO ? "No" : "Yes");
        ASSERT_TRUE(p.Command(284));
        ASSERT_TRUE(AnswerRange(p, &range, "1", "2")) << "no range dialog";
        ASSERT_TRUE(AnswerSave(p.mainWindow(), 2, path)) << "no save dialog";
        HWND box = p.WaitBoxText("already exists");
        ASSERT_TRUE(box) << "no question";
        EXPECT_NE(std::string::npos, Program::BoxText(box).find("saved.hit")) << Program::BoxText(box);
        qvxdrv::SaveShot(box, "export_records_replace");
        ASSERT_TRUE(Program::Answer(box, answer));
        ASSERT_TRUE(Program::WaitGone(box));
        if (answer == IDNO) {
            ASSERT_TRUE(qvxdrv::CancelReturningFileDialog(p)) << "the save dialog did not come back";
            EXPECT_EQ(kept, qvxdrv::ReadText(path));
        } else {
            ASSERT_TRUE(p.WaitLog("export records " + path + " 2 written"));
            const std::string want = dir + "want.txt";
            Qvxq("export \"" + qvxdrv::SampleIniPath() + "\" --marked 0,2 --text \"" + want + "\"");
            EXPECT_EQ(qvxdrv::ReadText(want), qvxdrv::ReadText(path));
        }
    }
    qvxdrv::ExitThroughMenu(p);
}

}  // namespace
