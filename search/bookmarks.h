// Bookmark files ("LST"): the records the user marked (bit list 6), saved
// and loaded back as the current hit list. Little-endian:
//
//   current form (written)             older form (read only)
//   0   u32 0xFFFFFFFF marks the form  0  u16 byte size
//   4   u32 byte size of the list      2  u16 bit count
//   8   u32 bit count (record count)   4  the bit bytes
//   12  the bit bytes                  A file is of the older form when its
//                                      first four bytes are not 0xFFFFFFFF.
//
// Checked on every read: the header whole and the bytes present (message
// 182), byte size and bit count those of the list read into (message 213,
// a file of another data set). Bits past the bit count are cleared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qvx {

constexpr uint32_t kBookmarkMark = 0xFFFFFFFF;
constexpr size_t kBookmarkHeader = 12;
constexpr size_t kBookmarkOldHeader = 4;
enum : int { kBmMark = 0, kBmSize = 4, kBmCount = 8, kBmOldSize = 0, kBmOldCount = 2 };

// What a bookmark file's bytes hold for a list of `listBytes` bytes and
// `listBits` bits: 0 and the bits in *out, else the message number (182
// short, 213 another data set).
int parsebookmarkfile(const uint8_t* file, size_t size, long listBytes, long listBits,
                      std::vector<uint8_t>* out);
// The file of the current form holding bit list nList.
std::vector<uint8_t> bookmarkfilebytes(int nList);

// Reads the bookmark file `path` into bit list nList; 1 when read, else 0
// after message 180 (cannot open), 182 or 213, the list unchanged.
int readbookmarkfile(void* hWnd, const std::string& path, int nList);

// Saves the marked records (list 6) as `path`. With bMerge the records of
// the existing file are added to the marks first (a file that cannot be
// read ends the command). The file is replaced safely; 0 after message
// 183 when it cannot be written (the old file stays), or after message 214
// when no record is marked (nothing written).
constexpr int kMsgNothingMarked = 214;
int savebookmarksto(void* hWnd, const std::string& path, bool bMerge);
// 1 when a record is marked; else 0 after message 214 (the save command
// asks for no file then).
int anymarked(void* hWnd);
// Loads `path` into list 2, which becomes the current hit list (also when
// the load fails); 1 when loaded.
int loadbookmarksfrom(void* hWnd, const std::string& path);

}  // namespace qvx
