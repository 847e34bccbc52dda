// Bit lists of records in the stand-in: the records a poked bit list holds
// (shown to the user) and the value of a bit-list DATA over chosen records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "structures/vugblocks.h"

namespace vug {

// The set records of b, below its record count, ascending.
std::vector<uint32_t> BitListRecords(const qvx::BitListBlock& b);
// A BitListBlock's value (after the DATA header) over `count` records with
// `records` set (those at or past count left out); flag at 152.
std::vector<uint8_t> RecordsValue(const std::vector<uint32_t>& records, uint32_t count, const std::string& name,
                                  bool flag);
// "0,2,5" for the log; past `most` records "...".
std::string RecordsText(const std::vector<uint32_t>& records, size_t most = 20);

}  // namespace vug
