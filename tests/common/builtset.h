// Builds a data set from a description into a fresh test folder and reads
// its INIT file, so tests open it like the program does.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testutil.h"
#include "support/vubit.h"
#include "textdb/lookup.h"
#include "textdb/rowsearch.h"
#include "textdb/rowsyntax.h"
#include "textdb/zbtree.h"
#include "tools/lib/dataset.h"

namespace qvxtest {

// With `sub` the set goes into that folder of the test folder made by the
// last BuildSet without one (which is not emptied again).
inline qvxtools::BuiltDataSet BuildSet(const std::string& description, const std::string& sub = "") {
    static std::string last;
    if (sub.empty() || last.empty()) last = MakeTestDir();
    qvxtools::DataSetDescription d;
    std::string error;
    qvxtools::BuiltDataSet built;
    EXPECT_TRUE(qvxtools::ParseDataSet(description, &d, &error)) << error;
    EXPECT_TRUE(qvxtools::BuildDataSet(d, last + sub, &built, &error)) << error;
    return built;
}

// Builds, reads the INIT file and opens the data set; returns opentextdataset's result.
inline int BuildAndOpen(const std::string& description, qvxtools::BuiltDataSet* out = nullptr) {
    qvxtools::BuiltDataSet built = BuildSet(description);
    if (out) *out = built;
    EXPECT_TRUE(qvx::loadengineinit(built.iniFile));
    return qvx::opentextdataset();
}

// A small edition-1 data set with `n` plain indexes F1..Fn and the extra text.
inline std::string SmallSet(int n, const std::string& extra = "", const std::string& type = "wyl-talvo") {
    std::string s = "[dataset]\nbase = t\ntype = " + type + "\n";
    for (int i = 1; i <= n; ++i) s += "[index F" + std::to_string(i) + "]\nsizes = 20 1 1\ntype = N\n";
    return s + extra;
}

// How a built set is searched: its postings files, compressed postings, or
// (Update on, the key trees and postings of index file 0 gone) the direct trees.
enum class SearchMode { Postings, Compressed, Direct };
inline const char* SearchModeName(SearchMode m) {
    return m == SearchMode::Postings ? "postings" : m == SearchMode::Compressed ? "compressed" : "direct";
}

// Opens the built set in `mode` through an INIT file of its own.
inline void OpenIn(const qvxtools::BuiltDataSet& b, SearchMode mode) {
    std::string ini = ReadFile(b.iniFile), extra;
    if (mode == SearchMode::Compressed) extra = "SearchCompressed=zlib\r\n";
    if (mode == SearchMode::Direct) {
        extra = "Update=Yes\r\n";
        for (const char* e : {".a00", ".b00", ".d00", ".e00"}) std::remove((b.base + e).c_str());
    }
    size_t at = ini.find("[INIT]\r\n");
    ASSERT_NE(std::string::npos, at);
    ini.insert(at + 8, extra);
    std::string path = b.base + "-" + SearchModeName(mode) + ".ini";
    WriteFile(path, ini);
    ASSERT_TRUE(qvx::loadengineinit(path));
    // As in a program just started: the field-text size only ever grows
    // while one runs, so a larger set opened by another test would stay.
    qvx::DbSpec.lMaxRecordLen = 0;
    ASSERT_EQ(1, qvx::opentextdataset());
    ASSERT_EQ(mode == SearchMode::Direct ? 0u : 1u, qvx::DbSpec.aIndex[0].bQuickIndex);
}

// Searches `row` (as typed on the search screen) in search-mask row nRow
// (1-based) of the open data set: the 0-based records of list 2, or -1
// alone when the row fails.
inline std::vector<long> SearchRow(const std::string& row, int nRow = 1) {
    qvx::initsearchresult(qvx::kBitsSubset);
    std::string text = qvx::rewriteranges(nullptr, row);
    long total = 0;
    if (qvx::runsearchline(nullptr, text, nRow, 0, &total, 0, 0) < 0) return {-1};
    std::vector<long> r;
    for (long b = qvx::NextSetBit(qvx::kBitsText, 0); b >= 0; b = qvx::NextSetBit(qvx::kBitsText, b + 1))
        r.push_back(b);
    return r;
}

}  // namespace qvxtest
