#include <gtest/gtest.h>

#include "builtset.h"
#include "support/vubit.h"

namespace {

using namespace qvx;

qvxtools::BuiltDataSet BuildSample() {
    qvxtools::DataSetDescription d;
    std::string error;
    EXPECT_TRUE(qvxtools::LoadDataSetFile(qvxtest::SourcePath("tools/sample/compounds.qds"), &d, &error)) << error;
    EXPECT_GE(d.records.size(), 150u);
    qvxtools::BuiltDataSet b;
    EXPECT_TRUE(qvxtools::BuildDataSet(d, qvxtest::MakeTestDir(), &b, &error)) << error;
    return b;
}

TEST(DataSetOpen, SampleDictionary) {
    qvxtest::ScopedPortableHost h;
    qvxtools::BuiltDataSet b = BuildSample();
    ASSERT_TRUE(loadengineinit(b.iniFile));
    ASSERT_EQ(1, opentextdataset());
    EXPECT_TRUE(h->boxes.empty());
    EXPECT_EQ(1u, bDataSetOpen);
    EXPECT_EQ(1, cDataType);
    EXPECT_GE(lRecordCount, 150);
    EXPECT_EQ(12, indexcount());  // with the two crystal-form group fields
    EXPECT_EQ(1, nTitleIndex);
    EXPECT_EQ(9, DbSpec.anSpecial[kSpALL3]);
    EXPECT_EQ(5, DbSpec.aIndex[4].nIndexType[0]);  // MW: two decimals
    EXPECT_EQ(300, DbSpec.aIndex[5].lSignedOffset);
    ASSERT_EQ(8, searchfieldcount());
    EXPECT_STREQ("Name", searchfieldlabel(0));
    EXPECT_EQ(1, SearchFields[0].aRows[0].aIndex[0]);
    EXPECT_EQ(2, SearchFields[0].aRows[0].aIndex[1]);
    EXPECT_EQ(12, DisplayFields[0].nRows);
    EXPECT_STREQ("Book", szDisplayMaskTitle);
    EXPECT_EQ(10, PrintFields[0].nRows);  // the INI print mask keeps its [STRUCTURE] row
    EXPECT_EQ(10u, aMaskNames[7].nIndex);
    // The bit lists of the opened data set.
    long n = lRecordCount;
    for (int l : {0, 1, 2, 5, 11}) EXPECT_EQ(n, CountBits(l, 0, n - 1)) << l;
    EXPECT_EQ(n, GetBitsCount(6));
    EXPECT_EQ(0, CountBits(6, 0, n - 1));
    EXPECT_EQ(nullptr, GetBitsHandle(4));  // no structures
    // Names index: both browse lists by its type bits.
    nCurrentIndex = 1;
    getbrowseflags();
    EXPECT_EQ(1u, bBrowseListMain);
    EXPECT_EQ(1u, bBrowseListSecond);
}

// A failed opening leaves nothing of the previous data set open.
TEST(DataSetOpen, FailedOpeningLeavesNothingOpen) {
    qvxtest::ScopedPortableHost h;
    ASSERT_EQ(1, qvxtest::BuildAndOpen(qvxtest::SmallSet(3, "[mask search 1 ini]\nrow 1 : A\n")));
    EXPECT_EQ(1, searchfieldcount());
    EXPECT_EQ(0, qvxtest::BuildAndOpen(qvxtest::SmallSet(3, "[spec]\nset [INDEX] number = 500\n")));
    EXPECT_EQ(0u, bDataSetOpen);
    EXPECT_EQ(0, indexcount());
    EXPECT_EQ(0, searchfieldcount());
    EXPECT_EQ(0, DisplayFields[0].nRows);
    EXPECT_EQ(0, lRecordCount);
    for (int l : {0, 1, 2, 4, 5, 6, 11}) EXPECT_EQ(nullptr, GetBitsHandle(l)) << l;
}

TEST(DataSetOpen, RecordCountFileProblems) {
    {
        // Missing: the data set opens without records, with a message.
        qvxtest::ScopedPortableHost h;
        qvxtools::BuiltDataSet b = qvxtest::BuildSet(qvxtest::SmallSet(2, "[record]\nF1 = x\n"));
        std::remove((b.base + ".ndx").c_str());
        ASSERT_TRUE(loadengineinit(b.iniFile));
        EXPECT_EQ(1, opentextdataset());
        EXPECT_EQ(0, lRecordCount);
        ASSERT_EQ(1u, h->boxes.size());
        EXPECT_EQ(0u, h->boxes[0].text.rfind("The record-count file is missing", 0));
    }
    {
        // Beyond what a bit list addresses: refused.
        qvxtest::ScopedPortableHost h;
        qvxtools::BuiltDataSet b = qvxtest::BuildSet(qvxtest::SmallSet(2));
        qvxtest::WriteFile(b.base + ".ndx", std::string("\xff\xff\xff\xff", 4));
        ASSERT_TRUE(loadengineinit(b.iniFile));
        EXPECT_EQ(0, opentextdataset());
        EXPECT_EQ(0u, bDataSetOpen);
        ASSERT_EQ(1u, h->boxes.size());
        EXPECT_EQ(0u, h->boxes[0].text.rfind("The record count is larger", 0));
    }
}

}  // namespace

namespace {

using namespace qvx;

// [INDEX] "title" beyond the index count is 1; with a record mapping file a
// missing title is 1 and [INDEX] "master" is read.
TEST(DataSetOpen, TitleAndMasterIndexes) {
    qvxtest::ScopedPortableHost h;
    ASSERT_EQ(1, qvxtest::BuildAndOpen(qvxtest::SmallSet(3, "[dataset]\ntitle = 9\nmaster = 2\n")));
    EXPECT_EQ(1, nTitleIndex);
    EXPECT_EQ(0u, bMappingFile);
    EXPECT_EQ(-1, nMasterIndex);
    ASSERT_EQ(1, qvxtest::BuildAndOpen(qvxtest::SmallSet(3, "[dataset]\ntitle = 3\n")));
    EXPECT_EQ(3, nTitleIndex);

    // With a mapping file: "master" as written, -1 when 0, missing or beyond the last index.
    struct Case {
        const char* extra;
        int master;
    } cases[] = {
        {"[dataset]\nmaster = 2\n", 2},
        {"[dataset]\nmaster = 3\n", 3},
        {"", -1},
        {"[spec]\nset [INDEX] master = 0\n", -1},
        {"[spec]\nset [INDEX] master = 4\n", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        qvxtools::BuiltDataSet b = qvxtest::BuildSet(qvxtest::SmallSet(3, c.extra));
        qvxtest::WriteFile(b.dir + "map.mpg", std::string(8, '\0'));
        std::string ini = qvxtest::ReadFile(b.iniFile);
        ini.insert(ini.find("[INIT]\r\n") + 8, "MappingFile=" + b.dir + "map\r\n");
        qvxtest::WriteFile(b.iniFile, ini);
        ASSERT_TRUE(loadengineinit(b.iniFile));
        ASSERT_EQ(1, opentextdataset());
        EXPECT_EQ(1u, bMappingFile);
        EXPECT_EQ(1, nTitleIndex);
        EXPECT_EQ(c.master, nMasterIndex);
    }
}

}  // namespace
