// The lookup and postings settings of an index of the open data set, and
// quickunravel over its postings file.
#pragma once

#include <string>

#include "textdb/keyform.h"
#include "textdb/postings.h"

namespace qvx {

// The key settings of index iIndex (0-based) of the open (sub-)database.
KeyIndex keyindexof(int iIndex);
// What lookupterm reads besides the index, for index iIndex of the open
// data set: edition, the SURN / CASM / SUBS indexes, the [INIT] switches,
// the record count (lRecordCount), the boxes' owner.
struct LookupSettings;
LookupSettings lookupsettingsof(int iIndex, void* owner);
// A formula in Hill order (the form REORDERBROWSETERMS 3 indexes file).
std::string hillorderkey(const std::string& formula);
// Its postings layout; `compressed` is [INIT] "SearchCompressed".
PostingsLayout postingslayoutof(int iIndex, int compressed);
// QuickFile + ".b%02d" (".e%02d" when compressed) with the index file number.
std::string postingspathof(int iIndex, int compressed);
// The key B-tree of an index with postings files: QuickFile + ".a%02d"
// (".d%02d" when compressed); of one without (direct mode): Text + ".n%02d".
std::string keytreepathof(int iIndex, int compressed);
// The two names as the data set gives them, before datapath finds the file.
std::string postingsnameof(int iIndex, int compressed);
std::string keytreenameof(int iIndex, int compressed);

// Reads the quick lists of the term just looked up on iIndex into bit list 7
// (list 0, the subset, ANDed in first). nRestriction -1: main entries only.
// 1, or 0 (files closed, the place logged; the caller shows message 3).
int quickunravel(int nZero, int iIndex, int nRestriction);

}  // namespace qvx
