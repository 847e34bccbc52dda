/*
 * Finds the run of consecutive records that forms one entry, loads its stored text as a whole and
 * hands out single fields rewritten for display. readblock takes the bounds from a field of the
 * record itself, then LoadBlock leaves the text in RecordSlots[1] and the place of each record in
 * BlockOffsets. GetBlockRecordText answers from that shared state alone, so a record must lie in
 * the loaded block before its fields can be read. Loading another block replaces the state, and
 * the flat files must be open for it.
 */
#include "display/recblock.h"

#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "config/ini.h"
#include "platform/sgmltext.h"
#include "support/debuglog.h"
#include "support/expand.h"
#include "support/resource.h"
#include "textdb/dbopen.h"
#include "textdb/flatstore.h"
#include "textdb/masks.h"
#include "textdb/specfile.h"

namespace qvx {

int32_t blockstart = 0;
// Both bounds are zero-based and inclusive; the initial 0 to -1 holds no record.
int32_t blockend = -1;
// Record i of the block occupies BlockOffsets[i] up to BlockOffsets[i + 1] in slot 1, so n records
// need n + 1 entries.
uint32_t BlockOffsets[kMaxBlockRecords + 3];
char szEntryName[kEntryNameSize] = "";
int32_t clickedrec = -1;
int32_t lCurrMarkRec = -1;
uint32_t iReportView = 0;
uint32_t bHitListScreen = 0;
uint32_t bExportRunning = 0;
uint32_t bPrintCommand = 0;

namespace {

constexpr int kMsgNoMemory = 178;
constexpr int kMsgUnreadable = 182;
constexpr int kMsgBlockTooLarge = 87;
constexpr int kMsgBlockOutside = 88;

// Assembles the value byte by byte, low byte first, so the result does not depend on the byte
// order of the machine.
uint32_t Get32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A decimal number after leading blanks, ended by its first non-digit.
long long Number(const std::string& s) {
    // For empty or blank text this is npos and the loop does not run. The result 0 becomes -1 in
    // getblockbounds, which refuses it.
    size_t i = s.find_first_not_of(' ');
    long long v = 0;
    // Once v reaches 10^12 further digits are passed over, which keeps an overlong number from
    // overflowing.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        if (v < 1000000000000LL) v = v * 10 + (s[i] - '0');
    return v;
}

// The record whose bounds were refused last: the reads one display makes of
// it show the message once. A block read well forgets it.
long gRefusedRecord = -1;

void BoundsMessage(int n, long lRecord, long long start, long long end) {
    if (lRecord == gRefusedRecord) return;
    gRefusedRecord = lRecord;
    char extra[96];
    std::snprintf(extra, sizeof extra, " Record %ld,Start=%lld,End=%lld", lRecord + 1, start + 1,
                  end + 1);
    ErrorBoxText(nullptr, n, extra);
}

// A damaged offset table: logged, message 182.
int Damaged(const char* why, long a, unsigned long b) {
    DebugLogf("readblock: %s (%ld, %lu)", why, a, b);
    ErrorBox(nullptr, kMsgUnreadable);
    return 0;
}

bool IsField(int iField, SpecialField f) {
    // A negative entry means the database has no such field, so it must not match a negative
    // iField.
    return DbSpec.anSpecial[f] >= 0 && DbSpec.anSpecial[f] == iField;
}

void RemoveAll(std::string& s, const char* what) {
    const size_t wl = std::strlen(what);
    // The search resumes at the place of the erasure, so neighbouring occurrences go too. `what`
    // must not be empty: an empty string would be found at the same place forever.
    for (size_t p = 0; (p = s.find(what, p)) != std::string::npos;) s.erase(p, wl);
}

void ReplaceAll(std::string& s, const char* what, const char* with) {
    const size_t wl = std::strlen(what), nl = std::strlen(with);
    // Stepping past the inserted text matters when it contains `what`: turning "\r\n" into ".\r\n"
    // would otherwise find the same line end without end.
    for (size_t p = 0; (p = s.find(what, p)) != std::string::npos; p += nl) s.replace(p, wl, with);
}

// The display rewrites of one field, in their order.
void Rewrite(std::string& s, int iField) {
    if (IsField(iField, kSpPROG) && !s.empty())
        s = (s[0] == 'o' || s[0] == 'O') ? std::string() : std::string("<b>ENTRY UNDER REVIEW</b>");
    // Lines beginning with "!" are dropped here, before the general step below would make them
    // bold.
    if (IsField(iField, kSpMOLF)) marklines(s, "!", 1, "", "", 2);
    if (IsField(iField, kSpMISC)) RemoveAll(s, "*");
    if (IsField(iField, kSpVARD)) {
        // Lines not beginning with "!" get "-form" at their end. The text usually ends in one
        // blank, so "beta " becomes "beta -form", and the next step closes the gap to "beta-form".
        marklines(s, "!", 1, "", "-form", 1);
        ReplaceAll(s, " -form", "-form");
    }
    if (IsField(iField, kSpSYNS)) {
        ReplaceAll(s, "\r\n", ".\r\n");
        // Must come before "@s" is replaced by the dagger entity below, since it finds its lines
        // by that mark.
        marklines(s, "@s", 0, "<b>", "</b>", 0);
    }
    // The "!" selects the line, so it may be removed only afterwards. A line already made bold
    // above now begins with "<b>" and is not marked twice.
    marklines(s, "!", 1, "<b>", "</b>", 0);
    if (IsField(iField, kSpVARD) || IsField(iField, kSpSYNS) || IsField(iField, kSpFULLNAME))
        RemoveAll(s, "!");
    ReplaceAll(s, "@s", "&dag;");
    RemoveAll(s, "@i");
}

// The entry-name line of the loaded block, kept within szEntryName: a name
// too long loses its end (and a control or entity cut there).
void ComposeEntryName() {
    std::string name;
    // With no name to show, szEntryName stays empty as readblock left it.
    if (!GetBlockRecordText(blockstart, DbSpec.anSpecial[kSpNAME], name, kEntryNameSize)) return;
    const MaskField& row0 = DisplayFields[nCurrentSlave].aRows[0];
    char head[64];
    std::snprintf(head, sizeof head, "<data=%d,%d,%d><b>", int(row0.aLayout[4]),
                  int(row0.aLayout[0]), int(row0.aLayout[4]));
    std::string lead = std::string(head) + displayfieldlabel(0) + " ";
    const char tail[] = "</b></data>";
    // Room for lead and name together: the tail takes 11 characters and the terminating NUL one,
    // so the copy at the end fits szEntryName and the closing controls survive a cut.
    const size_t room = kEntryNameSize - 1 - (sizeof tail - 1);
    if (lead.size() > room) lead.resize(room);
    if (lead.size() + name.size() > room) {
        name.resize(room - lead.size());
        // Looks for a control or entity that the cut left without its end: "alpha &bet" has no ">"
        // or ";" after its last "&" and becomes "alpha ".
        size_t open = name.find_last_of("<&");
        if (open != std::string::npos && name.find_first_of(">;", open) == std::string::npos)
            name.resize(open);
        DebugLog("entry name cut to fit");
    }
    std::string line = lead + name + tail;
    std::memcpy(szEntryName, line.c_str(), line.size() + 1);
}

// Reads the stored block blockstart..blockend into slot 1 (expanded).
int LoadBlock() {
    const long n = long(blockend) - blockstart + 1;
    const bool last = blockend == long(lRecordCount) - 1;
    // A record ends where the next one starts, so one offset more than the records is read. For
    // records 10-12 that is four offsets; when 12 is the last record of the store, only three
    // exist and the data file's size serves as the fourth.
    const size_t words = size_t(n) + (last ? 0 : 1);
    std::vector<unsigned char> raw(words * 4);
    if (std::fseek(hFlatIndexFile, 4L * blockstart, SEEK_SET) != 0 ||
        std::fread(raw.data(), 1, raw.size(), hFlatIndexFile) != raw.size()) {
        DebugLogf("readblock: the offsets of records %ld-%ld cannot be read", long(blockstart) + 1,
                  long(blockend) + 1);
        return 0;
    }
    const unsigned long dataSize = static_cast<unsigned long>(lFlatDataSize);
    std::vector<uint32_t> at(size_t(n) + 1);
    for (size_t i = 0; i < words; ++i) at[i] = Get32(&raw[4 * i]);
    if (last) at[size_t(n)] = uint32_t(dataSize);
    // Checked before any subtraction: the offsets are unsigned, and one out of order would turn
    // into a huge length.
    for (size_t i = 0; i <= size_t(n); ++i) {
        if (at[i] > dataSize) return Damaged("offset past the data file", long(blockstart + i), at[i]);
        if (i && at[i] < at[i - 1]) return Damaged("offsets out of order", long(blockstart + i), at[i]);
    }
    const uint32_t base = at[0];
    std::memset(BlockOffsets, 0, sizeof BlockOffsets);
    // Makes the offsets relative to the block: 500, 620, 700 become 0, 120, 200, and the last
    // entry is the block's stored length.
    for (size_t i = 0; i <= size_t(n); ++i) BlockOffsets[i] = at[i] - base;
    const size_t length = BlockOffsets[n];
    const int method = InitSettings.cTextCompressed;
    // Compressed text is read into slot 2 and expanded from there into slot 1; plain text goes
    // straight to slot 1, where the field lookup expects it.
    RecordSlot& stored = RecordSlots[method ? 2 : 1];
    try {
        stored.block.assign(length + 1, 0);
    } catch (const std::bad_alloc&) {
        ErrorBox(nullptr, kMsgNoMemory);
        return 0;
    }
    // A block of length 0 is valid and needs no read.
    if (length && (std::fseek(hFlatDataFile, long(base), SEEK_SET) != 0 ||
                   std::fread(stored.block.data(), 1, length, hFlatDataFile) != length)) {
        DebugLogf("readblock: records %ld-%ld cannot be read", long(blockstart) + 1,
                  long(blockend) + 1);
        freeblockbuffers(method ? 2 : 1);
        return 0;
    }
    stored.nLength = length;
    stored.bUsed = true;
    if (method) {
        RecordSlot& text = RecordSlots[1];
        std::vector<unsigned char> out;
        try {
            text.block.clear();
            text.block.reserve(length + 1);
            for (long i = 0; i < n; ++i) {
                // Both bounds are taken before entry i is overwritten. Entry i + 1 still holds its
                // stored offset when the next turn uses it as its start.
                const size_t from = BlockOffsets[i], to = BlockOffsets[i + 1];
                if (!ExpandString(reinterpret_cast<const unsigned char*>(stored.block.data()) + from,
                                      to - from, method, "comptext.dat", out)) {
                    DebugLogf("readblock: record %ld does not expand", long(blockstart + i) + 1);
                    freeblockbuffers(1);
                    freeblockbuffers(2);
                    return 0;
                }
                // From here entry i is the record's place in the expanded text, no longer in the
                // stored one.
                BlockOffsets[i] = uint32_t(text.block.size());
                text.block.insert(text.block.end(), out.begin(), out.end());
            }
        } catch (const std::bad_alloc&) {
            DebugLog("readflat 178:3");
            ErrorBox(nullptr, kMsgNoMemory);
            freeblockbuffers(1);
            freeblockbuffers(2);
            return 0;
        }
        // Closes the last record, whose end is read from the entry after it.
        BlockOffsets[n] = uint32_t(text.block.size());
        text.nLength = text.block.size();
        text.block.push_back(0);
        text.bUsed = true;
        freeblockbuffers(2);
    }
    return 1;
}

// The bytes of field iField of block record i; false when the field lies
// past the record's end.
bool FindBlockField(long i, int iField, const char** text, size_t* len) {
    // A record is a run of fields, each a two-byte length, low byte first, followed by that many
    // bytes. There is no index, so the walk starts at field 0: the bytes 3, 0, "abc", 0, 0 give
    // "abc" as field 0 and an empty field 1.
    const unsigned char* b = reinterpret_cast<const unsigned char*>(RecordSlots[1].block.data());
    size_t pos = BlockOffsets[i];
    const size_t end = BlockOffsets[i + 1];
    for (int f = 0;; ++f) {
        // pos cannot pass `end`, as each length is checked before it is skipped, so the unsigned
        // difference holds. Nothing left means only that the record has fewer fields, which is not
        // damage.
        if (end - pos < 2) {
            if (end != pos) bRecordTextDamaged = 1;  // half a length
            return false;
        }
        size_t l = size_t(b[pos] | b[pos + 1] << 8);
        pos += 2;
        if (l > end - pos) {
            DebugLogf("GetBlockRecordData: field %d of record %ld runs past the record's end", f,
                      long(blockstart + i) + 1);
            bRecordTextDamaged = 1;
            return false;
        }
        if (f == iField) {
            *text = reinterpret_cast<const char*>(b + pos);
            *len = l;
            return true;
        }
        pos += l;
    }
}

}  // namespace

// Called at the start of each print so that a record refused earlier can show its message again.
void forgetrefusedblock() { gRefusedRecord = -1; }

// Reads the bounds from the record's range field, which counts from 1 and includes both ends:
// "11-14" gives 10 and 13. The outputs are written only on success, so a caller's values survive a
// refusal.
int getblockbounds(long lRecord, int32_t* pStart, int32_t* pEnd) {
    const int fRecords = DbSpec.anSpecial[kSpRECORDS];
    if (fRecords < 0) return 0;
    // With a flat store, slot 0 must hold this record before its range field is read.
    if (bFlatData && RecordSlots[0].lRecord != lRecord && !readflat(lRecord)) return 0;
    std::string text;
    if (!GetFieldText(lRecord, fRecords, text, 63, 0)) return 0;
    size_t dash = text.find('-');
    long long start = Number(text.substr(0, dash)) - 1;
    long long end = dash == std::string::npos ? -1 : Number(text.substr(dash + 1)) - 1;
    // Bounds that do not hold the record itself would show another entry.
    if (dash == std::string::npos || start < 0 || end >= lRecordCount || end < start || lRecord < start ||
        lRecord > end) {
        BoundsMessage(kMsgBlockOutside, lRecord, start, end);
        return 0;
    }
    // The difference is one less than the number of records, so exactly kMaxBlockRecords still
    // pass. This limit keeps LoadBlock's offsets within BlockOffsets.
    if (end - start >= kMaxBlockRecords) {
        BoundsMessage(kMsgBlockTooLarge, lRecord, start, end);
        return 0;
    }
    gRefusedRecord = -1;
    *pStart = int32_t(start);
    *pEnd = int32_t(end);
    return 1;
}

// Makes the block holding lRecord the loaded one. A record inside the block already in memory
// costs no file access; any other frees slot 1 first.
int readblock(long lRecord) {
    if (bBlockRead) {
        if (lRecord >= blockstart && lRecord <= blockend) {
            DebugLog("already read BLIV block");
            return 1;
        }
        freeblockbuffers(1);
    }
    if (!hFlatIndexFile || !hFlatDataFile) {
        DebugLog("readblock: the record store is not open");
        return 0;
    }
    szEntryName[0] = 0;  // a block without a name shows none, not the previous block's
    int32_t start = 0, end = 0;
    if (!getblockbounds(lRecord, &start, &end)) return 0;
    // LoadBlock takes its range from these globals, so they are set before the call.
    blockstart = start;
    blockend = end;
    if (!LoadBlock()) return 0;
    // Must be set before the entry name is composed: GetBlockRecordText refuses each record while
    // no block counts as read.
    bBlockRead = 1;
    ComposeEntryName();
    return 1;
}

int GetBlockRecordText(long lRecord, int iField, std::string& text, size_t nSize) {
    if (iField < 0) {
        DebugLog("GetBlockRecordData called with negative index");
        return 0;
    }
    if (iField >= indexcount()) {
        DebugLog("GetBlockRecordData called with index out of range");
        return 0;
    }
    // Cleared only after the field number is accepted; a bad number leaves the caller's text
    // alone, while later failures leave it empty.
    text.clear();
    if (!bBlockRead || lRecord < blockstart || lRecord > blockend) {
        DebugLogf("GetBlockRecordData called for record %ld outside the loaded block", lRecord + 1);
        return 0;
    }
    const char* p = nullptr;
    size_t len = 0;
    if (!FindBlockField(lRecord - blockstart, iField, &p, &len) || nSize == 0) return 0;
    // Keeps one place for the blank added below and one for the NUL: nSize 64 admits 62 bytes of
    // field text.
    const size_t room = nSize >= 2 ? nSize - 2 : 0;
    if (len > room) {
        DebugLog("Data truncated");
        len = room;
    }
    text.assign(p, len);
    // The text ends at its first NUL, even when the stored length goes on.
    text.resize(std::strlen(text.c_str()));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    // Text that is not empty ends in exactly one blank at this point, however many were stored.
    if (!text.empty()) text += ' ';
    // The conversions work in place on the buffer, so the string must be measured again after
    // each.
    if (bSgmlStrip) {
        striptags(&text[0]);
        text.resize(std::strlen(text.c_str()));
    }
    if (bSgmlDisplay && (iReportView || bHitListScreen || bExportRunning) && !bPrintCommand) {
        sgmltoplaintext(&text[0]);
        text.resize(std::strlen(text.c_str()));
    }
    // Comes after the stripping so that the controls it adds, such as "<b>", are not removed with
    // those of the stored text.
    Rewrite(text, iField);
    // The rewrites can lengthen the text, so the limit is applied again. nSize is at least 1 here,
    // as 0 has already returned.
    if (text.size() > nSize - 1) {
        DebugLog("Data truncated");
        text.resize(nSize - 1);
    }
    return text.empty() ? 0 : 1;
}

int GetBlockRecordData(long lRecord, int iField, char* szBuf, size_t cbBuf) {
    std::string text;
    int got = GetBlockRecordText(lRecord, iField, text, cbBuf);
    // Only a bad field number leaves szBuf untouched; a record outside the block or a missing
    // field still writes an empty string.
    if (iField < 0 || iField >= indexcount()) return 0;  // the buffer stays as it was
    if (szBuf && cbBuf) std::memcpy(szBuf, text.c_str(), text.size() + 1);
    return got;
}

// Rebuilds the text line by line. Mode 0 puts szBefore and szAfter around matching lines, mode 1
// adds szAfter to lines that do not begin with szMatch, and mode 2 drops those that do. bAtStart
// counts only in mode 0, where 0 accepts a match anywhere in the line.
void marklines(std::string& text, const char* szMatch, int bAtStart, const char* szBefore,
               const char* szAfter, int iMode) {
    const size_t ml = std::strlen(szMatch);
    std::string out;
    out.reserve(text.size() + 16);
    for (size_t p = 0; p < text.size();) {
        size_t e = text.find("\r\n", p);
        const bool hasEnd = e != std::string::npos;
        const size_t le = hasEnd ? e : text.size();
        const bool starts = le - p >= ml && text.compare(p, ml, szMatch) == 0;
        bool mark = false;
        if (iMode == 0) {
            mark = bAtStart ? starts
                            : std::string::npos != std::string_view(text).substr(p, le - p).find(szMatch);
        } else if (iMode == 1) {
            mark = !starts;
        } else if (iMode == 2 && starts) {
            // A dropped line takes its line end with it: "a\r\n!b\r\nc" becomes "a\r\nc".
            p = hasEnd ? e + 2 : text.size();
            continue;
        }
        if (mark && iMode == 0) out += szBefore;
        out.append(text, p, le - p);
        if (mark) out += szAfter;
        // Written after szAfter, so the mark stays on its line; a last line without a line end
        // gets none.
        if (hasEnd) out += "\r\n";
        p = hasEnd ? e + 2 : text.size();
    }
    text.swap(out);
}

}  // namespace qvx
