// The record mapping file: which structures belong to which text records and
// back, for the bit lists exchanged with the structure-search program.
//
// File ("MappingFile" with ".mpg"), little-endian u32 words:
//
//   offset                 size    field                 check
//   0                      4       T text records        == lRecordCount (unless adopted)
//   4                      4       LA words of area A
//   8                      4       S structures          == lStrucCount
//   12                     4       LB words of area B
//   16                     8T      table A: {first, more} per text record
//   16 + 8T                4LA     list area A           the file holds every area
//   16 + 8T + 4LA          8S      table B: {first, more} per structure
//   16 + 8T + 4LA + 8S     4LB     list area B
//
//   first: 1 + the first partner, 0 none (then `more` is not looked at);
//   more: word index into the list area where further partners begin,
//   0xFFFFFFFF none; a run of (1 + partner) words ends at a 0 word.
//   Bounds: a `more` at or past its area's end is ignored; a run without
//   its 0 word ends at the area's end; partners past the target list's count
//   are ignored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvx {

struct RecordMap {
    uint32_t T = 0, LA = 0, S = 0, LB = 0;
    std::vector<uint32_t> tableA, listA, tableB, listB;  // tables: 2 words per entry
    std::string path;
    bool bTables = false;  // all four areas in memory
};
extern RecordMap recordmap;

// The number of set-bit partners a conversion adds: raw form over the list
// bytes (bit i in byte i / 8 under 0x80 >> (i % 8)). dst is cleared over
// dstBits first. table: 2 words per source entry, nEntries entries.
void mapbitlist(const uint32_t* table, uint32_t nEntries, const uint32_t* list, uint32_t nList,
                const unsigned char* src, long srcBits, unsigned char* dst, long dstBits);

int openrecordmap(int bAdopt, int bLoad);
int readrecordmap();
void freerecordmap();

// Bit list nStrucList := the structures of the text records in nTextList.
int maptexttostrucs(const std::string& szMapFile, int nTextList, int nStrucList, long lTexts,
                    long lStrucs);
// Bit list nTextList := the text records of the structures in nStrucList.
int translatevugtotext(const std::string& szMapFile, int nTextList, int nStrucList, long lTexts,
                       long lStrucs);

}  // namespace qvx
