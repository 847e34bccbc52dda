// A small report data set: three fields and the print mask's report field
// table, opened with the report hook, its flat store open, and a preferences
// file of the test's own holding the report section.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "builtset.h"
#include "config/ini.h"
#include "config/prefs.h"
#include "print/reportfields.h"
#include "textdb/flatstore.h"

namespace reportfix {

inline std::string ReportMask() {
    return "[mask search 1 ini]\n"
           "row F1 : Name\n"
           "row F2 : Formula\n"
           "[mask print 1 ini]\n"
           "row F1 0 0 14 0 16 : Name\n"
           "row F2 0 0 10 0 16 : Formula\n"
           "row F3 0 0 6 0 16 : Weight\n"
           "set [REPORT] number = 4\n"
           "set [REPORT] 01 = 01 00 00 02 Name\n"
           "set [REPORT] 02 = 02 00 00 01 Formula\n"
           "set [REPORT] 03 = 03 00 00 01 Weight\n"
           "set [REPORT] 04 = 00 00 00 02 [STRUCTURE]\n";
}

// The flat store opened below is closed again when the test ends, so that
// no later test reads this set's records through it.
class CloseFlatFiles : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { qvx::closeflatfiles(1); }
};

inline void CloseFlatFilesAtTestEnd() {
    static const bool added = [] {
        ::testing::UnitTest::GetInstance()->listeners().Append(new CloseFlatFiles);
        return true;
    }();
    (void)added;
}

// Builds and opens the set with `records` (and extra description text);
// the report section [QVX REPORT2] of the preferences file is `section`.
inline void Open(const std::string& records, const std::string& section) {
    qvx::installreportfieldhook();
    CloseFlatFilesAtTestEnd();
    // A set built again into the same folder replaces its files: none of
    // them may still be open (Windows refuses to replace an open file).
    qvx::closeflatfiles(1);
    qvx::closetextdataset();
    qvxtools::BuiltDataSet built;
    ASSERT_EQ(1, qvxtest::BuildAndOpen(qvxtest::SmallSet(3, ReportMask() + records), &built));
    ASSERT_EQ(1, qvx::openflatfiles(qvx::CurrentDb().szFlatPtrFile));
    std::string prefs = built.iniFile.substr(0, built.iniFile.find_last_of("/\\") + 1) + "prefs.ini";
    std::snprintf(qvx::szPrefsIniFile, sizeof qvx::szPrefsIniFile, "%s", prefs.c_str());
    qvxtest::WriteFile(prefs, "[QVX REPORT2]\r\n" + section);
}

// The host's clock stands at that day and time.
inline void PinClock(qvx::PortableHost& h, int year, int month, int day, int hour = 0, int minute = 0) {
    h.pinnedTime = true;
    h.time.year = year;
    h.time.month = month;
    h.time.day = day;
    h.time.hour = hour;
    h.time.minute = minute;
}

// What the temporary file holds; closes it.
inline std::string ReadAndClose(std::FILE* f) {
    std::string out;
    std::rewind(f);
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
    return out;
}

}  // namespace reportfix
