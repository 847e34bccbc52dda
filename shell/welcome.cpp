#include "shell/welcome.h"

#include <cctype>
#include <cstring>

namespace qvx {

namespace {

uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

bool Refuse(std::string* why, const char* text) {
    if (why) *why = text;
    return false;
}

bool KnownHeader(uint32_t size) { return size == uint32_t(kBmpCoreHeaderSize) || size >= uint32_t(kBmpInfoHeaderSize); }

}  // namespace

int dibwidth(const void* header) {
    const uint8_t* p = static_cast<const uint8_t*>(header);
    const uint32_t size = U32(p);
    if (size == uint32_t(kBmpCoreHeaderSize)) return U16(p + 4);
    if (size >= uint32_t(kBmpInfoHeaderSize)) return int32_t(U32(p + 4));
    return 0;
}

int dibheight(const void* header) {
    const uint8_t* p = static_cast<const uint8_t*>(header);
    const uint32_t size = U32(p);
    if (size == uint32_t(kBmpCoreHeaderSize)) return U16(p + 6);
    if (size >= uint32_t(kBmpInfoHeaderSize)) {
        const int64_t h = int32_t(U32(p + 8));
        return int(h < 0 ? (-h > INT32_MAX ? INT32_MAX : -h) : h);
    }
    return 0;
}

bool CheckBmpFile(const uint8_t* data, size_t size, BmpFileData* out, std::string* why) {
    if (size < size_t(kBmpFileHeaderSize) || data[0] != 'B' || data[1] != 'M') return Refuse(why, "not a bitmap file");
    if (size < size_t(kBmpFileHeaderSize) + 4) return Refuse(why, "no bitmap header");
    const uint8_t* h = data + kBmpFileHeaderSize;
    const uint32_t hsize = U32(h);
    if (!KnownHeader(hsize)) return Refuse(why, "unknown bitmap header");
    if (uint64_t(hsize) > size - kBmpFileHeaderSize) return Refuse(why, "bitmap header past the end");
    const uint64_t offset = U32(data + 10);
    if (offset > size) return Refuse(why, "pixel offset past the end");
    if (offset < uint64_t(kBmpFileHeaderSize) + hsize) return Refuse(why, "pixel offset inside the headers");
    int64_t width, height;
    unsigned bitsPer, compression = 0;
    uint32_t imageSize = 0;
    if (hsize == uint32_t(kBmpCoreHeaderSize)) {
        width = U16(h + 4);
        height = U16(h + 6);
        bitsPer = U16(h + 10);
    } else {
        width = int32_t(U32(h + 4));
        height = int32_t(U32(h + 8));
        bitsPer = U16(h + 14);
        compression = U32(h + 16);
        imageSize = U32(h + 20);
    }
    if (width <= 0 || height == 0) return Refuse(why, "no pixels");
    const uint64_t rows = uint64_t(height < 0 ? -height : height);
    uint64_t pixels;
    if (compression == 0 || compression == 3) {
        if (bitsPer != 1 && bitsPer != 4 && bitsPer != 8 && bitsPer != 16 && bitsPer != 24 && bitsPer != 32)
            return Refuse(why, "unknown pixel depth");
        pixels = (uint64_t(width) * bitsPer + 31) / 32 * 4 * rows;
    } else if (compression <= 5 && imageSize > 0) {
        pixels = imageSize;
    } else {
        return Refuse(why, "unknown compression");
    }
    if (pixels > size - offset) return Refuse(why, "pixel data past the end");
    if (out) {
        out->block.assign(data + kBmpFileHeaderSize, data + size);
        out->header = out->block.data();
        out->bits = out->block.data() + (offset - kBmpFileHeaderSize);
        out->width = int(width);
        out->height = int(rows > INT32_MAX ? INT32_MAX : rows);
    }
    return true;
}

WelcomeText MakeWelcomeText(const std::string& file) {
    WelcomeText t;
    const size_t room = kWelcomeTextBlock - 1;
    size_t i = 0;
    while (i < file.size()) {
        size_t e = file.find('\n', i);
        if (e == std::string::npos) e = file.size();
        std::string line = file.substr(i, e - i);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > kWelcomeLineMax) line.resize(kWelcomeLineMax);
        line += "\r\n";
        if (t.text.size() + line.size() > room) {
            t.text.append(line, 0, room - t.text.size());
            t.cut = true;
            break;
        }
        t.text += line;
        i = e + 1;
    }
    return t;
}

std::string WelcomeBmpKey(int screenWidth) { return screenWidth == 640 ? "WelcomeBmp" : "WelcomeBmp800"; }

std::string WelcomeTextPath(const std::string& path, const std::string& programDir) {
    std::string p = path;
    for (char& c : p) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (p.empty() || p.find_first_of(":\\/") != std::string::npos) return p;
    return programDir + p;
}

Box WelcomeDialogBox(int W, int H, bool hasText) {
    if (!hasText) return Box{W / 20, H / 20, W * 18 / 20, H * 18 / 20};
    return Box{W * 4 / 20, H / 20, W * 12 / 20, H * 18 / 20};
}

WelcomeControls LayWelcome(int w, int h, int okW, int okH, bool hasPicture, bool hasText) {
    WelcomeControls c;
    const int a = h - okH;
    if (hasPicture && hasText) {
        c.picture = Box{0, 0, w, a * 3 / 5};
        c.divider = Box{0, a * 3 / 5 + 1, w, 1};
        c.text = Box{0, a * 3 / 5 + 2, w, a * 2 / 5 - 2};
    } else if (hasPicture) {
        c.picture = Box{0, 0, w, a};
        c.divider = Box{w, a, 1, 1, false};
        c.text = Box{w, a, 1, 1, false};
    } else {
        c.picture = Box{0, 0, 1, 1, false};
        c.divider = Box{0, 0, 1, 1, false};
        c.text = Box{0, 0, w, a};
    }
    c.ok = Box{(w - okW) / 2, h - okH, okW, okH, okH > 0};
    return c;
}

}  // namespace qvx
