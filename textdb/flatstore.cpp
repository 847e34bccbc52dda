/*
 * Fetches the text of single fields, either from a flat store or from one record file per field,
 * and shapes it for use. In the flat store an index file of 4-byte offsets locates each record in
 * a data file; readflat loads one record, expanded if need be, into RecordSlots[0]. FindField then
 * walks the length-prefixed fields in that slot and flatfieldform cleans the text found.
 * GetFieldText picks the source by bFlatData. With the flat store it reads whatever record slot 0
 * holds, so readflat must have loaded the wanted one beforehand.
 */
#include "textdb/flatstore.h"

#include <cstring>
#include <new>

#include "textdb/fontent.h"
#include "textdb/titlexp.h"
#include "support/debuglog.h"
#include "support/resource.h"
#include "platform/sgmltext.h"
#include "support/expand.h"
#include "support/hostfile.h"
#include "textdb/dbopen.h"
#include "textdb/isamprobe.h"
#include "textdb/specfile.h"

namespace qvx {

RecordSlot RecordSlots[3];
int bBlockRead = 0;
std::FILE* hFlatIndexFile = nullptr;
std::FILE* hFlatDataFile = nullptr;
long lFlatDataSize = 0;
int bRecordTextDamaged = 0;

namespace {

// Opening a data set marks slot 0 empty.
const bool bSlotsHooked = [] {
    // A hook that is already installed is kept.
    if (!gEngineHooks.pfnClearRecordSlots) gEngineHooks.pfnClearRecordSlots = initblockbuffers;
    return true;
}();

char szFlatError[200] = "";

// The format must take its values as one signed long followed by two unsigned longs, in that
// order; trailing ones it does not use are ignored. Messages longer than the buffer are cut.
void SetError(const char* fmt, long a = 0, unsigned long b = 0, unsigned long c = 0) {
    std::snprintf(szFlatError, sizeof szFlatError, fmt, a, b, c);
    DebugLog(szFlatError);
}

// The path with the extension of its last component replaced by ext.
std::string ReplaceExtension(const std::string& path, const char* ext) {
    size_t sep = path.find_last_of("\\/:");
    size_t dot = path.rfind('.');
    // A dot before the last separator belongs to a folder name, so "data.v1\base" with ".rdx"
    // becomes "data.v1\base.rdx".
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep))
        return path + ext;
    return path.substr(0, dot) + ext;
}

std::string FileNamePart(const std::string& path) {
    size_t sep = path.find_last_of("\\/:");
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

uint32_t Get32(const unsigned char* p) {
    // Built byte by byte, low byte first, so the result does not depend on the byte order of the
    // machine.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool ReadU32At(std::FILE* f, long pos, uint32_t& v) {
    unsigned char b[4];
    if (std::fseek(f, pos, SEEK_SET) != 0) return false;
    if (std::fread(b, 1, 4, f) != 4) return false;
    v = Get32(b);
    return true;
}

void TrimTrailingBlanks(std::string& s) {
    size_t n = s.size();
    while (n && s[n - 1] == ' ') --n;
    s.resize(n);
}

// Compacts in place: out never runs ahead of i, so no unread character is overwritten. Joined
// remains are not searched again, so removing "@s" from "@@ss" leaves "@s".
void RemoveAll(std::string& s, const char* what) {
    size_t wl = std::strlen(what);
    size_t out = 0;
    for (size_t i = 0; i < s.size();) {
        if (s.compare(i, wl, what) == 0) {
            i += wl;
            continue;
        }
        s[out++] = s[i++];
    }
    s.resize(out);
}

// [DATA] "SGMLStrip": every tag ('<' to the next '>') and every entity ('&' to
// the next ';'); an opening without its closing stays.
void StripMarkup(std::string& s) {
    for (char open : {'<', '&'}) {
        char close = open == '<' ? '>' : ';';
        size_t p = 0;
        while ((p = s.find(open, p)) != std::string::npos) {
            size_t e = s.find(close, p + 1);
            // When nothing closes this opening, nothing closes a later one either, so the pass can
            // end.
            if (e == std::string::npos) break;
            s.erase(p, e - p + 1);
        }
    }
}

const char* const kNameSources[] = {"8CI", "9CI",  "10CI", "11CI", "12CI", "13CI",
                                    "AMSIO", "ANSI", "BAN", "BSI", "ESA", "FSO",
                                    "INN", "ISO", "JMAF", "USAN", "JAN", "WSSA"};

// Removes the "<sm>" runs that name a synonym source, with the blanks and
// commas directly before them.
void RemoveNameSources(std::string& s) {
    // A run without "</sm>" reaches to the end of the text. For example "Abc, <sm>USAN</sm>; Def"
    // becomes "Abc; Def": the run starts at 5, the blank and comma before it move the start back
    // to 3, and everything up to 18 goes.
    size_t p = 0;
    while ((p = s.find("<sm>", p)) != std::string::npos) {
        size_t end = s.find("</sm>", p + 4);
        end = end == std::string::npos ? s.size() : end + 5;
        // Only the first 255 characters of a run are searched for a code, but the whole run is
        // removed. A code counts wherever it occurs in the run, in capitals only.
        std::string run = s.substr(p, std::min<size_t>(end - p, 255));
        bool source = false;
        for (const char* code : kNameSources)
            if (run.find(code) != std::string::npos) source = true;
        if (!source) {
            // Steps past this "<sm>", or the next search would find the same one for ever.
            ++p;
            continue;
        }
        size_t from = p;
        while (from > 0 && (s[from - 1] == ' ' || s[from - 1] == ',')) --from;
        s.erase(from, end - from);
        p = from;
    }
}

void CutAtFirst(std::string& s, char c) {
    size_t p = s.find(c);
    if (p != std::string::npos) s.resize(p);
}

void TrimTrailing(std::string& s, const char* set) {
    // strchr also finds the zero that ends the set, so trailing NUL characters are dropped as
    // well.
    size_t n = s.size();
    while (n && std::strchr(set, s[n - 1])) --n;
    s.resize(n);
}

// Deletes every line (ended by CR LF) that begins with '!'.
void DeleteBangLines(std::string& s) {
    // The last line needs no CR LF: "!a\r\nb\r\n!c" gives "b\r\n". A lone LF does not end a line.
    std::string out;
    size_t p = 0;
    while (p < s.size()) {
        size_t e = s.find("\r\n", p);
        size_t next = e == std::string::npos ? s.size() : e + 2;
        if (s[p] != '!') out.append(s, p, next - p);
        p = next;
    }
    s.swap(out);
}

bool Readable(const std::string& path) {
    std::FILE* f = HostFopen(path, "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

bool IsField(int nField, const char* tag) {
    int f = specialfieldindex(tag);
    // The sign test keeps a tag without a field from matching a negative nField.
    return f >= 0 && f == nField;
}

}  // namespace

const char* flatstoreerror() { return szFlatError; }

// Overwrites the angle brackets of each style tag with 0x82, so "<b>" keeps its length and its
// letter but is no longer a tag when sgmltoplaintext runs. Only these lower-case spellings are
// recognised.
void protectstylecontrols(std::string& s) {
    static const char* const kStyles[] = {"<d>", "</d>", "<u>", "</u>",  "<i>",
                                          "</i>", "<b>", "</b>", "<bi>", "</bi>"};
    for (const char* tag : kStyles) {
        size_t tl = std::strlen(tag);
        for (size_t p = s.find(tag); p != std::string::npos; p = s.find(tag, p + tl)) {
            s[p] = '\x82';
            s[p + tl - 1] = '\x82';
        }
    }
}

// A local path moves only the index file; flatdataname keeps the data file beside szBase. With the
// local path "C:\idx" and the base "D:\data\abc.txt" an uncompressed index is "C:\idx\abc.rdx".
std::string flatindexname(const std::string& szBase) {
    const char* ext = InitSettings.cTextCompressed ? ".cdx" : ".rdx";
    std::string local = InitSettings.szFlatPtrLocalPath;
    if (local.empty()) return ReplaceExtension(szBase, ext);
    char last = local.back();
    if (last != '\\' && last != '/') local += '\\';
    return ReplaceExtension(local + FileNamePart(szBase), ext);
}

std::string flatdataname(const std::string& szBase) {
    return ReplaceExtension(szBase, InitSettings.cTextCompressed ? ".cdt" : ".rdt");
}

int openflatfiles(const std::string& szBase) {
    // Passing 0 closes the files but leaves the slots as they are.
    closeflatfiles(0);
    hFlatIndexFile = HostFopen(flatindexname(szBase), "rb");
    if (!hFlatIndexFile) return 0;
    hFlatDataFile = HostFopen(flatdataname(szBase), "rb");
    if (!hFlatDataFile) {
        std::fclose(hFlatIndexFile);
        hFlatIndexFile = nullptr;
        return 0;
    }
    if (std::fseek(hFlatDataFile, 0, SEEK_END) != 0) return 0;
    long size = std::ftell(hFlatDataFile);
    if (size < 0) return 0;
    // readflat uses this size both as the end of the last record and as the upper limit for every
    // offset.
    lFlatDataSize = size;
    return 1;
}

void closeflatfiles(int bFree) {
    if (hFlatIndexFile) std::fclose(hFlatIndexFile);
    if (hFlatDataFile) std::fclose(hFlatDataFile);
    hFlatIndexFile = hFlatDataFile = nullptr;
    if (bFree) freeblockbuffers(-1);
}

// Empties slot iSlot, or all three for -1. bBlockRead belongs to slot 1 and is reset along with
// it.
void freeblockbuffers(int iSlot) {
    for (int i = 0; i < 3; ++i) {
        if (iSlot != -1 && iSlot != i) continue;
        // Swapping with an empty vector gives the memory back, which clear() need not do.
        std::vector<char>().swap(RecordSlots[i].block);
        RecordSlots[i].nLength = 0;
        RecordSlots[i].bUsed = false;
        RecordSlots[i].lRecord = -1;
        if (i == 1) bBlockRead = 0;
    }
}

// Marks slot 0 empty but keeps its memory; FindField goes by bUsed and nLength, so the old bytes
// are not read.
void initblockbuffers() {
    RecordSlots[0].bUsed = false;
    RecordSlots[0].nLength = 0;
    RecordSlots[0].lRecord = -1;
}

// Loads record lRecord (0-based) into slot 0. A record runs from its own offset to the next one:
// with offsets 0, 120, 300 and 450 data bytes, record 1 is the 180 bytes from 120 and record 2 the
// 150 bytes from 300. The checks come before the slot is touched, so a refused request leaves the
// earlier record loaded.
int readflat(long lRecord) {
    szFlatError[0] = 0;
    RecordSlot& slot = RecordSlots[0];
    if (!hFlatIndexFile || !hFlatDataFile) {
        SetError("readflat: the record store is not open");
        return 0;
    }
    long count = lRecordCount;
    // The last test keeps 4 * (lRecord + 1) plus the four bytes read there within a 32-bit long;
    // the highest record it lets through is 536870909.
    if (lRecord < 0 || lRecord >= count || lRecord > (0x7FFFFFFFL - 8) / 4) {
        SetError("readflat: record %ld is not in the data set", lRecord);
        return 0;
    }
    uint32_t offset = 0, next = 0;
    if (!ReadU32At(hFlatIndexFile, 4 * lRecord, offset)) {
        SetError("readflat: the offset of record %ld cannot be read", lRecord);
        return 0;
    }
    const unsigned long dataSize = static_cast<unsigned long>(lFlatDataSize);
    // The last record has no following offset to read, so the data file's size ends it.
    if (lRecord == count - 1) {
        next = uint32_t(dataSize);
    } else if (!ReadU32At(hFlatIndexFile, 4 * (lRecord + 1), next)) {
        SetError("readflat: the offset of record %ld cannot be read", lRecord + 1);
        return 0;
    }
    if (offset > dataSize || next > dataSize) {
        SetError("readflat: record %ld: offset %lu lies past the data file (%lu bytes)", lRecord,
                 offset > dataSize ? offset : next, dataSize);
        return 0;
    }
    // Without this test the subtraction below would wrap round to a huge length.
    if (next < offset) {
        SetError("readflat: record %ld: offsets out of order (%lu after %lu)", lRecord, next,
                 offset);
        return 0;
    }
    size_t length = next - offset;
    // From here on the earlier record is gone, and a failure leaves the slot empty.
    freeblockbuffers(0);
    try {
        // The extra zero byte ends the text and gives even an empty record a buffer.
        slot.block.assign(length + 1, 0);
    } catch (const std::bad_alloc&) {
        DebugLog("readflat 178:3");
        ErrorBox(nullptr, 178);
        return 0;
    }
    if (length) {
        if (std::fseek(hFlatDataFile, long(offset), SEEK_SET) != 0 ||
            std::fread(slot.block.data(), 1, length, hFlatDataFile) != length) {
            freeblockbuffers(0);
            SetError("readflat: record %ld cannot be read from the data file", lRecord);
            return 0;
        }
    }
    int method = InitSettings.cTextCompressed;
    if (method) {
        std::vector<unsigned char> out;
        if (!ExpandString(reinterpret_cast<const unsigned char*>(slot.block.data()), length,
                          method, "comptext.dat", out)) {
            freeblockbuffers(0);
            SetError("readflat: record %ld does not expand", lRecord);
            return 0;
        }
        try {
            // The ten zero bytes at the end are padding; nLength is set from out.size() and leaves
            // them out.
            std::vector<char> expanded(out.size() + 10, 0);
            if (!out.empty()) std::memcpy(expanded.data(), out.data(), out.size());
            slot.block.swap(expanded);
        } catch (const std::bad_alloc&) {
            freeblockbuffers(0);
            DebugLog("readflat 178:3");
            ErrorBox(nullptr, 178);
            return 0;
        }
        length = out.size();
    }
    // Filled in last, so bUsed is true only for a record that was read and expanded completely.
    slot.nLength = length;
    slot.bUsed = true;
    slot.lRecord = lRecord;
    return 1;
}

namespace {

// Finds field nField of the record in slot 0. Returns 1 with its text,
// 0 when the record's lengths run past its end.
int FindField(int nField, const char*& text, size_t& len) {
    const RecordSlot& slot = RecordSlots[0];
    const unsigned char* rec = reinterpret_cast<const unsigned char*>(slot.block.data());
    // An unused slot counts as a record of length 0, so its fields come back empty and not as an
    // error.
    const size_t end = slot.bUsed ? slot.nLength : 0;
    const size_t prefix = bLongData ? 4 : 2;
    size_t pos = 0;
    text = nullptr;
    len = 0;
    // Each field is a low-byte-first length and then its text. With 2-byte lengths the bytes 03 00
    // a b c 00 00 02 00 x y hold "abc", an empty field and "xy"; asking for field 3 arrives at the
    // end and gives no text.
    for (int i = 0; i <= nField; ++i) {
        if (pos == end) return 1;  // the record holds no more fields
        if (end - pos < prefix) {
            SetError("GetFlatRecordData: the length of field %ld runs past the record end", i);
            // readflat does not clear this flag, so it outlasts the record that raised it.
            bRecordTextDamaged = 1;
            return 0;
        }
        size_t l = prefix == 4 ? Get32(rec + pos) : size_t(rec[pos] | rec[pos + 1] << 8);
        pos += prefix;
        // Compared with the bytes left, because pos + l could overflow on a damaged length.
        if (l > end - pos) {
            SetError("GetFlatRecordData: field %ld (%lu bytes) runs past the record end (%lu left)",
                     i, static_cast<unsigned long>(l), static_cast<unsigned long>(end - pos));
            bRecordTextDamaged = 1;
            return 0;
        }
        if (i == nField) {
            text = reinterpret_cast<const char*>(rec + pos);
            len = l;
            return 1;
        }
        pos += l;
    }
    return 1;
}

}  // namespace

// Shapes text in place and returns 0 when nothing is left. Modes 2 and 3 turn it into plain text,
// and mode 2 trims it further for some data types and fields; other modes get only the blank
// handling, the optional markup strip, the type 2 removals near the end and the cut to nMax. The
// order matters, since several steps look for tags that later ones take away.
int flatfieldform(std::string& text, int nField, size_t nMax, int nMode) {
    const int type = cDataType;
    const bool plainForm = nMode == 2 || nMode == 3;
    // Trailing blanks go, then one blank is added when there is room.
    TrimTrailingBlanks(text);
    if (!text.empty() && text.size() < nMax) text += ' ';
    if (bSgmlStrip) StripMarkup(text);
    if (plainForm && type == 2) {
        RemoveAll(text, "#");
        RemoveAll(text, "@s");
        RemoveAll(text, "@i");
        if (IsField(nField, "TITL") && !text.empty()) expandtitles(text, nMax);
        if (IsField(nField, "MISC")) RemoveAll(text, "*");
    }
    // Has to run while the "<sm>" tags are still in the text, ahead of sgmltoplaintext.
    if (nMode == 2 && type == 2 && IsField(nField, "FULLNAME")) RemoveNameSources(text);
    const bool fontSet = type == 1 && nCurrentDatabase == 2;
    if (nMode == 2 && fontSet) {
        size_t t = text.find("</title>");
        // The 8 is the length of "</title>", so the closing tag is kept and only what follows it
        // goes.
        if (t != std::string::npos) text.resize(t + 8);
        fontentitiestochars(&text[0], 0);
        // The conversion works in the string's own buffer, so the string's length is set again
        // from the terminating zero.
        text.resize(std::strlen(text.c_str()));
    }
    if (plainForm) {
        // Must come before sgmltoplaintext, which would otherwise meet the style tags as ordinary
        // markup.
        protectstylecontrols(text);
        sgmltoplaintext(&text[0]);
        text.resize(std::strlen(text.c_str()));
    }
    if (nMode == 2 && type == 1) {
        if (fontSet) {
            // The leading number goes first, or the cut at the first dot would stop at its own:
            // "12. Heading one. More" becomes "Heading one", not "12". A text of nothing but these
            // characters ends up empty.
            size_t lead = text.find_first_not_of("0123456789\t .");
            text.erase(0, lead == std::string::npos ? text.size() : lead);
            CutAtFirst(text, '.');
            CutAtFirst(text, ';');
            CutAtFirst(text, '(');
        }
        // Each set is trimmed once, in this order: "abc;. " loses the blank, the dot and the
        // semicolon, while "abc.; " keeps its dot.
        TrimTrailing(text, " ");
        TrimTrailing(text, ".");
        TrimTrailing(text, ";");
        TrimTrailing(text, "\r\n");
    }
    if (type == 2) {
        if (IsField(nField, "VARD") || IsField(nField, "SYNS") || IsField(nField, "FULLNAME"))
            RemoveAll(text, "!");
        if (IsField(nField, "MOLF")) DeleteBangLines(text);
    }
    // Holds the limit whatever the steps above did to the length; the callers' buffers depend on
    // it.
    if (text.size() > nMax) text.resize(nMax);
    return text.empty() ? 0 : 1;
}

namespace {

// The field of the record in slot 0 in form nMode, cut to nMax characters.
int FlatRecordText(int nField, std::string& text, size_t nMax, int nMode) {
    text.clear();
    if (nField < 0) {
        DebugLog("GetFlatRecordData called with negative index");
        return 0;
    }
    if (nField >= indexcount()) {
        DebugLog("GetFlatRecordData called with index out of range");
        return 0;
    }
    const char* p = nullptr;
    size_t len = 0;
    if (!FindField(nField, p, len)) return 0;
    try {
        // The stored text is cut before it is shaped, so markup uses up part of nMax and the
        // result can be shorter than the limit.
        text.assign(p ? p : "", len < nMax ? len : nMax);
        // Stored texts hold no NUL; a NUL ends the text as it would in place.
        text.resize(std::strlen(text.c_str()));
        flatfieldform(text, nField, nMax, nMode);
    } catch (const std::bad_alloc&) {
        text.clear();
        ErrorBox(nullptr, 178);
        return 0;
    }
    return text.empty() ? 0 : 1;
}

// Without the flat store: record lRecord + 1 of the field's record file.
int FieldRecordText(long lRecord, int nField, std::string& text, size_t nMax) {
    text.clear();
    if (nField < 0 || nField >= indexcount() || lRecord < 0) return 0;
    char ext[8];
    // The remainder keeps the number to two digits, so the extension fits ext; field 7 reads
    // ".r07".
    std::snprintf(ext, sizeof ext, ".r%02d", nField % 100);
    std::string path = ReplaceExtension(CurrentDb().szText, ext);
    // A field without a record file gives an empty text and no message.
    if (!Readable(path)) return 0;
    int r = ReadIsamRecord(path, uint32_t(lRecord) + 1, text);
    // A negative result is shown to the user as message 186, while 0 is only logged.
    if (r < 0) {
        text.clear();
        ErrorBox(nullptr, 186);
        return 0;
    }
    if (r == 0) {
        text.clear();
        SetError("GetFieldData: record %ld of the field file cannot be read", lRecord);
        return 0;
    }
    text.resize(std::strlen(text.c_str()));
    if (text.size() > nMax) text.resize(nMax);
    // Trimmed after the cut, so the result does not end in a blank even when the cut falls behind
    // one.
    TrimTrailingBlanks(text);
    return text.empty() ? 0 : 1;
}

// Copies the ending zero too, so szBuf needs text.size() + 1 bytes; both callers ensure this by
// passing nSize - 1 as the limit.
int CopyOut(const std::string& text, char* szBuf) {
    std::memcpy(szBuf, text.c_str(), text.size() + 1);
    return text.empty() ? 0 : 1;
}

}  // namespace

int GetFlatRecordData(long lRecord, int nField, char* szBuf, size_t nSize, int nMode) {
    if (szBuf && nSize) szBuf[0] = 0;
    std::string text;
    // Runs even without a buffer, so a damaged record still sets bRecordTextDamaged.
    FlatRecordText(nField, text, nSize ? nSize - 1 : 0, nMode);
    if (!szBuf || nSize == 0) return 0;
    return CopyOut(text, szBuf);
}

int GetFieldData(long lRecord, int nField, char* szBuf, size_t nSize, int nMode) {
    if (szBuf && nSize) szBuf[0] = 0;
    if (!szBuf || nSize == 0) return 0;
    std::string text;
    GetFieldText(lRecord, nField, text, nSize - 1, nMode);
    return CopyOut(text, szBuf);
}

int GetFieldText(long lRecord, int nField, std::string& text, size_t nMax, int nMode) {
    if (bFlatData) return FlatRecordText(nField, text, nMax, nMode);
    // nMode has no effect here: text from the field files is cut and trimmed but not passed
    // through flatfieldform.
    return FieldRecordText(lRecord, nField, text, nMax);
}

}  // namespace qvx
