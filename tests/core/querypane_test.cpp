// The query pane without windows: numbered results, #n, list lines, bit
// list 2 and the flag the search screen reads; the sample dictionary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builtset.h"
#include "support/vubit.h"
#include "textdb/querypane.h"

namespace {

using namespace qvx;
using Records = std::vector<long>;

// Record numbers in bit list 2, in ascending order. The search restarts at b + 1 after each hit; a
// negative result or one at or past the list's size ends it.
Records TextList() {
    Records v;
    long n = GetBitsCount(kBitsText);
    for (long b = NextSetBit(kBitsText, 0); b >= 0 && b < n; b = NextSetBit(kBitsText, b + 1)) v.push_back(b);
    return v;
}

// TearDown runs before host_ is destroyed, so the data set is closed while the host is still in
// place.
class QueryPaneTest : public ::testing::Test {
protected:
    void TearDown() override { closetextdataset(); }
    qvxtest::ScopedPortableHost host_;
};

// Four records, numbered 0 to 3 in the order given. ALPHA stands at 0 and 3 and every W differs,
// so "NAME = alpha AND W > 15" must drop record 0 (W 10) and keep 3 (W 40). The keys are upper
// case while the queries use lower case.
std::string Small() {
    return "[dataset]\nbase = p\nindexes = yes\n"
           "[index NAME]\nsizes = 20 1 1\ntype = N\n[index W]\nsizes = 6 1 1\ntype = N\nindexkeysize = 6\n"
           "[mask search 1 ini]\nrow NAME : Name\n"
           "[mask search 2 ini]\nrow NAME : NAME\nrow W : W\n"
           "[record]\nNAME = ALPHA\nW = 10\n[record]\nNAME = BETA\nW = 20\n[record]\nNAME = GAMMA\nW = 30\n"
           "[record]\nNAME = ALPHA\nW = 40\n";
}

// The steps depend on their order: an answered query gets the next number, later steps use it as
// #n, and a failed one leaves the count as it was.
TEST_F(QueryPaneTest, ResultsAreNumberedAndShownInListTwo) {
    ASSERT_EQ(1, qvxtest::BuildAndOpen(Small()));
    struct Step {
        const char* query;
        int answered;
        Records records;  // of bit list 2
        int results;      // results kept afterwards
        const char* line; // the new list line
        // The unused tail of the query, from its first unused character on.
        const char* ignored;
    } steps[] = {
        {"NAME = alpha", 1, {0, 3}, 1, "#1\t2\tNAME = alpha", ""},
        // The final set goes to list 2, not every key read.
        {"NAME = alpha AND W > 15", 1, {3}, 2, "#2\t1\tNAME = alpha AND W > 15", ""},
        {"#1 OR\r\n\tNAME = beta\n", 1, {0, 1, 3}, 3, "#3\t3\t#1 OR NAME = beta", ""},
        {"#3 NOT #2", 1, {0, 1}, 4, "#4\t2\t#3 NOT #2", ""},
        {"#5", 0, {}, 4, "", ""},    // above the count
        {"#0 OR #1", 0, {}, 4, "", ""},
        {"NAME = gamma ) junk", 1, {2}, 5, "#5\t1\tNAME = gamma ) junk", ") junk"},
        {"NAME = delta", 1, {}, 6, "#6\t0\tNAME = delta", ""},
        {"", 0, {}, 6, "", ""},
        {"NAME = (", 0, {}, 6, "", ""},
    };
    for (const Step& s : steps) {
        // Starts non-empty, so the check shows that the call clears it when nothing was ignored.
        std::string ignored = "x";
        EXPECT_EQ(s.answered, RunCmdLineQuery(s.query, &ignored)) << s.query;
        EXPECT_EQ(uint32_t(s.answered), bTextSearchDone) << s.query;
        EXPECT_EQ(s.results, QueryResultCount()) << s.query;
        EXPECT_EQ(s.ignored, ignored) << s.query;
        // A failed query adds no line, so its records and line columns are not compared.
        if (!s.answered) continue;
        EXPECT_EQ(s.records, TextList()) << s.query;
        // The list is as long as the record count even when nothing was found.
        EXPECT_EQ(4, GetBitsCount(kBitsText)) << s.query;
        // The number of results kept is also the number of the newest one.
        EXPECT_EQ(s.line, QueryListLine(s.results)) << s.query;
    }
    EXPECT_TRUE(host_->messages.empty());
    // A run of tabs and line breaks becomes one blank, and is dropped at either end. So the line
    // break and tab before OR give a single blank here.
    EXPECT_EQ("#7\t12\tNAME = a OR NAME = b", MakeQueryListLine(7, 12, "\r\nNAME = a\r\n\tOR\tNAME = b\n"));
    EXPECT_EQ("#8\t0\t a   b ", MakeQueryListLine(8, 0, "\t a \r\n b \n"));  // blanks are kept
    // The number is padded to four digits and the directory is put in front as it stands, so it
    // must bring its own slash.
    EXPECT_EQ("PREV0012.BL", PreviousResultPath(12, ""));
    EXPECT_EQ("/tmp/PREV0001.BL", PreviousResultPath(1, "/tmp/"));

    // Opening a data set forgets the results: #1 is none again.
    ASSERT_EQ(1, qvxtest::BuildAndOpen(Small()));
    EXPECT_EQ(0, QueryResultCount());
    EXPECT_EQ(0, RunCmdLineQuery("#1"));
    EXPECT_EQ(0u, bTextSearchDone);
}

// A saved result is read only if its number is within the count passed as context and its size
// equals the present record count.
TEST_F(QueryPaneTest, ResultsOfAnotherRecordCountAreNotUsed) {
    ASSERT_EQ(1, qvxtest::BuildAndOpen(Small()));
    ASSERT_EQ(1, RunCmdLineQuery("NAME = beta"));
    int count = 1;
    QuerySet* s = ReadPreviousResult(1, &count);
    ASSERT_NE(nullptr, s);
    // The caller owns the set that was read.
    QuerySetFree(s);
    EXPECT_EQ(nullptr, ReadPreviousResult(2, &count));
    EXPECT_EQ(nullptr, ReadPreviousResult(1, nullptr));
    lRecordCount = 5;  // as if the data set had changed under the result
    // The saved set has 4 bits and the record count is now 5, so the same call that succeeded
    // above gives none.
    EXPECT_EQ(nullptr, ReadPreviousResult(1, &count));
    EXPECT_EQ(0, RunCmdLineQuery("#1"));
    lRecordCount = 4;
}

TEST_F(QueryPaneTest, SampleDictionary) {
    qvxtools::DataSetDescription d;
    std::string error;
    ASSERT_TRUE(qvxtools::LoadDataSetFile(qvxtest::SourcePath("tools/sample/compounds.qds"), &d, &error)) << error;
    qvxtools::BuiltDataSet b;
    ASSERT_TRUE(qvxtools::BuildDataSet(d, qvxtest::MakeTestDir(), &b, &error)) << error;
    ASSERT_TRUE(loadengineinit(b.iniFile));
    ASSERT_EQ(1, opentextdataset());
    struct Step {
        const char* query;
        long hits;  // -1 none
        // Left empty when only the number of hits is checked, as for the 82 of "MP < 0".
        Records records;
        int message;  // the message shown, 0 none
    } steps[] = {
        {"NAME = benz* AND MW < 100", 1, {16}, 0},
        {"#1 OR NAME = methanol", 2, {16, 28}, 0},
        {"NAME = benz* NOT MW < 100", 4, {}, 0},
        {"MF = H2O", 1, {0}, 0},
        {"MF = h2o", 0, {}, 0},
        {"MP = -182.5", 1, {1}, 0},
        {"MP < 0", 82, {}, 0},
        {"MP < -5", -1, {}, 0},
        {"FOO = x", -1, {}, 21},
    };
    for (const Step& s : steps) {
        // Makes the size check below count this query's messages alone.
        host_->messages.clear();
        int answered = RunCmdLineQuery(s.query);
        EXPECT_EQ(s.hits >= 0, answered == 1) << s.query;
        if (answered) {
            Records got = TextList();
            EXPECT_EQ(s.hits, long(got.size())) << s.query;
            if (!s.records.empty()) {
                EXPECT_EQ(s.records, got) << s.query;
            }
        }
        // Stops the test on a mismatch, so messages[0] is not read from an empty list. "MP < -5"
        // fails without a message, while the unknown index FOO shows one.
        ASSERT_EQ(s.message ? 1u : 0u, host_->messages.size()) << s.query;
        if (s.message) {
            EXPECT_EQ(s.message, host_->messages[0].number) << s.query;
        }
    }
}

}  // namespace
