/*
 * Builds and reads the byte blocks and bracketed command strings of the conversation. Builders
 * start from a zeroed buffer made by Header, so reserved fields and tail bytes stay zero without
 * being written. Parsers check the length before reading a field, and the bit-list and
 * paint-demand parsers return pointers into the caller's buffer, which has to outlive the result.
 * Fields go through the CtPut and CtU helpers by byte offset because some are unaligned, such as
 * the paint demand's rectangle at 18.
 */
#include "structures/vugblocks.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "structures/cttable.h"

namespace qvx {

const char kVugService[] = "Vug";
const char kVugTopic[] = "VUG to Shell Register";
const char kItemPokeBitList[] = "SSEARCH Bitlist to Structure Search";
const char kItemPaintWindow[] = "Tell Vug my Paint Window";
const char kItemPaintDemand[] = "SSEARCH Poking a Paint demand to Vug";
const char kItemStopSearch[] = "SSEARCH Stop Structure Search";
const char kItemStructure[] = "VUG Chemical Structure";
const char kItemSearching[] = "searching";
const char kItemSearchBitList[] = "SSEARCH Structure Search Bitlist";
const char kItemBitListData[] = "Bitlist Data";
const char kItemBitListUpdate[] = "Bitlist Data Update";
const char kItemLeaveMenu[] = "Leaving Vug via Menu";
const char kItemSearchDone[] = "SSEARCH Structure Search Completed";

namespace {

// Lets a parser record its reason and leave in one return statement; why may be null when the
// caller does not want the text.
bool Fail(std::string* why, const char* what) {
    if (why) *why = what;
    return false;
}

void PutRect(uint8_t* p, const VugRect& r) {
    CtPut32(p, uint32_t(r.left));
    CtPut32(p + 4, uint32_t(r.top));
    CtPut32(p + 8, uint32_t(r.right));
    CtPut32(p + 12, uint32_t(r.bottom));
}

VugRect GetRect(const uint8_t* p) {
    VugRect r;
    r.left = int32_t(CtU32(p));
    r.top = int32_t(CtU32(p + 4));
    r.right = int32_t(CtU32(p + 8));
    r.bottom = int32_t(CtU32(p + 12));
    return r;
}

// The size has to be at least 4, since flags and format are written without a check; the callers
// here add their payload to a larger constant or pass one.
std::vector<uint8_t> Header(size_t size, uint16_t flags) {
    std::vector<uint8_t> b(size, 0);
    CtPut16(b.data(), flags);
    CtPut16(b.data() + 2, kCfText);
    return b;
}

}  // namespace

bool operator==(const VugRect& a, const VugRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool ParseDdeHeader(const uint8_t* p, size_t n, uint16_t* flags) {
    if (!p || n < size_t(kDdeHeader)) return false;
    *flags = CtU16(p);
    return true;
}

std::vector<uint8_t> BuildDataBlock(uint16_t flags, const uint8_t* value, size_t n) {
    std::vector<uint8_t> b = Header(kDdeHeader + n, flags);
    // With n 0 the value pointer is not touched and may be null.
    if (n) std::memcpy(b.data() + kDdeHeader, value, n);
    return b;
}

std::vector<uint8_t> BuildBitListBlock(const BitListBlock& in) {
    // The extra 159 bytes are the 156 before the bits and three zero bytes after them: 13 records
    // in 2 bytes make a block of 161.
    std::vector<uint8_t> b = Header(size_t(in.byteSize) + kBitListPokeExtra, in.flags);
    // At most 127 characters are copied, so the last byte of the name field stays NUL.
    std::memcpy(b.data() + kBitListName, in.name.data(), std::min(in.name.size(), size_t(kBitListNameSize - 1)));
    CtPut32(&b[kBitListBytes], in.byteSize);
    CtPut32(&b[kBitListSet], in.setBits);
    CtPut32(&b[kBitListRecords], in.records);
    CtPut32(&b[kBitListText], in.textRecords);
    CtPut32(&b[kBitListFlag], in.flag);
    if (in.bits && in.byteSize) std::memcpy(&b[kBitListBits], in.bits, in.byteSize);
    return b;
}

bool ParseBitListBlock(const uint8_t* p, size_t n, BitListBlock* out, std::string* why) {
    if (!p || n < size_t(kBitListBits)) return Fail(why, "bit list shorter than its header");
    BitListBlock b;
    b.flags = CtU16(p);
    const char* name = reinterpret_cast<const char*>(p + kBitListName);
    // A name that fills all 128 bytes without a NUL is still read within its field.
    b.name.assign(name, strnlen(name, kBitListNameSize));
    b.byteSize = CtU32(p + kBitListBytes);
    b.setBits = CtU32(p + kBitListSet);
    b.records = CtU32(p + kBitListRecords);
    b.textRecords = CtU32(p + kBitListText);
    b.flag = CtU32(p + kBitListFlag);
    // n is at least 156 here, so the subtraction cannot wrap, whereas adding 156 to a huge
    // byteSize could in 32 bits. A block of 161 bytes may name up to 5 bytes of bits.
    if (b.byteSize > n - kBitListBits) return Fail(why, "bit list names more bytes than it holds");
    // Widened to 64 bits because the product can overflow: a byteSize of 0x20000000 times 8 would
    // be 0 in 32 bits.
    if (uint64_t(b.records) > uint64_t(b.byteSize) * 8) return Fail(why, "bit list names more records than bits");
    b.bits = p + kBitListBits;
    *out = b;
    return true;
}

std::vector<uint8_t> BuildPaintWindowBlock(uint32_t hWnd, const VugRect& r) {
    std::vector<uint8_t> b = Header(kPaintWindowSize, kDdeRelease);
    CtPut32(&b[kPwWindow], hWnd);
    PutRect(&b[kPwRect], r);
    return b;
}

bool ParsePaintWindowBlock(const uint8_t* p, size_t n, uint32_t* hWnd, VugRect* r) {
    if (!p || n < size_t(kPaintWindowSize)) return false;
    *hWnd = CtU32(p + kPwWindow);
    *r = GetRect(p + kPwRect);
    return true;
}

std::vector<uint8_t> BuildPaintDemandBlock(uint32_t hWnd, const VugRect& r, const uint8_t* blob, size_t n) {
    // The argument at offset 8 is not set here and stays 0 from Header; the 43 extra bytes are the
    // 40 before the blob and three zero bytes after it.
    std::vector<uint8_t> b = Header(n + kPaintDemandExtra, kDdeRelease);
    CtPut32(&b[kPdWindow], hWnd);
    PutRect(&b[kPdRect], r);
    CtPut16(&b[kPdCommand], kPaintCommand);
    CtPut32(&b[kPdBlobSize], uint32_t(n));
    if (n) std::memcpy(&b[kPdBlob], blob, n);
    return b;
}

bool ParsePaintDemandBlock(const uint8_t* p, size_t n, PaintDemand* out, std::string* why) {
    if (!p || n < size_t(kPdBlob)) return Fail(why, "paint demand shorter than its header");
    PaintDemand d;
    d.hWnd = CtU32(p + kPdWindow);
    d.arg = CtU32(p + kPdArg);
    d.rect = GetRect(p + kPdRect);
    d.command = CtU16(p + kPdCommand);
    d.blobSize = CtU32(p + kPdBlobSize);
    // Same order as for bit lists: the length test above keeps n - kPdBlob from wrapping. Nothing
    // is written to out until this has passed.
    if (d.blobSize > n - kPdBlob) return Fail(why, "paint demand names a larger structure than it holds");
    d.blob = p + kPdBlob;
    *out = d;
    return true;
}

std::vector<uint8_t> BuildStopBlock() { return Header(kStopBlockSize, kDdeRelease); }

bool ParseStopBlock(const uint8_t* p, size_t n) { return p && n >= size_t(kStopBlockSize); }

bool ParseProgress(const uint8_t* p, size_t n, uint8_t* percent) {
    if (!p || n < size_t(kDdeHeader) + 1) return false;
    *percent = p[kDdeHeader];
    return true;
}

std::string VugOpenCommand(const std::string& library) { return "[open][!][" + library + "]"; }

std::string VugOpenRecordCommand(const std::string& library, long n) {
    return VugOpenCommand(library) + "[#][" + std::to_string(n) + "]";
}

// Each option is spelled out as yes or no. For exact false, previous true and paintHits true the
// result is [search][exact-no][previous-yes][keephitsifcancel-yes][painthits-yes].
std::string VugSearchCommand(bool exact, bool previous, bool paintHits) {
    return std::string("[search]") + (exact ? "[exact-yes]" : "[exact-no]") +
           (previous ? "[previous-yes]" : "[previous-no]") + "[keephitsifcancel-yes]" +
           (paintHits ? "[painthits-yes]" : "[painthits-no]");
}

std::string VugFlagsCommand(bool paintHits) {
    return std::string("[search][flagsonly]") + (paintHits ? "[painthits-yes]" : "[painthits-no]");
}

std::string VugAppendMenuCommand(bool french) {
    // The space after \xE0 ends the escape; a hexadecimal digit there would be read as part of it.
    return french ? "[appendmenu][recherche][Retourner \xE0 &Main...]" : "[appendmenu][search][Return To &Main...]";
}

bool VugLanguageFrench(const std::string& language) {
    static const char kFrench[] = "zudodidi.dll";
    // sizeof counts the closing NUL, hence the 1 taken off. Equal lengths also keep the loop
    // inside both strings.
    if (language.size() != sizeof kFrench - 1) return false;
    for (size_t i = 0; i < language.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(language[i])) != kFrench[i]) return false;
    return true;
}

bool SplitVugCommand(const std::string& command, std::vector<std::string>* words) {
    words->clear();
    size_t i = 0;
    while (i < command.size()) {
        if (command[i] != '[') return false;
        // Looks for either bracket, so a second opening bracket before the closing one is found
        // first and makes the command invalid. In "[open][!]" the first word ends at 5, has 5 - 0
        // - 1 = 4 characters, and the next starts at 6.
        size_t end = command.find_first_of("[]", i + 1);
        if (end == std::string::npos || command[end] != ']') return false;
        words->push_back(command.substr(i + 1, end - i - 1));
        i = end + 1;
    }
    // An empty command has no words and is refused, while "[]" passes as one empty word. After a
    // false result, words may still hold those read before the error.
    return !words->empty();
}

}  // namespace qvx
