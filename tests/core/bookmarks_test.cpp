/*
 * Tests saving marked records to a bookmark file and loading such a file back as a list. Two bit
 * lists, one bit per record, carry the data: a save writes out kBitsMarked, while a load fills
 * kBitsText and makes it the current list through nWhichList. Each test allocates both lists for a
 * record count, sets records, runs a save or load on a file in its own directory, then checks the
 * return value, the last message, the lists and the file's bytes. The record count matters, since
 * a file made for another count is refused.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "hitbytes.h"
#include "search/bookmarks.h"
#include "support/vubit.h"
#include "testutil.h"

using namespace qvx;
using qvxtest::LstFile;
using qvxtest::Records;
using qvxtest::SetRecords;
using qvxtest::ReadFile;
using qvxtest::WriteFile;

namespace {

// Gives 0 when no message was shown, so a comparison with an expected number fails instead of
// reading the back of an empty vector.
int LastMessage(qvx::PortableHost& h) { return h.messages.empty() ? 0 : h.messages.back().number; }

class BookmarksTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = qvxtest::MakeTestDir();
        Allocate(1000);
    }
    // nWhichList is a global that a successful load leaves at kBitsText, so it is reset before
    // another test runs.
    void TearDown() override {
        for (int l : {kBitsText, kBitsMarked}) ClearBits(l, 0, 0, 1);
        nWhichList = 0;
    }
    // Returns void because ASSERT_TRUE needs a void function. Tests call it again to change the
    // record count.
    void Allocate(long n) {
        for (int l : {kBitsText, kBitsMarked}) ASSERT_TRUE(AllocBits(l, n));
    }
    std::string dir_;
    // As a member it is constructed before SetUp and destroyed after TearDown, so the host is in
    // place for both.
    qvxtest::ScopedPortableHost host_;
};

// The size is a 12-byte header plus 1000 / 8 = 125 bytes of bits. The header holds FF FF FF FF,
// then 125 (7D) and 1000 (03E8) as little-endian 32-bit numbers. The explicit length 12 keeps the
// zero bytes in the expected string.
TEST_F(BookmarksTest, ThousandRecordsMake137Bytes) {
    SetRecords(kBitsMarked, {0, 7, 999});
    const std::string path = dir_ + "marks.lst";
    ASSERT_EQ(1, savebookmarksto(nullptr, path, false));
    const std::string f = ReadFile(path);
    ASSERT_EQ(137u, f.size());
    EXPECT_EQ(std::string("\xFF\xFF\xFF\xFF\x7D\0\0\0\xE8\x03\0\0", 12), f.substr(0, 12));
    EXPECT_EQ(LstFile(1000, {0, 7, 999}), f);
    const std::vector<uint8_t> ours = bookmarkfilebytes(kBitsMarked);
    EXPECT_EQ(f, std::string(ours.begin(), ours.end()));
    // 1001 records give 126 bytes and the file belongs to another data set.
    Allocate(1001);
    // Record 3 is a sentinel: finding it unchanged afterwards shows that the refused load did not
    // touch the list.
    SetRecords(kBitsText, {3});
    EXPECT_EQ(0, loadbookmarksfrom(nullptr, path));
    EXPECT_EQ(213, LastMessage(host_.get()));
    EXPECT_EQ(std::vector<long>{3}, Records(kBitsText));
}

TEST_F(BookmarksTest, LoadsBothFormsIntoListTwo) {
    // The older form has no FF FF FF FF mark: its header is just two little-endian 16-bit numbers,
    // 125 bytes and 03E8 = 1000 records, with the bits right after.
    std::string old;
    old += char(125);
    old += '\0';
    old += char(0xE8);
    old += char(0x03);
    old += qvxtest::ListBytes(1000, {4, 500});
    struct { const char* what; std::string file; std::vector<long> want; } cases[] = {
        {"current", LstFile(1000, {1, 2, 998}), {1, 2, 998}},
        {"older", old, {4, 500}},
        {"longer than its list", LstFile(1000, {5}) + "xyz", {5}},
    };
    for (auto& c : cases) {
        const std::string path = dir_ + "in.lst";
        WriteFile(path, c.file);
        // Reset on each pass, so that the check below proves this load selected the list.
        nWhichList = 0;
        ASSERT_EQ(1, loadbookmarksfrom(nullptr, path)) << c.what;
        EXPECT_EQ(kBitsText, nWhichList);
        EXPECT_EQ(c.want, Records(kBitsText)) << c.what;
    }
    EXPECT_TRUE(host_->messages.empty());
}

TEST_F(BookmarksTest, BitsPastTheRecordsAreCleared) {
    Allocate(1001);
    // 1001 records need 126 bytes, and the last byte holds record 1000 alone. The first record of
    // a byte is its highest bit, so only 0x80 may survive the load.
    std::string f = LstFile(1001, {1000});
    f.back() = char(0xFF);  // the seven bits past record 1000 set
    WriteFile(dir_ + "pad.lst", f);
    ASSERT_EQ(1, loadbookmarksfrom(nullptr, dir_ + "pad.lst"));
    EXPECT_EQ(std::vector<long>{1000}, Records(kBitsText));
    EXPECT_EQ(0x80, LockBits(125, kBitsText)[0]);
    UnlockBlock(GetBitsHandle(kBitsText));
}

// A refused file shows its message and leaves list 2 as it was.
TEST_F(BookmarksTest, BadFilesLoadNothing) {
    const std::string good = LstFile(1000, {1, 2});
    // Files that end too early give 182, and complete files whose sizes differ from the data set
    // give 213. 1008 records take 126 bytes instead of 125. Changing byte 8 from E8 to E7 claims
    // 999 records, which still take 125 bytes, so only the bit count can reveal the mismatch.
    struct { const char* what; std::string file; int message; } cases[] = {
        {"truncated bits", good.substr(0, good.size() - 1), 182},
        {"truncated header", good.substr(0, 7), 182},
        {"three bytes", good.substr(0, 3), 182},
        {"empty", "", 182},
        {"another byte size", LstFile(1008, {1}), 213},
        {"another bit count", [] { std::string f = LstFile(1000, {}); f[8] = char(0xE7); return f; }(), 213},
        {"older form of another size", std::string("\x7E\0\xE8\x03", 4) + std::string(126, '\0'), 213},
    };
    for (auto& c : cases) {
        SetRecords(kBitsText, {9});
        host_->messages.clear();
        WriteFile(dir_ + "bad.lst", c.file);
        EXPECT_EQ(0, loadbookmarksfrom(nullptr, dir_ + "bad.lst")) << c.what;
        EXPECT_EQ(c.message, LastMessage(host_.get())) << c.what;
        EXPECT_NE(std::string::npos, host_->messages.back().text.find("bad.lst")) << c.what;
        EXPECT_EQ(std::vector<long>{9}, Records(kBitsText)) << c.what;
        EXPECT_EQ(kBitsText, nWhichList);
    }
    // A file that does not exist has its own number, 180, unlike the empty file above, which gives
    // 182.
    EXPECT_EQ(0, loadbookmarksfrom(nullptr, dir_ + "missing.lst"));
    EXPECT_EQ(180, LastMessage(host_.get()));
}

// A merge forms the union of file and marks, with record 20 held by both, and puts it in the file
// and in kBitsMarked alike. That is why the marks are set afresh before the replacing save.
TEST_F(BookmarksTest, MergeAddsTheFileAndReplaceDiscardsIt) {
    const std::string path = dir_ + "m.lst";
    WriteFile(path, LstFile(1000, {10, 20}));
    SetRecords(kBitsMarked, {20, 30});
    ASSERT_EQ(1, savebookmarksto(nullptr, path, true));
    EXPECT_EQ(LstFile(1000, {10, 20, 30}), ReadFile(path));
    EXPECT_EQ((std::vector<long>{10, 20, 30}), Records(kBitsMarked));

    SetRecords(kBitsMarked, {40});
    ASSERT_EQ(1, savebookmarksto(nullptr, path, false));
    EXPECT_EQ(LstFile(1000, {40}), ReadFile(path));

    // A file that cannot be merged ends the command: nothing written, the marks kept.
    WriteFile(path, LstFile(1000, {1}).substr(0, 50));
    EXPECT_EQ(0, savebookmarksto(nullptr, path, true));
    EXPECT_EQ(182, LastMessage(host_.get()));
    EXPECT_EQ(50u, ReadFile(path).size());
    EXPECT_EQ(std::vector<long>{40}, Records(kBitsMarked));
}

// With no record marked nothing is written, a new file or a merge alike.
TEST_F(BookmarksTest, NothingMarkedWritesNothing) {
    const std::string kept = dir_ + "kept.lst", fresh = dir_ + "fresh.lst";
    WriteFile(kept, LstFile(1000, {10}));
    for (bool merge : {false, true}) {
        host_->messages.clear();
        EXPECT_EQ(0, savebookmarksto(nullptr, kept, merge)) << merge;
        EXPECT_EQ(kMsgNothingMarked, LastMessage(host_.get()));
        EXPECT_EQ(LstFile(1000, {10}), ReadFile(kept));
        EXPECT_EQ(0, savebookmarksto(nullptr, fresh, merge));
        // The stream fails to open only if the save left no file at all, not even an empty one.
        EXPECT_FALSE(std::ifstream(fresh).good()) << merge;
    }
}

TEST_F(BookmarksTest, AFailedWriteKeepsTheOldFileAndTheMarks) {
    const std::string path = dir_ + "keep.lst";
    WriteFile(path, LstFile(1000, {10}));
    SetRecords(kBitsMarked, {11});
    for (long failAt : {0L, 5L, 100L}) {
        host_->saveFailsAfter = failAt;
        host_->messages.clear();
        EXPECT_EQ(0, savebookmarksto(nullptr, path, true)) << failAt;
        EXPECT_EQ(183, LastMessage(host_.get()));
        EXPECT_EQ(LstFile(1000, {10}), ReadFile(path));
        // Still 11 alone and not 10 and 11: the merged list must not reach the marks unless the
        // write succeeds.
        EXPECT_EQ(std::vector<long>{11}, Records(kBitsMarked));
    }
    // With -1 writes succeed again, and the same merge now completes from the untouched file and
    // marks.
    host_->saveFailsAfter = -1;
    EXPECT_EQ(1, savebookmarksto(nullptr, path, true));
    EXPECT_EQ(LstFile(1000, {10, 11}), ReadFile(path));
}

}  // namespace
