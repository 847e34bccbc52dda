// The flat record store: one offset file and one data file holding the
// records one after the other, each record a run of length-prefixed field
// texts in index order; or, without it, one fixed-length ISAM record file per
// field.
//
// Offset file (FlatPtrFile with ".rdx", compressed ".cdx"):
//
//   offset  size  field                         check
//   4 * r   4     u32 LE offset of record r     offset(r) <= offset(r + 1)
//                 in the data file              offset(r + 1) <= data size
//                                               a short read fails the record
//
// Data file (FlatPtrFile with ".rdt", compressed ".cdt"): the records back to
// back. Record r runs from offset(r) to offset(r + 1); the last record
// (lRecordCount - 1) runs to the end of the file.
//
// Record (as stored, or after ExpandString with "comptext.dat" and the method
// cTextCompressed: 1 Huffman, 2 u16 size + zlib):
//
//   for each field 0 .. nIndexes - 1:
//     size   field            check
//     2 | 4  length L         u16 LE, u32 LE with [DATA] "Longdata"; the
//                             prefix must lie inside the record
//     L      text, no NUL     L <= bytes left in the record
//   A record that ends before a field's prefix gives that field (and the
//   following ones) empty texts.
//
// Per-field record file (Text with ".r%02d" of the 0-based field): record
// r + 1 of the ISAM data member holds field r's text, ended by a NUL or by
// the end of the fixed-length record; trailing blanks are removed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace qvx {

// A record buffer slot: 0 the flat store's record, 1 and 2 the record block
// reader's block text and raw block.
struct RecordSlot {
    std::vector<char> block;  // empty = none
    size_t nLength = 0;       // bytes of record in `block`
    bool bUsed = false;
    long lRecord = -1;        // slot 0: the record read into it, -1 none
};
extern RecordSlot RecordSlots[3];
extern int bBlockRead;  // the block reader's block is loaded

extern std::FILE* hFlatIndexFile;
extern std::FILE* hFlatDataFile;
extern long lFlatDataSize;
// A field of a record read since it was last cleared runs past its record's
// end (the flat store's field reader and the block reader set it): the
// record's text is damaged from that field on.
extern int bRecordTextDamaged;

// The reason the last readflat or GetFieldData failed, "" after success.
const char* flatstoreerror();

// The file names of the store at szBase.
std::string flatindexname(const std::string& szBase);
std::string flatdataname(const std::string& szBase);

int openflatfiles(const std::string& szBase);
void closeflatfiles(int bFree);
int readflat(long lRecord);
int GetFlatRecordData(long lRecord, int nField, char* szBuf, size_t nSize, int nMode);
int GetFieldData(long lRecord, int nField, char* szBuf, size_t nSize, int nMode);
// GetFieldData into a string of at most nMax characters.
int GetFieldText(long lRecord, int nField, std::string& text, size_t nMax, int nMode);
void freeblockbuffers(int iSlot);
void initblockbuffers();

// The style controls that survive plain text ("<d>", "</d>", "<u>", "</u>",
// "<i>", "</i>", "<b>", "</b>", "<bi>", "</bi>") with byte 0x82 in place of
// their '<' and '>'.
void protectstylecontrols(std::string& text);

// The form steps on a field text already cut to its buffer: trailing blank,
// markup strip, the edition clean-ups, plain text. The result is cut to nMax
// characters. Returns 1 when it is not empty.
int flatfieldform(std::string& text, int nField, size_t nMax, int nMode);

}  // namespace qvx
