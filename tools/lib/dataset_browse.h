// The data-set builder's browse lists (file formats in textdb/browse.h).
//
// Index i (NN = i, two digits, on the BrowseFile base) gets its first list
// ".wNN" / ".vNN" when its type has bit 1 and its second list ".lNN" /
// ".kNN" when it has bit 2; with [dataset] update = yes the B-trees
// ".xNN" / ".mNN" alone, the data word holding the count. Both lists hold
// the same terms:
//   - one term per key of the index's key B-tree (the ','-reversed keys of
//     REVERSE INDEXING left out) with the number of its records;
//   - shown as its first record spells it, cut to BROWSEKEYSIZE; decimal and
//     offset-integer lists, and in edition 2 the CASM and SURN lists, keep
//     the key form, which the dialog turns back;
//   - in the order of their browse keys (browsetermkey of the first
//     record's spelling, cut to the browse key size), equal keys in the key
//     B-tree's order, filed as duplicates;
//   - records of the length [INIT] KEY_EXTRA asks for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "textdb/browse.h"

namespace qvxtools {

struct DataSetDescription;
struct BuiltDataSet;

struct BrowseEntry {
    std::string text;      // what the flat list holds
    std::string spelling;  // what its browse key is made of
    uint32_t count = 0;
    std::string key;       // set by SortBrowseEntries
};

// How one list is written.
struct BrowseFileSpec {
    qvx::BrowseKeySettings key;
    int keyExtra = 1;
    bool update = false;
};

// The key of every entry, then the entries in browse order (stable).
void SortBrowseEntries(std::vector<BrowseEntry>& entries, const qvx::BrowseKeySettings& key);
// Writes one list in that order: the flat list and its B-tree, or in the
// Update form the B-tree alone (flatPath unused).
bool WriteBrowseFiles(const std::string& flatPath, const std::string& treePath, const BrowseFileSpec& spec,
                      const std::vector<BrowseEntry>& sorted, std::string* error);

// The browse settings of index i of a description, as the specification
// and INIT readers will read them back.
BrowseFileSpec BrowseSpecOf(const DataSetDescription& d, int i);
// Index i's terms, not yet sorted.
std::vector<BrowseEntry> BrowseEntriesOf(const DataSetDescription& d, int i);
// Every index's lists (WriteIndexes calls it).
bool WriteBrowseLists(const DataSetDescription& d, BuiltDataSet* b, std::string* error);

}  // namespace qvxtools
