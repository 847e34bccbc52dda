// Picture file formats: the picture store index entry, the placeable
// metafile and the Windows bitmap file, with validating readers. Read-only.
//
// Store index (".WDX"), no header, entry of record r (from 0) at 8 * r:
//   0  u32 offset + 1     byte offset in the ".WDT" file + 1; 0 = no picture
//   4  u32 length         stored length of the record
//                         offset + length must lie inside the ".WDT" file
//
// Placeable metafile (little-endian)              checked
//   0  u32 key                                    == 0x9AC6CDD7
//   4  u16 handle, not used
//   6  i16 left   8 i16 top  10 i16 right  12 i16 bottom
//                                                 right > left, bottom > top
//  14  u16 inch (units per inch)                  > 0
//  16  u32 reserved     20 u16 checksum, not checked
//  22  metafile header (18 bytes)
//      0 u16 type  2 u16 header words  4 u16 version
//      6 u32 size in 16-bit words                 >= 9, 22 + 2 * words <= bytes
//
// Bitmap file (little-endian)                     checked
//   0  "BM"
//   2  u32 file size, 6 reserved, not used
//  10  u32 bits offset                            colours end <= offset,
//                                                 offset + bits size <= bytes
//  14  info header
//      0 u32 size                                 12, 40, 52, 56, 108 or 124
//      core (12): 4 u16 width  6 u16 height  8 u16 planes  10 u16 bit count
//      else:      4 i32 width  8 i32 height (< 0: top down)
//                 12 u16 planes  14 u16 bit count  16 u32 compression
//                 20 u32 image size  32 u32 colours used
//      width, |height| 1 .. 32767; planes 1; bit count 1, 4, 8, 16, 24, 32;
//      compression 0 (RGB), 3 (bit fields; 16 or 32 bits), 1 (RLE8, 8 bits),
//      2 (RLE4, 4 bits): RLE bits are the image size, which must not be 0
//   colour table after the info header (three masks first for bit fields
//   with a 40-byte header): colours used, else 2^bits for <= 8 bits,
//   4 bytes each (3 for the core header), at most 2^bits
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qvx {

constexpr size_t kWdxEntrySize = 8;
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr size_t kPlaceableSize = 22;
constexpr size_t kMetaHeaderSize = 18;
constexpr size_t kBmpFileHeaderSize = 14;

enum : int { kWdxOffset = 0, kWdxLength = 4 };
enum : int {
    kPmKey = 0, kPmHandle = 4, kPmLeft = 6, kPmTop = 8, kPmRight = 10, kPmBottom = 12,
    kPmInch = 14, kPmReserved = 16, kPmChecksum = 20,
};
enum : int { kMhType = 0, kMhHeaderWords = 2, kMhVersion = 4, kMhSizeWords = 6 };
enum : int { kBfType = 0, kBfSize = 2, kBfBits = 10 };
enum : int {
    kBiSize = 0, kBiWidth = 4, kBiHeight = 8, kBiPlanes = 12, kBiBitCount = 14,
    kBiCompression = 16, kBiSizeImage = 20, kBiClrUsed = 32,
    kBcWidth = 4, kBcHeight = 6, kBcPlanes = 8, kBcBitCount = 10,
};

inline uint16_t PicU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline int16_t PicI16(const uint8_t* p) { return static_cast<int16_t>(PicU16(p)); }
inline uint32_t PicU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

struct WdxEntry {
    uint32_t offsetPlus1 = 0;
    uint32_t length = 0;
};
// The entry at `p` (kWdxEntrySize bytes).
WdxEntry ReadWdxEntry(const uint8_t* p);
// The entry names a record that lies wholly inside a ".WDT" file of
// `wdtSize` bytes (offset + 1 not 0, length not 0).
bool WdxEntryInside(const WdxEntry& e, uint64_t wdtSize);

enum class PicCheck {
    kOk,
    kShort,      // fewer bytes than the headers
    kKey,        // no placeable key / no "BM"
    kInch,       // inch 0
    kBox,        // an empty bounding box
    kWords,      // the metafile's size runs past the bytes
    kHeader,     // a metafile header of another type or size, a bitmap info
                 // header of unknown size or bad fields
    kBits,       // colour table or bits outside the file
};
const char* PicCheckText(PicCheck c);

struct PlaceableInfo {
    int16_t left = 0, top = 0, right = 0, bottom = 0;
    uint16_t inch = 0;
    uint32_t words = 0;   // the metafile's size in 16-bit words
    // The metafile's bytes: from kPlaceableSize, 2 * words long.
    size_t MetaBytes() const { return size_t{2} * words; }
};
// Checks the placeable metafile of `n` bytes at `p`.
PicCheck ReadPlaceable(const uint8_t* p, size_t n, PlaceableInfo& out);
// The 22-byte header alone (key, box, inch), for callers that take the
// metafile's length from elsewhere.
PicCheck ReadPlaceableHeader(const uint8_t* p, size_t n, PlaceableInfo& out);

struct BitmapInfo {
    uint32_t headerSize = 0;  // info header size
    int32_t width = 0, height = 0;  // height < 0: top down
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t colours = 0;     // colour table entries
    size_t infoBytes = 0;     // info header + masks + colour table, from byte 14
    size_t bitsOffset = 0, bitsSize = 0;
    size_t Stride() const { return ((size_t(width) * bitCount + 31) / 32) * 4; }
};
// The font records (CreateFontIndirect) of a checked placeable metafile.
struct MetaFont {
    size_t at = 0;       // the record's offset in the bytes
    int16_t height = 0;  // the LOGFONT's height; 0 the device's default
    std::string face;
};
std::vector<MetaFont> MetafileFonts(const uint8_t* p, size_t n);
// Gives each font record with no height or no face `height` and `face`
// (cut to the record's room); the number of records changed.
int MendMetafileFonts(std::vector<uint8_t>& bytes, int16_t height, const std::string& face);

// Checks the bitmap file of `n` bytes at `p`.
PicCheck ReadBitmapFile(const uint8_t* p, size_t n, BitmapInfo& out);

}  // namespace qvx
