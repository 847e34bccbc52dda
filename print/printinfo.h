// The page-header record of an SGML print run: filled by the run (zeroed,
// then the start time and the records in the run), kept as a copy by the
// SGML print engine, read and written by the page-header callback. A plain
// record: nothing stores it.
#pragma once

#include <cstdint>
#include <ctime>

namespace qvx {

struct PrintInfo {
    // struct tm: second, minute, hour, day of month, month 0-11, years since
    // 1900, weekday, day of year, daylight flag.
    int32_t tmStart[9];
    int32_t lRecord;       // 1-based number of the record being printed
    int32_t lAllRecords;   // records in the run
    int32_t lPageOrdinal;  // written by the header callback
    int32_t lOrdinal;      // records begun so far, the current one included
    uint32_t fFlags;
    int32_t reserved[2];
};
static_assert(sizeof(PrintInfo) == 64, "64-byte page-header record");

constexpr uint32_t kPrintInfoStrategy = 1u << 0;  // the history, not records
constexpr uint32_t kPrintInfoCounted = 1u << 1;   // cleared by the header callback

// A zeroed record with the start time and the number of records.
inline PrintInfo MakePrintInfo(const std::tm& start, long allRecords, bool strategy = false) {
    PrintInfo pi{};
    const int32_t f[9] = {start.tm_sec,  start.tm_min,  start.tm_hour, start.tm_mday, start.tm_mon,
                          start.tm_year, start.tm_wday, start.tm_yday, start.tm_isdst};
    for (int i = 0; i < 9; ++i) pi.tmStart[i] = f[i];
    pi.lAllRecords = int32_t(allRecords);
    if (strategy) pi.fFlags |= kPrintInfoStrategy;
    return pi;
}

}  // namespace qvx
