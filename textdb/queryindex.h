// The query language's access to the open data set: the fields it names
// (the captions of search mask 2), the key of a typed value, and the exact,
// wildcard and range walks over an index's key B-tree into query sets.
//
// An index is read as the search rows read it: the same files (key B-tree
// and postings file of its index file, ".d"/".e" when searched compressed,
// the direct ".n" tree when its postings files are missing), the same group
// decoder (textdb/postings.h) and the same key form (textdb/keyform.h).
//
// Search mask 2 in INI form (the masks module's ".sf2"), section [MASK]:
//   key      "01" .. "99", each present key one field (values up to 98
//            characters are read)
//   value    columns 0..1 the 1-based index number, from column 51 the
//            caption (empty when the value is shorter); captions match in
//            any letter case, the first of a name wins
//
// Values:
//   without '*' and '?'   the stored key form of the value on the index; a
//                         value longer than the index's key size matches
//                         nothing; split keys compare B-tree part + tail
//   with '*' or '?'       a pattern: in capitals unless the index keeps
//                         case, matched case-sensitively against every key
//                         that begins with the text before the first
//                         wildcard (split keys: B-tree part + tail)
//   < <= > >=             keys compared in byte order with the value's key
// On REVERSE INDEXING indexes the ','-keys (reversed terms) take part only
// when the value itself begins with ','.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "isam/lio.h"
#include "textdb/keyform.h"
#include "textdb/postings.h"
#include "textdb/queryset.h"

namespace qvx {

// Messages of the query index access (string 100 + n).
enum : int {
    kMsgQueryMemory = 178,  // with "database", "index" ...
    kMsgQueryFile = 80,     // a file cannot be opened: its path
    kMsgQueryFields = 21,   // "no indexes", "lookup index", "get index info"
};

// How one index is read.
struct QueryIndexFiles {
    bool described = false;  // the data set describes the index
    std::string keyTree;     // key B-tree, or the direct tree
    std::string postings;    // postings file; empty: direct tree (data word = 1 + record)
    KeyIndex key;
    PostingsLayout layout;
    bool rightDigits = true;  // [INIT] RightDigits
};

struct QueryField {
    std::string szName;  // the caption
    uint32_t nIndex = 0; // 1-based index number
};

struct QueryDatabase {
    std::string szDataPath;  // "Text" base path
    std::string szSpecPath;  // the specification file
    uint32_t lRecords = 0;   // the record count (".ndx")
    std::vector<QueryField> pIndexes;
    std::vector<QueryIndexFiles> files;  // by index number - 1
};

struct QueryIndex {
    LioFile* tree = nullptr;
    PostingsInput postings;  // not open: direct tree
    uint32_t nBits = 1;
    size_t nKeyLen = 0;      // the tree's caller key length
    QueryIndexFiles files;
    ~QueryIndex();
};

// The database of the open data set, or nullptr after a message.
QueryDatabase* OpenQueryDatabase();
void CloseQueryDatabase(QueryDatabase* db);  // nullptr allowed
// The 1-based index number of the first caption equal to `name` in any
// letter case; 0 none.
uint32_t FindQueryIndex(const QueryDatabase* db, const std::string& name);
// The open index of a caption, or nullptr after a message.
QueryIndex* OpenQueryIndex(QueryDatabase* db, const std::string& name);
void CloseQueryIndex(QueryIndex* ix);  // nullptr allowed

// The key of a value without wildcards; *tooLong when it is longer than
// the index's key size (an exact search then matches nothing).
std::string MakeQueryKey(const QueryIndex* ix, const std::string& value, bool* tooLong = nullptr);
// Case-sensitive: '*' any run (also empty), '?' one character, both ends together.
bool MatchQueryWildcard(const std::string& pattern, const std::string& key);

// The comparisons: a new set over the index's record count, or nullptr
// when memory is short.
QuerySet* LookupQueryTerm(QueryIndex* ix, const std::string& value);
QuerySet* QueryLess(QueryIndex* ix, const std::string& value);
QuerySet* QueryLessEqual(QueryIndex* ix, const std::string& value);
QuerySet* QueryGreater(QueryIndex* ix, const std::string& value);
QuerySet* QueryGreaterEqual(QueryIndex* ix, const std::string& value);

// Adds the records of the key with data word `data` to `set`: its postings
// group, or the record data - 1 of a direct tree. A group that cannot be
// read whole adds nothing. 1, or 0 when nothing could be read.
int ReadQueryPostings(int32_t data, QueryIndex* ix, QuerySet* set);

}  // namespace qvx
