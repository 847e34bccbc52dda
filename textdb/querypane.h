// The query pane's engine, without its windows: runs a typed query, numbers
// each result for later #n and hands it to the search screen in bit list 2.
//
// Results live in memory for as long as the data set is open (closing or
// opening a data set clears them); nothing is written beside the program.
// List line of result n: "#%d\t%ld\t" with n and the hit count, then the
// query with every run of tabs, CRs and LFs as one blank, ends trimmed.
#pragma once

#include <cstdint>
#include <string>

#include "textdb/queryset.h"

namespace qvx {

// A text search has put its result into bit list 2 (the search screen reads it).
extern uint32_t bTextSearchDone;

// Runs the query text: with a result, keeps it as result count + 1, copies
// it to bit list 2 and sets bTextSearchDone (1); without one, clears the
// flag and keeps nothing (0). *pIgnored gets the text after a complete
// query that was not used (empty when there is none).
int RunCmdLineQuery(const std::string& text, std::string* pIgnored = nullptr);

// The #n resolver: a copy of result n when 1 <= n <= *(int*)context and the
// result covers the open data set's records, else none.
QuerySet* ReadPreviousResult(long n, void* context);

int QueryResultCount();
// Result n (from 1) and its list line; nullptr / empty when there is none.
const QuerySet* QueryResult(int n);
std::string QueryListLine(int n);
std::string MakeQueryListLine(int n, long hits, const std::string& query);
// `dir` + "PREV%04d.BL" (dir ends with its separator, or is empty).
std::string PreviousResultPath(int n, const std::string& dir);
void ClearQueryResults();

}  // namespace qvx
