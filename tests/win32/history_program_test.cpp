// The running program's working history: made at start-up as a new
// 3328-byte file of unused entries in the temporary folder, renewed by
// File > New History (the old one deleted), deleted when the program ends.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
