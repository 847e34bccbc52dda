// Start-up steps that need no window: paths, command line, finding the INIT
// file, screen metrics, the language choice and menu pruning.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "builtset.h"
#include "shell/language.h"
#include "shell/menus.h"
#include "shell/startup.h"
#include "support/expand.h"
#include "support/debuglog.h"
#include "support/resource.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"
#include "menunodes.h"
#include "testutil.h"

namespace {

using namespace qvx;

TEST(Startup, ParseCommandLine) {
    struct Case {
        const char* line;
        const char* before;
        const char* after;
        int taken;
    };
    const std::string n255(255, 'a'), n256(256, 'b');
    const std::string l255 = "-l" + n255, l256 = "-L" + n256;
    const Case cases[] = {
        {"-lSI02", "", "SI02", 1},
        {"-LMYLIB", "old", "MYLIB", 1},
        {"", "", "SI01", 0},          // nothing set yet: the default library
        {"", "kept", "kept", 0},      // a name already set stays
        {"-x", "", "", 0},            // other options are ignored
        {"file -lX", "", "", 0},      // only at the start
        {"-l", "old", "old", 0},      // no name at all
        {l255.c_str(), "", n255.c_str(), 1},
        {l256.c_str(), "old", "old", 0},  // 256 characters or more: ignored
    };
    for (const Case& c : cases) {
        char buf[256];
        std::strcpy(buf, c.before);
        EXPECT_EQ(c.taken, parsecommandline(c.line, buf)) << c.line;
        EXPECT_STREQ(c.after, buf) << c.line;
    }
}

TEST(Startup, ProgramPaths) {
    setprogrampaths("C:\\Program Files\\QVX\\Qvx32.EXE");
    EXPECT_STREQ("C:\\Program Files\\QVX\\Qvx32.EXE", szModulePath);
    EXPECT_STREQ("c:\\program files\\qvx\\", szProgramDir);
    EXPECT_STREQ("Qvx32", szExeName);
    EXPECT_STREQ("C:\\Program Files\\QVX\\Qvx32.zzz", szDebugLogFile);
    // The Huffman model files are looked for beside the program.
    EXPECT_EQ("c:\\program files\\qvx\\comptext.dat", ExpandModelPath("comptext.dat"));

    setprogrampaths("D:\\QVX.EXE");  // a root: one backslash
    EXPECT_STREQ("d:\\", szProgramDir);
    setprogrampaths("e:bin\\a.b\\prog");  // no extension; the missing backslash is added
    EXPECT_STREQ("e:\\bin\\a.b\\", szProgramDir);
    EXPECT_STREQ("prog", szExeName);
    EXPECT_STREQ("e:bin\\a.b\\prog.zzz", szDebugLogFile);
    SetExpandModelDir("");
}

class IniDiscovery : public ::testing::Test {
protected:
    void SetUp() override {
        dir = qvxtest::MakeTestDir();
        h->winIniPath = dir + "win.ini";
        setprogrampaths((dir + "QVX.EXE").c_str());
    }
    qvxtest::ScopedPortableHost h;
    std::string dir;
};

TEST_F(IniDiscovery, WithoutWinIniKeyTheIniIsBesideTheProgram) {
    qvxtest::WriteFile(h->winIniPath, "[QVX - TextSearchPrefs]\nother=x\n");
    EXPECT_EQ(0, findinifile());
    EXPECT_EQ(dir + "QVX.ini", szIniFile);
    EXPECT_STREQ("", szPrefsIniFile);  // WIN.INI
    EXPECT_STREQ("", szVugIniFile);
    // Nothing is written.
    EXPECT_EQ("[QVX - TextSearchPrefs]\nother=x\n", qvxtest::ReadFile(h->winIniPath));
}

TEST_F(IniDiscovery, WinIniKeyNamesTheIniAndGetsTheVugKey) {
    qvxtest::WriteFile(h->winIniPath, "[QVX - TextSearchPrefs]\nQVX=d:\\data\\main.ini\n");
    EXPECT_EQ(1, findinifile());
    EXPECT_STREQ("d:\\data\\main.ini", szIniFile);
    EXPECT_STREQ("d:\\data\\main.ini", szPrefsIniFile);
    EXPECT_STREQ("d:\\data\\vug.ini", szVugIniFile);
    EXPECT_EQ("d:\\data\\vug.ini",
              host().ProfileString(kPrefsSection, "qvx.vug", "", ""));
    // A second start rewrites the same key, no duplicate.
    EXPECT_EQ(1, findinifile());
    std::string w = qvxtest::ReadFile(h->winIniPath);
    EXPECT_EQ(w.find("qvx.vug"), w.rfind("qvx.vug"));
}

TEST_F(IniDiscovery, ProgramPathTooLongForItsIniName) {
    // The INIT file's name is the program path with ".ini": as long as the path.
    for (size_t n : {138, 143, 144, 150}) {
        SCOPED_TRACE(n);
        std::string exe = "c:\\" + std::string(n - 3 - 8, 'd') + "\\qvx.exe";
        ASSERT_EQ(n, exe.size());
        setprogrampaths(exe.c_str());
        if (n <= 143) {
            EXPECT_EQ(0, findinifile());
            EXPECT_EQ(exe.substr(0, n - 4) + ".ini", szIniFile);
        } else {
            EXPECT_EQ(-1, findinifile());
            EXPECT_STREQ("", szIniFile);  // never a cut name of another file
            std::string text = programpathtoolongtext();
            EXPECT_NE(std::string::npos, text.find("143 characters")) << text;
            EXPECT_NE(std::string::npos, text.find(exe.substr(0, n - 4) + ".ini")) << text;
        }
    }
}

TEST_F(IniDiscovery, OverlongWinIniValueIsCut) {
    std::string longPath = "c:\\" + std::string(200, 'p') + "\\x.ini";
    qvxtest::WriteFile(h->winIniPath, "[QVX - TextSearchPrefs]\nQVX=" + longPath + "\n");
    EXPECT_EQ(1, findinifile());
    EXPECT_EQ(143u, std::strlen(szIniFile));
    EXPECT_EQ(0, std::strncmp(szIniFile, longPath.c_str(), 143));
}

TEST(Startup, DrawMetricsArithmetic) {
    struct Case {
        int aspectX, aspectY;
        uint16_t wantX;
    };
    for (Case c : {Case{38, 38, 36}, Case{11, 12, 12}, Case{36, 36, 36}, Case{10, 20, 10}}) {
        DeviceMetrics m;
        m.tmHeight = 16;
        m.tmAveCharWidth = 7;
        m.tmAscent = 13;
        m.tmInternalLeading = 2;
        m.horzRes = 1024;
        m.horzSize = 320;  // 3.2 px/mm: 1.5 mm is 4.8 px
        m.vertRes = 768;
        m.vertSize = 256;  // 3 px/mm: 1.5 mm is 4.5 px, rounded away from zero
        m.aspectX = c.aspectX;
        m.aspectY = c.aspectY;
        DrawMetricsRec d;
        filldrawmetrics(m, d);
        EXPECT_EQ(c.wantX, d.wAspectX) << c.aspectX;
        EXPECT_EQ(c.aspectY, d.wAspectY);
        EXPECT_DOUBLE_EQ(double(c.aspectY) / c.wantX, d.dAspectYX);
        EXPECT_EQ(16, d.nAtomLabelHeight);
        EXPECT_EQ(7, d.nAtomLabelWidth);
        EXPECT_EQ(7, d.nAtomLabelDy);  // (13 + 2) / 2
        EXPECT_EQ(3, d.nAtomLabelDx);
        EXPECT_DOUBLE_EQ(3.2, d.dPixPerMmX);
        EXPECT_DOUBLE_EQ(3.0, d.dPixPerMmY);
        EXPECT_EQ(-5, d.rcAtomHit[0]);
        EXPECT_EQ(-5, d.rcAtomHit[1]);
        EXPECT_EQ(6, d.rcAtomHit[2]);
        EXPECT_EQ(6, d.rcAtomHit[3]);
    }
    DrawMetricsRec d;
    filldrawmetrics(DeviceMetrics{}, d);  // a device that reports nothing divides by nothing
    EXPECT_EQ(0.0, d.dPixPerMmX);
    EXPECT_EQ(0.0, d.dAspectYX);
}

TEST(Startup, ScreenScaleAndMainWindowSize) {
    setscreensize(640, 480);
    EXPECT_FLOAT_EQ(1.0f, fFrontScreenScale);
    setmainwindowsize(false);
    EXPECT_EQ(640, wMainWndCx);
    EXPECT_EQ(460, wMainWndCy);
    setscreensize(800, 600);
    EXPECT_FLOAT_EQ(1.25f, fFrontScreenScale);
    setmainwindowsize(false);
    EXPECT_EQ(800, wMainWndCx);
    EXPECT_EQ(575, wMainWndCy);
    setmainwindowsize(true);
    EXPECT_EQ(600, wMainWndCy);
    // Design units scale in integers: 460 * 984 / 480 is exactly 943.
    setscreensize(1280, 984);
    setmainwindowsize(false);
    EXPECT_EQ(943, wMainWndCy);
}

TEST(Startup, AllocBitListsForTheOpenDataSet) {
    qvxtest::ScopedPortableHost h;
    int32_t saveStrucs = lStrucCount;
    std::string records;
    for (int r = 0; r < 20; ++r) records += "[record]\nF1 = r" + std::to_string(r) + "\n";
    qvxtools::BuiltDataSet b;
    ASSERT_EQ(1, qvxtest::BuildAndOpen(qvxtest::SmallSet(1, records), &b));
    // The count is read from the record-count file, not taken from what
    // the program held before.
    lRecordCount = 0;
    lStrucCount = 0;
    ASSERT_EQ(1, allocbitlists(nullptr));
    EXPECT_EQ(20, lRecordCount);
    for (int list : {0, 1, 2, 5, 11}) EXPECT_EQ(20, CountBits(list, 0, 19)) << list;
    EXPECT_EQ(0, CountBits(kBitsMarked, 0, 19));
    EXPECT_EQ(nullptr, GetBitsHandle(kBitsStruc));  // no structures: list 4 stays empty
    ASSERT_TRUE(ghMaskOps);
    EXPECT_EQ(102u, ghMaskOps->size());
    EXPECT_TRUE(h->messages.empty());
    freebitlists();
    for (int list : {0, 1, 2, 4, 5, 6, 11}) EXPECT_EQ(nullptr, GetBitsHandle(list)) << list;
    ghMaskOps.reset();
    // Without its record-count file the data set has no records (message
    // 197 was shown when it opened): the lists hold none.
    std::remove((b.base + ".ndx").c_str());
    lRecordCount = 20;
    ASSERT_EQ(1, allocbitlists(nullptr));
    EXPECT_EQ(0, lRecordCount);
    freebitlists();
    ghMaskOps.reset();
    closetextdataset();
    lStrucCount = saveStrucs;
}

// Which language DLLs "exist" in a test.
std::set<std::string> g_dlls;
bool FakeProbe(const char* name) { return g_dlls.count(name) != 0; }

class Language : public ::testing::Test {
protected:
    void SetUp() override {
        dir = qvxtest::MakeTestDir();
        h->winIniPath = dir + "win.ini";
        std::snprintf(szIniFile, sizeof szIniFile, "%s", (dir + "qvx.ini").c_str());
        old = SetLanguageDllProbe(FakeProbe);
        g_dlls = {"wylengl32.dll"};
    }
    void TearDown() override { SetLanguageDllProbe(old); }
    void WinIntl(const std::string& lang) {
        qvxtest::WriteFile(h->winIniPath, "[intl]\nsLanguage=" + lang + "\niCountry=49\n");
    }
    qvxtest::ScopedPortableHost h;
    std::string dir;
    LanguageDllProbe old = nullptr;
};

TEST_F(Language, WinIniCodeTable) {
    struct Case {
        const char* code;
        int want;
    };
    for (Case c : {Case{"deu", 1}, Case{"ENU", 12}, Case{"esn", 13}, Case{"frc", 14},
                   Case{"sve", 11}, Case{"xyz", 0}, Case{"", 0}}) {
        WinIntl(c.code);
        EXPECT_EQ(c.want, winilanguage()) << c.code;
    }
    EXPECT_EQ(49, nCountry);
    qvxtest::WriteFile(h->winIniPath, "");
    EXPECT_EQ(0, winilanguage());
    EXPECT_EQ(44, nCountry);
    EXPECT_STREQ("wylengl32.dll", LanguageDlls[12]);
    EXPECT_EQ(nullptr, LanguageDlls[kLanguageCount]);
    EXPECT_EQ(nullptr, LanguageCodes[kLanguageCount]);
}

TEST_F(Language, PickLanguage) {
    WinIntl("deu");
    EXPECT_EQ(0, picklanguage());  // German DLL missing: the English default
    EXPECT_EQ(0, nIniLanguage);
    g_dlls.insert("wyldeut.dll");
    EXPECT_EQ(1, picklanguage());
    EXPECT_EQ(1, nIniLanguage);

    // [INIT] "Language" in any case wins over WIN.INI, even for a missing DLL.
    WinIntl("fra");
    qvxtest::WriteFile(szIniFile, "[INIT]\nLanguage=C:\\Lang\\WylDeut.DLL\n");
    EXPECT_EQ(1, picklanguage());
    qvxtest::WriteFile(szIniFile, "[INIT]\nLanguage=wylital.dll\n");
    EXPECT_EQ(7, picklanguage());
    EXPECT_EQ(7, nIniLanguage);
    qvxtest::WriteFile(szIniFile, "[INIT]\nLanguage=klingon.dll\n");
    EXPECT_EQ(0, picklanguage());  // names none: the WIN.INI rule
}

TEST_F(Language, SetIniLanguageWritesTheFile) {
    qvxtest::WriteFile(szIniFile, "[INIT]\nText=x\n");
    setinilanguage(2);
    EXPECT_EQ(2, nIniLanguage);
    EXPECT_EQ("wylfran.dll", host().ProfileString("INIT", "Language", "", szIniFile));
    EXPECT_EQ("x", host().ProfileString("INIT", "Text", "", szIniFile));
    EXPECT_EQ(2, picklanguage());
    setinilanguage(99);  // out of range: nothing
    EXPECT_EQ(2, nIniLanguage);
    EXPECT_EQ(0, languagedllexists(-1));
    EXPECT_EQ(0, languagedllexists(kLanguageCount));
}

TEST(LanguageTable, LoadErrorCodes) {
    struct Case {
        unsigned long err;
        int code;
    };
    for (Case c : {Case{2, 2}, Case{126, 2}, Case{3, 3}, Case{5, 5}, Case{8, 0}, Case{193, 11},
                   Case{1114, 20}, Case{12345, 31}})
        EXPECT_EQ(c.code, loaderrorcode(c.err)) << c.err;
}

// The main menu as the language DLL has it, in small.
MenuTree MainMenu() {
    auto item = qvxtest::MenuItem;
    auto popup = qvxtest::MenuPopup;
    MenuNode sep;
    std::vector<MenuNode> langs;
    for (unsigned id = 300; id <= 311; id++) langs.push_back(item("lang", id));
    MenuNode root;
    root.items = {
        popup("&File", {item("&New", 10), item("&Open", 11), sep, popup("&Language", langs), sep,
                        item("E&xit", 14)}),
        popup("&Edit", {item("&Undo", 20)}),
        popup("&Search", {item("&Search", 30), item("&View Hits", 60), item("Show", 27)}),
        popup("&OPTIONS", {item("&Restrict", 41), item("&Appearance", 46)}),
        popup("&Update", {item("u", 900)}),
        popup("&Debug", {item("d", 901)}),
        popup("&help", {item("&Contents", 64), item("&About", 65)}),
    };
    return MenuTree(root);
}

std::vector<std::string> TopCaptions(MenuTree& m) {
    std::vector<std::string> v;
    for (auto& n : m.root().items) v.push_back(n.text);
    return v;
}

TEST_F(Language, FindAndRemovePopupsByCaption) {
    MenuTree m = MainMenu();
    EXPECT_EQ(3, findmenuposition(m, "&options"));
    EXPECT_EQ(6, findmenuposition(m, "&Help"));
    EXPECT_EQ(2, findmenuposition(m, "&Nowhere"));  // not found: 2
    removemainmenupopup(m, "&nowhere");
    EXPECT_EQ(7u, m.root().items.size());
    removemainmenupopup(m, "&DEBUG");
    EXPECT_EQ(-1 + 7, int(m.root().items.size()));
    EXPECT_EQ(2, findmenuposition(m, "&Debug"));
}

TEST_F(Language, PruneWithOnlyTheDefaultDll) {
    MenuTree m = MainMenu();
    MenuPositions mp = prunemenu(m, /*combine*/ false, /*update*/ false);
    // Options (no search screen in the main window), Update and Debug are gone.
    EXPECT_EQ((std::vector<std::string>{"&File", "&Edit", "&Search", "&help"}), TopCaptions(m));
    EXPECT_EQ(2, mp.nOptionsMenuPos);  // not found
    EXPECT_EQ(3, mp.nHelpMenuPos);
    // The language item and the separator above it have gone; the rest stays.
    const auto& file = m.root().items[0].items;
    ASSERT_EQ(4u, file.size());
    EXPECT_EQ(10u, file[0].id);
    EXPECT_EQ(11u, file[1].id);
    EXPECT_EQ(0u, file[2].id);  // the separator above Exit
    EXPECT_EQ(14u, file[3].id);
    EXPECT_EQ(nullptr, m.Find(300));
}

TEST_F(Language, PruneKeepsLanguagesWhoseDllExists) {
    g_dlls = {"wylengl32.dll", "wyldeut.dll", "wylspan.dll"};
    MenuTree m = MainMenu();
    MenuPositions mp = prunemenu(m, true, true);
    EXPECT_EQ((std::vector<std::string>{"&File", "&Edit", "&Search", "&OPTIONS", "&Update", "&help"}),
              TopCaptions(m));
    EXPECT_EQ(3, mp.nOptionsMenuPos);
    EXPECT_EQ(5, mp.nHelpMenuPos);
    ASSERT_NE(nullptr, m.Find(300));
    EXPECT_NE(nullptr, m.Find(301));
    EXPECT_NE(nullptr, m.Find(310));
    for (unsigned id : {302u, 303u, 309u, 311u}) EXPECT_EQ(nullptr, m.Find(id)) << id;
    EXPECT_EQ(6u, m.root().items[0].items.size());
}

TEST_F(Language, PruneWithoutLanguageCaptionLeavesLanguages) {
    h->useLangTable = false;  // no strings: no caption matches, nothing is taken for the item
    MenuTree m = MainMenu();
    prunemenu(m, true, true);
    EXPECT_NE(nullptr, m.Find(305));
    EXPECT_EQ(7u, m.root().items.size());
}

TEST_F(Language, TrimRemovesAppearanceUnlessColoured) {
    MenuTree m = MainMenu();
    trimmainmenu(m, true);
    EXPECT_NE(nullptr, m.Find(46));
    trimmainmenu(m, false);
    EXPECT_EQ(nullptr, m.Find(46));
}

TEST_F(Language, PopupStates) {
    MenuTree m = MainMenu();
    Menu* file = m.SubMenu(0);
    MainMenuState s;
    s.nIniLanguage = 1;
    s.bSearchScreenOn = 1;
    mainmenupopupstate(*file, 0, s);
    EXPECT_TRUE(m.Find(301)->checked);
    EXPECT_FALSE(m.Find(300)->checked);
    EXPECT_TRUE(m.Find(11)->enabled);

    s.nSearchMenuPos = 2;
    s.nHelpMenuPos = 6;
    s.nOptionsMenuPos = 3;
    s.szExeName = "qvx";
    s.bHistoryVisible = true;
    Menu* search = m.SubMenu(2);
    mainmenupopupstate(*search, 2, s);
    EXPECT_FALSE(m.Find(60)->enabled);  // no hits
    EXPECT_FALSE(m.Find(30)->enabled);  // no query text
    EXPECT_EQ(LangString(1165), m.Find(27)->text);
    s.bHasHits = s.bQueryText = true;
    s.bHistoryVisible = false;
    mainmenupopupstate(*search, 2, s);
    EXPECT_TRUE(m.Find(60)->enabled);
    EXPECT_TRUE(m.Find(30)->enabled);
    EXPECT_EQ(LangString(1164), m.Find(27)->text);

    Menu* help = m.SubMenu(6);
    mainmenupopupstate(*help, 6, s);
    EXPECT_EQ("&QVX", m.Find(64)->text);
    std::string about = LangString(1158);
    EXPECT_EQ(about.replace(about.find("%s"), 2, "QVX"), m.Find(65)->text);
    s.szHelpMenuText = "Chemicals %d";  // a stray '%' is text, not a conversion
    s.bSearchRunning = true;
    mainmenupopupstate(*help, 6, s);
    EXPECT_EQ("&Chemicals %d Help", m.Find(64)->text);
    EXPECT_FALSE(m.Find(64)->enabled);
    EXPECT_FALSE(m.Find(65)->enabled);

    // A popup whose position equals several stored positions gets all their rules.
    s.nOptionsMenuPos = 3;
    s.nSearchMenuPos = 3;
    s.bSearchRunning = false;
    s.bRestrictToHits = true;
    Menu* options = m.SubMenu(3);
    mainmenupopupstate(*options, 3, s);
    EXPECT_TRUE(m.Find(41)->checked);
    EXPECT_TRUE(m.Find(41)->enabled);
    EXPECT_TRUE(m.Find(60)->enabled);  // in another popup: untouched by this call
}

}  // namespace
