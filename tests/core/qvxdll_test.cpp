/*
 * Exercises the helpers for memory blocks, lists and arrays of blocks, file reading, paths,
 * rectangle profiles and the current directory. A BlockHandle owns its block and a raw GlobalBlock
 * pointer just looks at it, so the list tests follow the moment ownership passes to the list and
 * back. Two tests change state of the whole process, the host and the current directory, and
 * restore it on their last line.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/qvxdll.h"
#include "testutil.h"

using namespace qvx;

namespace {

TEST(QvxDll, BlocksCopyConcat) {
    BlockHandle a = QvxGlobalAlloc(nullptr, kGhnd, 8);
    ASSERT_TRUE(a);
    EXPECT_EQ(8u, a->size());
    std::strcpy(a->text(), "abc");
    // The copy keeps the whole block size of 8, not the 4 bytes that the text and its terminator
    // need.
    BlockHandle c = QvxGlobalCopy(nullptr, a.get());
    ASSERT_TRUE(c);
    EXPECT_EQ(8u, c->size());
    EXPECT_STREQ("abc", c->text());
    EXPECT_EQ(nullptr, QvxGlobalCopy(nullptr, nullptr));

    BlockHandle b = QvxGlobalAlloc(nullptr, kGhnd, 3);
    std::memcpy(b->data(), "xyz", 3);  // no terminator: the block's end bounds it
    // In each half of the join a text wins over a block: the fourth case gives "t" although block
    // a holds "abc". With neither given, that half is empty.
    struct { const char* t1; GlobalBlock* b1; const char* t2; GlobalBlock* b2; const char* want; } cases[] = {
        {"one", nullptr, "two", nullptr, "onetwo"}, {nullptr, a.get(), nullptr, b.get(), "abcxyz"},
        {nullptr, nullptr, nullptr, b.get(), "xyz"}, {"t", a.get(), nullptr, nullptr, "t"},
        {nullptr, nullptr, nullptr, nullptr, ""},
    };
    for (auto& k : cases) {
        BlockHandle r = QvxGlobalConcat(nullptr, k.t1, k.b1, k.t2, k.b2, 0);
        ASSERT_TRUE(r);
        EXPECT_STREQ(k.want, r->text());
        // The result fits the joined text and its terminator: "abcxyz" needs 7 bytes, although the
        // blocks joined are 8 and 3 bytes long.
        EXPECT_EQ(std::strlen(k.want) + 1, r->size());
    }
    EXPECT_STREQ("abc", a->text());  // the blocks given stay as they were

    BlockHandle ref = QvxGlobalAlloc(nullptr, kGhnd, 4);
    EXPECT_NE(nullptr, QvxGlobalLockRef(nullptr, &ref));
    EXPECT_EQ(1, ref->lockCount);
    QvxGlobalUnlockRef(nullptr, &ref);
    EXPECT_EQ(0, ref->lockCount);
}

TEST(QvxDll, ReadFileGlobal) {
    std::string dir = qvxtest::MakeTestDir();
    qvxtest::WriteFile(dir + "/t.txt", std::string("ab\0cd", 5));
    BlockHandle h = QvxReadFileGlobal(nullptr, (dir + "/t.txt").c_str(), 0);
    ASSERT_TRUE(h);
    // Five file bytes, the zero among them included, and one added terminator make 6. By the same
    // rule an empty file gives a block of 1 byte, which tells it from a missing file, where there
    // is no block at all.
    ASSERT_EQ(6u, h->size());
    EXPECT_EQ(0, std::memcmp(h->data(), "ab\0cd\0", 6));
    qvxtest::WriteFile(dir + "/e.txt", "");
    h = QvxReadFileGlobal(nullptr, (dir + "/e.txt").c_str(), 0);
    ASSERT_TRUE(h);
    EXPECT_EQ(1u, h->size());
    EXPECT_EQ(nullptr, QvxReadFileGlobal(nullptr, (dir + "/missing").c_str(), 0));
}

TEST(QvxDll, Paths) {
    // The column dir is what QvxPathToDir leaves: the last name goes together with the backslash
    // before it, but a drive root keeps its backslash and "D:b.txt" is cut after the colon. The
    // column slash is what QvxPathToDirSlash makes: it drops nothing and adds a backslash unless
    // the path already ends in one.
    struct { const char* in; const char* dir; const char* slash; } cases[] = {
        {"D:\\a\\b.txt", "D:\\a", "D:\\a\\b.txt\\"}, {"D:\\b.txt", "D:\\", "D:\\b.txt\\"},
        {"D:b.txt", "D:", "D:b.txt\\"},             {"b.txt", "", "b.txt\\"},
        {"\\\\srv\\sh\\f.x", "\\\\srv\\sh", "\\\\srv\\sh\\f.x\\"}, {"D:\\dir\\", "D:\\dir", "D:\\dir\\"},
    };
    for (auto& c : cases) {
        char buf[64];
        std::strcpy(buf, c.in);
        QvxPathToDir(buf);
        EXPECT_STREQ(c.dir, buf) << c.in;
        std::strcpy(buf, c.in);
        EXPECT_EQ(1, QvxPathToDirSlash(buf, sizeof buf));
        EXPECT_STREQ(c.slash, buf) << c.in;
    }
    // Three characters and the terminator fill the 4 bytes, so a backslash would need a fifth. The
    // call must answer 0 and leave the text as it was.
    char tight[4] = "D:x";
    EXPECT_EQ(0, QvxPathToDirSlash(tight, sizeof tight));
    EXPECT_STREQ("D:x", tight);
}

TEST(QvxDll, ListOwnership) {
    ListGlobal list{};
    EXPECT_EQ(0, list.count);
    EXPECT_TRUE(QvxListGlobalAdd(nullptr, &list, kGhnd, 0, "text", 0));
    // A size of 0 lets the text decide, 5 bytes for "text" with its terminator; a size of 3 holds
    // even though "abcdef" is longer.
    EXPECT_TRUE(QvxListGlobalAdd(nullptr, &list, kGhnd, 3, "abcdef", 0));
    GlobalBlock* n = QvxListGlobalNew(nullptr, &list, kGhnd, 10);
    ASSERT_NE(nullptr, n);
    EXPECT_EQ(3, list.count);
    EXPECT_EQ(n, QvxListGlobalGet(nullptr, &list, 2));
    EXPECT_EQ(5u, QvxListGlobalGet(nullptr, &list, 0)->size());
    EXPECT_EQ(3u, QvxListGlobalGet(nullptr, &list, 1)->size());
    unsigned char* p = QvxListGlobalLock(nullptr, &list, 0);
    ASSERT_NE(nullptr, p);
    EXPECT_STREQ("text", reinterpret_cast<char*>(p));
    QvxListGlobalUnlock(nullptr, &list, 0);
    // With three blocks in the list the valid indexes are 0 to 2, so 3 is the first one past the
    // end.
    EXPECT_EQ(nullptr, QvxListGlobalLock(nullptr, &list, 3));
    EXPECT_EQ(nullptr, QvxListGlobalLock(nullptr, &list, -1));

    // Append takes the block only on success.
    BlockHandle b = QvxGlobalAlloc(nullptr, kGhnd, 2);
    // The address is noted before the handover, because the handle is empty afterwards and the
    // address is what identifies the block in the list.
    GlobalBlock* raw = b.get();
    EXPECT_TRUE(QvxListGlobalAppend(nullptr, &list, b));
    EXPECT_FALSE(b);
    EXPECT_EQ(raw, QvxListGlobalGet(nullptr, &list, 3));
    BlockHandle none;
    EXPECT_FALSE(QvxListGlobalAppend(nullptr, &list, none));
    BlockHandle kept = QvxGlobalAlloc(nullptr, kGhnd, 1);
    EXPECT_FALSE(QvxListGlobalAppend(nullptr, nullptr, kept));
    EXPECT_TRUE(kept);

    // Replace hands the old block back; a bad index leaves the new one ours.
    BlockHandle r = QvxGlobalAlloc(nullptr, kGhnd, 7);
    GlobalBlock* rraw = r.get();
    BlockHandle old = QvxListGlobalReplace(nullptr, &list, 2, r);
    EXPECT_EQ(n, old.get());
    EXPECT_FALSE(r);
    EXPECT_EQ(rraw, QvxListGlobalGet(nullptr, &list, 2));
    BlockHandle r2 = QvxGlobalAlloc(nullptr, kGhnd, 7);
    EXPECT_FALSE(QvxListGlobalReplace(nullptr, &list, 9, r2));
    EXPECT_TRUE(r2);
    EXPECT_EQ(4, list.count);

    QvxListGlobalFree(nullptr, &list);
    EXPECT_EQ(0, list.count);
    // Index 0 was valid until the free, so this shows that the list can still be asked after it
    // and answers with nothing.
    EXPECT_EQ(nullptr, QvxListGlobalGet(nullptr, &list, 0));
}

TEST(QvxDll, ArrayGlobal) {
    ArrayGlobal arr{};
    int32_t v = 5;
    EXPECT_FALSE(QvxArrayGlobalAdd(nullptr, &arr, &v));  // no element size yet
    arr.elemSize = 4;
    for (int32_t i = 0; i < 100; ++i)
        ASSERT_TRUE(QvxArrayGlobalAdd(nullptr, &arr, &i));
    EXPECT_EQ(100, arr.count);
    int32_t e;
    // Elements lie one after another, so element 57 starts at byte 4 * 57 = 228. It is copied out
    // while the block is locked, and memcpy asks nothing of the alignment.
    std::memcpy(&e, QvxGlobalLock(nullptr, arr.block.get()) + 4 * 57, 4);
    QvxGlobalUnlock(nullptr, arr.block.get());
    EXPECT_EQ(57, e);
    QvxArrayGlobalFree(nullptr, &arr);
    EXPECT_EQ(0, arr.count);
    EXPECT_FALSE(arr.block);
}

// Records profile writes (the portable profile writer is not ours to test).
struct WriteRecorder : PortableHost {
    std::string written;
    bool ProfileWrite(const char* section, const char* key, const char* value,
                      const std::string& file) override {
        written = std::string(section) + "|" + key + "|" + value + "|" + file;
        return true;
    }
};

TEST(QvxDll, RectProfile) {
    WriteRecorder rec;
    // The recorder is a local object, so the previous host has to be back before this test
    // returns.
    Host* old = SetHost(&rec);
    std::string dir = qvxtest::MakeTestDir();
    std::string ini = dir + "/p.ini";
    qvxtest::WriteFile(ini,
                       "[W]\nbad=1,2,3\nneg=-1,0,10,10\ntail=1,2,3,4x\nflat=5,5,5,9\nfar=3000,3000,3100,3100\n");
    QvxRect r{10, 20, 30, 40};
    QvxRect screen{0, 0, 1024, 768};
    // None of these may change r: no value, three numbers, a negative edge, text after the last
    // number, a height of 0 and a place outside the 1024 by 768 screen.
    for (const char* key : {"missing", "bad", "neg", "tail", "flat", "far"}) {
        EXPECT_FALSE(QvxReadRectProfile("W", key, &r, &screen, ini.c_str())) << key;
        EXPECT_EQ(10, r.left) << key;
        EXPECT_EQ(40, r.bottom) << key;
    }
    QvxRect w{11, 22, 333, 444};
    ASSERT_TRUE(QvxWriteRectProfile("W", "ok", w, ini.c_str()));
    // The profile order is top, left, bottom, right, while QvxRect starts with left. So {11, 22,
    // 333, 444} is stored as 22,11,444,333, and the read below has to turn it round again.
    EXPECT_EQ("W|ok|22,11,444,333|" + ini, rec.written);
    qvxtest::WriteFile(ini, "[W]\nok=22,11,444,333\n");
    ASSERT_TRUE(QvxReadRectProfile("W", "ok", &r, &screen, ini.c_str()));
    EXPECT_EQ(11, r.left);
    EXPECT_EQ(22, r.top);
    EXPECT_EQ(333, r.right);
    EXPECT_EQ(444, r.bottom);
    SetHost(old);
}

TEST(QvxDll, SetCurrentDir) {
    std::filesystem::path was = std::filesystem::current_path();
    std::string dir = qvxtest::MakeTestDir();
    EXPECT_EQ(1, QvxSetCurrentDir((dir + "\\").c_str()));
    qvxtest::WriteFile(dir + "/here.txt", "x");
    // Opening the file by its bare name proves that the directory really changed, with the
    // trailing backslash accepted.
    FILE* f = std::fopen("here.txt", "rb");
    EXPECT_NE(nullptr, f);
    if (f)
        std::fclose(f);
    EXPECT_EQ(0, QvxSetCurrentDir((dir + "/no-such-dir").c_str()));
    std::filesystem::current_path(was);
}

}  // namespace
