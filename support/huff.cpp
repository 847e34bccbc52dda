/*
 * Expands Huffman-coded streams held in memory with a code tree built from a separate model of
 * byte counts. BuildHuffTree reads the counts and joins them into a tree; HuffExpandTree then
 * decodes a stream against it, and HuffExpandFile does both steps for a single use. Decoding
 * leaves the tree unchanged, so one tree serves many streams. Bad input is reported through
 * CompressionError and answered with 0, or with -1 by InputBit.
 */
#include "support/huff.h"

#include <functional>
#include <new>
#include <queue>
#include <utility>

#include "support/debuglog.h"
#include "support/host.h"
#include "support/resource.h"

namespace qvx {

// Keeps only the pointer: the bytes must stay alive as long as `bf` is read.
void OpenBitFileRead(BitFile& bf, const unsigned char* data, size_t size) {
    bf.data = data;
    bf.size = size;
    bf.pos = 0;
    bf.mask = 0x80;
    bf.rack = 0;
}

// A mask of 0x80 means a byte boundary, so the next byte is loaded only when its first bit is
// asked for; the last bit of the input therefore still reads without an error.
int InputBit(BitFile& bf) {
    if (bf.mask == 0x80) {
        if (bf.pos >= bf.size) {
            CompressionError("Fatal error in InputBit!\n");
            return -1;
        }
        bf.rack = bf.data[bf.pos++];
    }
    int bit = (bf.rack & bf.mask) ? 1 : 0;
    bf.mask = uint8_t(bf.mask >> 1);
    if (bf.mask == 0) bf.mask = 0x80;
    return bit;
}

int nExpandQuiet = 0;

void CompressionError(const char* text) {
    // The quiet counter is tested first, so no box appears while it is above 0, even with
    // bDebugLog set.
    if (nExpandQuiet > 0)
        DebugLog(text);
    else if (bDebugLog)
        ShowTextBox(nullptr, text, "compression error", kBoxOk);
    else
        ShowTextBox(nullptr, "compression error", "", kBoxOk);
}

int ReadModelCounts(const unsigned char* model, size_t size, HuffNode* nodes) {
    for (int i = 0; i < 256; ++i) nodes[i].count = 0;
    size_t p = 0;
    auto next = [&](int& v) {
        if (p >= size) return false;
        v = model[p++];
        return true;
    };
    int first, last;
    if (!next(first) || !next(last)) goto bad;
    for (;;) {
        // Model bytes 65 66 3 5 0 give value 65 the count 3 and value 66 the count 5, then end the
        // model.
        for (int i = first; i <= last; ++i) {
            int c;
            if (!next(c)) goto bad;
            nodes[i].count = uint32_t(c);
        }
        if (!next(first)) goto bad;
        if (first == 0) break;
        if (!next(last)) goto bad;
    }
    nodes[kHuffEndCode].count = 1;
    return 1;
bad:
    CompressionError("Error reading byte counts\n");
    return 0;
}

// Each step takes the two live nodes of smallest (count, index): the same
// pair an index-order scan with strict comparisons picks, so ties go to the
// lower index.
int BuildCodeTree(HuffNode* nodes) {
    using Key = std::pair<uint32_t, int>;
    std::priority_queue<Key, std::vector<Key>, std::greater<Key>> live;
    nodes[kHuffSentinel].count = 65535;
    for (int i = 0; i <= kHuffEndCode; ++i)
        if (nodes[i].count != 0) live.push({nodes[i].count, i});
    // At most 257 leaves need 256 joins, so inner nodes end at 512 and cannot overwrite the
    // sentinel.
    int nextFree = kHuffEndCode + 1;
    // With counts 65:3, 66:5 and 256:1, node 257 joins 256 and 65 (count 4), then 258 joins 257
    // and 66 (count 9). The codes become 00 for the end, 01 for 65 and 1 for 66.
    while (live.size() >= 2) {
        int min1 = live.top().second;
        live.pop();
        int min2 = live.top().second;
        live.pop();
        HuffNode& n = nodes[nextFree];
        n.count = nodes[min1].count + nodes[min2].count;
        n.child0 = uint32_t(min1);
        n.child1 = uint32_t(min2);
        nodes[min1].savedCount = nodes[min1].count;
        nodes[min1].count = 0;
        nodes[min2].savedCount = nodes[min2].count;
        nodes[min2].count = 0;
        live.push({n.count, nextFree});
        ++nextFree;
    }
    // With no byte counts nothing is joined and this gives 256, the end code's own leaf, which
    // DecodeStream refuses.
    int root = nextFree - 1;
    nodes[root].savedCount = nodes[root].count;
    return root;
}

namespace {

constexpr int kTableBits = 10;

struct TableEntry {
    uint16_t node;  // leaf reached, or the inner node after kTableBits bits
    uint8_t bits;   // bits used
};

// Fills the entries of every kTableBits-bit prefix below `node`, reached
// after `depth` bits spelling `prefix`.
void FillTable(TableEntry* table, const HuffNode* nodes, int node, int depth, unsigned prefix) {
    // A short code owns every index that starts with it: prefix 101 at depth 3 fills the 128
    // entries 640 to 767.
    if (node <= kHuffEndCode || depth == kTableBits) {
        unsigned span = 1u << (kTableBits - depth);
        unsigned start = prefix << (kTableBits - depth);
        for (unsigned i = 0; i < span; ++i) table[start + i] = {uint16_t(node), uint8_t(depth)};
        return;
    }
    FillTable(table, nodes, int(nodes[node].child0), depth + 1, prefix << 1);
    FillTable(table, nodes, int(nodes[node].child1), depth + 1, (prefix << 1) | 1u);
}

}  // namespace

// Works on a fresh bit file (at a byte boundary); leaves it at the end of the
// bytes it used.
int DecodeStream(BitFile& bf, std::vector<unsigned char>& out, const HuffNode* nodes, int root) {
    if (root <= kHuffEndCode) {
        // No byte value has a count: nothing can be decoded.
        bf.pos = bf.size;
        CompressionError("Fatal error in InputBit!\n");
        return 0;
    }
    TableEntry table[1u << kTableBits];
    FillTable(table, nodes, root, 0, 0);

    const unsigned char* data = bf.data;
    const size_t size = bf.size;
    size_t pos = bf.pos;
    uint64_t buf = 0;  // valid bits at the top
    int nbits = 0;
    auto refill = [&] {
        // A whole byte fits while at most 56 bits are held; with 12 held, the next one is shifted
        // left by 44, right below them.
        while (nbits <= 56 && pos < size) {
            buf |= uint64_t(data[pos++]) << (56 - nbits);
            nbits += 8;
        }
    };
    for (;;) {
        if (nbits < 32) refill();
        int node;
        if (nbits >= kTableBits) {
            const TableEntry& e = table[buf >> (64 - kTableBits)];
            node = e.node;
            buf <<= e.bits;
            nbits -= e.bits;
        } else {
            // So few bits after a refill mean the input is used up. Walking from the root bit by
            // bit keeps the zeros below the valid bits from being taken as data.
            node = root;
        }
        // Runs for codes longer than kTableBits and for the last bits of the input; a leaf from
        // the table skips it.
        while (node > kHuffEndCode) {
            if (nbits == 0) {
                refill();
                if (nbits == 0) {
                    bf.pos = pos;
                    CompressionError("Fatal error in InputBit!\n");
                    return 0;
                }
            }
            node = int((buf >> 63) ? nodes[node].child1 : nodes[node].child0);
            buf <<= 1;
            --nbits;
        }
        if (node == kHuffEndCode) break;
        out.push_back(static_cast<unsigned char>(node));
    }
    // Gives back whole bytes loaded but not used: with 19 bits left, pos moves back 2 bytes and
    // the other 3 bits are dropped as padding.
    bf.pos = pos - size_t(nbits / 8);
    return 1;
}

// After a 0 the root has not been set for these nodes, so the tree must not be decoded with.
int BuildHuffTree(const unsigned char* model, size_t size, HuffTree& tree) {
    try {
        tree.nodes.assign(kHuffNodes, HuffNode());
    } catch (const std::bad_alloc&) {
        CompressionError("Error allocating nodes array\n");
        return 0;
    }
    if (!ReadModelCounts(model, size, tree.nodes.data())) return 0;
    tree.root = BuildCodeTree(tree.nodes.data());
    return 1;
}

// Appends to `out` without clearing it; bytes decoded before a failure stay there, so callers must
// go by the result.
int HuffExpandTree(BitFile& bf, std::vector<unsigned char>& out, const HuffTree& tree) {
    try {
        return DecodeStream(bf, out, tree.nodes.data(), tree.root);
    } catch (const std::bad_alloc&) {
        // The output cannot grow: a partial record is no record.
        CompressionError("Error trying to write expanded byte to output");
        return 0;
    }
}

int HuffExpandFile(BitFile& bf, std::vector<unsigned char>& out, const unsigned char* model,
                   size_t modelSize) {
    HuffTree tree;
    // A model that fails stops here, with `bf` and `out` untouched.
    return BuildHuffTree(model, modelSize, tree) && HuffExpandTree(bf, out, tree);
}

}  // namespace qvx
