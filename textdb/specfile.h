// The description of the open data set, read from its specification file:
// [DATA], the fixed-column [INDEX] list, the per-index sections, [ALLINDEX],
// [TOC], [HIGHLIGHT] and the symbol tables.
//
// [INDEX] list line (key "1" .. "number", at most 250 characters; columns
// from 0; a line shorter than 49 characters is skipped, its index keeps an
// empty name and type 0):
//
//   columns   content                                   checks
//   0..29     name, trailing blanks removed             30 characters kept
//   29..33    first size  (decimal, leading blanks,     stops at a non-digit
//   34..38    second size  stops at the first           each at most 5 digits
//   39..43    third size   non-digit)
//   45..48    type code: N L B Fxdd Sddd WADJ           upper case only
//
// Record-count file (Text path, extension ".ndx"):
//
//   offset  size  content
//   0       4     u32 LE number of records    file shorter than 4 bytes: 0
//                                             above kMaxRecordCount: refused
#pragma once

#include <cstdint>
#include <string>

#include "config/ini.h"

namespace qvx {

constexpr int kMaxIndexes = 100;      // the tables hold this many indexes
constexpr int kIndexSlots = 101;      // entries of the per-index tables
// The largest record count a bit list can address (bit i of record i, byte
// size held in a signed 32-bit count).
constexpr uint32_t kMaxRecordCount = 0x7FFFFFF8u;

// Type bits of an index.
enum : int32_t {
    kTypeMainBrowse = 1,
    kTypeSecondBrowse = 2,
    kTypeDecimal = 4,
    kTypeOffsetInteger = 8,
    kTypeFullText = 16,
};

// Special fields, found by the exact name of their index.
enum SpecialField : int {
    kSp002MONO, kSpALL3, kSpALL2, kSpUKEY, kSpRSRT, kSpMOLF, kSpETAL, kSpTITL, kSpEXNO,
    kSpRECORDS, kSpVARD, kSpDERD, kSpNAME, kSpENTR, kSpFULLNAME, kSpSYNS, kSpSUBS, kSpXCAS,
    kSpCASM, kSpSURN, kSpPROG, kSpMORV, kSpSUPP, kSpHAZD, kSpRTEC, kSpKYB, kSpMISC, kSpDIAG,
    kSpSREF, kSpRGRP, kSpRTAG,
    kSpecialCount
};
// The tag of a special field as it stands in the index list.
const char* specialfieldtag(SpecialField f);
// The 0-based index of the special field tagged `tag` ("TITL", "MOLF" ...),
// -1 when the data set has none.
int specialfieldindex(const char* tag);

struct IndexSpec {
    char szName[31];
    int32_t nIndexType[kMaxDatabases];
    int32_t nTypeParam[kMaxDatabases];
    char szTypeCode[kMaxDatabases][5];  // columns 45..48 as written, blanks cut
    uint8_t bRefField;
    char szAttribute[16];
    int32_t lSignedOffset;
    uint32_t bReverse;
    uint32_t bKeepCase;
    int32_t nBrowseFile;        // 0-based
    int32_t nIndexFile;         // 0-based
    int32_t nReorderBrowseTerms;
    int32_t nBrowseBtKeySize;
    int32_t nIndexKeySize;
    int32_t nIndexKeySize1;
    int32_t nAlternativeIndex;  // 0-based, -1 none
    int32_t nBrowseKeySize;
    uint32_t bQuickIndex;
    uint32_t bRangeWarning;
};

struct DatabaseSpec {
    int32_t nIndexes[kMaxDatabases];
    int32_t nDefaultIndexKeySize;
    int32_t nDefaultBrowseKeySize;
    uint8_t cPartDelim;
    int32_t lMaxRecordLen;      // only ever raised
    int32_t anAllIndex[10];
    char szTocLetters[7];
    int32_t nTocnIndex;
    int32_t anSpecial[kSpecialCount];  // 0-based index numbers, -1 none
    IndexSpec aIndex[kIndexSlots];
};

extern DatabaseSpec DbSpec;

// [DATA] of the specification file (read by readdatasection).
extern uint8_t cDataType;     // 1 talvo, 2 bliv (combined), 3 gaz; 2 until opened
extern uint32_t bCatalogue, bPuxType, bFlatData, bLongData, bSgmlDisplay, bSgmlStrip;
extern int32_t nDataSSS;


// Engine state reset by initzbtree.
extern int32_t nCurrentIndex;    // 1-based search row
extern int32_t nBrowseListSel;   // 0 main list, 3 second list
extern int32_t lBrowsePosition;
extern int32_t bLastWasSeparator;

// Query-term highlighting: row n-1 = n, then the indexes of [HIGHLIGHT] n
// (at most 100), then 0: a row always ends in 0.
constexpr int kHighlightListed = 100;
extern int32_t HighlightLists[kIndexSlots][kHighlightListed + 2];
// [TRANSLATE DISPLAY SYMBOLS] and [TRANSLATE FONT SYMBOLS].
extern char DisplaySymbols[256][16];
extern char FontSymbols[256][2][16];

int initzbtree(int bReset);
int readspecfile(int bAll);
int parseindexlist();
int closetestindex();
// Closes the index files the searches kept open (textdb/indexfiles.h).
int closezbtree();
int readrecordcount();
// Why a record count came out 0 (or was refused).
enum RecordCountReason : int { kCountOk, kCountNoFile, kCountShort, kCountTooLarge };
// The record count of the ".ndx" file beside `text`; 0 with the reason set
// when it is missing, short or above kMaxRecordCount.
int readrecordcountfile(const std::string& text, int* pReason);
int indexcount();
// The index count of the specification read last (the one DbSpec describes).
int describedindexcount();
int findindexbyname(const char* name, int nNotFound, int nLen);
int readtocletters();
int readdatasection();
int readhighlightlists();
int loadsymboltables();
// Whether the always-open test index is open.
bool testindexopen();
int readsgmlsettings();

// Calls the opening makes into later layers; each may stay null.
struct EngineHooks {
    void (*pfnClearRecordSlots)() = nullptr;                 // flat store buffers
    int (*pfnCountFooterLines)() = nullptr;                  // printing
    int (*pfnReadReportFields)(const char* maskFile) = nullptr;  // print mask [REPORT]
};
extern EngineHooks gEngineHooks;

// The path `base` with its extension replaced by `ext` (".ndx", ".a%02d" ...).
std::string changeextension(const std::string& base, const char* ext);
// "%02d"-numbered extension: ".a%02d" with n.
std::string numberedext(const char* fmt, int n);

// The specification file of the current database.
std::string currentspecfile();

// A data-set path as the INIT file writes it, mapped to the file to open
// (separators and, on case-sensitive file systems, letter case).
std::string datapath(const std::string& path);

}  // namespace qvx
