// The structure database: an index file of 128-byte records and a data file
// of 24-byte entries, one drawing per structure record. Read-only.
//
// Files: the library name with ".idx" and ".dat", or ".idz" and ".daz" when
// compressed (cStrucsCompressed 1 Huffman with "vugzip.dat", 4 zlib).
//
// Index record r at r * 128:
//   offset  size  field                                 check
//   0       1     entries of the run; 0, 255 no drawing
//   2       40    name, zero-terminated                 cut to 40
//   42      30    title, blank-padded
//   72      1     bit 7: the title goes on at 74
//   74      10    title characters 31-40
//   84      1     grid unit
//   86      33    "|" then five label texts each closed by "|"   each cut to 12
//   119     4     position of the run (below)
//   124     1     bit 0: no drawing; values above 7 count as 0
//
// Position of the run, plain files: V = b119 + 256 b120 + 65536 b121,
// s = b122 & 0x7F (s <= 24, else the load fails): entry index
// (V >> (24 - s)) + 2^(s-1) - 1 (s = 0: -1, a failed seek), byte entry * 24.
// Compressed files: the u32 at 119 is the byte position of one stream
// (ExpandString) whose expansion is exactly the run; at most 3 * run + 16
// bytes, or up to the end of the file, are read.
//
// Entry (24 bytes), kind by byte 0:
//   207   mask data: bytes 4-23 as ten u16 over wBondFlagsC from entry p;
//         p = 1, 21, 41 ... (the ten must fit the 201 entries)
//   214   name: bytes 1-23 the next name record (at most 10)
//   219   more bonds of the object read last (not a block object):
//         bytes 1-4 flag bytes C A B D, byte 6 pairs (at most 8) from 8
//   200-220 but 207, 214, 215, 219   group block: bytes 0-3 type b1 b2 b3,
//         4-23 the block (raw for 216 210 201 206 203 204 209 213 212,
//         else pairs: neighbours 12-17, types 18-23)
//   250   text item: 0-3 type b1 b2 b3, 4 b4, 5 b5, 6 u16 height, 8 x,
//         10 y, 12-23 characters; height 0 is the older chained form
//   other object: 0-3 type b1 b2 b3, 4 b4, 5 b5, 6 u16 bond word, 8 x,
//         10 y, 12-17 inline neighbours, 18-23 their types (at most 6)
// Objects are numbered 1, 2 ... in entry order (at most 200).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "structures/cttable.h"
#include "structures/labelgeom.h"

namespace qvx {

constexpr int kStrucIdxSize = 128;
constexpr int kStrucEntrySize = 24;
constexpr int kStrucLabelTexts = 5;
constexpr int kStrucLabelTextMax = 12;
constexpr int kStrucMaxInline = 6;
constexpr int kStrucMaxMoreBonds = 8;
constexpr int kStrucMaxShift = 24;

// Index record offsets.
enum : int {
    kSiCount = 0, kSiName = 2, kSiNameSize = 40, kSiTitle = 42, kSiTitleSize = 30,
    kSiTitleMore = 72, kSiTitle2 = 74, kSiTitle2Size = 10, kSiGrid = 84, kSiLabels = 86,
    kSiLabelsSize = 33, kSiPosition = 119, kSiFlags = 124,
};

// Entry kinds and offsets.
enum : int {
    kSeMask = 207, kSeName = 214, kSeMoreBonds = 219,
    kSeB4 = 4, kSeB5 = 5, kSeWord = 6, kSeX = 8, kSeY = 10, kSeNeighbours = 12, kSeTypes = 18,
    kSeText = 12, kSeTextSize = 12, kSeMaskData = 4, kSeMoreCount = 6, kSeMorePairs = 8,
};
constexpr int kSeMaskStep = 20;
constexpr int kSeMaskWords = 10;

bool CtRawBlockType(int type);
bool StrucGroupEntry(int kind);

// What an index record says.
struct StrucIdxInfo {
    int nEntries = 0;           // entries of the run, 0 = no drawing
    std::string title, name;
    int nGridUnit = 0;
    std::string labels[kStrucLabelTexts];
    int64_t position = -1;      // byte position of the run
    bool badPosition = false;   // s above 24
    int flags = 0;
};
void ParseStrucIdxRecord(const uint8_t* rec, bool compressed, StrucIdxInfo* out);
// The title rule alone (30 or 40 characters, trailing blanks off).
std::string StrucIdxTitle(const uint8_t* rec);
// Position bytes 119-122 for a run starting at entry `entry` (< 2^24 - 1).
void EncodeRunPosition(uint32_t entry, uint8_t* p);
// The entry index the four bytes give; -1 for s = 0, -2 for s above 24.
int64_t DecodeRunPosition(const uint8_t* p);

// The structure library of the open data set.
struct StrucLibrary {
    std::string szStructures;     // library name, without extension
    int cStrucsCompressed = 0;    // 0, 1 Huffman, 4 zlib
    int bVugPaintStructures = 0;  // structures come from the structure program
};
extern StrucLibrary strucLibrary;
// The library file base for [INIT] "Structures": a name without a folder is
// taken from the INIT file's folder.
std::string StrucLibraryBase(const std::string& name, const std::string& iniFile);
std::string StrucIdxPath();
std::string StrucDatPath();

// The structure record SeekIdxRecord positioned the index file at last.
extern long lCurrentStrucRecord;
// The files are opened read-only, sharing with the structure program; uMode
// is the caller's open mode (not used). At most one handle each.
int OpenDatFile(unsigned uMode);
int OpenIdxFile(unsigned uMode);
void CloseDatFile();
void CloseIdxFile();
// lStrucCount = the index file's size / 128 (0 without the file).
long CountIdxRecords();
int SeekIdxRecord(long lRecord, int nOffset);
// Reads the index record at the current position; the title into szTitle
// (41 bytes) when given. 0 without structures or when the read fails.
int ReadIdxRecord(char* szTitle);
// The title of structure record lRecord (opens and closes the index file);
// empty when it cannot be read.
std::string StrucRecordTitle(long lRecord);

enum StrucLoad : int { kStrucNoDrawing = -1, kStrucFailed = 0, kStrucLoaded = 1 };

// Walks a run of entries into `ct` (reset first) and runs the fix-ups.
// kStrucLoaded, or kStrucFailed with the reason in `why` and an empty drawing.
int LoadStrucEntries(ConnectionTable& ct, const uint8_t* run, size_t nEntries, const StrucMetrics& m,
                     std::string* why);
// The load from the open files at the index file's position into `ct`.
int LoadStructureRun(ConnectionTable& ct, const StrucMetrics& m);
// LoadStructureRun into the current drawing; TRUE when loaded.
int FileReadMQ(int nArg = 0);
// The fix-ups of a loaded structure; false when its group data is bad.
int postloadfixups(ConnectionTable& ct, const StrucMetrics& m);

// Fetches a structure from the structure program (installed by the DDE link).
extern int (*pfnDDERead)(void* hWnd, long lStruc, int nOrigin);
// Structure record lRecord into the current drawing for display: from the
// structure program when VUGPaintStructures is on, else from the files. 1
// when loaded.
int ShowRecordStructure(void* hWnd, long lRecord, int bFlag = 1);

}  // namespace qvx
