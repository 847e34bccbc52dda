/*
 * Checks the reader of the flat record store, a data file of records plus a file of offsets into
 * it. The usual path is openflatfiles, then readflat, which loads and if needed expands a record
 * into RecordSlots[0], then GetFieldData, which walks the length prefixes to one field and shapes
 * its text by mode. Stores are either made by hand, to control bad offsets and lengths, or written
 * by the tool library and read back. Settings such as the compression method and record count are
 * shared global state and must be set before the files are opened. With the flat store switched
 * off, GetFieldData reads per-field files instead and needs no readflat.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "recfixture.h"
#include "support/debuglog.h"
#include "testutil.h"
#include "support/expand.h"
#include "textdb/flatstore.h"
#include "textdb/dbopen.h"
#include "config/ini.h"
#include "textdb/hittitle.h"
#include "textdb/specfile.h"
#include "tools/lib/dataset.h"
#include "tools/lib/dataset_records.h"

namespace {

using recfix::Record;
using qvxtest::WriteFile;

// Makes a stored record of method 2: the size of the raw bytes in a 16-bit prefix, then the zlib
// stream. Raw records must stay below 65536 bytes for the prefix to hold their size.
std::string ZlibMethod2(const std::string& raw) {
    uLongf cap = compressBound(uLong(raw.size()));
    std::string z(cap, '\0');
    compress(reinterpret_cast<Bytef*>(&z[0]), &cap, reinterpret_cast<const Bytef*>(raw.data()),
             uLong(raw.size()));
    // compress has replaced the bound in cap with the real stream length, so the unused tail is
    // cut off here.
    z.resize(cap);
    std::string out;
    recfix::Put16(out, uint32_t(raw.size()));
    return out + z;
}

class FlatStore : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = qvxtest::MakeTestDir();
        st_->bFlatData = true;
        st_->cDataType = 2;
        st_->nCurrentDatabase = 1;
        // No dict.ptr is written: the name serves as a base from which the offset and data file
        // names are derived.
        st_->szFlatPtrFile = dir_ + "dict.ptr";
    }
    void TearDown() override {
        qvx::closeflatfiles(1);
        qvx::bDebugLog = 0;
    }
    // Writes the store for `records` (method 0 plain, 2 zlib) and opens it.
    void Build(const std::vector<Record>& records, int method = 0, bool longData = false) {
        // The method has to be set before WriteRaw, which picks the file extensions by it.
        st_->cTextCompressed = method;
        st_->bLongData = longData;
        st_->lRecordCount = long(records.size());
        st_->nIndexes = 0;
        std::vector<std::string> stored;
        for (const Record& r : records) {
            std::string raw = recfix::EncodeRecord(r, longData);
            stored.push_back(method == 2 ? ZlibMethod2(raw) : raw);
            // The widest record sets the field count, so shorter records are read with fields they
            // do not hold.
            if (int(r.size()) > st_->nIndexes) st_->nIndexes = int(r.size());
        }
        WriteRaw(recfix::OffsetFile(stored), recfix::Concat(stored));
    }
    // Takes ready bytes for both files, so a test can pair offsets and data that do not agree. The
    // ASSERT ends only this helper; the calling test goes on after a failed open.
    void WriteRaw(const std::string& idx, const std::string& data) {
        const char* x = st_->cTextCompressed ? "cdx" : "rdx";
        const char* t = st_->cTextCompressed ? "cdt" : "rdt";
        WriteFile(dir_ + "dict." + x, idx);
        WriteFile(dir_ + "dict." + t, data);
        ASSERT_EQ(1, qvx::openflatfiles(st_->szFlatPtrFile));
    }
    std::string Field(long r, int f, int mode = 0, size_t size = 4096) {
        // The X filling makes an untouched buffer visible, since a field reported as empty must
        // still have its first byte set to NUL.
        std::vector<char> buf(size, 'X');
        int got = qvx::GetFieldData(r, f, buf.data(), size, mode);
        // Ties the return value to the text for every caller: 1 with text, 0 with an empty string.
        EXPECT_EQ(got, buf[0] != 0 ? 1 : 0);
        return buf.data();
    }
    void UseLog() {
        std::snprintf(qvx::szDebugLogFile, sizeof qvx::szDebugLogFile, "%slog.zzz", dir_.c_str());
        qvx::bDebugLog = 1;
    }
    std::string Log() { return qvxtest::ReadFile(dir_ + "log.zzz"); }

    recfix::ScopedState st_;
    std::string dir_;
};

// Writes the same records in three forms and two length widths, and compares first the whole
// expanded block, then each field. The block comparison tells a store or expansion error from one
// in the field walk.
TEST_F(FlatStore, RoundTripPlainZlibHuffmanShortAndLongLengths) {
    std::string big(70000, 'q');  // a field past 64 KB with u32 lengths
    std::string bytes;
    // NUL is left out because fields come back as C strings and would end there.
    for (int c = 1; c < 256; ++c) bytes += char(c);  // every byte value but NUL
    const std::vector<Record> records = {
        {"Water", "H2O", "7732-18-5"},
        {"", "", ""},
        {"Ethanol", "", "64-17-5"},
        {"a", "b"},  // a record with fewer fields than the data set
        {"Benzene", "C<d>6</d>H<d>6</d>", bytes},
    };
    const qvxtools::TextStore forms[] = {qvxtools::TextStore::Plain, qvxtools::TextStore::Zlib,
                                         qvxtools::TextStore::Huffman};
    // The expander looks for comptext.dat here, so this must be set before the Huffman records are
    // read.
    qvx::SetExpandModelDir(dir_);
    for (qvxtools::TextStore form : forms) {
        for (bool longData : {false, true}) {
            std::vector<Record> rs = records;
            // 70000 bytes do not fit a 16-bit length, so the big record needs the long form. It is
            // left out for zlib, whose size prefix has 16 bits as well.
            if (longData && form != qvxtools::TextStore::Zlib) rs.push_back({big, "x", "y"});
            std::vector<unsigned char> model;
            if (form == qvxtools::TextStore::Huffman) {
                // The model is built from the very records that are stored, with the same length
                // width, and saved where the expander will look.
                model = qvxtools::BuildTextModel(rs, longData);
                WriteFile(dir_ + "comptext.dat", std::string(model.begin(), model.end()));
            }
            qvxtools::WriteRecordStore(st_->szFlatPtrFile, rs, form, longData, model);
            // The enum value doubles as the setting: 0 plain, 1 Huffman, 2 zlib.
            st_->cTextCompressed = int(form);
            st_->bLongData = longData;
            st_->lRecordCount = long(rs.size());
            st_->nIndexes = 3;
            ASSERT_EQ(1, qvx::openflatfiles(st_->szFlatPtrFile));
            for (size_t r = 0; r < rs.size(); ++r) {
                ASSERT_EQ(1, qvx::readflat(long(r))) << r << " " << qvx::flatstoreerror();
                std::string raw = qvxtools::EncodeFlatRecord(rs[r], longData);
                ASSERT_EQ(raw, std::string(qvx::RecordSlots[0].block.data(),
                                           qvx::RecordSlots[0].nLength));
                for (int f = 0; f < 3; ++f) {
                    std::string want = f < int(rs[r].size()) ? rs[r][f] : "";
                    // A raw read ends a non-empty field with one blank, while an empty or absent
                    // field stays empty. So "H2O" comes back as "H2O ", and the second field of
                    // Ethanol as "".
                    if (!want.empty()) want += ' ';
                    EXPECT_EQ(want, Field(long(r), f, 0, 80000))
                        << "form " << int(form) << " record " << r << " field " << f;
                }
            }
            // Closes the files before the next pass writes new ones under the same base name.
            qvx::closeflatfiles(1);
        }
    }
    qvx::SetExpandModelDir("");
}

TEST_F(FlatStore, HuffmanGarbageAndMissingModel) {
    qvx::SetExpandModelDir(dir_);
    std::vector<Record> rs = {{"Water", "H2O"}, {"Salt", "NaCl"}};
    std::vector<unsigned char> model = qvxtools::BuildTextModel(rs, false);
    // The model is used for writing but not yet saved to disk, so the first read has nothing to
    // expand with.
    qvxtools::WriteRecordStore(st_->szFlatPtrFile, rs, qvxtools::TextStore::Huffman, false, model);
    st_->cTextCompressed = 1;
    st_->lRecordCount = 2;
    st_->nIndexes = 2;
    qvxtest::ScopedPortableHost host;
    // No model file: the expander says so, the record fails.
    ASSERT_EQ(1, qvx::openflatfiles(st_->szFlatPtrFile));
    EXPECT_EQ(0, qvx::readflat(0));
    EXPECT_FALSE(host->boxes.empty());
    // Random bytes in place of the records under the right model.
    WriteFile(dir_ + "comptext.dat", std::string(model.begin(), model.end()));
    std::string junk;
    // A fixed formula rather than a random source, so that a failure repeats. The first bytes are
    // 11, 84, 157 and 230.
    for (int i = 0; i < 64; ++i) junk += char((i * 73 + 11) & 0xFF);
    // Only the data file is replaced; the offsets still describe the real records.
    WriteFile(dir_ + "dict.cdt", junk);
    ASSERT_EQ(1, qvx::openflatfiles(st_->szFlatPtrFile));
    for (long r = 0; r < 2; ++r) {
        // Random bits may happen to decode, so both outcomes are accepted: a field that stays
        // within its buffer, or a failed read that leaves a reason.
        if (qvx::readflat(r)) {
            char buf[32];
            qvx::GetFieldData(r, 1, buf, sizeof buf, 2);  // whatever it gives, it is bounded
            EXPECT_LT(std::strlen(buf), sizeof buf);
        } else {
            EXPECT_STRNE("", qvx::flatstoreerror());
        }
    }
    qvx::SetExpandModelDir("");
}

TEST_F(FlatStore, LastRecordAndEmptyRecords) {
    // Records 1 and 2 share an offset: record 1 is empty. The last record
    // runs to the end of the data file.
    std::string r0 = recfix::EncodeRecord({"one", "two"}, false);
    std::string r2 = recfix::EncodeRecord({"tail", "end"}, false);
    std::string idx;
    // A record's length is the distance to the next offset. r0 takes 10 bytes, two 16-bit lengths
    // and two words of three letters, so the offsets are 0, 10 and 10. Record 1 gets 10 - 10 = 0
    // bytes, and record 2 has no following offset and ends with the file.
    recfix::Put32(idx, 0);
    recfix::Put32(idx, uint32_t(r0.size()));
    recfix::Put32(idx, uint32_t(r0.size()));
    st_->nIndexes = 2;
    st_->lRecordCount = 3;
    WriteRaw(idx, r0 + r2);
    // An empty record still reads successfully; its fields are simply empty.
    ASSERT_EQ(1, qvx::readflat(1));
    EXPECT_EQ(0u, qvx::RecordSlots[0].nLength);
    EXPECT_EQ("", Field(1, 0));
    EXPECT_EQ("", Field(1, 1));
    ASSERT_EQ(1, qvx::readflat(2));
    EXPECT_EQ("end ", Field(2, 1));
}

TEST_F(FlatStore, FieldNumbersAndBufferSizes) {
    Build({{"0123456789", "x"}});
    ASSERT_EQ(1, qvx::readflat(0));
    // Logging starts just before the two bad field numbers, as their only trace besides the empty
    // result is a log line.
    UseLog();
    EXPECT_EQ("", Field(0, 2));
    EXPECT_EQ("", Field(0, -1));
    std::string log = Log();
    EXPECT_NE(std::string::npos, log.find("GetFlatRecordData called with index out of range"));
    EXPECT_NE(std::string::npos, log.find("GetFlatRecordData called with negative index"));
    // The size includes the closing NUL. Size 5 leaves four digits, size 11 holds the ten digits
    // but not the blank, and size 100 holds both.
    EXPECT_EQ("0123", Field(0, 0, 0, 5));
    EXPECT_EQ("0123456789 ", Field(0, 0, 0, 100));
    EXPECT_EQ("0123456789", Field(0, 0, 0, 11));  // no room for the blank
}

// Feeds damaged stores to the reader and expects a specific reason each time. Faults in the
// offsets, the record number or the zlib stream stop readflat, while faults in the length prefixes
// show up only when GetFieldData walks the fields.
TEST_F(FlatStore, HostileRecords) {
    struct Case {
        const char* what;
        std::string idx, data;
        long count, record;
        int method;
        const char* reason;
        bool readOk;  // the record reads; the field walk fails
    };
    std::string good = recfix::EncodeRecord({"abc", "def"}, false);
    std::string past;  // field 1 claims 200 bytes
    recfix::Put16(past, 3);
    past += "abc";
    // Five bytes come before this prefix and three after it, so a claimed length of 200 runs far
    // past the 10-byte record.
    recfix::Put16(past, 200);
    past += "def";
    std::string half;  // field 1 has a lone byte of its length prefix
    recfix::Put16(half, 3);
    half += "abc\x01";
    std::string idxOrder, idxPast, idxShort;
    // Record 0 would run from 8 to 2. Both offsets lie inside the 20 bytes of data used with them,
    // so only their order can be at fault.
    recfix::Put32(idxOrder, 8);
    recfix::Put32(idxOrder, 2);
    recfix::Put32(idxPast, 0);
    // As the offset of record 1 this is also the end of record 0, so reading record 0 fails
    // although it starts at 0.
    recfix::Put32(idxPast, 5000);
    // One offset for a count of two records, so the offset file ends too early.
    recfix::Put32(idxShort, 0);
    std::string idx0;
    recfix::Put32(idx0, 0);
    std::string garbage = "\x20\x00garbage that is no zlib stream";
    std::string wrongSize = ZlibMethod2(good);
    // The stream itself stays intact; only the stated size no longer matches what it expands to.
    wrongSize[0] = char(wrongSize[0] + 1);
    // In "expands to nonsense" the stream is valid and yields four bytes, so readflat succeeds.
    // The first length then reads as 0xFFFF, 65535, and the field walk is what fails.
    const Case cases[] = {
        {"length past record end", idx0, past, 1, 0, 0, "runs past the record end", true},
        {"partial length prefix", idx0, half, 1, 0, 0, "runs past the record end", true},
        {"offsets out of order", idxOrder, good + good, 2, 0, 0, "out of order", false},
        {"offset past the file", idxPast, good, 2, 0, 0, "past the data file", false},
        {"short offset file", idxShort, good, 2, 0, 0, "cannot be read", false},
        {"record beyond count", idx0, good, 1, 1, 0, "not in the data set", false},
        {"negative record", idx0, good, 1, -1, 0, "not in the data set", false},
        {"zlib garbage", idx0, garbage, 1, 0, 2, "does not expand", false},
        {"expands to nonsense", idx0, ZlibMethod2("\xff\xff\xff\x7f"), 1, 0, 2,
         "runs past the record end", true},
        {"zlib size mismatch", idx0, wrongSize, 1, 0, 2, "does not expand", false},
    };
    for (const Case& c : cases) {
        // Set before WriteRaw, because the method chooses the file names and the open follows at
        // once.
        st_->cTextCompressed = c.method;
        st_->lRecordCount = c.count;
        st_->nIndexes = 2;
        WriteRaw(c.idx, c.data);
        int r = qvx::readflat(c.record);
        if (c.readOk) {
            ASSERT_EQ(1, r) << c.what;
            // Filled beforehand to show that a failed walk empties the buffer rather than leaving
            // old text in it.
            char buf[64] = "junk";
            EXPECT_EQ(0, qvx::GetFieldData(c.record, 1, buf, sizeof buf, 0)) << c.what;
            EXPECT_STREQ("", buf) << c.what;
        } else {
            EXPECT_EQ(0, r) << c.what;
        }
        // Both calls report through the same text, so this one check covers a failed read and a
        // failed field walk.
        EXPECT_NE(nullptr, std::strstr(qvx::flatstoreerror(), c.reason))
            << c.what << ": " << qvx::flatstoreerror();
        qvx::closeflatfiles(1);
    }
}

TEST_F(FlatStore, OpenNamesAndMissingFiles) {
    EXPECT_EQ(0, qvx::openflatfiles(dir_ + "none.ptr"));
    EXPECT_EQ(nullptr, qvx::hFlatIndexFile);
    // The base name may come with or without .ptr; the extension is replaced or added.
    EXPECT_EQ(dir_ + "dict.rdx", qvx::flatindexname(dir_ + "dict.ptr"));
    EXPECT_EQ(dir_ + "dict.rdt", qvx::flatdataname(dir_ + "dict"));
    st_->cTextCompressed = 1;
    EXPECT_EQ(dir_ + "dict.cdt", qvx::flatdataname(dir_ + "dict.ptr"));
    st_->szFlatPtrLocalPath = "C:\\local";
    // A local folder replaces the whole directory part and keeps just the file name. The separator
    // is added if the folder lacks one, so both spellings of the setting give the same path.
    EXPECT_EQ("C:\\local\\dict.cdx", qvx::flatindexname("D:\\disc\\dict.ptr"));
    st_->szFlatPtrLocalPath = "C:\\local\\";
    EXPECT_EQ("C:\\local\\dict.cdx", qvx::flatindexname("D:\\disc\\dict"));

    // The offset file from the local folder, the data from the base path.
    st_->cTextCompressed = 0;
    st_->nIndexes = 1;
    st_->lRecordCount = 1;
    std::filesystem::create_directories(dir_ + "local");
    st_->szFlatPtrLocalPath = dir_ + "local";
    WriteFile(dir_ + "dict.rdt", recfix::EncodeRecord({"here"}, false));
    std::string idx;
    recfix::Put32(idx, 0);
    // No dict.rdx is written beside the data file, so the open can succeed only by taking the
    // offsets from the local folder.
    WriteFile(dir_ + "local/dict.rdx", idx);
    ASSERT_EQ(1, qvx::openflatfiles(st_->szFlatPtrFile));
    ASSERT_EQ(1, qvx::readflat(0));
    EXPECT_EQ("here ", Field(0, 0));
}

TEST_F(FlatStore, FreeingSlots) {
    Build({{"x"}});
    ASSERT_EQ(1, qvx::readflat(0));
    // Slots 1 and 2 are filled by hand, since readflat loads slot 0. Slot 2 gets a block but no
    // bUsed mark here.
    qvx::RecordSlots[1].block.assign(10, 'b');
    qvx::RecordSlots[1].bUsed = true;
    qvx::RecordSlots[2].block.assign(10, 'c');
    qvx::bBlockRead = 1;
    // Freeing a single slot leaves bBlockRead as it was; the call with -1 below frees every slot
    // and clears the flag.
    qvx::freeblockbuffers(0);
    EXPECT_TRUE(qvx::RecordSlots[0].block.empty());
    EXPECT_EQ(1, qvx::bBlockRead);
    EXPECT_EQ("", Field(0, 0));  // slot 0 empty: every field empty
    qvx::freeblockbuffers(-1);
    for (const auto& slot : qvx::RecordSlots) {
        EXPECT_TRUE(slot.block.empty());
        EXPECT_FALSE(slot.bUsed);
    }
    EXPECT_EQ(0, qvx::bBlockRead);
}

// The forms of one field text in one data set.
struct FormCase {
    const char* what;
    // Copied to cDataType and nCurrentDatabase, which choose the markup rules: the ! marks are
    // removed for type 2 only, and the title cutting shown below belongs to type 1 with database
    // 2.
    int type, db;
    const char* special;  // the field's special tag, or ""
    const char* text;
    // 0 and 1 return the text with its markup, 2 is the title form and 3 plain text.
    int mode;
    const char* out;
};

// Runs one text per case through GetFieldData under a given edition, database, special tag and
// mode. In plain text a kept style such as <b> comes out as its name between \x82 bytes, and
// entities are decoded once, so "&amp;lt;" gives "&lt;".
TEST_F(FlatStore, FieldForms) {
    // Some pairs differ in one setting to pin down where a rule applies. "#a@sb@ic@x" loses #, @s
    // and @i in the title form but keeps the @x, while a raw read keeps the marks. A VARD field
    // loses its ! even in raw form, though not in edition 1. A <sm> run in a full name goes, with
    // its comma, if it names a source such as INN; "dl" stays.
    const FormCase cases[] = {
        // Raw forms keep markup and only gain their blank.
        {"raw", 2, 1, "", "<b>Na</b>Cl  ", 0, "<b>Na</b>Cl "},
        {"raw 1", 2, 1, "", "x&deg;", 1, "x&deg; "},
        // Plain text keeps the protected styles, drops other markup.
        {"plain keeps b", 2, 1, "", "<b>Na</b>Cl<p><high>x</high> &amp;lt;", 3,
         "\x82" "b\x82" "Na\x82/b\x82" "Cl\r\nx &lt; "},
        {"plain styles", 2, 1, "", "<d>2</d><u>+</u><i>i</i><bi>z</bi><sm>s</sm>", 3,
         "\x82" "d\x82" "2\x82/d\x82\x82u\x82+\x82/u\x82\x82i\x82i\x82/i\x82\x82"
         "bi\x82z\x82/bi\x82s "},
        // Edition 2 marks in forms 2 and 3.
        {"hash and at", 2, 1, "", "#a@sb@ic@x", 2, "abc@x "},
        {"hash raw", 2, 1, "", "#a@s", 0, "#a@s "},
        {"misc stars", 2, 1, "MISC", "a*b*", 3, "ab "},
        {"misc raw", 2, 1, "MISC", "a*b", 0, "a*b "},
        {"vard bangs any form", 2, 1, "VARD", "!a!b", 0, "ab "},
        {"syns bangs", 2, 1, "SYNS", "x!", 3, "x "},
        {"molf bang lines", 2, 1, "MOLF", "C6H6\r\n!note\r\nC7H8", 0, "C6H6\r\nC7H8 "},
        {"molf first line", 2, 1, "MOLF", "!a\r\nH2O", 1, "H2O "},
        {"bangs elsewhere stay", 2, 1, "", "!a", 0, "!a "},
        {"bangs edition 1", 1, 1, "VARD", "!a", 0, "!a "},
        // Synonym sources of a full name (title form only).
        {"name source", 2, 1, "FULLNAME", "Aspirin, <sm>INN</sm>, Acetylsalicylic acid", 2,
         "Aspirin, Acetylsalicylic acid "},
        {"source at start", 2, 1, "FULLNAME", "<sm>USAN</sm> name", 2, " name "},
        {"other small caps stay", 2, 1, "FULLNAME", "a, <sm>dl</sm>-b", 2, "a, dl-b "},
        {"open run", 2, 1, "FULLNAME", "x ,<sm>BAN", 2, "x"},
        {"source in form 3 stays", 2, 1, "FULLNAME", "a, <sm>INN</sm>", 3, "a, INN "},
        {"two sources", 2, 1, "FULLNAME", "a <sm>BAN</sm> b, <sm>JAN</sm>", 2, "a b "},
        // Edition 1: trailing full stops and semicolons of a title.
        {"edition 1 title", 1, 1, "", "Sodium chloride.;  ", 2, "Sodium chloride."},
        {"edition 1 plain", 1, 1, "", "Sodium;", 3, "Sodium; "},
        // Edition 1, database 2: title part, font entities, first sentence.
        {"db2 title", 1, 2, "", "12. Caf&f1c97;e (x). <title>more</title>rest", 2,
         "Caf\xE1" "e"},
        {"db2 cut at semicolon", 1, 2, "", "\t3 Name; other", 2, "Name"},
        {"db2 title end", 1, 2, "", "Abc</title>Def. more", 2, "Abc"},
        {"db2 raw untouched", 1, 2, "", "1. &f1c97;.", 0, "1. &f1c97;. "},
    };
    for (const FormCase& c : cases) {
        st_->cDataType = c.type;
        st_->nCurrentDatabase = c.db;
        // Without this the tag of an earlier case would still point at field 1.
        st_->special.clear();
        if (*c.special) st_->special[c.special] = 1;
        // The text goes into field 1, matching the number stored for the special tag; field 0 is
        // filler.
        Build({{"zero", c.text}});
        ASSERT_EQ(1, qvx::readflat(0));
        EXPECT_EQ(std::string(c.out), Field(0, 1, c.mode)) << c.what;
    }
}

// With bSgmlStrip set, even a raw read loses tags and entities: "&deg;" vanishes without a
// substitute. A "<" that is never closed is kept as text.
TEST_F(FlatStore, SgmlStripRemovesTagsAndEntities) {
    st_->bSgmlStrip = true;
    Build({{"<b>Na</b>Cl &deg;x <open"}});
    ASSERT_EQ(1, qvx::readflat(0));
    EXPECT_EQ("NaCl x <open ", Field(0, 0));
}

TEST_F(FlatStore, PerFieldRecordFiles) {
    // From here on fields come from dict.r00, dict.r01 and so on, one file per field number, found
    // through szText. No readflat is needed.
    st_->bFlatData = false;
    st_->nIndexes = 3;
    st_->lRecordCount = 3;
    st_->szText = dir_ + "dict.txt";
    recfix::IsamDataFile(dir_ + "dict.r00", {"Water   ", "Ethanol", ""}, 12);
    WriteFile(dir_ + "dict.r01", "not an isam file at all, far too short");
    // Unlike the flat store, this path trims the trailing blanks and appends none.
    EXPECT_EQ("Water", Field(0, 0));
    EXPECT_EQ("Ethanol", Field(1, 0));
    EXPECT_EQ("", Field(2, 0));
    EXPECT_EQ("Eth", Field(1, 0, 2, 4));
    EXPECT_EQ("", Field(5, 0));  // past the file
    qvxtest::ScopedPortableHost host;
    EXPECT_EQ("", Field(0, 1));  // a broken file: message 186
    // The broken dict.r01 raises one message box. The count stays at one after field 2, which has
    // no file.
    ASSERT_EQ(1u, host->boxes.size());
    EXPECT_EQ("", Field(0, 2));  // no file at all: silent
    EXPECT_EQ(1u, host->boxes.size());
}

}  // namespace

namespace {

// The field texts of a stored record (u16 or u32 lengths).
std::vector<std::string> SplitRecord(const std::string& rec, bool longData) {
    std::vector<std::string> out;
    size_t p = 0, w = longData ? 4 : 2;
    // Stops as soon as fewer bytes are left than a length prefix takes, so p never passes the end
    // before substr.
    while (p + w <= rec.size()) {
        size_t n = 0;
        // Builds the length from the lowest byte up: the bytes 03 00 give 3, and 44 01 give 324.
        // The cast to unsigned char keeps bytes from 0x80 up from being sign-extended.
        for (size_t k = 0; k < w; ++k) n |= size_t(static_cast<unsigned char>(rec[p + k])) << (8 * k);
        p += w;
        out.push_back(rec.substr(p, n));
        p += n;
    }
    return out;
}

// The parameter is the value of the data set's compress setting, supplied by the suite
// instantiation at the end.
class SampleDictionary : public ::testing::TestWithParam<const char*> {
protected:
    recfix::ScopedState st_;
    qvxtest::ScopedPortableHost host_;
};

// Builds the sample data set with one compression form and reads it all back through the engine.
// The expected bytes come from the description through FlatRecordBytes, not from the files, so
// writer and reader are both checked.
TEST_P(SampleDictionary, EveryFieldOfEveryRecordReadsBackByteExact) {
    qvxtools::DataSetDescription d;
    std::string error;
    ASSERT_TRUE(qvxtools::LoadDataSetFile(qvxtest::SourcePath("tools/sample/compounds.qds"), &d,
                                          &error))
        << error;
    d.settings.emplace_back("compress", GetParam());
    // Sets the title width to 41, which the title buffer and the readrecordtitle call further down
    // must match.
    d.settings.emplace_back("hittitles", "41");
    qvxtools::BuiltDataSet built;
    ASSERT_TRUE(qvxtools::BuildDataSet(d, qvxtest::MakeTestDir() + GetParam(), &built, &error))
        << error;
    // The settings have to be loaded from the built ini file before the data set can be opened
    // with them.
    ASSERT_EQ(1, qvx::loadengineinit(built.iniFile));
    ASSERT_EQ(1, qvx::opentextdataset());
    const std::string form = GetParam();
    EXPECT_EQ(form == "huff" ? 1 : form == "zlib" ? 2 : 0, qvx::InitSettings.cTextCompressed);
    // The Huffman form needs its model, which the builder leaves in the data set's own directory.
    qvx::SetExpandModelDir(built.dir);
    ASSERT_EQ(long(d.records.size()), long(qvx::lRecordCount));
    ASSERT_EQ(1, qvx::openflatfiles(qvx::CurrentDb().szFlatPtrFile));
    const bool longData = qvx::bLongData != 0;
    for (size_t r = 0; r < d.records.size(); ++r) {
        std::string want;
        ASSERT_TRUE(qvxtools::FlatRecordBytes(d, d.records[r], &want, &error)) << error;
        ASSERT_EQ(1, qvx::readflat(long(r))) << r << ": " << qvx::flatstoreerror();
        ASSERT_EQ(want, std::string(qvx::RecordSlots[0].block.data(), qvx::RecordSlots[0].nLength))
            << "record " << r;
        std::vector<std::string> fields = SplitRecord(want, longData);
        // A stored record has an entry for each index, empty ones included, so the position in the
        // split equals the field number.
        ASSERT_EQ(size_t(qvx::indexcount()), fields.size());
        for (int f = 0; f < qvx::indexcount(); ++f) {
            std::string text = fields[size_t(f)];
            while (!text.empty() && text.back() == ' ') text.pop_back();
            // Trailing blanks in the source are reduced to the single blank that a raw read
            // appends.
            if (!text.empty()) text += ' ';
            std::vector<char> buf(8192);
            EXPECT_EQ(text.empty() ? 0 : 1,
                      qvx::GetFieldData(long(r), f, buf.data(), buf.size(), 0));
            EXPECT_EQ(text, buf.data()) << "record " << r << " field " << f;
            for (int mode = 2; mode <= 3; ++mode) {
                // The title and plain forms are not compared here, only held to a deliberately
                // small buffer of 64 bytes.
                qvx::GetFieldData(long(r), f, buf.data(), 64, mode);
                EXPECT_LT(std::strlen(buf.data()), 64u);
            }
        }
    }
    qvx::closeflatfiles(1);
    // The title file holds the title field's text cut to the width.
    ASSERT_EQ(1, qvx::opentitlesource());
    ASSERT_NE(nullptr, qvx::hTitleFile);
    char title[42];
    ASSERT_EQ(2, qvx::readrecordtitle(title, qvx::nTitleIndex, 10, 41, 0));
    std::string want;
    qvxtools::FlatRecordBytes(d, d.records[10], &want, &error);
    // nTitleIndex counts from 1 and the split fields from 0, hence the subtraction.
    std::string name = SplitRecord(want, longData)[size_t(qvx::nTitleIndex - 1)];
    // Cuts a longer name or pads a shorter one with blanks to exactly 41 characters; title has one
    // more for the NUL.
    name.resize(41, ' ');
    EXPECT_EQ(name, title);
    qvx::closetitlesource();
    qvx::closetextdataset();
    qvx::SetExpandModelDir("");
    EXPECT_TRUE(host_->boxes.empty());
}

// Builds the same sample without the flat store, so each field is read from its own file. Expected
// texts are put together from the description, and no readflat comes before GetFieldData.
TEST(SampleDictionaryFields, PerFieldRecordFilesWithoutTheFlatStore) {
    recfix::ScopedState st;
    qvxtest::ScopedPortableHost host;
    qvxtools::DataSetDescription d;
    std::string error;
    ASSERT_TRUE(qvxtools::LoadDataSetFile(qvxtest::SourcePath("tools/sample/compounds.qds"), &d,
                                          &error))
        << error;
    d.settings.emplace_back("flatdata", "no");
    qvxtools::BuiltDataSet built;
    ASSERT_TRUE(qvxtools::BuildDataSet(d, qvxtest::MakeTestDir(), &built, &error)) << error;
    ASSERT_EQ(1, qvx::loadengineinit(built.iniFile));
    ASSERT_EQ(1, qvx::opentextdataset());
    ASSERT_EQ(0u, qvx::bFlatData);
    for (size_t r = 0; r < d.records.size(); ++r) {
        for (int f = 0; f < qvx::indexcount(); ++f) {
            std::string want;
            // A field given several times in a record is stored as one text joined by line ends:
            // the values "a" and "b" become "a\r\nb". Trailing blanks are then trimmed, as this
            // path returns none.
            for (const auto& nv : d.records[r].fields)
                if (d.IndexNumber(nv.first) == f) want += (want.empty() ? "" : "\r\n") + nv.second;
            while (!want.empty() && want.back() == ' ') want.pop_back();
            std::vector<char> buf(8192);
            EXPECT_EQ(want.empty() ? 0 : 1, qvx::GetFieldData(long(r), f, buf.data(), buf.size(), 2));
            EXPECT_EQ(want, buf.data()) << "record " << r << " field " << f;
        }
    }
    qvx::closetextdataset();
    EXPECT_TRUE(host->boxes.empty());
}

// Each value also names the build directory, so the three forms are written to separate places.
INSTANTIATE_TEST_SUITE_P(Stores, SampleDictionary, ::testing::Values("none", "zlib", "huff"));

}  // namespace
