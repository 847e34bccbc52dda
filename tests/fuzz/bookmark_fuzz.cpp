// The bookmark file reader on arbitrary bytes, for a list of the size the
// file's header claims and of one byte more: an accepted file gives exactly
// the list's bytes, with no bit set past the bit count.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "search/bookmarks.h"

using namespace qvx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const long bits = long(data[0]) * 64 + data[1];
    const long bytes = (bits + 7) / 8;
    for (long listBytes : {bytes, bytes + 1}) {
        std::vector<uint8_t> out;
        int msg = parsebookmarkfile(data + 2, size - 2, listBytes, bits, &out);
        if (msg != 0 && msg != 182 && msg != 213) std::abort();
        if (msg) continue;
        if (long(out.size()) != listBytes) std::abort();
        for (long b = bits; b < listBytes * 8; ++b)
            if (out[size_t(b / 8)] & (0x80 >> (b % 8))) std::abort();
    }
    return 0;
}
