/*
 * Gives tests their scratch files and log capture. Paths are built under the system's temporary
 * folder with the process id in them, while fixtures resolve against QVX_SOURCE_DIR. A ScopedLog
 * takes a folder such as MakeTestDir returns and points the global debug log there until it is
 * destroyed.
 */
#include "testutil.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include <cstdio>

#include "support/debuglog.h"

#ifdef _WIN32
#include <process.h>
#define QVX_GETPID _getpid
#else
#include <unistd.h>
#define QVX_GETPID getpid
#endif

namespace qvxtest {

// `dir` must end in a separator, since the file name is appended as is.
ScopedLog::ScopedLog(const std::string& dir) : path_(dir + "log.zzz") {
    std::snprintf(qvx::szDebugLogFile, sizeof qvx::szDebugLogFile, "%s", path_.c_str());
    qvx::bDebugLog = 1;
}

ScopedLog::~ScopedLog() { qvx::bDebugLog = 0; }

std::string ProcessWinIni() {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "qvx-tests" / std::to_string(QVX_GETPID());
    std::error_code ec;
    fs::create_directories(dir, ec);
    return (dir / "win.ini").string();
}

std::string MakeTestDir() {
    namespace fs = std::filesystem;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
    // Parameterized tests have '/' in their names, which would nest folders: "A/B.c/0" becomes
    // "A_B.c_0".
    for (char& c : name)
        if (c == '/') c = '_';
    // One folder per process, so concurrent runs of the same test never meet.
    fs::path dir = fs::temp_directory_path() / "qvx-tests" / std::to_string(QVX_GETPID()) / name;
    std::error_code ec;
    fs::remove_all(dir, ec);
    // Unlike the removal above, this throws when it fails.
    fs::create_directories(dir);
    std::string s = dir.string();
    if (!s.empty() && s.back() != '/' && s.back() != '\\') s += '/';
    return s;
}

std::string SourcePath(const std::string& rel) { return std::string(QVX_SOURCE_DIR) + "/" + rel; }

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string ReadFile(const std::string& path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace qvxtest
