/*
 * Converts a bit list of text records into the list of their structures, or the reverse, through a
 * mapping file. Convert puts the path and the expected counts into globals, openrecordmap checks
 * the header against them and loads the tables into recordmap, ConvertList runs the source bits
 * through mapbitlist, and freerecordmap drops the tables. recordmap and hMapFile are shared, so
 * one conversion has to end before another begins. If the map cannot be loaded, CopyBits is called
 * on the source list instead.
 */
#include "textdb/recmap.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "support/debuglog.h"
#include "support/globalblock.h"
#include "support/resource.h"
#include "support/vubit.h"
#include "support/hostfile.h"
#include "textdb/dbopen.h"

namespace qvx {

RecordMap recordmap;

namespace {

uint32_t Get32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The first set bit at or after i, or -1; whole zero words are skipped.
long NextSet(const unsigned char* bits, long nBits, long i) {
    const long nBytes = (nBits + 7) / 8;
    while (i < nBits) {
        long byte = i / 8;
        // Bits count from the top of the byte, so the mask drops those before i: for i = 10 it is
        // 0xFF >> 2 = 0x3F, which keeps bits 10 to 15 of byte 1.
        unsigned b = bits[byte] & (0xFFu >> (i % 8));
        if (b) {
            long bit = byte * 8;
            for (unsigned m = 0x80; !(b & m); m >>= 1) ++bit;
            // The last byte may hold set bits past nBits; they must not be reported.
            return bit < nBits ? bit : -1;
        }
        ++byte;
        // The eight-byte step needs a full word left in the list, so the byte loop below finishes
        // the tail. Only a test for zero is made, so the machine's byte order does not matter.
        while (byte + 8 <= nBytes) {
            uint64_t w;
            std::memcpy(&w, bits + byte, 8);
            if (w) break;
            byte += 8;
        }
        while (byte < nBytes && !bits[byte]) ++byte;
        i = byte * 8;
    }
    return -1;
}

void SetBit(unsigned char* bits, long nBits, uint32_t i) {
    // Partner numbers come from the file and may lie past the target list; this check keeps them
    // from writing outside it.
    if (nBits <= 0 || uint64_t(i) >= uint64_t(nBits)) return;
    bits[i / 8] = static_cast<unsigned char>(bits[i / 8] | (0x80u >> (i % 8)));
}

// Reads n u32 words into v; false on a short read.
bool ReadWords(std::FILE* f, uint32_t n, std::vector<uint32_t>& v) {
    std::vector<unsigned char> raw;
    raw.resize(size_t(n) * 4);
    v.resize(n);
    if (n && std::fread(raw.data(), 1, raw.size(), f) != raw.size()) return false;
    for (uint32_t k = 0; k < n; ++k) v[k] = Get32(raw.data() + 4 * size_t(k));
    return true;
}

// Puts the position back afterwards, because readrecordmap goes on reading right behind the
// header.
long FileSize(std::FILE* f) {
    long here = std::ftell(f);
    if (std::fseek(f, 0, SEEK_END) != 0) return -1;
    long size = std::ftell(f);
    std::fseek(f, here, SEEK_SET);
    return size;
}

std::string MapPath(const std::string& base) {
    // A dot before the last separator belongs to a directory: "a.b\c" becomes "a.b\c.mpg", while
    // "a\c.txt" becomes "a\c.mpg".
    size_t sep = base.find_last_of("\\/:");
    size_t dot = base.rfind('.');
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return base + ".mpg";
    return base.substr(0, dot) + ".mpg";
}

}  // namespace

void mapbitlist(const uint32_t* table, uint32_t nEntries, const uint32_t* list, uint32_t nList,
                const unsigned char* src, long srcBits, unsigned char* dst, long dstBits) {
    // Clearing comes before the source checks, so a missing source or table leaves an empty
    // result, not the old bits.
    if (dstBits > 0) std::memset(dst, 0, size_t((dstBits + 7) / 8));
    if (!src || srcBits <= 0 || !table) return;
    const long last = long(nEntries) < srcBits ? long(nEntries) : srcBits;
    for (long t = NextSet(src, last, 0); t >= 0; t = NextSet(src, last, t + 1)) {
        // Worked case: entry {5, 2} with list words 2 and 3 equal to 8 and 0 sets bit 4 from the
        // first partner, then bit 7 from the list, and stops at the 0.
        uint32_t first = table[2 * size_t(t)];
        if (first == 0) continue;
        SetBit(dst, dstBits, first - 1);
        uint32_t more = table[2 * size_t(t) + 1];
        if (more == 0xFFFFFFFFu || !list) continue;
        for (uint32_t k = more; k < nList && list[k] != 0; ++k) SetBit(dst, dstBits, list[k] - 1);
    }
}

void freerecordmap() {
    // Swapping with an empty vector gives the memory back, which clear() need not do. The header
    // counts and the path stay in recordmap.
    std::vector<uint32_t>().swap(recordmap.tableA);
    std::vector<uint32_t>().swap(recordmap.listA);
    std::vector<uint32_t>().swap(recordmap.tableB);
    std::vector<uint32_t>().swap(recordmap.listB);
    recordmap.bTables = false;
}

namespace {
std::FILE* hMapFile = nullptr;
}

int readrecordmap() {
    if (recordmap.bTables) return 1;
    RecordMap& m = recordmap;
    // Every area must lie inside the file before anything is allocated.
    uint64_t need = 16 + 8 * uint64_t(m.T) + 4 * uint64_t(m.LA) + 8 * uint64_t(m.S) +
                    4 * uint64_t(m.LB);
    // With T = 2, LA = 3, S = 1 and LB = 0 the file needs 16 + 16 + 12 + 8 + 0 = 52 bytes; a
    // longer file is accepted. Without an open file the size is -1 and the load fails.
    long size = hMapFile ? FileSize(hMapFile) : -1;
    if (size < 0 || uint64_t(size) < need) {
        DebugLogf("mapping file: %lu bytes, its header asks for %llu", size < 0 ? 0ul :
                  static_cast<unsigned long>(size), static_cast<unsigned long long>(need));
        BitsMessage(nullptr, 10);
        freerecordmap();
        return 0;
    }
    try {
        // The areas are read one after another without seeking, so this order must match the file
        // and the position must be just past the 16-byte header.
        bool ok = ReadWords(hMapFile, 2 * m.T, m.tableA) && ReadWords(hMapFile, m.LA, m.listA) &&
                  ReadWords(hMapFile, 2 * m.S, m.tableB) && ReadWords(hMapFile, m.LB, m.listB);
        if (!ok) {
            BitsMessage(nullptr, 10);
            freerecordmap();
            return 0;
        }
    } catch (const std::bad_alloc&) {
        BitsMessage(nullptr, 8);
        freerecordmap();
        return 0;
    }
    m.bTables = true;
    return 1;
}

int openrecordmap(int bAdopt, int bLoad) {
    std::string path = MapPath(recordmap.path);
    hMapFile = HostFopen(path, "rb");
    if (!hMapFile) return 0;
    unsigned char h[16];
    int result = 0;
    if (std::fread(h, 1, 16, hMapFile) != 16) {
        BitsMessage(nullptr, 10);
    } else {
        RecordMap& m = recordmap;
        m.T = Get32(h);
        m.LA = Get32(h + 4);
        m.S = Get32(h + 8);
        m.LB = Get32(h + 12);
        bool inSync = bAdopt || (m.T == uint32_t(lRecordCount) && m.S == uint32_t(lStrucCount));
        // The upper bound keeps 2 * T and 2 * S, the word counts of the tables, within 32 bits:
        // twice 0x7FFFFFFF is 0xFFFFFFFE.
        if (!inSync || m.T > 0x7FFFFFFFu || m.S > 0x7FFFFFFFu) {
            DebugLog("out of sync");
            BitsMessage(nullptr, 10);
        } else {
            if (bAdopt) lRecordCount = int32_t(m.T);
            result = bLoad ? readrecordmap() : 1;
        }
    }
    std::fclose(hMapFile);
    hMapFile = nullptr;
    return result;
}

}  // namespace qvx

namespace qvx {

namespace {

// Bit list `to` (its first nTo bits) := the partners of the bits of `from`
// through one side of the map.
void ConvertList(int from, int to, long nTo, const std::vector<uint32_t>& table,
                 uint32_t entries, const std::vector<uint32_t>& list) {
    // The target is limited both by its own size and by the record or structure count, so
    // mapbitlist cannot write past the list.
    long toBits = GetBitsCount(to) < nTo ? GetBitsCount(to) : nTo;
    unsigned char* src = LockBits(0, from);
    unsigned char* dst = LockBits(0, to);
    if (dst && !src) ClearBits(to, 0, toBits - 1, 0);
    if (src && dst)
        mapbitlist(table.data(), entries, list.data(), uint32_t(list.size()), src,
                   GetBitsCount(from), dst, toBits);
    if (src) UnlockBlock(GetBitsHandle(from));
    if (dst) UnlockBlock(GetBitsHandle(to));
}

int Convert(const std::string& szMapFile, int from, int to, long lTexts, long lStrucs,
            bool toStrucs) {
    recordmap.path = szMapFile;
    // Both counts must be set before openrecordmap, which refuses a header that disagrees with
    // them.
    lRecordCount = int32_t(lTexts);
    lStrucCount = int32_t(lStrucs);
    int loaded = openrecordmap(0, 1);
    bMappingFile = uint32_t(loaded);
    if (!loaded) return CopyBits(to, GetBitsHandle(from), 1);
    if (toStrucs)
        ConvertList(from, to, lStrucs, recordmap.tableA, recordmap.T, recordmap.listA);
    else
        ConvertList(from, to, lTexts, recordmap.tableB, recordmap.S, recordmap.listB);
    // Needed before the next conversion: readrecordmap returns at once while bTables is set and
    // would leave the old tables in use.
    freerecordmap();
    return 1;
}

}  // namespace

int maptexttostrucs(const std::string& szMapFile, int nTextList, int nStrucList, long lTexts,
                    long lStrucs) {
    return Convert(szMapFile, nTextList, nStrucList, lTexts, lStrucs, true);
}

int translatevugtotext(const std::string& szMapFile, int nTextList, int nStrucList, long lTexts,
                       long lStrucs) {
    return Convert(szMapFile, nStrucList, nTextList, lTexts, lStrucs, false);
}

}  // namespace qvx
