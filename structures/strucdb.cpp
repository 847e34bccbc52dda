/*
 * Reads structures from a library made of an index file, with fixed-size records, and a data file,
 * with runs of fixed-size entries. An index record gives the title, the number of entries and
 * where the run starts; the run is read, or expanded when the library is compressed, and
 * LoadStrucEntries turns it into a connection table. The two file handles and the current record
 * number are shared state, so callers open both files and call SeekIdxRecord before a load.
 * ShowRecordStructure does that whole sequence, or passes the request to pfnDDERead when
 * bVugPaintStructures is set.
 */
#include "structures/strucdb.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "structures/ctcoord.h"
#include "structures/strucfix.h"
#include "support/debuglog.h"
#include "support/expand.h"
#include "support/host.h"
#include "support/hostfile.h"
#include "support/resource.h"
#include "textdb/dbopen.h"

namespace qvx {

StrucLibrary strucLibrary;
long lCurrentStrucRecord = 0;
// While this is null, ShowRecordStructure answers 0 in the bVugPaintStructures case.
int (*pfnDDERead)(void* hWnd, long lStruc, int nOrigin) = nullptr;

namespace {

std::FILE* hDatFile = nullptr;
std::FILE* hIdxFile = nullptr;
StrucIdxInfo lastIdx;  // the index record read last

constexpr char kReadCaption[] = "Read Structure";
constexpr char kModelFile[] = "vugzip.dat";

const uint8_t kRawBlockTypes[] = {216, 210, 201, 206, 203, 204, 209, 213, 212};

bool Compressed() { return strucLibrary.cStrucsCompressed != 0; }

// Stops at the first zero byte; a field without one is taken whole.
std::string TextField(const uint8_t* p, size_t n) {
    size_t len = 0;
    while (len < n && p[len]) ++len;
    return std::string(reinterpret_cast<const char*>(p), len);
}

// Cuts to size - 1 characters and ends with a zero, so size must be at least 1.
void CopyCut(char* dst, size_t size, const std::string& s) {
    size_t n = s.size() < size - 1 ? s.size() : size - 1;
    std::memcpy(dst, s.data(), n);
    dst[n] = 0;
}

bool Fail(std::string* why, const std::string& what) {
    if (why) *why = what;
    return false;
}

}  // namespace

bool CtRawBlockType(int type) {
    for (uint8_t t : kRawBlockTypes)
        if (t == type) return true;
    return false;
}

// The excluded kinds have their own handling in LoadStrucEntries; kTypeLabel goes there as an
// object with its own place.
bool StrucGroupEntry(int kind) {
    return kind >= 200 && kind <= 220 && kind != kSeMask && kind != kSeName && kind != kTypeLabel &&
           kind != kSeMoreBonds;
}

std::string StrucIdxTitle(const uint8_t* rec) {
    std::string t = TextField(rec + kSiTitle, kSiTitleSize);
    // The second part is joined on only when the first is full and the high bit of the
    // kSiTitleMore byte is set.
    if (t.size() == kSiTitleSize && (rec[kSiTitleMore] & 0x80)) t += TextField(rec + kSiTitle2, kSiTitle2Size);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

// Undoes EncodeRunPosition: the low 7 bits of byte 3 are a shift s, and the top s - 1 bits of the
// 24-bit value are what the entry number plus 1 holds beyond 2^(s-1). Bytes 0, 0, 0x40, 3 give 2 +
// 4 - 1 = 5. Shift 0 means no position (-1); a shift above kStrucMaxShift gives -2.
int64_t DecodeRunPosition(const uint8_t* p) {
    uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    int s = p[3] & 0x7F;
    if (s > kStrucMaxShift) return -2;
    if (s == 0) return -1;
    return int64_t(v >> (24 - s)) + (int64_t(1) << (s - 1)) - 1;
}

// One is added so that entry 0 gets shift 1, apart from shift 0 for no position. Entry 5 becomes
// 6, which lies in 4..7, so s = 3 and the rest, 2, is moved up 21 bits: bytes 0, 0, 0x40, 3. The
// entry must be at most 16777214, or 24 - s turns negative.
void EncodeRunPosition(uint32_t entry, uint8_t* p) {
    uint32_t e1 = entry + 1;
    int s = 0;
    while (s < 32 && (e1 >> s) > 1) ++s;
    ++s;  // 2^(s-1) <= e1 < 2^s
    uint32_t v = (e1 - (uint32_t(1) << (s - 1))) << (24 - s);
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(s);
}

void ParseStrucIdxRecord(const uint8_t* rec, bool compressed, StrucIdxInfo* out) {
    StrucIdxInfo& r = *out;
    r = StrucIdxInfo();
    // A flags byte above 7 counts as 0, so its low bit cannot mark the record as having no
    // drawing.
    r.flags = rec[kSiFlags] > 7 ? 0 : rec[kSiFlags];
    // Byte values 1 to 254 are the number of entries; 0 becomes 1 and 255 wraps to 0, and both
    // mean no drawing, as does the low flag bit.
    int count = (rec[kSiCount] + 1) % 256;
    r.nEntries = (count < 2 || (r.flags & 1)) ? 0 : count - 1;
    r.title = StrucIdxTitle(rec);
    r.name = TextField(rec + kSiName, kSiNameSize);
    r.nGridUnit = rec[kSiGrid];
    // "|A|B|C|D|E|": each text cut to 12 characters.
    const uint8_t* p = rec + kSiLabels;
    const uint8_t* end = p + kSiLabelsSize;
    if (p < end && *p == '|') ++p;
    for (int k = 0; k < kStrucLabelTexts && p < end && *p; ++k) {
        std::string t;
        while (p < end && *p && *p != '|') {
            // Characters past the limit are still stepped over, so the next text starts after its
            // own '|'. Two bars in a row give an empty text and the scan goes on.
            if (t.size() < size_t(kStrucLabelTextMax)) t += char(*p);
            ++p;
        }
        r.labels[k] = t;
        if (p < end && *p == '|') ++p;
    }
    // A compressed library stores a byte offset; otherwise the field is an encoded entry number,
    // scaled here to bytes. A missing position stays -1, which the load later refuses.
    if (compressed) {
        r.position = int64_t(CtU32(rec + kSiPosition));
    } else {
        int64_t e = DecodeRunPosition(rec + kSiPosition);
        r.badPosition = e == -2;
        r.position = e < -1 ? -1 : e * kStrucEntrySize;
    }
}

// A name with a separator or drive colon is used as it is. Otherwise it is placed beside the ini
// file: "lib" with "C:\data\app.ini" gives "C:\data\lib".
std::string StrucLibraryBase(const std::string& name, const std::string& iniFile) {
    if (name.find_first_of("\\/:") != std::string::npos) return name;
    size_t sep = iniFile.find_last_of("\\/:");
    return sep == std::string::npos ? name : iniFile.substr(0, sep + 1) + name;
}

std::string StrucIdxPath() { return strucLibrary.szStructures + (Compressed() ? ".idz" : ".idx"); }
std::string StrucDatPath() { return strucLibrary.szStructures + (Compressed() ? ".daz" : ".dat"); }

namespace {
// Opens one library file into `h` (kept when already open); false after
// the failure's debug box.
bool OpenLibraryFile(std::FILE*& h, const std::string& path, const char* kind, bool namePath) {
    char text[400];
    // An open handle is kept whatever the path now says, so the files must be closed before
    // another library is used.
    if (h) {
        std::snprintf(text, sizeof text, "%s already open!", kind);
        DebugBox(text);
        return true;
    }
    DebugLog(path.c_str());
    h = HostFopen(path, "rb");
    if (h) return true;
    if (namePath)
        std::snprintf(text, sizeof text, "Debug : Error opening %s file %.300s. ErrorCode=%u.", kind, path.c_str(),
                      unsigned(errno));
    else
        std::snprintf(text, sizeof text, "Debug : Error opening %s file. ErrorCode=%u.", kind, unsigned(errno));
    DebugBox(text);
    return false;
}
}  // namespace

int OpenDatFile(unsigned) {
    if (OpenLibraryFile(hDatFile, StrucDatPath(), "DAT", false)) return 1;
    ErrorBox(hStrucBoxOwner, 143);
    return 0;
}

int OpenIdxFile(unsigned) { return OpenLibraryFile(hIdxFile, StrucIdxPath(), "IDX", true) ? 1 : 0; }

void CloseDatFile() {
    if (hDatFile && std::fclose(hDatFile) != 0) ErrorBox(hStrucBoxOwner, 162);
    // Cleared even when fclose fails, because the stream may not be used after fclose in either
    // case.
    hDatFile = nullptr;
}

void CloseIdxFile() {
    if (hIdxFile && std::fclose(hIdxFile) != 0) ErrorBox(hStrucBoxOwner, 119);
    hIdxFile = nullptr;
}

// Uses a handle of its own, so the shared index file keeps its position. An incomplete last record
// is not counted: 300 bytes make 2 records of 128. If the file cannot be opened, lStrucCount
// becomes 0 and ReadIdxRecord then refuses to read.
long CountIdxRecords() {
    long n = 0;
    std::FILE* f = HostFopen(StrucIdxPath(), "rb");
    if (f) {
        if (std::fseek(f, 0, SEEK_END) == 0) {
            long size = std::ftell(f);
            n = size > 0 ? size / kStrucIdxSize : 0;
        }
        std::fclose(f);
    }
    lStrucCount = int32_t(n);
    return n;
}

// lCurrentStrucRecord changes only when the seek succeeds. lRecord is not compared with
// lStrucCount; a seek past the end can succeed, and the read after it then comes up short.
int SeekIdxRecord(long lRecord, int nOffset) {
    if (!hIdxFile || lRecord < 0 ||
        std::fseek(hIdxFile, lRecord * long(kStrucIdxSize) + nOffset, SEEK_SET) != 0) {
        ErrorBox(hStrucBoxOwner, 140);
        return 0;
    }
    lCurrentStrucRecord = lRecord;
    return 1;
}

namespace {
// The 128 bytes at the index file's position; false on a short read.
bool ReadIdxBytes(uint8_t* rec) {
    return hIdxFile && std::fread(rec, 1, kStrucIdxSize, hIdxFile) == size_t(kStrucIdxSize);
}
}  // namespace

// Reads at the file's present position, so SeekIdxRecord with offset 0 comes first. szTitle may be
// null, else it needs room for kCtTitleMax + 1 bytes.
int ReadIdxRecord(char* szTitle) {
    if (lStrucCount == 0) return 0;
    uint8_t rec[kStrucIdxSize];
    if (!ReadIdxBytes(rec)) return 0;
    ParseStrucIdxRecord(rec, Compressed(), &lastIdx);
    if (szTitle) CopyCut(szTitle, kCtTitleMax + 1, lastIdx.title);
    return 1;
}

// The index file is closed on return even if it was open before, and a successful seek leaves
// lCurrentStrucRecord at lRecord.
std::string StrucRecordTitle(long lRecord) {
    char title[kCtTitleMax + 1] = {};
    if (!OpenIdxFile(0)) return std::string();
    bool ok = SeekIdxRecord(lRecord, 0) && ReadIdxRecord(title);
    CloseIdxFile();
    return ok ? std::string(title) : std::string();
}

// Goes through the entries in order, since masks, names, extra bonds and text pieces depend on
// what came before. Then it checks the table, expands groups, adds charge labels and checks again.
// A failure empties the drawing, so no half-built table is left behind.
int LoadStrucEntries(ConnectionTable& ct, const uint8_t* run, size_t nEntries, const StrucMetrics& m,
                     std::string* why) {
    newdrawing(ct);
    // The number of the last object made. Objects start at index 1, so atno is counter + 1 and
    // newObject can answer 0 for a full table.
    int counter = 0;
    int maskPos = 1;
    int head = 0;  // the text item an older-form piece continues
    auto fail = [&](const std::string& what) {
        newdrawing(ct);
        Fail(why, what);
        return int(kStrucFailed);
    };
    auto newObject = [&](const uint8_t* e) -> int {
        if (counter >= kCtMaxObjects) return 0;
        int i = ++counter;
        ct.atno = uint16_t(counter + 1);
        CtAtom& a = ct.atoms[i];
        a = CtAtom();
        a.type = e[0];
        a.b1 = e[1];
        a.b2 = e[2];
        a.b3 = e[3];
        return i;
    };
    // An object entry with its own place: b4, b5, the word at 6, x and y.
    auto newPlacedObject = [&](const uint8_t* e) -> int {
        int i = newObject(e);
        if (!i) return 0;
        CtAtom& a = ct.atoms[i];
        a.b4 = e[kSeB4];
        a.b5 = e[kSeB5];
        // For the moment this is the raw word of the entry, not a bond count; the text and general
        // branches below each interpret it.
        a.nbonds = CtU16(e + kSeWord);
        a.x = decodecoord(e + kSeX);
        a.y = decodecoord(e + kSeY);
        return i;
    };
    for (size_t n = 0; n < nEntries; ++n) {
        const uint8_t* e = run + n * kStrucEntrySize;
        const int kind = e[0];
        auto at = [n](const char* what) { return "entry " + std::to_string(n + 1) + ": " + what; };
        if (kind == kSeMask) {
            if (!storemaskc(ct, maskPos, e + kSeMaskData)) return fail(at("mask data past the table"));
            // Each mask entry carries on where the one before it ended.
            maskPos += kSeMaskStep;
        } else if (kind == kSeName) {
            if (ct.nNameRecords >= kCtNameRecords) return fail(at("an 11th name"));
            uint8_t* r = ct.NameRecords[ct.nNameRecords++];
            std::memset(r, 0, kCtNameRecordSize);
            std::memcpy(r + 1, e + 1, kCtNameTextMax);
        } else if (kind == kSeMoreBonds) {
            if (counter == 0) return fail(at("more bonds before any object"));
            if (CtIsBlockType(ct.atoms[counter].type)) return fail(at("more bonds for a block object"));
            int k = e[kSeMoreCount];
            // The count is limited before the loop uses it to index pairs inside the entry.
            if (k > kStrucMaxMoreBonds) return fail(at((std::to_string(k) + " more bonds").c_str()));
            addbondattrs(ct, counter, e + 1);
            for (int j = 0; j < k; ++j)
                if (AddBond(ct, counter, e[kSeMorePairs + 2 * j], e[kSeMorePairs + 2 * j + 1]) < 0)
                    return fail(at("pool full"));
        } else if (StrucGroupEntry(kind)) {
            int i = newObject(e);
            if (!i) return fail(at("over 200 objects"));
            if (StoreCtBlock(ct, i, e + 4, CtRawBlockType(kind))) return fail(at("pool full"));
        } else if (kind == kTypeText) {
            int i = newPlacedObject(e);
            if (!i) return fail(at("over 200 objects"));
            CtAtom& a = ct.atoms[i];
            uint8_t block[kCtBlockSize] = {};
            std::memcpy(block, e + kSeText, kSeTextSize);
            if (StoreCtBlock(ct, i, block, 1)) return fail(at("pool full"));
            // A zero word marks the older text form, whose pieces are rebuilt here as a linked
            // chain. A head with 4 characters followed by a piece with 3 ends with b3 = 7 in the
            // head and 3 in the piece.
            if (a.nbonds == 0) {
                int count = 0;
                for (int c = 0; c < kSeTextSize; ++c) count += e[kSeText + c] != 0;
                a.b3 = uint8_t(count);
                if (a.b1 == 0) {
                    a.b4 = 0x90;
                    head = i;
                } else {
                    if (!head) return fail(at("a text piece before its head"));
                    a.b4 = 0x10;
                    // The total is kept in one byte, so a longer text would wrap.
                    if (ct.atoms[head].b3 + count > 255) return fail(at("text over 255 characters"));
                    ct.atoms[head].b3 = uint8_t(ct.atoms[head].b3 + count);
                }
                // The old b1 and b2 have been used by now and can be replaced. A b2 of 1 links to
                // the next object, so object 4 gets b1 = 5; any other value ends the chain with 0.
                a.b1 = a.b2 == 1 ? uint8_t(i + 1) : 0;
                a.b2 = 6;
                a.b5 = 0x22;
                a.nbonds = 12;
            }
        } else {
            int i = newPlacedObject(e);
            if (!i) return fail(at("over 200 objects"));
            CtAtom& a = ct.atoms[i];
            if (a.type == kTypeSubLabel && a.b2 > 13) a.b2 = uint8_t(a.b2 - 3);
            // Must run before the count is read, because nbonds still holds the packed word from
            // the file.
            unpackbondword(ct, i);
            int inline_ = a.nbonds;
            if (inline_ > kStrucMaxInline) return fail(at((std::to_string(inline_) + " inline bonds").c_str()));
            // Reset before the bonds are added one at a time, or the inline bonds would be counted
            // on top of the old value.
            ct.atoms[i].nbonds = 0;
            for (int j = 0; j < inline_; ++j)
                if (AddBond(ct, i, e[kSeNeighbours + j], e[kSeTypes + j]) < 0) return fail(at("pool full"));
        }
    }
    ct.atno = uint16_t(counter + 1);
    // Checked before expandgroups works on the table, and again at the end because the steps
    // between change it.
    std::string bad = CheckConnectionTable(ct);
    if (!bad.empty()) return fail(bad);
    std::string groups;
    if (!expandgroups(ct, 1, &groups)) return fail(groups);
    addchargelabels(ct, m);
    replacechargelabels(ct, m);
    bad = CheckConnectionTable(ct);
    if (!bad.empty()) return fail(bad);
    return kStrucLoaded;
}

// The same steps as the end of LoadStrucEntries, in the same order but without the table checks.
// When expansion fails, the drawing is not emptied here.
int postloadfixups(ConnectionTable& ct, const StrucMetrics& m) {
    if (!expandgroups(ct, 1)) return 0;
    addchargelabels(ct, m);
    replacechargelabels(ct, m);
    return 1;
}

// Needs the index file positioned at the start of a record and, for a record with entries, the
// data file open. Title, name and grid unit are set only for a loaded structure or a record
// without a drawing.
int LoadStructureRun(ConnectionTable& ct, const StrucMetrics& m) {
    uint8_t rec[kStrucIdxSize];
    if (!ReadIdxBytes(rec)) {
        ErrorBox(hStrucBoxOwner, 144);
        return kStrucFailed;
    }
    StrucIdxInfo info;
    ParseStrucIdxRecord(rec, Compressed(), &info);
    lastIdx = info;
    auto setTitle = [&] {
        CopyCut(ct.szStrucTitle, sizeof ct.szStrucTitle, info.title);
        CopyCut(ct.szStrucName, sizeof ct.szStrucName, info.name);
        ct.nGridUnit = uint16_t(info.nGridUnit);
    };
    // Tested before the position, so a record without a drawing is not refused for a missing or
    // bad one.
    if (info.nEntries == 0) {
        // A record without a drawing: an empty drawing, no message.
        newdrawing(ct);
        setTitle();
        DebugLogf("structure %ld has no drawing", lCurrentStrucRecord);
        return kStrucNoDrawing;
    }
    if (info.badPosition) {
        newdrawing(ct);
        DebugLogf("FileReadMQ returning FALSE-- position shift above 24 (structure %ld)", lCurrentStrucRecord);
        return kStrucFailed;
    }
    DebugLogf("lDATPos=%ld", long(info.position));
    // The upper limit keeps the offset within a 32-bit long for fseek.
    if (!hDatFile || info.position < 0 || info.position > 0x7FFFFFFF ||
        std::fseek(hDatFile, long(info.position), SEEK_SET) != 0) {
        char text[160];
        std::snprintf(text, sizeof text, "Debug : Error seeking in DAT file. Errno=%u.lPos=%ld. Offset=%d.",
                      unsigned(errno), long(info.position), 0);
        DebugBox(text);
        ErrorBox(hStrucBoxOwner, 141);
        newdrawing(ct);
        return kStrucFailed;
    }
    const size_t size = size_t(info.nEntries) * kStrucEntrySize;
    DebugLogf("alloc bytesreq=%ld", long(size));
    std::vector<uint8_t> run;
    if (!Compressed()) {
        run.resize(size);
        if (std::fread(run.data(), 1, size, hDatFile) != size) {
            BeepMessageBox(hStrucBoxOwner, "error reading .DAT file", kReadCaption, kBoxOk);
            DebugLog("FileReadMQ returning FALSE-- _lread DAT_LENGTH bad");
            newdrawing(ct);
            return kStrucFailed;
        }
    } else {
        // The stream may be longer than the run it expands to.
        std::vector<uint8_t> stored(3 * size + 16);
        // A short read is no error here, as the buffer is larger than needed; it shrinks to what
        // was read. The expanded size is what must match exactly.
        stored.resize(std::fread(stored.data(), 1, stored.size(), hDatFile));
        std::vector<unsigned char> out;
        if (!ExpandString(stored.data(), stored.size(), strucLibrary.cStrucsCompressed, kModelFile, out) ||
            out.size() != size) {
            BeepMessageBox(hStrucBoxOwner, "Error expanding data from compressed database", kReadCaption, kBoxOk);
            DebugLog("FileReadMQ returning FALSE-- expand bad");
            newdrawing(ct);
            return kStrucFailed;
        }
        run.assign(out.begin(), out.end());
    }
    std::string why;
    int r = LoadStrucEntries(ct, run.data(), info.nEntries, m, &why);
    if (r != kStrucLoaded) {
        DebugLogf("FileReadMQ returning FALSE-- structure %ld: %s", lCurrentStrucRecord, why.c_str());
        return kStrucFailed;
    }
    setTitle();
    return kStrucLoaded;
}

// Answers 1 only for a loaded structure; a record without a drawing gives 0, just as a failure
// does.
int FileReadMQ(int) { return LoadStructureRun(CurrentStructure(), CurrentStrucMetrics()) == kStrucLoaded; }

int ShowRecordStructure(void* hWnd, long lRecord, int) {
    if (strucLibrary.bVugPaintStructures) return pfnDDERead ? pfnDDERead(hWnd, lRecord, 0) : 0;
    if (!OpenDatFile(0)) return 0;
    if (!OpenIdxFile(0)) {
        CloseDatFile();
        return 0;
    }
    // A failed seek skips the load, but both files are still closed below.
    int loaded = SeekIdxRecord(lRecord, 0) && loadandcentre(hWnd, 0, 0, 1);
    CloseIdxFile();
    CloseDatFile();
    return loaded;
}

}  // namespace qvx
