/*
 * Checks the lookup of documents that belong to a record. findgenerics reads the record's row in
 * one file and yields an offset and a size; loadgenericslist then uses those two globals to read
 * lines of number, TAB and title from a second file, so it has to come after. The fixture writes
 * both files by hand, while the last test has the builder make them from a description.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/ini.h"
#include "builtset.h"
#include "display/generics.h"
#include "recfixture.h"
#include "testutil.h"

namespace {

// A row is two 32-bit numbers, low byte first, eight bytes in all. The offsets count from 1, so
// the first text has offset 1 and an offset of 0 marks a record without documents.
std::string Row(uint32_t offset, uint32_t size) {
    std::string r(8, '\0');
    for (int i = 0; i < 4; ++i) {
        r[size_t(i)] = char(offset >> (8 * i));
        r[size_t(4 + i)] = char(size >> (8 * i));
    }
    return r;
}

class Generics : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = qvxtest::MakeTestDir();
        const std::string text0 = "7\tAspirin monograph\r\nno tab here\r\n12345\tSafety sheet\r\n";
        const std::string text2 = "3\tOnly one";
        pgt_ = text0 + text2;
        // Record 0 has two documents, 1 none, 2 one, 3 a text past the file.
        qvxtest::WriteFile(dir_ + "zef.PGX", Row(1, uint32_t(text0.size())) + Row(0, 0) +
                                                Row(uint32_t(text0.size() + 1), uint32_t(text2.size())) +
                                                Row(uint32_t(pgt_.size()), 900) + "\x01\x02");
        qvxtest::WriteFile(dir_ + "zef.PGT", pgt_);
        std::snprintf(qvx::InitSettings.szZefGenericsFile, sizeof qvx::InitSettings.szZefGenericsFile,
                      "%szef.dat", dir_.c_str());
    }
    // The results go into the globals because loadgenericslist takes no arguments and reads them
    // there.
    std::vector<qvx::GenericEntry> List(long r) {
        if (!qvx::findgenerics(r, &qvx::lGenericsOffset, &qvx::lGenericsSize)) return {};
        return qvx::loadgenericslist();
    }
    recfix::ScopedState state_;
    qvxtest::ScopedPortableHost host_;
    std::string dir_, pgt_;
};

TEST_F(Generics, RowsAndLists) {
    int32_t off = 0, size = 0;
    struct Case {
        long record;
        // Record 3 has a row and so gives 1, although its 900 bytes run past the text file; that
        // shows only when the list is loaded, and the list is then empty. Record 4 has just two of
        // its eight bytes and counts as having no row.
        int has;
    } cases[] = {{0, 1}, {1, 0}, {2, 1}, {3, 1}, {4, 0} /* a short last row */, {5, 0}, {-1, 0}};
    for (const Case& c : cases) EXPECT_EQ(c.has, qvx::findgenerics(c.record, &off, &size)) << c.record;
    std::vector<qvx::GenericEntry> l = List(0);
    ASSERT_EQ(2u, l.size());  // the line without a TAB does not shift the pairs
    EXPECT_EQ("7", l[0].number);
    EXPECT_EQ("Aspirin monograph", l[0].title);
    EXPECT_EQ("12345", l[1].number);
    // The number is filled with zeros to four digits, and a longer one is kept whole.
    EXPECT_EQ(dir_ + "0007.PDF", qvx::genericdocument(l[0]));
    EXPECT_EQ(dir_ + "12345.PDF", qvx::genericdocument(l[1]));
    l = List(2);
    ASSERT_EQ(1u, l.size());
    EXPECT_EQ("Only one", l[0].title);
    EXPECT_TRUE(List(3).empty());  // past the end of the text file
    qvx::InitSettings.szZefGenericsFile[0] = 0;
    EXPECT_EQ(0, qvx::findgenerics(0, &off, &size));
}

TEST_F(Generics, ALongPathOpensNothing) {
    EXPECT_EQ("", qvx::genericdocument({std::string(300, '9'), "x"}));
    EXPECT_EQ("", qvx::genericdocument({"", "x"}));
}

// The builder writes the store from the records' "generic" lines and names
// it in the INIT file; a record without lines has none; a bad number is refused.
TEST(GenericsStore, BuiltFromTheRecordsLines) {
    recfix::ScopedState state;
    qvxtest::ScopedPortableHost host;
    const std::string set = qvxtest::SmallSet(1) +
                            "[record]\nF1 = a\n[record]\nF1 = b\ngeneric = 7 Second, with a comma\n"
                            "generic = 1234 Third\ngeneric = 2\n[record]\nF1 = c\n";
    ASSERT_EQ(1, qvxtest::BuildAndOpen(set));
    ASSERT_NE(0, qvx::InitSettings.szZefGenericsFile[0]);
    int32_t off = 0, size = 0;
    EXPECT_EQ(0, qvx::findgenerics(0, &off, &size));
    EXPECT_EQ(0, qvx::findgenerics(2, &off, &size));
    ASSERT_EQ(1, qvx::findgenerics(1, &qvx::lGenericsOffset, &qvx::lGenericsSize));
    const std::vector<qvx::GenericEntry> l = qvx::loadgenericslist();
    ASSERT_EQ(3u, l.size());
    EXPECT_EQ("7", l[0].number);
    EXPECT_EQ("Second, with a comma", l[0].title);
    EXPECT_EQ("1234", l[1].number);
    // A line with a number alone is allowed and leaves the title empty.
    EXPECT_EQ("", l[2].title);

    for (const char* bad : {"generic = x Title", "generic = 12345 Five digits", "generic =  "}) {
        qvxtools::DataSetDescription d;
        qvxtools::BuiltDataSet b;
        std::string error;
        // Parsing accepts these lines; it is the build that refuses them, so a failure in parsing
        // would be a different fault and stops the test.
        ASSERT_TRUE(qvxtools::ParseDataSet(qvxtest::SmallSet(1) + "[record]\nF1 = a\n" + bad + "\n", &d, &error));
        EXPECT_FALSE(qvxtools::BuildDataSet(d, qvxtest::MakeTestDir(), &b, &error)) << bad;
        EXPECT_NE(std::string::npos, error.find("generic")) << error;
    }
}

}  // namespace
