// INI fixtures and the values the Windows profile functions give for them;
// run natively against the portable reader and under Wine against both.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "testutil.h"

namespace profilecases {

struct Fixture {
    const char* name;
    std::string bytes;
};

inline const char kOdd[] =
    "[S]\r\n[NoClose\r\nnc=1\r\nnoeq\r\n=emptykey\r\n   \r\nsp = \" a \" b \"\r\n"
    "[A] junk\r\naj=1\r\n[]\r\ne=2\r\n[T]\r\nnul=a\0b\r\nafter=1\r\n"
    "hi=\xe9t\xc9\r\n\xc9t\xe9=acc\r\n";

inline const Fixture kFixtures[] = {
    {"rules.ini",
     "top=before\r\n"
     "[Sec]\r\n"
     "  Key1  =  value one  \r\n"
     "key1=second\r\n"
     "q1=\"quoted\"\r\n"
     "q2='single'\r\n"
     "q3=\"mismatch'\r\n"
     "q4=\"\r\n"
     "q5=\"\"\r\n"
     "q6=  \" inner \"  \r\n"
     "noeq\r\n"
     ";comment=5\r\n"
     "empty=\r\n"
     "tab\t=\tx\t\r\n"
     "eq==a=b\r\n"
     "\r\n"
     "[ Spaced ]\r\n"
     "a=1\r\n"
     "[sec]\r\n"
     "key1=dup section\r\n"
     "other=in dup\r\n"
     "[NoClose\r\n"
     "nc=1\r\n"
     "[Br]ack]\r\n"
     "b=2\r\n"
     "   [Indented]  tail\r\n"
     "i=3\r\n"
     "[Nums]\r\n"
     "n1=42\r\nn2=-7\r\nn3=0x1A\r\nn4=  12abc\r\nn5=abc\r\nn6=70000\r\nn7=\r\nn8=\"15\"\r\n"
     "n9=99999999999\r\nn10=+8\r\nn11=010\r\nn12=0b101\r\nn13=0o17\r\nn14=4294967295\r\n"
     "n15= -0x10\r\n"},
    {"ends.ini", "\xEF\xBB\xBF[A]\nk=v\nk2=w\r\n[B]\rx=y\n[C]\r\nlast=no newline"},
    {"odd.ini", std::string(kOdd, sizeof kOdd - 1)},
};

struct StringCase {
    const char* file;
    const char* section;  // null: list section names
    const char* key;      // null: list key names
    const char* def;
    unsigned long size;
    unsigned long ret;
    std::string want;  // the first `ret` bytes (lists: with their NULs)
};

inline const StringCase kStrings[] = {
    // names in any case, trimmed; the first key wins
    {"rules.ini", "Sec", "Key1", "dflt", 256, 9, "value one"},
    {"rules.ini", "SEC", "KEY1", "dflt", 256, 9, "value one"},
    {"rules.ini", " sec ", " key1 ", "d", 256, 9, "value one"},
    {"rules.ini", "Sec", "tab", "d", 256, 1, "x"},
    {"rules.ini", "Sec", "eq", "d", 256, 4, "=a=b"},
    {"rules.ini", "Sec", "empty", "d", 256, 0, ""},
    // quotes: one matching pair goes
    {"rules.ini", "Sec", "q1", "d", 256, 6, "quoted"},
    {"rules.ini", "Sec", "q2", "d", 256, 6, "single"},
    {"rules.ini", "Sec", "q3", "d", 256, 10, "\"mismatch'"},
    {"rules.ini", "Sec", "q4", "d", 256, 1, "\""},
    {"rules.ini", "Sec", "q5", "d", 256, 0, ""},
    {"rules.ini", "Sec", "q6", "d", 256, 7, " inner "},
    // a key without '=' reads as absent; a ';' line is an ordinary key here
    {"rules.ini", "Sec", "noeq", "dflt", 256, 4, "dflt"},
    {"rules.ini", "Sec", ";comment", "d", 256, 1, "5"},
    // only the first section of a name is searched
    {"rules.ini", "Sec", "other", "dflt", 256, 4, "dflt"},
    {"rules.ini", "Spaced", "a", "d", 256, 1, "1"},
    {"rules.ini", "Sec", "nc", "d", 256, 1, "d"},
    {"rules.ini", "NoClose", "nc", "d", 256, 1, "d"},
    {"rules.ini", "Br]ack", "b", "d", 256, 1, "2"},
    {"rules.ini", "Br", "b", "d", 256, 1, "d"},
    {"rules.ini", "Indented", "i", "d", 256, 1, "3"},
    {"rules.ini", "", "top", "d", 256, 6, "before"},
    // defaults: trailing blanks go, quotes go, null is empty
    {"rules.ini", "Sec", "missing", "def  ", 256, 3, "def"},
    {"rules.ini", "Sec", "missing", "  def", 256, 5, "  def"},
    {"rules.ini", "Sec", "missing", "\"qd\"", 256, 2, "qd"},
    {"rules.ini", "Sec", "missing", nullptr, 256, 0, ""},
    {"rules.ini", "Sec", "missing", "abcdef", 4, 3, "abc"},
    // buffer cuts
    {"rules.ini", "Sec", "Key1", "d", 1, 0, ""},
    {"rules.ini", "Sec", "Key1", "d", 2, 1, "v"},
    {"rules.ini", "Sec", "Key1", "d", 5, 4, "valu"},
    {"rules.ini", "Sec", "q1", "d", 4, 3, "quo"},
    {"rules.ini", "Sec", "q1", "d", 6, 5, "quote"},
    {"rules.ini", "Sec", "q1", "d", 7, 5, "quote"},
    {"rules.ini", "Sec", "q1", "d", 8, 6, "quoted"},
    // lists
    {"rules.ini", "Sec", nullptr, "d", 256, 41,
     std::string("Key1\0key1\0q1\0q2\0q3\0q4\0q5\0q6\0empty\0tab\0eq\0", 41)},
    {"rules.ini", "Sec", nullptr, "d", 10, 8, std::string("Key1\0key\0", 9)},
    {"rules.ini", "Sec", nullptr, "d", 2, 1, "d"},
    {"rules.ini", "NoSuch", nullptr, "dd", 256, 2, "dd"},
    {"rules.ini", nullptr, nullptr, "d", 256, 36,
     std::string("Sec\0Spaced\0sec\0Br]ack\0Indented\0Nums\0", 36)},
    {"rules.ini", nullptr, nullptr, "d", 12, 10, std::string("Sec\0Spaced\0", 11)},
    {"rules.ini", nullptr, "x", "d", 256, 36,
     std::string("Sec\0Spaced\0sec\0Br]ack\0Indented\0Nums\0", 36)},
    // line ends and the byte order mark
    {"ends.ini", "A", "k", "d", 256, 1, "v"},
    {"ends.ini", "A", "k2", "d", 256, 1, "w"},
    {"ends.ini", "B", "x", "d", 256, 1, "y"},
    {"ends.ini", "A", "x", "d", 256, 1, "d"},
    {"ends.ini", "C", "last", "d", 256, 10, "no newline"},
    {"ends.ini", nullptr, nullptr, "d", 256, 6, std::string("A\0B\0C\0", 6)},
    // odd lines
    {"odd.ini", "S", nullptr, "d", 256, 7, std::string("nc\0\0sp\0", 7)},
    {"odd.ini", "S", "nc", "d", 256, 1, "1"},
    {"odd.ini", "S", "[NoClose", "d", 256, 1, "d"},
    {"odd.ini", "S", "", "d", 256, 8, "emptykey"},
    {"odd.ini", "S", "sp", "d", 256, 7, " a \" b "},
    {"odd.ini", "A", "aj", "d", 256, 1, "1"},
    {"odd.ini", "", "e", "d", 256, 1, "d"},
    {"odd.ini", "T", "nul", "d", 256, 1, "a"},
    {"odd.ini", "T", "after", "d", 256, 1, "1"},
    {"odd.ini", "T", "hi", "d", 256, 3, "\xe9t\xc9"},
    {"odd.ini", "T", "\xe9t\xe9", "d", 256, 1, "d"},  // case folds ASCII only
    {"odd.ini", nullptr, nullptr, "d", 256, 6, std::string("S\0A\0T\0", 6)},
    // no such file
    {"absent.ini", "Sec", "key1", "d", 256, 1, "d"},
};

struct IntCase {
    const char* key;
    long want;  // with default -3
};

inline const IntCase kInts[] = {
    {"n1", 42},  {"n2", -7},         {"n3", 26}, {"n4", 12},  {"n5", 0},   {"n6", 70000},
    {"n7", -3},  {"n8", 15},         {"n9", 1215752191},      {"n10", 8},  {"n11", 10},
    {"n12", 5},  {"n13", 15},        {"n14", -1}, {"n15", -16}, {"nx", -3},
};

// Write steps, applied in order to a file that starts as kWriteStart.
struct WriteStep {
    const char* section;
    const char* key;
    const char* value;
};

inline const char kWriteStart[] =
    "; head comment\r\n\r\n[One]\r\na = 1\r\n  b=2\r\n;c\r\nnoeq\r\n\r\n[Two]\r\nx=9\r\n"
    "[one]\r\nz=dup\r\n";

inline const WriteStep kWrites[] = {
    {"one", "A", "new"},    {"One", "added", " sp "}, {"Three", "k", "v"},
    {"two", "x", nullptr},  {"Two", "nokey", nullptr}, {"Q", "q", "\"x\""},
    {"  Sp  ", " kk ", "v"}, {"Sp", "kk", "v2"},       {"Q", "e", ""},
    {"Two", "x2", "line\r\nbreak"}, {"ONE", nullptr, nullptr},
    {"", "top", "t"},
};

// What is read back after all steps.
struct ReadBack {
    const char* section;
    const char* key;
};

inline const ReadBack kReadBack[] = {
    {"One", "a"},  {"one", "z"},   {"One", "added"}, {"Three", "k"}, {"Two", "x"},
    {"Q", "q"},    {"Sp", "kk"},   {"Q", "e"},       {"Two", "x2"},  {"", "top"},
    {"One", nullptr}, {nullptr, nullptr},
};

// A section or key name (or null) as a trace shows it.
inline std::string Show(const char* s) { return s ? std::string("\"") + s + "\"" : "null"; }

// A test whose folder holds every fixture file.
class FixtureTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = qvxtest::MakeTestDir();
        for (const Fixture& f : kFixtures) qvxtest::WriteFile(Path(f.name), f.bytes);
    }
    std::string Path(const std::string& name) const { return dir_ + name; }
    std::string dir_;
};

}  // namespace profilecases
