/*
 * Reads pictures as raw bytes: index entries, placeable metafiles with their font records, and
 * bitmaps. The header readers check a length before they read the fields behind it and answer with
 * a PicCheck naming the first thing found wrong. EachRecord walks a metafile's records once
 * ReadPlaceable has accepted it. Listing the fonts and mending them both go through that walk, so
 * they agree on which records there are.
 */
#include "structures/picformat.h"

#include <cstdlib>

namespace qvx {

WdxEntry ReadWdxEntry(const uint8_t* p) {
    WdxEntry e;
    e.offsetPlus1 = PicU32(p + kWdxOffset);
    e.length = PicU32(p + kWdxLength);
    return e;
}

bool WdxEntryInside(const WdxEntry& e, uint64_t wdtSize) {
    // Offsets are stored one up, so 0 means no entry. A stored 101 with length 50 covers bytes 100
    // to 149 and needs a file of at least 150. The sum is made in 64 bits so that it cannot wrap.
    if (e.offsetPlus1 == 0 || e.length == 0) return false;
    return uint64_t{e.offsetPlus1} - 1 + e.length <= wdtSize;
}

const char* PicCheckText(PicCheck c) {
    switch (c) {
    case PicCheck::kOk: return "ok";
    case PicCheck::kShort: return "short";
    case PicCheck::kKey: return "key";
    case PicCheck::kInch: return "inch 0";
    case PicCheck::kBox: return "empty box";
    case PicCheck::kWords: return "words past the end";
    case PicCheck::kHeader: return "bad header";  // metafile or bitmap
    case PicCheck::kBits: return "bits outside";
    }
    return "?";
}

PicCheck ReadPlaceableHeader(const uint8_t* p, size_t n, PlaceableInfo& out) {
    // out is reset first, so a file refused for its length or key leaves the defaults, while one
    // refused for its inch or box keeps the values read.
    out = PlaceableInfo{};
    if (!p || n < kPlaceableSize) return PicCheck::kShort;
    if (PicU32(p + kPmKey) != kPlaceableKey) return PicCheck::kKey;
    out.left = PicI16(p + kPmLeft);
    out.top = PicI16(p + kPmTop);
    out.right = PicI16(p + kPmRight);
    out.bottom = PicI16(p + kPmBottom);
    out.inch = PicU16(p + kPmInch);
    if (out.inch == 0) return PicCheck::kInch;
    if (out.right <= out.left || out.bottom <= out.top) return PicCheck::kBox;
    return PicCheck::kOk;
}

PicCheck ReadPlaceable(const uint8_t* p, size_t n, PlaceableInfo& out) {
    PicCheck c = ReadPlaceableHeader(p, n, out);
    if (c != PicCheck::kOk) return c;
    if (n < kPlaceableSize + kMetaHeaderSize) return PicCheck::kShort;
    const uint8_t* m = p + kPlaceableSize;
    const uint16_t type = PicU16(m + kMhType);
    if ((type != 1 && type != 2) || PicU16(m + kMhHeaderWords) != kMetaHeaderSize / 2)
        return PicCheck::kHeader;
    out.words = PicU32(p + kPlaceableSize + kMhSizeWords);
    // The size counts 16-bit words from the end of the placeable header: 100 words need 200 bytes
    // there. More bytes after them are allowed.
    if (out.words < kMetaHeaderSize / 2 || uint64_t{out.words} * 2 > n - kPlaceableSize)
        return PicCheck::kWords;
    return PicCheck::kOk;
}

namespace {

constexpr uint16_t kMetaCreateFont = 0x02FB;
// Record: u32 size in words, u16 function; a font's LOGFONT16 after them,
// its face 18 bytes in.
constexpr size_t kRecordHead = 6, kFontFace = kRecordHead + 18;

// Calls f(offset, words) for each record up to the end record.
template <class F>
void EachRecord(const uint8_t* p, size_t n, F f) {
    PlaceableInfo info;
    if (ReadPlaceable(p, n, info) != PicCheck::kOk) return;
    const size_t end = kPlaceableSize + info.MetaBytes();
    size_t at = kPlaceableSize + size_t{2} * PicU16(p + kPlaceableSize + kMhHeaderWords);
    while (at + kRecordHead <= end) {
        const uint32_t words = PicU32(p + at);
        // Fewer than 3 words cannot hold the record's own head, and 0 would keep the walk in place
        // for ever. Function 0 marks the end record.
        if (words < 3 || at + size_t{2} * words > end || PicU16(p + at + 4) == 0) return;
        f(at, size_t{2} * words);
        at += size_t{2} * words;
    }
}

}  // namespace

std::vector<MetaFont> MetafileFonts(const uint8_t* p, size_t n) {
    std::vector<MetaFont> out;
    EachRecord(p, n, [&](size_t at, size_t bytes) {
        if (PicU16(p + at + 4) != kMetaCreateFont || bytes < kFontFace) return;
        MetaFont f;
        f.at = at;
        f.height = PicI16(p + at + kRecordHead);
        for (size_t i = at + kFontFace; i < at + bytes && p[i]; ++i) f.face += char(p[i]);
        out.push_back(f);
    });
    return out;
}

// Writes into the records in place and never changes their sizes, so the offsets of the walk stay
// right. Returns how many font records were changed, each counted once even when both height and
// face were missing.
int MendMetafileFonts(std::vector<uint8_t>& bytes, int16_t height, const std::string& face) {
    int mended = 0;
    uint8_t* p = bytes.data();
    EachRecord(p, bytes.size(), [&](size_t at, size_t n) {
        if (PicU16(p + at + 4) != kMetaCreateFont || n < kFontFace) return;
        const bool noHeight = PicI16(p + at + kRecordHead) == 0;
        const bool noFace = n > kFontFace && p[at + kFontFace] == 0;
        if (!noHeight && !noFace) return;
        if (noHeight) {
            p[at + kRecordHead] = uint8_t(height);
            p[at + kRecordHead + 1] = uint8_t(uint16_t(height) >> 8);
        }
        if (noFace) {
            // A record of 56 bytes leaves 56 - 24 - 1 = 31 bytes for the face; a longer name is
            // cut and a shorter one filled up with zeros.
            const size_t room = n - kFontFace - 1;  // a terminating zero stays
            for (size_t i = 0; i < room; ++i) p[at + kFontFace + i] = i < face.size() ? uint8_t(face[i]) : 0;
        }
        ++mended;
    });
    return mended;
}

namespace {

bool KnownInfoSize(uint32_t s) {
    return s == 12 || s == 40 || s == 52 || s == 56 || s == 108 || s == 124;
}

bool KnownBitCount(uint16_t b) {
    return b == 1 || b == 4 || b == 8 || b == 16 || b == 24 || b == 32;
}

}  // namespace

PicCheck ReadBitmapFile(const uint8_t* p, size_t n, BitmapInfo& out) {
    out = BitmapInfo{};
    if (!p || n < kBmpFileHeaderSize + 12) return PicCheck::kShort;
    if (p[0] != 'B' || p[1] != 'M') return PicCheck::kKey;
    const uint8_t* bi = p + kBmpFileHeaderSize;
    out.headerSize = PicU32(bi + kBiSize);
    if (!KnownInfoSize(out.headerSize)) return PicCheck::kHeader;
    if (n - kBmpFileHeaderSize < out.headerSize) return PicCheck::kShort;
    const bool core = out.headerSize == 12;
    uint16_t planes;
    uint32_t sizeImage = 0, used = 0;
    if (core) {
        out.width = PicU16(bi + kBcWidth);
        out.height = PicU16(bi + kBcHeight);
        planes = PicU16(bi + kBcPlanes);
        out.bitCount = PicU16(bi + kBcBitCount);
    } else {
        out.width = static_cast<int32_t>(PicU32(bi + kBiWidth));
        out.height = static_cast<int32_t>(PicU32(bi + kBiHeight));
        planes = PicU16(bi + kBiPlanes);
        out.bitCount = PicU16(bi + kBiBitCount);
        out.compression = PicU32(bi + kBiCompression);
        sizeImage = PicU32(bi + kBiSizeImage);
        used = PicU32(bi + kBiClrUsed);
    }
    // A negative height means rows stored from the top down. It is widened before the sign
    // changes, as the lowest 32-bit value has no positive counterpart.
    const int64_t h = out.height < 0 ? -int64_t{out.height} : out.height;
    if (out.width < 1 || out.width > 32767 || h < 1 || h > 32767) return PicCheck::kHeader;
    if (planes != 1 || !KnownBitCount(out.bitCount)) return PicCheck::kHeader;
    if (core && out.bitCount > 24) return PicCheck::kHeader;
    switch (out.compression) {
    case 0: break;
    case 1: if (out.bitCount != 8 || out.height < 0) return PicCheck::kHeader; break;
    case 2: if (out.bitCount != 4 || out.height < 0) return PicCheck::kHeader; break;
    case 3: if (out.bitCount != 16 && out.bitCount != 32) return PicCheck::kHeader; break;
    default: return PicCheck::kHeader;
    }
    const uint64_t maxColours = out.bitCount <= 8 ? (uint64_t{1} << out.bitCount) : 0;
    // Zero used colours means the full palette for 8 bits and below, and none above that.
    uint64_t colours = used ? used : maxColours;
    if (out.bitCount <= 8 && colours > maxColours) return PicCheck::kHeader;
    if (out.bitCount > 8 && colours > 256) return PicCheck::kHeader;
    uint64_t info = out.headerSize;
    // With compression 3 a 40-byte header is followed by three 4-byte colour masks; the longer
    // headers hold them inside.
    if (out.compression == 3 && out.headerSize == 40) info += 12;
    info += colours * (core ? 3 : 4);
    out.colours = static_cast<uint32_t>(colours);
    out.infoBytes = static_cast<size_t>(info);
    out.bitsOffset = PicU32(p + kBfBits);
    // For 8 bits, a 40-byte header and a full palette the bits can start at 14 + 40 + 1024 = 1078
    // at the earliest; a gap after the palette is accepted.
    if (kBmpFileHeaderSize + info > out.bitsOffset || out.bitsOffset > n) return PicCheck::kBits;
    uint64_t bits = (out.compression == 1 || out.compression == 2)
                        ? sizeImage
                        : uint64_t{out.Stride()} * static_cast<uint64_t>(h);
    // bitsOffset is known to be at most n here, so the subtraction cannot wrap.
    if (bits == 0 || bits > n - out.bitsOffset) return PicCheck::kBits;
    out.bitsSize = static_cast<size_t>(bits);
    return PicCheck::kOk;
}

}  // namespace qvx
