/*
 * Checks how the title of a record is read for the hit list, either from a title file with lines
 * of fixed width or, when that file is missing, from the records themselves. Each test writes its
 * files into a test directory, points the shared state at them, calls opentitlesource and then
 * readrecordtitle. The result tells the source: 2 for the title file, 1 for the records, and 0
 * with an empty buffer when there is no title. Messages are collected in host_->boxes, where the
 * tests count them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recfixture.h"
#include "testutil.h"
#include "textdb/flatstore.h"
#include "textdb/hittitle.h"

namespace {

using qvxtest::WriteFile;

class HitTitles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = qvxtest::MakeTestDir();
        st_->bFlatData = true;
        st_->cDataType = 2;
        st_->szFlatPtrFile = dir_ + "dict";
        st_->nIndexes = 2;
    }
    // Runs before the fixture's members are destroyed, so the source is closed while st_ and host_
    // still exist.
    void TearDown() override { qvx::closetitlesource(); }
    // The offset file and the data file are built from the same encoded records, and the record
    // count is set to match; the three must agree for a record to be found.
    void Store(const std::vector<recfix::Record>& rs) {
        std::vector<std::string> stored;
        for (const auto& r : rs) stored.push_back(recfix::EncodeRecord(r, false));
        WriteFile(dir_ + "dict.rdx", recfix::OffsetFile(stored));
        WriteFile(dir_ + "dict.rdt", recfix::Concat(stored));
        st_->lRecordCount = long(rs.size());
    }
    recfix::ScopedState st_;
    qvxtest::ScopedPortableHost host_;
    std::string dir_;
};

TEST_F(HitTitles, FromTheTitleFile) {
    std::string file;
    for (int r = 0; r < 12; ++r) {
        std::string t = "Title of record " + std::to_string(r);
        // Each title is exactly 41 characters plus a line end, so record 10 starts at byte 420.
        t.resize(41, '.');
        file += t + "\n";
    }
    WriteFile(dir_ + "dict.dsp", file);
    st_->szDisplayHitsFile = dir_ + "dict.dsp";
    ASSERT_EQ(1, qvx::opentitlesource());
    char buf[42];
    EXPECT_EQ(2, qvx::readrecordtitle(buf, 1, 10, 41, 0));
    EXPECT_EQ(41u, std::string(buf).size());
    EXPECT_EQ(0u, std::string(buf).find("Title of record 10...."));
    // Past the end: message 182, the next title still reads.
    EXPECT_EQ(0, qvx::readrecordtitle(buf, 1, 12, 41, 0));
    EXPECT_STREQ("", buf);
    EXPECT_EQ(1u, host_->boxes.size());
    EXPECT_EQ(2, qvx::readrecordtitle(buf, 1, 0, 41, 0));
}

TEST_F(HitTitles, TitleFileStrippedWhenShownAsSgml) {
    std::string rec = "<b>Na</b>Cl &amp; water";
    // Cuts the 23 characters to 20, just after "wa". Stripping then drops the tags and the entity,
    // which leaves the two blanks that stood around it.
    rec.resize(20, ' ');
    WriteFile(dir_ + "t.dsp", rec + "\n");
    st_->szDisplayHitsFile = dir_ + "t.dsp";
    st_->bSgmlDisplay = true;
    ASSERT_EQ(1, qvx::opentitlesource());
    char buf[21];
    EXPECT_EQ(2, qvx::readrecordtitle(buf, 1, 0, 20, 0));
    EXPECT_STREQ("NaCl  wa", buf);  // the line end after the title stays out
}

TEST_F(HitTitles, FromTheRecords) {
    Store({{"x", std::string(60, 'n')}, {"x", "<b>Sodium chloride</b>"}, {"x", ""}});
    st_->szDisplayHitsFile = dir_ + "missing.dsp";  // falls back without a word
    ASSERT_EQ(1, qvx::opentitlesource());
    EXPECT_EQ(nullptr, qvx::hTitleFile);
    char buf[42];
    EXPECT_EQ(1, qvx::readrecordtitle(buf, 2, 0, 41, 0));
    // From the records a width of 41 gives 40 characters, one fewer than from the title file.
    EXPECT_EQ(std::string(40, 'n'), buf);
    EXPECT_TRUE(qvx::RecordSlots[0].block.empty());  // slot 0 freed after each title
    st_->bSgmlDisplay = true;
    EXPECT_EQ(1, qvx::readrecordtitle(buf, 2, 1, 41, 0));
    EXPECT_STREQ("Sodium chloride ", buf);
    EXPECT_EQ(0, qvx::readrecordtitle(buf, 2, 2, 41, 0));
    EXPECT_STREQ("", buf);
    EXPECT_EQ(0u, host_->boxes.size());
    // A record that cannot be read: message 182 naming why; the store stays
    // open and the next title reads.
    EXPECT_EQ(0, qvx::readrecordtitle(buf, 2, 7, 41, 0));
    ASSERT_EQ(1u, host_->boxes.size());
    EXPECT_NE(std::string::npos, host_->boxes[0].text.find("not in the data set"));
    EXPECT_EQ(1, qvx::readrecordtitle(buf, 2, 1, 41, 0));
    EXPECT_STREQ("Sodium chloride ", buf);
}

TEST_F(HitTitles, AnUnreadableTitleBoxesOncePerOpening) {
    WriteFile(dir_ + "short.dsp", "only one title\n");
    st_->szDisplayHitsFile = dir_ + "short.dsp";
    ASSERT_EQ(1, qvx::opentitlesource());
    char buf[42];
    // The file holds record 0 only, so all five reads fail, yet just the first one shows a
    // message.
    for (long r = 1; r <= 5; ++r) {
        EXPECT_EQ(0, qvx::readrecordtitle(buf, 1, r, 14, 0));
        EXPECT_STREQ("", buf);
    }
    EXPECT_EQ(1u, host_->boxes.size());
    ASSERT_EQ(1, qvx::opentitlesource());  // the next opening boxes again
    EXPECT_EQ(0, qvx::readrecordtitle(buf, 1, 3, 14, 0));
    EXPECT_EQ(2u, host_->boxes.size());
}

TEST_F(HitTitles, MissingStoreAndPerFieldFiles) {
    EXPECT_EQ(0, qvx::opentitlesource());  // no store files: message 186
    EXPECT_EQ(1u, host_->boxes.size());
    st_->bFlatData = false;
    st_->szText = dir_ + "dict";
    st_->lRecordCount = 2;
    recfix::IsamDataFile(dir_ + "dict.r00", {"Water  ", "Ethanol"}, 10);
    ASSERT_EQ(1, qvx::opentitlesource());
    char buf[6];
    EXPECT_EQ(1, qvx::readrecordtitle(buf, 1, 1, 5, 0));
    EXPECT_STREQ("Etha", buf);
}

}  // namespace
