/*
 * Checks small C-style text, path, file and memory-block helpers through their edge cases: exact
 * limits, empty input, missing matches and results that do not fit. Most tests walk a table of
 * inputs and wanted results. The text helpers edit the caller's buffer in place, so a buffer is
 * refilled before a case unless the case builds on what the previous call left. Expected return
 * values matter as much as the text, since they tell a refused or partial edit from a finished
 * one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/hugestr.h"
#include "support/vuutil.h"
#include "testutil.h"

using namespace qvx;

namespace {

TEST(VuUtil, CopyUpTo) {
    char buf[8];
    // The filler makes stray writes visible: copying "ABC" with a limit of 7 may touch four bytes,
    // so buf[4] must still be 'z'.
    std::memset(buf, 'z', sizeof buf);
    copyupto(buf, "ABCDEF", 3);
    EXPECT_EQ(0, std::memcmp(buf, "ABCz", 4));  // no terminator, rest untouched
    std::memset(buf, 'z', sizeof buf);
    copyupto(buf, "ABC", 7);
    EXPECT_STREQ("ABC", buf);
    EXPECT_EQ('z', buf[4]);  // stops after the terminator

    // Here the size counts the terminator, unlike the limit of copyupto: size 4 keeps "ABC", and
    // size 1 has room for the empty string only.
    struct { const char* src; size_t size; const char* want; } cases[] = {
        {"ABCDEF", 4, "ABC"}, {"AB", 4, "AB"}, {"", 4, ""}, {"ABCDEF", 1, ""},
    };
    for (auto& c : cases) {
        std::memset(buf, 'z', sizeof buf);
        copyuptoz(buf, c.src, c.size);
        EXPECT_STREQ(c.want, buf) << c.src << " " << c.size;
    }
}

TEST(VuUtil, SameUpTo) {
    // A string that ends before the limit counts as a match, so "AB" equals "ABC" even at 5, and
    // an empty string equals anything. HugeStrNCmp below orders such a pair instead.
    struct { const char* a; const char* b; size_t n; int same, nocase; } cases[] = {
        {"ABC", "ABD", 2, 1, 1}, {"ABC", "ABD", 3, 0, 0}, {"AB", "ABC", 5, 1, 1},
        {"", "XYZ", 3, 1, 1},    {"abc", "ABC", 3, 0, 1}, {"abc", "ABD", 3, 0, 0},
        {"X", "Y", 0, 1, 1},
    };
    for (auto& c : cases) {
        EXPECT_EQ(c.same, sameupto(c.a, c.b, c.n)) << c.a << "/" << c.b << " " << c.n;
        EXPECT_EQ(c.nocase, sameuptonocase(c.a, c.b, c.n)) << c.a << "/" << c.b;
        EXPECT_EQ(c.nocase, sameuptonocase2(c.a, c.b, c.n)) << c.a << "/" << c.b;
    }
}

TEST(VuUtil, TrimAndCut) {
    // op picks the helper: 0 trims blanks, 1 trims dots, 2 trims line ends. Only the tail is cut:
    // the tab in "ab \t" is no blank and so protects the space before it.
    struct { const char* in; int op; const char* want; } cases[] = {
        {"ab  ", 0, "ab"},  {"ab \t", 0, "ab \t"}, {"   ", 0, ""},
        {"x..", 1, "x"},    {"..", 1, ""},          {"a\r\n\n", 2, "a"},
        {"a\rb\n", 2, "a\rb"},
    };
    for (auto& c : cases) {
        char buf[32];
        std::strcpy(buf, c.in);
        if (c.op == 0) trimblanks(buf);
        else if (c.op == 1) trimchar(buf, '.');
        else trimcrlf(buf);
        EXPECT_STREQ(c.want, buf) << c.in;
    }
    char buf[32] = "one<p>two<p>";
    // The cut falls behind the first match, which stays in the text. A text that is not found
    // gives 0 and changes nothing.
    EXPECT_EQ(3u, cutaftertext(buf, "<p>"));
    EXPECT_STREQ("one<p>", buf);
    EXPECT_EQ(0u, cutaftertext(buf, "<q>"));
    EXPECT_STREQ("one<p>", buf);
    char* p = cutatchar(buf, '<');
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(3, p - buf);
    EXPECT_STREQ("one", buf);
    EXPECT_EQ(nullptr, cutatchar(buf, 'x'));

    std::strcpy(buf, "a#12b#34c#9");
    // Each "#" goes together with the two characters after it. The last one has only "9" behind
    // it, so the removal must stop at the end of the string.
    removetextandtail(buf, "#", 2);
    EXPECT_STREQ("abc", buf);
}

TEST(VuUtil, ReplaceText) {
    char buf[32] = "a<p>b<p>c";  // nine characters
    EXPECT_EQ(2, replacetext(buf, 9, "<p>", "\r\n", 1));
    EXPECT_STREQ("a\r\nb\r\nc", buf);
    EXPECT_EQ(7u, std::strlen(buf));

    std::strcpy(buf, "a<p>b<p>c");
    EXPECT_EQ(1, replacetext(buf, 9, "<p>", "\r\n", 0));
    EXPECT_STREQ("a\r\nb<p>c", buf);

    // Growing stops before the text would reach the limit.
    std::strcpy(buf, "x-x-x");
    // Each replacement adds two characters. The first takes the length from 5 to 7; the second
    // would make it 9, which is the limit, so one replacement is reported and the rest of the text
    // stays. A limit of 10 lets both through.
    EXPECT_EQ(1, replacetext(buf, 9, "-", "---", 1));
    EXPECT_STREQ("x---x-x", buf);
    std::strcpy(buf, "x-x-x");
    EXPECT_EQ(2, replacetext(buf, 10, "-", "---", 1));
    EXPECT_STREQ("x---x---x", buf);
    std::strcpy(buf, "aa");
    EXPECT_EQ(2, replacetext(buf, 32, "a", "aa", 1));  // never rescans
    EXPECT_STREQ("aaaa", buf);
}

TEST(VuUtil, Predicates) {
    EXPECT_TRUE(isallchar("", '*'));
    EXPECT_TRUE(isallchar("***", '*'));
    EXPECT_FALSE(isallchar("**a", '*'));
    // Tab (9), line feed (10) and carriage return (13) lie below the range and must not count as
    // control bytes.
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(b >= 14 && b <= 21, iscontrolbyte(b) != 0) << b;
    EXPECT_TRUE(iscontrolbyte(char(20)));
    // Digits, points and blanks pass, and so does an empty string, so a result of 1 does not mean
    // there is a number to read. Signs, commas and exponents fail.
    struct { const char* s; int want; } dec[] = {
        {"", 1}, {"12.5", 1}, {" 1 2 ", 1}, {"1,5", 0}, {"-1", 0}, {"1e3", 0},
    };
    for (auto& c : dec)
        EXPECT_EQ(c.want, isdecimal(c.s)) << c.s;
    // Halves go away from zero on both sides. Adding 0.5 and truncating would turn -2.5 into -2.
    struct { double x; long want; } rounds[] = {
        {2.5, 3}, {-2.5, -3}, {2.49, 2}, {-2.49, -2}, {0.0, 0}, {-0.5, -1}, {1e6 + 0.4, 1000000},
    };
    for (auto& c : rounds)
        EXPECT_EQ(c.want, roundoff(c.x)) << c.x;
    EXPECT_EQ(0, allowatomtype211());
    int32_t a = 1, b = -2;
    swaplong(&a, &b);
    EXPECT_EQ(-2, a);
    EXPECT_EQ(1, b);
}

TEST(VuUtil, Paths) {
    // Only a dot after the last backslash starts an extension: the one in "D:\a.b\c" belongs to
    // the folder, so ".ini" is appended.
    struct { const char* in; const char* ext; const char* want; } ext[] = {
        {"D:\\data\\set.1\\file.ndx", ".ENT", "D:\\data\\set.1\\file.ENT"},
        {"D:\\dir\\name", ".ENT", "D:\\dir\\name.ENT"},
        {"D:\\a.b\\c", ".ini", "D:\\a.b\\c.ini"},
        {"name.x.y", ".zzz", "name.x.zzz"},
        {"C:x", ".tdx", "C:x.tdx"},
        {"", ".ini", ".ini"},
    };
    for (auto& c : ext) {
        char buf[64];
        std::strcpy(buf, c.in);
        EXPECT_EQ(1, setextension(buf, sizeof buf, c.ext)) << c.in;
        EXPECT_STREQ(c.want, buf) << c.in;
    }
    char small[12] = "D:\\a\\bcd";
    // Eight characters plus ".long" and the terminator need 14 bytes of the 12, so the call
    // returns 0 and leaves the path whole.
    EXPECT_EQ(0, setextension(small, sizeof small, ".long"));
    EXPECT_STREQ("D:\\a\\bcd", small);
    EXPECT_EQ(1, setextension(small, sizeof small, ".ab"));  // 11 + NUL fits
    EXPECT_STREQ("D:\\a\\bcd.ab", small);

    // The folder part keeps its closing backslash or colon, so joining both parts gives the input
    // back.
    struct { const char* in; const char* dir; const char* name; } split[] = {
        {"D:\\a\\b.txt", "D:\\a\\", "b.txt"}, {"b.txt", "", "b.txt"},
        {"D:b.txt", "D:", "b.txt"},           {"D:\\", "D:\\", ""},
        {"\\\\srv\\share\\f", "\\\\srv\\share\\", "f"},
    };
    for (auto& c : split) {
        char dir[64], name[64];
        splitpath(dir, sizeof dir, name, sizeof name, c.in);
        EXPECT_STREQ(c.dir, dir) << c.in;
        EXPECT_STREQ(c.name, name) << c.in;
    }
    char d[4], n[4];
    // Parts that are too long are cut to three characters plus the terminator, and the cut folder
    // still looks like a valid path.
    splitpath(d, sizeof d, n, sizeof n, "D:\\abc\\defgh");
    EXPECT_STREQ("D:\\", d);
    EXPECT_STREQ("def", n);

    // An empty path stays empty, since a lone backslash would mean the root. Doubled backslashes
    // shrink to one except for the leading pair of a network path.
    struct { const char* in; const char* want; } slash[] = {
        {"D:\\dir", "D:\\dir\\"}, {"D:\\dir\\", "D:\\dir\\"}, {"", ""},
        {"\\\\srv\\share", "\\\\srv\\share\\"}, {"D:\\a\\\\b", "D:\\a\\b\\"},
        {"\\\\srv\\\\x", "\\\\srv\\x\\"},
    };
    for (auto& c : slash) {
        char buf[64];
        std::strcpy(buf, c.in);
        EXPECT_EQ(1, endpathslash(buf, sizeof buf)) << c.in;
        EXPECT_STREQ(c.want, buf) << c.in;
    }
    char full[7] = "D:\\dir";
    EXPECT_EQ(0, endpathslash(full, sizeof full));
    EXPECT_STREQ("D:\\dir", full);

    // One pass, moving on by one after each removal.
    char three[16] = "a\\\\\\b";
    // The first pair loses one backslash, then the scan stands on the second of the two left,
    // whose neighbour is 'b', so two remain.
    collapseslashes(three);
    EXPECT_STREQ("a\\\\b", three);
    EXPECT_TRUE(isuncpath("\\\\x"));
    EXPECT_FALSE(isuncpath("\\x"));
    EXPECT_FALSE(isuncpath(""));
}

TEST(VuUtil, ReadLineAndFileSize) {
    std::string dir = qvxtest::MakeTestDir();
    std::string path = dir + "/lines.txt";
    qvxtest::WriteFile(path, "one\n\nlonger line\r\nlast");
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(nullptr, f);
    char buf[7];
    // An empty line gives 0 and the end of the file -1, so a reading loop must test for a negative
    // value. The line cut to "longer" is still consumed to its end, as the next read gives "last".
    struct { int len; const char* text; } want[] = {
        {3, "one"}, {0, ""}, {6, "longer"}, {4, "last"}, {-1, ""},
    };
    for (auto& w : want) {
        EXPECT_EQ(w.len, readline(f, buf, 6));
        if (w.len >= 0) {
            EXPECT_STREQ(w.text, buf);
        }
    }
    std::fseek(f, 5, SEEK_SET);
    // Asking for the size must leave the read position at 5.
    EXPECT_EQ(22, handlefilesize(f));
    EXPECT_EQ(5, std::ftell(f));
    std::fclose(f);

    qvxtest::WriteFile(path, "a\r\n");
    f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(nullptr, f);
    // The carriage return stays in the text and in the count, and the final line feed does not
    // produce an extra empty line.
    EXPECT_EQ(2, readline(f, buf, 6));
    EXPECT_STREQ("a\r", buf);
    EXPECT_EQ(-1, readline(f, buf, 6));
    std::fclose(f);
}

TEST(VuUtil, MemoryWithBoxes) {
    qvxtest::ScopedPortableHost h;
    BlockHandle b = GlobalAllocWithError(nullptr, kGmemMoveable, 16);
    ASSERT_TRUE(b);
    EXPECT_EQ(16u, b->size());
    EXPECT_EQ(0, b->bytes[15]);
    EXPECT_NE(nullptr, GlobalLockWithError(nullptr, b.get()));
    UnlockBlock(b.get());
    EXPECT_EQ(nullptr, GlobalLockWithError(nullptr, nullptr));
    // Exactly one box also shows that the successful allocation and lock raised none.
    ASSERT_EQ(1u, h->boxes.size());
    EXPECT_NE(std::string::npos, h->boxes[0].text.find(" (global utility)"));
}

TEST(HugeStr, Routines) {
    char buf[32];
    char src[4] = {'a', 'b', 0, 'X'};
    std::memset(buf, 'z', sizeof buf);
    HugeStrNCpy(buf, src, 3);  // stops at the terminator
    EXPECT_STREQ("ab", buf);
    // The count leaves out the terminator, which is still written, so the target needs count plus
    // one bytes.
    HugeStrNCpy(buf, "abcdef", 3);
    EXPECT_STREQ("abc", buf);

    struct { const char* a; const char* b; size_t n; int sign; } cmp[] = {
        {"abc", "abd", 2, 0}, {"abc", "abd", 3, -1}, {"ab", "ab", 10, 0},
        {"a\xe9", "a\x41", 2, 1}, {"ab", "abc", 5, -1},
    };
    for (auto& c : cmp) {
        int r = HugeStrNCmp(c.a, c.b, c.n);
        EXPECT_EQ(c.sign, (r > 0) - (r < 0)) << c.a << "/" << c.b;
    }
    // Bytes compare as unsigned: 233 - 65 = 168. As signed characters 0xE9 would be -23 and sort
    // before 'A'.
    EXPECT_EQ(0xE9 - 0x41, HugeStrNCmp("\xe9", "\x41", 1));

    std::strcpy(buf, "ab");
    HugeStrCat(buf, "cd");
    EXPECT_STREQ("abcd", buf);
    EXPECT_EQ(4u, HugeStrLen(buf));
    EXPECT_EQ(buf + 2, HugeStrStr(buf, "cd"));
    EXPECT_EQ(nullptr, HugeStrStr(buf, "x"));
    std::strcpy(buf, "ab  ");
    HugeTrimBlanks(buf);
    EXPECT_STREQ("ab", buf);

    // Overlapping moves both ways, and across the piece size.
    std::string big(70000, 0);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = char('a' + i % 26);
    std::string want = big.substr(3);
    HugeMemCpy(&big[0], &big[3], big.size() - 3);
    EXPECT_EQ(want, big.substr(0, big.size() - 3));
    std::strcpy(buf, "abcdef");
    // The target starts inside the source. Copying upwards would reread bytes already overwritten
    // and give "ababab".
    HugeMemCpy2(buf + 2, buf, 4);
    EXPECT_EQ(0, std::memcmp(buf, "ababcd", 6));
}

TEST(HugeStr, Replace) {
    // An empty search text changes nothing, and matches do not overlap: "aaaa" holds "aa" twice.
    struct { const char* in; const char* find; const char* repl; const char* want; } cases[] = {
        {"xaax", "a", "aa", "xaaaax"}, {"xaax", "a", "", "xx"}, {"xaax", "", "b", "xaax"},
        {"aaaa", "aa", "b", "bb"},     {"abc", "abc", "", ""},  {"<p>x<p>", "<p>", "\r\n", "\r\nx\r\n"},
    };
    for (auto& c : cases) {
        char buf[32];
        std::strcpy(buf, c.in);
        EXPECT_EQ(1, HugeReplace(buf, sizeof buf, c.find, c.repl)) << c.in;
        EXPECT_STREQ(c.want, buf) << c.in;
    }
    char buf[7] = "xaax";
    EXPECT_EQ(1, HugeReplace(buf, sizeof buf, "a", "aa"));  // 6 + NUL fits
    std::strcpy(buf, "xaax");
    // The result needs 8 characters plus the terminator in 7 bytes. The whole call is refused and
    // the text kept, where replacetext makes as many replacements as fit.
    EXPECT_EQ(0, HugeReplace(buf, sizeof buf, "a", "aaa"));
    EXPECT_STREQ("xaax", buf);
}

}  // namespace
