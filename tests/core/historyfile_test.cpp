/*
 * Checks the byte layout of a history file and the functions that read and write it, using files
 * built in memory. A file is a directory of 256 entries of 13 bytes each, followed by a text part
 * and a bit list for each used entry, in directory order. The helpers build files from entry
 * descriptions; walkhistory locates and validates the entries, and parsehistorytext then decodes
 * one text part. The writing functions are compared with those same bytes, and damaged copies of
 * one good file show which fault each kind of damage gives.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hitbytes.h"
#include "search/historyfile.h"

using namespace qvx;
using qvxtest::HitEntry;
using qvxtest::HitFile;
using qvxtest::ListBytes;

namespace {

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

HistoryFault Walk(const std::string& f, long listSize, std::vector<HistoryEntry>* e = nullptr) {
    return walkhistory(Bytes(f), f.size(), listSize, e);
}

// Three entries over 20 records: a search with two rows (the second a
// restricted row of index 1), a combination in database slot 1, a
// structure-search result.
std::vector<HitEntry> ThreeEntries() {
    // The low two bits of the flags are the kind (0 combination, 1 search, 2 structure result),
    // and the bits above them are the database slot, so 4 | 0 is a combination in slot 1.
    HitEntry q;
    q.flags = 1;
    q.title = "Search 1 / (database d)";
    q.rows = {{2, 0, "benz*"}, {-1, 2, "x"}};
    q.list = ListBytes(20, {1, 5});
    q.hits = 2;
    HitEntry c;
    c.flags = 4 | 0;
    c.title = "1 OR 3 / (database d)";
    c.list = ListBytes(20, {0, 19});
    c.hits = 2;
    HitEntry s;
    s.flags = 2;
    s.title = "Structure 3";
    s.list = ListBytes(20, {7});
    // A count of -1 marks an entry saved without hits; its list bytes are still in the file.
    s.hits = -1;
    return {q, c, s};
}

TEST(HistoryFile, EmptyDirectoryIs3328BytesOfUnusedEntries) {
    std::vector<uint8_t> d = emptyhistorydirectory();
    ASSERT_EQ(3328u, d.size());
    // Byte 0 of each 13-byte entry is its flags, and 0xFF there ends the directory. The lengths
    // and the count of an unused entry are zero.
    for (size_t i = 0; i < d.size(); ++i) EXPECT_EQ(i % 13 == 0 ? 0xFF : 0, d[i]) << i;
    std::vector<HistoryEntry> e;
    EXPECT_EQ(kHistoryValid, walkhistory(d.data(), d.size(), 3, &e));
    EXPECT_TRUE(e.empty());
    EXPECT_EQ(3328u, historyend(e));
}

TEST(HistoryFile, WalkFindsEachEntryWhereTheTablesPutIt) {
    std::string f = HitFile(ThreeEntries());
    std::vector<HistoryEntry> e;
    ASSERT_EQ(kHistoryValid, Walk(f, 3, &e));
    ASSERT_EQ(3u, e.size());
    EXPECT_EQ(3328u, e[0].textAt);
    EXPECT_EQ(e[0].textAt + e[0].textLen, e[0].listAt);
    // Twenty records at one bit each take 3 bytes, and the next text follows at once, with no
    // padding.
    EXPECT_EQ(e[0].listAt + 3, e[1].textAt);
    EXPECT_EQ(f.size(), historyend(e));
    EXPECT_EQ(kHistoryQuery, e[0].kind());
    EXPECT_EQ(0, e[0].slot());
    EXPECT_EQ(kHistoryCombination, e[1].kind());
    EXPECT_EQ(1, e[1].slot());
    EXPECT_EQ(kHistoryStructure, e[2].kind());
    EXPECT_EQ(-1, e[2].hits);
    EXPECT_EQ(std::string(ListBytes(20, {0, 19})), f.substr(e[1].listAt, e[1].listLen));

    HistoryText t;
    ASSERT_EQ(kHistoryValid, parsehistorytext(Bytes(f) + e[0].textAt, e[0].textLen, 1, &t));
    EXPECT_EQ("Search 1 / (database d)", t.title);
    EXPECT_TRUE(t.hasQuery);
    EXPECT_EQ(4, t.form);
    ASSERT_EQ(2u, t.rows.size());
    EXPECT_EQ(2, t.rows[0].nField);
    EXPECT_EQ("benz*", t.rows[0].text);
    // The restricted row of index 1 (nField 0xFFFFFFFF) does not end the list.
    EXPECT_EQ(-1, t.rows[1].nField);
    EXPECT_EQ(2, t.rows[1].connector);
    EXPECT_EQ("x", t.rows[1].text);
}

TEST(HistoryFile, OurTextPartIsTheTablesTextPart) {
    std::vector<HistoryRow> rows = {{2, 0, "benz*"}, {-1, 2, "x"}};
    std::vector<uint8_t> ours = historytextpart("Search 1 / (database d)", 1, historyform(1), rows);
    EXPECT_EQ(qvxtest::HitText(ThreeEntries()[0]), std::string(ours.begin(), ours.end()));
    std::vector<uint8_t> s = historytextpart("Structure 3", 2, 0, {});
    // The explicit length 12 takes in the terminating NUL: a structure result's text part is just
    // its title and that NUL.
    EXPECT_EQ(std::string("Structure 3", 12), std::string(s.begin(), s.end()));
    // The title T / (database D) of 16 characters with one row of 5 characters.
    EXPECT_EQ(48u, historytextpart("T / (database D)", 1, historyform(1), {{0, 0, "abcde"}}).size());
    EXPECT_EQ(4, historyform(1));
    EXPECT_EQ(36, historyform(3));
}

TEST(HistoryFile, DamagedMarkersLeaveAnEntryWithoutRows) {
    for (int at : {0, 4}) {
        std::string text = qvxtest::HitText(ThreeEntries()[0]);
        // The two four-byte markers start right after the title's NUL. Damage to either one must
        // drop the rows but keep the title, and is not a fault.
        size_t marker = text.find('\0') + 1 + size_t(at);
        text[marker] = 0x7F;
        HistoryText t;
        ASSERT_EQ(kHistoryValid, parsehistorytext(Bytes(text), text.size(), 1, &t)) << at;
        EXPECT_FALSE(t.hasQuery);
        EXPECT_TRUE(t.rows.empty());
        EXPECT_EQ("Search 1 / (database d)", t.title);
    }
}

// Each damaged file gives its fault, and the entries before it.
TEST(HistoryFile, RobustnessTable) {
    const std::string good = HitFile(ThreeEntries());
    std::vector<HistoryEntry> e;
    ASSERT_EQ(kHistoryValid, Walk(good, 3, &e));
    const size_t secondText = e[1].textAt;
    struct Case {
        const char* what;
        std::string file;
        long listSize;
        HistoryFault fault;
    };
    std::vector<Case> cases;
    cases.push_back({"cut inside the directory", good.substr(0, 3000), 3, kHistoryShort});
    cases.push_back({"cut inside the last list", good.substr(0, good.size() - 1), 3, kHistoryPastEnd});
    cases.push_back({"cut inside a text", good.substr(0, secondText + 4), 3, kHistoryPastEnd});
    std::string f = good;
    // Entry 1 starts at byte 13 and its text length fills bytes 14 to 17, low byte first, so these
    // two writes make it 0x7F0000F0.
    f[1 + 13] = char(0xF0);  // entry 1's lTextLen far past the end
    f[4 + 13] = char(0x7F);
    cases.push_back({"a text length past the end", f, 3, kHistoryPastEnd});
    f = good;
    // Added in 32 bits, this length would wrap round to one less than the text length and seem to
    // fit, so the bounds check must not overflow.
    for (int i = 5; i < 9; ++i) f[i] = char(0xFF);  // lListLen 0xFFFFFFFF
    cases.push_back({"a list length past the end", f, 3, kHistoryPastEnd});
    cases.push_back({"a wrong list size", good, 4, kHistoryListSize});
    // With all 256 entries used, no 0xFF flag is left to end the directory.
    std::vector<HitEntry> many(256, ThreeEntries()[2]);
    for (auto& m : many) m.list = ListBytes(20, {});
    cases.push_back({"256 entries with no end", HitFile(many), 3, kHistoryNoEnd});
    f = good;
    f[13] = char(3 | 4);
    cases.push_back({"kind 3", f, 3, kHistoryBadKind});
    HitEntry noNul = ThreeEntries()[2];
    noNul.rawText = "Structure";  // no terminator in its text part
    cases.push_back({"a title without its end", HitFile({noNul}), 3, kHistoryNoTitleEnd});
    HitEntry longRow = ThreeEntries()[0];
    longRow.rawText = qvxtest::HitText(longRow);
    // Offset of the first row's cbText: past the NUL, the 8 marker bytes and the form byte (9
    // together), then the 4 bytes of nField.
    size_t cb = longRow.rawText.find('\0') + 1 + 9 + 4;
    longRow.rawText[cb] = char(0x40);  // cbText of the first row 0x40 + 5
    cases.push_back({"cbText too long", HitFile({longRow}), 3, kHistoryBadRecord});
    // The true length of "benz*" goes back first, so that the connector is the only damage left.
    // Connectors 0, 1 and 2 are valid.
    longRow.rawText[cb] = 5;
    longRow.rawText[cb + 4] = 3;  // connector 3
    cases.push_back({"a bad connector", HitFile({longRow}), 3, kHistoryBadRecord});
    HitEntry halfRecord = ThreeEntries()[0];
    halfRecord.rawText = qvxtest::HitText(halfRecord);
    // Takes off the 8-byte end pair and the last 3 bytes of the second record, which then ends
    // before its own text does.
    halfRecord.rawText.resize(halfRecord.rawText.size() - 8 - 3);  // no end pair, a cut record
    cases.push_back({"a record cut short", HitFile({halfRecord}), 3, kHistoryBadRecord});

    for (const Case& c : cases) {
        EXPECT_EQ(c.fault, Walk(c.file, c.listSize, &e)) << c.what;
        EXPECT_STRNE("valid", historyfaulttext(c.fault)) << c.what;
    }
    // Records may end with their text part, without the pair.
    HitEntry noPair = ThreeEntries()[0];
    noPair.rawText = qvxtest::HitText(noPair);
    noPair.rawText.resize(noPair.rawText.size() - 8);
    EXPECT_EQ(kHistoryValid, Walk(HitFile({noPair}), 3));
    // The list size is not checked when none is given.
    EXPECT_EQ(kHistoryValid, Walk(good, -1));
}

TEST(HistoryFile, EntryAndEndFlagWritten) {
    std::vector<uint8_t> d = emptyhistorydirectory();
    puthistoryentry(d.data(), 0, 1, 0x30, 0x7D, 7);
    // Fourteen bytes: the flags, three little-endian numbers (48, 125 and 7), and the 0xFF that
    // writing an entry puts into the flags of the next one.
    const uint8_t want[] = {0x01, 0x30, 0, 0, 0, 0x7D, 0, 0, 0, 0x07, 0, 0, 0, 0xFF};
    EXPECT_EQ(0, std::memcmp(want, d.data(), sizeof want));
    // Entry 255 fills bytes 3315 to 3327. An end flag after it would land at 3328, outside the
    // buffer.
    puthistoryentry(d.data(), 255, 2, 1, 2, -1);  // the last entry has no next
    EXPECT_EQ(0xFF, d[255 * 13 + 9]);
    EXPECT_EQ(3328u, d.size());
}

TEST(HistoryFile, ParseHistoryRef) {
    // One to three digits and nothing else make a reference; other words give 0. Whether such an
    // entry exists is left to the caller, so 999 is returned as it is.
    struct { const char* word; int n; } cases[] = {
        {"1", 1}, {"12", 12}, {"255", 255}, {"007", 7}, {"999", 999}, {"", 0},
        {"1000", 0}, {"1a", 0}, {"-1", 0}, {" 1", 0}, {"AND", 0},
    };
    for (auto& c : cases) EXPECT_EQ(c.n, parsehistoryref(c.word)) << c.word;
}

TEST(HistoryFile, RenumberKeepsTheLength) {
    // Numbers above the removed one drop by one, the removed one becomes "?", and smaller ones
    // stay. Only whole words of digits up to 255 count, so "x3", "(3)" and 256 are untouched.
    struct { const char* title; int removed; const char* after; } cases[] = {
        {"2 AND 3 / (database d)", 1, "1 AND 2 / (database d)"},
        {"1 OR 2 NOT 3", 2, "1 OR ? NOT 2"},
        {"10 AND 9", 3, "9  AND 8"},
        {"100 OR 2", 50, "99  OR 2"},
        {"256 OR 255", 1, "256 OR 254"},
        {"1 AND 1000", 1, "? AND 1000"},
        {"x3 3x (3) 4", 1, "x3 3x (3) 3"},
        {"  5  ", 2, "  4  "},
    };
    for (auto& c : cases) {
        std::string t = c.title;
        // The title is edited in place and its text part has a fixed length, so a number that
        // loses a digit is padded: "10 AND 9" without entry 3 becomes "9  AND 8", with two spaces.
        renumberhistorytitle(&t[0], t.size(), c.removed);
        EXPECT_EQ(std::string(c.after), t) << c.title;
    }
}

}  // namespace
