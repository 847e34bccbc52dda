// The fixture table through the real profile functions and through the
// portable reader: both must give the values of the table, and a file written
// by either must read the same through the other.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/win32/host_win32.h"
#include "config/ini.h"
#include "config/prefs.h"
#include "support/profile.h"
#include "testutil.h"
#include "tests/core/profile_cases.h"

namespace {

using namespace profilecases;

// With no section or no key, Windows returns a list of names, each ended by a null, and its count
// leaves out the closing null. Taking n + 1 characters keeps that null, so the whole list can be
// compared with what the portable reader returns.
std::string Win(const char* section, const char* key, const std::string& file) {
    char buf[4096];
    DWORD n = GetPrivateProfileStringA(section, key, "", buf, sizeof buf, file.c_str());
    return std::string(buf, (!section || !key) ? n + 1 : n);
}

class ProfileWin32 : public FixtureTest {};

TEST_F(ProfileWin32, BothReadersGiveTheTable) {
    for (const StringCase& c : kStrings) {
        SCOPED_TRACE(std::string(c.file) + " [" + Show(c.section) + "] " + Show(c.key) +
                     " size " + std::to_string(c.size));
        // The size of the case, not that of the array, is passed to both readers, so cut-off
        // results and their return counts are compared as well.
        char win[512], port[512];
        DWORD nw = GetPrivateProfileStringA(c.section, c.key, c.def, win, c.size, Path(c.file).c_str());
        unsigned long np = qvx::PortableProfileStringBuf(c.section, c.key, c.def, port, c.size, Path(c.file));
        EXPECT_EQ(c.ret, nw);
        EXPECT_EQ(c.ret, np);
        // The bytes are compared over the wanted length and not as C strings, because a list of
        // names has nulls inside it and a string comparison would stop at the first one.
        EXPECT_EQ(c.want, std::string(win, c.want.size()));
        EXPECT_EQ(c.want, std::string(port, c.want.size()));
    }
    for (const IntCase& c : kInts) {
        SCOPED_TRACE(c.key);
        // Windows returns the number unsigned. The cast to INT makes the default of -3, or a
        // negative value in the file, compare as a signed number.
        EXPECT_EQ(c.want, long(INT(GetPrivateProfileIntA("Nums", c.key, -3, Path("rules.ini").c_str()))));
        EXPECT_EQ(c.want, qvx::PortableProfileInt("Nums", c.key, -3, Path("rules.ini")));
    }
}

TEST_F(ProfileWin32, WrittenFilesReadTheSameThroughBoth) {
    // Both files start with the same text and get the same writes, one through Windows and one
    // through the portable writer. Each is then read by both readers, so an error in either writer
    // or either reader shows up as a difference.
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
        // The file written and read by Windows sets the standard; the other three pairings of
        // writer and reader must match it.
        std::string want = Win(r.section, r.key, byWin);
        EXPECT_EQ(want, qvx::PortableProfileString(r.section, r.key, "", byWin));
        EXPECT_EQ(want, qvx::PortableProfileString(r.section, r.key, "", byPort));
        EXPECT_EQ(want, Win(r.section, r.key, byPort));
    }
}

// The INIT reader over the Windows profile functions fills every setting as
// it does over the portable reader.
TEST_F(ProfileWin32, InitReaderAgreesThroughBothHosts) {
    // The text mixes the forms the reader has to cope with: quotes, spaces around a value, a
    // hexadecimal number, values too big or too long, and a second [init] section. Section names
    // match without regard to case and the first one found is used, so the HelpFile in the second
    // must not be read.
    qvxtest::WriteFile(Path("qvx.ini"),
                       "; settings\r\n[INIT]\r\nText = \"D:\\Data\\CHEM\"\r\nSpecFile=D:\\Data\\Chem.SPC\r\n"
                       "Number Of Databases=2\r\nText2=E:\\Two\r\nSpecFile2=e.spc\r\nSupers=yes\r\n"
                       "BrowseDelay=70000\r\nKEY_EXTRA=0x10\r\nNameSearch=Option3\r\nZEHLineColor=300 1 2\r\n"
                       "ViewDFont=" + std::string(40, 'A') + ",-12,0,0,0,700\r\nEntryWindowTitle='Chem'\r\n"
                       "Vug=" + std::string(100, 'v') + "\r\nReportSection=  Spaced Out  \r\n"
                       "NumSlaves=1\r\n[SLAVE1]\r\nText=F:\\S\\Sub\r\nSpecFile=f.spc\r\n"
                       "[init]\r\nHelpFile=not read\r\n[TEST]\r\nBTREEOpenFile=2\r\n");
    // The reader takes its file names from these globals. Both are emptied again after the two
    // runs.
    std::strcpy(qvx::szIniFile, Path("qvx.ini").c_str());
    std::strcpy(qvx::szPrefsIniFile, qvx::szIniFile);
    struct Snapshot {
        qvx::InitSettingsData s;
        qvx::DbFileSet db[qvx::kMaxDatabases];
        int result;
    };
    // Each run starts from default settings, so nothing left by the first host can make the second
    // one seem to agree. The results are copied out because the next run overwrites the globals.
    auto run = [](qvx::Host* h) {
        Snapshot snap{};
        qvx::Host* old = qvx::SetHost(h);
        qvx::InitSettings = qvx::InitSettingsData();
        for (auto& d : qvx::DbFiles) d = qvx::DbFileSet();
        snap.result = qvx::readinifile(nullptr);
        qvx::SetHost(old);
        snap.s = qvx::InitSettings;
        std::memcpy(snap.db, qvx::DbFiles, sizeof snap.db);
        return snap;
    };
    qvx::PortableHost portable;
    qvx::Win32Host win;
    Snapshot a = run(&portable), b = run(&win);
    qvx::szIniFile[0] = qvx::szPrefsIniFile[0] = 0;
    EXPECT_EQ(1, a.result);
    EXPECT_EQ(a.result, b.result);
    EXPECT_STREQ("d:\\data\\chem", a.db[0].szText);
    // The second entry holds the path from [SLAVE1] and not the Text2 of [INIT]. Like the first
    // path, it is stored in lower case.
    EXPECT_STREQ("f:\\s\\sub", a.db[1].szText);
    EXPECT_STREQ("", a.s.szHelpFile);
    EXPECT_EQ(2, a.s.nBTreeOpenFile);
    // The delay is kept in 16 bits, so 70000 becomes 70000 - 65536 = 4464.
    EXPECT_EQ(4464, a.s.wBrowseDelay);
    EXPECT_EQ(16, a.s.nKeyExtra);
    EXPECT_STREQ("Spaced Out", a.s.szReportSection);
    // The setting gives only the word Chem; the reader adds the record counter format after it.
    EXPECT_STREQ("Chem: Record %ld of %ld", a.s.szEntryWindowTitle);
    const unsigned char* pa = reinterpret_cast<const unsigned char*>(&a.s);
    const unsigned char* pb = reinterpret_cast<const unsigned char*>(&b.s);
    // Going byte by byte covers every setting without naming it, and the offset in the message
    // tells which one differs.
    for (size_t i = 0; i < sizeof a.s; i++)
        ASSERT_EQ(pa[i], pb[i]) << "InitSettings differ at byte " << i;
    EXPECT_EQ(0, std::memcmp(a.db, b.db, sizeof a.db));
}

}  // namespace
