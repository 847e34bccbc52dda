// The query index access on built data sets: captions, key forms, exact,
// wildcard and range walks, in both editions, plain and compressed, split
// keys and direct trees; the same values searched as rows.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "builtset.h"
#include "support/vubit.h"
#include "textdb/queryindex.h"
#include "textdb/querylang.h"
#include "textdb/rowsearch.h"
#include "textdb/rowsyntax.h"

namespace {

using namespace qvx;
using Records = std::vector<long>;

// Six records (0-based numbers in the comments). CODE has split keys: four
// characters in the key B-tree, the rest (up to 10) in the group's tail.
std::string Description(const char* type, const char* init = "") {
    // The indexes are numbered from 1 in the order of their blocks, so MF is 2 and CODE 5, while
    // the numbers in their file names start at 0. The text in init must end in a line break, since
    // [record] follows it directly. The last record has no L, which is why "*" on L finds only
    // records 0 to 4.
    return std::string("[dataset]\nbase = q\ntype = ") + type +
           "\nindexes = yes\nindexkeysize = 20\n"
           "[index NAME]\nsizes = 20 1 1\ntype = N\nreverse = yes\n"
           "[index MF]\nsizes = 20 1 1\ntype = N\nkeepcase = yes\n"
           "[index MW]\nsizes = 10 1 1\ntype = FP02\nindexkeysize = 10\n"
           "[index T]\nsizes = 10 1 1\ntype = FP01\nsigned = -500\nindexkeysize = 10\n"
           "[index CODE]\nsizes = 12 1 1\ntype = N\nindexkeysize = 10\nindexkeysize1 = 4\n"
           "[index L]\nsizes = 4 1 1\ntype = N\nindexkeysize = 4\n"
           "[mask search 1 ini]\nrow NAME : Name\nrow MF : Formula\nrow MW : Weight\nrow T : Temp\n"
           "row CODE : Code\nrow L : Letter\n"
           "[mask search 2 ini]\nrow NAME : NAME\nrow MF : Mf\nrow MW : MW\nrow T : T\nrow CODE : CODE\n"
           "row L : L\nrow 0 : PSEUDO\nset [MASK] 09 = 09" + std::string(49, ' ') + "NINE\n"
           "[init]\n" + init +
           "[record]\nNAME = BENZOACID\nMF = C7H6O2\nMW = 122.12\nT = -12.5\nCODE = ABCDEFGH\nL = A\n"
           "[record]\nNAME = BENZOL\nMF = C6H6\nMW = 78.11\nT = 5.5\nCODE = ABCDXY\nL = B\n"
           "[record]\nNAME = BENZYLACID\nMF = c6h6\nMW = 99.99\nT = 80.1\nCODE = ABCD\nL = AB\n"
           "[record]\nNAME = TOLUACID\nMF = H2O\nMW = 18.02\nT = 0.0\nCODE = ABC\nL = C\n"
           "[record]\nNAME = BENZ\nMF = NaCl\nMW = 58.44\nT = 801\nCODE = ABCDEFGZ\nL = A\n"
           "[record]\nNAME = ACETONE\nMF = C3H6O\nMW = 100.00\nT = -95.0\nCODE = XYZ\n";
}

Records Bits(QuerySet* s) {
    Records v;
    // A negative number ends the walk. The records are compared as vectors, so they must come in
    // ascending order, as the tables list them.
    for (long b = QuerySetFirst(s); b >= 0; b = QuerySetNext(s, b)) v.push_back(b);
    return v;
}

// The order must match the function table in Ask, which is indexed by these values.
enum Cmp { kEq, kLt, kLe, kGt, kGe };

// One comparison through the query engine; {-1} when it answers none.
Records Ask(const std::string& caption, Cmp cmp, const std::string& value) {
    QueryDatabase* db = OpenQueryDatabase();
    QueryIndex* ix = OpenQueryIndex(db, caption);
    // Stays null if the index cannot be opened, so that failure and a comparison that gives no set
    // both end as {-1}.
    QuerySet* s = nullptr;
    if (ix) {
        static QueryCompareFn const fns[] = {LookupQueryTerm, QueryLess, QueryLessEqual, QueryGreater,
                                             QueryGreaterEqual};
        s = fns[cmp](ix, value);
    }
    // An empty result means the query ran and found nothing; -1 cannot be a record number, so it
    // marks a query that was not answered.
    Records r = s ? Bits(s) : Records{-1};
    // After a refused query s is null here, so the call relies on null being accepted. The index
    // was opened from the database and is closed before it.
    QuerySetFree(s);
    CloseQueryIndex(ix);
    CloseQueryDatabase(db);
    return r;
}

struct Case {
    const char* caption;
    Cmp cmp;
    const char* value;
    // Zero-based and ascending; an empty list expects an answered query without hits, not a
    // refusal.
    Records records;
};

// Range rows rely on keys sorting as text in the order of their values. For T, 500 is added and
// one decimal place kept: -95 becomes 4050, -12.5 becomes 4875 and 0 becomes 5000, so "less than
// 0" finds records 0 and 5. CODE compares as plain text, so ABCD and ABCDEFGZ come before ABCDF,
// and ABCDXY after it.
const Case kCases[] = {
    // Exact values in the stored key form; captions in any case.
    {"NAME", kEq, "BENZ", {4}},
    {"name", kEq, "benzol", {1}},
    {"Name", kEq, "BENZO", {}},
    {"NAME", kEq, "BENZOACIDBENZOACIDBENZOACID", {}},  // longer than the key size
    {"NAME", kEq, ",LOZNEB", {1}},                     // a reversed key, asked for as such
    // Patterns: capitals, '*' anywhere, '?' one character.
    {"NAME", kEq, "benz*acid", {0, 2}},
    {"NAME", kEq, "BENZ*", {0, 1, 2, 4}},
    {"NAME", kEq, "*ACID", {0, 2, 3}},
    {"NAME", kEq, "*B", {}},  // the reversed keys end in B but are no terms
    {"NAME", kEq, "?ENZOL", {1}},
    {"NAME", kEq, "B*Z*L", {1}},
    {"NAME", kEq, "*", {0, 1, 2, 3, 4, 5}},
    {"L", kEq, "?", {0, 1, 3, 4}},
    {"L", kEq, "??", {2}},
    {"L", kEq, "*", {0, 1, 2, 3, 4}},
    // A case-sensitive index: values and patterns as typed.
    {"MF", kEq, "C6H6", {1}},
    {"mf", kEq, "c6h6", {2}},
    {"MF", kEq, "C6*", {1}},
    {"MF", kEq, "c*", {2}},
    {"MF", kEq, "N?Cl", {4}},
    {"MF", kEq, "n?cl", {}},
    // Decimals: 2 places, no offset; the key of 100 is 10000.
    {"MW", kEq, "100", {5}},
    {"MW", kEq, "100.0", {5}},
    {"MW", kLt, "100", {1, 2, 3, 4}},
    {"MW", kLe, "100", {1, 2, 3, 4, 5}},
    {"MW", kGt, "100", {0}},
    {"MW", kGe, "100", {0, 5}},
    {"MW", kLt, "18.02", {}},
    {"MW", kLe, "18.02", {3}},
    {"MW", kGt, "122.12", {}},
    {"MW", kGe, ".5", {0, 1, 2, 3, 4, 5}},
    // Signed decimals: |SIGNED| added first.
    {"T", kEq, "-12.5", {0}},
    {"T", kEq, "5.5", {1}},
    {"T", kLt, "0", {0, 5}},
    {"T", kLe, "0", {0, 3, 5}},
    {"T", kGt, "80.1", {4}},
    {"T", kGe, "-95", {0, 1, 2, 3, 4, 5}},
    {"T", kLt, "-95", {}},
    // Split keys: B-tree part + tail.
    {"CODE", kEq, "ABCDEFGH", {0}},
    {"CODE", kEq, "abcdefgz", {4}},
    {"CODE", kEq, "ABCDXY", {1}},
    {"CODE", kEq, "ABCD", {2}},
    {"CODE", kEq, "ABC", {3}},
    {"CODE", kEq, "ABCDE", {}},
    {"CODE", kEq, "ABCDEFGHIJK", {}},
    {"CODE", kEq, "ABCD*", {0, 1, 2, 4}},
    {"CODE", kEq, "ABCDEF*", {0, 4}},
    {"CODE", kEq, "*Z", {4, 5}},
    {"CODE", kEq, "ABCD??", {1}},
    {"CODE", kEq, "ABCD?", {}},
    {"CODE", kLt, "ABCDF", {0, 2, 3, 4}},
    {"CODE", kGt, "ABCDEFGH", {1, 4, 5}},
    {"CODE", kGe, "ABCDEFGH", {0, 1, 4, 5}},
};

// Needs an open data set. No row expects {-1}, so a query that is refused fails its row even where
// no records are wanted.
void ExpectCases(const char* what) {
    for (const Case& c : kCases)
        EXPECT_EQ(c.records, Ask(c.caption, c.cmp, c.value)) << what << ": " << c.caption << " " << c.cmp << " " << c.value;
}

class QueryIndexTest : public ::testing::Test {
protected:
    // Closes the data set also when an ASSERT ends a test early, and does so while host_ still
    // exists, since members are destroyed after TearDown. It also runs after tests that have
    // closed the data set themselves.
    void TearDown() override { closetextdataset(); }
    qvxtest::ScopedPortableHost host_;
};

TEST_F(QueryIndexTest, WalksInEveryFileForm) {
    struct Form {
        const char* what;
        const char* type;
        // Lines added to the [init] block of the description, each with its own line break.
        const char* init;
    } forms[] = {
        {"edition 1", "wyl-talvo", ""},
        {"edition 2 (filler bytes)", "wyl-bliv", ""},
        {"edition 1 compressed", "wyl-talvo", "set [INIT] SearchCompressed = zlib\n"},
        {"edition 2 compressed", "wyl-bliv", "set [INIT] SearchCompressed = zlib\n"},
    };
    for (const Form& f : forms) {
        // A failed build ends the whole test, since the rows would have no data set to run on.
        ASSERT_EQ(1, qvxtest::BuildAndOpen(Description(f.type, f.init))) << f.what;
        ExpectCases(f.what);
        // Taking front() of an empty list is avoided, because the text after << is evaluated only
        // when the check fails.
        EXPECT_TRUE(host_->messages.empty()) << f.what << ": " << host_->messages.front().text;
        // The next form opens a data set of its own, so this one is closed first.
        closetextdataset();
    }
}

TEST_F(QueryIndexTest, DirectTrees) {
    qvxtools::BuiltDataSet built;
    ASSERT_EQ(1, qvxtest::BuildAndOpen(Description("wyl-talvo", "set [INIT] Update = Yes\n"), &built));
    // Closed before its files are deleted, so that the engine has to find out anew which files
    // exist when it opens the set again.
    closetextdataset();
    // File numbers start at 0, so 00, 02 and 05 are NAME, MW and L. The other three indexes keep
    // their files, and the rows therefore run over both kinds in one data set.
    for (const char* e : {".a00", ".b00", ".a02", ".b02", ".a05", ".b05"}) std::remove((built.base + e).c_str());
    // The settings are loaded again from the built INI file before opening, as the set is opened
    // here without the build helper.
    ASSERT_TRUE(loadengineinit(built.iniFile));
    ASSERT_EQ(1, opentextdataset());
    // Without these two checks the rows could pass on the usual index files and the direct trees
    // would go untested.
    ASSERT_FALSE(DbSpec.aIndex[0].bQuickIndex);
    ASSERT_FALSE(DbSpec.aIndex[2].bQuickIndex);
    ExpectCases("direct trees for NAME, MW and L");
}

TEST_F(QueryIndexTest, MessagesAndRefusals) {
    qvxtools::BuiltDataSet built;
    ASSERT_EQ(1, qvxtest::BuildAndOpen(Description("wyl-talvo"), &built));
    // The one message shown since the last call, as "N: TEXT".
    auto shown = [&]() {
        std::vector<ShownMessage> m;
        // The swap empties the host's list, so each call reports only what was shown since the one
        // before.
        m.swap(host_->messages);
        host_->boxes.clear();
        // Any count but one is returned as text, so a test can also state that nothing was shown,
        // as "0 messages".
        if (m.size() != 1) return std::to_string(m.size()) + " messages";
        return std::to_string(m[0].number) + ": " + m[0].text;
    };
    // Message 80 names the file (the INIT reader may change the path's letter case).
    auto cannotOpen = [&](const std::string& path) {
        // shown() uses up the message, so it is kept in m, which is then both compared and, on a
        // mismatch, returned for the failure output.
        std::string m = shown(), want = "80: This file cannot be opened: " + datapath(path);
        for (std::string* t : {&m, &want})
            for (char& c : *t) c = char(std::tolower(static_cast<unsigned char>(c)));
        return m == want ? std::string("ok") : m;
    };
    struct Refusal {
        const char* caption;
        const char* message;
    } refusals[] = {
        {"FOO", "21: The query cannot be run: lookup index"},
        {"", "21: The query cannot be run: lookup index"},
        {"PSEUDO", "21: The query cannot be run: lookup index"},  // index number 0
        {"nine", "21: The query cannot be run: get index info"},  // no index 9
    };
    // The captions fail at two stages: the first three yield no usable index number, while "nine"
    // yields 9 and fails only when that index's details are asked for.
    for (const Refusal& r : refusals) {
        EXPECT_EQ(Records{-1}, Ask(r.caption, kEq, "X")) << r.caption;
        EXPECT_EQ(r.message, shown()) << r.caption;
    }
    // A missing key tree or postings file: message 80 with its path.
    for (const char* e : {".b01", ".a01"}) {
        // Number 01 belongs to MF, the second index, which is why the query below asks for MF.
        std::string path = built.base + e;
        std::rename(path.c_str(), (path + "x").c_str());
        EXPECT_EQ(Records{-1}, Ask("MF", kEq, "H2O")) << e;
        EXPECT_EQ("ok", cannotOpen(path));
        // Put back before the next pass, so that only one of the two files is missing at a time.
        std::rename((path + "x").c_str(), path.c_str());
    }
    // With both files back the same query works at once and shows nothing, so an earlier failure
    // must not be remembered.
    EXPECT_EQ(Records{3}, Ask("MF", kEq, "H2O"));
    EXPECT_EQ("0 messages", shown());
    // The record count file and the mask are read for every query.
    std::string ndx = built.base + ".ndx";
    // Moved only for one attempt; the next case needs this file back to get as far as the mask.
    std::rename(ndx.c_str(), (ndx + "x").c_str());
    EXPECT_EQ(nullptr, OpenQueryDatabase());
    EXPECT_EQ("ok", cannotOpen(ndx));
    std::rename((ndx + "x").c_str(), ndx.c_str());
    std::string sf2 = built.base + ".sf2";
    // The mask is deleted for good, so no query that needs a database can follow in this test.
    std::remove(sf2.c_str());
    EXPECT_EQ(nullptr, OpenQueryDatabase());
    EXPECT_EQ("21: The query cannot be run: no indexes", shown());
    // No database: every comparison fails, without a second message.
    EXPECT_EQ(nullptr, OpenQueryIndex(nullptr, "NAME"));
    EXPECT_EQ("0 messages", shown());
}

TEST_F(QueryIndexTest, CaptionsOfSearchMaskTwo) {
    ASSERT_EQ(1, qvxtest::BuildAndOpen(Description("wyl-talvo")));
    QueryDatabase* db = OpenQueryDatabase();
    ASSERT_NE(nullptr, db);
    EXPECT_EQ(6u, db->lRecords);
    // Six index rows, the PSEUDO row with number 0, and the NINE line set directly in the mask.
    ASSERT_EQ(8u, db->pIndexes.size());
    EXPECT_EQ("NINE", db->pIndexes[7].szName);
    // The number comes from the mask entry, not from the position: the eighth entry, at position
    // 7, holds index 9.
    EXPECT_EQ(9u, db->pIndexes[7].nIndex);
    // The caption keeps the spelling of the mask, although a lookup ignores case.
    EXPECT_EQ("Mf", db->pIndexes[1].szName);
    EXPECT_EQ(2u, FindQueryIndex(db, "MF"));
    EXPECT_EQ(5u, FindQueryIndex(db, "code"));
    // 0 means not found. The whole caption has to match, so neither its beginning nor a trailing
    // blank will do.
    EXPECT_EQ(0u, FindQueryIndex(db, "COD"));
    EXPECT_EQ(0u, FindQueryIndex(db, "CODE "));
    // This caption is in the list, but its own number is 0, so the result is the same as for an
    // unknown one.
    EXPECT_EQ(0u, FindQueryIndex(db, "PSEUDO"));
    CloseQueryDatabase(db);
}

TEST_F(QueryIndexTest, KeyForms) {
    struct KeyCase {
        int type, param, keySize;
        long signedOffset;
        bool keepCase;
        const char* value;
        // Numbers are right-aligned to the key size. With 2 places and an offset of 5, 1.5 becomes
        // (1.5 + 5) * 100 = 650; with 1 place and 300, -182.5 becomes 1175. Halves round away from
        // zero, so 2.5 gives 3 and -2.5 gives -3.
        const char* key;
        // Set for text cut to the key size, such as "abcdefg" to ABCDE at size 5. A number wider
        // than the key is neither cut nor marked: 12345 stays whole at size 4.
        bool tooLong;
    } cases[] = {
        {5, 2, 10, 0, false, "100", "     10000", false},
        {5, 2, 10, -5, false, "1.5", "       650", false},  // |SIGNED|
        {5, 2, 10, 5, false, "1.5", "       650", false},
        {5, 1, 10, 300, false, "-182.5", "      1175", false},
        {0, 0, 10, 0, false, "42", "        42", false},
        {0, 0, 10, 0, false, "042", "        42", false},  // a number on every index
        {0, 0, 10, 0, false, "2.5", "         3", false},
        {0, 0, 10, 0, false, "-2.5", "        -3", false},
        {0, 0, 4, 0, false, "0012345", "12345", false},
        {0, 0, 10, 0, false, "benzene", "BENZENE", false},
        {0, 0, 10, 0, true, "NaCl", "NaCl", false},
        {0, 0, 5, 0, false, "abcdefg", "ABCDE", true},
        {9, 2, 6, 0, false, "7", "   207", false},  // offset integers: + 100 * p
    };
    for (const KeyCase& c : cases) {
        QueryIndex ix;
        ix.files.key.type = c.type == 5 ? 4 | 1 : c.type == 9 ? 8 | 1 : c.type;
        ix.files.key.param = c.param;
        ix.files.key.keySize = c.keySize;
        // The key code gets the offset without its sign, so the rows with -5 and 5 expect the same
        // key.
        ix.files.key.signedOffset = c.signedOffset < 0 ? -c.signedOffset : c.signedOffset;
        ix.files.key.keepCase = c.keepCase;
        // Starts as the opposite of the expected value, so the check passes only if the call sets
        // the flag, whether to true or to false.
        bool tooLong = !c.tooLong;
        EXPECT_EQ(c.key, MakeQueryKey(&ix, c.value, &tooLong)) << c.value;
        EXPECT_EQ(c.tooLong, tooLong) << c.value;
    }
}

// '*' stands for any run of characters, including none, and '?' for exactly one. "*?*?" therefore
// needs two characters and fails on "A". Case counts here, as "abc" against "ABC" shows, so
// capitals have to be made before the match.
TEST(QueryWildcard, Patterns) {
    struct WildCase {
        const char* pattern;
        const char* key;
        bool match;
    } cases[] = {
        {"*", "", true},         {"*", "ABC", true},     {"?", "A", true},       {"?", "", false},
        {"?", "AB", false},      {"A*C", "AC", true},    {"A*C", "ABBC", true},  {"A*C", "ABCD", false},
        {"A*C*", "ABCD", true},  {"*A*A", "BANANA", true}, {"*A*A", "BANAN", false},
        {"B?N*", "BANANA", true}, {"abc", "ABC", false}, {"**", "X", true},      {"A**B", "AB", true},
        {"*?*?", "A", false},    {"*?*?", "AB", true},
    };
    for (const WildCase& c : cases) EXPECT_EQ(c.match, MatchQueryWildcard(c.pattern, c.key)) << c.pattern << " " << c.key;
    // Many stars do not take exponential time.
    EXPECT_FALSE(MatchQueryWildcard(std::string(40, '*') + "B", std::string(5000, 'A')));
}

TEST(QueryPostings, GroupForms) {
    // An entry holds its number with the high byte first and counts records from 1: 0, 0, 5 is
    // record 4 in the results. F0 in the first byte marks the start of a range whose end is the
    // next entry.
    auto entry = [](std::vector<unsigned char>& f, int b0, int b1, int b2) {
        f.push_back((unsigned char)b0);
        f.push_back((unsigned char)b1);
        f.push_back((unsigned char)b2);
        f.push_back(0x77);  // the fourth byte is not read
    };
    // Unlike the entries, the count is stored with its low byte first.
    auto count = [](std::vector<unsigned char>& f, uint32_t n) {
        for (int i = 0; i < 4; ++i) f.push_back((unsigned char)(n >> (8 * i)));
    };
    struct GroupCase {
        const char* what;
        // filler puts one byte before the count; tails puts a length byte and that many characters
        // there.
        bool filler, tails;
        std::vector<unsigned char> file;
        Records records;
    };
    std::vector<GroupCase> cases;
    {
        GroupCase c{"a range pair and a single entry above 65535", false, false, {}, {9, 10, 11, 65537}};
        // Counts entries, not records: three entries give four records. The pair 10 and 12 stands
        // for records 9 to 11, and 01 00 02 is 65538, which is record 65537.
        count(c.file, 3);
        entry(c.file, 0xF0, 0x00, 0x0A);
        entry(c.file, 0x00, 0x00, 0x0C);
        entry(c.file, 0x01, 0x00, 0x02);
        cases.push_back(c);
    }
    {
        GroupCase c{"a filler byte first", true, false, {0}, {4}};
        count(c.file, 1);
        entry(c.file, 0, 0, 5);
        cases.push_back(c);
    }
    {
        // The length byte 3 covers X, Y and Z, so the count starts at the fifth byte.
        GroupCase c{"a tail first", false, true, {3, 'X', 'Y', 'Z'}, {1}};
        count(c.file, 1);
        entry(c.file, 0, 0, 2);
        cases.push_back(c);
    }
    {
        GroupCase c{"record 0 adds nothing", false, false, {}, {2}};
        count(c.file, 2);
        // With numbers counted from 1, a stored 0 names no record; the entry after it is still
        // read.
        entry(c.file, 0, 0, 0);
        entry(c.file, 0, 0, 3);
        cases.push_back(c);
    }
    {
        GroupCase c{"a range mark on the last entry: nothing", false, false, {}, {}};
        count(c.file, 2);
        entry(c.file, 0, 0, 3);
        // The range has no end entry, and the whole group is dropped with it, even the valid entry
        // before it.
        entry(c.file, 0xF0, 0, 5);
        cases.push_back(c);
    }
    {
        GroupCase c{"a count past the end: nothing", false, false, {}, {}};
        // Three entries would need 12 bytes, but only 4 follow. The entry that is there is not
        // used either.
        count(c.file, 3);
        entry(c.file, 0, 0, 3);
        cases.push_back(c);
    }
    {
        GroupCase c{"records past the set are ignored", false, false, {}, {69999}};
        count(c.file, 2);
        entry(c.file, 0x01, 0x11, 0x70);  // 70000
        entry(c.file, 0x01, 0x11, 0x71);  // 70001
        cases.push_back(c);
    }
    for (GroupCase& c : cases) {
        QueryIndex ix;
        // The highest valid record is 69999: the stored 70000 just fits, while 70001 would be
        // record 70000, one past the end.
        ix.nBits = 70000;
        ix.files.layout.filler = c.filler;
        ix.files.layout.tails = c.tails;
        ix.postings.SetMemory(c.file.data(), c.file.size());
        QuerySet* s = QuerySetCreate(ix.nBits);
        // The group is addressed by position 1, which here is the start of the memory.
        ReadQueryPostings(1, &ix, s);
        EXPECT_EQ(c.records, Bits(s)) << c.what;
        QuerySetFree(s);
    }
}

// The same values searched through search rows (search mask 1) give the same records.
TEST_F(QueryIndexTest, SameRecordsAsRows) {
    ASSERT_EQ(1, qvxtest::BuildAndOpen(Description("wyl-talvo")));
    struct RowCase {
        // Both masks list the indexes in the same order, so row 3 is MW just as index 3 is.
        int row;  // search mask 1 row
        const char* caption;
        Cmp cmp;
        const char* value;
        // A row carries its comparison sign in the text, where the query engine gets it as cmp:
        // kLt with "100" is "<100" here.
        const char* rowText;
    } cases[] = {
        {1, "NAME", kEq, "benzol", "benzol"},    {1, "NAME", kEq, "BENZ*", "BENZ*"},
        {1, "NAME", kEq, "*ACID", "*ACID"},      {1, "NAME", kEq, "benz*acid", "benz*acid"},
        {1, "NAME", kEq, "?ENZOL", "?ENZOL"},    {1, "NAME", kEq, "BENZ??", "BENZ??"},
        {1, "NAME", kEq, "TOLUENE", "TOLUENE"},  {2, "MF", kEq, "C6H6", "C6H6"},
        {2, "MF", kEq, "c6h6", "c6h6"},          {2, "MF", kEq, "C*", "C*"},
        {3, "MW", kEq, "100", "100"},            {3, "MW", kLt, "100", "<100"},
        {3, "MW", kLe, "99.99", "<=99.99"},      {3, "MW", kGt, "78.11", ">78.11"},
        {3, "MW", kGe, "78.11", ">=78.11"},      {4, "T", kEq, "5.5", "5.5"},
        {4, "T", kLt, "0", "<0"},                {4, "T", kGe, "5.5", ">=5.5"},
        {6, "L", kEq, "A", "A"},                 {6, "L", kEq, "?", "?"},
        {5, "CODE", kEq, "ABCDEFGH", "ABCDEFGH"}, {5, "CODE", kEq, "ABCD", "ABCD"},
        {5, "CODE", kEq, "ABCDXY", "ABCDXY"},     {5, "CODE", kEq, "ABCD*", "ABCD*"},
        {5, "CODE", kEq, "ABCDEF*", "ABCDEF*"},   {5, "CODE", kEq, "ABC", "ABC"},
        {5, "CODE", kEq, "ABCDE", "ABCDE"},
    };
    for (const RowCase& c : cases) {
        const long n = lRecordCount;
        ASSERT_TRUE(AllocBits(2, n));
        // Bit set 2 is filled again from set 0 for each case, since the loop below reads the
        // search result from it and a narrowed set must not carry over to the next case.
        CopyBits(2, GetBitsHandle(0), 1);
        std::string text = rewriteranges(nullptr, c.rowText);
        long total = 0;
        // A negative result is a failed search; stopping there keeps leftover bits from being
        // compared as if they were hits.
        ASSERT_GE(runsearchline(nullptr, text, c.row, 0, &total, 0, 0), 0) << c.rowText;
        Records rows;
        // NextSetBit includes its start position, hence b + 1; without it the loop would return
        // the same record forever.
        for (long b = NextSetBit(2, 0); b >= 0; b = NextSetBit(2, b + 1)) rows.push_back(b);
        EXPECT_EQ(rows, Ask(c.caption, c.cmp, c.value)) << c.rowText;
    }
}

}  // namespace
