// Row evaluation over a fake term source: the fold order, groups, indexes,
// connectors, ranges, the alternative index and the failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/resource.h"
#include "support/vubit.h"
#include "testutil.h"
#include "textdb/rowsearch.h"
#include "textdb/thermometer.h"

namespace {

using Records = std::set<long>;

std::string Upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// An index: the keys of each record. Keys ending in a number match ranges
// and relational terms by that number.
struct FakeIndex {
    std::map<long, std::vector<std::string>> keys;
    int bQuick = 1;
    int nAlternative = -1;
    int openResult = 1;
};

bool KeyMatches(const std::string& key, const std::string& termIn) {
    std::string term = termIn;
    if (term.size() >= 2 && (term.front() == '"' || term.front() == '\'') &&
        term.back() == term.front())
        term = term.substr(1, term.size() - 2);
    term = Upper(term);
    const std::string k = Upper(key);
    const bool left = !term.empty() && term.front() == '*';
    const bool right = term.size() > 1 && term.back() == '*';
    std::string core = term.substr(left ? 1 : 0);
    if (right) core.pop_back();
    if (left && right) return k.find(core) != std::string::npos;
    if (right) return k.compare(0, core.size(), core) == 0;
    if (left) return k.size() >= core.size() && k.compare(k.size() - core.size(), core.size(), core) == 0;
    return k == core;
}

struct Item {
    int relation;
    std::string term, lower;
};

class FakeSource : public qvx::RowTermSource {
public:
    std::map<int, FakeIndex> indexes;
    std::vector<Item> items;
    std::string pendingLower;
    std::vector<std::string> looked;  // "index:term" in call order
    std::set<int> open;
    int terms = 0;
    int failUnravel = 0;
    int failLookup = 0;
    int limitTerms = 0;  // refuse a lookup beyond 255 term records, as the engine does
    int lastLeft = 0, lastRight = 0;
    long recordCount = 0;

    int quickindex(int i) override { return indexes[i].bQuick; }
    int alternativeindex(int i) override { return indexes[i].nAlternative; }
    int openindex(int i) override {
        int r = indexes[i].openResult;
        if (r == 1) open.insert(i);
        return r;
    }
    void closeindex(int i) override { open.erase(i); }
    void freshterm() override {
        items.clear();
        pendingLower.clear();
    }
    int lookupterm(char* szTerm, int iIndex, int bOp, long* plHits, int bQuick) override {
        EXPECT_TRUE(open.count(iIndex)) << "lookup in a closed index " << iIndex;
        looked.push_back(std::to_string(iIndex) + ":" + szTerm);
        if (failLookup) return -1;
        if (limitTerms && terms >= qvx::kMaxRowTermInfo) return -1;
        ++terms;
        std::string t = szTerm;
        lastLeft = !t.empty() && t[0] == '*';
        lastRight = t.size() > 1 && t.back() == '*';
        const int rel = bOp & 0xF0;
        if (rel == qvx::kRelLower) {
            pendingLower = t;
            return 1;
        }
        Item it{rel, t, rel == qvx::kRelUpper ? pendingLower : std::string()};
        if (bQuick) {
            items.push_back(it);
        } else {
            // Direct mode: the records go straight into list 5.
            qvx::AllocBits(5, recordCount);
            for (long r : Match(iIndex, it)) qvx::SetBits(5, r, r);
        }
        *plHits = 0;
        return 1;
    }
    int lefttruncated() override { return lastLeft; }
    int righttruncated() override { return lastRight; }
    int quickunravel(int iIndex, int) override {
        if (failUnravel) return 0;
        qvx::AllocBits(7, recordCount);
        for (const Item& it : items)
            for (long r : Match(iIndex, it)) qvx::SetBits(7, r, r);
        qvx::ANDBITLISTS(0, 7);
        return 1;
    }
    int termcount() override { return terms; }
    void settermcount(int n) override { terms = n; }
    void clearterms() override { terms = 0; }
    void freequick() override { items.clear(); }

    Records Match(int iIndex, const Item& it) {
        Records out;
        for (const auto& rk : indexes[iIndex].keys) {
            for (const std::string& k : rk.second) {
                bool hit;
                if (it.relation == 0) {
                    hit = KeyMatches(k, it.term);
                } else {
                    double v = std::atof(k.c_str()), x = std::atof(it.term.c_str());
                    switch (it.relation) {
                        case qvx::kRelLess: hit = v < x; break;
                        case qvx::kRelLessEq: hit = v <= x; break;
                        case qvx::kRelGreater: hit = v > x; break;
                        case qvx::kRelGreaterEq: hit = v >= x; break;
                        default: hit = v >= std::atof(it.lower.c_str()) && v <= x; break;
                    }
                }
                if (hit) out.insert(rk.first);
            }
        }
        return out;
    }
};

Records ListRecords(int list) {
    Records out;
    for (long r = qvx::NextSetBit(list, 0); r >= 0; r = qvx::NextSetBit(list, r + 1)) out.insert(r);
    return out;
}

// A small data set of 12 records: index 0 names, index 1 synonyms (the
// alternative of index 0), index 2 numbers.
struct Fixture {
    qvxtest::ScopedPortableHost host;
    FakeSource src;
    qvx::RowPlan plan;

    Fixture() {
        const long n = 12;
        src.recordCount = n;
        plan.lRecordCount = n;
        plan.aIndex[0] = 0;
        plan.nIndexes = 1;
        auto& names = src.indexes[0].keys;
        names[0] = {"ACETIC ACID", "ACID"};
        names[1] = {"BENZENE"};
        names[2] = {"BENZOIC ACID", "ACID"};
        names[3] = {"TOLUENE"};
        names[4] = {"ACETONE"};
        names[5] = {"ETHANOL"};
        names[6] = {"METHANOL"};
        names[7] = {"BENZYL ALCOHOL", "ALCOHOL"};
        names[8] = {"PHENOL"};
        names[9] = {"WATER"};
        names[10] = {"ACID", "NITRIC ACID"};
        names[11] = {"BENZ"};
        auto& syn = src.indexes[1].keys;
        syn[9] = {"AQUA"};
        syn[5] = {"SPIRIT", "ALCOHOL"};
        syn[3] = {"METHYLBENZENE"};
        auto& num = src.indexes[2].keys;
        for (long r = 0; r < n; ++r) num[r] = {std::to_string(10 * r)};
        qvx::AllocBits(0, n);
        qvx::SetBits(0, 0, n - 1);
        qvx::AllocBits(2, n);
        qvx::CopyBits(2, qvx::GetBitsHandle(0), 1);
    }
    long Run(std::string row, int connector = 0, long* total = nullptr) {
        long t = -2;
        long r = qvx::runsearchrow(nullptr, row, plan, connector, &t, src);
        if (total) *total = t;
        return r;
    }
    int Box() {
        // The message number of the only box shown, 0 none, -1 several, -2
        // a box that is no numbered message.
        const auto& shown = host.get().messages;
        EXPECT_EQ(host.get().boxes.size(), shown.size()) << "every box reaches the message sink";
        if (shown.empty()) return 0;
        if (shown.size() > 1) return -1;
        return shown[0].kind == qvx::kMessageError ? shown[0].number : -2;
    }
    Fixture(const Fixture&) = delete;
};

struct FoldCase {
    const char* row;
    int edition;
    int index;  // the row's index
    Records want;
    int message;  // 0: the row succeeds
};

TEST(RowSearch, FoldTable) {
    const std::string range = qvx::rewriteranges(nullptr, "30 - 60");
    const std::string rangeOr = qvx::rewriteranges(nullptr, "30 - 40 OR water");
    const FoldCase cases[] = {
        {"acid", 1, 0, {0, 2, 10}, 0},
        {"ACID or benzene", 1, 0, {0, 1, 2, 10}, 0},
        {"acid NOT \"nitric acid\"", 1, 0, {0, 2}, 0},
        // no precedence: (a OR b) AND c, and a AND b OR c is (a AND b) OR c
        {"benzene OR acid AND \"benzoic acid\"", 1, 0, {2}, 0},
        {"acid AND \"benzoic acid\" OR water", 1, 0, {2, 9}, 0},
        {"water OR acid AND \"benzoic acid\"", 1, 0, {2}, 0},
        {"benz*", 1, 0, {1, 2, 7, 11}, 0},
        {"*anol", 1, 0, {5, 6}, 0},
        {"acid AND (benz* OR \"nitric acid\")", 1, 0, {2, 10}, 0},
        {"(benz* OR water) NOT benzene", 1, 0, {2, 7, 9, 11}, 0},
        {"water OR (benz* NOT benzene)", 1, 0, {2, 7, 9, 11}, 0},
        {"acid AND (benz* OR \"nitric acid\")", 2, 0, {}, 10},
        {"acid AND (benz* OR \"nitric acid\")", 3, 0, {}, 10},
        {"(acid OR water)", 2, 0, {0, 2, 9, 10}, 0},
        {"acid AND (water OR (benzene))", 1, 0, {}, 10},
        {range.c_str(), 1, 2, {3, 4, 5, 6}, 0},
        {">= 100", 1, 2, {10, 11}, 0},
        {"< 20 OR 110", 1, 2, {0, 1, 11}, 0},
        {rangeOr.c_str(), 1, 2, {3, 4}, 0},
    };
    for (const FoldCase& c : cases) {
        Fixture f;
        f.plan.nEdition = c.edition;
        f.plan.aIndex[0] = c.index;
        long total = 0;
        long r = f.Run(c.row, 0, &total);
        if (c.message) {
            EXPECT_EQ(-1, r) << c.row;
            EXPECT_EQ(c.message, f.Box()) << c.row;
            EXPECT_EQ(0u, qvx::bSearchValid) << c.row;
            continue;
        }
        ASSERT_EQ(0, f.Box()) << c.row;
        EXPECT_EQ(long(c.want.size()), r) << c.row;
        EXPECT_EQ(c.want, ListRecords(2)) << c.row;
        EXPECT_EQ(long(c.want.size()), total) << c.row;
        EXPECT_EQ(1u, qvx::bSearchValid) << c.row;
        EXPECT_TRUE(f.src.open.empty()) << c.row;
        EXPECT_EQ(0, qvx::GetBitsSize(7) + qvx::GetBitsSize(9) + qvx::GetBitsSize(10) +
                         qvx::GetBitsSize(12))
            << "work lists left behind: " << c.row;
    }
}

// A range after OR or NOT combines by that operator, not by the AND the
// rewrite writes between its bounds.
TEST(RowSearch, RangeFoldsByTheOperatorBeforeIt) {
    struct {
        const char* typed;
        Records want;
    } cases[] = {
        {"0 OR 30 - 50", {0, 3, 4, 5}},
        {">= 100 NOT 100 - 105", {11}},
        {"30 - 50 NOT 40", {3, 5}},
        {"110 OR 10 - 20 OR 0", {0, 1, 2, 11}},
        {"0 AND 0 - 50", {0}},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.plan.aIndex[0] = 2;
        f.Run(qvx::rewriteranges(nullptr, c.typed));
        EXPECT_EQ(c.want, ListRecords(2)) << c.typed;
    }
}

TEST(RowSearch, IndexesOfAFieldAreOred) {
    Fixture f;
    f.plan.aIndex[0] = 0;
    f.plan.aIndex[1] = 1;
    f.plan.aIndex[2] = 2;
    f.plan.nIndexes = 3;
    f.src.indexes[2].keys[8] = {"ALCOHOL"};
    long total = 0;
    qvx::nRowTerms = 0;
    EXPECT_EQ(3, f.Run("alcohol", 0, &total));
    EXPECT_EQ((Records{5, 7, 8}), ListRecords(2));
    EXPECT_EQ(3, total);
    EXPECT_EQ(3, qvx::nRowTerms) << "terms times indexes";
    EXPECT_EQ(3, qvx::nRowTermsDone);
    // The list of indexes ends at the first -1.
    Fixture g;
    g.plan.aIndex[0] = 0;
    g.plan.aIndex[1] = -1;
    g.plan.aIndex[2] = 1;
    g.plan.nIndexes = 3;
    EXPECT_EQ(1, g.Run("alcohol"));
}

// A row over names and synonyms: AND and OR stay within each index, but
// the operand of a NOT (a term or a group) is looked up in every index of
// the row, so a record with a synonym that matches it is left out. A group
// matches within one index, as a whole.
TEST(RowSearch, NotExcludesByEveryIndexOfTheRow) {
    const struct {
        const char* row;
        Records want;
    } cases[] = {
        {"ethanol NOT spirit", {}},                        // Ethanol's synonym is Spirit
        {"ethanol NOT (spirit OR aqua)", {}},
        {"ethanol NOT (spirit AND alcohol)", {}},          // both synonyms of Ethanol
        {"ethanol NOT (spirit AND ethanol)", {5}},         // no one name is both
        {"ethanol NOT water", {5}},
        {"acid NOT aqua", {0, 2, 10}},
        {"ethanol AND spirit", {}},                        // AND within one index
        {"water OR aqua", {9}},
        {"benz* NOT methylbenzene NOT benzene", {2, 7, 11}},
        {"(ethanol OR water) NOT aqua", {5}},
        {"ethanol NOT (ethanol NOT spirit)", {}},          // no name is Spirit: the group holds Ethanol
    };
    for (const auto& c : cases) {
        Fixture f;
        f.plan.aIndex[0] = 0;
        f.plan.aIndex[1] = 1;
        f.plan.nIndexes = 2;
        EXPECT_GE(f.Run(c.row), 0) << c.row;
        EXPECT_EQ(c.want, ListRecords(2)) << c.row;
        EXPECT_EQ(0, f.Box()) << c.row;
    }
}

TEST(RowSearch, ConnectorsFoldRowsIntoTheResult) {
    Fixture f;
    long total = 0;
    EXPECT_EQ(3, f.Run("acid", 0, &total));  // the first row: subset AND row
    EXPECT_EQ(3, total);
    EXPECT_EQ(4, f.Run("benz*", 1, &total));
    EXPECT_EQ((Records{0, 1, 2, 7, 10, 11}), ListRecords(2));
    EXPECT_EQ(6, total);
    EXPECT_EQ(1, f.Run("benzene", 2, &total));
    EXPECT_EQ((Records{0, 2, 7, 10, 11}), ListRecords(2));
    EXPECT_EQ(4, f.Run("benz*", 0, &total));
    EXPECT_EQ((Records{2, 7, 11}), ListRecords(2));
    EXPECT_EQ(3, total);
    EXPECT_EQ(2, qvx::nWhichList);
}

TEST(RowSearch, TermsStartFromTheSubset) {
    Fixture f;
    qvx::ClearBits(0, 0, 11, 0);
    qvx::SetBits(0, 0, 5);
    qvx::CopyBits(2, qvx::GetBitsHandle(0), 1);
    EXPECT_EQ(3, f.Run("acid OR benzene NOT benzene OR toluene NOT water"));
    EXPECT_EQ((Records{0, 2, 3}), ListRecords(2));
    Fixture g;
    qvx::ClearBits(0, 0, 11, 0);
    qvx::SetBits(0, 6, 11);
    qvx::CopyBits(2, qvx::GetBitsHandle(0), 1);
    g.plan.aIndex[0] = 2;
    g.Run(qvx::rewriteranges(nullptr, "0 - 80 OR water"));
    EXPECT_EQ((Records{6, 7, 8}), ListRecords(2));
}

TEST(RowSearch, ProximityActsAsAnd) {
    Fixture f;
    f.src.indexes[0].keys[0].push_back("PURE");
    f.src.indexes[0].keys[2].push_back("PURE");
    f.src.indexes[0].keys[4].push_back("PURE");
    f.plan.bFullText = 1;
    EXPECT_EQ(2, f.Run("acid NTW5 pure"));
    EXPECT_EQ(5, qvx::nProximityDistance);
    Fixture g;
    EXPECT_EQ(-1, g.Run("acid NTW5 \"pure\""));  // not full text: error 12, row has quotes
    EXPECT_EQ(12, g.Box());
}

TEST(RowSearch, AlternativeIndex) {
    struct {
        const char* term;
        int left, right;
        Records want;
        size_t lookups;
    } cases[] = {
        {"water", 0, 0, {9}, 1},           // hits in the first index: no second lookup
        {"aqua", 0, 0, {9}, 2},            // none: the alternative's hits
        {"*benzene", 0, 0, {1}, 1},
        {"*benzene", 1, 0, {1, 3}, 2},     // left truncation asks for both
        {"alco*", 0, 1, {5, 7}, 2},        // right truncation asks for both
        {"alco*", 1, 0, {7}, 1},
        {"nothing", 1, 1, {}, 2},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.src.indexes[0].nAlternative = 1;
        f.plan.bAltLeftTrunc = c.left;
        f.plan.bAltRightTrunc = c.right;
        f.Run(c.term);
        EXPECT_EQ(c.want, ListRecords(2)) << c.term;
        EXPECT_EQ(c.lookups, f.src.looked.size()) << c.term;
        EXPECT_TRUE(f.src.open.empty()) << c.term;
        EXPECT_EQ(0, qvx::GetBitsSize(12)) << c.term;
    }
    // Inside a row the alternative's hits take the term's place in the fold.
    Fixture f;
    f.src.indexes[0].nAlternative = 1;
    f.Run("acid OR aqua OR spirit");
    EXPECT_EQ((Records{0, 2, 5, 9, 10}), ListRecords(2));
    // The alternative cannot be opened: message 185, the row fails once.
    Fixture g;
    g.src.indexes[0].nAlternative = 1;
    g.src.indexes[1].openResult = 0;
    EXPECT_EQ(-1, g.Run("aqua"));
    EXPECT_EQ(185, g.Box());
    EXPECT_EQ(0, qvx::GetBitsSize(12));
    EXPECT_TRUE(g.src.open.empty());
}

// A range with no hits is looked up again as a range in the alternative,
// not as its upper bound alone.
TEST(RowSearch, AlternativeKeepsRangesAndSigns) {
    Fixture f;
    f.src.indexes[0].nAlternative = 2;
    f.Run(qvx::rewriteranges(nullptr, "30 - 50"));
    EXPECT_EQ((Records{3, 4, 5}), ListRecords(2));
    Fixture g;
    g.src.indexes[0].nAlternative = 2;
    g.Run("> 100");
    EXPECT_EQ((Records{11}), ListRecords(2));
}

// An index without postings files serves its terms from term lookup's list.
TEST(RowSearch, DirectModeIndexServes) {
    Fixture f;
    f.src.indexes[0].bQuick = 0;
    EXPECT_EQ(4, f.Run("acid OR benzene"));
    EXPECT_EQ((Records{0, 1, 2, 10}), ListRecords(2));
    Fixture g;
    g.src.indexes[0].bQuick = 0;
    qvx::ClearBits(0, 0, 11, 0);
    qvx::SetBits(0, 1, 11);
    qvx::CopyBits(2, qvx::GetBitsHandle(0), 1);
    EXPECT_EQ(2, g.Run("acid")) << "the subset holds in direct mode too";
}

TEST(RowSearch, TooManyTermsIsRefused) {
    std::string row = "t0";
    for (int i = 1; i < qvx::kMaxRowTermInfo; ++i) row += " OR t" + std::to_string(i);
    Fixture f;
    EXPECT_EQ(0, f.Run(row));
    EXPECT_EQ(0, f.Box());
    row += " OR water";
    Fixture g;
    EXPECT_EQ(-1, g.Run(row));
    EXPECT_EQ(qvx::kMsgTooManyTerms, g.Box());
    EXPECT_EQ(size_t(qvx::kMaxRowTermInfo), g.src.looked.size());
    EXPECT_TRUE(g.src.open.empty());
}

// A range looked up again in the alternative takes the place of both its
// bounds' term records, so a row within the limit stays within it.
TEST(RowSearch, AlternativeRangeStaysWithinTheTermLimit) {
    std::string row = "t0";
    for (int i = 1; i < qvx::kMaxRowTermInfo - 2; ++i) row += " OR t" + std::to_string(i);
    row += " OR 1000 - 2000";
    Fixture f;
    f.src.limitTerms = 1;
    f.plan.aIndex[0] = 2;
    f.src.indexes[2].nAlternative = 0;
    f.src.indexes[0].keys[3].push_back("1500");
    EXPECT_EQ(1, f.Run(qvx::rewriteranges(nullptr, row)));
    EXPECT_EQ(0, f.Box());
    EXPECT_EQ((Records{3}), ListRecords(2));
}

TEST(RowSearch, FailuresShowOneMessage) {
    {
        Fixture f;
        f.src.indexes[0].openResult = 0;
        EXPECT_EQ(-1, f.Run("water"));
        EXPECT_EQ(185, f.Box());
        EXPECT_EQ(0u, qvx::bSearchValid);
    }
    {
        Fixture f;
        f.src.indexes[0].openResult = -1;  // postings file of split keys
        EXPECT_EQ(-1, f.Run("water"));
        EXPECT_EQ(0, f.Box());
    }
    {
        Fixture f;
        f.src.failUnravel = 1;
        EXPECT_EQ(-1, f.Run("water"));
        EXPECT_EQ(3, f.Box());
        EXPECT_TRUE(f.src.open.empty());
    }
    {
        Fixture f;
        f.src.failLookup = 1;  // refused without a message: the general one
        EXPECT_EQ(-1, f.Run("water"));
        EXPECT_EQ(3, f.Box());
    }
    {
        Fixture f;
        EXPECT_EQ(-1, f.Run("water OR " + std::string(1024, 'x')));
        EXPECT_EQ(11, f.Box());
        EXPECT_EQ((Records(ListRecords(0))), ListRecords(2)) << "list 2 untouched";
    }
    {
        Fixture f;
        EXPECT_EQ(1, f.Run("water OR " + std::string(1023, 'x')));
    }
}

TEST(RowSearch, ProgressAfterEveryTerm) {
    static int calls;
    static int half;
    calls = 0;
    qvx::pfnRowProgress = [](void*) {
        ++calls;
        half = qvx::bThermometerHalf;
    };
    Fixture f;
    f.plan.aIndex[1] = 1;
    f.plan.nIndexes = 2;
    f.Run("acid OR water AND benz*");
    qvx::pfnRowProgress = nullptr;
    EXPECT_EQ(6, calls);
    EXPECT_EQ(1, half);
    EXPECT_EQ(6, qvx::nRowTerms);
    EXPECT_EQ(6, qvx::nRowTermsDone);
}

}  // namespace

namespace {

// A language whose AND word is not "AND": ranges still work.
class GermanHost : public qvx::PortableHost {
public:
    bool LoadLangString(int id, std::string& out) override {
        if (id == 1125) {
            out = "UND";
            return true;
        }
        return PortableHost::LoadLangString(id, out);
    }
};

TEST(RowSearch, RangesInAnotherLanguage) {
    Fixture f;
    GermanHost german;
    qvx::Host* old = qvx::SetHost(&german);
    f.plan.aIndex[0] = 2;
    std::string row = qvx::rewriteranges(nullptr, "30 - 50 UND 40");
    long r = f.Run(row);
    qvx::SetHost(old);
    EXPECT_EQ(std::string::npos, row.find("AND"));
    EXPECT_EQ(1, r);
    EXPECT_EQ((Records{4}), ListRecords(2));
    EXPECT_TRUE(german.boxes.empty());
}

}  // namespace

namespace {

// Edition 2: a row on the reference index marks the search as a reference
// search; a title search with wildcards there is refused by the check.
TEST(RowSearch, ReferenceIndexOfEdition2) {
    Fixture f;
    f.plan.nEdition = 2;
    f.plan.nRefIndex = 0;
    qvx::bRefSearch = 0;
    EXPECT_EQ(1, f.Run("water"));
    EXPECT_EQ(1u, qvx::bRefSearch);
    Fixture g;
    g.plan.nEdition = 2;
    g.plan.nRefIndex = 1;
    qvx::bRefSearch = 0;
    g.Run("water");
    EXPECT_EQ(0u, qvx::bRefSearch) << "another index";
    Fixture h;
    h.plan.nEdition = 2;
    h.plan.nRefIndex = 0;
    EXPECT_EQ(-1, h.Run("TITL=benz*"));
    ASSERT_EQ(1u, h.host->boxes.size());
    EXPECT_EQ(std::string(qvx::LangString(12)), h.host->boxes[0].text);
    ASSERT_EQ(1u, h.host->messages.size());
    EXPECT_EQ(qvx::kMessageQuestion, h.host->messages[0].kind);
    EXPECT_EQ(12, h.host->messages[0].number);
    EXPECT_TRUE(h.src.looked.empty());
    EXPECT_EQ(0u, qvx::bSearchValid);
}

}  // namespace

namespace {

// The syntax cases end to end: what is looked up, what is found, what is said.
TEST(RowSearch, SyntaxCasesEndToEnd) {
    struct Case {
        std::string row;
        int edition, index, fullText;
        std::vector<std::string> looked;  // "index:term" in order
        Records want;
        int message;     // 0: none shown
        int terms = -1;  // steps of the progress bar (nRowTerms), -1 not checked
    };
    const std::string range = qvx::rewriteranges(nullptr, "10 - 20");
    const Case cases[] = {
        // two words: error 12, retried as one phrase, one step of the bar
        {"acetic acid", 1, 0, 0, {"0:\"acetic acid\""}, {0}, 0, 1},
        // a phrase and a word: message 12, not retried
        {"\"acetic acid\" x", 1, 0, 0, {}, {}, 12},
        // the AND word last: error 9, retried
        {"water AND", 1, 0, 0, {"0:\"water AND\""}, {}, 0},
        // odd parentheses: message 4, nothing looked up
        {"(water", 1, 0, 0, {}, {}, 4},
        // a range: its two bounds, one term
        {range, 1, 2, 0, {"2:10", "2:20"}, {1, 2}, 0},
        // a hyphen without blanks is part of the word
        {"a-b", 1, 0, 0, {"0:a-b"}, {}, 0},
        // a group in edition 1; message 10 in edition 2; a whole-row pair is no group
        {"benzene OR (water OR acid)", 1, 0, 0, {"0:benzene", "0:water", "0:acid"}, {0, 1, 2, 9, 10}, 0},
        {"benzene OR (water OR acid)", 2, 0, 0, {"0:benzene"}, {}, 10},
        {"(water OR acid)", 2, 0, 0, {"0:water", "0:acid"}, {0, 2, 9, 10}, 0},
        // no precedence: (a OR b) AND c
        {"benzene OR acid AND \"benzoic acid\"", 1, 0, 0,
         {"0:benzene", "0:acid", "0:\"benzoic acid\""}, {2}, 0},
        // proximity on a full-text index combines like AND; elsewhere error 12 and the phrase
        {"acid NTW5 benzoic*", 1, 0, 1, {"0:acid", "0:benzoic*"}, {2}, 0},
        {"acid NTW5 benzoic*", 1, 0, 0, {"0:\"acid NTW5 benzoic*\""}, {}, 0},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.plan.nEdition = c.edition;
        f.plan.aIndex[0] = c.index;
        f.plan.bFullText = c.fullText;
        long r = f.Run(c.row);
        EXPECT_EQ(c.looked, f.src.looked) << c.row;
        EXPECT_EQ(c.message, f.Box()) << c.row;
        if (c.terms >= 0) {
            EXPECT_EQ(c.terms, qvx::nRowTerms) << c.row;
        }
        if (c.message) {
            EXPECT_EQ(-1, r) << c.row;
            EXPECT_EQ(0u, qvx::bSearchValid) << c.row;
        } else {
            EXPECT_EQ(c.want, ListRecords(2)) << c.row;
            EXPECT_EQ(long(c.want.size()), r) << c.row;
        }
    }
}

}  // namespace
