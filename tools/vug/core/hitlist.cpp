/*
 * Carries record numbers to and from bit lists. SendRecords logs a list through RecordsText, packs
 * it with RecordsValue over the library's current count and hands that to SendData; BitListRecords
 * goes the other way, from block to numbers.
 */
#include "tools/vug/core/hitlist.h"

#include "tools/vug/core/server.h"

namespace vug {

std::vector<uint32_t> BitListRecords(const qvx::BitListBlock& b) {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < b.records; ++i)
        if (qvx::BitListHas(b, i)) out.push_back(i);
    return out;
}

std::vector<uint8_t> RecordsValue(const std::vector<uint32_t>& records, uint32_t count, const std::string& name,
                                  bool flag) {
    std::vector<uint8_t> bits((count + 7) / 8, 0);
    uint32_t set = 0;
    for (uint32_t r : records) {
        // The range test comes first, keeping the index inside bits. Skipping bits already set
        // makes setBits count distinct records: with count 10, the list 3,3,12 sets only 0x10 in
        // byte 0.
        if (r >= count || (bits[r / 8] & (0x80 >> (r % 8)))) continue;
        bits[r / 8] |= uint8_t(0x80 >> (r % 8));
        ++set;
    }
    qvx::BitListBlock b;
    b.name = name;
    b.byteSize = uint32_t(bits.size());
    b.setBits = set;
    b.records = count;
    b.flag = flag ? 1 : 0;
    // Only a pointer is stored, so bits must outlive the build call.
    b.bits = bits.data();
    const std::vector<uint8_t> block = qvx::BuildBitListBlock(b);
    return std::vector<uint8_t>(block.begin() + qvx::kDdeHeader, block.end());
}

std::string RecordsText(const std::vector<uint32_t>& records, size_t most) {
    std::string s;
    for (size_t k = 0; k < records.size() && k < most; ++k) s += (k ? "," : "") + std::to_string(records[k]);
    if (records.size() > most) s += ",...";
    return s;
}

bool VugServer::SendRecords(const std::vector<uint32_t>& records, bool update) {
    // The base path is empty after Clear, and then nothing is logged or sent.
    if (lib_.Base().empty()) return false;
    Log(std::string(update ? "sending update " : "sending records ") + RecordsText(records));
    return SendData(update ? qvx::kItemBitListUpdate : qvx::kItemBitListData,
                    RecordsValue(records, uint32_t(lib_.Count()), "Structure Records", false), false);
}

}  // namespace vug
