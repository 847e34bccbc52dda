/*
 * Checks the debug log end to end: an INI file in a fresh test directory switches logging on or
 * off, and the log file, return values and recorded message boxes show what came of it. The tests
 * go through InitDebugLog first, since it sets the path and the two global flags that the later
 * logging calls depend on. A portable host with a pinned clock makes each time stamp predictable,
 * so whole files can be compared as exact strings.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "support/debuglog.h"
#include "testutil.h"

namespace {

using qvxtest::ReadFile;
using qvxtest::WriteFile;

class DebugLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = qvxtest::MakeTestDir();
        ini = dir + "qvx.ini";
        log = dir + "qvx.zzz";
        // With the clock pinned, single digits show the zero padding: 9, 5, 3 and 7 give the stamp
        // 09:05:03.007.
        h->pinnedTime = true;
        h->time.hour = 9;
        h->time.minute = 5;
        h->time.second = 3;
        h->time.millisecond = 7;
    }
    // Both flags are globals that outlive the fixture, so without this reset a test that turned
    // logging on would leave it on for the next one.
    void TearDown() override { qvx::bDebugLog = qvx::bDebugDde = 0; }

    // Writes an [INIT] section with the given lines and starts the log.
    int Start(const std::string& lines) {
        WriteFile(ini, "[INIT]\r\n" + lines);
        return qvx::InitDebugLog(log.c_str(), ini);
    }
    bool Exists(const std::string& p) { return h->FileExists(p); }

    qvxtest::ScopedPortableHost h;
    std::string dir, ini, log;
};

TEST_F(DebugLogTest, LineIsStampTextCrLfAndLinesAppend) {
    ASSERT_EQ(1, Start("Debug=yes\r\n"));
    EXPECT_EQ(1, qvx::DebugLog("Free OK:vubit ClearBits 3"));
    // Moving the clock between lines shows that the stamp is taken per line, not once at the
    // start.
    h->time = {};
    h->time.hour = 23;
    h->time.minute = 59;
    h->time.second = 59;
    h->time.millisecond = 999;
    EXPECT_EQ(1, qvx::DebugLog(""));
    // The text must not be used as a format: the percent sign and the backslash followed by n
    // arrive in the file unchanged.
    EXPECT_EQ(1, qvx::DebugLog("100%s \\n not a format"));
    EXPECT_EQ("09:05:03.007 Free OK:vubit ClearBits 3\r\n"
              "23:59:59.999 \r\n"
              "23:59:59.999 100%s \\n not a format\r\n",
              ReadFile(log));
}

TEST_F(DebugLogTest, LongTextIsWrittenWhole) {
    Start("Debug=Yes\r\n");
    std::string big(5000, 'x');
    ASSERT_EQ(1, qvx::DebugLog(big.c_str()));
    EXPECT_EQ("09:05:03.007 " + big + "\r\n", ReadFile(log));
}

// [INIT] Debug / Debug-DDE (nullptr: key missing) -> both flags.
TEST_F(DebugLogTest, DebugAndDebugDdeValues) {
    // "yes" counts anywhere in the Debug value and in either case. With logging on, DDE lines stay
    // on unless Debug-DDE contains "no", so even "Unknown" turns them off, while a missing or
    // empty value does not. With Debug off, Debug-DDE has no effect.
    struct Case {
        const char* debug;
        const char* dde;
        int log, ddeOn;
    } cases[] = {
        {"YES", nullptr, 1, 1},       {"Yes", "yes", 1, 1},        {"oh yes please", nullptr, 1, 1},
        {"xYeSx", "", 1, 1},          {"yes", "No", 1, 0},         {"yes", "none", 1, 0},
        {"yes", "NO WAY", 1, 0},      {"yes", "Unknown", 1, 0},    {"no", nullptr, 0, 0},
        {"", "yes", 0, 0},            {nullptr, "yes", 0, 0},      {"ye s", nullptr, 0, 0},
        {"1", nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        std::string lines;
        if (c.debug) lines += std::string("Debug=") + c.debug + "\r\n";
        if (c.dde) lines += std::string("Debug-DDE=") + c.dde + "\r\n";
        SCOPED_TRACE(lines);
        EXPECT_EQ(c.log, Start(lines));
        EXPECT_EQ(c.log, qvx::bDebugLog);
        EXPECT_EQ(c.ddeOn, qvx::bDebugDde);

        // Returns 1 even in rows where nothing is written, unlike DebugLog, whose result follows
        // the flag.
        EXPECT_EQ(1, qvx::DebugLogDde("poke"));
        EXPECT_EQ(c.log, qvx::DebugLog("plain"));
        std::string want;
        if (c.ddeOn) want += "09:05:03.007 *DDE* poke\r\n";
        if (c.log) want += "09:05:03.007 plain\r\n";
        EXPECT_EQ(want, c.log ? ReadFile(log) : std::string());
        EXPECT_EQ(c.log != 0, Exists(log));
    }
}

TEST_F(DebugLogTest, OnlyTheFirst99CharactersOfDebugCount) {
    // 96 + 3 = 99 characters, so "yes" just fits; with one more "a" the final "s" is character 100
    // and only "ye" is seen.
    EXPECT_EQ(1, Start("Debug=" + std::string(96, 'a') + "yes\r\n"));
    EXPECT_EQ(0, Start("Debug=" + std::string(97, 'a') + "yes\r\n"));
}

TEST_F(DebugLogTest, OldLogDeletedAtStartEvenWhenOff) {
    WriteFile(log, "lines of the run before\r\n");
    EXPECT_EQ(0, Start("Debug=no\r\n"));
    EXPECT_FALSE(Exists(log));
    EXPECT_EQ(0, qvx::DebugLog("dropped"));
    EXPECT_EQ(0, qvx::DebugLogf("dropped %d", 1));
    EXPECT_FALSE(Exists(log));

    // With logging on, the old file is also removed first, so the new line stands alone instead of
    // being appended.
    WriteFile(log, "lines of the run before\r\n");
    ASSERT_EQ(1, Start("Debug=yes\r\n"));
    qvx::DebugLog("new");
    EXPECT_EQ("09:05:03.007 new\r\n", ReadFile(log));
}

TEST_F(DebugLogTest, MissingIniFileLeavesLoggingOff) {
    WriteFile(log, "old");
    EXPECT_EQ(0, qvx::InitDebugLog(log.c_str(), dir + "none.ini"));
    EXPECT_FALSE(Exists(log));
}

TEST_F(DebugLogTest, PathMayBeTheSharedBufferItself) {
    // Source and destination of the path are the same buffer here, so InitDebugLog must not clear
    // it before reading it.
    std::snprintf(qvx::szDebugLogFile, sizeof qvx::szDebugLogFile, "%s", log.c_str());
    WriteFile(log, "old");
    WriteFile(ini, "[INIT]\r\nDebug=yes\r\n");
    ASSERT_EQ(1, qvx::InitDebugLog(qvx::szDebugLogFile, ini));
    EXPECT_EQ(log, qvx::szDebugLogFile);
    qvx::DebugLog("x");
    EXPECT_EQ("09:05:03.007 x\r\n", ReadFile(log));
}

TEST_F(DebugLogTest, UnopenableFileDropsTheLineAndTheNextCallTriesAgain) {
    std::string sub = dir + "later/";
    WriteFile(ini, "[INIT]\r\nDebug=yes\r\n");
    // Starting succeeds although the folder does not exist, because the result reports the
    // setting, not whether the file opens. The path string is a temporary that ends with this
    // statement, so later calls need a kept copy.
    ASSERT_EQ(1, qvx::InitDebugLog((sub + "qvx.zzz").c_str(), ini));
    EXPECT_EQ(0, qvx::DebugLog("lost"));
    EXPECT_EQ(0, qvx::DebugLogf("lost %d", 2));
    // Make the folder, then the log opens.
    ASSERT_TRUE(std::filesystem::create_directory(sub));
    EXPECT_EQ(1, qvx::DebugLog("kept"));
    EXPECT_EQ("09:05:03.007 kept\r\n", ReadFile(sub + "qvx.zzz"));
}

TEST_F(DebugLogTest, DdePrefixCutsTextAt249) {
    Start("Debug=yes\r\n");
    std::string text(300, 'd');
    qvx::DebugLogDde(text.c_str());
    // The limit applies to the text alone: 249 of the 300 characters remain, with the stamp and
    // the prefix on top.
    EXPECT_EQ("09:05:03.007 *DDE* " + std::string(249, 'd') + "\r\n", ReadFile(log));
}

TEST_F(DebugLogTest, FormattedLineIsBounded) {
    Start("Debug=yes\r\n");
    std::string big(3000, 'f');
    // The shared compose buffer may be an argument.
    std::snprintf(qvx::szDebugText, sizeof qvx::szDebugText, "%s", big.c_str());
    // The formatted text stops at 1023 characters, so the ":42" is lost, whereas DebugLog writes a
    // 5000-character text whole. The short second line shows that nothing of the long one lingers.
    ASSERT_EQ(1, qvx::DebugLogf("%s:%ld", qvx::szDebugText, 42L));
    qvx::DebugLogf("n=%d", 7);
    EXPECT_EQ("09:05:03.007 " + std::string(1023, 'f') + "\r\n09:05:03.007 n=7\r\n", ReadFile(log));
}

TEST_F(DebugLogTest, DebugBoxOnlyWhileLogging) {
    Start("");
    EXPECT_EQ(0, qvx::DebugBox("hidden"));
    qvx::DebugBeep();
    EXPECT_TRUE(h->boxes.empty());
    EXPECT_TRUE(h->sounds.empty());

    Start("Debug=yes\r\n");
    // Answers are used in order: OK makes DebugBox return 1, Cancel 0.
    h->answers = {qvx::kAnswerOk, qvx::kAnswerCancel};
    EXPECT_EQ(1, qvx::DebugBox("first"));
    EXPECT_EQ(0, qvx::DebugBox("second"));
    qvx::DebugBeep();
    ASSERT_EQ(2u, h->boxes.size());
    EXPECT_EQ("second", h->boxes[1].text);
    EXPECT_EQ("ZUZOD", h->boxes[0].caption);
    EXPECT_EQ(unsigned(qvx::kBoxOkCancel | qvx::kBoxIconExclamation | qvx::kBoxSystemModal),
              h->boxes[0].style);
    // One sound for two DebugBeep calls, as the first came while logging was off.
    EXPECT_EQ(1u, h->sounds.size());
}

}  // namespace
