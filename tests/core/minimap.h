// A small combined-edition data set with a structure mapping and journal
// abbreviations, built with the data-set builder and opened.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "testutil.h"
#include "textdb/dbopen.h"
#include "config/ini.h"
#include "tools/lib/dataset.h"

namespace recfix {

inline const char* kMiniMap = R"([dataset]
base = mini
type = wyl-bliv
title = NAME
structures = 4
strucmap = 1: 1 3
strucmap = 3: 2 1
strucmap = 4: 4
journal = Chem. Rev. = Chemical Reviews
journal = J. Am. Chem. Soc. = Journal of the American Chemical Society

[index NAME]
sizes = 40 1 1
type = B

[index TITL]
sizes = 40 1 1
type = N

[record]
NAME = Water
TITL = (1999)Chem. Rev.
[record]
NAME = Salt
[record]
NAME = Sugar
TITL = (2001)J. Am. Chem. Soc.
[record]
NAME = Ethanol
)";

// Builds the small combined-edition data set and opens it.
inline void BuildMiniMap(qvxtools::BuiltDataSet* built) {
    qvxtools::DataSetDescription d;
    std::string error;
    ASSERT_TRUE(qvxtools::ParseDataSet(kMiniMap, &d, &error)) << error;
    ASSERT_TRUE(qvxtools::BuildDataSet(d, qvxtest::MakeTestDir(), built, &error)) << error;
    ASSERT_EQ(1, qvx::loadengineinit(built->iniFile));
    ASSERT_EQ(1, qvx::opentextdataset());
}

}  // namespace recfix
