// The generated search set's build: made without its description's text
// and with the records going into the record store one at a time, it must
// give what building the parsed text gives, file for file.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "testutil.h"
#include "tools/lib/dataset.h"
#include "tools/lib/dataset_index.h"
#include "tools/lib/searchset.h"

namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

// Every file of `dir` (by name) with its bytes; the folder is emptied.
Files TakeFiles(const std::string& dir) {
    Files files;
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
        files[e.path().filename().string()] = qvxtest::ReadFile(e.path().string());
    for (const auto& f : files) fs::remove(fs::path(dir) / f.first);
    return files;
}

// The set built the plain way: its description's text parsed and built,
// then the index files of each index.
bool BuildFromText(const qvxtools::SearchSet& set, const std::string& dir, std::string* error) {
    qvxtools::DataSetDescription d;
    qvxtools::BuiltDataSet built;
    if (!qvxtools::ParseDataSet(qvxtools::SearchSetDescription(set), &d, error) ||
        !qvxtools::BuildDataSet(d, dir, &built, error))
        return false;
    for (int i = 0; i < int(d.indexes.size()); ++i) {
        qvxtools::IndexBuildOptions o;
        o.ix = qvxtools::SearchSetKeyIndex(i);
        std::vector<std::vector<std::string>> terms;
        for (const qvxtools::SearchSetRecord& r : set.records) terms.push_back({qvxtools::SearchSetField(r, i)});
        if (!qvxtools::WriteIndexFiles(built.base, i, o, terms, error)) return false;
    }
    return true;
}

TEST(SearchSetBuild, TheDescriptionIsTheParsedText) {
    for (long count : {1L, 7L, 400L}) {
        const qvxtools::SearchSet set = qvxtools::MakeSearchSet(5, count);
        qvxtools::DataSetDescription parsed, made;
        std::string error;
        ASSERT_TRUE(qvxtools::ParseDataSet(qvxtools::SearchSetDescription(set), &parsed, &error)) << error;
        ASSERT_TRUE(qvxtools::SearchSetDataSet(set, &made, &error)) << error;
        EXPECT_EQ(parsed.settings, made.settings);
        ASSERT_EQ(parsed.indexes.size(), made.indexes.size());
        for (size_t i = 0; i < parsed.indexes.size(); ++i) {
            EXPECT_EQ(parsed.indexes[i].name, made.indexes[i].name);
            EXPECT_EQ(parsed.indexes[i].settings, made.indexes[i].settings);
        }
        EXPECT_EQ(parsed.masks.size(), made.masks.size());
        ASSERT_EQ(parsed.records.size(), made.records.size());
        for (size_t r = 0; r < parsed.records.size(); ++r) {
            EXPECT_EQ(parsed.records[r].fields, made.records[r].fields) << "record " << r;
            EXPECT_EQ(parsed.records[r].line, made.records[r].line) << "record " << r;
        }
    }
}

TEST(SearchSetBuild, EveryFileAsTheParsedTextBuildsIt) {
    // Enough records for keys shared by many records and for deeper trees.
    const qvxtools::SearchSet set = qvxtools::MakeSearchSet(2026, 3000);
    const std::string dir = qvxtest::MakeTestDir();
    std::string error;
    ASSERT_TRUE(BuildFromText(set, dir, &error)) << error;
    const Files want = TakeFiles(dir);
    ASSERT_TRUE(qvxtools::BuildSearchSet(set, dir, &error)) << error;
    const Files got = TakeFiles(dir);
    ASSERT_EQ(want.size(), got.size());
    for (const auto& f : want) {
        auto it = got.find(f.first);
        ASSERT_NE(got.end(), it) << f.first;
        EXPECT_TRUE(f.second == it->second) << f.first << " differs";
    }
    EXPECT_GT(want.at("gen.rdt").size(), 3000u * 20);
}

}  // namespace
