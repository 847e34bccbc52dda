// Encoders for the stored forms that ExpandString reads (support/expand.h):
// the three zlib framings and the static Huffman code with its model file.
// The Huffman side builds its tree with its own index-order scan, so a
// mismatch with the decoder's tie rules shows in round trips.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvxtools {

using Bytes = std::vector<unsigned char>;

// Method 2: u16 size, one zlib stream. Throws std::length_error above 65535 bytes.
Bytes EncodeMethod2(const Bytes& bytes, int level = 5);
// Method 3: blocks of at most `blockSize` bytes (made smaller where a block
// would not compress to 8192 + 10 bytes), each {u32 size, u32 c, stream}.
// Throws std::invalid_argument for a blockSize of 0.
Bytes EncodeMethod3(const Bytes& bytes, size_t blockSize = 8192, int level = 5);
// Method 4: u32 size, u32 `unused`, one zlib stream.
Bytes EncodeMethod4(const Bytes& bytes, uint32_t unused = 0, int level = 5);

// Byte counts scaled to at most 255, at least 1 for any byte that occurs.
std::array<unsigned char, 256> HuffmanCounts(const Bytes& samples);
// Model file bytes for the counts: runs of counts split where more than three
// zero counts lie between, then the terminating 0.
Bytes WriteHuffmanModel(const std::array<unsigned char, 256>& counts);
// WriteHuffmanModel(HuffmanCounts(samples)).
Bytes BuildHuffmanModel(const Bytes& samples);
// Reads model file bytes into counts; false when the model ends before its 0.
bool ReadHuffmanModel(const Bytes& model, std::array<unsigned char, 256>& counts);

// Encodes `bytes` and the end code, MSB first, the last byte padded with 0
// bits. False when the model is bad, has no byte with a count, or a byte of
// `bytes` has count 0.
bool HuffmanEncode(const Bytes& model, const Bytes& bytes, Bytes& out);

// The stored form ExpandString reads for `method` (taken as a byte): 2, 3, 4
// the zlib framings, any other the Huffman code with `model`. False where the
// method cannot hold the bytes (over 65535 for method 2, see HuffmanEncode).
bool EncodeStored(int method, const Bytes& bytes, const Bytes& model, Bytes& out);

}  // namespace qvxtools
