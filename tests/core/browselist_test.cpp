// The virtual browse list over a fake term source and a list box in memory:
// direct and ratio mode, placeholders, thumb drags, keys, positioning, the
// two slots; random runs of keys and scrolls keep the first term in range.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "search/browselist.h"

namespace {

using namespace qvx;

// Term t is "T" and t in seven digits; typed terms are numbers, "-" the
// top of the list (findindex 0), anything else not found.
class FakeSource : public BrowseTermSource {
public:
    explicit FakeSource(int32_t n) : terms(n) {}
    int32_t Count() override { return terms; }
    std::string Line(int32_t t, int iLine) override {
        if (iLine == 0) positioned = t;
        else if (t != positioned + iLine) ++outOfSequence;
        char buf[32];
        std::snprintf(buf, sizeof buf, "1      T%07ld", long(t));
        return buf;
    }
    int32_t Find(const std::string& term) override {
        if (term == "-") return 0;
        if (term.empty() || term.find_first_not_of("0123456789") != std::string::npos) return -1;
        long v = std::stol(term);
        return v >= terms ? terms : int32_t(v) + 1;
    }
    int KeySize() override { return 20; }
    void Close() override { closed = true; }

    int32_t terms;
    int32_t positioned = -1;
    int outOfSequence = 0;
    bool closed = false;
};

// The term a line shows.
long TermOf(const std::string& line) { return std::stol(line.substr(8)); }

struct Fixture {
    FakeSource source;
    MemoryListBox box;
    VirtualBrowseList list{source, box};
    explicit Fixture(int32_t n, int page = 20, int winVersion = 400) : source(n) {
        list.Init(page, winVersion);
        list.Fill();
    }
    long FirstShown() const { return TermOf(box.items.at(0)); }
};

TEST(VirtualBrowseList, RatioModeAndTheThumbDrag) {
    // lMaxTop 39,980 is 79.96 times the 500 steps.
    Fixture f(40000);
    const BrowseListState& s = f.list.State();
    EXPECT_EQ(39980, s.lMaxTop);
    EXPECT_EQ(500, s.nScrollMax);
    EXPECT_EQ(80, s.nRatio);
    EXPECT_FALSE(f.list.DirectMode());
    EXPECT_EQ(500, f.box.rangeMax);
    EXPECT_TRUE(f.box.enabled);
    ASSERT_EQ(502u, f.box.items.size());  // 20 lines and 482 placeholders
    EXPECT_EQ(kBrowsePlaceholder, f.box.items[20]);
    // The exact quotient places the list: thumb 250 shows from 19,990.
    f.list.Scroll(kScrollThumbTrack, 250);
    EXPECT_EQ(19990, s.lTop);
    EXPECT_EQ(19990, f.FirstShown());
    EXPECT_EQ(502u, f.box.items.size());
    // Near the end the thumb goes to the end; never a page past it.
    f.list.Scroll(kScrollThumbPosition, 480);
    EXPECT_EQ(39980, s.lTop);
    EXPECT_EQ(39980, f.FirstShown());
    f.list.Scroll(kScrollThumbTrack, 0);
    EXPECT_EQ(0, s.lTop);
    f.list.Scroll(kScrollBottom);
    EXPECT_EQ(39980, s.lTop);
    EXPECT_EQ(39980 / 80, f.box.pos);
}

TEST(VirtualBrowseList, RatioRounding) {
    // An exact quotient goes up too: 100.0 gives 101, 100.2 gives 100.
    const std::pair<int32_t, int32_t> cases[] = {{50020, 101}, {50120, 100}, {50270, 101}, {32788, 66}};
    for (const auto& c : cases) {
        FakeSource src(c.first);
        MemoryListBox box;
        VirtualBrowseList l(src, box);
        l.Init(20);
        EXPECT_EQ(c.second, l.State().nRatio) << c.first;
    }
}

TEST(VirtualBrowseList, DirectModePlaceholders) {
    Fixture f(30000);
    const BrowseListState& s = f.list.State();
    EXPECT_TRUE(f.list.DirectMode());
    EXPECT_EQ(29980, f.box.rangeMax);
    EXPECT_EQ(0, s.nRatio);
    EXPECT_EQ(30000u, f.box.items.size());
    // Older Windows versions keep one placeholder.
    Fixture old(30000, 20, 394);
    EXPECT_EQ(21u, old.box.items.size());
    // A box that fills up stops the placeholders.
    FakeSource src(30000);
    MemoryListBox small;
    small.capacity = 100;
    VirtualBrowseList l(src, small);
    l.Init(20);
    l.Fill();
    EXPECT_EQ(100u, small.items.size());
    // Direct thumb moves are the first term.
    f.list.Scroll(kScrollThumbTrack, 12345);
    EXPECT_EQ(12345, s.lTop);
    EXPECT_EQ(12345, f.FirstShown());
    f.list.Scroll(kScrollPageDown);
    EXPECT_EQ(12365, s.lTop);
    f.list.Scroll(kScrollLineUp);
    EXPECT_EQ(12364, s.lTop);
    f.list.Scroll(kScrollTop);
    EXPECT_EQ(0, s.lTop);
    f.list.Scroll(kScrollPageUp);
    EXPECT_EQ(0, s.lTop);
    // The page is read in sequence from its first line.
    EXPECT_EQ(0, f.source.outOfSequence);
}

TEST(VirtualBrowseList, ShortListHasNoScrolling) {
    Fixture f(5);
    const BrowseListState& s = f.list.State();
    EXPECT_EQ(5u, f.box.items.size());
    EXPECT_FALSE(f.box.enabled);
    EXPECT_EQ(0, s.lMaxTop);
    for (int code : {kScrollLineDown, kScrollPageDown, kScrollBottom, kScrollThumbTrack}) {
        f.list.Scroll(code, 3);
        EXPECT_EQ(0, s.lTop) << code;
    }
    f.list.Key(kKeyPageDown);
    EXPECT_EQ(4, lSelTerm);
    f.list.Position("3");
    EXPECT_EQ(0, s.lTop);
}

TEST(VirtualBrowseList, PositioningAndEdges) {
    Fixture f(1000);
    const BrowseListState& s = f.list.State();
    f.list.Position("500");
    EXPECT_EQ(500, s.lTop);
    EXPECT_EQ(500, f.box.pos);
    EXPECT_EQ(500, f.FirstShown());
    // "-" (findindex 0) and a term not found leave the list where it is.
    f.list.Position("-");
    EXPECT_EQ(500, s.lTop);
    f.list.Position("abc");
    EXPECT_EQ(500, s.lTop);
    // A term beyond the last page shows the last page.
    f.list.Position("999");
    EXPECT_EQ(980, s.lTop);
    // Page Down on the last page does nothing.
    f.list.Key(kKeyPageDown);
    EXPECT_EQ(980, s.lTop);
    f.list.Scroll(kScrollLineDown);
    EXPECT_EQ(980, s.lTop);
    f.list.Reset();
    EXPECT_EQ(0, s.lTop);
    EXPECT_EQ(0, f.box.pos);
    // Up on line 0 of the first page does nothing.
    f.list.Selected(0);
    f.list.Fill();
    EXPECT_EQ(0, f.box.selected);
    f.list.Key(kKeyUp);
    EXPECT_EQ(0, s.lTop);
    EXPECT_EQ(0, lSelTerm);
    // Down moves the selection, and on the last line the page.
    for (int i = 0; i < 19; ++i) f.list.Key(kKeyDown);
    EXPECT_EQ(19, lSelTerm);
    EXPECT_EQ(0, s.lTop);
    EXPECT_EQ(19, f.box.selected);
    f.list.Key(kKeyDown);
    EXPECT_EQ(20, lSelTerm);
    EXPECT_EQ(1, s.lTop);
    f.list.Key(kKeyEnd);
    EXPECT_EQ(999, lSelTerm);
    EXPECT_EQ(980, s.lTop);
    EXPECT_EQ(19, f.box.selected);
    f.list.Key(kKeyHome);
    EXPECT_EQ(0, lSelTerm);
    EXPECT_EQ(0, s.lTop);
    // Positioning in ratio mode moves the thumb by the list's share.
    Fixture r(1000000);
    r.list.Position("500000");
    EXPECT_EQ(500000, r.list.State().lTop);
    EXPECT_EQ(500000 / r.list.State().nRatio, r.box.pos);
    r.list.Position("999999");
    EXPECT_EQ(999980, r.list.State().lTop);
}

TEST(VirtualBrowseList, TwoSlotsAndAThird) {
    Fixture a(10), b(10), c(10);
    int ka = 0, kb = 0, kc = 0;
    EXPECT_TRUE(storebrowsestate(&ka, &a.list));
    EXPECT_TRUE(storebrowsestate(&kb, &b.list));
    EXPECT_FALSE(storebrowsestate(&kc, &c.list));
    EXPECT_EQ(&a.list, loadbrowsestate(&ka));
    EXPECT_EQ(nullptr, loadbrowsestate(&kc));
    EXPECT_TRUE(storebrowsestate(&kb, &b.list));  // the same list again keeps its slot
    freebrowsestate(&ka);
    EXPECT_EQ(nullptr, loadbrowsestate(&ka));
    EXPECT_TRUE(storebrowsestate(&kc, &c.list));
    EXPECT_EQ(&b.list, loadbrowsestate(&kb));
    freebrowsestate(&kb);
    freebrowsestate(&kc);
    a.list.Close();
    EXPECT_TRUE(a.source.closed);
}

TEST(VirtualBrowseList, PageLines) {
    EXPECT_EQ(20, browsepagelines(300, -15, 0, false));
    EXPECT_EQ(25, browsepagelines(300, -15, 12, true));
    EXPECT_EQ(20, browsepagelines(300, 15, 0, true));  // no item height: the font
    EXPECT_EQ(1, browsepagelines(5, 15, 0, false));
    EXPECT_EQ(kBrowseMaxPage, browsepagelines(5000, 2, 0, false));
    EXPECT_EQ(1, browsepagelines(300, 0, 0, false));
}

// Random keys, scrolls, drags and positions over lists of every size keep
// 0 <= lTop <= lMaxTop, show the page from lTop and keep the selection a term.
TEST(VirtualBrowseList, RandomRunsStayInRange) {
    std::mt19937 rng(25);
    for (int32_t n : {1, 7, 20, 21, 333, 30000, 32788, 39999, 40000, 1234567}) {
        for (int page : {1, 13, 20, 128}) {
            Fixture f(n, page);
            const BrowseListState& s = f.list.State();
            for (int step = 0; step < 400; ++step) {
                int what = int(rng() % 4);
                if (what == 0) f.list.Key(int(rng() % 9));
                else if (what == 1) f.list.Scroll(int(rng() % 9), int(rng() % (s.nScrollMax + 40)));
                else if (what == 2) f.list.Position(std::to_string(rng() % uint32_t(n + 10)));
                else f.list.Selected(int(rng() % uint32_t(page)) - 1);
                ASSERT_GE(s.lTop, 0) << n << " " << page << " step " << step;
                ASSERT_LE(s.lTop, s.lMaxTop) << n << " " << page << " step " << step;
                ASSERT_GE(lSelTerm, -1);
                ASSERT_LT(lSelTerm, n);
                if (what != 3) ASSERT_EQ(s.lTop, f.FirstShown()) << n << " " << page << " step " << step;
            }
            EXPECT_EQ(0, f.source.outOfSequence);
        }
    }
}

}  // namespace
