/*
 * Runs the history commands against a real working file: adding, naming, loading, removing,
 * saving, opening, combining and printing entries. The fixture opens a small data set over 1000
 * records and starts each test with an empty history; a test then puts hits into the text bit
 * list, calls a command, and reads the file back through the helpers to check its bytes. The
 * commands share global state (settings, bit lists, row texts, the dirty flag and the selection),
 * so the fixture sets it before each test and releases what it allocated afterwards. Failures are
 * checked by message number and by what they must leave unchanged.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "builtset.h"
#include "config/ini.h"
#include "hitbytes.h"
#include "search/historycmds.h"
#include "search/historystore.h"
#include "search/connectors.h"
#include "search/searchrun.h"
#include "search/savedquery.h"
#include "search/searchstate.h"
#include "search/strategy.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"

using namespace qvx;
using qvxtest::HitEntry;
using qvxtest::HitFile;
using qvxtest::ListBytes;
using qvxtest::ReadFile;
using qvxtest::Records;
using qvxtest::SetRecords;
using qvxtest::WriteFile;

namespace {

// The naming dialog: answers in turn (a name, or cancel), recording the
// template shown and the text it was given.
class FakeUi : public HistoryUi {
public:
    // With ok false the dialog counts as cancelled and the name is ignored.
    struct Answer {
        bool ok;
        std::string name;
    };
    // Used from the front, one for each dialog. When none is left, the dialog accepts the text it
    // was given.
    std::vector<Answer> answers;
    std::vector<int> shown;
    std::vector<std::string> given;
    int cleared = 0, resets = 0;
    // The text goes both ways: it holds the proposed name on entry and the chosen one on return. A
    // cancel leaves it as it was.
    int namesearch(void*, int nTemplate, std::string* text) override {
        shown.push_back(nTemplate);
        given.push_back(*text);
        Answer a = answers.empty() ? Answer{true, *text} : answers.front();
        if (!answers.empty()) answers.erase(answers.begin());
        if (a.ok) *text = a.name;
        return a.ok;
    }
    void clearsearchrows() override { ++cleared; }
    void resetbitlists() override { ++resets; }
};

// A data set of three indexes in a three-row search mask (row 2 holds index
// 1), opened over 1000 records, with a fresh working history.
class HistoryStore : public ::testing::Test {
protected:
    void SetUp() override {
        // The mask lists the indexes backwards: mask row 0 holds index 2 (Third), row 1 index 1
        // (Second) and row 2 index 0 (First). Tests that turn rows into fields or back rely on
        // this, since an identity mapping would hide a mix-up of the two.
        const std::string masks =
            "[mask search 1 ini]\nrow@01 F3 : Third\nrow@02 F2 : Second\nrow@03 F1 : First\n";
        ASSERT_EQ(1, qvxtest::BuildAndOpen(qvxtest::SmallSet(3, masks)));
        dir_ = qvxtest::MakeTestDir();
        // Set before the bit lists are allocated. At one bit a record, a list of this data set is
        // 1000 / 8 = 125 bytes, the figure the size checks below use.
        lRecordCount = 1000;
        ASSERT_EQ(1, allocdatasetbitlists());
        nMaskRows = 3;
        // One connector byte for each mask row, which maskconnector reads.
        ghMaskOps = GlobalBlockAlloc(kMaskOpsSize);
        std::snprintf(InitSettings.szDatabaseName[0], kPathLen, "D");
        InitSettings.iNameSearch = 0;
        InitSettings.bStrategyInHistory = 0;
        InitSettings.bSaveHitsInStrategyFile = 1;
        InitSettings.bCombineHistoryScreen = 0;
        InitSettings.nNumSlaves = 0;
        InitSettings.nNumDatabases = 1;
        nCurrentDatabase = 1;
        nCurrentSlave = 0;
        nWhichList = kBitsText;
        old_ = sethistoryui(&ui_);
        ASSERT_EQ(1, newhistory(nullptr));
        // Starts each test unchanged, so a later 1 comes from the command under test.
        bHistoryDirty = 0;
    }
    void TearDown() override {
        // The previous dialog goes back before ui_ is destroyed with the fixture; otherwise the
        // global pointer would be left dangling.
        sethistoryui(old_);
        deletehistoryfile(nullptr);
        freesavedquery();
        ghMaskOps.reset();
        for (int l : {7, 8, 9}) ClearBits(l, 0, 0, 1);
        freedatasetbitlists();
        szCombineExpression.clear();
        szHistoryName.clear();
    }
    // A search on the mask with the hits `set` and the rows given.
    int Search(const std::vector<long>& set, const std::vector<HistoryRow>& rows = {{0, 0, "x"}},
               const char* strategy = "strategy") {
        // The hits go into the bit list first, because the entry takes its list and its count from
        // there.
        SetRecords(kBitsText, set);
        return addhistoryentry(strategy, nullptr, kBitsText, 1, rows);
    }
    std::vector<qvxtest::HitRead> Read(const std::string& path) {
        std::vector<qvxtest::HitRead> r;
        EXPECT_TRUE(qvxtest::ReadHitFile(ReadFile(path), &r)) << path;
        return r;
    }
    // 0 stands for no message, so tests can expect 0 where a command must stay silent.
    int LastMessage() { return host_->messages.empty() ? 0 : host_->messages.back().number; }

    qvxtest::ScopedPortableHost host_;
    FakeUi ui_;
    HistoryUi* old_ = nullptr;
    std::string dir_;
};

TEST_F(HistoryStore, NewFileAndTheExampleEntry) {
    EXPECT_EQ(3328u, ReadFile(ofHistory).size());
    EXPECT_EQ(0, nHistoryCount);
    // With this set, the strategy text becomes the title: "T \r\n" loses its trailing blanks and
    // line end and gets the database part, giving "T / (database D)".
    InitSettings.bStrategyInHistory = 1;
    ASSERT_EQ(1, Search({1, 2, 3, 10, 20, 500, 999}, {{1, 0, "abcde"}}, "T \r\n"));
    const std::string f = ReadFile(ofHistory);
    // 48 bytes of text part (a 16-character title and one row of 5 characters) and 125 bytes of
    // list after the directory.
    ASSERT_EQ(3328u + 48 + 125, f.size());
    // Flags 1 for a search, then 0x30 = 48, 0x7D = 125 and the count 7, each in four bytes with
    // the low byte first.
    EXPECT_EQ(std::string("\x01\x30\0\0\0\x7D\0\0\0\x07\0\0\0", 13), f.substr(0, 13));
    EXPECT_EQ(char(0xFF), f[13]);
    EXPECT_EQ("T / (database D)", std::string(f.c_str() + 3328));
    EXPECT_EQ(1, nHistoryCount);
    EXPECT_EQ(0, nHistorySel);
    EXPECT_EQ(1u, bHistoryDirty);
    // The marks are cleared by every addition.
    SetRecords(kBitsMarked, {4});
    ASSERT_EQ(1, Search({5}));
    EXPECT_TRUE(Records(kBitsMarked).empty());
    // Entries follow the data of those before, not whatever ends the file.
    std::FILE* fp = std::fopen(ofHistory.c_str(), "ab");
    std::fputs("junk", fp);
    std::fclose(fp);
    ASSERT_EQ(1, Search({6}));
    std::vector<qvxtest::HitRead> r = Read(ofHistory);
    ASSERT_EQ(3u, r.size());
    EXPECT_EQ(ListBytes(1000, {6}), r[2].list);
    // The second and third entries have the same title and rows, so their text parts are equally
    // long. The total leaves no room for the four bytes of "junk": the third entry was written
    // over them.
    EXPECT_EQ(3328u + 48 + 125 + 2 * (r[1].textLen + 125), ReadFile(ofHistory).size());
}

TEST_F(HistoryStore, LoadingEntries) {
    ASSERT_EQ(1, Search({1, 2}));
    long hits = 0;
    // Refused before the file is touched.
    const std::string path = ofHistory;
    std::remove(path.c_str());
    EXPECT_EQ(0, loadhistoryentry(nullptr, 255, kBitsText, 0, 1, &hits, nullptr));
    EXPECT_EQ(0, loadhistoryentry(nullptr, 0, 10, 0, 1, &hits, nullptr));
    EXPECT_TRUE(host_->messages.empty());

    HitEntry q;
    q.title = "restricted / (database D)";
    q.rows = {{-1, 1, "r1"}, {2, 2, "r2"}};
    q.list = ListBytes(1000, {7, 999});
    q.hits = 2;
    HitEntry none = q;
    none.hits = -1;
    HitEntry damaged = q;
    // The marker bytes after the title are not the expected ones, so this entry keeps its title
    // and list but has no readable rows.
    damaged.rawText = q.title + '\0' + std::string("\xFF\xFF\xFF\xFE\xFF\xFF\xFF\xFF\x04", 9);
    WriteFile(path, HitFile({q, none, damaged}));

    // Record 3 must be gone after the load, which shows that loading replaces the list and does
    // not merge into it.
    SetRecords(kBitsText, {3});
    ASSERT_EQ(1, loadhistoryentry(nullptr, 0, kBitsText, 1, 1, &hits, nullptr));
    EXPECT_EQ(2, hits);
    EXPECT_EQ((std::vector<long>{7, 999}), Records(kBitsText));
    EXPECT_EQ(2, lSavedTotal);
    EXPECT_EQ(1u, bSavedQuery);
    // Index 1 restricted: the row of index 1 (row 2) takes it back.
    ASSERT_TRUE(ghRowText[1]);
    EXPECT_EQ("r1", *ghRowText[1]);
    // Connectors in the file are 0 AND, 1 OR and 2 NOT. They are held in gSavedConnector by mask
    // row, apart from the connectors of the screen.
    EXPECT_EQ(kConnOr, gSavedConnector[1]);
    ASSERT_TRUE(ghRowText[0]);
    EXPECT_EQ("r2", *ghRowText[0]);
    EXPECT_EQ(kConnNot, gSavedConnector[0]);
    // The screen's connectors stay what its buttons show until the rows go back.
    EXPECT_EQ(kConnAnd, maskconnector(0));
    EXPECT_EQ(kConnAnd, maskconnector(1));
    EXPECT_FALSE(ghRowText[2]);
    // ghRowText goes by mask row and ghFieldText by index, so the same "r2" is in row 0 and in
    // field 2.
    ASSERT_TRUE(ghFieldText[2]);
    EXPECT_EQ("r2", *ghFieldText[2]);

    // Saved without hits: its count is -1 and it loads empty.
    ASSERT_EQ(1, loadhistoryentry(nullptr, 1, kBitsText, 0, 1, &hits, nullptr));
    EXPECT_EQ(-1, hits);
    // The file still has bits for records 7 and 999 here. The count of -1 alone decides that the
    // list comes back empty.
    EXPECT_TRUE(Records(kBitsText).empty());
    // Damaged markers: no rows come back.
    ASSERT_EQ(1, loadhistoryentry(nullptr, 2, kBitsText, 1, 1, &hits, nullptr));
    for (auto& t : ghRowText) EXPECT_FALSE(t);
    EXPECT_EQ(0u, bSavedQuery);
    // The file has three entries, so index 3 is the first one past the end.
    EXPECT_EQ(0, loadhistoryentry(nullptr, 3, kBitsText, 0, 1, &hits, nullptr));
    // The copy the record display takes.
    HistoryCopy copy;
    ASSERT_EQ(1, loadhistoryentry(nullptr, 0, kBitsText, 1, 0, &hits, &copy));
    EXPECT_EQ(1, copy.flags);
    EXPECT_EQ(std::string(ListBytes(1000, {7, 999})), std::string(copy.list.begin(), copy.list.end()));
    EXPECT_EQ(copy.textLen, copy.text.size());
}

TEST_F(HistoryStore, RemovingRenumbersCombinations) {
    auto entry = [](uint8_t flags, const std::string& title, std::vector<long> set) {
        HitEntry e;
        e.flags = flags;
        e.title = title;
        e.list = ListBytes(1000, set);
        e.hits = int32_t(set.size());
        return e;
    };
    WriteFile(ofHistory, HitFile({entry(1, "a", {1}), entry(1, "b", {2}), entry(1, "c", {3}),
                                  entry(0, "2 AND 3 / (database D)", {}),
                                  entry(4, "1 OR 12 NOT 3 / (database D)", {4}),
                                  entry(0, "Combination 6 / (database D)", {5})}));
    // The selection is on "c". Removing an entry before it must move the index down to 1, so that
    // it stays on the same entry.
    nHistorySel = 2;
    ASSERT_EQ(1, removehistoryentry(nullptr, 0));
    std::vector<qvxtest::HitRead> r = Read(ofHistory);
    ASSERT_EQ(5u, r.size());
    EXPECT_EQ("b", r[0].title);
    EXPECT_EQ(ListBytes(1000, {2}), r[0].list);
    EXPECT_EQ("1 AND 2 / (database D)", r[2].title);
    // In sub-database 1 too; the removed entry's number becomes "?".
    EXPECT_EQ("? OR 11 NOT 2 / (database D)", r[3].title);
    EXPECT_EQ(ListBytes(1000, {4}), r[3].list);
    // A default title's number belongs to the name and is no reference to an entry, so it stays 6
    // although the entry is now the fifth.
    EXPECT_EQ("Combination 6 / (database D)", r[4].title);
    EXPECT_EQ(1, nHistorySel);
    EXPECT_EQ(1u, bHistoryDirty);
    // A removal that cannot be written leaves the file as it was.
    const std::string before = ReadFile(ofHistory);
    // The write breaks off after 100 bytes, inside the directory. The working file must then still
    // hold its old contents, byte for byte.
    host_->saveFailsAfter = 100;
    EXPECT_EQ(0, removehistoryentry(nullptr, 1));
    EXPECT_EQ(181, LastMessage());
    EXPECT_EQ(before, ReadFile(ofHistory));
}

// iNameSearch 0..3 for a search and a structure result: the user names,
// empties or cancels the dialog.
TEST_F(HistoryStore, Naming) {
    // Mode 0 never asks, 1 shows template 20, 2 shows template 40, and 3 asks with template 40 for
    // structure results but not for searches. An empty name falls back to the default title, while
    // a cancel adds nothing. The database part is put after search titles only.
    struct Case {
        int mode;
        bool structure;
        FakeUi::Answer answer;
        int wantTemplate;  // 0 no dialog
        int added;
        const char* title;
    } cases[] = {
        {0, false, {true, "mine"}, 0, 1, "Search 1 / (database D)"},
        {0, true, {true, "mine"}, 0, 1, "Structure hits 1"},
        {1, false, {true, "mine"}, 20, 1, "mine / (database D)"},
        {1, false, {true, ""}, 20, 1, "Search 1 / (database D)"},
        {1, false, {false, ""}, 20, 0, nullptr},
        {1, true, {true, "ring"}, 20, 1, "ring"},
        {1, true, {false, ""}, 20, 0, nullptr},
        {2, false, {true, "mine"}, 40, 1, "mine / (database D)"},
        {2, true, {true, ""}, 40, 1, "Structure hits 1"},
        {3, false, {true, "mine"}, 0, 1, "Search 1 / (database D)"},
        {3, true, {true, "ring"}, 40, 1, "ring"},
        {3, true, {false, ""}, 40, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + (c.structure ? " structure " : " search ") + c.answer.name);
        // A fresh history for each case, so the numbers in default titles start at 1 again.
        ASSERT_EQ(1, newhistory(nullptr));
        InitSettings.iNameSearch = c.mode;
        ui_.shown.clear();
        // A case without a dialog leaves this answer unused, and the empty ui_.shown proves that
        // nothing was asked.
        ui_.answers = {c.answer};
        SetRecords(kBitsText, {1});
        int added = c.structure ? savestructurehistory(nullptr, 0, 0) : Search({1});
        EXPECT_EQ(c.added, added);
        EXPECT_EQ(c.wantTemplate ? std::vector<int>{c.wantTemplate} : std::vector<int>{}, ui_.shown);
        std::vector<qvxtest::HitRead> r = Read(ofHistory);
        ASSERT_EQ(c.added ? 1u : 0u, r.size());
        if (c.added) EXPECT_EQ(c.title, r[0].title);
        if (c.added) EXPECT_EQ(c.structure ? 2 : 1, r[0].flags);
    }
    // With iNameSearch 3 a combination is titled by its expression.
    InitSettings.iNameSearch = 3;
    ASSERT_EQ(1, Search({1, 2}));
    ASSERT_EQ(1, Search({2, 3}));
    // The last argument is the number of entries in the history, which is the highest number the
    // expression may use.
    ASSERT_EQ(1, combineentries(nullptr, "1 or 2", 2));
    ASSERT_EQ(1, addcombination(nullptr));
    EXPECT_EQ("1 or 2 / (database D)", Read(ofHistory)[2].title);
    EXPECT_EQ(0, Read(ofHistory)[2].flags);
    // The structure list's entry is titled without the sub-database part.
    InitSettings.nNumSlaves = 1;
    // Once there is a sub-database, its alias is added to the titles of searches and of structure
    // hits. Three entries exist already, so numbering goes on at 4.
    std::snprintf(CurrentDb().szAlias, kPathLen, "Sub");
    ASSERT_EQ(1, savestructurehistory(nullptr, 0, 1));
    ASSERT_EQ(1, savestructurehistory(nullptr, 1, 1));
    ASSERT_EQ(1, Search({1}));
    std::vector<qvxtest::HitRead> r = Read(ofHistory);
    EXPECT_EQ("Structure hits 4 / (Sub)", r[3].title);
    EXPECT_EQ("Structure search 5", r[4].title);
    EXPECT_EQ("Search 6 / (database D) / (Sub)", r[5].title);
    EXPECT_EQ(2, nHistoryStrucCount);
}

TEST_F(HistoryStore, At254EntriesNothingIsAdded) {
    // 254 entries is the limit, although the directory has 256 places.
    std::vector<HitEntry> many(254);
    for (size_t i = 0; i < many.size(); ++i) {
        many[i].title = "e" + std::to_string(i);
        many[i].list = ListBytes(1000, {});
    }
    WriteFile(ofHistory, HitFile(many));
    const std::string before = ReadFile(ofHistory);
    EXPECT_EQ(0, Search({1}));
    EXPECT_EQ(0, savestructurehistory(nullptr, 1, 1));
    EXPECT_EQ(before, ReadFile(ofHistory));
    // The other side of the limit: with 253 entries one more is accepted, and that makes 254.
    many.pop_back();
    WriteFile(ofHistory, HitFile(many));
    EXPECT_EQ(1, Search({1}));
    EXPECT_EQ(254u, Read(ofHistory).size());
}

TEST_F(HistoryStore, SaveAndOpen) {
    ASSERT_EQ(1, Search({1, 2}));
    ASSERT_EQ(1, Search({3}));
    const std::string hit = dir_ + "two.hit";
    ASSERT_EQ(1, savehistoryto(nullptr, hit, true));
    EXPECT_EQ(0u, bHistoryDirty);
    EXPECT_EQ(hit, szHistoryName);
    EXPECT_EQ(ReadFile(ofHistory), ReadFile(hit));
    // Argument 12 gives the name the history was last saved under, and 13 gives an empty name even
    // though one is known.
    EXPECT_EQ(hit, savehistorytarget(12));
    EXPECT_EQ("", savehistorytarget(13));

    // Without hits every count is -1; the lists stay.
    const std::string nohits = dir_ + "nohits.hit";
    ASSERT_EQ(1, savehistoryto(nullptr, nohits, false));
    std::vector<qvxtest::HitRead> r = Read(nohits);
    ASSERT_EQ(2u, r.size());
    EXPECT_EQ(-1, r[0].hits);
    EXPECT_EQ(ListBytes(1000, {1, 2}), r[0].list);

    // A save failing mid-write keeps the old file and the history changed.
    ASSERT_EQ(1, Search({4}));
    // The write breaks before the first byte, after exactly one directory entry (13), and in the
    // data behind the 3328-byte directory. Each time the earlier file must survive whole: it has 2
    // entries, while the history in work has 3.
    for (long failAt : {0L, 13L, 3400L}) {
        host_->saveFailsAfter = failAt;
        EXPECT_EQ(0, savehistoryto(nullptr, hit, true)) << failAt;
        EXPECT_EQ(181, LastMessage());
        EXPECT_EQ(1u, bHistoryDirty);
        EXPECT_EQ(2u, Read(hit).size());
    }
    // A negative value turns the simulated failure off again.
    host_->saveFailsAfter = -1;

    ASSERT_EQ(1, newhistory(nullptr));
    EXPECT_EQ("", szHistoryName);
    ASSERT_EQ(1, openhistoryfile(nullptr, nohits));
    EXPECT_EQ(0u, bHistoryDirty);
    EXPECT_EQ(0, nHistorySel);
    EXPECT_EQ(2, nHistoryCount);
    EXPECT_EQ(nohits, szHistoryName);
    std::vector<std::string> lines;
    ASSERT_EQ(1, historylistlines(nullptr, &lines));
    ASSERT_EQ(2u, lines.size());
    // No count for an entry saved without hits; the title at column 9.
    EXPECT_EQ("         Search 1 / (database D)", lines[0].substr(0, 32));
    InitSettings.iNameSearch = 3;
    ASSERT_EQ(1, openhistoryfile(nullptr, hit));
    ASSERT_EQ(1, historylistlines(nullptr, &lines));
    // In mode 3 the line has its own number in five columns, then the count in nine, so the title
    // starts at column 14.
    EXPECT_EQ("1    2        Search 1 / (database D)", lines[0].substr(0, 37));
    // The line has its number already, so the combine list takes it unchanged. In mode 0 there is
    // none, and combinelistline puts "  2. " in front.
    EXPECT_EQ(lines[1], combinelistline(2, lines[1]));
    InitSettings.iNameSearch = 0;
    ASSERT_EQ(1, historylistlines(nullptr, &lines));
    EXPECT_EQ("  2. 1        Search 2", combinelistline(2, lines[1]).substr(0, 22));
}

// Every bad file: message 182 with its path, and the history as it was.
TEST_F(HistoryStore, ABadFileLoadsNothing) {
    ASSERT_EQ(1, Search({1}));
    const std::string before = ReadFile(ofHistory);
    HitEntry e;
    e.title = "x / (database D)";
    e.list = ListBytes(1000, {1});
    const std::string good = HitFile({e, e});
    std::string noEnd = HitFile(std::vector<HitEntry>(255, e));
    // 255 used entries leave the 0xFF in the flags of entry 255, at byte 3315. Overwriting it
    // makes every place look used.
    noEnd[255 * 13] = 1;  // the 256th entry used: no end flag
    std::string pastEnd = good;
    // Byte 4 is the high byte of the first text length, which becomes more than 0x10000000 in a
    // file of a few thousand bytes.
    pastEnd[4] = char(0x10);
    e.rows = {{0, 0, "abc"}};
    std::string badRecord = HitFile({e});
    // 17 bytes of title and NUL, 8 marker bytes, 1 form byte and 4 bytes of nField come before
    // cbText. 0x70 = 112 is more than the text part has left.
    badRecord[3328 + 17 + 8 + 1 + 4] = char(0x70);  // cbText past its text part
    struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"empty", ""},
        {"short directory", good.substr(0, 3000)},
        {"truncated data", good.substr(0, good.size() - 1)},
        {"no end flag", noEnd},
        {"lengths past the end", pastEnd},
        {"cbText too long", badRecord},
        {"list of another size", HitFile({[&] { HitEntry w = e; w.list += '\0'; return w; }()})},
    };
    for (auto& c : cases) {
        host_->messages.clear();
        WriteFile(dir_ + "bad.hit", c.file);
        // Set by hand, so that the check below shows a failed open does not clear it.
        bHistoryDirty = 1;
        EXPECT_EQ(0, openhistoryfile(nullptr, dir_ + "bad.hit")) << c.what;
        ASSERT_FALSE(host_->messages.empty()) << c.what;
        // A list one byte too long is no damage: the file is well formed but was made over another
        // number of records. It therefore gets 204, the message for a history that does not belong
        // to this database.
        EXPECT_EQ(c.what == std::string("list of another size") ? 204 : 182, LastMessage()) << c.what;
        if (LastMessage() == 182)
            EXPECT_NE(std::string::npos, host_->messages.back().text.find("bad.hit")) << c.what;
        EXPECT_EQ(before, ReadFile(ofHistory)) << c.what;
        EXPECT_EQ(1u, bHistoryDirty) << c.what;
    }
}

TEST_F(HistoryStore, AHistoryOfAnotherDatabase) {
    HitEntry e;
    e.list = ListBytes(1000, {1});
    // The name in the title must match the current database's whole name, whatever its case, so
    // "DD" and "Dx" do not pass for "D". A title without a database part is accepted only when a
    // single database is set up, because with two nothing tells which one it came from.
    struct {
        const char* title;
        int numDatabases;
        int current;
        bool belongs;
    } cases[] = {
        {"t / (database D)", 1, 1, true},
        {"t / (database d)", 1, 1, true},
        {"t / (database DD)", 1, 1, false},
        {"t / (database Dx) / (Sub)", 1, 1, false},
        {"no database part", 1, 1, true},
        {"no database part", 2, 2, false},
        {"t / (database E)", 2, 2, true},
        {"t / (database E)", 2, 1, false},
    };
    std::snprintf(InitSettings.szDatabaseName[1], kPathLen, "E");
    for (auto& c : cases) {
        e.title = c.title;
        InitSettings.nNumDatabases = c.numDatabases;
        nCurrentDatabase = c.current;
        host_->messages.clear();
        WriteFile(dir_ + "h.hit", HitFile({e}));
        // The list has the right size in each case, so the title alone decides.
        EXPECT_EQ(c.belongs ? 1 : 0, openhistoryfile(nullptr, dir_ + "h.hit")) << c.title;
        EXPECT_EQ(c.belongs ? 0 : 204, LastMessage()) << c.title;
    }
}

// Random histories and expressions against left-to-right set arithmetic.
TEST_F(HistoryStore, CombinationFoldsLeftToRight) {
    // A fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    std::mt19937 rng(7);
    std::vector<std::vector<bool>> sets;
    for (int i = 0; i < 6; ++i) {
        std::vector<long> set;
        std::vector<bool> in(1000);
        for (long r = 0; r < 1000; ++r)
            if (rng() % 3 == 0) {
                set.push_back(r);
                // The same hits are kept as plain flags, a model that does not depend on the bit
                // list code under test.
                in[size_t(r)] = true;
            }
        sets.push_back(in);
        ASSERT_EQ(1, Search(set));
    }
    // Mixed case on purpose: connector words are recognised however they are written.
    const char* words[] = {"AND", "or", "Not"};
    for (int round = 0; round < 40; ++round) {
        std::vector<int> order = {1, 2, 3, 4, 5, 6};
        // Shuffling gives operands without repeats, as naming an entry twice is refused with
        // message 56.
        std::shuffle(order.begin(), order.end(), rng);
        // Two to six operands, from the shortest valid expression to one that uses every entry.
        const size_t n = 2 + rng() % 5;
        std::string expr = std::to_string(order[0]);
        std::vector<bool> want = sets[size_t(order[0] - 1)];
        // Each connector applies to the whole result so far, with no precedence: "1 OR 2 AND 3"
        // means (1 OR 2) AND 3. With record 5 in entry 1 only, it is in after the OR and out after
        // the AND.
        for (size_t k = 1; k < n; ++k) {
            const int c = int(rng() % 3);
            expr += std::string(" ") + words[c] + " " + std::to_string(order[k]);
            const std::vector<bool>& s = sets[size_t(order[k] - 1)];
            for (size_t r = 0; r < 1000; ++r)
                want[r] = c == 0 ? want[r] && s[r] : c == 1 ? want[r] || s[r] : want[r] && !s[r];
        }
        std::vector<long> wantRecords;
        for (size_t r = 0; r < 1000; ++r)
            if (want[r]) wantRecords.push_back(long(r));
        // Reset each round, so the check after the call proves that combineentries itself selects
        // the text list.
        nWhichList = 0;
        // Blanks and a line end after the last operand must be ignored.
        ASSERT_EQ(1, combineentries(nullptr, expr + "  \r\n", 6)) << expr;
        EXPECT_EQ(kBitsText, nWhichList);
        EXPECT_EQ(wantRecords, Records(kBitsText)) << expr;
    }
    EXPECT_TRUE(host_->messages.empty());
    // The combination's own entry: its hits, its default title numbered.
    ASSERT_EQ(1, combineentries(nullptr, "1 OR 2 NOT 3", 6));
    const std::vector<long> combined = Records(kBitsText);
    ASSERT_EQ(1, addcombination(nullptr));
    std::vector<qvxtest::HitRead> r = Read(ofHistory);
    ASSERT_EQ(7u, r.size());
    // Six searches are there already, so the combination is entry 7.
    EXPECT_EQ("Combination 7 / (database D)", r[6].title);
    EXPECT_EQ(int32_t(combined.size()), r[6].hits);
    // Adding the combination uses up the stored expression, so it cannot title a later entry.
    EXPECT_EQ("", szCombineExpression);
}

TEST_F(HistoryStore, CombinationMessages) {
    for (int i = 0; i < 3; ++i) ASSERT_EQ(1, Search({i}));
    HitEntry none;
    none.title = "no hits";
    none.list = ListBytes(1000, {5});
    none.hits = -1;
    // Message 53 is for an empty expression, 30 for a lone operand, 31 for a bad first operand and
    // 55 for a bad later one, 56 for a repeated entry, 32 for a word that is no connector, and 33
    // for a connector with nothing after it. "0002" names no entry, since a reference has at most
    // three digits.
    struct {
        const char* expr;
        int message;
    } cases[] = {
        {"", 53}, {"   ", 53}, {"3", 30}, {"3 AND", 33}, {"4 AND 1", 31}, {"x AND 1", 31},
        {"1 AND 4", 55}, {"1 AND 0", 55}, {"1 AND 1", 56}, {"1 BUT 2", 32}, {"1 AND 2 3", 32},
        {"1 AND 2 OR", 33}, {"1 AND 0002", 55}, {"1 AND 2 NOT 3", 0},
    };
    for (auto& c : cases) {
        host_->messages.clear();
        // Record 9 is a sentinel: a refused expression must leave the current hits alone.
        SetRecords(kBitsText, {9});
        EXPECT_EQ(c.message ? 0 : 1, combineentries(nullptr, c.expr, 3)) << c.expr;
        EXPECT_EQ(c.message, LastMessage()) << c.expr;
        if (c.message) EXPECT_EQ(std::vector<long>{9}, Records(kBitsText)) << c.expr;
    }
    // The message must quote the word it could not read as a connector.
    EXPECT_NE(std::string::npos, [&] {
        host_->messages.clear();
        combineentries(nullptr, "1 BUT 2", 3);
        return host_->messages.back().text;
    }().find("BUT"));
    // An entry saved without hits cannot be combined.
    std::vector<qvxtest::HitRead> keep = Read(ofHistory);
    std::string f = ReadFile(ofHistory);
    // Bytes 9 to 12 of entry 1 are its count. Setting all four to 0xFF makes it -1, the mark of an
    // entry saved without hits.
    f[1 * 13 + 9] = f[1 * 13 + 10] = f[1 * 13 + 11] = f[1 * 13 + 12] = char(0xFF);
    WriteFile(ofHistory, f);
    EXPECT_EQ(0, combineentries(nullptr, "1 OR 2", 3));
    EXPECT_EQ(34, LastMessage());
    // Numbers are compared whole: the 2 inside "12" is no reference to entry 2.
    EXPECT_TRUE(combinationnames("1 OR 12", 12));
    EXPECT_FALSE(combinationnames("1 OR 12", 2));
}

// The strategy text of a search: its rows with text, their connector words
// (the first row's too when not AND), the structure query before or after.
TEST_F(HistoryStore, StrategyText) {
    // A row is given as mask row, connector and text. The order number is the structure query's
    // connector, coded like the rows': 0 AND, 1 OR, 2 NOT.
    auto input = [](std::vector<SearchRowInput> rows, bool first, int order) {
        SearchInput in;
        in.rows = std::move(rows);
        in.structureFirst = first;
        in.searchOrder = order;
        return in;
    };
    // The flag drawn says whether there is a structure query at all; without one, the position and
    // order settings have no effect on the text.
    struct {
        SearchInput in;
        bool drawn;
        const char* want;
    } cases[] = {
        {input({{0, 0, "a"}, {1, 1, "b"}, {2, 2, "c"}}, false, 0), false, "Third/a OR Second/b NOT First/c"},
        // The first element carries no connector word, but a NOT row without a structure query.
        {input({{0, 1, "a"}, {1, 0, "b"}}, false, 0), false, "Third/a AND Second/b"},
        {input({{0, 2, "a"}}, false, 0), false, "NOT Third/a"},
        {input({{0, 0, "  "}, {1, 2, "b"}}, false, 0), false, "NOT Second/b"},
        {input({{0, 0, "  "}, {1, 0, "b"}}, false, 0), false, "Second/b"},
        // The structure query first: its connector joins the first row; no word before it.
        {input({{0, 2, "a"}, {1, 1, "b"}}, true, 1), true, "Search Structure OR Third/a OR Second/b"},
        {input({{0, 2, "a"}}, true, 2), true, "Search Structure NOT Third/a"},
        {input({{0, 0, "a"}}, true, 0), true, "Search Structure AND Third/a"},
        // After the rows: a first NOT row keeps no word when a structure query is drawn.
        {input({{0, 0, "a"}}, false, 2), true, "Third/a NOT Search Structure"},
        {input({{0, 2, "a"}}, false, 1), true, "Third/a OR Search Structure"},
        {input({}, false, 0), true, "Search Structure"},
        {input({}, true, 2), true, "Search Structure"},
    };
    for (auto& c : cases) EXPECT_EQ(c.want, strategytext(c.in, c.drawn));
    // The blank middle row is dropped. The others change mask rows into indexes (0 to 2, and 2 to
    // 0) and keep their connectors, that of the first row too.
    std::vector<HistoryRow> rows = strategyrows(input({{0, 1, "a"}, {1, 0, " "}, {2, 2, "c"}}, false, 0));
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ(2, rows[0].nField);
    EXPECT_EQ(1, rows[0].connector);
    EXPECT_EQ(0, rows[1].nField);
    EXPECT_EQ("c", rows[1].text);
}

// The printed lines: number in five columns, the title as markup, the count
// (-1 too).
TEST_F(HistoryStore, PrintedLines) {
    HitEntry a;
    a.title = "a < b & c";
    a.list = ListBytes(1000, {1});
    a.hits = 1;
    HitEntry b = a;
    b.title = "none";
    b.hits = -1;
    WriteFile(ofHistory, HitFile({a, b}));
    HistoryImage image;
    ASSERT_EQ(1, readworkinghistory(nullptr, &image));
    std::vector<std::string> lines = historyprintlines(nullptr, image);
    ASSERT_EQ(2u, lines.size());
    // Characters with a meaning in markup are escaped in the title, so that it prints as it was
    // typed.
    EXPECT_EQ("<left>  1  a &lt; b &amp; c<right>1", lines[0]);
    // Unlike the list on the screen, which leaves the count blank for an entry saved without hits,
    // the printed line shows the -1.
    EXPECT_EQ("<left>  2  none<right>-1", lines[1]);
}

// The saved rows go into the screen once: connector words, texts, counts.
TEST_F(HistoryStore, SavedRowsGoBackOnce) {
    // Records what the restore sends to the screen. A null text means that the row keeps what it
    // shows, which is noted as "(kept)".
    struct View : SavedQueryView {
        std::vector<std::string> rows;
        std::string total = "unset";
        void showtotal(const std::string& t) override { total = t; }
        void setrow(int r, const std::string& conn, const std::string* text, const std::string& hits) override {
            rows.push_back(std::to_string(r) + "|" + conn + "|" + (text ? *text : "(kept)") + "|" + hits);
        }
    } view;
    HitEntry q;
    q.title = "q / (database D)";
    // Index 0 is in mask row 2, so the saved row must come back there with its OR.
    q.rows = {{0, 1, "zero"}};
    q.list = ListBytes(1000, {1, 2, 3});
    q.hits = 3;
    WriteFile(ofHistory, HitFile({q}));
    long hits = 0;
    ghMaskOps->data()[0] = kConnNot;  // the screen's, before the entry came
    ASSERT_EQ(1, loadhistoryentry(nullptr, 0, kBitsText, 1, 1, &hits, nullptr));
    // Loading alone does not touch the screen's connectors; they change when restoresavedquery
    // puts the rows back.
    EXPECT_EQ(kConnNot, maskconnector(0));
    EXPECT_EQ(kConnAnd, maskconnector(2));
    bRowsSearched = 1;
    restoresavedquery(nullptr, view);
    EXPECT_EQ("3", view.total);
    // All three mask rows are sent, not just the saved one. Row 0 has no saved text, so its
    // connector goes from NOT back to AND.
    ASSERT_EQ(3u, view.rows.size());
    EXPECT_EQ("0|" + rowconnectorword(kConnAnd) + "|(kept)| ", view.rows[0]);
    EXPECT_EQ("2|" + rowconnectorword(kConnOr) + "|zero| ", view.rows[2]);
    // The buttons' words are the connectors the next search uses.
    EXPECT_EQ(kConnAnd, maskconnector(0));
    EXPECT_EQ(kConnOr, maskconnector(2));
    // The flag is cleared once the rows are back, so the same query is not restored a second time.
    EXPECT_EQ(0u, bSavedQuery);
    // The screen's rows stay the highlighter's query; the rest is freed.
    ASSERT_TRUE(ghRowText[2]);
    EXPECT_EQ("zero", *ghRowText[2]);
    EXPECT_FALSE(ghRowText[0]);
    for (auto& t : ghRowHits) EXPECT_FALSE(t);
    for (auto& t : ghFieldText) EXPECT_FALSE(t);
    // A global that the fixture does not reset, so the test puts it back itself.
    bRowsSearched = 0;
}

}  // namespace
