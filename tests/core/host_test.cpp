/*
 * Checks the file and message-box services reached through qvx::host(), and two free functions
 * that read and truncate files. A ScopedPortableHost declared first in a test stands behind
 * qvx::host() for that scope; the test scripts its answers or a failing save, calls the interface,
 * then looks at the recorded boxes or at the disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/hostfile.h"
#include "testutil.h"

namespace {

// One scripted answer serves three boxes: the first takes kAnswerNo, after which a yes/no box gets
// Yes and an OK box gets Ok. Boxes are recorded in call order, whether or not the answer was
// scripted.
TEST(PortableHost, ScriptedAnswersThenStyleDefault) {
    qvxtest::ScopedPortableHost h;
    h->answers = {qvx::kAnswerNo};
    EXPECT_EQ(qvx::kAnswerNo, qvx::host().ShowBox(nullptr, "a", "B", qvx::kBoxYesNo));
    EXPECT_EQ(qvx::kAnswerYes, qvx::host().ShowBox(nullptr, "b", "B", qvx::kBoxYesNo));
    EXPECT_EQ(qvx::kAnswerOk, qvx::host().ShowBox(nullptr, "c", "B", qvx::kBoxOk));
    ASSERT_EQ(3u, h->boxes.size());
    EXPECT_EQ("b", h->boxes[1].text);
}

// The files of a folder, by name.
std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> n;
    for (const auto& e : std::filesystem::directory_iterator(dir)) n.push_back(e.path().filename().string());
    // directory_iterator promises no order, so the comparisons need the sort.
    std::sort(n.begin(), n.end());
    return n;
}

TEST(PortableHost, TempFileNamesAreNewEmptyFiles) {
    qvxtest::ScopedPortableHost h;
    std::string a = qvx::host().TempFileName("qvx"), b = qvx::host().TempFileName("qvx");
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);
    EXPECT_EQ(0u, std::filesystem::path(a).filename().string().find("qvx"));
    EXPECT_TRUE(qvx::host().FileExists(a));
    EXPECT_EQ("", qvxtest::ReadFile(a));
    std::remove(a.c_str());
    std::remove(b.c_str());
}

// A save replaces the file whole or leaves it as it was, and leaves no new
// file behind.
TEST(PortableHost, SaveFileSafely) {
    qvxtest::ScopedPortableHost h;
    const std::string dir = qvxtest::MakeTestDir(), path = dir + "f.hit";
    qvxtest::WriteFile(path, "old contents");
    const std::string text = "new contents, longer";
    ASSERT_TRUE(qvx::host().SaveFileSafely(path, text.data(), text.size()));
    EXPECT_EQ(text, qvxtest::ReadFile(path));
    // text is 20 bytes, so the save breaks off at byte 0, 3 or 19. The five-byte save is tried
    // just for 0 and 3: with 19 it would finish and replace the contents checked below.
    for (long failAt : {0L, 3L, long(text.size()) - 1}) {
        h->saveFailsAfter = failAt;
        if (failAt < 5) {
            EXPECT_FALSE(qvx::host().SaveFileSafely(path, "other", 5)) << failAt;
        }
        EXPECT_FALSE(qvx::host().SaveFileSafely(path, text.data(), text.size())) << failAt;
        EXPECT_EQ(text, qvxtest::ReadFile(path));
        EXPECT_EQ(std::vector<std::string>{"f.hit"}, Names(dir));
    }
    h->saveFailsAfter = -1;
    // A folder in the way, and a folder that is not there.
    std::filesystem::create_directory(dir + "sub");
    qvxtest::WriteFile(dir + "sub/x", "x");
    EXPECT_FALSE(qvx::host().SaveFileSafely(dir + "sub", "a", 1));
    EXPECT_EQ("x", qvxtest::ReadFile(dir + "sub/x"));
    EXPECT_FALSE(qvx::host().SaveFileSafely(dir + "none/f", "a", 1));
    EXPECT_EQ((std::vector<std::string>{"f.hit", "sub"}), Names(dir));
}

TEST(HostFile, ReadAndTruncate) {
    const std::string dir = qvxtest::MakeTestDir();
    qvxtest::WriteFile(dir + "a", "abcdef");
    std::vector<unsigned char> b;
    ASSERT_EQ(qvx::kHostRead, qvx::HostReadFile(dir + "a", &b));
    EXPECT_EQ("abcdef", std::string(b.begin(), b.end()));
    EXPECT_EQ(qvx::kHostNotOpened, qvx::HostReadFile(dir + "missing", &b));
    // b still held the six bytes of the read before; a failed open empties it.
    EXPECT_TRUE(b.empty());
    // "r+b" keeps the contents; "wb" would empty the file before HostTruncate could cut it.
    std::FILE* f = std::fopen((dir + "a").c_str(), "r+b");
    ASSERT_NE(nullptr, f);
    EXPECT_TRUE(qvx::HostTruncate(f, 2));
    std::fclose(f);
    EXPECT_EQ("ab", qvxtest::ReadFile(dir + "a"));
}

}  // namespace
