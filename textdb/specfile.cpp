/*
 * Reads the specification file of the current database into DbSpec and the tables beside it, and
 * resets the engine state that goes with an open data set. readspecfile drives the work: it checks
 * the index count, parses the fixed-column list, then reads the per-index sections, masks,
 * highlight lists, special fields and symbol tables, with later steps relying on values set by
 * earlier ones. Types and counts are kept per database under nCurrentSlave, while names and the
 * other index settings exist once, so a new read replaces them. readdatasection has to run before
 * readspecfile, because cDataType decides which special fields are looked up.
 */
#include "textdb/specfile.h"

#include <cstdio>
#include <cstdlib>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <set>
#include <strings.h>

#include "support/debuglog.h"
#include "support/host.h"
#include "support/profile.h"
#include "textdb/indexfiles.h"
#include "support/hostfile.h"
#include "support/resource.h"
#include "textdb/isamprobe.h"
#include "textdb/masks.h"

namespace qvx {

DatabaseSpec DbSpec;
uint8_t cDataType = 2;
uint32_t bCatalogue = 0, bPuxType = 0, bFlatData = 0, bLongData = 0, bSgmlDisplay = 0,
         bSgmlStrip = 0;
int32_t nDataSSS = 0;
int32_t nCurrentIndex = 1;
int32_t nBrowseListSel = 0;
int32_t lBrowsePosition = 1;
int32_t bLastWasSeparator = 0;
int32_t HighlightLists[kIndexSlots][kHighlightListed + 2];
char DisplaySymbols[256][16];
char FontSymbols[256][2][16];
EngineHooks gEngineHooks;

namespace {

// Set by initzbtree and not cleared here; until then readrecordcount answers -1 instead of a
// count.
bool gStarted = false;
// Index count of the last readspecfile that got past its checks, 0 after one that failed on the
// count. Unlike indexcount it does not follow nCurrentSlave.
int gDescribed = 0;
// Field-text buffers are sized from lMaxRecordLen; a hostile index list must
// not ask for more than this.
constexpr int64_t kRecordLenCeiling = 16 * 1024 * 1024;

// Indexed by SpecialField, so the order must match the enum exactly. FindSpecialFields also relies
// on the first two entries standing before kSpALL2.
const char* const kSpecialTags[kSpecialCount] = {
    "002MONO", "$$$ALL3", "$$$ALL2", "UKEY", "RSRT", "MOLF", "ETAL", "TITL", "EXNO",
    "RECORDS", "VARD", "DERD", "NAME", "ENTR", "FULLNAME", "SYNS", "SUBS", "XCAS",
    "CASM", "SURN", "PROG", "MORV", "SUPP", "HAZD", "RTEC", "KYB", "MISC", "DIAG",
    "SREF", "RGRP", "RTAG"};

// A missing key reads as an empty string, and a longer value is cut to maxLen without a message.
std::string Profile(const char* section, const char* key, size_t maxLen) {
    std::string v = DataProfileString(section, key, "", currentspecfile());
    if (v.size() > maxLen) v.resize(maxLen);
    return v;
}

// A missing key gives 0, which is why the callers treat 0 as "not set" and put their default in
// its place.
long ProfileNumber(const char* section, const char* key) {
    return DataProfileInt(section, key, 0, currentspecfile());
}

// The folder of `file` when that folder does not exist, else "".
std::string MissingFolder(const std::string& file) {
    // A path with no separator, or whose last one is a drive colon as in "C:x.ini", names no
    // folder to test and gives "".
    size_t sep = file.find_last_of("\\/:");
    if (sep == std::string::npos || file[sep] == ':') return "";
    std::string folder = file.substr(0, sep);
    std::error_code ec;
    if (folder.empty() || std::filesystem::is_directory(datapath(folder), ec)) return "";
    return folder;
}

bool IsYes(const std::string& v) { return strcasecmp(v.c_str(), "yes") == 0; }

// Cuts src to size - 1 characters and always ends dst with a zero; size must be at least 1, or the
// subtraction wraps around.
void CopyText(char* dst, size_t size, const std::string& src) {
    size_t n = src.size() < size - 1 ? src.size() : size - 1;
    std::memcpy(dst, src.data(), n);
    dst[n] = 0;
}

// A decimal number in line[start .. start+width-1]: leading blanks skipped,
// reading stops at the first non-digit.
long ColumnNumber(const std::string& line, size_t start, size_t width) {
    size_t p = start, end = start + width;
    if (end > line.size()) end = line.size();
    while (p < end && line[p] == ' ') ++p;
    // Callers pass widths of at most 5, so the sum cannot overflow. With width 5, "  120" gives
    // 120, "12x45" gives 12 and a blank column gives 0.
    long v = 0;
    while (p < end && line[p] >= '0' && line[p] <= '9') v = v * 10 + (line[p++] - '0');
    return v;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads up to line[48], so the caller must pass at least 49 characters. The types are sums of the
// kType bits: "F 12" gives 5 (main browse plus decimal) with parameter 12, an S code gives 9 (main
// browse plus offset integer), WADJ gives 17 (main browse plus full text). A code that fits no
// pattern, such as F without its two digits, falls back to 1.
void TypeCode(const std::string& line, int32_t* type, int32_t* param) {
    char c = line[45];
    *param = 0;
    if (c == 'N') {
        *type = 0;
    } else if (c == 'L') {
        *type = 2;
    } else if (c == 'B') {
        *type = 3;
    } else if (c == 'F' && IsDigit(line[47]) && IsDigit(line[48])) {
        *type = 5;
        *param = (line[47] - '0') * 10 + (line[48] - '0');
    } else if (c == 'S' && IsDigit(line[46]) && IsDigit(line[47]) && IsDigit(line[48])) {
        *type = 9;
        *param = int32_t(ColumnNumber(line, 46, 4));
    } else if (line.compare(45, 4, "WADJ") == 0) {
        *type = 17;
    } else {
        *type = 1;
    }
}

// "$$$ALL" / "$$$ALLk" agree with the name up to the first end of either.
bool AgreesToFirstEnd(const char* name, const char* test) {
    // The name "$$$ALL3" agrees with "$$$ALL" and "$$$ALL3" but not with "$$$ALL2"; the plain name
    // "$$$ALL" agrees with all ten tests of parseindexlist.
    for (size_t p = 0; test[p]; ++p) {
        if (!name[p]) return true;
        if (name[p] != test[p]) return false;
    }
    return true;
}

// Brings a configured key size into 1..90. Zero means not set and yields whenZero; a negative or
// too large number becomes 90, so both -5 and 120 give 90.
int KeySize(long v, int whenZero) {
    if (v == 0) return whenZero;
    if (v < 1 || v > 90) return 90;
    return int(v);
}

// Fills the settings of index i (0-based) from the sections keyed by i + 1. It needs nIndexes of
// the current database and both default key sizes, so readspecfile sets those first.
void ReadIndexSections(int i) {
    IndexSpec& ix = DbSpec.aIndex[i];
    char key[16];
    *std::to_chars(key, key + sizeof key - 1, i + 1).ptr = 0;
    int n = DbSpec.nIndexes[nCurrentSlave];

    ix.bRefField = strcasecmp(Profile("FIELDTYPE", key, 79).c_str(), "REF") == 0;
    char atKey[16];
    std::snprintf(atKey, sizeof atKey, "AT%d", i + 1);
    ix.szAttribute[0] = 0;
    CopyText(ix.szAttribute, sizeof ix.szAttribute, Profile("INDEX", atKey, 79));
    std::string s = Profile("SIGNED", key, 79);
    // The offset is stored as a magnitude: leading minus signs are skipped and a sign still left
    // after them is turned round, so "-20" and "20" both give 20.
    size_t p = 0;
    while (p < s.size() && s[p] == '-') ++p;
    ix.lSignedOffset = int32_t(std::strtol(s.c_str() + p, nullptr, 10));
    if (ix.lSignedOffset < 0) ix.lSignedOffset = -ix.lSignedOffset;
    ix.bReverse = IsYes(Profile("REVERSE INDEXING", key, 79));
    // Only the exact text "0" keeps the case; a missing key or any other value does not.
    ix.bKeepCase = Profile("BrowseUpr", key, 79) == "0";
    long v = ProfileNumber("BROWSEFILE", key);
    // The file numbers are 1-based in the specification and 0-based here. A missing or
    // out-of-range number makes the index use its own file: with 5 indexes, 2 gives 1, while 0 or
    // 6 gives i.
    ix.nBrowseFile = (v < 1 || v > n) ? i : int32_t(v - 1);
    v = ProfileNumber("INDEXFILE", key);
    ix.nIndexFile = (v < 1 || v > n) ? i : int32_t(v - 1);
    ix.nReorderBrowseTerms = int32_t(ProfileNumber("REORDERBROWSETERMS", key));
    v = ProfileNumber("BROWSEBTKEYSIZE", key);
    ix.nBrowseBtKeySize = v == 0 ? InitSettings.nMaxBrowseBtree : int32_t(v);
    ix.nIndexKeySize = KeySize(ProfileNumber("INDEXKEYSIZE", key), DbSpec.nDefaultIndexKeySize);
    ix.nIndexKeySize1 = KeySize(ProfileNumber("INDEXKEYSIZE1", key), 0);
    // A second key size equal to the first adds nothing, so it is stored as 0, the same as not
    // set.
    if (ix.nIndexKeySize1 == ix.nIndexKeySize) ix.nIndexKeySize1 = 0;
    // The missing-key value 0 turns into -1, the mark for no alternative index.
    ix.nAlternativeIndex = int32_t(ProfileNumber("ALTERNATIVEINDEX", key) - 1);
    DebugLogf("nAlternativeIndex[%d]=%d", i, ix.nAlternativeIndex);
    ix.nBrowseKeySize =
        KeySize(ProfileNumber("BROWSEKEYSIZE", key), DbSpec.nDefaultBrowseKeySize);
    // Runs after both sizes are settled, so a browse key is never shorter than the index key:
    // sizes 30 for index and 19 for browse give 30 for both.
    if (ix.nBrowseKeySize < ix.nIndexKeySize) ix.nBrowseKeySize = ix.nIndexKeySize;
}

void FindSpecialFields() {
    // Everything starts at -1 because the branches below look up only some fields; without this,
    // numbers from an earlier data set would survive.
    for (int& f : DbSpec.anSpecial) f = -1;
    auto find = [](SpecialField f) {
        const char* tag = kSpecialTags[f];
        // The not-found argument 0 comes back as -1, since findindexbyname subtracts one from it.
        DbSpec.anSpecial[f] = findindexbyname(tag, 0, int(std::strlen(tag)));
    };
    if (cDataType == 1) {
        find(kSp002MONO);
        find(kSpALL3);
    } else if (cDataType == 2) {
        // Starts at kSpALL2, so the two fields used by type 1 stay at -1 here.
        for (int f = kSpALL2; f < kSpecialCount; ++f) find(SpecialField(f));
    } else if (cDataType == 3) {
        // This type names its field "casrn" in the index list, yet it is stored in the CASM slot,
        // so specialfieldindex("CASM") finds it.
        DbSpec.anSpecial[kSpCASM] = findindexbyname("casrn", 0, 5);
    }
}

}  // namespace

const char* specialfieldtag(SpecialField f) {
    return f >= 0 && f < kSpecialCount ? kSpecialTags[f] : "";
}

int specialfieldindex(const char* tag) {
    if (!tag) return -1;
    for (int f = 0; f < kSpecialCount; ++f)
        if (std::strcmp(kSpecialTags[f], tag) == 0) return DbSpec.anSpecial[f];
    return -1;
}

std::string currentspecfile() { return CurrentDb().szSpecFile; }

std::string datapath(const std::string& path) { return HostPath(path); }

std::string changeextension(const std::string& base, const char* ext) {
    // A dot counts only after the last separator. With ".ndx", "db/text.dat" becomes
    // "db/text.ndx", while "db.v2/text" has no extension of its own and becomes "db.v2/text.ndx".
    size_t slash = base.find_last_of("/\\:");
    size_t dot = base.find_last_of('.');
    const size_t stem =
        (dot != std::string::npos && (slash == std::string::npos || dot > slash)) ? dot : base.size();
    std::string out;
    out.reserve(stem + std::strlen(ext));
    out.append(base, 0, stem);
    out += ext;
    return out;
}

std::string numberedext(const char* fmt, int n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, fmt, n);
    return buf;
}

// Puts the browse and search positions back to their starting values. With bReset it also empties
// the index count and mask tables of the current database only; the rest of DbSpec stays until the
// next read.
int initzbtree(int bReset) {
    gStarted = true;
    nBrowseListSel = 0;
    lBrowsePosition = 1;
    nCurrentIndex = 1;
    nStageIndex = -1;
    bLastWasSeparator = 0;
    if (bReset) {
        DbSpec.nIndexes[nCurrentSlave] = 0;
        for (int k = kMaskSearch; k <= kMaskIndex; ++k) masktable(k, int(nCurrentSlave))->nRows = 0;
    }
    return 1;
}

int closezbtree() {
    closeindexfiles();
    return 1;
}

bool testindexopen() { return testisamopen(); }

int closetestindex() {
    // Acts only when the settings ask for a permanently open test index and one is open, so
    // calling it twice does no harm.
    if (InitSettings.nBTreeOpenFile != 0 && testisamopen()) {
        closetestisam();
        DebugLog("closed testindex");
    }
    return 1;
}

int indexcount() { return DbSpec.nIndexes[nCurrentSlave]; }

int describedindexcount() { return gDescribed; }

// The lengths must be equal and the first nLen characters must match, with case counting. The
// result is 0-based, but nNotFound is given 1-based: 0 yields -1 when nothing matches.
int findindexbyname(const char* name, int nNotFound, int nLen) {
    size_t len = std::strlen(name);
    int n = indexcount();
    for (int i = 0; i < n && i < kIndexSlots; ++i) {
        const char* s = DbSpec.aIndex[i].szName;
        if (std::strlen(s) == len && std::strncmp(s, name, size_t(nLen)) == 0) return i;
    }
    return nNotFound - 1;
}

int readtocletters() {
    std::memset(DbSpec.szTocLetters, 0, sizeof DbSpec.szTocLetters);
    long n = ProfileNumber("TOC", "Entries");
    // Only six entries are taken, so the seventh character of szTocLetters stays zero. An empty
    // entry leaves a zero in its place and the later letters keep their positions.
    for (long k = 1; k <= n && k <= 6; ++k) {
        char key[16];
        std::snprintf(key, sizeof key, "%ld", k);
        std::string v = Profile("TOC", key, 79);
        DbSpec.szTocLetters[k - 1] = v.empty() ? 0 : v[0];
    }
    for (int p = 0; p < 6; ++p)
        DebugLogf("entries=%ld,letters[%d]=%c", n, p,
                  DbSpec.szTocLetters[p] ? DbSpec.szTocLetters[p] : ' ');
    return 1;
}

int readdatasection() {
    std::string type = Profile("DATA", "Type", 79);
    // Only these three names set cDataType; any other type leaves the value it had.
    if (strcasecmp(type.c_str(), "wyl-talvo") == 0) cDataType = 1;
    else if (strcasecmp(type.c_str(), "wyl-bliv") == 0) cDataType = 2;
    else if (strcasecmp(type.c_str(), "wyl-gaz") == 0) cDataType = 3;
    bCatalogue = strcasecmp(type.c_str(), "morvanecat") == 0;
    bPuxType = strcasecmp(type.c_str(), "pux") == 0;
    bFlatData = IsYes(Profile("DATA", "Flatdata", 79));
    bLongData = IsYes(Profile("DATA", "Longdata", 79));
    nDataSSS = int32_t(ProfileNumber("DATA", "SSS"));
    return 1;
}

int readsgmlsettings() {
    bSgmlDisplay = IsYes(Profile("DATA", "SGML", 79));
    bSgmlStrip = IsYes(Profile("DATA", "SGMLStrip", 79));
    // Stripping wins over display: when both are switched on, only bSgmlStrip stays set.
    if (bSgmlStrip) bSgmlDisplay = 0;
    return 1;
}

int parseindexlist() {
    std::memset(DbSpec.anAllIndex, 0, sizeof DbSpec.anAllIndex);
    int slot = int(nCurrentSlave);
    // Clears all slots, not just the first nIndexes, so no name from a longer earlier list can be
    // found. Types and codes are cleared for the current database alone.
    for (int i = 0; i < kIndexSlots; ++i) {
        DbSpec.aIndex[i].nIndexType[slot] = 0;
        DbSpec.aIndex[i].nTypeParam[slot] = 0;
        DbSpec.aIndex[i].szTypeCode[slot][0] = 0;
        DbSpec.aIndex[i].szName[0] = 0;
    }
    int n = DbSpec.nIndexes[slot];
    for (int i = 0; i < n; ++i) {
        char key[16];
        *std::to_chars(key, key + sizeof key - 1, i + 1).ptr = 0;
        std::string line = Profile("INDEX", key, 250);
        // TypeCode reads column 48, so a line must have at least 49 characters to get further.
        if (line.size() < 49) continue;
        IndexSpec& ix = DbSpec.aIndex[i];
        std::string name = line.substr(0, 30);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        CopyText(ix.szName, sizeof ix.szName, name);
        for (int k = 0; k < 10; ++k) {
            char test[16];
            if (k == 0) std::snprintf(test, sizeof test, "$$$ALL");
            else std::snprintf(test, sizeof test, "$$$ALL%d", k);
            // Each match overwrites the one before, so the last agreeing index in the list wins.
            if (AgreesToFirstEnd(ix.szName, test)) DbSpec.anAllIndex[k] = i;
        }
        int64_t first = ColumnNumber(line, 29, 5), second = ColumnNumber(line, 34, 5),
                third = ColumnNumber(line, 39, 5);
        // Sizes 10, 20 and 2 give 2 * 10 * (20 + 2) + 5 = 445. Three five-digit numbers stay far
        // below the 64-bit limit, and the ceiling is applied before the value is narrowed to 32
        // bits.
        int64_t len = third * first * (second + 2) + 5;
        if (len > kRecordLenCeiling) {
            DebugLogf("index %d: record length %lld cut to %lld", i + 1, (long long)len,
                      (long long)kRecordLenCeiling);
            len = kRecordLenCeiling;
        }
        if (len > DbSpec.lMaxRecordLen) DbSpec.lMaxRecordLen = int32_t(len);
        TypeCode(line, &ix.nIndexType[slot], &ix.nTypeParam[slot]);
        std::string code = line.substr(45, 4);
        while (!code.empty() && code.back() == ' ') code.pop_back();
        CopyText(ix.szTypeCode[slot], sizeof ix.szTypeCode[slot], code);
    }
    if (InitSettings.bUpdate && DbSpec.lMaxRecordLen >= 400) AskYesNo(nullptr, 4, 1);
    return 1;
}

int readhighlightlists() {
    std::memset(HighlightLists, 0, sizeof HighlightLists);
    int n = indexcount();
    for (int i = 1; i <= n && i <= kIndexSlots; ++i) {
        int32_t* row = HighlightLists[i - 1];
        row[0] = i;
        char key[16];
        std::snprintf(key, sizeof key, "%d", i);
        std::string v = Profile("HIGHLIGHT", key, 511);
        if (v.empty()) continue;
        size_t p = 0;
        // Filling stops at kHighlightListed, which leaves the last element of the row at the zero
        // set above. For key 2 the value "3,5" gives the row 2, 3, 5, 0.
        for (int e = 1; e <= kHighlightListed && p <= v.size(); ++e) {
            size_t comma = v.find(',', p);
            row[e] = int32_t(std::strtol(v.c_str() + p, nullptr, 10));
            if (comma == std::string::npos) break;
            p = comma + 1;
        }
    }
    return 1;
}

// The key names a section of the specification file lists: a key not
// among them reads as empty, without a lookup of its own.
std::set<std::string> SpecKeysOf(const char* section) { return DataProfileKeys(section, currentspecfile()); }

int loadsymboltables() {
    // Both tables start empty, so no entry outlives its data set.
    std::memset(DisplaySymbols, 0, sizeof DisplaySymbols);
    std::memset(FontSymbols, 0, sizeof FontSymbols);
    // The key sets are fetched once, so numbers that are not listed cost no profile lookup among
    // the 256 tried for each table.
    const std::set<std::string> display = SpecKeysOf("TRANSLATE DISPLAY SYMBOLS");
    const std::set<std::string> font = SpecKeysOf("TRANSLATE FONT SYMBOLS");
    for (int k = 1; k <= 256; ++k) {
        const std::string key = std::to_string(k);
        if (display.count(key)) CopyText(DisplaySymbols[k - 1], 16, Profile("TRANSLATE DISPLAY SYMBOLS", key.c_str(), 255));
        std::string f = font.count(key) ? Profile("TRANSLATE FONT SYMBOLS", key.c_str(), 255) : std::string();
        if (f.empty()) continue;
        while (!f.empty() && f.back() == ',') f.pop_back();
        // Trailing commas are gone by now and the value splits at the first one left: "ab,cd,,"
        // gives "ab" and "cd". Without a comma the second part is empty, and each part keeps at
        // most 15 characters.
        size_t comma = f.find(',');
        CopyText(FontSymbols[k - 1][0], 16, f.substr(0, comma));
        CopyText(FontSymbols[k - 1][1], 16, comma == std::string::npos ? "" : f.substr(comma + 1));
    }
    return 1;
}

// Returns 0 after an error message when the file names are missing or the index count is unusable,
// else 1. nCurrentSlave selects the database on entry; with bAll set it is 0 on return.
int readspecfile(int bAll) {
    int slot = int(nCurrentSlave);
    const DbFileSet& files = CurrentDb();
    // Checked before anything is changed, so the previous description stays whole when a name is
    // missing.
    if (!files.szSpecFile[0] || !files.szText[0]) {
        ErrorBox(nullptr, 14);
        return 0;
    }
    long n = ProfileNumber("INDEX", "number");
    gDescribed = 0;
    if (n <= 0) {
        // With the count at 0, indexcount and the name lookup see no indexes, although old entries
        // still stand in the table.
        DbSpec.nIndexes[slot] = 0;
        const std::string folder = MissingFolder(files.szSpecFile);
        if (folder.empty()) ErrorBox(nullptr, 13);
        else ErrorBoxText(nullptr, 13, (" The folder " + folder + " does not exist.").c_str());
        return 0;
    }
    // Refused before the count is stored, because the loops below index aIndex with it.
    if (n > kMaxIndexes) {
        DbSpec.nIndexes[slot] = 0;
        char extra[64];
        std::snprintf(extra, sizeof extra, " (%ld)", n);
        ErrorBoxText(nullptr, 194, extra);
        return 0;
    }
    DbSpec.nIndexes[slot] = int32_t(n);
    gDescribed = int(n);
    parseindexlist();
    // These defaults have to stand before ReadIndexSections runs, which uses them for each index
    // without a size of its own.
    DbSpec.nDefaultIndexKeySize = KeySize(ProfileNumber("INDEX", "indexkeysize"), 19);
    DbSpec.nDefaultBrowseKeySize = KeySize(ProfileNumber("INDEX", "browsekeysize"), 19);
    if (DbSpec.nDefaultBrowseKeySize < DbSpec.nDefaultIndexKeySize)
        DbSpec.nDefaultBrowseKeySize = DbSpec.nDefaultIndexKeySize;
    // Goes over all slots so that those past n keep nothing from a data set with more indexes; the
    // loop after it fills only the first n.
    for (int i = 0; i < kIndexSlots; ++i) {
        IndexSpec& ix = DbSpec.aIndex[i];
        ix.bRefField = 0;
        ix.bReverse = 0;
        ix.nBrowseFile = 0;
        ix.nIndexFile = 0;
        ix.lSignedOffset = 0;
    }
    for (int i = 0; i < n; ++i) ReadIndexSections(i);
    DbSpec.cPartDelim = 0;
    std::string delim = Profile("DATA", "PartDelim", 79);
    if (!delim.empty()) DbSpec.cPartDelim = uint8_t(delim[0]);
    if (gEngineHooks.pfnClearRecordSlots) gEngineHooks.pfnClearRecordSlots();
    readtocletters();
    for (int i = int(n); i < kIndexSlots; ++i) DbSpec.aIndex[i].bQuickIndex = 0;
    for (int i = 0; i < n; ++i) {
        IndexSpec& ix = DbSpec.aIndex[i];
        if (!InitSettings.bUpdate) {
            ix.bQuickIndex = 1;
        } else {
            const std::string q = files.szQuickFile;
            // When updating is on, an index is quick only if both files of its pair exist. The
            // number comes from nIndexFile, so an index that shares the first file looks for
            // ".a00" and ".b00".
            ix.bQuickIndex =
                host().FileExists(datapath(changeextension(q, numberedext(".a%02d", ix.nIndexFile).c_str()))) &&
                host().FileExists(datapath(changeextension(q, numberedext(".b%02d", ix.nIndexFile).c_str())));
        }
    }
    clearstructuremasks();
    if (bAll) {
        int slaves = InitSettings.nNumSlaves;
        // The per-database tables have kMaxDatabases entries, so the highest usable number is one
        // less.
        if (slaves > kMaxDatabases - 1) slaves = kMaxDatabases - 1;
        for (int s = 0; s <= slaves; ++s) {
            nCurrentSlave = s;
            loaddbmasks();
        }
        // The loop moved the current database, and indexcount and the type lookups below depend on
        // it, so it goes back to 0 here.
        nCurrentSlave = 0;
        int t = InitSettings.nBTreeOpenFile;
        if (t != 0) {
            // The setting is 1-based and the file numbers are 0-based: 3 opens ".a02". A failed
            // open is reported but does not fail the read.
            std::string path =
                changeextension(DbFiles[0].szQuickFile, numberedext(".a%02d", t - 1).c_str());
            DebugLogf("lioopen always %s", path.c_str());
            if (!opentestisam(path)) ErrorBox(nullptr, 185);
        }
    }
    if (gEngineHooks.pfnCountFooterLines) gEngineHooks.pfnCountFooterLines();
    DbSpec.nTocnIndex = -1;
    if (cDataType == 2) {
        DbSpec.nTocnIndex = findindexbyname("TOCN", 0, 4);
        // Overrides the type from the list with main plus second browse (1 + 2), so this has to
        // come after parseindexlist.
        if (DbSpec.nTocnIndex >= 0) DbSpec.aIndex[DbSpec.nTocnIndex].nIndexType[nCurrentSlave] = 3;
    }
    setbrowseflags(1);
    readdisplaymasktitle();
    readdisplaymasktitles();
    readhighlightlists();
    FindSpecialFields();
    loadsymboltables();
    return 1;
}

int readrecordcount() {
    if (!gStarted) return -1;
    return readrecordcountfile(CurrentDb().szText, nullptr);
}

int readrecordcountfile(const std::string& text, int* pReason) {
    // The reason starts as good, so a count of 0 with kCountOk means a file that really holds
    // zero. pReason may be null.
    if (pReason) *pReason = kCountOk;
    if (text.empty()) {
        if (pReason) *pReason = kCountNoFile;
        return 0;
    }
    std::string path = changeextension(text, ".ndx");
    std::FILE* f = std::fopen(datapath(path).c_str(), "rb");
    if (!f) {
        if (pReason) *pReason = kCountNoFile;
        return 0;
    }
    unsigned char b[4];
    size_t got = std::fread(b, 1, 4, f);
    std::fclose(f);
    if (got < 4) {
        if (pReason) *pReason = kCountShort;
        return 0;
    }
    // Built byte by byte, so the result does not depend on the machine's byte order: 10 27 00 00
    // in hex gives 10000. The limit below also makes sure the value fits a signed int.
    uint32_t v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    if (v > kMaxRecordCount) {
        if (pReason) *pReason = kCountTooLarge;
        return 0;
    }
    return int(v);
}

}  // namespace qvx
