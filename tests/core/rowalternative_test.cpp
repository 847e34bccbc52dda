// Rows over an index and its alternative index: the sample's Name row
// (names and synonyms) with the synonyms' alternative set to the names,
// and the generated set's Any code row (CODE, whose alternative is CODE2,
// and CODE2).
// An alternative inside the row adds nothing to a row of ORs and NOTs
// (each term's records in the other index are ORed in anyway), so every
// such row must answer as without it, and none may fail.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "builtset.h"
#include "support/vubit.h"
#include "testutil.h"
#include "textdb/dbopen.h"
#include "tools/lib/searchset.h"

namespace {

using Records = std::vector<long>;
using Rows = std::vector<std::pair<int, std::string>>;  // connector, text

// The rows in the Name row one after another, each folded by its
// connector: list 2's records, or -1 alone when a row fails.
Records SearchRows(const Rows& rows, std::vector<int>* messages) {
    qvxtest::ScopedPortableHost h;
    qvx::initsearchresult(qvx::kBitsSubset);
    Records r;
    for (const auto& row : rows) {
        std::string text = qvx::rewriteranges(nullptr, row.second);
        long total = 0;
        if (qvx::runsearchline(nullptr, text, 1, row.first, &total, 0, 0) < 0) r = {-1};
    }
    for (const auto& m : h->messages) messages->push_back(m.number);
    if (!r.empty()) return r;
    for (long b = qvx::NextSetBit(qvx::kBitsText, 0); b >= 0; b = qvx::NextSetBit(qvx::kBitsText, b + 1))
        r.push_back(b);
    return r;
}

std::string WithSynonymAlternative(std::string qds) {
    const std::string head = "[index SYNS]\n";
    const size_t at = qds.find(head);
    EXPECT_NE(std::string::npos, at);
    if (at != std::string::npos) qds.insert(at + head.size(), "alternative = NAME\n");
    return qds;
}

TEST(RowAlternative, NotChainsAndGroupsAnswerAsWithoutTheAlternative) {
    // Opening the set writes preferences: into the host's WIN.INI.
    qvxtest::ScopedPortableHost opened;
    const char* const texts[] = {
        "benz* not benzene or toluene",
        "x not y not z",
        "benz* not zzz not toluene",
        "(benz* not benzene) or phenol",
        "phenol not benzene and *",
        "benz* not (benzene or toluene)",
        "benz* not (zzz or benzol) not toluene",
        "zzz or benz* not benzol",
        "benzol not benzene",
        "benzol or zzz not (zzz)",
        "(zzz not benzene) or (phenol or toluene not zzz)",
        "benz* not (zzz not benzene)",
        "zzz",
        "benzol",
    };
    std::vector<Rows> searches;
    for (const char* t : texts) {
        searches.push_back({{0, t}});
        // After a row, by each connector; and a row after it.
        for (int c : {0, 1, 2}) searches.push_back({{0, "benz* or phenol"}, {c, t}});
        searches.push_back({{0, t}, {2, "toluene not zzz"}});
    }
    const std::string qds = qvxtest::ReadFile(qvxtest::SourcePath("tools/sample/compounds.qds"));
    qvxtools::BuiltDataSet plain = qvxtest::BuildSet(qds);
    qvxtools::BuiltDataSet alt = qvxtest::BuildSet(WithSynonymAlternative(qds), "/alt");

    std::vector<Records> want;
    qvxtest::OpenIn(plain, qvxtest::SearchMode::Postings);
    ASSERT_EQ(-1, qvx::DbSpec.aIndex[1].nAlternativeIndex);
    for (const Rows& s : searches) {
        std::vector<int> messages;
        want.push_back(SearchRows(s, &messages));
        ASSERT_NE(Records{-1}, want.back()) << s.back().second;
    }
    EXPECT_EQ(11u, want[0].size());
    for (qvxtest::SearchMode mode : {qvxtest::SearchMode::Postings, qvxtest::SearchMode::Direct}) {
        // Under Windows an open set's files cannot be removed for the direct trees.
        qvx::closetextdataset();
        qvxtest::OpenIn(alt, mode);
        ASSERT_EQ(0, qvx::DbSpec.aIndex[1].nAlternativeIndex);
        for (size_t i = 0; i < searches.size(); ++i) {
            std::vector<int> messages;
            std::string rows;
            for (const auto& r : searches[i]) rows += std::to_string(r.first) + " " + r.second + "; ";
            EXPECT_EQ(want[i], SearchRows(searches[i], &messages)) << qvxtest::SearchModeName(mode) << ": " << rows;
            EXPECT_TRUE(messages.empty()) << qvxtest::SearchModeName(mode) << ": " << rows;
        }
    }
    qvx::closetextdataset();
}

// The generated set's row of CODE and its alternative CODE2, with and
// without the alternative in the data set's spec file.
TEST(RowAlternative, MergedRowOfTheGeneratedSet) {
    // Opening the set writes preferences: into the host's WIN.INI.
    qvxtest::ScopedPortableHost opened;
    const qvxtools::SearchSet set = qvxtools::MakeSearchSet(17, 300);
    const std::string dir = qvxtest::MakeTestDir();
    std::string error;
    ASSERT_TRUE(qvxtools::BuildSearchSet(set, dir, &error)) << error;
    const std::string a = set.records[0].code, b = set.records[1].code, c = set.records[2].code;
    const std::string x = set.records[3].code2, y = set.records[4].code2;  // in CODE2 only
    const std::string rows[] = {
        a + " not " + b + " or " + x,
        "K0 not K00 not K000",
        a + " not K0 not " + x,
        "(K1* not " + a + ") or " + x,
        x + " not " + a + " and *",
        "K1* not (" + b + " or " + x + ") not " + y,
        "K0 or " + x + " not " + a,
        x + " not (K0 not " + y + ")",
        "(" + x + " or " + a + ") not (" + y + " or K0)",
        x + " or " + y + " not K5*",
        "K0",
    };
    const int kAnyCode = 6;
    auto run = [&](std::vector<Records>* out, bool compare) {
        size_t i = 0;
        for (const std::string& row : rows) {
            for (int connector : {-1, 0, 1, 2}) {
                qvxtest::ScopedPortableHost h;
                qvx::initsearchresult(qvx::kBitsSubset);
                long total = 0;
                if (connector >= 0) {
                    std::string first = "K2* or K6*";
                    ASSERT_GE(qvx::runsearchline(nullptr, first, kAnyCode, 0, &total, 0, 0), 0);
                }
                std::string text = qvx::rewriteranges(nullptr, row);
                Records r;
                if (qvx::runsearchline(nullptr, text, kAnyCode, connector < 0 ? 0 : connector, &total, 0, 0) < 0)
                    r = {-1};
                for (long n = qvx::NextSetBit(qvx::kBitsText, 0); r.empty() && n >= 0;
                     n = qvx::NextSetBit(qvx::kBitsText, n + 1))
                    r.push_back(n);
                if (compare) {
                    EXPECT_EQ((*out)[i], r) << connector << " " << row;
                    EXPECT_TRUE(h->messages.empty()) << connector << " " << row;
                } else {
                    out->push_back(r);
                }
                ++i;
            }
        }
    };
    ASSERT_TRUE(qvx::loadengineinit(dir + "/gen.ini"));
    ASSERT_EQ(1, qvx::opentextdataset());
    ASSERT_EQ(qvxtools::kSetCode2, qvx::DbSpec.aIndex[qvxtools::kSetCode].nAlternativeIndex);
    std::vector<Records> with;
    run(&with, false);
    qvx::closetextdataset();
    EXPECT_FALSE(with[0].empty());
    EXPECT_FALSE(with[12].empty());

    // The spec file without the alternative.
    const std::string spc = dir + "/gen.spc";
    std::string text = qvxtest::ReadFile(spc);
    const size_t at = text.find("[ALTERNATIVEINDEX]");
    ASSERT_NE(std::string::npos, at);
    text.replace(at, 18, "[UNUSED]");
    qvxtest::WriteFile(spc, text);
    ASSERT_TRUE(qvx::loadengineinit(dir + "/gen.ini"));
    ASSERT_EQ(1, qvx::opentextdataset());
    ASSERT_EQ(-1, qvx::DbSpec.aIndex[qvxtools::kSetCode].nAlternativeIndex);
    run(&with, true);
    qvx::closetextdataset();
}

}  // namespace
