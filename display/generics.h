// The generics store of the combined edition: per record the numbered PDF
// documents of its generics directory. Read-only, on the base path
// [INIT] "ZEFGenericsFile" with the extension replaced.
//
// ".PGX": one row per record, row n (0-based) at byte 8 * n:
//   0  u32 LE  offset: the 1-based byte position of the record's text in
//              ".PGT", 0 when the record has none
//   4  u32 LE  size: the text's byte length
// ".PGT": the texts back to back; a text is CR LF lines "NUMBER<TAB>TITLE".
// A row past the end of ".PGX", or a text past the end of ".PGT", is none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvx {

constexpr size_t kGenericsRowSize = 8;
constexpr size_t kGenericsPathMax = 259;  // the longest document path opened

extern int32_t lGenericsOffset;
extern int32_t lGenericsSize;

struct GenericEntry {
    std::string number;
    std::string title;
};

// The base path with its extension replaced by ext (".PGX", ".PGT").
std::string genericspath(const char* ext);

// Row lRecord of ".PGX" into *pOffset and *pSize; 1 when the record has a
// text. Each failure is logged and gives 0.
int findgenerics(long lRecord, int32_t* pOffset, int32_t* pSize);

// The (number, title) pairs of the text at lGenericsOffset/lGenericsSize in
// file order; lines without a TAB are left out, so entry k is pair k.
std::vector<GenericEntry> loadgenericslist();

// The document of an entry: the store's directory, the number padded with
// '0' to four characters, ".PDF". "" (logged) when longer than
// kGenericsPathMax or the number is empty.
std::string genericdocument(const GenericEntry& entry);

}  // namespace qvx
