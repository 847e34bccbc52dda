// Writer of postings files (the layout read by textdb/postings.h) for tests,
// the fuzzer seeds and the data-set builder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvxtools {

struct PostingRecord {
    uint32_t record;    // 1-based, below 2^20
    bool main = false;  // flag byte 1
};

struct PostingsGroupSpec {
    std::string tail;                     // split-key indexes only (at most 255 bytes)
    std::vector<PostingRecord> records;   // ascending, no repeats
    int compressMethod = 0;               // 0 plain, 2 or 3: a compressed block
    bool ranges = true;                   // runs of 3 or more with one flag become range pairs
};

struct PostingsFileLayout {
    bool tails = false;
    bool filler = false;
};

// The entry bytes of the records (N entries, ranges counting two).
std::vector<unsigned char> EncodePostingEntries(const std::vector<PostingRecord>& records,
                                                bool ranges, uint32_t* entryCount);

// Appends one group to `file`; returns its offset (the key's data word less 1).
// Throws std::invalid_argument for a tail over 255 bytes or a record out of range.
uint32_t AppendPostingsGroup(std::vector<unsigned char>& file, const PostingsFileLayout& layout,
                             const PostingsGroupSpec& group);

}  // namespace qvxtools
