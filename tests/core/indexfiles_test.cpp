// The open data set's files: the INI-form files are read once while it
// opens, the index files stay open from their first search until the data
// set closes, and switching data sets closes every file of the old one.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "builtset.h"
#include "support/profile.h"
#include "textdb/indexfiles.h"

#if defined(__linux__)
#include <dirent.h>
#include <unistd.h>
#endif

namespace {

const char kSet[] =
    "[dataset]\nbase = f\ntype = wyl-talvo\nindexes = yes\n"
    "[index NAME]\nsizes = 20 1 1\ntype = N\n"
    "[index CODE]\nsizes = 12 1 1\ntype = N\nindexkeysize = 10\nindexkeysize1 = 4\n"
    "[mask search 1 ini]\nrow NAME : Name\nrow CODE : Code\n"
    "[mask display 1 ini]\nrow NAME 0 0 0 18 20 0 58 : Name\n"
    "[record]\nNAME = BENZENE\nCODE = ABCDEFGH\n"
    "[record]\nNAME = TOLUENE\nCODE = ABCDXY\n";

#if defined(__linux__)
// The files this process holds open below `dir` (/proc/self/fd).
std::vector<std::string> OpenBelow(const std::string& dir) {
    std::vector<std::string> open;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (dirent* e = readdir(d)) {
            char target[4096];
            std::string link = std::string("/proc/self/fd/") + e->d_name;
            ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
            if (n > 0 && std::string(target, size_t(n)).rfind(dir, 0) == 0) open.push_back(std::string(target, size_t(n)));
        }
        closedir(d);
    }
    return open;
}
#endif

TEST(DataSetFiles, OpeningReadsEachIniFileOnce) {
    qvxtest::ScopedPortableHost h;
    qvxtools::BuiltDataSet b = qvxtest::BuildSet(kSet);
    // Files a minute old (a reading of a younger file is not kept).
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1);
    for (const std::string& f : b.files) std::filesystem::last_write_time(f, old);
    std::filesystem::last_write_time(b.iniFile, old);
    ASSERT_TRUE(qvx::loadengineinit(b.iniFile));
    ASSERT_EQ(1, qvx::opentextdataset());
    // By the names the engine reads them by.
    for (const std::string& f : {std::string(qvx::szIniFile), qvx::currentspecfile(),
                                 qvx::maskfilename(qvx::kMaskSearch, 1, true),
                                 qvx::maskfilename(qvx::kMaskDisplay, 1, true)})
        EXPECT_EQ(1, qvx::ProfileFileReads(f)) << f;
    qvx::closetextdataset();
}

TEST(DataSetFiles, IndexFilesStayOpenUntilTheDataSetSwitches) {
    qvxtest::ScopedPortableHost h;
    qvxtools::BuiltDataSet a = qvxtest::BuildSet(kSet, "a/");
    qvxtest::OpenIn(a, qvxtest::SearchMode::Postings);
    EXPECT_EQ(0, qvx::openindexfilecount());
    EXPECT_EQ((std::vector<long>{0}), qvxtest::SearchRow("BENZENE", 1));
    EXPECT_EQ((std::vector<long>{1}), qvxtest::SearchRow("ABCDXY", 2));  // split keys: the postings file too
    EXPECT_EQ(4, qvx::openindexfilecount());
    // A second search opens nothing more.
    EXPECT_EQ((std::vector<long>{1}), qvxtest::SearchRow("TOL*", 1));
    EXPECT_EQ(4, qvx::openindexfilecount());
#if defined(__linux__)
    EXPECT_EQ(4u, OpenBelow(a.dir).size());
#endif
    // Another data set: every file of the first is closed.
    qvxtools::BuiltDataSet b = qvxtest::BuildSet(kSet, "b/");
    qvxtest::OpenIn(b, qvxtest::SearchMode::Postings);
    EXPECT_EQ(0, qvx::openindexfilecount());
#if defined(__linux__)
    EXPECT_EQ(std::vector<std::string>{}, OpenBelow(a.dir));
#endif
    // Where open files cannot be deleted (Windows), the old set's can.
    for (const std::string& f : a.files) EXPECT_EQ(0, std::remove(f.c_str())) << f;
    EXPECT_EQ((std::vector<long>{0}), qvxtest::SearchRow("BENZENE", 1));
    qvx::closetextdataset();
    EXPECT_EQ(0, qvx::openindexfilecount());
}

}  // namespace
