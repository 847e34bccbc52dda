// What travels between the program and the structure program over DDE: the
// names of the conversation and its items, the blocks of the POKEs and the
// DATA answers, and the EXECUTE command strings. Builders for the sender,
// validating parsers for the receiver; both sides use them.
//
// Every block begins with a header (little-endian):
//   0   u16  flags: bit 12 the response bit (acknowledge me), bit 13 the
//            release bit (the receiver frees the block when it takes it),
//            bit 15 set too on answers (fAckReq as the partner writes it)
//   2   i16  clipboard format, 1
//   4        the value
//
// BitListBlock (bit-list POKE, "Bitlist Data", "Bitlist Data Update",
// "SSEARCH Structure Search Bitlist"):
//   0    u16       flags                   POKE 0x2000
//   2    i16       format                  1
//   4    char[128] list name, NUL-padded   "Text Results"
//   132  u32       byte size of the bits   <= block size - 156
//   136  u32       set bits                logged only
//   140  u32       records (bits)          <= 8 * byte size
//   144  u32       text records            0
//   148  u32       reserved                0
//   152  u32       flag                    a result: nonzero shows the hits
//   156  bytes     record i in byte i / 8 under 0x80 >> (i % 8)
//   a POKE is allocated as byte size + 159 (three zero bytes follow)
//
// PaintWindowBlock (28 bytes, "Tell Vug my Paint Window"):
//   0 u16 flags 0x2000   2 i16 1   4 u32 window, 0 = stop painting hits
//   8 4 x i32 its client rectangle (left, top, right, bottom)   24 u16 0
//   26 2 bytes 0
//
// PaintDemandBlock ("SSEARCH Poking a Paint demand to Vug"), blob + 43:
//   0 u16 flags 0x2000   2 i16 1   4 u32 window   8 u32 argument 0
//   12 6 bytes 0   18 4 x i32 rectangle (client coordinates)
//   34 u16 command 13 = paint   36 u32 blob size (<= block size - 40)
//   40 the received StrucBlob (structures/qslots.h)   end 3 bytes 0
//
// Stop block (6 bytes, "SSEARCH Stop Structure Search"): u16 0x2000, i16 1,
// 2 bytes 0.
//
// DATA values: "VUG Chemical Structure" the received StrucBlob from offset
// 4 to the end (LoadReceivedBlock checks it); "searching" the byte at 4:
// percent 0..100, 255 no search running. "Leaving Vug via Menu" and
// "SSEARCH Structure Search Completed" need no value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qvx {

// Conversation and item names.
extern const char kVugService[];        // "Vug"
extern const char kVugTopic[];          // "VUG to Shell Register"
extern const char kItemPokeBitList[];   // "SSEARCH Bitlist to Structure Search"
extern const char kItemPaintWindow[];   // "Tell Vug my Paint Window"
extern const char kItemPaintDemand[];   // "SSEARCH Poking a Paint demand to Vug"
extern const char kItemStopSearch[];    // "SSEARCH Stop Structure Search"
extern const char kItemStructure[];     // "VUG Chemical Structure"
extern const char kItemSearching[];     // "searching"
extern const char kItemSearchBitList[]; // "SSEARCH Structure Search Bitlist"
extern const char kItemBitListData[];   // "Bitlist Data"
extern const char kItemBitListUpdate[]; // "Bitlist Data Update"
extern const char kItemLeaveMenu[];     // "Leaving Vug via Menu"
extern const char kItemSearchDone[];    // "SSEARCH Structure Search Completed"

constexpr uint16_t kDdeResponse = 0x1000;
constexpr uint16_t kDdeRelease = 0x2000;
constexpr uint16_t kDdeAckReq = 0x8000;
constexpr uint16_t kDdeAckPositive = 0x8000;
constexpr int kDdeHeader = 4;
constexpr int kCfText = 1;

constexpr int kBitListName = 4, kBitListNameSize = 128;
constexpr int kBitListBytes = 132, kBitListSet = 136, kBitListRecords = 140, kBitListText = 144,
              kBitListReserved = 148, kBitListFlag = 152, kBitListBits = 156;
constexpr int kBitListPokeExtra = 159;
constexpr int kPaintWindowSize = 28;
constexpr int kPwWindow = 4, kPwRect = 8;
constexpr int kPdWindow = 4, kPdArg = 8, kPdRect = 18, kPdCommand = 34, kPdBlobSize = 36, kPdBlob = 40;
constexpr int kPaintDemandExtra = 43;
constexpr uint16_t kPaintCommand = 13;
constexpr int kStopBlockSize = 6;
constexpr uint8_t kNotSearching = 255;

struct VugRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};
bool operator==(const VugRect& a, const VugRect& b);

// The header of any block: flags, or false when shorter than 4 bytes.
bool ParseDdeHeader(const uint8_t* p, size_t n, uint16_t* flags);
// A block of the header and the value.
std::vector<uint8_t> BuildDataBlock(uint16_t flags, const uint8_t* value, size_t n);

struct BitListBlock {
    uint16_t flags = kDdeRelease;
    std::string name = "Text Results";
    uint32_t byteSize = 0, setBits = 0, records = 0, textRecords = 0, flag = 0;
    const uint8_t* bits = nullptr;  // byteSize bytes inside the parsed block
};
// POKE form: byte size + 159 bytes, the name and `bits` copied.
std::vector<uint8_t> BuildBitListBlock(const BitListBlock& b);
// True when the block holds the header and all the bits it names and no
// more records than bits; else false with the reason.
bool ParseBitListBlock(const uint8_t* p, size_t n, BitListBlock* out, std::string* why = nullptr);
inline bool BitListHas(const BitListBlock& b, uint32_t i) {
    return i / 8 < b.byteSize && (b.bits[i / 8] & (0x80 >> (i % 8)));
}

std::vector<uint8_t> BuildPaintWindowBlock(uint32_t hWnd, const VugRect& r);
bool ParsePaintWindowBlock(const uint8_t* p, size_t n, uint32_t* hWnd, VugRect* r);

struct PaintDemand {
    uint32_t hWnd = 0, arg = 0;
    VugRect rect;
    uint16_t command = kPaintCommand;
    const uint8_t* blob = nullptr;  // inside the parsed block
    uint32_t blobSize = 0;
};
std::vector<uint8_t> BuildPaintDemandBlock(uint32_t hWnd, const VugRect& r, const uint8_t* blob, size_t n);
bool ParsePaintDemandBlock(const uint8_t* p, size_t n, PaintDemand* out, std::string* why = nullptr);

std::vector<uint8_t> BuildStopBlock();
bool ParseStopBlock(const uint8_t* p, size_t n);

// "searching": the percent byte, or false without one.
bool ParseProgress(const uint8_t* p, size_t n, uint8_t* percent);

// EXECUTE commands as the program sends them.
std::string VugOpenCommand(const std::string& library);
std::string VugOpenRecordCommand(const std::string& library, long n);
std::string VugSearchCommand(bool exact, bool previous, bool paintHits);
std::string VugFlagsCommand(bool paintHits);
std::string VugAppendMenuCommand(bool french);
// The French form for WIN.INI [Vug] "Language" (compared ignoring case).
bool VugLanguageFrench(const std::string& language);

// The bracketed words of a command ("[open][!][SI01]" gives open, !, SI01);
// false when the text is not a run of bracketed words (text outside
// brackets, an unclosed bracket, a bracket inside a word).
bool SplitVugCommand(const std::string& command, std::vector<std::string>* words);

}  // namespace qvx
