// Any bytes as a placeable metafile file: accepted headers describe a
// metafile inside the bytes, and the size on a device never divides by 0.
#include <cstdint>
#include <cstddef>

#include "structures/wmffile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qvx::PlaceableWmf w;
    if (!qvx::ReadPlaceableWmf(data, size, &w)) return 0;
    if (w.inch == 0 || w.right <= w.left || w.bottom <= w.top) __builtin_trap();
    if (w.bitsOffset + w.bitsSize > size || w.bitsSize < qvx::kMetaHeaderSize) __builtin_trap();
    int32_t x = 0, y = 0;
    qvx::PlaceableWmfExtent(w, size > 0 ? data[0] * 4 : 96, 96, &x, &y);
    if (x < 0 || y < 0) __builtin_trap();
    return 0;
}
