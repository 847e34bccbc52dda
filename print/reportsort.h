// Report sorting: the hits ordered by up to two column texts (the sort
// definition of reportcols.h), each key its first 20 bytes. Two keys that
// read as numbers (a sign, digits, at most one decimal point) compare by
// value; texts byte by byte; an empty key comes first, then the numbers,
// then the texts (descending: the other way round). Equal keys keep the
// order the table was filled in (record order).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvx {

struct ReportSortEntry {
    char key1[21];
    char key2[21];
    int32_t lRecord;
    uint32_t bTaken;
};

extern std::vector<ReportSortEntry> SortTable;
extern int bSorted;

// Capitals of code page 1252 (both builds, whatever the C library's locale).
unsigned char upper1252(unsigned char c);

int allocsorttable(long nEntries);
void freesorttable();
// Fills the table from the records (in that order) and sorts it.
int buildsorttable(const std::vector<long>& records);
void sortreporttable();
// The first entry not yet taken, marked taken; -1 when all are.
long nextsortedrecord();
// Clears the taken marks of the first `count` entries.
void cleartakenmarks(long count);
// Marks the first `count` entries taken.
void takefirstentries(long count);
// The sort key of a cell text (pux: cut at ';'; codes gone; trailing
// blanks removed; capitals with bIgnoreCase), its first 20 bytes.
void makesortkey(const std::string& text, char key[21]);
// For a data set of the "pux" type: the text cut at its first ';'.
void cutsortkey(int iReportField, std::string& text);

}  // namespace qvx
