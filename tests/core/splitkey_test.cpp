// Split-key indexes (INDEXKEYSIZE1) end to end: a data set built with six
// characters in the B-tree and the rest of each term at the head of its
// postings group, searched through search rows with postings files, with
// compressed postings and from the direct trees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builtset.h"

namespace {

using Records = std::vector<long>;

std::string SplitSet(const std::string& type, const std::vector<std::string>& names) {
    std::string s = "[dataset]\nbase = sk\ntype = " + type +
                    "\nindexes = yes\n[index NAME]\nsizes = 20 1 1\ntype = N\n"
                    "indexkeysize = 20\nindexkeysize1 = 6\n"
                    "[mask search 1 ini]\nrow NAME : Name\n";
    for (const std::string& n : names) s += "[record]\nNAME = " + n + "\n";
    return s;
}

using qvxtest::OpenIn;
using qvxtest::SearchModeName;
using Mode = qvxtest::SearchMode;

Records Search(const std::string& row) {
    Records r = qvxtest::SearchRow(row);
    EXPECT_NE(Records{-1}, r) << row;
    return r;
}

struct Case {
    const char* row;
    Records want;
};

// Terms that share their B-tree part are told apart by their tails, in every
// kind of term and every edition.
TEST(SplitKeys, WholeValuesDecideInEveryEdition) {
    // Records 0..5; whole values in key order: ABCDEF, ABCDEFGHIJ,
    // ABCDEFGHIK, ABCDEFXY, ABCDEG, ZZZZZZZZ.
    const std::vector<std::string> names = {"ABCDEFGHIJ", "ABCDEFXY", "ABCDEF", "ABCDEG", "ABCDEFGHIK", "ZZZZZZZZ"};
    const Case cases[] = {
        {"ABCDEFXY", {1}},
        {"ABCDEFGHIJ", {0}},
        {"ABCDEF", {2}},
        {"ABCDEFGHIX", {}},
        {"ABCDEFG*", {0, 4}},
        {"ABCDEF*", {0, 1, 2, 4}},
        {"ABCDE*", {0, 1, 2, 3, 4}},
        {"ABCDE?", {2, 3}},
        {"ABCDEF??", {1}},
        {"ABCDEFGHI?", {0, 4}},
        {"ABCDEF?", {}},
        {"ABCDE???", {1}},
        {"ABCDEF????", {0, 4}},
        {"<ABCDEFZ", {0, 1, 2, 4}},
        {"<=ABCDEFXY", {0, 1, 2, 4}},
        {"<ABCDEF", {}},
        {">=ABCDEFX", {1, 3, 5}},
        {">ABCDEF", {0, 1, 3, 4, 5}},
        {">ABCDEFGHIJ", {1, 3, 4, 5}},
        {">=ABCDEG", {3, 5}},
        {">ZZZZZZZZ", {}},
        {"ABCDEFH - ABCDEFZ", {1}},
        {"ABCDEF - ABCDEFGHIK", {0, 2, 4}},
        {"ABCDEFGHIJ - ABCDEG", {0, 1, 3, 4}},
        {"ABCDEFXYZ - ABCDEFZ", {}},
    };
    for (const char* type : {"wyl-talvo", "wyl-bliv", "wyl-gaz"}) {
        for (Mode mode : {Mode::Postings, Mode::Compressed, Mode::Direct}) {
            qvxtest::ScopedPortableHost h;
            qvxtools::BuiltDataSet b = qvxtest::BuildSet(SplitSet(type, names));
            OpenIn(b, mode);
            ASSERT_EQ(type[4] == 't' ? 1 : type[4] == 'b' ? 2 : 3, int(qvx::cDataType));
            for (const Case& c : cases) EXPECT_EQ(c.want, Search(c.row)) << type << " " << SearchModeName(mode) << ": " << c.row;
            EXPECT_TRUE(h->messages.empty()) << h->messages.front().text;
            qvx::closetextdataset();
        }
    }
}

}  // namespace
