// The hit list's model: the first page, the lines, the typed number, and
// scrolling in both modes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "search/hitlist.h"
#include "support/vubit.h"
#include "testutil.h"
#include "textdb/dbopen.h"

using namespace qvx;

namespace {

// The bit list each test fills as its hit list. Marks are kept in the separate kBitsMarked, so
// marking a record never changes which records are hits.
constexpr int kList = kBitsText;

// Titles "T<record>".
class NumberTitles : public HitTitles {
public:
    // Counts its calls, so a test can check how many titles were fetched and not just what the
    // lines show.
    std::string title(long record) override {
        ++calls;
        return "T" + std::to_string(record);
    }
    int calls = 0;
};

class HitListTest : public ::testing::Test {
protected:
    // The bit lists and lRecordCount are globals that outlive the fixture. Every list is covered,
    // not just kList, because tests also allocate kBitsMarked; a list or count left behind would
    // carry over into the next test.
    void TearDown() override {
        for (int i = 0; i < kBitLists; ++i) ClearBits(i, 0, 0, 1);
        lRecordCount = savedCount_;
    }
    // `records` records; the hits are the records r for which hit(r) holds.
    template <class F>
    void Hits(long records, F hit) {
        // The count and the list are set to the same size, so that code reading the global agrees
        // with the list. Tests with a table call this again for each case and set only the new
        // hits, so they rely on AllocBits returning a list with no bits set.
        lRecordCount = int32_t(records);
        ASSERT_TRUE(AllocBits(kList, records));
        for (long r = 0; r < records; ++r)
            if (hit(r)) SetBits(kList, r, r);
    }
    void All(long records) { Hits(records, [](long) { return true; }); }
    qvxtest::ScopedPortableHost host_;
    // Read while the fixture is being built, before a test body can call Hits, so it holds the
    // count from before the test.
    int32_t savedCount_ = lRecordCount;
};

TEST_F(HitListTest, FirstPage) {
    struct Case {
        const char* what;
        long records;
        int every;      // every n-th record is a hit, from `first`
        long first;
        int nPage;
        long current;
        long topRecord, topHit;
        int thumb;
        bool placeholder;
    };
    // Two rules decide the top: take the first hit at or after the current record, but go no
    // further than the last full page. In the last case the 50 hits are records 0, 2, ... 98 and a
    // page holds 10, so the last allowed top is hit 41, record 80. Record 81 is no hit, the next
    // one is record 82, hit 42, and that is pulled back to hit 41. These lists all scroll
    // directly, so thumb is the top hit less one.
    const Case cases[] = {
        {"current record on top", 50, 1, 0, 10, 7, 7, 8, 7, true},
        {"current record near the end: the last full page", 50, 1, 0, 10, 45, 40, 41, 40, true},
        {"the last full page exactly", 50, 1, 0, 10, 40, 40, 41, 40, true},
        {"shorter than a page: no placeholder", 5, 1, 0, 10, 3, 0, 1, 0, false},
        {"exactly a page", 10, 1, 0, 10, 9, 0, 1, 0, false},
        {"not a hit: the next hit on top", 100, 2, 0, 10, 7, 8, 5, 4, true},
        {"before the first hit", 100, 2, 20, 10, 3, 20, 1, 0, true},
        {"no current record", 100, 1, 0, 10, -1, 0, 1, 0, true},
        {"past the records", 100, 1, 0, 10, 500, 90, 91, 90, true},
        {"one page off the end, not a hit", 100, 2, 0, 10, 81, 80, 41, 40, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hits(c.records, [&](long r) { return r >= c.first && (r - c.first) % c.every == 0; });
        HitListState s;
        inithitlist(s, kList, c.current, c.records, c.nPage);
        EXPECT_EQ(c.topRecord, s.lTopRec);
        EXPECT_EQ(c.topHit, s.lTopHit);
        EXPECT_EQ(c.thumb, s.thumb);
        NumberTitles titles;
        // The page has to be filled first: hitlistlines formats what is in s.page, and the checks
        // below read it too.
        fillhitlistpage(s, titles);
        std::vector<std::string> lines = hitlistlines(s, kBitsMarked);
        // The placeholder is a line of its own after the titles and has no entry in s.page, so it
        // shows as one line more than the page holds.
        EXPECT_EQ(c.placeholder, lines.size() > s.page.size());
        EXPECT_EQ(size_t(std::min<long>(c.nPage, s.lHits)), s.page.size());
        EXPECT_EQ(c.topRecord, s.page.front().record);
    }
}

TEST_F(HitListTest, AHundredThousandHitsRunInRatioMode) {
    All(100000);
    HitListState s;
    inithitlist(s, kList, 0, 100000, 20);
    EXPECT_EQ(100000, s.lHits);
    // 100,000 hits less a page of 20: the largest number of hits that can lie above the top line.
    // It exceeds the scroll range of 32,767, so one thumb position has to stand for several hits.
    EXPECT_EQ(99980, s.lMaxTop);
    EXPECT_EQ(32767, s.nScrollMax);
    EXPECT_EQ(3, s.nRatio);  // 99,980 / 32,767 is about 3.05
    EXPECT_TRUE(hitratiomode(s));
    NumberTitles titles;
    fillhitlistpage(s, titles);
    EXPECT_EQ(20, titles.calls);  // only the page's titles are read
    EXPECT_EQ(21u, hitlistlines(s, kBitsMarked).size());
}

TEST_F(HitListTest, Ratios) {
    // The results follow neither plain truncation nor rounding: exactly 100 gives 101, while 100.2
    // gives 100. A scroll range of 0 gives 0 and must not be divided by.
    struct {
        long maxTop;
        int scrollMax;
        long ratio;
    } cases[] = {
        {99980, 32767, 3},           // 3.05: truncated
        {32767L * 100, 32767, 101},  // exactly 100.0: plus one
        {32767L * 100 + 6553, 32767, 100},   // 100.2
        {32767L * 100 + 16384, 32767, 101},  // 100.5
        {10, 0, 0},
    };
    for (auto& c : cases) EXPECT_EQ(c.ratio, hitratio(c.maxTop, c.scrollMax)) << c.maxTop;
}

TEST_F(HitListTest, NthHit) {
    Hits(200, [](long r) { return r % 7 == 3; });  // 3, 10, 17, ... 199: 29 hits
    // Hits count from 1, so hit n is record 3 + 7(n - 1): the 9th is 3 + 56 = 59. A number below 1
    // or past the last hit gives -1. With only 150 records, just 21 hits lie below the limit, so
    // the 29th is not found either.
    struct {
        long n, record;
    } cases[] = {{1, 3}, {2, 10}, {9, 59}, {29, 199}, {30, -1}, {0, -1}, {-4, -1}};
    for (auto& c : cases) EXPECT_EQ(c.record, nthhit(kList, c.n, 200)) << c.n;
    // Hits past the data set's records do not count.
    EXPECT_EQ(-1, nthhit(kList, 29, 150));
    EXPECT_EQ(-1, nthhit(kBitsWork, 1, 200));  // a list without memory
}

TEST_F(HitListTest, Lines) {
    HitLine l;
    l.record = 4;
    l.hit = 5;
    l.title = "Ethane";
    std::string plain = hitlinetext(l, false), marked = hitlinetext(l, true);
    // Lines have a fixed length: the title starts at column 11, counted from 0, and blanks fill
    // the rest. A mark replaces the first blank and shifts nothing.
    EXPECT_EQ(size_t(kHitLineLen), plain.size());
    EXPECT_EQ("  #5       Ethane", plain.substr(0, 17));
    EXPECT_EQ(std::string(kHitLineLen - 17, ' '), plain.substr(17));
    EXPECT_EQ('\xBB', marked[0]);
    EXPECT_EQ(plain.substr(1), marked.substr(1));
    // A number reaching the title column: the title one blank after it.
    l.hit = 123456789;
    EXPECT_EQ("  #123456789 Ethane", hitlinetext(l, false).substr(0, 19));
    // Marks come from bit list 6.
    All(30);
    ASSERT_TRUE(AllocBits(kBitsMarked, 30));
    // Records count from 0 and hits from 1, so record 2 is hit 3 and its mark belongs on the third
    // line, lines[2].
    SetBits(kBitsMarked, 2, 2);
    HitListState s;
    inithitlist(s, kList, 0, 30, 5);
    NumberTitles titles;
    fillhitlistpage(s, titles);
    std::vector<std::string> lines = hitlistlines(s, kBitsMarked);
    ASSERT_EQ(6u, lines.size());
    EXPECT_EQ("  #2       T1", lines[1].substr(0, 13));
    EXPECT_EQ("\xBB #3       T2", lines[2].substr(0, 13));
    EXPECT_EQ(".....", lines[5].substr(0, 5));
    EXPECT_EQ(std::string(kHitLineLen - 5, ' '), lines[5].substr(5));
}

TEST_F(HitListTest, TypedNumbers) {
    // The limit is 196, and 0 means no usable number. Blanks around the digits are accepted, but
    // signs, letters and blanks between digits are not. The length limit counts leading zeros too:
    // 3 written with nine digits passes, with ten it fails.
    struct {
        const char* text;
        long n;
    } cases[] = {
        {"3", 3},   {" 3 ", 3},  {"196", 196}, {"0", 0},           {"-1", 0},   {"197", 0},
        {"abc", 0}, {"3a", 0},   {"", 0},      {"   ", 0},        {"+3", 0},   {"1 2", 0},
        {"000000003", 3}, {"0000000003", 0},  // at most nine characters
    };
    for (auto& c : cases) EXPECT_EQ(c.n, parsehitnumber(c.text, 196)) << '"' << c.text << '"';
}

TEST_F(HitListTest, ChoiceByNumberOrLinePlaceholderNever) {
    Hits(100, [](long r) { return r % 2 == 1; });  // 1, 3, ..., 99
    HitListState s;
    // Hit n is record 2n - 1 and the page shows records 1, 3, 5 and 7. Line indexes 0 to 3 are
    // therefore titles, and index 4 is the placeholder.
    inithitlist(s, kList, 0, 100, 4);
    NumberTitles titles;
    fillhitlistpage(s, titles);
    EXPECT_EQ(5, gethitchoice(s, "", 2));    // the third line: hit 3, record 5
    EXPECT_EQ(-1, gethitchoice(s, "", 4));   // the placeholder
    EXPECT_EQ(-1, gethitchoice(s, "", -1));  // nothing selected
    EXPECT_EQ(41, gethitchoice(s, "21", 2)); // a typed number wins
    EXPECT_EQ(5, gethitchoice(s, "51", 2));  // past the count: the line
    // A title that starts with dots is still a line.
    s.page[0].title = ".....";
    EXPECT_EQ(1, gethitchoice(s, "", 0));
}

TEST_F(HitListTest, CountText) {
    EXPECT_EQ("196 hits", hitcounttext(196, false));
    EXPECT_EQ("12 entries", hitcounttext(12, true));
}

// Scrolling in direct mode moves by whole hits, page steps by a page.
TEST_F(HitListTest, DirectScrolling) {
    Hits(300, [](long r) { return r % 3 == 0; });  // 100 hits, records 0, 3, ...
    HitListState s;
    inithitlist(s, kList, 0, 300, 10);
    ASSERT_FALSE(hitratiomode(s));
    // The steps form one run, each starting where the last one ended, so their order matters. With
    // 100 hits and a page of 10 the top hit stops at 91. moved is true only when the top changes:
    // a drag to 500 while already at 91 is held to 91 and reports false.
    struct {
        int code, pos;
        long topHit;
        int thumb;
        bool moved;
    } steps[] = {
        {kHitLineUp, 0, 1, 0, false},    {kHitLineDown, 0, 2, 1, true},  {kHitPageDown, 0, 12, 11, true},
        {kHitPageUp, 0, 2, 1, true},     {kHitPageUp, 0, 1, 0, true},    {kHitThumbTrack, 50, 51, 50, true},
        {kHitBottom, 0, 91, 90, true},   {kHitLineDown, 0, 91, 90, false}, {kHitPageDown, 0, 91, 90, false},
        {kHitThumbPosition, 500, 91, 90, false}, {kHitTop, 0, 1, 0, true}, {kHitEndScroll, 0, 1, 0, false},
        {kHitPageDown, 0, 11, 10, true}, {kHitPageDown, 0, 21, 20, true},
    };
    int i = 0;
    for (auto& st : steps) {
        SCOPED_TRACE(i++);
        EXPECT_EQ(st.moved, scrollhitlist(s, st.code, st.pos));
        EXPECT_EQ(st.topHit, s.lTopHit);
        EXPECT_EQ((st.topHit - 1) * 3, s.lTopRec);
        EXPECT_EQ(st.thumb, s.thumb);
    }
}

// Ratio mode works in hits: a drag to p shows hit p x lMaxTop / nScrollMax + 1.
TEST_F(HitListTest, RatioScrolling) {
    Hits(300000, [](long r) { return r % 3 == 1; });  // 100,000 hits
    HitListState s;
    inithitlist(s, kList, 0, 300000, 20);
    ASSERT_TRUE(hitratiomode(s));
    // Also one continuous run. The thumb depends on the direction as well as on the top hit: hit 3
    // has thumb 0 when reached from above and 1 when reached from below. A drag leaves the thumb
    // where it was put: position 10,000 gives 10,000 x 99,980 / 32,767 = 30,512, so hit 30,513 is
    // on top.
    struct {
        int code, pos;
        long topHit;
        int thumb;
    } steps[] = {
        {kHitLineDown, 0, 2, 0}, {kHitLineDown, 0, 3, 0}, {kHitLineDown, 0, 4, 1},
        {kHitLineUp, 0, 3, 1},   {kHitPageDown, 0, 23, 7},  {kHitPageUp, 0, 3, 1},
        {kHitPageUp, 0, 1, 0},
        {kHitThumbTrack, 10000, 10000L * 99980 / 32767 + 1, 10000},
        {kHitThumbPosition, 32767, 99981, 32767}, {kHitLineDown, 0, 99981, 32767},
        {kHitPageDown, 0, 99981, 32767}, {kHitLineUp, 0, 99980, 32767},
        {kHitThumbTrack, 0, 1, 0}, {kHitBottom, 0, 99981, 32767}, {kHitTop, 0, 1, 0},
    };
    int i = 0;
    for (auto& st : steps) {
        SCOPED_TRACE(i++);
        scrollhitlist(s, st.code, st.pos);
        EXPECT_EQ(st.topHit, s.lTopHit);
        EXPECT_EQ((st.topHit - 1) * 3 + 1, s.lTopRec);
        EXPECT_EQ(st.thumb, s.thumb);
    }
}

// After any mix of steps, on dense and sparse lists of both modes: the first
// line is a hit, the page is full unless the list is shorter, no page starts
// after the last full one, and the bottom ends on the last hit.
TEST_F(HitListTest, RandomScrolling) {
    struct List {
        const char* what;
        long records;
        int every;
        int nPage;
    } lists[] = {
        {"dense, direct", 500, 1, 17},      {"sparse, direct", 20000, 97, 12},
        {"shorter than a page", 40, 9, 20}, {"one hit", 40, 41, 20},
        {"dense, ratio", 70000, 1, 25},     {"sparse, ratio", 400000, 7, 40},
        {"over 40 lines a page", 3000, 2, 55},
    };
    // A fixed seed makes every run take the same steps, so a failing step number can be
    // reproduced.
    std::mt19937 rng(22);
    for (const List& l : lists) {
        SCOPED_TRACE(l.what);
        Hits(l.records, [&](long r) { return r % l.every == 0; });
        HitListState s;
        // The start may be a record that is not a hit. In the list with one hit only record 0 is
        // set, so for any later start there is no next hit and the top must go back to record 0.
        inithitlist(s, kList, long(rng() % l.records), l.records, l.nPage);
        const long lastHit = nthhit(kList, s.lHits, l.records);
        NumberTitles titles;
        for (int step = 0; step < 400; ++step) {
            int code = int(rng() % 9);
            // Runs from 0 to nScrollMax + 1, so one position past the range is tried as well.
            // Adding 2 also keeps the divisor above zero when the list does not scroll.
            int pos = int(rng() % (s.nScrollMax + 2));
            scrollhitlist(s, code, pos);
            // Refilled after each step, since the checks on s.page below must see the page for the
            // new top.
            fillhitlistpage(s, titles);
            ASSERT_GE(s.lTopRec, 0);
            ASSERT_EQ(1, CountBits(kList, s.lTopRec, s.lTopRec)) << "step " << step;
            // The count includes both ends, so counting from record 0 through the top record gives
            // that hit's number, starting at 1. This checks lTopHit against the bits themselves.
            ASSERT_EQ(s.lTopHit, CountBits(kList, 0, s.lTopRec));
            ASSERT_LE(s.lTopHit, s.lMaxTop + 1);
            ASSERT_EQ(size_t(std::min<long>(s.nPage, s.lHits)), s.page.size());
            ASSERT_GE(s.thumb, 0);
            ASSERT_LE(s.thumb, s.nScrollMax);
            if (code == kHitBottom) {
                ASSERT_EQ(lastHit, s.page.back().record);
            }
            if (code == kHitTop) {
                ASSERT_EQ(1, s.lTopHit);
            }
        }
    }
}

TEST_F(HitListTest, EmptyList) {
    Hits(10, [](long) { return false; });
    HitListState s;
    // Without hits lTopRec is -1 whatever the current record, scrolling reports no move, and there
    // are no lines at all, not even the placeholder.
    inithitlist(s, kList, 3, 10, 5);
    EXPECT_EQ(0, s.lHits);
    EXPECT_EQ(-1, s.lTopRec);
    EXPECT_FALSE(scrollhitlist(s, kHitBottom, 0));
    NumberTitles titles;
    fillhitlistpage(s, titles);
    EXPECT_TRUE(hitlistlines(s, kBitsMarked).empty());
}

}  // namespace
