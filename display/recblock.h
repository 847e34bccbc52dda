// Record blocks of the combined edition: a main entry and its sub-records,
// consecutive records of the flat record store, loaded together, with the
// field texts rewritten for the display and the block's entry-name line.
//
// RECORDS field of every record of a block (read raw, at most 63 characters):
//
//   "FIRST-LAST"   1-based record numbers; leading blanks skipped, each
//                  number ends at its first non-digit
//   checks         no '-', FIRST < 1, LAST > lRecordCount or LAST < FIRST:
//                  message 88; LAST - FIRST >= 501: message 87; both with
//                  "Record %ld,Start=%ld,End=%ld"
//
// Offset file (".rdx"/".cdx", textdb/flatstore.h), for a block
// blockstart..blockend:
//
//   offset               size           content            check
//   4 * blockstart       4 * n          u32 LE offset of   each >= the one
//                                       each record        before, <= the data
//                                                          file's size
//   4 * (blockend + 1)   4              the block's end    the same; for the
//                                       (absent for the    last record of the
//                                       last record)       data set: the size
//   A failed check: message 182, nothing loaded.
//
// Block text (buffer slot 1, expanded record by record when compressed):
// record blockstart + i from BlockOffsets[i] to BlockOffsets[i + 1]:
//
//   for each field 0 .. nIndexes - 1:
//     2   u16 LE length L     a prefix past the record's end: the field
//     L   text                and the following ones are empty; L past the
//                             record's end: the field is empty
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qvx {

constexpr int kMaxBlockRecords = 501;
constexpr size_t kEntryNameSize = 1024;

extern int32_t blockstart;   // first record of the loaded block, 0-based
extern int32_t blockend;     // last record, inclusive
extern uint32_t BlockOffsets[kMaxBlockRecords + 3];
extern char szEntryName[kEntryNameSize];  // the block's entry-name line
extern int32_t clickedrec;    // record of the block the user clicked, -1 none
extern int32_t lCurrMarkRec;  // record marked "<curr>" by the last layout, -1 none

// Set by the record window and the command dispatcher: field texts are
// given as plain text for the report page (iReportView), the report-style
// hit list (bHitListScreen) and report or export output (bExportRunning),
// except while the Print command runs (bPrintCommand).
extern uint32_t iReportView;
extern uint32_t bHitListScreen;
extern uint32_t bExportRunning;
extern uint32_t bPrintCommand;

// Reads and checks the RECORDS bounds of a record (0-based into *pStart,
// *pEnd, which are set only when usable); 1 when usable.
int getblockbounds(long lRecord, int32_t* pStart, int32_t* pEnd);
// Refused bounds show their message once until a block reads or this is
// called (at the start of each record display or print).
void forgetrefusedblock();

// Makes the block holding lRecord the loaded block; a loaded block that
// holds it is kept, any other is replaced. 1, or 0 (the block stays freed).
int readblock(long lRecord);

// Field iField of record lRecord of the loaded block, rewritten for the
// display, in szBuf (cut to cbBuf - 1 characters). TRUE when not empty. A
// field number out of range leaves the buffer untouched; a record outside
// the loaded block (or no block) gives an empty text; both return FALSE and log.
int GetBlockRecordData(long lRecord, int iField, char* szBuf, size_t cbBuf);
// The same into a string of at most nSize - 1 characters.
int GetBlockRecordText(long lRecord, int iField, std::string& text, size_t nSize);

// Line-wise marking in place (lines end at CR LF or at the end of the text):
// mode 0: a line that starts with szMatch (bAtStart) or holds it gets
// szBefore at its start and szAfter at its end; mode 1: a line that does not
// start with szMatch gets szAfter at its end; mode 2: a line that starts
// with szMatch is deleted with its CR LF.
void marklines(std::string& text, const char* szMatch, int bAtStart, const char* szBefore,
               const char* szAfter, int iMode);

}  // namespace qvx
