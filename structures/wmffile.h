// Placeable Windows metafiles, as the picture directory holds them: a
// 22-byte placeable header with the picture's box in metafile units, then
// the standard metafile. Everything little-endian.
//
// Placeable header (22 bytes):
//   0-3    u32  key 0x9AC6CDD7
//   4-5    u16  metafile handle (not used)
//   6-13   i16  left, top, right, bottom: the box in metafile units
//   14-15  u16  metafile units per inch
//   16-19  u32  reserved
//   20-21  u16  checksum (not checked)
// Metafile header (18 bytes, at byte 22):
//   0-1    u16  type: 1 in memory, 2 on disc
//   2-3    u16  header size in 16-bit words: 9
//   4-5    u16  version
//   6-9    u32  size of the whole metafile in 16-bit words
//   10-17       object count, largest record, parameter count (not used)
//
// Bounds checked: the key, a box that is not empty, a unit per inch above
// 0, the metafile header, and a metafile size that lies within the bytes
// after the placeable header (the metafile's own size is used, never the
// rest of the file).
#pragma once

#include <cstddef>
#include <cstdint>

namespace qvx {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr size_t kPlaceableHeaderSize = 22;
constexpr size_t kMetaHeaderSize = 18;

struct PlaceableWmf {
    int16_t left = 0, top = 0, right = 0, bottom = 0;
    uint16_t inch = 0;
    size_t bitsOffset = kPlaceableHeaderSize;  // the standard metafile
    size_t bitsSize = 0;
};

// Reads the headers of a placeable metafile of `size` bytes. False with a
// reason (for the log) when a check fails.
bool ReadPlaceableWmf(const unsigned char* data, size_t size, PlaceableWmf* out,
                      const char** why = nullptr);

// The picture's size on a device of dpiX x dpiY pixels per inch:
// dpi x (box extent / inch), the quotient in single precision, truncated.
void PlaceableWmfExtent(const PlaceableWmf& wmf, int32_t dpiX, int32_t dpiY, int32_t* x,
                        int32_t* y);

}  // namespace qvx
