// Paths of data-set files on hosts other than Windows: '\' becomes '/', and
// a name that is not there exactly is matched without regard to case, in
// each folder of the path; a folder's names are kept for the next name only
// while the folder stays as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "support/hostfile.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace {

#ifndef _WIN32

namespace fs = std::filesystem;

struct Folder {
    std::string dir;
    Folder() {
        dir = (fs::temp_directory_path() / ("qvx-hostpath-" + std::to_string(std::random_device()()))).string();
        fs::create_directories(dir + "/Sub");
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void Make(const std::string& name) const {
        std::FILE* f = std::fopen((dir + "/" + name).c_str(), "wb");
        ASSERT_NE(nullptr, f);
        std::fclose(f);
    }
    // The folder's modification time set an hour back, as a folder that
    // has not changed for a while.
    void Age(const std::string& sub = "") const {
        struct timespec t[2];
        clock_gettime(CLOCK_REALTIME, &t[0]);
        t[0].tv_sec -= 3600;
        t[1] = t[0];
        ASSERT_EQ(0, utimensat(AT_FDCWD, (dir + sub).c_str(), t, 0));
    }
    struct timespec Time() const {
        struct stat st {};
        stat(dir.c_str(), &st);
        return st.st_mtim;
    }
    // The time set back to `t`: a change within one step of a coarse clock.
    void SetTime(struct timespec t) const {
        struct timespec both[2] = {t, t};
        ASSERT_EQ(0, utimensat(AT_FDCWD, dir.c_str(), both, 0));
    }
};

TEST(HostPath, NamesFoundWithoutRegardToCase) {
    Folder f;
    f.Make("Sub/Data.Spc");
    f.Make("exact.ini");
    f.Age();
    f.Age("/Sub");
    struct Case {
        std::string asked, found;
    };
    const Case cases[] = {
        {"exact.ini", "exact.ini"},
        {"EXACT.INI", "exact.ini"},
        {"Sub/Data.Spc", "Sub/Data.Spc"},
        {"sub/data.spc", "Sub/Data.Spc"},  // the folder too
        {"Sub\\DATA.SPC", "Sub/Data.Spc"},
        {"sub\\missing.txt", "Sub/missing.txt"},
        {"Sub/missing.txt", "Sub/missing.txt"},
        {"nofolder/x.ini", "nofolder/x.ini"},
    };
    for (int round = 0; round < 2; ++round)  // the second from the kept names
        for (const Case& c : cases) EXPECT_EQ(f.dir + "/" + c.found, qvx::HostPath(f.dir + "/" + c.asked)) << c.asked;
}

TEST(HostPath, ANameMadeAfterALookupIsFound) {
    struct Case {
        const char* what;
        bool aged;  // the folder unchanged for an hour before the first lookup
    };
    for (const Case& c : {Case{"a folder just changed", false}, Case{"a folder unchanged for a while", true}}) {
        Folder f;
        f.Make("other.txt");
        if (c.aged) f.Age();
        const struct timespec listed = f.Time();
        EXPECT_EQ(f.dir + "/LATER.TXT", qvx::HostPath(f.dir + "/LATER.TXT")) << c.what;  // not there yet
        f.Make("later.txt");
        if (!c.aged) f.SetTime(listed);  // the folder's time as when its names were read
        EXPECT_EQ(f.dir + "/later.txt", qvx::HostPath(f.dir + "/LATER.TXT")) << c.what;
        f.Make("Late2.txt");
        if (c.aged) f.Age();  // changed again, then back an hour: not the time the names were read at
        EXPECT_EQ(f.dir + "/Late2.txt", qvx::HostPath(f.dir + "/late2.TXT")) << c.what;
    }
}

#endif

}  // namespace
