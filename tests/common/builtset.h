// Builds a data set from a description into a fresh test folder and reads
// its INIT file, so tests open it like the program does.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "testutil.h"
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

}  // namespace qvxtest
