// The formatter's INIT sections that the builder writes for every data set
// (their forms are documented in platform/sgmltables.h), and the paired
// style controls that chunks are balanced for.
#pragma once

#include <string>
#include <vector>

namespace qvxtools {

struct SgmlIniEntry {
    std::string section, key, value;
};

// The entries of the sections below, in order.
std::vector<SgmlIniEntry> FormatterIniEntries();
std::vector<SgmlIniEntry> PairedControlsIniEntries();

// [SGML Controls], [SGML Entities], [SGML Fonts], [SGML Pages] and
// [SGML Format] as INI text.
std::string FormatterIniSections();

// [SGML Paired Controls]: the style pairs.
std::string PairedControlsIniSection();

}  // namespace qvxtools
