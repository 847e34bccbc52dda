#include "tools/lib/postingswrite.h"

#include <stdexcept>

#include "tools/lib/encode.h"

namespace qvxtools {

static void put32(std::vector<unsigned char>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

static void putentry(std::vector<unsigned char>& b, uint32_t r, bool mark, bool main) {
    if (r == 0 || r >= (1u << 20)) throw std::invalid_argument("record number out of range");
    unsigned char b0 = static_cast<unsigned char>(r >> 16);
    if (mark) b0 |= 0xF0;
    b.push_back(b0);
    b.push_back(static_cast<unsigned char>(r >> 8));
    b.push_back(static_cast<unsigned char>(r));
    b.push_back(main ? 1 : 0);
}

std::vector<unsigned char> EncodePostingEntries(const std::vector<PostingRecord>& records, bool ranges,
                                                uint32_t* entryCount) {
    std::vector<unsigned char> b;
    size_t i = 0;
    while (i < records.size()) {
        size_t j = i;
        while (ranges && j + 1 < records.size() && records[j + 1].record == records[j].record + 1 &&
               records[j + 1].main == records[i].main)
            ++j;
        if (j - i >= 2) {
            putentry(b, records[i].record, true, records[i].main);
            putentry(b, records[j].record, false, records[j].main);
            i = j + 1;
        } else {
            putentry(b, records[i].record, false, records[i].main);
            ++i;
        }
    }
    if (entryCount) *entryCount = static_cast<uint32_t>(b.size() / 4);
    return b;
}

uint32_t AppendPostingsGroup(std::vector<unsigned char>& file, const PostingsFileLayout& layout,
                             const PostingsGroupSpec& g) {
    uint32_t at = static_cast<uint32_t>(file.size());
    if (layout.tails) {
        if (g.tail.size() > 255) throw std::invalid_argument("tail over 255 bytes");
        file.push_back(static_cast<unsigned char>(g.tail.size()));
        file.insert(file.end(), g.tail.begin(), g.tail.end());
    } else if (layout.filler) {
        file.push_back(0);
    }
    uint32_t n = 0;
    std::vector<unsigned char> entries = EncodePostingEntries(g.records, g.ranges, &n);
    if (g.compressMethod == 0) {
        put32(file, n);
        file.insert(file.end(), entries.begin(), entries.end());
        return at;
    }
    std::vector<unsigned char> plain;
    put32(plain, n);
    plain.insert(plain.end(), entries.begin(), entries.end());
    Bytes block = g.compressMethod == 2 ? EncodeMethod2(plain) : EncodeMethod3(plain);
    put32(file, 0x80000000u | static_cast<uint32_t>(block.size()));
    file.insert(file.end(), block.begin(), block.end());
    return at;
}

}  // namespace qvxtools
