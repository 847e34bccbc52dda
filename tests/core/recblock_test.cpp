/*
 * Tests how blocks of records are loaded and how their field texts are rewritten. A data set is
 * built from a text description and opened, readblock loads the block that holds a given record,
 * and GetBlockRecordData then reads single fields from it. The loaded block is global state:
 * blockstart and blockend are its first and last record counted from 0, bBlockRead tells whether
 * one is loaded and szEntryName holds its heading line. Later tests damage bounds, offsets and
 * lengths, and check that the block is refused with a message or that the field comes back empty.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "blockset.h"
#include "display/recblock.h"
#include "recfixture.h"
#include "support/debuglog.h"
#include "support/resource.h"
#include "testutil.h"
#include "textdb/flatstore.h"

namespace {

// The label Name and the 18 before it both turn up again in the entry line that the first test
// expects.
const char* kMask = "[mask display 1 ini]\ntitle = Standard Display\nrow NAME 0 0 0 0 18 : Name\n";

// Reads a field by its number counted from 1, while GetBlockRecordData counts from 0. The buffer
// starts full of X, so a call that answers 0 without writing an empty text fails the check: the
// answer must be 1 exactly when there is text.
std::string Field(long r, int f1, size_t size = 4096) {
    std::vector<char> buf(size, 'X');
    int got = qvx::GetBlockRecordData(r, f1 - 1, buf.data(), size);
    EXPECT_EQ(got, buf[0] != 0 ? 1 : 0) << r << " " << f1;
    return buf.data();
}

class RecordBlocks : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // A block left loaded by an earlier test would otherwise be kept, since readblock does not
        // load again for records it already holds.
        qvx::freeblockbuffers(-1);
        qvx::szEntryName[0] = 0;
    }
    void TearDown() override { qvx::closeflatfiles(1); }
    // Members are destroyed in reverse order and after TearDown, so the files are closed first,
    // then the portable host goes, and the settings come back last.
    recfix::ScopedState state_;  // the data set's settings come back afterwards
    qvxtest::ScopedPortableHost host_;
};

TEST_P(RecordBlocks, FieldTextsWithTheirRewrites) {
    ASSERT_EQ(1, blockset::Open(GetParam(), kMask));
    // Record 1 is asked for, yet the whole block of records 0 to 2 is loaded, and the entry line
    // checked at the end carries the name of record 0.
    ASSERT_EQ(1, qvx::readblock(1));
    EXPECT_EQ(0, qvx::blockstart);
    EXPECT_EQ(2, qvx::blockend);
    EXPECT_EQ(1, qvx::bBlockRead);
    struct Case {
        long record;
        int field;
        const char* text;
    } cases[] = {
        {0, 3, "Water "},
        {0, 4, ""},                                        // PROG starting with o
        {1, 4, "<b>ENTRY UNDER REVIEW</b>"},
        {0, 5, "H2O "},                                    // MOLF "!" lines deleted
        {0, 6, "pure "},                                   // MISC stars removed
        {2, 7, "liquid-form\r\n<b>ice</b>\r\nvapour-form"},  // VARD
        {0, 9, "Dihydrogen monoxide.\r\n<b>Oxidane &dag; </b>"},  // SYNS
        {2, 10, "Water vapour "},                           // FULLNAME loses "!"
        {1, 8, "Heavy water "},
        {0, 1, "W1 "},
        {1, 3, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, Field(c.record, c.field)) << c.record << " " << c.field;
    EXPECT_STREQ("<data=18,0,18><b>Name Water </b></data>", qvx::szEntryName);
}

TEST_P(RecordBlocks, EveryBlockOfTheSetLoads) {
    ASSERT_EQ(1, blockset::Open(GetParam(), kMask));
    struct Case {
        long record, start, end;
        const char* name;
    } cases[] = {{3, 3, 3, "Ethanol "}, {5, 4, 5, "Sea salt "}, {4, 4, 5, "Salt "}, {2, 0, 2, ""}};
    // The order matters: record 5 loads block 4 to 5, record 4 then lies in the block already
    // loaded, and record 2 goes back to the first block.
    for (const Case& c : cases) {
        // A record outside the loaded block loads its own block.
        ASSERT_EQ(1, qvx::readblock(c.record)) << c.record;
        EXPECT_EQ(c.start, qvx::blockstart);
        EXPECT_EQ(c.end, qvx::blockend);
        EXPECT_EQ(c.name, Field(c.record, 3));
    }
}

TEST_P(RecordBlocks, ALoadedBlockIsKeptForItsOwnRecords) {
    qvxtools::BuiltDataSet built;
    ASSERT_EQ(1, blockset::Open(GetParam(), kMask, &built));
    qvxtest::ScopedLog log(built.dir);
    ASSERT_EQ(1, qvx::readblock(0));
    ASSERT_EQ(1, qvx::readblock(2));
    // The globals look the same whether the block was kept or loaded again, so the log line is
    // what tells the two apart.
    EXPECT_NE(std::string::npos, log.Text().find("already read BLIV block"));
    EXPECT_EQ(2, qvx::blockend);
}

INSTANTIATE_TEST_SUITE_P(Stores, RecordBlocks, ::testing::Values("none", "zlib"));

// A suite of its own on the same fixture, so these tests run once and not once per store. They
// have no parameter and must not call GetParam.
class RecordBlockData : public RecordBlocks {};

TEST_F(RecordBlockData, OutsideTheBlockOrIndexesIsEmptyAndLogged) {
    qvxtools::BuiltDataSet built;
    ASSERT_EQ(1, blockset::Open("none", kMask, &built));
    qvxtest::ScopedLog log(built.dir);
    EXPECT_EQ("", Field(3, 3));  // no block loaded
    ASSERT_EQ(1, qvx::readblock(0));
    EXPECT_EQ("", Field(3, 3));
    // A bad field index leaves the caller's buffer untouched, whereas a record outside the block,
    // as above, gives an empty text.
    char buf[8] = "keep";
    EXPECT_EQ(0, qvx::GetBlockRecordData(0, -1, buf, sizeof buf));
    EXPECT_STREQ("keep", buf);
    EXPECT_EQ(0, qvx::GetBlockRecordData(0, 21, buf, sizeof buf));
    EXPECT_STREQ("keep", buf);
    std::string text = log.Text();
    EXPECT_NE(std::string::npos, text.find("outside the loaded block"));
    EXPECT_NE(std::string::npos, text.find("GetBlockRecordData called with negative index"));
    EXPECT_NE(std::string::npos, text.find("GetBlockRecordData called with index out of range"));
}

TEST_F(RecordBlockData, ALongFieldIsCutToTheBuffer) {
    ASSERT_EQ(1, blockset::Open("none", kMask));
    ASSERT_EQ(1, qvx::readblock(0));
    // Five bytes hold four characters and the terminator: three of the text and the blank that
    // ends it. With a size of 1 there is room for the terminator alone.
    EXPECT_EQ("Wat ", Field(0, 3, 5));
    EXPECT_EQ("", Field(0, 3, 1));
    EXPECT_EQ("<b>ENTRY U", Field(1, 4, 11));  // a rewrite past the buffer is cut too
}

TEST_F(RecordBlockData, StoreNotOpen) {
    ASSERT_EQ(1, blockset::Open("none", kMask));
    qvx::closeflatfiles(1);
    EXPECT_EQ(0, qvx::readblock(0));
}

TEST(Marklines, Modes) {
    // Mode 0 puts the two strings around each matching line, mode 1 adds the second string to the
    // lines that do not match, and mode 2 deletes matching lines with their line breaks. With
    // atStart set the match has to begin the line; otherwise it may stand anywhere in it. The
    // empty piece after a final line break gets no addition.
    struct Case {
        const char* in;
        const char* match;
        int atStart, mode;
        const char* out;
    } cases[] = {
        {"!a\r\nb\r\n!c", "!", 1, 0, "<b>!a</b>\r\nb\r\n<b>!c</b>"},
        {"a @s\r\nb", "@s", 0, 0, "<b>a @s</b>\r\nb"},
        {"a @s\r\nb", "@s", 1, 0, "a @s\r\nb"},
        {"a\r\n!b\r\nc\r\n", "!", 1, 1, "a-form\r\n!b\r\nc-form\r\n"},
        {"!a\r\n!b\r\nc", "!", 1, 2, "c"},
        {"!a\r\n!b", "!", 1, 2, ""},
        {"!", "!!", 1, 0, "!"},  // a shorter line never starts with the match
        {"", "!", 1, 1, ""},
    };
    for (const Case& c : cases) {
        std::string t = c.in;
        qvx::marklines(t, c.match, c.atStart, "<b>", c.mode == 1 ? "-form" : "</b>", c.mode);
        EXPECT_EQ(c.out, t) << c.in << " mode " << c.mode;
    }
}

// Blocks whose RECORDS field, offsets or lengths are wrong.
class HostileBlocks : public ::testing::Test {
protected:
    // The memory of the last refused record outlives a test. Left in place, it could silence the
    // box that the next test expects for the same record.
    void SetUp() override { qvx::forgetrefusedblock(); }
    void TearDown() override {
        qvx::closeflatfiles(1);
        qvx::forgetrefusedblock();
    }
    // A set whose records have these RECORDS texts.
    void Build(const std::vector<std::string>& records) {
        std::string d = "[dataset]\nbase = bad\ntype = wyl-bliv\n" + blockset::Indexes();
        for (const std::string& r : records) d += "[record]\nUKEY = K\nNAME = N\nRECORDS = " + r + "\n";
        ASSERT_EQ(1, qvxtest::BuildAndOpen(d, &built_));
        ASSERT_EQ(1, qvx::openflatfiles(qvx::CurrentDb().szFlatPtrFile));
    }
    // Message n with its appended text, the only box shown.
    void ExpectBox(int n, const std::string& extra) {
        // Exactly one box may be waiting, and clearing the list afterwards lets the next check see
        // just its own. The length check makes sure that the message text was really found, as two
        // empty texts would compare equal.
        ASSERT_EQ(1u, host_->boxes.size());
        std::string message = qvx::LangString(100 + n);
        EXPECT_GT(message.size(), 10u) << n;
        EXPECT_EQ(message + extra, host_->boxes[0].text);
        host_->boxes.clear();
    }
    recfix::ScopedState state_;  // the data set's settings come back afterwards
    qvxtest::ScopedPortableHost host_;
    qvxtools::BuiltDataSet built_;
};

TEST_F(HostileBlocks, BadBoundsAreRefused) {
    // Bounds count records from 1 and include both ends, and each must enclose the record that
    // carries it. " 5 - 6 " is accepted with its blanks and becomes 4 to 5 counted from 0; "6-6x"
    // is accepted too, the x being ignored. "2-9" fails because there are 8 records.
    Build({"7", "9-3", "0-2", "2-9", " 5 - 6 ", "6-6x", "1-2", "6-7"});
    struct Case {
        long record;
        int message;
        const char* extra;
    } cases[] = {
        {0, 88, " Record 1,Start=7,End=0"},  // no '-'
        {1, 88, " Record 2,Start=9,End=3"},  // end before start
        {2, 88, " Record 3,Start=0,End=2"},
        {3, 88, " Record 4,Start=2,End=9"},
        {6, 88, " Record 7,Start=1,End=2"},  // bounds of another block
        {7, 88, " Record 8,Start=6,End=7"},
    };
    for (const Case& c : cases) {
        qvx::freeblockbuffers(-1);
        EXPECT_EQ(0, qvx::readblock(c.record)) << c.record;
        EXPECT_EQ(0, qvx::bBlockRead);
        ExpectBox(c.message, c.extra);
        // The same record read again for the same display: no second box.
        EXPECT_EQ(0, qvx::readblock(c.record));
        EXPECT_TRUE(host_->boxes.empty()) << c.record;
    }
    EXPECT_EQ(1, qvx::readblock(4));
    EXPECT_EQ(4, qvx::blockstart);
    EXPECT_EQ(5, qvx::blockend);
    qvx::freeblockbuffers(-1);
    EXPECT_EQ(1, qvx::readblock(5));
    EXPECT_EQ(5, qvx::blockstart);
    EXPECT_TRUE(host_->boxes.empty());
    // A new display of a refused record tells again.
    EXPECT_EQ(0, qvx::readblock(6));
    host_->boxes.clear();
    qvx::forgetrefusedblock();
    EXPECT_EQ(0, qvx::readblock(6));
    ExpectBox(88, " Record 7,Start=1,End=2");
}

TEST_F(HostileBlocks, ALongNameStaysWithinTheEntryLine) {
    std::string d = "[dataset]\nbase = long\ntype = wyl-bliv\n" + blockset::Indexes() +
                    "[mask display 1 ini]\nrow NAME 0 0 0 0 18 : Name\n"
                    "[record]\nUKEY = K\nNAME = " + std::string(1200, 'n') + " <i>x</i>\n"
                    "[record]\nUKEY = L\nNAME = " + std::string(988, 'n') + "<i>x</i>\n";
    ASSERT_EQ(1, qvxtest::BuildAndOpen(d, &built_));
    ASSERT_EQ(1, qvx::openflatfiles(qvx::CurrentDb().szFlatPtrFile));
    ASSERT_EQ(1, qvx::readblock(0));
    std::string line = qvx::szEntryName;
    // The name is what gets shortened: the line stops at 1023 characters and still ends in its
    // closing tags.
    EXPECT_EQ(1023u, line.size());
    EXPECT_EQ(0u, line.rfind("<data=18,0,18><b>Name nnn", 0));
    EXPECT_EQ("nnn</b></data>", line.substr(line.size() - 14));
    // A control cut at the end goes whole.
    ASSERT_EQ(1, qvx::readblock(1));
    line = qvx::szEntryName;
    EXPECT_EQ("nnn</b></data>", line.substr(line.size() - 14));
    // The opening part takes 22 characters and the closing tags 11, so 1023 leaves room for 990 of
    // the name. After its 988 letters two characters of the italic tag would fit; that half tag is
    // dropped, which gives 22 + 988 + 11 = 1021.
    EXPECT_EQ(1021u, line.size());
    EXPECT_EQ(std::string::npos, line.find("<i"));
}

TEST_F(HostileBlocks, FiveHundredAndOneRecordsAtMost) {
    // Records 1 to 501 are 501 records, the largest block accepted. The bounds 2 to 503 make 503 -
    // 2 + 1 = 502, one too many.
    std::vector<std::string> r(503, "1-501");
    r[501] = "2-503";
    Build(r);
    EXPECT_EQ(1, qvx::readblock(0));
    EXPECT_EQ(500, qvx::blockend);
    EXPECT_TRUE(host_->boxes.empty());
    EXPECT_EQ(0, qvx::readblock(501));
    ExpectBox(87, " Record 502,Start=2,End=503");
}

TEST_F(HostileBlocks, OffsetsBackwardsOrPastTheFile) {
    Build({"1-3", "1-3", "1-3", "4-4"});
    const std::string idx = built_.base + ".rdx";
    const std::string good = qvxtest::ReadFile(idx);
    // Overwrites one offset, 4 bytes with the low byte first, so entry 3 starts at byte 12. Each
    // patch begins from the good index, so faults do not add up. The buffers are freed and the
    // files opened again so that the next read sees the new bytes.
    auto patch = [&](int entry, uint32_t v) {
        std::string bytes = good;
        for (int k = 0; k < 4; ++k) bytes[size_t(4 * entry + k)] = char((v >> (8 * k)) & 0xFF);
        qvxtest::WriteFile(idx, bytes);
        qvx::freeblockbuffers(-1);
        ASSERT_EQ(1, qvx::openflatfiles(qvx::CurrentDb().szFlatPtrFile));
    };
    patch(2, 1);  // record 3 starts before record 2
    EXPECT_EQ(0, qvx::readblock(0));
    ExpectBox(182, "");
    patch(3, 0xFFFFFF00u);  // the block's end lies past the data file
    EXPECT_EQ(0, qvx::readblock(0));
    ExpectBox(182, "");
    // Entry 3 is where record 4 starts and so where the block of records 1 to 3 ends. An end of 0
    // lies before the start of its later records.
    patch(3, 0);
    EXPECT_EQ(0, qvx::readblock(0));
    ExpectBox(182, "");
    EXPECT_EQ(0, qvx::bBlockRead);
}

TEST_F(HostileBlocks, AFieldLengthPastTheRecordEnd) {
    Build({"1-2", "1-2"});
    // Record 1: UKEY, RECORDS, then a NAME that claims 60000 bytes.
    std::string rec0, rec1;
    recfix::Put16(rec0, 1);
    rec0 += "K";
    recfix::Put16(rec0, 3);
    rec0 += "1-2";
    recfix::Put16(rec0, 60000);
    rec0 += "abc";
    rec1 = recfix::EncodeRecord({"L", "1-2", "Second"}, false);
    rec1.push_back('\x05');  // half a length prefix
    // The offsets are made from the same two strings as the data, so the record bounds are right
    // and the length inside record 1 is the one thing wrong with it.
    qvxtest::WriteFile(built_.base + ".rdx", recfix::OffsetFile({rec0, rec1}));
    qvxtest::WriteFile(built_.base + ".rdt", rec0 + rec1);
    ASSERT_EQ(1, qvx::openflatfiles(qvx::CurrentDb().szFlatPtrFile));
    qvx::freeblockbuffers(-1);
    ASSERT_EQ(1, qvx::readblock(0));
    // The field before the bad length is still readable. It was stored as "K" and comes back with
    // a blank added.
    EXPECT_EQ("K ", Field(0, 1));
    EXPECT_EQ("", Field(0, 3));
    // The fields after the bad length are empty as well, since their place in the record depends
    // on it.
    EXPECT_EQ("", Field(0, 4));
    // The damage stays inside its own record: the next one is found through its offset. Its stray
    // last byte is too short for a length and gives an empty field.
    EXPECT_EQ("Second ", Field(1, 3));
    EXPECT_EQ("", Field(1, 4));
}

}  // namespace
