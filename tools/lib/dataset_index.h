// The data-set builder's index files: key B-trees with keys in the form term
// lookup produces, postings files, direct trees and word positions.
//
// Files of index file number nn (QuickFile and Text base paths):
//   .a nn / .b nn   key B-tree (type 1 keys, duplicates on split keys) and
//                   plain postings; data word = 1 + group offset
//   .d nn / .e nn   the same for compressed searching: groups of more than
//                   two records compressed, the others plain (both in one file)
//   .n nn           direct tree: one key per record holding it, data word =
//                   the 1-based record number; split keys are whole there
//                   (B-tree part + tail, key length INDEXKEYSIZE)
//   .c nn           full-text indexes: 6 bytes per postings entry of the plain
//                   file at (count word offset) * 3 / 2 + 6: u32 record,
//                   u16 word position of the term's first occurrence
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "textdb/keyform.h"

namespace qvxtools {

struct IndexBuildOptions {
    qvx::KeyIndex ix;
    int edition = 1;          // filler bytes outside edition 1 (no split keys)
    int compressMethod = 3;   // method of the compressed groups (2 or 3)
    bool casIndex = false;    // registry numbers: hyphens removed
    bool plain = true;        // .a / .b
    bool compressed = true;   // .d / .e
    bool direct = true;       // .n
    bool positions = false;   // .c (full-text indexes)
    bool mainEntries = false; // flag byte 1 on records listed in `mainRecords`
    std::vector<bool> mainRecords;  // by 1-based record number
};

// One indexed term of a record as the builder files it.
struct IndexedKey {
    std::string btree;  // the B-tree part
    std::string tail;   // split keys: the rest
};

// The keys a field term gives on the index (the term itself, and on REVERSE
// INDEXING indexes ',' + the term reversed).
std::vector<IndexedKey> KeysOfTerm(const std::string& term, const IndexBuildOptions& o);
// The first of them alone (the term's own key, not the reversed one); false
// when the term gives none.
bool ForwardKeyOfTerm(const std::string& term, const IndexBuildOptions& o, IndexedKey* key);

// Writes the index files for `base` + the extensions above with number
// `fileNo`. terms[r] holds the field terms of record r + 1 (in word order).
bool WriteIndexFiles(const std::string& base, int fileNo, const IndexBuildOptions& o,
                     const std::vector<std::vector<std::string>>& terms, std::string* error);

struct DataSetDescription;
struct BuiltDataSet;
struct DsIndex;

// The key B-tree's order of (B-tree part, tail) pairs.
struct KeyPairOrder {
    bool operator()(const std::pair<std::string, std::string>& a,
                    const std::pair<std::string, std::string>& b) const;
};

// The last value of an index setting as written, "" when not given.
std::string IndexSetting(const DsIndex& x, const char* key);
// A key-size setting as the specification reader takes it: 0 gives whenZero,
// a value outside 1..90 gives 90.
int KeySizeSetting(const std::string& v, int whenZero);

// The key settings and build options of index i of a description, as the
// specification reader will read them back.
IndexBuildOptions IndexOptionsOf(const DataSetDescription& d, int i);
// The terms of each record on index i: one per line of a field text; every
// word on full-text (WADJ) indexes; every field's words on "$$$ALL" indexes.
std::vector<std::vector<std::string>> IndexTermsOf(const DataSetDescription& d, int i);
// The index files of every index of the description when its [dataset]
// says "indexes = yes" (BuildDataSet calls it).
bool WriteIndexes(const DataSetDescription& d, BuiltDataSet* b, std::string* error);

}  // namespace qvxtools
