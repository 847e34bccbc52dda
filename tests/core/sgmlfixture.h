// The formatter's tables read from INI text, and contexts over fixed-cell
// metrics, for the formatter tests.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/qvxsgml.h"
#include "platform/sgmlcell.h"
#include "testutil.h"
#include "tools/lib/sgmlini.h"

namespace qvxtest {

struct SgmlTables : qvxtools::FormatterTables {
    std::string dir;
    std::string ini;

    // Writes the INI text to a file of the test folder and loads all five
    // tables from it; false when one of the four tables fails.
    bool Load(const std::string& text = qvxtools::FormatterIniSections()) {
        dir = MakeTestDir();
        ini = dir + "qvx.ini";
        WriteFile(ini, text);
        return FormatterTables::Load(ini);
    }

    // A context of `width` pixels (and `height`) over the device, fixed
    // cells when none is given.
    qvx::SgmlFormatContext Context(int32_t width, std::shared_ptr<qvx::ISgmlDevice> dev = nullptr,
                                   int32_t height = 1000) const {
        return FormatterTables::Context(width, height,
                                        dev ? dev : std::make_shared<qvx::SgmlCellDevice>());
    }
};

// The formatter's sections with `lines` added at the start of `section` (a
// second section of the same name would not be read).
inline std::string SgmlIniWith(const std::string& section, const std::string& lines,
                               std::string ini = qvxtools::FormatterIniSections()) {
    std::string head = "[" + section + "]\r\n";
    size_t at = ini.find(head);
    if (at == std::string::npos) return ini + head + lines;
    return ini.insert(at + head.size(), lines);
}

// The formatter's sections with `section` replaced by `text` (header included).
inline std::string SgmlIniReplacing(const std::string& section, const std::string& text) {
    std::string ini = qvxtools::FormatterIniSections();
    std::string head = "[" + section + "]\r\n";
    size_t at = ini.find(head);
    if (at == std::string::npos) return ini + text;
    size_t end = ini.find("\r\n[", at + head.size());
    return ini.replace(at, end == std::string::npos ? std::string::npos : end + 2 - at, text);
}

inline qvx::ListGlobal SgmlChunks(std::initializer_list<std::string> chunks) {
    qvx::ListGlobal l;
    for (const std::string& c : chunks) qvx::QvxListGlobalAdd(nullptr, &l, qvx::kGhnd, 0, c.c_str(), 0);
    return l;
}

// The whole text of a line list.
inline std::string SgmlJoined(const qvx::ListGlobal& l) {
    std::string s;
    for (const qvx::BlockHandle& b : l.items) s += b->text();
    return s;
}

}  // namespace qvxtest
