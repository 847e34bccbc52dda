// Saves on a full disc in the running program: Export Report as a text
// file and as a document, and Export Records, each over an earlier file in
// a folder whose disc has no room left (tests/scripts/fulldisk_wine.sh
// gives a small filled tmpfs as QVX_FULL_DIR): "Error writing file" is
// shown on the window the command came from (also the record window), the
// earlier file stays byte for byte and nothing is left beside it.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "qvxdriver.h"
#include "support/cmdids.h"

namespace {

using qvxdrv::Program;

std::string FullDir() {
    const char* d = std::getenv("QVX_FULL_DIR");
    return d && *d ? d : "";
}

std::vector<std::string> Files(const std::string& dir) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(fd.cFileName);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    std::sort(names.begin(), names.end());
    return names;
}

// The range dialog answered with all hits, then the record-count question Yes.
bool AnswerAllHits(Program& p) {
    HWND d = p.WaitDialog(321);
    if (!d) return false;
    qvxdrv::Click(GetDlgItem(d, 320));
    if (!qvxdrv::WaitTrue([&] { return Program::Checked(d, 320); })) return false;
    if (!Program::Answer(d, IDOK) || !Program::WaitGone(d)) return false;
    return p.AnswerBoxText("records", IDYES, 15000).find("Do you wish to continue?") != std::string::npos;
}

// The save dialog of `owner` with file type `type` of its type box (0
// document, 1 text) and `path`.
bool AnswerSave(Program& p, HWND owner, const std::string& path, int type) {
    HWND f = nullptr;
    for (int i = 0; i < 200 && !f; ++i) {
        Sleep(50);
        f = qvxdrv::FileDialogOf(owner);
    }
    if (!f) return false;
    HWND types = GetDlgItem(f, 1136);
    if (!types) return false;
    SendMessageA(types, CB_SETCURSEL, WPARAM(type), 0);
    SendMessageA(f, WM_COMMAND, MAKEWPARAM(1136, CBN_SELCHANGE), LPARAM(types));
    return qvxdrv::AnswerFileDialog(p, owner, path);
}

// The box the save ends with (a question whether to replace the earlier
// file answered Yes first): its text, "" when none came; its owner in *owner.
std::string SaveBox(Program& p, HWND* owner) {
    for (int i = 0; i < 3; ++i) {
        HWND b = p.WaitBox(20000);
        if (!b) return "";
        const std::string text = Program::BoxText(b);
        const bool replace = text.find("replace") != std::string::npos;
        *owner = GetWindow(b, GW_OWNER);
        Program::Answer(b, replace ? IDYES : IDOK);
        Program::WaitGone(b);
        if (!replace) return text;
    }
    return "";
}

TEST(FullDisk, FailedSavesKeepTheEarlierFile) {
    const std::string full = FullDir();
    if (full.empty()) GTEST_SKIP() << "no full disc (QVX_FULL_DIR unset): tests/scripts/fulldisk_wine.sh runs this";
    const std::string dir = qvxdrv::FreshDir("FullDisk");
    WritePrivateProfileStringA("QVX REPORT2", "Field1", "Name,Arial,10,2880,0,1", "win.ini");
    WritePrivateProfileStringA("QVX REPORT2", "Field2", "Formula,Arial,10,1800,0,0", "win.ini");
    Program p(dir);
    ASSERT_TRUE(qvxdrv::StartOnSample(p));
    const std::vector<std::string> before = Files(full);
    struct Case {
        unsigned command;
        const char* name;
        int type;
        bool fromRecordWindow;  // else from the main window
    } cases[] = {
        {qvx::IDM_REPORTEXPORT, "old.txt", 1, false},
        {qvx::IDM_REPORTEXPORT, "old.rtf", 0, false},
        {qvx::IDM_EXPORTRECORDS, "oldrec.txt", 1, false},
        {qvx::IDM_EXPORTRECORDS, "oldrec.txt", 1, true},
    };
    HWND view = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.fromRecordWindow ? " from the record window" : ""));
        const std::string path = full + c.name;
        const std::string old = qvxdrv::ReadText(path);
        ASSERT_FALSE(old.empty()) << path;
        if (c.fromRecordWindow && !view) view = qvxdrv::OpenHit(p, "1");
        HWND window = c.fromRecordWindow ? view : p.mainWindow();
        ASSERT_NE(nullptr, window);
        ASSERT_TRUE(PostMessageA(window, WM_COMMAND, c.command, 0));
        ASSERT_TRUE(AnswerAllHits(p)) << "no range dialog or record count";
        ASSERT_TRUE(AnswerSave(p, window, path, c.type)) << "no save dialog";
        HWND owner = nullptr;
        EXPECT_EQ("Error writing file", SaveBox(p, &owner));
        // The box stands on the window the command came from.
        EXPECT_EQ(window, owner);
        EXPECT_EQ(old, qvxdrv::ReadText(path));
        EXPECT_EQ(before, Files(full)) << "a file left beside the earlier one";
    }
    qvxdrv::ExitThroughMenu(p);
    WritePrivateProfileStringA("QVX REPORT2", nullptr, nullptr, "win.ini");
}

}  // namespace
