// The formatter's INIT sections that the builder writes for every data set
// (their forms are documented in platform/sgmltables.h), and the paired
// style controls that chunks are balanced for.
#pragma once

#include <string>
#include <vector>

#include "platform/qvxsgml.h"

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

// [SGML Paired Controls]: the style pairs, "<ht>" and "<data=".
std::string PairedControlsIniSection();

// The formatter's four tables and its options, read from an INI file.
struct FormatterTables {
    qvx::ListGlobal controls, entities, fonts, pages;
    qvx::SgmlOptions options{};

    // False when one of the four tables cannot be read.
    bool Load(const std::string& iniFile);
    // Writes the text into a temporary file, loads it and removes the file.
    bool LoadText(const std::string& iniText = FormatterIniSections());
    // A context `width` by `height` pixels over the device with these tables.
    qvx::SgmlFormatContext Context(int32_t width, int32_t height,
                                   std::shared_ptr<qvx::ISgmlDevice> device) const;
};

}  // namespace qvxtools
