// Comparisons and ranges on numeric indexes (decimals, offset integers,
// right-justified digits) through search rows and the query language: a
// bound is compared with its value as typed, a range written high to low
// searches the range it names, a bound that is no number is refused with
// message 198, and quotes around nothing fail the row.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "builtset.h"
#include "support/resource.h"
#include "support/vubit.h"
#include "textdb/querypane.h"

namespace {

using Records = std::vector<long>;
using Mode = qvxtest::SearchMode;

const char kSet[] =
    "[dataset]\nbase = nr\ntype = wyl-talvo\nindexes = yes\n"
    "[index MW]\nsizes = 10 1 1\ntype = FP02\nindexkeysize = 10\n"
    "[index YEAR]\nsizes = 6 1 1\ntype = S019\nindexkeysize = 6\n"
    "[mask search 1 ini]\nrow MW : Weight\nrow YEAR : Year\n"
    "[record]\nMW = 78.11\nYEAR = 85\n"
    "[record]\nMW = 100.5\nYEAR = 90\n"
    "[record]\nMW = 105\nYEAR = 95\n"
    "[record]\nMW = 110\nYEAR = 99\n"
    "[record]\nMW = 18.02\nYEAR = 101\n"
    "[record]\nMW = 250\nYEAR = 120\n";

TEST(NumericRanges, ReversedRangesAndBoundsThatAreNoNumbers) {
    // Opening the set writes preferences: into the host's WIN.INI.
    qvxtest::ScopedPortableHost opened;
    struct Case {
        int row;
        const char* text;
        Records want;     // {-1}: the row fails with message 198
        const char* bad = "";  // the bound message 198 names
    } cases[] = {
        {1, "100 - 110", {1, 2, 3}},
        {1, "110 - 100", {1, 2, 3}},
        {1, "110.0 - 100.5", {1, 2, 3}},
        {1, "18.02 - 18.02", {4}},
        {1, "300 - 200", {5}},
        {1, "300 - 260", {}},
        {1, ">=105", {2, 3, 5}},
        {1, "abc - def", {-1}, "abc"},
        {1, "100 - def", {-1}, "def"},
        {1, "<abc", {-1}, "abc"},
        {1, ">=1e", {-1}, "1e"},
        {2, "95 - 85", {0, 1, 2}},
        {2, "85 - 95", {0, 1, 2}},
        {2, "120 - 100", {4, 5}},
        {2, "<ninety", {-1}, "ninety"},
    };
    for (Mode mode : {Mode::Postings, Mode::Direct}) {
        qvxtools::BuiltDataSet b = qvxtest::BuildSet(kSet);
        qvxtest::OpenIn(b, mode);
        for (const Case& c : cases) {
            qvxtest::ScopedPortableHost h;
            EXPECT_EQ(c.want, qvxtest::SearchRow(c.text, c.row)) << qvxtest::SearchModeName(mode) << ": " << c.text;
            if (c.want == Records{-1}) {
                ASSERT_EQ(1u, h->messages.size()) << c.text;
                EXPECT_EQ(198, h->messages[0].number) << c.text;
                EXPECT_EQ(std::string(qvx::LangString(298)) + " " + c.bad, h->messages[0].text);
            } else {
                EXPECT_TRUE(h->messages.empty()) << c.text << ": " << h->messages.front().text;
            }
        }
        qvx::closetextdataset();
    }
}

// Numbers with more decimals than their index, decimals on indexes of
// whole numbers, and digits longer than the key: each row and query is
// checked against the stored values compared as numbers.
const char kBounds[] =
    "[dataset]\nbase = nb\ntype = wyl-talvo\nindexes = yes\n"
    "[index MP]\nsizes = 8 1 1\ntype = FP01\nindexkeysize = 8\n"
    "[index MW]\nsizes = 10 1 1\ntype = FP02\nindexkeysize = 10\n"
    "[index VOL]\nsizes = 4 1 1\ntype = N\nindexkeysize = 4\n"
    "[index YEAR]\nsizes = 6 1 1\ntype = N\nindexkeysize = 6\n"
    "[index NAME]\nsizes = 20 1 1\ntype = N\n"
    "[mask search 1 ini]\nrow MP : Melting point\nrow MW : Weight\nrow VOL : Volume\nrow YEAR : Year\n"
    "row NAME : Name\n"
    "[mask search 2 ini]\nrow MP : MP\nrow MW : MW\nrow VOL : VOL\nrow YEAR : YEAR\nrow NAME : NAME\n"
    "[record]\nMP = 88.9\nMW = 150.21\nVOL = 1\nYEAR = 1984\nNAME = ETHANOL\n"
    "[record]\nMP = 89.0\nMW = 150.22\nVOL = 2\nYEAR = 1985\nNAME = METHANOL\n"
    "[record]\nMP = 89.1\nMW = 150.23\nVOL = 3\nYEAR = 1986\nNAME = PROPANOL\n"
    "[record]\nMP = 117.2\nMW = 18.02\nVOL = 6\nYEAR = 1990\nNAME = BENZENE\n"
    "[record]\nMP = 117.1\nMW = 78.11\nVOL = 4\nYEAR = 2001\nNAME = TOLUENE\n"
    "[record]\nMP = 117.3\nMW = 99.99\nVOL = 5\nYEAR = 1\nNAME = PHENOL\n";

struct Field {
    const char* index;    // caption in the query language
    int row;              // search mask 1 row
    int decimals;         // what the index keeps
    const char* values[6];  // per record, as written in the data set
};
const Field kFields[] = {
    {"MP", 1, 1, {"88.9", "89.0", "89.1", "117.2", "117.1", "117.3"}},
    {"MW", 2, 2, {"150.21", "150.22", "150.23", "18.02", "78.11", "99.99"}},
    {"VOL", 3, 0, {"1", "2", "3", "6", "4", "5"}},
    {"YEAR", 4, 0, {"1984", "1985", "1986", "1990", "2001", "1"}},
};

// A decimal text in ten-thousandths.
long long Exact(const std::string& text) {
    size_t dot = text.find('.');
    std::string whole = text.substr(0, dot), frac = dot == std::string::npos ? "" : text.substr(dot + 1);
    frac = (frac + "0000").substr(0, 4);
    return std::atoll(whole.c_str()) * 10000 + std::atoll(frac.c_str());
}

// What the index holds of a value: the builder's rounding to its decimals.
long long Stored(const std::string& text, int decimals) {
    long long unit = 1;
    for (int i = decimals; i < 4; ++i) unit *= 10;
    return (Exact(text) + unit / 2) / unit * unit;
}

std::string Text(long long v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld.%04lld", v / 10000, v % 10000);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s += '0';
    return s;
}

Records Model(const Field& f, const std::string& op, long long a, long long b = 0) {
    Records r;
    for (long i = 0; i < 6; ++i) {
        long long v = Stored(f.values[i], f.decimals);
        bool take = op == ">" ? v > a : op == ">=" ? v >= a : op == "<" ? v < a : op == "<=" ? v <= a
                  : op == "-" ? v >= std::min(a, b) && v <= std::max(a, b) : v == Stored(Text(a), f.decimals);
        if (take) r.push_back(i);
    }
    return r;
}

Records Query(const std::string& q) {
    if (qvx::RunCmdLineQuery(q) != 1) return {-1};
    Records r;
    for (long b = qvx::NextSetBit(qvx::kBitsText, 0); b >= 0; b = qvx::NextSetBit(qvx::kBitsText, b + 1))
        r.push_back(b);
    return r;
}

TEST(NumericBounds, ComparedWithTheValueAsTyped) {
    qvxtest::ScopedPortableHost opened;
    struct Bound {
        const char* op;
        long long a, b;  // ten-thousandths
    };
    std::vector<std::pair<const Field*, Bound>> cases;
    for (const Field& f : kFields) {
        // One step below the index's precision, and half a unit (which
        // rounds onto the value as a key).
        long long unit = f.decimals == 1 ? 1000 : f.decimals == 2 ? 100 : 10000;
        long long near = unit * 4 / 10, half = unit / 2;
        for (const char* v : f.values) {
            long long s = Stored(v, f.decimals);
            for (Bound b : {Bound{">", s - near, 0}, Bound{">=", s - near, 0}, Bound{"<", s + near, 0},
                            Bound{"<=", s - half, 0}, Bound{">", s + half, 0}, Bound{"-", s - near, s + near},
                            Bound{"-", s + near, s - near}, Bound{"=", s, 0}})
                cases.push_back({&f, b});
        }
    }
    for (Mode mode : {Mode::Postings, Mode::Direct}) {
        qvxtools::BuiltDataSet built = qvxtest::BuildSet(kBounds);
        qvxtest::OpenIn(built, mode);
        for (const auto& c : cases) {
            const Field& f = *c.first;
            const Bound& b = c.second;
            const std::string op = b.op;
            std::string row = op == "-" ? Text(b.a) + " - " + Text(b.b) : op == "=" ? Text(b.a) : op + Text(b.a);
            std::string query = op == "-" ? std::string(f.index) + " >= " + Text(std::min(b.a, b.b)) + " AND " +
                                                f.index + " <= " + Text(std::max(b.a, b.b))
                                          : std::string(f.index) + " " + op + " " + Text(b.a);
            // Exact values on whole-number indexes are typed as digits.
            if (op == "=" && f.decimals == 0) row = std::to_string(b.a / 10000), query = std::string(f.index) + " = " + row;
            const Records want = Model(f, op, b.a, b.b);
            qvxtest::ScopedPortableHost h;
            EXPECT_EQ(want, qvxtest::SearchRow(row, f.row)) << qvxtest::SearchModeName(mode) << ": " << f.index << " " << row;
            if (mode == Mode::Postings) EXPECT_EQ(want, Query(query)) << query;
            EXPECT_TRUE(h->messages.empty()) << row << ": " << h->messages.front().text;
        }
        qvx::closetextdataset();
    }
}

TEST(NumericBounds, DecimalsAndLongDigitsOnWholeNumberIndexes) {
    qvxtest::ScopedPortableHost opened;
    struct Case {
        int row;
        const char* text;   // a search row
        const char* query;  // the same in the query language
        const char* same;   // the row of whole numbers it equals
    } cases[] = {
        {3, "1 - 2.5", "VOL >= 1 AND VOL <= 2.5", "1 - 2"},
        {3, "2.5 - 1", "VOL <= 2.5 AND VOL >= 1", "1 - 2"},
        {3, "6 - 3.0", "VOL >= 3.0 AND VOL <= 6", "3 - 6"},
        {3, "<=3.0", "VOL <= 3.0", "<=3"},
        {3, ">2.0", "VOL > 2.0", ">2"},
        {3, "<2.5", "VOL < 2.5", "<=2"},
        {4, ">=1985.0", "YEAR >= 1985.0", ">=1985"},
        {4, "<1985.0", "YEAR < 1985.0", "<1985"},
        {4, "<=000000000000000000001", "YEAR <= 000000000000000000001", "<=1"},
        {4, ">000000000000000001985", "YEAR > 000000000000000001985", ">1985"},
    };
    qvxtools::BuiltDataSet built = qvxtest::BuildSet(kBounds);
    qvxtest::OpenIn(built, Mode::Postings);
    for (const Case& c : cases) {
        qvxtest::ScopedPortableHost h;
        const Records want = qvxtest::SearchRow(c.same, c.row);
        ASSERT_FALSE(want.empty()) << c.same;
        EXPECT_EQ(want, qvxtest::SearchRow(c.text, c.row)) << c.text;
        EXPECT_EQ(want, Query(c.query)) << c.query;
        EXPECT_TRUE(h->messages.empty()) << c.text << ": " << h->messages.front().text;
    }
    // An exact decimal on a whole-number index is its rounded number.
    EXPECT_EQ(Query("YEAR = 1985"), Query("YEAR = 1985.0"));
    EXPECT_EQ(Query("MW = 150.22"), Query("MW = 150.2200000000"));
    EXPECT_EQ(Records{1}, Query("MW = 150.22"));
    qvx::closetextdataset();
}

// A text index holding numbers among its texts. In a search row a bound
// with a full stop is text there, compared with the keys as typed (the
// keys of digits alone are right-justified, so they sort first); in the
// query language a value of digits (with a sign or a full stop) is a
// number on every index, keyed as its number rounded and right-justified.
const char kText[] =
    "[dataset]\nbase = nt\ntype = wyl-talvo\nindexes = yes\n"
    "[index TEXT]\nsizes = 10 1 1\ntype = N\nindexkeysize = 10\n"
    "[mask search 1 ini]\nrow TEXT : Text\n"
    "[mask search 2 ini]\nrow TEXT : TEXT\n"
    "[record]\nTEXT = 06\n[record]\nTEXT = 6\n[record]\nTEXT = 3\n[record]\nTEXT = 12\n"
    "[record]\nTEXT = 2.5\n[record]\nTEXT = 1.25\n[record]\nTEXT = 2,4-D\n[record]\nTEXT = 3-OL\n"
    "[record]\nTEXT = ACID\n[record]\nTEXT = -4\n";

TEST(NumericBounds, NumbersOnATextIndex) {
    qvxtest::ScopedPortableHost opened;
    // Keys in order: "3", "6", "06", "12" right-justified, then -4, 1.25,
    // 2,4-D, 2.5, 3-OL, ACID.
    const struct {
        const char* row;
        Records want;
    } rows[] = {
        {"<2.5", {0, 1, 2, 3, 5, 6, 9}},
        {"<=2.5", {0, 1, 2, 3, 4, 5, 6, 9}},
        {">2.5", {7, 8}},
        {">= 2.5", {4, 7, 8}},
        {"< 1.25", {0, 1, 2, 3, 9}},
        {"1.25 - 2.5", {4, 5, 6}},
        {"<6", {2}},
        {">12", {4, 5, 6, 7, 8, 9}},
        {"2.5", {4}},
        {"06", {0}},
    };
    const struct {
        const char* query;
        Records want;
    } queries[] = {
        {"TEXT = 06", {1}},  {"TEXT = 006", {1}}, {"TEXT = 6", {1}},  {"TEXT = 012", {3}},
        {"TEXT = 2.5", {2}}, {"TEXT = 3.0", {2}}, {"TEXT = 1.25", {}}, {"TEXT = -4", {}},
        {"TEXT = 2,4-D", {6}}, {"TEXT < 7", {1, 2}}, {"TEXT <= 2.5", {}}, {"TEXT > 6", {0, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (Mode mode : {Mode::Postings, Mode::Direct}) {
        // Under Windows an open set's files can be neither replaced nor removed.
        qvx::closetextdataset();
        qvxtools::BuiltDataSet built = qvxtest::BuildSet(kText);
        qvxtest::OpenIn(built, mode);
        for (const auto& c : rows) {
            qvxtest::ScopedPortableHost h;
            EXPECT_EQ(c.want, qvxtest::SearchRow(c.row, 1)) << qvxtest::SearchModeName(mode) << ": " << c.row;
            EXPECT_TRUE(h->messages.empty()) << c.row;
        }
        if (mode != Mode::Postings) continue;
        for (const auto& c : queries) {
            qvxtest::ScopedPortableHost h;
            EXPECT_EQ(c.want, Query(c.query)) << c.query;
        }
    }
    qvx::closetextdataset();
}

TEST(NumericBounds, QuotesAroundNothingFailTheRow) {
    qvxtest::ScopedPortableHost opened;
    qvxtools::BuiltDataSet built = qvxtest::BuildSet(kBounds);
    qvxtest::OpenIn(built, Mode::Postings);
    for (int connector : {0, 1, 2}) {
        for (const char* text : {"\"\"", "''", "\"\" OR ethanol", "ethanol AND \"\""}) {
            qvxtest::ScopedPortableHost h;
            qvx::initsearchresult(qvx::kBitsSubset);
            std::string row = qvx::rewriteranges(nullptr, text);
            long total = 0;
            EXPECT_LT(qvx::runsearchline(nullptr, row, 5, connector, &total, 0, 0), 0) << connector << " " << text;
            ASSERT_EQ(1u, h->messages.size()) << connector << " " << text;
            EXPECT_EQ(3, h->messages[0].number) << text;
        }
    }
    qvx::closetextdataset();
}

}  // namespace
