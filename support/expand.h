// The one expander for stored record text, postings, pictures, drawings and
// structure records.
//
// Stored forms (little-endian; n = the stored length the caller passes):
//
//   method 2, one short zlib stream:
//     offset  size    field          check
//     0       2       expanded size  n >= 2; 0 = an empty result
//     2       n - 2   zlib stream    must expand to exactly the size
//
//   method 3, blocks until the n bytes are used up, each:
//     0       4       expanded size  not 0; running total <= kExpandMaxSize
//     4       4       compressed c   c <= 8192 + 10 and c <= bytes left - 8
//     8       c       zlib stream    must expand to exactly the size
//     (a header running past the n bytes fails the expansion)
//
//   method 4, one long zlib stream:
//     0       4       expanded size  n >= 8; 0 = an empty result
//     4       4       not used
//     8       n - 8   zlib stream    must expand to exactly the size
//
//   any other method: the static Huffman code (support/huff.h) with the
//   model file the caller names, looked up in the model folder (its code
//   tree kept while the file's size and modification time stay, once it is
//   two seconds old).
//
// A stated size that the compressed bytes cannot reach (deflate expands at
// most 1032 to 1) fails before anything is allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qvx {

constexpr size_t kExpandBlockMax = 8192 + 10;       // method 3 compressed block
constexpr uint32_t kExpandMaxSize = 0x7FFFFFF0u;    // any expanded size

// Expands the `size` stored bytes at `data` by `method` (taken as a byte, as
// stored settings are). On success returns 1 and `out` holds exactly the
// expanded bytes (out.size() is the expanded size); on failure returns 0 with
// `out` empty, after the boxes below. `modelFile` (e.g. "comptext.dat") is
// used by the Huffman methods only.
//   methods 2, 4: no box.
//   method 3: "Cannot expand wmf image" for a block that is bad or does not
//     expand; message 178 " (zlib expand wmf)" when memory runs out.
//   Huffman: "Cannot open huff file" (caption: the model path),
//     "Insufficient memory", and the decoder's "compression error" reports.
// Debug log: "zlib for wmf,lengthin=%ld" (method 3),
//   "strucs: expandedsize=%ld,compsize=%ld" (method 4).
int ExpandString(const unsigned char* data, size_t size, int method, const std::string& modelFile,
                 std::vector<unsigned char>& out);

// While one lives, a stream that does not expand shows none of the boxes
// above for it ("Cannot expand wmf image", the decoder's reports): they go
// to the debug log, and the caller names what failed in a box of its own.
// Memory and model-file boxes still show.
class ExpandQuiet {
public:
    ExpandQuiet();
    ~ExpandQuiet();
    ExpandQuiet(const ExpandQuiet&) = delete;
    ExpandQuiet& operator=(const ExpandQuiet&) = delete;
};
bool ExpandIsQuiet();

// The folder model files are looked up in: the program's folder, set once at
// start-up. Empty means the current folder.
void SetExpandModelDir(const std::string& dir);
// How many times the model file has been read since it was last changed or
// failed (each model is kept while its size and modification time stay).
int ExpandModelReads(const std::string& modelFile);
// The folder, a separator when it does not end in one, and `modelFile`.
std::string ExpandModelPath(const std::string& modelFile);

// zlib `uncompress` of `len` bytes into exactly `expected` bytes. 0 when
// `src` is null, `len` or `expected` is 0, the stream is bad, or it yields any
// other size; then `out` is empty.
int UncompressBuffer(const unsigned char* src, size_t len, size_t expected,
                     std::vector<unsigned char>& out);
// UncompressBuffer with its arguments in that order.
int ExpandZlib(size_t len, const unsigned char* src, size_t expected,
               std::vector<unsigned char>& out);

}  // namespace qvx
