#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/ini.h"
#include "config/prefs.h"
#include "testutil.h"

namespace {

using namespace qvx;

class Prefs : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = qvxtest::MakeTestDir();
        host_->winIniPath = dir_ + "win.ini";
        std::strcpy(szIniFile, (dir_ + "init.ini").c_str());
        std::strcpy(szPrefsIniFile, (dir_ + "prefs.ini").c_str());
    }
    void TearDown() override { szIniFile[0] = szPrefsIniFile[0] = 0; }
    void Ini(const std::string& bytes) { qvxtest::WriteFile(szIniFile, bytes); }
    void PrefsFile(const std::string& bytes) { qvxtest::WriteFile(szPrefsIniFile, bytes); }
    std::string dir_;
    qvxtest::ScopedPortableHost host_;
};

TEST_F(Prefs, ColoursFromText) {
    struct {
        const char* text;
        int r, g, b;
    } rows[] = {
        {"0 180 148", 0, 180, 148}, {"  1\t 2   3", 1, 2, 3}, {"255,0,0", 255, 0, 0},
        {"300 0 0", 44, 0, 0},      {"7", 7, 0, 0},          {"", 0, 0, 0},
        {"1 2 3 4", 1, 2, 3},       {"99999999999 256 511", 255 & int(99999999999LL % 4294967296LL), 0, 255},
    };
    for (auto& r : rows) {
        Colour c = 0xdeadbeef;
        parsecolour(r.text, &c);
        EXPECT_EQ(MakeRgb(r.r, r.g, r.b), c) << r.text;
    }
    char buf[12];
    formatcolour(MakeRgb(255, 144, 0), buf);
    EXPECT_STREQ("255 144 0", buf);
}

TEST_F(Prefs, FontsFromText) {
    Ini("[INIT]\r\n"
        "Full=Arial,-13,1,2,3,700,1,1,1,0,3,2,1,49\r\n"
        "Long=" + std::string(40, 'F') + ",-8\r\n"
        "FaceOnly=Courier\r\n"
        "Bytes=X,0,0,0,0,0,257,0,0,0,0,0,0,300\r\n");
    LogFont lf;
    ASSERT_EQ(1, readinifont(nullptr, "Full", &lf));
    EXPECT_STREQ("Arial", lf.lfFaceName);
    EXPECT_EQ(-13, lf.lfHeight);
    EXPECT_EQ(1, lf.lfWidth);
    EXPECT_EQ(2, lf.lfEscapement);
    EXPECT_EQ(3, lf.lfOrientation);
    EXPECT_EQ(700, lf.lfWeight);
    EXPECT_EQ(1, lf.lfItalic);
    EXPECT_EQ(3, lf.lfOutPrecision);
    EXPECT_EQ(49, lf.lfPitchAndFamily);
    EXPECT_EQ("Arial,-13,1,2,3,700,1,1,1,0,3,2,1,49", formatfont(lf));

    ASSERT_EQ(1, readinifont(nullptr, "Long", &lf));
    EXPECT_EQ(std::string(31, 'F'), lf.lfFaceName);
    EXPECT_EQ(-8, lf.lfHeight);
    EXPECT_EQ(0, lf.lfWeight);

    ASSERT_EQ(1, readinifont(nullptr, "FaceOnly", &lf));
    EXPECT_STREQ("Courier", lf.lfFaceName);
    EXPECT_EQ(0, lf.lfHeight);

    ASSERT_EQ(1, readinifont(nullptr, "Bytes", &lf));
    EXPECT_EQ(1, lf.lfItalic);            // 257 kept to a byte
    EXPECT_EQ(44, lf.lfPitchAndFamily);   // 300

    LogFont keep = lf;
    EXPECT_EQ(0, readinifont(nullptr, "Absent", &lf));
    EXPECT_EQ(formatfont(keep), formatfont(lf));
}

TEST_F(Prefs, SearchMaskFontsAndColours) {
    PrefsFile("[QVX - TextSearchPrefs]\r\nTSBoolFont=Courier New\r\nTSNameFont=Arial,-20,5\r\n"
              "TSHitsColour=1 2 3\r\nTSStrBoolFont=X,-1\r\n");
    rgbWindowText = MakeRgb(9, 9, 9);
    readtsprefs();
    rgbWindowText = 0;
    EXPECT_EQ(1, bTSBoolFont);
    EXPECT_STREQ("courier new", lfTSBool.lfFaceName);  // read lower-cased
    EXPECT_EQ(-10, lfTSBool.lfHeight);                  // missing fields keep the defaults
    EXPECT_EQ(-20, lfTSName.lfHeight);
    EXPECT_EQ(5, lfTSName.lfWidth);
    EXPECT_EQ(0, bTSEditFont);
    EXPECT_STREQ("Fixedsys", lfTSEdit.lfFaceName);
    EXPECT_EQ(-10, lfTSEdit.lfHeight);
    EXPECT_EQ(MakeRgb(1, 2, 3), rgbTSHits);
    EXPECT_EQ(MakeRgb(9, 9, 9), rgbTSBool);

    std::remove(szPrefsIniFile);
    savetsprefs();
    std::string f = qvxtest::ReadFile(szPrefsIniFile);
    EXPECT_NE(std::string::npos, f.find("TSBoolFont=courier new,-10,0,0,0,0,0,0,0,0,0,0,0,0"));
    EXPECT_NE(std::string::npos, f.find("TSHitsColour=1 2 3"));
    EXPECT_EQ(std::string::npos, f.find("TSStrBoolFont")) << "never written back";
}

TEST_F(Prefs, SwitchesAndStrings) {
    Ini("[INIT]\r\na=Yes\r\nb=yes\r\nc=YES\r\nd=No\r\ne=True\r\nf=\r\ng=  Yes  \r\nh=\"Yes\"\r\n"
        "s=Mixed Case Text\r\n");
    struct {
        const char* key;
        int def, want;
    } rows[] = {{"a", 0, 1}, {"b", 0, 1}, {"c", 0, 1}, {"d", 1, 0}, {"e", 1, 0},
                {"f", 1, 1}, {"f", 0, 0}, {"g", 0, 1}, {"h", 0, 1}, {"zz", 1, 1}};
    for (auto& r : rows) EXPECT_EQ(r.want, getinibool(szIniFile, "INIT", r.key, r.def)) << r.key;

    char buf[8];
    EXPECT_EQ(7, getinistring(szIniFile, "init", "S", "", buf, sizeof buf, 1));
    EXPECT_STREQ("mixed c", buf);
    EXPECT_EQ(3, getinistring(szIniFile, "INIT", "none", "Def", buf, sizeof buf, 0));
    EXPECT_STREQ("Def", buf);
    // Key lists: a list cut short ends in two NULs and gives size - 2.
    Ini("[L]\r\nalpha=1\r\nbeta=2\r\n");
    char list[16];
    EXPECT_EQ(11, getinistring(szIniFile, "L", nullptr, "", list, sizeof list, 0));
    EXPECT_EQ(0, std::memcmp(list, "alpha\0beta\0", 12));
    EXPECT_EQ(6, getinistring(szIniFile, "L", nullptr, "", list, 8, 0));
    EXPECT_EQ(0, std::memcmp(list, "alpha\0", 7));
    EXPECT_EQ(0, list[6]);
    EXPECT_EQ(0, list[7]);
    int v = 0;
    EXPECT_EQ(1, getiniint(szIniFile, "INIT", "none", 42, &v));
    EXPECT_EQ(42, v);
    EXPECT_EQ(1, writeinistring(nullptr, "Sec", "k", "v"));
    EXPECT_EQ("v", host_->ProfileString("Sec", "k", "", szPrefsIniFile));
    EXPECT_EQ(1, writeinistring(nullptr, "Sec", "k", nullptr));
    EXPECT_EQ("gone", host_->ProfileString("Sec", "k", "gone", szPrefsIniFile));
}

TEST_F(Prefs, RectanglesAcceptedOrRefused) {
    struct {
        const char* value;
        int maxW, maxH;
        bool ok;
        int left, top, right, bottom;
    } rows[] = {
        {"10,20,300,400", 0, 0, true, 20, 10, 400, 300},
        {"10 20 300 400", 0, 0, true, 20, 10, 400, 300},
        {"10, 20 ,300,,400", 0, 0, true, 20, 10, 400, 300},
        {"10,20,10,400", 0, 0, false, 0, 0, 0, 0},   // bottom equals top
        {"-1,20,300,400", 0, 0, false, 0, 0, 0, 0},  // negative top
        {"10,-5,300,400", 0, 0, false, 0, 0, 0, 0},  // negative left
        {"10,400,300,400", 0, 0, false, 0, 0, 0, 0}, // right equals left
        {"10,20,300", 0, 0, false, 0, 0, 0, 0},      // right missing: 0
        {"0,100,10,1000", 800, 0, true, 100, 0, 1000, 10},   // 900 wide from 100
        {"0,800,10,1700", 800, 0, false, 0, 0, 0, 0},                    // 900 wide from 800
        {"0,800,10,1500", 800, 0, true, 800, 0, 1500, 10},   // 700 wide from 800
        {"600,0,1300,10", 0, 600, false, 0, 0, 0, 0},
        {"100,0,1300,10", 0, 600, true, 0, 100, 10, 1300},
        {"", 0, 0, false, 0, 0, 0, 0},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.value);
        Ini(std::string("[W]\r\nc=") + r.value + "\r\n");
        Rect out{1, 2, 3, 4};
        EXPECT_EQ(r.ok ? 1 : 0, readrectkey("W", "c", &out, r.maxW, r.maxH, szIniFile));
        EXPECT_EQ(r.ok ? r.left : 0, out.left);
        EXPECT_EQ(r.ok ? r.top : 0, out.top);
        EXPECT_EQ(r.ok ? r.right : 0, out.right);
        EXPECT_EQ(r.ok ? r.bottom : 0, out.bottom);
    }
    Rect out{1, 2, 3, 4};
    EXPECT_EQ(0, readrectkey("W", "absent", &out, 0, 0, szIniFile));
    EXPECT_EQ(0, out.left);

    Rect r{20, 10, 400, 300};
    ASSERT_EQ(1, writerectkey("W", "Coords", r, nullptr));
    EXPECT_EQ("10,20,300,400", host_->ProfileString("W", "Coords", "", szPrefsIniFile));
    Rect back;
    ASSERT_EQ(1, readrectkey("W", "Coords", &back, 0, 0, nullptr));
    EXPECT_EQ(400, back.right);
}

TEST_F(Prefs, RecordWindowCoordinates) {
    struct {
        Rect win;
        int x, y, w, h;
    } rows[] = {
        {{10, 20, 650, 500}, 10, 20, 640, 480},
        {{-5, -7, 300, 200}, 0, 0, 305, 207},
        {{0, 0, 0, 0}, 0, 0, 1024, 768},        // empty: the screen size
        {{0, 0, 5000, 100}, 0, 0, 1024, 100},   // wider than the screen
        {{100, 100, 50, 50}, 100, 100, 1024, 768},
    };
    for (auto& r : rows) {
        int x, y, w, h;
        viewcoordsfromrect(r.win, 1024, 768, &x, &y, &w, &h);
        EXPECT_EQ(r.x, x);
        EXPECT_EQ(r.y, y);
        EXPECT_EQ(r.w, w);
        EXPECT_EQ(r.h, h);
    }
    int x = 1, y = 2, w = 3, h = 4;
    readviewcoords(&x, &y, &w, &h);
    EXPECT_EQ(1, x);
    EXPECT_EQ(4, h);
    ASSERT_EQ(1, writeviewcoords({10, 20, 650, 500}, 1024, 768));
    readviewcoords(&x, &y, &w, &h);
    EXPECT_EQ(10, x);
    EXPECT_EQ(20, y);
    EXPECT_EQ(640, w);
    EXPECT_EQ(480, h);
}

TEST_F(Prefs, SgmlSymbolTable) {
    struct {
        const char* entries;
        int count;
        bool cutLogged;  // a hostile count is cut, and the cut logged
    } rows[] = {{"3", 3, false}, {"0", 0, false}, {"-5", 0, false}, {"999999999", kMaxSgmlSymbols, true}, {"", 0, false}};
    for (auto& r : rows) {
        SCOPED_TRACE(r.entries);
        Ini(std::string("[SGML Symbols]\r\nEntries=") + r.entries +
            "\r\n1=alpha,x\r\n2=verylongname\r\n3=beta\r\n");
        qvxtest::ScopedLog log(dir_ + "entries" + r.entries + "-");
        readsgmlsymbols();
        EXPECT_EQ(r.cutLogged, log.Text().find("SGML Symbols: 999999999 entries cut to 4096") != std::string::npos);
        EXPECT_EQ(r.count, nSgmlSymbols);
        EXPECT_EQ(size_t(r.count) * kSgmlSymbolSize, hSgmlSymbols.size());
        if (r.count >= 3) {
            EXPECT_STREQ("alpha", SgmlSymbol(0));
            EXPECT_STREQ("verylong", SgmlSymbol(1));
            EXPECT_STREQ("beta", SgmlSymbol(2));
            EXPECT_STREQ("", SgmlSymbol(3));
        }
        EXPECT_STREQ("", SgmlSymbol(-1));
    }
}

TEST_F(Prefs, PreferenceWritesThatFailSayOnceAndGoOn) {
    bPrefsWriteFailed = 0;
    EXPECT_EQ(1, writepreference(nullptr, kTsPrefsSection, "TSBoolColour", "1 2 3"));
    EXPECT_TRUE(host_->boxes.empty());

    // The preferences file where it cannot be written.
    const std::string gone = dir_ + "gone" + char('/') + "prefs.ini";
    std::strcpy(szPrefsIniFile, gone.c_str());
    savetsprefs();
    EXPECT_EQ(0, writerectkey(kTsPrefsSection, "DiagramCoords", Rect{1, 2, 30, 40}, nullptr));
    EXPECT_EQ(0, writeviewcoords(Rect{0, 0, 100, 100}, 640, 480));
    ASSERT_EQ(1u, host_->boxes.size());
    EXPECT_EQ("Your settings cannot be saved: " + gone, host_->boxes[0].text);
    EXPECT_EQ(1, bPrefsWriteFailed);

    // Another file failing later in the run shows nothing more; a good one is written.
    std::strcpy(szIniFile, (dir_ + "gone" + char('/') + "init.ini").c_str());
    EXPECT_EQ(0, writepreference(szIniFile, "INIT", "StructureSearchViewHits", "Yes"));
    EXPECT_EQ(1u, host_->boxes.size());
    std::strcpy(szPrefsIniFile, (dir_ + "prefs.ini").c_str());
    EXPECT_EQ(1, writerectkey(kTsPrefsSection, "DiagramCoords", Rect{1, 2, 30, 40}, nullptr));
    EXPECT_EQ("2,1,40,30", host_->ProfileString(kTsPrefsSection, "DiagramCoords", "", szPrefsIniFile));
    bPrefsWriteFailed = 0;
}

TEST_F(Prefs, RecordTitleTreatsTheIniTextAsText) {
    EXPECT_EQ("Chem %s %n: Record 3 of 10", FormatRecordTitle("Chem %s %n: Record %ld of %ld", 3, 10));
    EXPECT_EQ("plain %d", FormatRecordTitle("plain %d", 1, 2));
}

}  // namespace
