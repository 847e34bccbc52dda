// The fixture table through the real profile functions and through the
// portable reader: both must give the values of the table, and a file written
// by either must read the same through the other.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/profile.h"
#include "testutil.h"
#include "tests/core/profile_cases.h"

namespace {

using namespace profilecases;

std::string Show(const char* s) { return s ? std::string("\"") + s + "\"" : "null"; }

std::string Win(const char* section, const char* key, const std::string& file) {
    char buf[4096];
    DWORD n = GetPrivateProfileStringA(section, key, "", buf, sizeof buf, file.c_str());
    return std::string(buf, (!section || !key) ? n + 1 : n);
}

class ProfileWin32 : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = qvxtest::MakeTestDir();
        for (const Fixture& f : kFixtures) qvxtest::WriteFile(Path(f.name), f.bytes);
    }
    std::string Path(const std::string& name) const { return dir_ + name; }
    std::string dir_;
};

TEST_F(ProfileWin32, BothReadersGiveTheTable) {
    for (const StringCase& c : kStrings) {
        SCOPED_TRACE(std::string(c.file) + " [" + Show(c.section) + "] " + Show(c.key) +
                     " size " + std::to_string(c.size));
        char win[512], port[512];
        DWORD nw = GetPrivateProfileStringA(c.section, c.key, c.def, win, c.size, Path(c.file).c_str());
        unsigned long np = qvx::PortableProfileStringBuf(c.section, c.key, c.def, port, c.size, Path(c.file));
        EXPECT_EQ(c.ret, nw);
        EXPECT_EQ(c.ret, np);
        EXPECT_EQ(c.want, std::string(win, c.want.size()));
        EXPECT_EQ(c.want, std::string(port, c.want.size()));
    }
    for (const IntCase& c : kInts) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.want, long(INT(GetPrivateProfileIntA("Nums", c.key, -3, Path("rules.ini").c_str()))));
        EXPECT_EQ(c.want, qvx::PortableProfileInt("Nums", c.key, -3, Path("rules.ini")));
    }
}

TEST_F(ProfileWin32, WrittenFilesReadTheSameThroughBoth) {
    std::string byWin = Path("bywin.ini"), byPort = Path("byport.ini");
    qvxtest::WriteFile(byWin, kWriteStart);
    qvxtest::WriteFile(byPort, kWriteStart);
    for (const WriteStep& w : kWrites) {
        SCOPED_TRACE(Show(w.section) + " " + Show(w.key) + " " + Show(w.value));
        EXPECT_TRUE(WritePrivateProfileStringA(w.section, w.key, w.value, byWin.c_str()));
        EXPECT_TRUE(qvx::PortableProfileWrite(w.section, w.key, w.value, byPort));
    }
    for (const ReadBack& r : kReadBack) {
        SCOPED_TRACE(Show(r.section) + " " + Show(r.key));
        std::string want = Win(r.section, r.key, byWin);
        EXPECT_EQ(want, qvx::PortableProfileString(r.section, r.key, "", byWin));
        EXPECT_EQ(want, qvx::PortableProfileString(r.section, r.key, "", byPort));
        EXPECT_EQ(want, Win(r.section, r.key, byPort));
    }
}

}  // namespace
