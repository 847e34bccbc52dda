// The welcome screen's portable side and the program's bitmap-file checks.
//
// Bitmap file (little-endian)                      checked by CheckBmpFile
//   0  "BM"                                        else refused
//   2  u32 file size (not trusted)
//  10  u32 pixel offset from the file start        past the headers, <= file size
//  14  bitmap header, its size first:
//      12        core header: u16 width, u16 height, u16 planes, u16 bits
//      40 and up info header: i32 width, i32 height (< 0 top-down),
//                u16 planes, u16 bits, u32 compression, u32 image size,
//                ... (its size may be 40, 52, 56, 64, 108, 124)
//      others    refused
//                                                  the header inside the file
//  pixel data at the pixel offset: |height| rows of ((width x bits + 31) / 32) x 4
//  bytes (uncompressed, or bit fields), else the header's image size
//                                                  inside the file, width > 0, height != 0
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "config/prefs_types.h"

namespace qvx {

constexpr int kBmpFileHeaderSize = 14;
constexpr int kBmpCoreHeaderSize = 12;
constexpr int kBmpInfoHeaderSize = 40;

// A bitmap file in memory: the bytes after the 14-byte file header.
struct BmpFileData {
    int height = 0;  // |height|
    int width = 0;
    std::vector<uint8_t> block;  // the file from offset 14 on
    const uint8_t* bits = nullptr;
    const uint8_t* header = nullptr;
};

// Checks a whole bitmap file; on success fills `out` (its block a copy of
// the bytes from offset 14). `why` gets the reason of a refusal.
bool CheckBmpFile(const uint8_t* data, size_t size, BmpFileData* out, std::string* why);

// Width and |height| of a bitmap header (core 12 or info 40 and up), 0 for
// another header size. `header` points at its size field.
int dibwidth(const void* header);
int dibheight(const void* header);

// Welcome text: lines of at most 250 characters (the rest of a longer line
// is skipped), each followed by CR LF, at most 2047 characters in all.
constexpr size_t kWelcomeTextBlock = 2048;
constexpr size_t kWelcomeLineMax = 250;
struct WelcomeText {
    std::string text;
    bool cut = false;  // the file held more than the block keeps
};
WelcomeText MakeWelcomeText(const std::string& file);

// "WelcomeBmp" on a 640-pixel-wide screen, else "WelcomeBmp800".
std::string WelcomeBmpKey(int screenWidth);
// Lower-cased; a bare file name is taken from `programDir` (with its
// trailing backslash).
std::string WelcomeTextPath(const std::string& path, const std::string& programDir);

// The dialog's place on a screen of W x H (left, top, width, height).
struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool shown = true;
};
Box WelcomeDialogBox(int W, int H, bool hasText);

// The controls in a client area of w x h; `okW`, `okH` the OK button's
// size (0, 0 without one).
struct WelcomeControls {
    Box picture, divider, text, ok;
};
WelcomeControls LayWelcome(int w, int h, int okW, int okH, bool hasPicture, bool hasText);

}  // namespace qvx
