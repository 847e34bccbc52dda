// The front screen without its window (layout, the sub-dictionary choice,
// the data-disc check, what its result opens) and opening another database.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "builtset.h"
#include "config/ini.h"
#include "config/prefs.h"
#include "search/searchrun.h"
#include "search/searchstate.h"
#include "shell/frontscreen.h"
#include "shell/opendb.h"
#include "shell/startup.h"
#include "support/resource.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"

namespace {

using namespace qvx;

TEST(FrontScreenLayout, ButtonsAndRadiosAt640And800) {
    // Only the first and fourth radio get a width, so the expected rectangle of the second one has
    // width 0.
    FrontScreenMetrics m;
    m.buttonWidth = 120;
    m.buttonHeight = 26;
    m.radioWidth[0] = 90;
    m.radioWidth[3] = 70;
    struct Case {
        int screenW, screenH;
        float scale;
        bool single;
        FsRect dialog, b320, b323, b324, b325, radio1, radio2, radio4, label;
        bool showLabel;
    };
    const Case cases[] = {
        // 800 wide: 800 x 600 centred, buttons 1.25 times the template (150 x 32),
        // from (60, 40); Y steps 7h/4 = 56, X steps 3w/2 = 225 and 6w/5 = 180.
        {800, 600, 1.25f, true, {0, 0, 800, 600}, {60, 96, 150, 32}, {60, 240, 150, 32},
         {285, 240, 150, 32}, {465, 240, 150, 32}, {247, 96, 90, 12}, {247, 128, 0, 12},
         {247, 192, 70, 12}, {}, false},
        {1280, 1024, 1.25f, false, {240, 212, 800, 600}, {60, 96, 150, 32}, {60, 240, 150, 32},
         {285, 240, 150, 32}, {465, 240, 150, 32}, {}, {}, {}, {}, false},
        // 640 wide: the whole screen, the template's size, from (40, 30);
        // 7h/4 = 45; the label between the first and second radio.
        {640, 480, 1.0f, true, {0, 0, 640, 480}, {40, 75, 120, 26}, {40, 191, 120, 26},
         {220, 191, 120, 26}, {364, 191, 120, 26}, {190, 75, 90, 12}, {190, 114, 0, 12},
         {190, 166, 70, 12}, {214, 88, 90, 12}, true},
    };
    // At 1280 by 1024 the dialog keeps 800 by 600 and is centred: (1280 - 800) / 2 = 240 and (1024
    // - 600) / 2 = 212. The buttons are relative to the dialog, so they match the 800 case. The
    // radios step by the button height, 96, 128 and 192 at 800 wide; at 640 the label pushes the
    // ones below it down by half a button, 75 + 26 + 13 = 114.
    for (const Case& c : cases) {
        m.screenWidth = c.screenW;
        m.screenHeight = c.screenH;
        m.scale = c.scale;
        FrontScreenLayout l = layfrontscreen(m, c.single);
        EXPECT_EQ(c.dialog, l.dialog) << c.screenW;
        // The array index is the control number less 320, and a radio's index is its number less
        // 1.
        EXPECT_EQ(c.b320, l.buttons[0]) << c.screenW;
        EXPECT_EQ(c.b323, l.buttons[3]) << c.screenW;
        EXPECT_EQ(c.b324, l.buttons[4]) << c.screenW;
        EXPECT_EQ(c.b325, l.buttons[5]) << c.screenW;
        EXPECT_EQ(c.radio1, l.radios[0]) << c.screenW;
        EXPECT_EQ(c.radio2, l.radios[1]) << c.screenW;
        EXPECT_EQ(c.radio4, l.radios[3]) << c.screenW;
        EXPECT_EQ(c.showLabel, l.showLabel) << c.screenW;
        EXPECT_EQ(c.label, l.label) << c.screenW;
    }
}

TEST(FrontScreenChoice, RadiosToggleAndOkNeedsOne) {
    // Index 0 stands for sub-dictionary 1, so here numbers 2 and 4 exist.
    const bool two[4] = {false, true, false, true};
    // Initial both reads and writes this global. Zero means nothing has been chosen yet, and then
    // the first existing sub-dictionary is checked and its number stored.
    currentNUFProcuct = 0;
    SubdictionaryChoice c = SubdictionaryChoice::Initial(two);
    EXPECT_FALSE(c.enabled[0]);
    EXPECT_TRUE(c.enabled[1]);
    EXPECT_TRUE(c.enabled[3]);
    EXPECT_TRUE(c.checked[1]);  // the first that exists
    EXPECT_EQ(2u, currentNUFProcuct);
    EXPECT_EQ(2, c.Checked());

    c.Click(4);
    EXPECT_FALSE(c.checked[1]);
    EXPECT_TRUE(c.checked[3]);
    EXPECT_EQ(4u, currentNUFProcuct);
    c.Click(4);  // a checked one unchecks
    EXPECT_EQ(0, c.Checked());
    // Unchecking leaves the number of the last click in the global. It is the refused OK below
    // that sets it to 0, so Checked and the global may differ between the two.
    EXPECT_EQ(4u, currentNUFProcuct);
    EXPECT_FALSE(frontscreenaccept(c, true)) << "none checked: a beep, the dialog stays";
    EXPECT_EQ(0u, currentNUFProcuct);
    EXPECT_TRUE(frontscreenaccept(c, false)) << "without sub-dictionaries OK always ends it";
    c.Click(2);
    EXPECT_TRUE(frontscreenaccept(c, true));
    EXPECT_EQ(2u, currentNUFProcuct);

    // One chosen before stays checked, even when its file has gone.
    currentNUFProcuct = 3;
    c = SubdictionaryChoice::Initial(two);
    EXPECT_TRUE(c.checked[2]);
    EXPECT_FALSE(c.enabled[2]);
    // None present: nothing enabled, OK beeps.
    const bool none[4] = {false, false, false, false};
    currentNUFProcuct = 0;
    c = SubdictionaryChoice::Initial(none);
    EXPECT_EQ(0, c.Checked());
    EXPECT_FALSE(frontscreenaccept(c, true));
}

// A host whose files and clock the test moves.
class DiscHost : public PortableHost {
public:
    // Counting the probes lets a case prove that the disc was not looked at, which the result
    // alone cannot show because it is 1 as well when the file is there.
    bool FileExists(const std::string& p) override {
        probes++;
        return files.count(p) != 0;
    }
    std::set<std::string> files;
    int probes = 0;
};

// Takes the place of real waiting. Each Pump moves the host's clock on by the requested time and
// returns at once, so a wait of ten seconds costs no time in the test.
class FakeWait : public DiscWait {
public:
    FakeWait(DiscHost& h, const std::string& file) : h_(h), file_(file) {}
    bool Pump(uint32_t ms) override {
        calls++;
        h_.ticks += ms;
        // The clock is moved first and the file added afterwards, so the next probe after this
        // call finds it. appearAt is a clock value and not a delay.
        if (h_.ticks >= appearAt) h_.files.insert(file_);
        // A quitAt of 0 means the program goes on running; otherwise false is returned from that
        // call onwards.
        return !(quitAt && calls >= quitAt);
    }
    uint32_t appearAt = 0xFFFFFFFFu;
    int quitAt = 0;
    int calls = 0;

private:
    // Held by reference, so the host has to outlive the wait object.
    DiscHost& h_;
    std::string file_;
};

TEST(DataDisc, AskedForAndWaitedFor) {
    const std::string text = "/disc/data/chem";
    const std::string ndx = text + ".ndx";
    const char* other = "Attention: Incorrect CD in drive. Please replace current CD with 'Disk 2: Data disk' and continue.";
    const char* correct = "Attention: Incorrect CD in drive. Please replace current CD with correct CD and continue.";
    const char* exiting = "Attention: Incorrect CD in drive. Exiting program";
    struct Case {
        const char* what;
        int edition, product;
        bool there;
        std::vector<int> answers;
        uint32_t appearAt;
        int quitAt;
        int result;
        std::vector<std::string> boxes;
        bool probed;
    };
    // Edition 2 without single dictionaries asks for disk 2 by name; a single dictionary product
    // or edition 3 asks for the "correct CD". The answers are queued for the message boxes in the
    // order they appear, and the boxes list is the full set expected, so an extra box fails the
    // case too.
    const Case cases[] = {
        {"edition 1 never probes", 1, 0, false, {}, 0xFFFFFFFFu, 0, 1, {}, false},
        {"there", 2, 0, true, {}, 0xFFFFFFFFu, 0, 1, {}, true},
        {"cancelled", 2, 0, false, {kAnswerCancel}, 0xFFFFFFFFu, 0, 0, {other}, true},
        {"single dictionaries", 2, 1, false, {kAnswerCancel}, 0xFFFFFFFFu, 0, 0, {correct}, true},
        {"edition 3", 3, 0, false, {kAnswerCancel}, 0xFFFFFFFFu, 0, 0, {correct}, true},
        {"inserted after 3 s", 2, 1, false, {kAnswerOk}, 3000, 0, 1, {correct}, true},
        {"never inserted", 2, 1, false, {kAnswerOk, kAnswerOk}, 0xFFFFFFFFu, 0, 0, {correct, exiting}, true},
        {"the program quits meanwhile", 2, 1, false, {kAnswerOk}, 0xFFFFFFFFu, 2, 0, {correct}, true},
    };
    for (const Case& c : cases) {
        DiscHost h;
        Host* old = SetHost(&h);
        h.pinnedTime = true;
        // The clock starts at 1000, not 0, and the elapsed time below is taken from there.
        h.ticks = 1000;
        if (c.there) h.files.insert(ndx);
        for (int a : c.answers) h.answers.push_back(a);
        std::snprintf(CurrentDb().szText, kPathLen, "%s", text.c_str());
        cDataType = uint8_t(c.edition);
        InitSettings.cDictionaryProduct = c.product;
        std::snprintf(szExeName, sizeof szExeName, "qvx");
        FakeWait wait(h, ndx);
        wait.appearAt = c.appearAt;
        wait.quitAt = c.quitAt;
        EXPECT_EQ(c.result, checkdatadisc(wait)) << c.what;
        ASSERT_EQ(c.boxes.size(), h.boxes.size()) << c.what;
        for (size_t i = 0; i < c.boxes.size(); i++) {
            EXPECT_EQ(c.boxes[i], h.boxes[i].text) << c.what;
            EXPECT_EQ("qvx", h.boxes[i].caption) << c.what;
        }
        EXPECT_EQ(c.probed, h.probes > 0) << c.what;
        if (c.appearAt == 3000) {
            // From 1000 to 3000 the clock moves 2000 ms, which is 8 calls of 250 ms. A loop that
            // asked for shorter waits would need more calls.
            EXPECT_EQ(8, wait.calls) << "waits without spinning";
        }
        // Result 0 with two boxes is the case where the wait ran out. It must last more than 10000
        // ms, and 42 calls of 250 ms leave room for 10500.
        if (c.result == 0 && c.boxes.size() == 2) {
            EXPECT_GT(h.ticks - 1000, 10000u) << c.what;
            EXPECT_LE(wait.calls, 42) << c.what;
        }
        if (c.quitAt) {
            // Quitting ends the wait at the call that reports it, and the "Exiting program" box is
            // not shown.
            EXPECT_EQ(2, wait.calls) << c.what;
        }
        // The host lives for one pass of the loop, so the former one has to be back in place
        // before it is destroyed.
        SetHost(old);
    }
    // These globals outlive the test, so they get plain values again for the tests that follow.
    cDataType = 2;
    InitSettings.cDictionaryProduct = 0;
    CurrentDb().szText[0] = 0;
}

// An installation of data sets built in one test folder.
class Installation : public ::testing::Test {
public:
    // Some tests call SetUp again for each of their cases, so the globals and the recorded calls
    // are reset here and not left to a fresh fixture object.
    void SetUp() override {
        h->pinnedTime = true;
        hMainWnd = nullptr;
        openDatabaseHooks = OpenDatabaseHooks();
        calls.clear();
        nCurrentDatabase = 1;
        currentNUFProcuct = 0;
        bSearchScreenOn = 0;
    }
    void TearDown() override {
        openDatabaseHooks = OpenDatabaseHooks();
        closetextdataset();
        nCurrentDatabase = 1;
        currentNUFProcuct = 0;
        cDataType = 2;
    }
    static std::string Records(int n) {
        std::string s;
        for (int i = 0; i < n; i++) s += "[record]\nF1 = r" + std::to_string(i) + "\n";
        return s;
    }
    // Set `sub` ("" for the folder's first) of `records` records.
    qvxtools::BuiltDataSet Set(const std::string& sub, int records, const std::string& type) {
        return qvxtest::BuildSet(qvxtest::SmallSet(2, Records(records), type), sub);
    }
    std::string Ini(const qvxtools::BuiltDataSet& b, const char* key) {
        // The empty default makes a missing key read as "".
        return h->ProfileString("INIT", key, "", b.iniFile);
    }
    // A path as the INIT reader keeps it: lower-cased.
    std::string Read(const qvxtools::BuiltDataSet& b, const char* key) {
        std::string s = Ini(b, key);
        // The cast is needed because tolower is undefined for negative values, which a plain char
        // above 127 may have.
        for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }
    void Write(const std::string& ini, const char* key, const std::string& value) {
        // An empty value is passed on as null, which in the Windows profile functions deletes the
        // key. The cases with a missing "SpecFile2" or "Text2" rely on this.
        h->ProfileWrite("INIT", key, value.empty() ? nullptr : value.c_str(), ini);
    }
    // Opens the INIT file's first database as start-up does.
    void Start(const std::string& ini) {
        // The INIT file goes first because its settings name the data set that opentextdataset
        // then opens.
        ASSERT_TRUE(loadengineinit(ini));
        ASSERT_EQ(1, opentextdataset());
        ASSERT_EQ(1, allocbitlists(nullptr));
    }

    // Static, because the hooks are installed by a static function and capture nothing. It
    // therefore keeps its contents from test to test until SetUp clears it.
    static std::vector<std::string> calls;
    static void InstallRecordingHooks() {
        // An answer of 0 stops opendatabase before anything is closed.
        openDatabaseHooks.offersavehistory = [] { calls.push_back("save"); return saveAnswer; };
        openDatabaseHooks.closerecordwindows = [] { calls.push_back("close"); };
        openDatabaseHooks.waitcursor = [](bool on) { calls.push_back(on ? "wait" : "arrow"); };
        openDatabaseHooks.newhistory = [] { calls.push_back("history"); };
        openDatabaseHooks.rebuildsearchscreen = [] { calls.push_back("rebuild"); return rebuildAnswer; };
        openDatabaseHooks.refreshmainwindow = [] { calls.push_back("refresh"); };
    }
    static int saveAnswer, rebuildAnswer;
    qvxtest::ScopedPortableHost h;
};
std::vector<std::string> Installation::calls;
int Installation::saveAnswer = 1;
int Installation::rebuildAnswer = 1;

// Two databases: the INIT file's own (3 records) and database 2 (5 records).
class TwoDatabases : public Installation {
public:
    // The two sets differ in their record counts, 3 and 5, so lRecordCount tells the tests which
    // database is really open.
    void SetUp() override {
        Installation::SetUp();
        saveAnswer = rebuildAnswer = 1;
        one = Set("", 3, "wyl-talvo");
        two = Set("two", 5, "wyl-talvo");
        ini = one.iniFile;
        Write(ini, "Number Of Databases", "2");
        // Only the first set's INIT file is loaded. The second set is reached through numbered
        // keys in it, whose paths are copied from the INIT file that its own build produced.
        Write(ini, "SpecFile2", Ini(two, "SpecFile"));
        Write(ini, "Text2", Ini(two, "Text"));
        Write(ini, "HistoryWindowTitle2", "The second");
        Start(ini);
        // The hooks go in after the start, so the list holds only calls caused by the test itself.
        InstallRecordingHooks();
    }
    qvxtools::BuiltDataSet one, two;
    std::string ini;
};

TEST_F(TwoDatabases, OpensTheOtherDatabaseWithItsKeys) {
    ASSERT_EQ(1, opendatabase(2));
    EXPECT_EQ(2, nCurrentDatabase);
    EXPECT_EQ(5, lRecordCount);
    EXPECT_EQ(1u, bDataSetOpen);
    EXPECT_STREQ(Read(two, "SpecFile").c_str(), CurrentDb().szSpecFile);
    EXPECT_STREQ("The second", InitSettings.szHistoryWindowTitle);
    EXPECT_EQ(1, nSearchMask);
    // The order is part of the contract: the history is offered for saving before the record
    // windows close, and the arrow comes back last. "rebuild" is absent because the search screen
    // is rebuilt only for a combined history screen, which a later test turns on.
    EXPECT_EQ((std::vector<std::string>{"save", "close", "wait", "history", "refresh", "arrow"}), calls);
    // Bits 0 to 4 are the five records, with both ends counted.
    EXPECT_EQ(5, CountBits(kBitsSubset, 0, 4)) << "list 0 holds the five records";

    // The current database again runs every step.
    calls.clear();
    ASSERT_EQ(1, opendatabase(2));
    EXPECT_EQ(6u, calls.size());
    ASSERT_EQ(1, opendatabase(1));
    EXPECT_EQ(3, lRecordCount);
    // Database 1 has an empty title, so the title of the second one must not linger.
    EXPECT_STREQ("", InitSettings.szHistoryWindowTitle);
}

TEST_F(TwoDatabases, NothingChangesUntilTheNewOneIsKnownToBeThere) {
    struct Case {
        const char* what;
        const char* key;
        std::string value;
        bool removeNdx;
        int save;
    };
    const Case cases[] = {
        {"no SpecFile2", "SpecFile2", "", false, 1},
        {"no Text2", "Text2", "", false, 1},
        {"SpecFile2 names no file", "SpecFile2", one.dir + "nothing.spc", false, 1},
        {"its .ndx file is missing", nullptr, "", true, 1},
        {"the history was not saved", nullptr, "", false, 0},
    };
    // Each pass builds both sets afresh, because a case may have deleted a key or a file. The
    // framework's own TearDown still runs after the last pass, when the data set is already
    // closed.
    for (const Case& c : cases) {
        SetUp();
        if (c.key) Write(ini, c.key, c.value);
        if (c.removeNdx) std::remove((two.base + ".ndx").c_str());
        saveAnswer = c.save;
        h->boxes.clear();
        EXPECT_EQ(0, opendatabase(2)) << c.what;
        EXPECT_EQ(1, nCurrentDatabase) << c.what;
        EXPECT_EQ(1u, bDataSetOpen) << c.what;
        EXPECT_EQ(3, lRecordCount) << c.what;
        EXPECT_STREQ(Read(one, "SpecFile").c_str(), CurrentDb().szSpecFile) << c.what;
        EXPECT_STREQ("", InitSettings.szHistoryWindowTitle) << c.what;
        // The history is offered even when the second database then proves to be missing. A
        // "close" in this list would mean that the user lost the record windows for an opening
        // that could not succeed.
        EXPECT_EQ(std::vector<std::string>{"save"}, calls) << c.what;
        EXPECT_TRUE(h->boxes.empty()) << c.what;
        TearDown();
    }
}

TEST_F(TwoDatabases, AFailureAfterClosingLeavesNoDataSet) {
    // The specification is there but describes no index.
    h->ProfileWrite("INDEX", "number", "0", two.specFile);
    // The specification file exists, so the checks made before closing pass and the fault shows
    // only once the first data set has gone. That is why the flag below is 0 here, while in the
    // preceding test it stays 1.
    EXPECT_EQ(0, opendatabase(2));
    EXPECT_EQ(0u, bDataSetOpen) << "every data command goes grey";
    ASSERT_FALSE(h->messages.empty());
    EXPECT_EQ(13, h->messages.back().number);
    EXPECT_EQ("arrow", calls.back()) << "the cursor comes back";

    // The search screen cannot be rebuilt: message 67.
    SetUp();
    InitSettings.bCombineHistoryScreen = 1;
    rebuildAnswer = 0;
    h->messages.clear();
    EXPECT_EQ(0, opendatabase(2));
    ASSERT_FALSE(h->messages.empty());
    EXPECT_EQ(67, h->messages.back().number);
    EXPECT_EQ("arrow", calls.back());
    // InitSettings is global, so the flag would otherwise reach the tests that follow.
    InitSettings.bCombineHistoryScreen = 0;
}

// What the front screen's result opens, with the windows faked.
class FakeActions : public FrontScreenActions {
public:
    explicit FakeActions(DiscWait& w) : wait_(w) {}
    DiscWait& Wait() override { return wait_; }
    // Counts up for the wait cursor and down for the arrow, so 0 at the end shows that the calls
    // were balanced.
    void WaitCursor(bool on) override { cursor += on ? 1 : -1; }
    void SendCommand(unsigned id) override { sent.push_back(id); }
    std::vector<unsigned> sent;
    int cursor = 0;

private:
    DiscWait& wait_;
};

class NoWait : public DiscWait {
public:
    explicit NoWait(PortableHost& h) : h_(h) {}
    bool Pump(uint32_t ms) override {
        // The clock has to move even though nothing is waited for; a wait that ends by elapsed
        // time could otherwise go on for ever.
        h_.ticks += ms;
        return true;
    }

private:
    PortableHost& h_;
};

TEST_F(TwoDatabases, TheSecondDatabaseButtonOfEditionOne) {
    NoWait wait(h.get());
    FakeActions a(wait);
    // The case depends on edition 1, where this button leads to database 2, so the type is checked
    // first.
    ASSERT_EQ(1, cDataType);
    EXPECT_EQ(1, applyfrontscreen(kFsIntroduction, 0, false, currentinifiles(), a));
    EXPECT_EQ(2, nCurrentDatabase);
    EXPECT_EQ(5, lRecordCount);
    EXPECT_EQ(1u, bSearchScreenOn);
    EXPECT_EQ(0, a.cursor);
    // Text search with database 2 current goes back to database 1, then a new history.
    EXPECT_EQ(1, applyfrontscreen(kFsTextSearch, 0, false, currentinifiles(), a));
    EXPECT_EQ(1, nCurrentDatabase);
    EXPECT_EQ(3, lRecordCount);
    // The list holds one entry for both calls: opening database 2 sent no command, and only the
    // text search asked for a new history.
    EXPECT_EQ(std::vector<unsigned>{10}, a.sent);
    // Without "SpecFile2": message 73 and database 1 stays; the data set is ready.
    Write(ini, "SpecFile2", "");
    h->messages.clear();
    EXPECT_EQ(1, applyfrontscreen(kFsIntroduction, 0, false, currentinifiles(), a));
    // The count is asserted, not just expected, because the next line reads the first element.
    ASSERT_EQ(1u, h->messages.size());
    EXPECT_EQ(73, h->messages[0].number);
    EXPECT_EQ(1, nCurrentDatabase);
    EXPECT_EQ(3, lRecordCount);
    // The structure and combined searches end it without a data set.
    EXPECT_EQ(0, applyfrontscreen(kFsStructureSearch, 0, false, currentinifiles(), a));
    // The flag was set by the earlier calls, so this shows that it is cleared and not merely left
    // alone.
    EXPECT_EQ(0u, bSearchScreenOn);
}

// A data set chosen anew sets the search screen up anew: no row of it has
// been searched (a reloaded history entry then shows no saved total), with
// the screen in the main window; without it the flag is the history's own.
TEST_F(TwoDatabases, AChosenDataSetStartsWithNoRowSearched) {
    NoWait wait(h.get());
    FakeActions a(wait);
    for (const char* combined : {"Yes", "No"}) {
        Write(ini, "CombineTextAndHistory", combined);
        // The settings are held in memory, so the changed key has no effect until the INIT file is
        // loaded again.
        ASSERT_TRUE(loadengineinit(ini));
        // Set beforehand, so that "Yes" must actively clear it and "No" must leave it as it is.
        bRowsSearched = 1;
        EXPECT_EQ(1, applyfrontscreen(kFsTextSearch, 0, false, currentinifiles(), a)) << combined;
        EXPECT_EQ(combined[0] == 'Y' ? 0u : 1u, bRowsSearched) << combined;
    }
    bRowsSearched = 0;
}

// Single dictionaries: jox.ini (3 records) and femu.ini (5) beside qvx.ini.
class SingleDictionaries : public Installation {
public:
    void SetUp() override {
        Installation::SetUp();
        jox = Set("", 3, "wyl-bliv");
        femu = Set("femu", 5, "wyl-bliv");
        dir = jox.dir;
        // Both names get the same content, so starting with qvx.ini opens the 3 records of jox.
        // The INIT files lie in one folder because a sub-dictionary's file is looked for beside
        // the current one.
        for (const char* name : {"qvx.ini", "jox.ini"}) {
            qvxtest::WriteFile(dir + name, qvxtest::ReadFile(jox.iniFile));
            Write(dir + name, "DictionaryProduct", "Single");
        }
        qvxtest::WriteFile(dir + "femu.ini", qvxtest::ReadFile(femu.iniFile));
        Write(dir + "femu.ini", "DictionaryProduct", "Single");
        Write(dir + "femu.ini", "HistoryWindowTitle", "FEMU");
        Start(dir + "qvx.ini");
        // Copied after Start, which sets szIniFile. With both names equal at first, the test can
        // see that a successful choice moves the two together.
        std::snprintf(szPrefsIniFile, sizeof szPrefsIniFile, "%s", szIniFile);
    }
    qvxtools::BuiltDataSet jox, femu;
    std::string dir;
};

TEST_F(SingleDictionaries, TheChosenOneBecomesTheInitFile) {
    ASSERT_TRUE(singledictionarymode());
    EXPECT_EQ(dir + "femu.ini", subdictionaryini(3));
    // No zeh.ini is written here: the function only forms the path and does not need the file.
    // Number 5 has no name and gives an empty string.
    EXPECT_EQ(dir + "zeh.ini", subdictionaryini(4));
    EXPECT_EQ("", std::string(subdictionaryname(5)));
    NoWait wait(h.get());
    FakeActions a(wait);
    // Taken before the choice is applied, since it is what a failed choice has to return to.
    IniFileState before = currentinifiles();
    currentNUFProcuct = 3;
    EXPECT_EQ(1, applyfrontscreen(kFsTextSearch, 0, false, before, a));
    EXPECT_EQ(dir + "femu.ini", szIniFile);
    EXPECT_EQ(dir + "femu.ini", szPrefsIniFile);
    EXPECT_EQ(5, lRecordCount);
    EXPECT_STREQ("FEMU", InitSettings.szHistoryWindowTitle);
    EXPECT_EQ(std::vector<unsigned>{10}, a.sent);
}

TEST_F(SingleDictionaries, AFailedChoiceGoesBackToTheInitFileOfBefore) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; they get the
        // fixture as an argument and so need its members to be public.
        void (*spoil)(SingleDictionaries& t);
        std::string box;
    };
    const Case cases[] = {
        {"the disc is not in the drive",
         [](SingleDictionaries& t) { std::remove((t.femu.base + ".ndx").c_str()); },
         "Attention: Incorrect CD in drive. Please replace current CD with correct CD and continue."},
        {"its INIT file names no Text",
         [](SingleDictionaries& t) { t.Write(t.dir + "femu.ini", "Text", ""); },
         "Insufficient information in INIT file"},
        {"its specification describes no index",
         [](SingleDictionaries& t) { t.h->ProfileWrite("INDEX", "number", "0", t.femu.specFile); }, ""},
    };
    for (const Case& c : cases) {
        // Builds new sets, because the preceding case has damaged its own.
        SetUp();
        c.spoil(*this);
        NoWait wait(h.get());
        FakeActions a(wait);
        // Cancel is the answer to the disc question of the first case; without it the check would
        // go on to wait for the disc.
        h->answers.push_back(kAnswerCancel);
        IniFileState before = currentinifiles();
        currentNUFProcuct = 3;
        h->boxes.clear();
        EXPECT_EQ(0, applyfrontscreen(kFsTextSearch, 0, false, before, a)) << c.what;
        EXPECT_EQ(dir + "qvx.ini", szIniFile) << c.what;
        // Three records show that the first data set is open again, not just that its INIT file
        // name was put back.
        EXPECT_EQ(3, lRecordCount) << c.what << ": the data set of before";
        EXPECT_EQ(1u, bDataSetOpen) << c.what;
        EXPECT_STREQ("", InitSettings.szHistoryWindowTitle) << c.what;
        // An empty text means that the case makes no claim about boxes, not that there must be
        // none.
        if (!c.box.empty()) {
            ASSERT_FALSE(h->boxes.empty()) << c.what;
            EXPECT_EQ(c.box, h->boxes[0].text) << c.what;
        }
        TearDown();
    }
}

}  // namespace
