// The report layout dialog runs for real from the language DLL's template
// over the export fixture's report fields, driven from a second thread as a
// user drives it: entries chosen, a field, a width and a sort set, OK; a
// definition saved and opened again through the file dialogs (a path of
// over 128 characters); one of
// another data set refused with its message.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builtset.h"
#include "config/prefs.h"
#include "print/reportfields.h"
#include "print/exporttext.h"
#include "print/win32/layoutdlg.h"
#include "print/win32/printer.h"
#include "qvxdriver.h"
#include "support/win32/host_win32.h"
#include "testutil.h"

namespace {

using qvxdrv::Program;

// A memory context stands in for the printer: the dialog measures the
// printable width on it.
HDC ScreenIC(HWND) { return CreateCompatibleDC(nullptr); }

struct Found {
    int control;
    HWND dlg = nullptr;
};
BOOL CALLBACK FindWith(HWND w, LPARAM lp) {
    auto* f = reinterpret_cast<Found*>(lp);
    if (IsWindowVisible(w) && qvxdrv::ClassOf(w) == "#32770" && (!f->control || GetDlgItem(w, f->control))) {
        f->dlg = w;
        return FALSE;
    }
    return TRUE;
}
// A visible dialog of thread `tid` holding control `control` (0: any).
HWND WaitThreadDialog(DWORD tid, int control, HWND not_ = nullptr, DWORD timeoutMs = 15000) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < timeoutMs) {
        Found f{control};
        EnumThreadWindows(tid, FindWith, LPARAM(&f));
        if (f.dlg && f.dlg != not_) return f.dlg;
        Sleep(20);
    }
    return nullptr;
}

void Choose(HWND dlg, int combo, int index) {
    SendDlgItemMessageA(dlg, combo, CB_SETCURSEL, WPARAM(index), 0);
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), LPARAM(GetDlgItem(dlg, combo)));
}
void ChooseEntry(HWND dlg, int index) {
    SendDlgItemMessageA(dlg, 102, LB_SETCURSEL, WPARAM(index), 0);
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(102, LBN_SELCHANGE), LPARAM(GetDlgItem(dlg, 102)));
}
std::vector<std::string> ComboItems(HWND dlg, int combo) {
    std::vector<std::string> out;
    LRESULT n = SendDlgItemMessageA(dlg, combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        char buf[128] = "";
        SendDlgItemMessageA(dlg, combo, CB_GETLBTEXT, WPARAM(i), LPARAM(buf));
        out.push_back(buf);
    }
    return out;
}
// Types `path` into the file dialog of thread `tid` (the one after `owner`) and presses OK.
bool AnswerFile(DWORD tid, HWND owner, const std::string& path) {
    HWND fd = WaitThreadDialog(tid, 0, owner);
    if (!fd) return false;
    Sleep(200);
    HWND edit = GetDlgItem(fd, 1148);
    if (!edit) edit = GetDlgItem(fd, 1152);
    if (!edit) return false;
    SetWindowTextA(edit, path.c_str());
    PostMessageA(fd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return Program::WaitGone(fd, 10000);
}

class ReportLayoutDialog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.LoadLanguageDll());
        old = qvx::SetHost(&host);
        qvx::installreportfieldhook();
        qvxtools::BuiltDataSet built;
        ASSERT_EQ(1, qvxtest::BuildAndOpen(qvxtest::ReadFile(qvxtest::SourcePath("tests/data/exportset.qds")),
                                           &built));
        dir = built.iniFile.substr(0, built.iniFile.find_last_of("\\/") + 1);
        prefs = dir + "prefs.ini";
        keptPrefs = qvx::szPrefsIniFile;
        std::snprintf(qvx::szPrefsIniFile, sizeof qvx::szPrefsIniFile, "%s", prefs.c_str());
        qvxtest::WriteFile(prefs,
                           "[QVX REPORT2]\r\nField1=Name,Arial,10,2880,128,1,Compound\r\n"
                           "Field2=Formula,Courier New,9,1440,256,0\r\nBorder=6\r\n");
        qvx::bWordFontRead = 0;
        qvx::pfnLayoutPrinterIC = ScreenIC;
    }
    void TearDown() override {
        qvx::pfnLayoutPrinterIC = qvx::getPrinterIC;
        std::snprintf(qvx::szPrefsIniFile, sizeof qvx::szPrefsIniFile, "%s", keptPrefs.c_str());
        qvx::bWordFontRead = 0;
        qvx::SetHost(old);
    }
    std::string Key(const char* key) {
        char buf[128];
        qvx::getinistring(nullptr, qvx::lpszReportSection, key, "", buf, sizeof buf, 0);
        return buf;
    }

    qvx::Win32Host host;
    qvx::Host* old = nullptr;
    std::string dir, prefs, keptPrefs;
};

TEST_F(ReportLayoutDialog, FieldsWidthsAndASortWrittenOnOk) {
    std::vector<std::string> entries, fields;
    std::string presetWidth, shot, reportWidth;
    {
        qvxdrv::InProcessDialog d(
            [&](HWND dlg) {
                entries = Program::ListItems(GetDlgItem(dlg, 102));
                fields = ComboItems(dlg, 110);
                ChooseEntry(dlg, 2);
                Choose(dlg, 110, 2);  // Reference, for an empty entry
                presetWidth = Program::Text(GetDlgItem(dlg, 111));
                qvxdrv::TypeText(GetDlgItem(dlg, 111), "2.5");
                Choose(dlg, 112, 3);  // Primary (Descend): Name's primary goes
                Choose(dlg, 141, 1);  // centred
                ChooseEntry(dlg, 1);
                qvxdrv::TypeText(GetDlgItem(dlg, 111), "0.01");  // too narrow: kept
                reportWidth = Program::Text(GetDlgItem(dlg, 101));
                shot = qvxdrv::SaveShot(dlg, "report_layout");
            },
            IDOK);
        qvx::reportlayout(nullptr);
    }
    ASSERT_EQ(15u, entries.size());
    EXPECT_EQ("Name", entries[0]);
    EXPECT_EQ("Formula", entries[1]);
    EXPECT_EQ("", entries[2]);
    EXPECT_EQ((std::vector<std::string>{"Name", "Formula", "Reference", "[STRUCTURE]"}), fields);
    EXPECT_EQ("3.00", presetWidth);
    EXPECT_EQ("Report Width 5.50", reportWidth);
    EXPECT_FALSE(shot.empty());
    EXPECT_EQ("inch", Key("Units"));
    EXPECT_EQ("Name,Arial,10,2880,128,0,Compound", Key("Field1"));  // its heading kept
    EXPECT_EQ("Formula,Courier New,9,1440,256,0", Key("Field2"));
    EXPECT_EQ("Reference,Arial,10,3600,271,3", Key("Field3"));
    EXPECT_EQ("0", Key("IgnoreCase"));
    EXPECT_EQ("6", Key("Border"));
}

TEST_F(ReportLayoutDialog, CancelChangesNothingAndUnitsSwitch) {
    const std::string before = qvxtest::ReadFile(prefs);
    std::string inches, cms, printable;
    {
        qvxdrv::InProcessDialog d(
            [&](HWND dlg) {
                inches = Program::Text(GetDlgItem(dlg, 111));
                Choose(dlg, 140, 0);  // CM
                cms = Program::Text(GetDlgItem(dlg, 111));
                printable = Program::Text(GetDlgItem(dlg, 100));
                ChooseEntry(dlg, 0);
                SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(113, BN_CLICKED), 0);  // delete
            },
            IDCANCEL);
        qvx::reportlayout(nullptr);
    }
    EXPECT_EQ("2.00", inches);
    EXPECT_EQ("5.08", cms);
    EXPECT_EQ(0u, printable.find("Printable Width "));
    EXPECT_EQ(before, qvxtest::ReadFile(prefs));
}

TEST_F(ReportLayoutDialog, SaveAndOpenRoundTripAndAnotherDataSetIsRefused) {
    const DWORD tid = GetCurrentThreadId();
    // A path longer than 128 characters goes through the dialogs whole.
    const std::string deep = dir + std::string(70, 'd') + "\\";
    CreateDirectoryA(deep.c_str(), nullptr);
    const std::string rpt = deep + std::string(60, 'l') + ".rpt";
    ASSERT_GT(rpt.size(), 140u);
    std::vector<std::string> afterOpen;
    std::string refused;
    qvxtest::WriteFile(dir + "other.rpt", "Database=minerals\r\nField1=Name,Arial,9,1440,0,0\r\n");
    {
        qvxdrv::InProcessDialog d(
            [&](HWND dlg) {
                // Save writes the dialog's layout, then the file.
                ChooseEntry(dlg, 1);
                Choose(dlg, 112, 2);
                PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(128, BN_CLICKED), 0);
                if (!AnswerFile(tid, dlg, rpt)) return;
                // The save reads the section after its file dialog has gone:
                // the dialog answers once the save has returned.
                SendMessageA(dlg, WM_NULL, 0, 0);
                // The section changes by hand; Open puts the file's columns back.
                qvx::writeinistring(nullptr, qvx::lpszReportSection, "Field1", "[STRUCTURE],Arial,9,2000,0,0");
                PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(129, BN_CLICKED), 0);
                if (!AnswerFile(tid, dlg, rpt)) return;
                SendMessageA(dlg, WM_NULL, 0, 0);
                afterOpen = Program::ListItems(GetDlgItem(dlg, 102));
                // Another data set's file: message 204, the keys as they were.
                PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(129, BN_CLICKED), 0);
                if (!AnswerFile(tid, dlg, dir + "other.rpt")) return;
                HWND box = WaitThreadDialog(tid, 0, dlg);
                if (!box) return;
                qvxdrv::WaitSettled(box);
                refused = Program::BoxText(box);
                qvxdrv::SaveShot(box, "report_layout_refused");
                Program::Answer(box, IDOK);
                Program::WaitGone(box);
            },
            IDCANCEL);
        qvx::reportlayout(nullptr);
    }
    std::string file = qvxtest::ReadFile(rpt);
    EXPECT_EQ(0u, file.find("Database=exportset\r\nField1=Name,Arial,10,2880,128,1\r\n"
                            "Field2=Formula,Courier New,9,1440,256,2\r\nLeft=1.0\r\n"))
        << file;
    ASSERT_GE(afterOpen.size(), 2u);
    EXPECT_EQ("Name", afterOpen[0]);
    EXPECT_EQ("Formula", afterOpen[1]);
    EXPECT_NE(std::string::npos, refused.find("another data set")) << refused;
    EXPECT_EQ("Name,Arial,10,2880,128,1", Key("Field1"));
    EXPECT_EQ("exportset", Key("Database"));
}

// Save onto an existing definition asks first: No brings the file dialog
// back and, cancelled, leaves the file byte for byte; Yes writes the layout.
TEST_F(ReportLayoutDialog, SavingOverAnExistingFileAsksFirst) {
    const DWORD tid = GetCurrentThreadId();
    const std::string rpt = dir + "kept.rpt";
    const std::string kept = "Database=exportset\r\nField1=Kept,Arial,9,1440,0,0\r\n";
    qvxtest::WriteFile(rpt, kept);
    std::vector<std::string> asked;
    std::string afterNo;
    bool cameBack = false;
    {
        qvxdrv::InProcessDialog d(
            [&](HWND dlg) {
                for (int answer : {IDNO, IDYES}) {
                    PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(128, BN_CLICKED), 0);
                    if (!AnswerFile(tid, dlg, rpt)) return;
                    HWND box = WaitThreadDialog(tid, IDNO, dlg);
                    if (!box) return;
                    asked.push_back(Program::BoxText(box));
                    Program::Answer(box, answer);
                    if (!Program::WaitGone(box) || answer == IDYES) continue;
                    HWND fd = WaitThreadDialog(tid, 0, dlg);
                    cameBack = fd != nullptr;
                    if (!fd) return;
                    PostMessageA(fd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                    Program::WaitGone(fd);
                    // The dialog answers once the save has returned.
                    SendMessageA(dlg, WM_NULL, 0, 0);
                    afterNo = qvxtest::ReadFile(rpt);
                }
            },
            IDCANCEL);
        qvx::reportlayout(nullptr);
    }
    ASSERT_EQ(2u, asked.size());
    EXPECT_NE(std::string::npos, asked[0].find("kept.rpt already exists.")) << asked[0];
    EXPECT_TRUE(cameBack) << "the file dialog did not come back";
    EXPECT_EQ(kept, afterNo);
    EXPECT_EQ(0u, qvxtest::ReadFile(rpt).find("Database=exportset\r\nField1=Name,Arial,10,2880,128,1\r\n"))
        << qvxtest::ReadFile(rpt);
}

}  // namespace
