// Static Huffman decoder: byte counts from a model file, a 514-node code
// tree, an MSB-first bit stream ending in the end code 256.
//
// Model file (bytes, no header), a sequence of runs:
//
//   offset  size       field       check
//   0       1          f           first byte value of the run
//   1       1          l           last byte value of the run
//   2       l - f + 1  counts      counts of f..l, one byte each (none when l < f)
//   ...     1          next f      0 ends the model (only the first run may
//                                  start at byte value 0)
//
//   The model ending anywhere before that terminating 0 is an error
//   ("Error reading byte counts"). Later runs overwrite earlier counts.
//   Byte values outside every run have count 0; the end code 256 always has
//   count 1.
//
// Code tree: nodes 0..255 byte values, 256 the end code, 257.. inner nodes in
// the order they are made, 513 a sentinel of count 65535 (above any sum of
// counts, at most 256 * 255 + 1). Each step joins the two live nodes of
// smallest (count, index), child 0 = the smaller, into the next free node.
//
// Bit stream: bits taken from each byte most significant first; 0 goes to
// child 0, 1 to child 1. Bits after the end code are padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvx {

struct HuffNode {
    uint32_t count = 0;
    uint32_t savedCount = 0;
    uint32_t child0 = 0;
    uint32_t child1 = 0;
};

constexpr int kHuffEndCode = 256;
constexpr int kHuffNodes = 514;
constexpr int kHuffSentinel = 513;

// Reading side of a bit stream over memory.
struct BitFile {
    const unsigned char* data = nullptr;
    size_t size = 0;
    size_t pos = 0;      // next byte to load
    uint8_t mask = 0x80;
    uint8_t rack = 0;    // current byte
};

void OpenBitFileRead(BitFile& bf, const unsigned char* data, size_t size);
// The next bit, 0 or 1; -1 when the input has ended (after the report).
int InputBit(BitFile& bf);

// Above 0 while an ExpandQuiet lives (support/expand.h): CompressionError
// only logs.
extern int nExpandQuiet;
// The coder's error report: the text with the caption "compression error"
// when the debug log is on, else just "compression error".
void CompressionError(const char* text);

// Fills the counts of nodes 0..256 from the model bytes. 1 ok, 0 after the
// report when the model ends before its terminating 0.
int ReadModelCounts(const unsigned char* model, size_t size, HuffNode* nodes);
// Builds the tree over the counts; returns the root node.
int BuildCodeTree(HuffNode* nodes);
// Decodes symbols up to the end code, appending them to `out`. 1 ok,
// 0 after the report when the input ends first.
int DecodeStream(BitFile& bf, std::vector<unsigned char>& out, const HuffNode* nodes, int root);

// A model's code tree, built once for any number of streams.
struct HuffTree {
    std::vector<HuffNode> nodes;
    int root = 0;
};
// Builds `tree` from the model bytes. 1 ok, 0 after the report.
int BuildHuffTree(const unsigned char* model, size_t size, HuffTree& tree);
// Decodes one stream with a built tree. 1 ok, 0 on any error (reported).
int HuffExpandTree(BitFile& bf, std::vector<unsigned char>& out, const HuffTree& tree);

// The whole decode: model, tree, stream. 1 ok, 0 on any error (reported).
int HuffExpandFile(BitFile& bf, std::vector<unsigned char>& out, const unsigned char* model,
                   size_t modelSize);

}  // namespace qvx
