// The search run over 16 records with fake rows, a fake structure searcher
// and a fake history: connectors (the first row's too), the restriction, the
// structure combinations, a failing row, an empty screen, entry level and
// the mapping to main entries; and the plain bit file reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "config/ini.h"
#include "display/highlight.h"
#include "search/bitfile.h"
#include "search/searchrun.h"
#include "search/searchstate.h"
#include "search/strategy.h"
#include "support/resource.h"
#include "support/vubit.h"
#include "testutil.h"
#include "textdb/dbopen.h"
#include "textdb/rowsearch.h"
#include "textdb/specfile.h"
#include "textdb/thermometer.h"

namespace {

using namespace qvx;
using Records = std::vector<long>;

// Sixteen records fill two whole bytes of a bit file, and the last record number is 15.
constexpr long kRecords = 16;

// Replaces the list and does not add to it: AllocBits starts it afresh, so records missing from r
// are clear afterwards. The fakes rely on this when they write a result back.
void Put(int list, const Records& r) {
    AllocBits(list, kRecords);
    for (long b : r) SetBits(list, b, b);
}

// NextSetBit may return the record it is given, so the loop goes on from b + 1. It stops on a
// negative answer or at kRecords, and the records come out ascending, which is why the expected
// lists are written in that order.
Records Get(int list) {
    Records r;
    for (long b = NextSetBit(list, 0); b >= 0 && b < kRecords; b = NextSetBit(list, b + 1)) r.push_back(b);
    return r;
}

// Both ends are included, and a start above the end gives no records.
Records Range(long from, long to) {
    Records r;
    for (long b = from; b <= to; ++b) r.push_back(b);
    return r;
}

const Records kAll = Range(0, 15);
// A and B share 4 to 7, while C has 2 and 3 inside A and 12 outside both. AND, OR and NOT of these
// sets therefore give different results, and B OR C is the unbroken run 2 to 12.
const Records kA = Range(0, 7), kB = Range(4, 11), kC = {2, 3, 12};

// A row finds the records of its text within the subset (list 0) and folds
// into list 2 by its connector, as the engine does; "FAIL" fails with
// message 4; a text beginning "REF" searched the reference index.
class FakeRows : public RowSearcher {
public:
    std::map<std::string, Records> terms{{"A", kA}, {"B", kB}, {"C", kC}, {"REF", {1, 5, 6, 13}}};
    std::vector<std::string> searched;

    // Returns the row's own hits within list 0 and puts the size of the combined list 2 in total.
    // On failure it returns -1 before touching list 2 or total. A text that is not in terms gets
    // an empty entry there and so finds nothing.
    long searchrow(void* owner, const std::string& text, int, int connector, long* total) override {
        // Noted before the failure check, so a failing row counts as searched too.
        searched.push_back(text);
        if (text == "FAIL") {
            ErrorBox(owner, 4);
            return -1;
        }
        if (text.rfind("REF", 0) == 0) bRefSearch = 1;
        std::vector<bool> in(kRecords), subset(kRecords), result(kRecords);
        for (long b : terms[text]) in[size_t(b)] = true;
        for (long b : Get(kBitsSubset)) subset[size_t(b)] = true;
        for (long b : Get(kBitsText)) result[size_t(b)] = true;
        long hits = 0;
        Records out;
        for (long b = 0; b < kRecords; ++b) {
            const bool row = in[size_t(b)] && subset[size_t(b)];
            hits += row;
            const bool was = result[size_t(b)];
            // The old list 2 is the left side of the connector. With 0 to 7 in it, NOT of C (2, 3,
            // 12) leaves 0, 1, 4, 5, 6, 7: a total of 6, although the row itself has 3 hits.
            const bool now = connector == kConnOr ? (was || row) : connector == kConnNot ? (was && !row) : (was && row);
            if (now) out.push_back(b);
        }
        Put(kBitsText, out);
        nWhichList = kBitsText;
        *total = long(out.size());
        return hits;
    }
};

// The answers are 1 for hits, 2 for no query and 0 for a failed search. The hits are stored as
// given and not cut down to the list searched in, so a narrowed result shows that the run itself
// combined the lists.
class FakeStructures : public StructureSearcher {
public:
    bool drawn = false;
    int answer = 2;
    Records hits;
    std::vector<int> within;  // the lists it searched in
    bool querydrawn() override { return drawn; }
    int doremote(void*, int list) override {
        within.push_back(list);
        if (answer == 1) Put(kBitsStrucText, hits);
        return answer;
    }
};

class FakeHistory : public HistoryLink {
public:
    int strategies = 0, reloads = 0;
    int selected = -1;  // reloadselected's answer
    Records entry;      // the selected entry's hits
    void buildstrategy(void*) override { ++strategies; }
    // An answer of 1 puts the entry's hits in list 2 and their number in hits. With another answer
    // both stay as they were.
    int reloadselected(void*, long* hits) override {
        ++reloads;
        if (selected == 1) {
            Put(kBitsText, entry);
            *hits = long(entry.size());
        }
        return selected;
    }
};

// Keeps the calls in order as texts, so that a test can compare the whole course of a search.
// Empty row and structure texts are left out, since they blank a field and report no count; totals
// are kept even when blank.
class RecordingView : public SearchView {
public:
    std::vector<std::string> events;
    void settotal(const std::string& t) override {
        // The base class has to get the text as well, because the tests read it back through
        // total().
        SearchView::settotal(t);
        events.push_back("total " + t);
    }
    void rowhits(int entry, const std::string& t) override {
        if (!t.empty()) events.push_back("row " + std::to_string(entry) + " " + t);
    }
    void structurehits(const std::string& t) override {
        if (!t.empty()) events.push_back("structure " + t);
    }
    void showthermometer() override { events.push_back("thermometer"); }
    void hidethermometer() override { events.push_back("thermometer off"); }
    void enableinputs(bool on) override { events.push_back(on ? "inputs on" : "inputs off"); }
    void beep() override { events.push_back("beep"); }
    void searchcomplete() override { events.push_back("complete"); }
    int Count(const std::string& e) const { return int(std::count(events.begin(), events.end(), e)); }
};

struct RowIn {
    int connector;
    const char* text;
};

// The search works on global state, so SetUp saves the counts, the data type and the first file
// entry and TearDown puts them back. The fakes are members and are built anew for each test, but
// within a test their answers and the flags in input last from one Run to the next.
class SearchRun : public ::testing::Test {
protected:
    void SetUp() override {
        savedCount = lRecordCount;
        savedStrucs = lStrucCount;
        savedType = cDataType;
        std::memcpy(&savedDb, &DbFiles[0], sizeof savedDb);
        nCurrentSlave = 0;
        lRecordCount = kRecords;
        lStrucCount = 0;
        cDataType = 1;
        // The call takes no size, so lRecordCount must already be 16 here.
        ASSERT_EQ(1, allocdatasetbitlists());
        dir = qvxtest::MakeTestDir();
        // The main-entry file is looked for beside this path as data.ENT. The directory text
        // already ends in its separator, so none is added.
        std::snprintf(DbFiles[0].szText, sizeof DbFiles[0].szText, "%sdata.txt", dir.c_str());
        // A value left at 1 would make runsearch answer kSearchIgnored at once.
        bSearchRunning = 0;
        links.rows = &rows;
        links.structures = &structures;
        links.history = &history;
        links.view = &view;
    }
    void TearDown() override {
        freedatasetbitlists();
        lRecordCount = savedCount;
        lStrucCount = savedStrucs;
        cDataType = savedType;
        std::memcpy(&DbFiles[0], &savedDb, sizeof savedDb);
    }

    // A row's entry number is its position in given, rows without text included, so hits are
    // reported against the typed row. runsearch may change connectors and texts in input, which
    // the tests read afterwards.
    SearchOutcome Run(const std::vector<RowIn>& given) {
        input.rows.clear();
        for (size_t i = 0; i < given.size(); ++i) input.rows.push_back({int(i), given[i].connector, given[i].text});
        return runsearch(input, links);
    }

    // The main-entry bit file of the data set: main entries set.
    void WriteMainEntries(const Records& mains) {
        std::string bytes(size_t((kRecords + 7) / 8), '\0');
        // Record 0 is the highest bit of the first byte. Main entries 0, 4, 8 and 12 give the
        // bytes 0x88 0x88.
        for (long b : mains) bytes[size_t(b / 8)] = char(bytes[size_t(b / 8)] | (0x80 >> (b % 8)));
        qvxtest::WriteFile(dir + "data.ENT", bytes);
    }

    qvxtest::ScopedPortableHost host;
    FakeRows rows;
    FakeStructures structures;
    FakeHistory history;
    RecordingView view;
    SearchLinks links;
    SearchInput input;
    std::string dir;
    int32_t savedCount = 0, savedStrucs = 0;
    uint8_t savedType = 1;
    DbFileSet savedDb;
};

struct RunCase {
    const char* name;
    std::vector<RowIn> rows;
    bool restrict, structureFirst;
    int order;         // structure connector
    int strucAnswer;   // doremote's answer (2: no query)
    Records strucHits;
    Records before11;  // list 11 before the search
    Records result;    // list 2 afterwards (list 11 the same)
    int within;        // the list the structure search ran in, -1 none
    SearchOutcome outcome;
};

TEST_F(SearchRun, ConnectorsRestrictionAndStructureCombinations) {
    // The structure cases depend on which side comes first. Structure first with NOT takes A (0 to
    // 7) from 0 to 9 and leaves 8 and 9; text first takes 6 to 12 from A and leaves 0 to 5. A
    // text-first AND searches within list 2. With OR or NOT the structure search must see records
    // outside the text hits, so it runs in list 0. The restricted structure-first case runs in
    // list 11, where 3, 5, 9 and 5, 9, 10 share 5 and 9.
    const RunCase cases[] = {
        {"first row OR: ANDed with every record", {{kConnOr, "A"}}, false, false, 0, 2, {}, kAll, kA, 2, kSearchDone},
        {"the first row with text ORed: ANDed", {{kConnAnd, " "}, {kConnOr, "B"}, {kConnOr, "C"}}, false, false, 0, 2, {},
         kAll, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 2, kSearchDone},
        {"first row NOT: every record but its hits", {{kConnNot, "A"}}, false, false, 0, 2, {}, kAll, Range(8, 15), 2, kSearchDone},
        {"AND then OR", {{kConnAnd, "A"}, {kConnOr, "C"}}, false, false, 0, 2, {}, kAll,
         {0, 1, 2, 3, 4, 5, 6, 7, 12}, 2, kSearchDone},
        {"rows without text pass", {{kConnOr, ""}, {kConnAnd, "B"}, {kConnNot, "  "}}, false, false, 0, 2, {}, kAll, kB, 2, kSearchDone},
        {"restricted: ANDed with the previous hits", {{kConnAnd, "A"}}, true, false, 0, 2, {}, {0, 1, 2, 3, 8, 9},
         {0, 1, 2, 3}, 2, kSearchDone},
        {"restricted, first row OR: ANDed, within the previous hits", {{kConnOr, "A"}}, true, false, 0, 2, {},
         {0, 1, 2, 3, 8, 9}, {0, 1, 2, 3}, 2, kSearchDone},
        {"structure first, NOT: S without T", {{kConnAnd, "A"}}, false, true, kConnNot, 1, Range(0, 9), kAll, {8, 9}, 0, kSearchDone},
        {"text first, NOT: T without S", {{kConnAnd, "A"}}, false, false, kConnNot, 1, Range(6, 12), kAll, Range(0, 5), 0, kSearchDone},
        {"text first, AND: searched within the text hits", {{kConnAnd, "A"}}, false, false, kConnAnd, 1, Range(6, 12), kAll,
         {6, 7}, 2, kSearchDone},
        {"OR of both", {{kConnAnd, "A"}}, false, false, kConnOr, 1, Range(6, 12), kAll, Range(0, 12), 0, kSearchDone},
        {"a structure query alone", {{kConnAnd, ""}}, false, false, kConnAnd, 1, {3, 5}, kAll, {3, 5}, 0, kSearchDone},
        {"restricted structure first", {}, true, true, kConnAnd, 1, {3, 5, 9}, {5, 9, 10}, {5, 9}, 11, kSearchDone},
        {"the structure search failed: as if nothing was searched", {{kConnAnd, "A"}}, false, false, kConnOr, 0, {}, kAll,
         kAll, 0, kSearchNothing},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        Put(kBitsPrevious, c.before11);
        // A leftover hit: where 15 is not in the expected result, it would show that the run had
        // folded into the old list.
        Put(kBitsText, {15});
        input.restrictToHits = c.restrict;
        input.structureFirst = c.structureFirst;
        input.searchOrder = c.order;
        structures.answer = c.strucAnswer;
        structures.hits = c.strucHits;
        structures.within.clear();
        EXPECT_EQ(c.outcome, Run(c.rows));
        EXPECT_EQ(c.result, Get(kBitsText));
        EXPECT_EQ(c.result, Get(kBitsPrevious));
        EXPECT_EQ(kBitsText, nWhichList);
        // Rows are searched within list 0, so a run that narrowed it must fill it again or the
        // next search would miss records.
        EXPECT_EQ(kAll, Get(kBitsSubset));
        EXPECT_EQ(nullptr, GetBitsHandle(kBitsWork)) << "the work list is freed";
        // The structure searcher is asked once per run even though querydrawn says false here; its
        // answer of 2 is what tells the run that there is no query.
        ASSERT_EQ(1u, structures.within.size());
        EXPECT_EQ(c.within, structures.within[0]);
        EXPECT_EQ(0u, bSearchRunning);
    }
}

// The first row with text folds as AND, and the strategy and the history,
// which read the input, say so; NOT stays, later rows keep theirs.
TEST_F(SearchRun, TheFirstRowWithTextSaysAnd) {
    // The change goes to the first row that has text, not to row 0. In the second case the blank
    // row 0 keeps its OR, B becomes AND and C stays OR.
    const struct {
        std::vector<RowIn> rows;
        std::vector<int> after;
    } cases[] = {
        {{{kConnOr, "A"}, {kConnOr, "B"}}, {kConnAnd, kConnOr}},
        {{{kConnOr, ""}, {kConnOr, "B"}, {kConnOr, "C"}}, {kConnOr, kConnAnd, kConnOr}},
        {{{kConnNot, "A"}, {kConnOr, "B"}}, {kConnNot, kConnOr}},
        {{{kConnAnd, "A"}, {kConnOr, "B"}}, {kConnAnd, kConnOr}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kSearchDone, Run(c.rows));
        std::vector<int> after;
        for (const SearchRowInput& r : input.rows) after.push_back(r.connector);
        EXPECT_EQ(c.after, after);
    }
}

TEST_F(SearchRun, CountsThermometerAndHistory) {
    // A drawn query adds a step to the thermometer, while the answer stays 2, so no structure hits
    // are reported.
    structures.drawn = true;
    input.showCompleteMsg = true;
    EXPECT_EQ(kSearchDone, Run({{kConnAnd, "A"}, {kConnAnd, ""}, {kConnNot, "C"}}));
    EXPECT_EQ(3, nSearchSteps) << "two rows with text and the structure query";
    EXPECT_EQ(2, thissearch);
    EXPECT_EQ((std::vector<std::string>{"A", "C"}), rows.searched);
    // The total is first blanked with a space. A then gives 8 and 8; NOT C has 3 hits of its own
    // but removes just 2 and 3, leaving 6. The last row is reported as entry 2 because the blank
    // row keeps its number, and each total comes before its row's hits.
    const std::vector<std::string> expected = {
        "inputs off", "total  ", "thermometer", "total 8", "row 0 8", "total 6", "row 2 3",
        "inputs on", "thermometer off", "beep", "complete"};
    EXPECT_EQ(expected, view.events);
    EXPECT_EQ(1, history.strategies);
    EXPECT_EQ(0, history.reloads);
    EXPECT_EQ(6, lLastRowTotal);
    // The rows searched are the highlighter's query, by row.
    ASSERT_TRUE(ghRowText[0] && ghRowText[2]);
    EXPECT_EQ("A", *ghRowText[0]);
    EXPECT_EQ("C", *ghRowText[2]);
    EXPECT_FALSE(ghRowText[3]);
}

// A row typed on several lines (the term edit is multi-line) or with a TAB
// is searched, kept for the history and titled as the row with blanks.
TEST_F(SearchRun, LineBreaksAndTabsInARowReadAsBlanks) {
    // A CR LF pair counts as one break and gives one blank, so two pairs give "A  OR B" with two
    // blanks. That text has no entry in terms, so it finds nothing and the comparison is between
    // two empty lists.
    rows.terms["A OR B"] = Range(0, 11);
    rows.terms["\"A B\""] = {3};
    const struct {
        const char* typed;
        const char* searched;
    } cases[] = {
        {"A\r\nOR B", "A OR B"}, {"A\rOR B", "A OR B"}, {"A\nOR B", "A OR B"},
        {"A\tOR B", "A OR B"},   {"A\r\n\r\nOR B", "A  OR B"}, {"\"A\r\nB\"", "\"A B\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        rows.searched.clear();
        ASSERT_EQ(kSearchDone, Run({{kConnAnd, c.typed}}));
        EXPECT_EQ(std::vector<std::string>{c.searched}, rows.searched);
        EXPECT_EQ(rows.terms[c.searched], Get(kBitsText));
        ASSERT_TRUE(ghRowText[0]);
        EXPECT_EQ(c.searched, *ghRowText[0]) << "the row the records mark";
        EXPECT_EQ(c.searched, input.rows[0].text) << "the row the history keeps";
        EXPECT_EQ(std::string::npos, strategytext(input, false).find_first_of("\r\n\t")) << "the history title";
    }
    // Only line breaks and TABs: no text, nothing searched.
    rows.searched.clear();
    EXPECT_EQ(kSearchDone, Run({{kConnAnd, "A"}, {kConnOr, "\r\n\t"}}));
    EXPECT_EQ(std::vector<std::string>{"A"}, rows.searched);
}

TEST_F(SearchRun, AFailingRowEndsTheSearchAndKeepsNothing) {
    // List 2, list 11, the current list and the total get values that a search would change, so
    // that keeping them can be seen. The structure answer of 1 would yield hits if the run went on
    // that far.
    Put(kBitsText, {1});
    Put(kBitsPrevious, {1, 2});
    nWhichList = kBitsMarked;
    view.settotal("5");
    view.events.clear();
    structures.answer = 1;
    structures.hits = {3};
    sethighlightrows({"before"});
    EXPECT_EQ(kSearchFailed, Run({{kConnAnd, "A"}, {kConnAnd, "FAIL"}, {kConnAnd, "B"}}));
    ASSERT_TRUE(ghRowText[0]);
    EXPECT_EQ("before", *ghRowText[0]) << "the last query stays marked";
    EXPECT_FALSE(ghRowText[1]);
    // The highlighter's rows are global and outlast the fixture, so they are emptied here for
    // later tests.
    sethighlightrows({});
    EXPECT_EQ((std::vector<std::string>{"A", "FAIL"}), rows.searched) << "no row after the failing one";
    EXPECT_TRUE(structures.within.empty()) << "no structure search after a failed row";
    // Row A had already written 0 to 7 to list 2 and made it current before FAIL ended the search,
    // so the run has to put both back and cannot simply stop.
    EXPECT_EQ(Records{1}, Get(kBitsText));
    EXPECT_EQ((Records{1, 2}), Get(kBitsPrevious));
    EXPECT_EQ(kBitsMarked, nWhichList);
    EXPECT_EQ("5", view.total());
    EXPECT_EQ(0, history.strategies);
    EXPECT_EQ(0, history.reloads);
    // One message, the row's own: the run adds no second one for the same failure.
    ASSERT_EQ(1u, host->messages.size());
    EXPECT_EQ(4, host->messages[0].number);
    EXPECT_EQ(0u, bSearchRunning);
    EXPECT_EQ(0u, bRowSearchOk);
    EXPECT_EQ(1, view.Count("inputs on"));
    EXPECT_EQ(1, view.Count("thermometer off"));
    EXPECT_EQ(nullptr, GetBitsHandle(kBitsWork));
}

TEST_F(SearchRun, AnEmptyScreenMakesTheSelectedEntryCurrent) {
    struct Case {
        int selected;
        Records entry, list2;
    } cases[] = {
        {-1, {}, kAll},     // none selected: every record, in list 11 too
        {1, {3, 4}, {3, 4}},  // the selected entry's hits
    };
    for (const Case& c : cases) {
        // Record 9 alone is the expected list of neither case, so an untouched list 11 fails the
        // test.
        Put(kBitsPrevious, {9});
        history.selected = c.selected;
        history.entry = c.entry;
        view.events.clear();
        EXPECT_EQ(kSearchNothing, Run({{kConnAnd, ""}, {kConnOr, " "}}));
        EXPECT_EQ(c.list2, Get(kBitsText));
        EXPECT_EQ(c.list2, Get(kBitsPrevious)) << "list 11 follows the list made current";
        EXPECT_EQ(kBitsText, nWhichList);
        EXPECT_EQ(0, view.Count("thermometer")) << "nothing to search: no thermometer";
        EXPECT_EQ(0, history.strategies);
        EXPECT_TRUE(rows.searched.empty());
    }
}

TEST_F(SearchRun, EntryLevelNarrowsTheStartListForThisSearchOnly) {
    cDataType = 2;
    input.entryLevel = true;
    WriteMainEntries({0, 4, 8, 12});
    EXPECT_EQ(kSearchDone, Run({{kConnAnd, "A"}}));
    // A is 0 to 7, and of the main entries 0, 4, 8 and 12 it holds 0 and 4.
    EXPECT_EQ((Records{0, 4}), Get(kBitsText));
    EXPECT_EQ(kAll, Get(kBitsSubset)) << "list 0 holds every record again";
    // First row NOT: every main entry but the row's.
    EXPECT_EQ(kSearchDone, Run({{kConnNot, "A"}}));
    EXPECT_EQ((Records{8, 12}), Get(kBitsText));
    // Restricted: list 11 narrowed, then replaced by the result.
    input.restrictToHits = true;
    // The previous hits 0 to 9 narrow to the main entries 0, 4 and 8, and B (4 to 11) keeps 4 and
    // 8 of them.
    Put(kBitsPrevious, Range(0, 9));
    EXPECT_EQ(kSearchDone, Run({{kConnAnd, "B"}}));
    EXPECT_EQ((Records{4, 8}), Get(kBitsText));
    EXPECT_EQ((Records{4, 8}), Get(kBitsPrevious));
    EXPECT_EQ(kAll, Get(kBitsSubset));
    // Without the file the search is not narrowed.
    input.restrictToHits = false;
    std::remove((dir + "data.ENT").c_str());
    EXPECT_EQ(kSearchDone, Run({{kConnAnd, "A"}}));
    EXPECT_EQ(kA, Get(kBitsText));
}

TEST_F(SearchRun, ReferenceHitsBecomeTheirMainEntries) {
    // A hit belongs to the nearest main entry at or before it. With main entries 0, 4, 8 and 12,
    // hit 1 goes to 0, hits 5 and 6 both to 4 and hit 13 to 12. With 4 and 8, hit 1 has none
    // before it and 13 goes to 8.
    cDataType = 2;
    struct Case {
        const char* name;
        bool file;
        Records mains, result;
    } cases[] = {
        {"each hit to its main entry", true, {0, 4, 8, 12}, {0, 4, 12}},
        {"a hit before the first main entry is dropped", true, {4, 8}, {4, 8}},
        {"no main-entry file: the hits stay", false, {}, {1, 5, 6, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file of the case before would otherwise still be there in the case that needs none.
        std::remove((dir + "data.ENT").c_str());
        if (c.file) WriteMainEntries(c.mains);
        view.events.clear();
        EXPECT_EQ(kSearchDone, Run({{kConnAnd, "REF"}}));
        EXPECT_EQ(c.result, Get(kBitsText));
        EXPECT_EQ(c.result, Get(kBitsPrevious));
        // The total shown counts main entries after the mapping: 3 in the first case, though the
        // row had 4 hits, because 5 and 6 share one.
        EXPECT_EQ(std::to_string(c.result.size()), view.total());
        EXPECT_EQ(nullptr, GetBitsHandle(kBitsRefMap1));
        EXPECT_EQ(nullptr, GetBitsHandle(kBitsRefMap2));
    }
}

TEST_F(SearchRun, ARunningSearchOrNoWorkListChangesNothing) {
    bSearchRunning = 1;
    Put(kBitsText, {2});
    EXPECT_EQ(kSearchIgnored, Run({{kConnAnd, "A"}}));
    EXPECT_TRUE(rows.searched.empty());
    EXPECT_TRUE(view.events.empty());
    // Cleared by hand, since the ignored run does not own the flag; left set, it would hide the
    // refusal tested next.
    bSearchRunning = 0;

    // The work list cannot be had: message 178 and nothing else.
    nWhichList = kBitsMarked;
    // A negative record count makes the allocation of the work list fail. It is set back right
    // after the run, before the lists are read and freed.
    lRecordCount = -1;
    EXPECT_EQ(kSearchRefused, Run({{kConnAnd, "A"}}));
    lRecordCount = kRecords;
    EXPECT_EQ(kBitsMarked, nWhichList);
    EXPECT_TRUE(rows.searched.empty());
    EXPECT_EQ(Records{2}, Get(kBitsText));
    ASSERT_FALSE(host->messages.empty());
    EXPECT_EQ(178, host->messages.back().number);
    EXPECT_EQ(0u, bSearchRunning);
}

TEST_F(SearchRun, BitFiles) {
    // Bits count from the highest down, so 0x81 is records 0 and 7 and a following 0x01 is record
    // 15. In the shorter file 0x80 replaces the first byte alone, so 9 and 15 in the second byte
    // stay.
    struct Case {
        const char* name;
        std::string bytes;
        Records before, after;
        int result;
    } cases[] = {
        {"exact size", std::string("\x81\x01", 2), {}, {0, 7, 15}, 1},
        {"longer: the list fills, nothing past its records", std::string("\xFF\xFF\xFF", 3), {}, kAll, 1},
        {"shorter: the first bytes, the rest kept", std::string("\x80", 1), {9, 15}, {0, 9, 15}, 1},
        {"empty", std::string(), {3}, {3}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qvxtest::WriteFile(dir + "bits.bin", c.bytes);
        Put(kBitsWork, c.before);
        EXPECT_EQ(c.result, loadbitfile(kBitsWork, dir + "bits.bin"));
        EXPECT_EQ(c.after, Get(kBitsWork));
    }
    // A list of 13 records: the last byte's three bits past them stay clear.
    AllocBits(kBitsWork, 13);
    qvxtest::WriteFile(dir + "bits.bin", std::string("\xFF\xFF", 2));
    EXPECT_EQ(1, loadbitfile(kBitsWork, dir + "bits.bin"));
    EXPECT_EQ(13, CountBits(kBitsWork, 0, 12));
    unsigned char* bits = LockBits(0, kBitsWork);
    ASSERT_NE(nullptr, bits);
    // The second byte covers records 8 to 15, of which the list has 8 to 12: five high bits set
    // and three clear, 0xF8. A loader that copied the byte whole would leave 0xFF.
    EXPECT_EQ(0xF8, bits[1]);
    UnlockBlock(GetBitsHandle(kBitsWork));
    EXPECT_EQ(0, loadbitfile(kBitsWork, dir + "missing.bin"));
    // The last argument of 1 leaves the list without its memory, so the file exists but there is
    // nowhere to load it. Like the missing file, this answers 0 and shows no message.
    ClearBits(kBitsWork, 0, 0, 1);
    EXPECT_EQ(0, loadbitfile(kBitsWork, dir + "bits.bin")) << "a list without memory";
    EXPECT_TRUE(host->messages.empty());
}

}  // namespace
