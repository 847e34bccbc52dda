// The search history file ("HIT"): a directory of 256 entries, then each
// entry's data. Every integer little-endian, no alignment.
//
//   offset  size   content
//   0       3328   directory: 256 entries of 13 bytes
//   3328    ...    the data of entry 0, entry 1, ... in directory order, each
//                  its text part (lTextLen bytes), then its hit list (lListLen)
//
// Directory entry (13 bytes)                         checked by the walk
//   0  u8  flags     0xFF unused: the first ends     an end among the 256
//                    the directory; else bits 0-1    kind 3 refused
//                    the kind (HistoryKind), bits
//                    2-7 the database slot
//   1  u32 lTextLen  bytes of the text part          data inside the file
//   5  u32 lListLen  bytes of the hit list           == the bit list's byte size
//   9  i32 lHits     hits; -1: the stored list is not to be used
//   An unused entry is 0xFF and 12 zero bytes.
//
// Text part of kinds 0 and 1                         checked by the walk
//   title, NUL-terminated                            the NUL inside the text part
//   u32 0xFFFFFFFF, u32 0xFFFFFFFF                   damaged: the entry has no rows
//   u8  form: (search mask - 1) * 16 + 4; bit 2:
//       nField is an index number, mapped to a row
//   kind 1: one field record per row with text,
//       in row order
//   u32 0xFFFFFFFF, u32 0xFFFFFFFF                   the records end at this pair
//                                                    (or at the text part's end)
// Text part of kind 2: the title, NUL-terminated.
//
// Field record
//   0  i32 nField     index number (from 0) of the row's first index,
//                     negated for a restricted row (-1: index 1 restricted)
//   4  u32 cbText     length of the row text          inside the text part
//   8  u8  connector  0 AND, 1 OR, 2 NOT (and-not)    0 .. 2
//   9  cbText bytes   the row text, no terminator
//
// Hit list: the bytes of a bit list (support/vubit.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qvx {

constexpr int kHistoryEntries = 256;
constexpr int kHistoryEntrySize = 13;
constexpr size_t kHistoryDirSize = kHistoryEntries * kHistoryEntrySize;  // 3328
constexpr uint8_t kHistoryUnused = 0xFF;
constexpr uint32_t kHistoryMarker = 0xFFFFFFFF;
// Entries a history takes: a further one is refused.
constexpr int kHistoryMaxEntries = 254;
constexpr uint8_t kHistoryFormIndexNumbers = 4;

// Offsets in a directory entry.
enum : int { kHdFlags = 0, kHdTextLen = 1, kHdListLen = 5, kHdHits = 9 };
// Offsets in a field record, and its size before the text.
enum : int { kHfField = 0, kHfTextLen = 4, kHfConnector = 8, kHfHeader = 9 };

enum HistoryKind : int { kHistoryCombination = 0, kHistoryQuery = 1, kHistoryStructure = 2 };

// One used directory entry, with where its data lie in the file.
struct HistoryEntry {
    uint8_t flags = 0;
    uint32_t textLen = 0;
    uint32_t listLen = 0;
    int32_t hits = 0;
    size_t textAt = 0;  // file offset of the text part
    size_t listAt = 0;  // file offset of the hit list

    int kind() const { return flags & 3; }
    int slot() const { return flags >> 2; }
};

// A row of a kind-1 entry: nField its first index (negated when the row is
// restricted), or its mask row when the entry's form says rows.
struct HistoryRow {
    int32_t nField = 0;
    int connector = 0;
    std::string text;
    int nRow = -1;  // when written: the mask row it was typed in, -1 unknown
};

// A text part taken apart.
struct HistoryText {
    std::string title;
    bool hasQuery = false;  // the marker pair after the title is whole
    int form = 0;
    std::vector<HistoryRow> rows;
};

// What the walk found wrong with a file.
enum HistoryFault : int {
    kHistoryValid,
    kHistoryShort,        // shorter than the directory
    kHistoryNoEnd,        // no unused entry among the 256
    kHistoryBadKind,      // kind 3
    kHistoryPastEnd,      // an entry's data run past the end of the file
    kHistoryListSize,     // a hit list of another size than the bit lists
    kHistoryNoTitleEnd,   // a title without its terminator in its text part
    kHistoryBadRecord,    // a field record past its text part, or a bad connector
};
// The fault in words (for logs and tools).
const char* historyfaulttext(HistoryFault fault);

// The walk every reader makes: the directory's used entries up to the
// first unused one, each entry's data inside the file, each hit list
// `listSize` bytes (not checked when listSize < 0), each text part whole.
// Fills `entries` (may be null) with the used entries; kHistoryValid or the
// first fault (entries then hold those before it).
HistoryFault walkhistory(const uint8_t* file, size_t size, long listSize,
                         std::vector<HistoryEntry>* entries);
// The end of the data of the walked entries: 3328 + the sum of their lengths.
size_t historyend(const std::vector<HistoryEntry>& entries);

// Takes a text part of the given kind apart. kHistoryNoTitleEnd or
// kHistoryBadRecord for a text the walk refuses.
HistoryFault parsehistorytext(const uint8_t* text, size_t size, int kind, HistoryText* out);
// The title of a text part: its bytes up to the first NUL (or all).
std::string historytitle(const uint8_t* text, size_t size);

// A text part: kinds 0 and 1 with the markers, the form byte and (kind 1)
// the rows; kind 2 the title alone.
std::vector<uint8_t> historytextpart(const std::string& title, int kind, int form,
                                     const std::vector<HistoryRow>& rows);
// The form byte of search mask nMask.
int historyform(int nMask);

// Writes entry `n` of `dir` (a 3328-byte directory), and the end flag into
// entry n + 1 when there is one.
void puthistoryentry(uint8_t* dir, int n, uint8_t flags, uint32_t textLen, uint32_t listLen,
                     int32_t hits);
// A directory of 256 unused entries.
std::vector<uint8_t> emptyhistorydirectory();

// Renumbers a title after entry `removed` (1-based) went: each
// blank-separated word of one to three digits naming an entry above it (at
// most 255) names the entry one lower, and one naming the removed entry
// becomes "?"; each word keeps its width, padded with blanks, so the text
// keeps its length. `title` is changed in place.
void renumberhistorytitle(char* title, size_t length, int removed);

// The entry number one to three digits write, else 0 (an empty word too).
int parsehistoryref(const std::string& word);

}  // namespace qvx
