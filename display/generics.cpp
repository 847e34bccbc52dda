/*
 * Looks up the generics list of a record and turns its entries into document paths. findgenerics
 * reads a fixed-size row of the ".PGX" file, which gives an offset and a size in the ".PGT" file;
 * loadgenericslist reads that range and splits it into entries. It takes the range from
 * lGenericsOffset and lGenericsSize, so these must be set beforehand. Failures are not raised to
 * the caller but give 0, an empty list or an empty path.
 */
#include "display/generics.h"

#include <cstdio>
#include <cstring>

#include "config/ini.h"
#include "display/recblock.h"
#include "support/crlflines.h"
#include "support/debuglog.h"
#include "support/hostfile.h"

namespace qvx {

int32_t lGenericsOffset = 0;
int32_t lGenericsSize = 0;

namespace {

uint32_t U32(const unsigned char* b) {
    // The lowest byte comes first whatever the host's byte order: 0x10, 0x27, 0, 0 gives 10000.
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

long FileSize(std::FILE* f) {
    // This leaves the position at the end of the file, so callers must seek again before reading.
    if (std::fseek(f, 0, SEEK_END) != 0) return -1;
    return std::ftell(f);
}

}  // namespace

std::string genericspath(const char* ext) {
    std::string base = InitSettings.szZefGenericsFile;
    if (base.empty()) return base;
    const size_t slash = base.find_last_of("\\/:");
    const size_t dot = base.rfind('.');
    // A dot before the last separator belongs to a directory and is kept: "gen.x\list" becomes
    // "gen.x\list.PGX", while "gen\list.txt" becomes "gen\list.PGX".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) base.erase(dot);
    return base + ext;
}

int findgenerics(long lRecord, int32_t* pOffset, int32_t* pSize) {
    *pOffset = *pSize = 0;
    const std::string path = genericspath(".PGX");
    if (path.empty() || lRecord < 0) return 0;
    DebugLogf("check ZEF for record %ld,seek to %ld", lRecord, lRecord * long(kGenericsRowSize));
    DebugLog(path.c_str());
    std::FILE* f = HostFopen(path, "rb");
    if (!f) {
        DebugLog("cannot open zef file");
        return 0;
    }
    unsigned char row[kGenericsRowSize];
    const long at = lRecord * long(kGenericsRowSize);
    const long size = FileSize(f);
    // The whole row must lie within the file, so a record past the end or a cut-off last row
    // counts as having no generics.
    if (size < 0 || at > size - long(kGenericsRowSize) || std::fseek(f, at, SEEK_SET) != 0) {
        DebugLog("cannot seek zef file");
        std::fclose(f);
        return 0;
    }
    const size_t got = std::fread(row, 1, sizeof row, f);
    std::fclose(f);
    if (got < 4) {
        DebugLog("cannot read zef file offset");
        return 0;
    }
    if (got < sizeof row) {
        DebugLog("cannot read zef file size");
        return 0;
    }
    const uint32_t off = U32(row), len = U32(row + 4);
    DebugLogf("ZEF for record %ld: offset=%ld,size=%ld", lRecord, long(off), long(len));
    // Offset 0 means no list, and larger values than 0x7fffffff would not fit the signed results.
    // A size of 0 is accepted and later gives an empty list.
    if (off == 0 || off > 0x7fffffffu || len > 0x7fffffffu) {
        DebugLog("no ZEF for this record");
        return 0;
    }
    *pOffset = int32_t(off);
    *pSize = int32_t(len);
    return 1;
}

std::vector<GenericEntry> loadgenericslist() {
    std::vector<GenericEntry> list;
    const std::string path = genericspath(".PGT");
    if (path.empty() || lGenericsOffset <= 0 || lGenericsSize < 0) return list;
    DebugLogf("load ZEF for record %ld,seek to %ld,size=%ld", long(blockstart), long(lGenericsOffset),
              long(lGenericsSize));
    DebugLog(path.c_str());
    std::FILE* f = HostFopen(path, "rb");
    if (!f) {
        DebugLog("cannot open pgt file");
        return list;
    }
    const long size = FileSize(f);
    // Offsets count from 1, so 1 is the first byte of the file and 0 is free to mean none.
    if (size < 0 || lGenericsOffset - 1 > size || std::fseek(f, lGenericsOffset - 1, SEEK_SET) != 0) {
        DebugLog("cannot seek pgt file");
        std::fclose(f);
        return list;
    }
    // Checking against the file before allocating keeps a wrong size from claiming a large buffer.
    // In a file of 500 bytes, offset 401 allows at most 100.
    if (long(lGenericsSize) > size - (lGenericsOffset - 1)) {
        DebugLog("cannot read pgt file");
        std::fclose(f);
        return list;
    }
    std::string text(size_t(lGenericsSize), '\0');
    const size_t got = text.empty() ? 0 : std::fread(&text[0], 1, text.size(), f);
    std::fclose(f);
    if (got != text.size()) {
        DebugLog("cannot read pgt file");
        return list;
    }
    for (std::string_view view : crlflines(text)) {
        const std::string line(view);
        DebugLog("lp1");
        DebugLog(line.c_str());
        const size_t tab = line.find('\t');
        // Lines without a tab are skipped. Only the first tab splits, so further tabs stay in the
        // second part.
        if (tab == std::string::npos) continue;
        DebugLog("insert");
        list.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return list;
}

std::string genericdocument(const GenericEntry& entry) {
    const std::string base = InitSettings.szZefGenericsFile;
    if (base.empty() || entry.number.empty()) return "";
    const size_t slash = base.find_last_of("\\/:");
    const std::string dir = slash == std::string::npos ? "" : base.substr(0, slash + 1);
    std::string number = entry.number;
    // Short numbers are padded to four characters, so "37" names "0037.PDF"; longer ones are used
    // whole.
    if (number.size() < 4) number.insert(0, 4 - number.size(), '0');
    const std::string path = dir + number + ".PDF";
    if (path.size() > kGenericsPathMax) {
        DebugLog("generics path too long");
        return "";
    }
    DebugLog("file is");
    DebugLog(path.c_str());
    return path;
}

}  // namespace qvx
