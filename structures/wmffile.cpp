/*
 * Checks the headers of a placeable metafile held in memory and works out its size in device
 * pixels. ReadPlaceableWmf fills *out after the last check has passed, and PlaceableWmfExtent then
 * needs just that result and the resolution.
 */
#include "structures/wmffile.h"

namespace qvx {

namespace {

uint16_t U16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t U32(const unsigned char* p) { return uint32_t(U16(p)) | uint32_t(U16(p + 2)) << 16; }
int16_t I16(const unsigned char* p) { return int16_t(U16(p)); }

bool Fail(const char** why, const char* reason) {
    if (why) *why = reason;
    return false;
}

// Limits the value first, since converting a double beyond the range of int32_t is undefined.
int32_t Truncated(double v) {
    if (v > 1e9) return 1000000000;
    if (v < -1e9) return -1000000000;
    return int32_t(v);
}

}  // namespace

bool ReadPlaceableWmf(const unsigned char* data, size_t size, PlaceableWmf* out, const char** why) {
    if (!data || size < kPlaceableHeaderSize + kMetaHeaderSize) return Fail(why, "too short");
    if (U32(data) != kPlaceableKey) return Fail(why, "not placeable");
    PlaceableWmf w;
    w.left = I16(data + 6);
    w.top = I16(data + 8);
    w.right = I16(data + 10);
    w.bottom = I16(data + 12);
    w.inch = U16(data + 14);
    if (w.inch == 0) return Fail(why, "no units per inch");
    if (w.right <= w.left || w.bottom <= w.top) return Fail(why, "empty box");
    const unsigned char* m = data + kPlaceableHeaderSize;
    uint16_t type = U16(m);
    if ((type != 1 && type != 2) || U16(m + 2) != kMetaHeaderSize / 2)
        return Fail(why, "bad metafile header");
    // Doubled in 64 bits, because a word count from 0x80000000 up would wrap in 32.
    uint64_t bytes = uint64_t(U32(m + 6)) * 2;
    // The subtraction cannot wrap: the first test has already required room for both headers.
    if (bytes < kMetaHeaderSize || bytes > size - kPlaceableHeaderSize)
        return Fail(why, "metafile size beyond the file");
    w.bitsSize = size_t(bytes);
    *out = w;
    return true;
}

void PlaceableWmfExtent(const PlaceableWmf& wmf, int32_t dpiX, int32_t dpiY, int32_t* x,
                        int32_t* y) {
    if (wmf.inch == 0) {
        *x = *y = 0;
        return;
    }
    // Widened before subtracting, as a box may span up to 65535 units. A width of 1440 at 1000
    // units per inch is 1.44 inches, which at 96 dpi gives 138.24, cut to 138.
    float qx = float(int32_t(wmf.right) - wmf.left) / float(wmf.inch);
    float qy = float(int32_t(wmf.bottom) - wmf.top) / float(wmf.inch);
    *x = Truncated(double(dpiX) * qx);
    *y = Truncated(double(dpiY) * qy);
}

}  // namespace qvx
