/*
 * Finds the picture of a record and hands out its bytes. The code works on two process-wide
 * objects: the lookup settings and the current picture state. isimageavailable or isimageinwdtfile
 * leaves the path, number and stored length in the state, and the read functions take them from
 * there, so a lookup has to come before a read and the next lookup replaces its result. A picture
 * number of 0 means there is nothing to read. Index, store and picture files are reached through
 * Files(), so another PictureFiles can stand in for the host's.
 */
#include "structures/picsource.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "structures/cttable.h"
#include "support/debuglog.h"
#include "support/expand.h"
#include "support/hostfile.h"
#include "support/resource.h"
#include "support/vuutil.h"

namespace qvx {

namespace {

// Per-record files larger than this are not pictures.
constexpr uint64_t kMaxPictureFile = 64u << 20;

// Opens and closes the file within each call, so no handle outlives a call and a store can be
// replaced between reads.
class HostFiles : public PictureFiles {
public:
    bool Exists(const std::string& path) override {
        std::FILE* f = HostFopen(path, "rb");
        if (!f) return false;
        std::fclose(f);
        return true;
    }
    bool Read(const std::string& path, uint64_t offset, size_t n,
              std::vector<uint8_t>& out) override {
        out.clear();
        std::FILE* f = HostFopen(path, "rb");
        if (!f) return false;
        // fseek takes a long, which has 32 bits on Windows; a larger offset fails here instead of
        // being cut by the cast.
        bool ok = offset <= 0x7FFFFFFF && std::fseek(f, static_cast<long>(offset), SEEK_SET) == 0;
        if (ok && n) {
            out.resize(n);
            // Cuts the buffer to the bytes really read. A short read still returns true, so
            // callers must compare the size with what they asked for.
            out.resize(std::fread(out.data(), 1, n, f));
        }
        std::fclose(f);
        return ok;
    }
    bool Size(const std::string& path, uint64_t& size) override {
        std::FILE* f = HostFopen(path, "rb");
        if (!f) return false;
        long n = handlefilesize(f);
        std::fclose(f);
        // A negative size must fail here, since the cast below would turn it into a huge one.
        if (n < 0) return false;
        size = static_cast<uint64_t>(n);
        return true;
    }
};

PictureFiles& Files() {
    PictureFiles* f = CurrentPictureLookup().files;
    return f ? *f : HostPictureFiles();
}

// When setextension refuses, the caller's own path comes back, not the copy in the fixed buffer.
std::string WithExtension(const std::string& path, const char* ext) {
    char buf[kPicPathLen];
    copyuptoz(buf, path.c_str(), sizeof buf);
    if (!setextension(buf, sizeof buf, ext)) return path;
    return buf;
}

std::string FolderOf(const std::string& dir) {
    char buf[kPicPathLen];
    copyuptoz(buf, dir.c_str(), sizeof buf);
    endpathslash(buf, sizeof buf);
    return buf;
}

// Trailing spaces go last because the cuts before can expose them: "AB", two spaces, a zero and
// more text ends as "AB". The reader must not be empty, as calling an empty std::function throws;
// callers test it first.
std::string FieldName(const std::function<std::string(long)>& field, long record) {
    std::string s = field(record);
    if (s.size() >= kPicNameLen) s.resize(kPicNameLen - 1);
    size_t zero = s.find('\0');
    if (zero != std::string::npos) s.resize(zero);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The boxes belong to the record window unless an owner was given.
void* BoxOwner() {
    void* owner = CurrentPictureLookup().owner;
    return owner ? owner : hStrucBoxOwner;
}


// The entry of lRecord in the index `wdx`; false when the index does not
// open (`opened` false) or is too short for the record.
bool ReadEntry(const std::string& wdx, long lRecord, WdxEntry& e, bool& opened) {
    uint64_t size = 0;
    opened = Files().Size(wdx, size);
    if (!opened || lRecord < 0) return false;
    std::vector<uint8_t> b;
    // The size test catches a record past the index's end: record 5 needs bytes 40 to 47, so an
    // index of 44 bytes gives only 4 and fails.
    if (!Files().Read(wdx, uint64_t(lRecord) * kWdxEntrySize, kWdxEntrySize, b) ||
        b.size() != kWdxEntrySize)
        return false;
    // When the length is zeroed below, the offset is kept. The record then still counts as
    // present, and ReadStoreRecord reports the store as damaged.
    e = ReadWdxEntry(b.data());
    // A length beyond what the state holds is no record.
    if (e.length > 0x7FFFFFFFu || e.offsetPlus1 > 0x7FFFFFFFu) e = WdxEntry{e.offsetPlus1, 0};
    return true;
}

bool IsBitmapsFor(const PictureLookup& src) { return src.useBitmaps && src.database == 1; }

}  // namespace

PictureFiles& HostPictureFiles() {
    static HostFiles files;
    return files;
}

PictureLookup& CurrentPictureLookup() {
    static PictureLookup s;
    return s;
}

PictureState& CurrentPicture() {
    static PictureState s;
    return s;
}

const char* PictureKindName(PictureKind k) {
    switch (k) {
    case PictureKind::kNone: return "none";
    case PictureKind::kMetafile: return "wmf";
    case PictureKind::kBitmap: return "bmp";
    case PictureKind::kZol: return "zol";
    }
    return "?";
}

// Looks at the leading bytes alone and tests the length first, so n of 0 gives kNone without
// touching p. It does not validate the rest of the picture.
PictureKind PictureKindOf(const uint8_t* p, size_t n) {
    if (n >= 4 && PicU32(p) == kPlaceableKey) return PictureKind::kMetafile;
    if (n >= 2 && p[0] == 'B' && p[1] == 'M') return PictureKind::kBitmap;
    return PictureKind::kNone;
}

bool isimageavailable(long lRecord) {
    const PictureLookup& src = CurrentPictureLookup();
    PictureState& st = CurrentPicture();
    // Other editions leave before the state is touched, so the previous picture's values stay in
    // it.
    if (src.edition != 1 && src.edition != 2) return false;
    st.szMFFile = FolderOf(src.imagePath);
    st.bZolStyleImage = false;
    std::string name;
    if (src.edition == 2) {
        // In edition 2 the picture belongs to the block: blockstart is looked up and lRecord plays
        // no part.
        if (src.concatenated) return isimageinwdtfile(src.blockstart);
        st.szImageName.clear();
        if (src.entrField) st.szImageName = FieldName(src.entrField, src.blockstart);
        if (st.szImageName.empty()) {
            st.lmononumber = 0;
            return false;
        }
        // A name that is no number still names a picture.
        long n = std::atol(st.szImageName.c_str());
        // The number here mainly marks that a picture exists. "AB12" gives 0 from atol and is
        // stored as 1, while the file looked for is still AB12.
        st.lmononumber = n > 0 && n < 0x7FFFFFFF ? static_cast<int32_t>(n) : 1;
        name = st.szImageName;
    } else {
        if (src.concatenated && src.database == 1) return isimageinwdtfile(lRecord);
        if (src.database == 1 && src.monoField) {
            st.szImageName.clear();
            std::string field = FieldName(src.monoField, lRecord);
            for (char c : field)
                if (std::isdigit(static_cast<unsigned char>(c))) st.szImageName += c;
            // Nine digits at most keep the value within int32_t: 999999999 fits, while ten digits
            // might not.
            if (st.szImageName.empty() || st.szImageName.size() > 9) {
                st.lmononumber = 0;
                return false;
            }
            st.lmononumber = static_cast<int32_t>(std::atol(st.szImageName.c_str()));
            char buf[24];
            // Pads to five digits to form the file name, so a field "No. 123" leads to 00123.
            std::snprintf(buf, sizeof buf, "%05ld", long{st.lmononumber});
            name = buf;
        } else if (src.database == 2 && st.lmononumber > 0) {
            // Here lmononumber is an input: the caller sets it before the call, counting from 1,
            // so 1 names pic0.
            char buf[24];
            std::snprintf(buf, sizeof buf, "pic%ld", long{st.lmononumber} - 1);
            name = buf;
        } else {
            st.lmononumber = 0;
            return false;
        }
    }
    st.szMFFile = WithExtension(st.szMFFile + name, IsBitmapsFor(src) ? ".BMP" : ".WMF");
    if (Files().Exists(st.szMFFile)) return true;
    st.lmononumber = 0;
    return false;
}

bool isimageinwdtfile(long lRecord) {
    const PictureLookup& src = CurrentPictureLookup();
    PictureState& st = CurrentPicture();
    DebugLogf("isimageinwdtfile?");
    WdxEntry e;
    bool opened = false;
    if (src.edition == 2) {
        st.bZolStyleImage = false;
        st.szMFFile = FolderOf(src.imagePath) + "ZOL.WDX";
        bool found = ReadEntry(st.szMFFile, lRecord, e, opened);
        // An index that opens but is too short for the record ends the search. An index that does
        // not open, or an entry with offset 0, goes on to the metafile store.
        if (opened && !found) {
            st.lmononumber = 0;
            return false;
        }
        if (found && e.offsetPlus1 != 0) {
            // Offset, length and path must be in the state before loadzoldrawing, which takes its
            // record from there. If it fails, the metafile store is not tried.
            st.lmononumber = static_cast<int32_t>(e.offsetPlus1);
            st.lMONOWDTlen = static_cast<int32_t>(e.length);
            st.szImageName = src.entrField ? FieldName(src.entrField, src.blockstart) : "";
            if (!loadzoldrawing()) {
                st.lmononumber = 0;
                return false;
            }
            st.bZolStyleImage = true;
            return true;
        }
    }
    st.szMFFile = WithExtension(src.wmfStyleFile, ".WDX");
    if (!ReadEntry(st.szMFFile, lRecord, e, opened)) {
        st.lmononumber = 0;
        return false;
    }
    st.lmononumber = static_cast<int32_t>(e.offsetPlus1);
    st.lMONOWDTlen = static_cast<int32_t>(e.length);
    st.szImageName = std::to_string(st.lmononumber);
    // Only the index has been consulted for a metafile; a missing or damaged ".WDT" shows up
    // later, in ReadStoreRecord.
    return st.lmononumber != 0;
}

namespace {

constexpr int kMsgStoreMissing = 247;
constexpr int kMsgStoreDamaged = 248;

// A store record that cannot be had: the store is named once, missing or
// damaged; the record is then shown without its picture.
bool StoreFailed(const std::string& wdtPath, bool missing, const char* why) {
    // Each failure is logged, but the box appears for the first one of a path, whether missing or
    // damaged, as both share one set.
    DebugLog(why);
    if (CurrentPictureLookup().reportedStores.insert(wdtPath).second)
        ErrorBoxText(BoxOwner(), missing ? kMsgStoreMissing : kMsgStoreDamaged, (" " + wdtPath).c_str());
    return false;
}

}  // namespace

bool ReadStoreRecord(StoreKind kind, const std::string& wdtPath, std::vector<uint8_t>& out) {
    const PictureLookup& src = CurrentPictureLookup();
    const PictureState& st = CurrentPicture();
    const bool zol = kind == StoreKind::kZol;
    out.clear();
    uint64_t size = 0;
    WdxEntry e{static_cast<uint32_t>(st.lmononumber), static_cast<uint32_t>(st.lMONOWDTlen)};
    char why[80];
    std::snprintf(why, sizeof why, "cannot seek to %s record", zol ? "zol" : "metafile");
    if (!Files().Size(wdtPath, size)) return StoreFailed(wdtPath, true, why);
    // The last test also protects the subtraction from size further down, which would wrap if the
    // offset lay past the end.
    if (st.lmononumber <= 0 || st.lMONOWDTlen <= 0 || e.offsetPlus1 - 1 > size)
        return StoreFailed(wdtPath, false, why);
    std::vector<uint8_t> data;
    if (!WdxEntryInside(e, size) || !Files().Read(wdtPath, e.offsetPlus1 - 1, e.length, data) ||
        data.size() != e.length) {
        // Nothing past the file's end is read: the count is what the file holds.
        long got = static_cast<long>(data.size());
        // With a size of 100, offset + 1 of 91 and length 20, the record would end at 110, so the
        // count logged is 10.
        if (!WdxEntryInside(e, size)) got = static_cast<long>(size - (e.offsetPlus1 - 1));
        std::snprintf(why, sizeof why, "cannot read metafile record, read %ld", got);
        return StoreFailed(wdtPath, false, why);
    }
    const int method = zol ? src.zolMethod : src.wmfMethod;
    // Method 0 means plain storage for metafiles only; a ZOL record goes through ExpandString
    // whatever its method.
    if (!zol && method == 0) {
        out.swap(data);
        return true;
    }
    std::vector<unsigned char> expanded;
    // Declared outside the inner block so that the quiet guard ends with the expansion and does
    // not cover StoreFailed.
    int expandedOk;
    {
        ExpandQuiet quiet;  // the store's one box says it
        expandedOk = ExpandString(data.data(), data.size(), method, zol ? "zol.dat" : "compwmf.dat", expanded);
    }
    if (!expandedOk) return StoreFailed(wdtPath, false, "cannot expand metafile record");
    out.assign(expanded.begin(), expanded.end());
    return true;
}

bool loadzoldrawing() {
    const PictureLookup& src = CurrentPictureLookup();
    PictureState& st = CurrentPicture();
    st.szMFFile = WithExtension(st.szMFFile, ".WDT");
    std::vector<uint8_t> bytes;
    if (!ReadStoreRecord(StoreKind::kZol, st.szMFFile, bytes)) {
        st.lmononumber = 0;
        return false;
    }
    std::string text(bytes.begin(), bytes.end());
    size_t zero = text.find('\0');
    if (zero != std::string::npos) text.resize(zero);
    DebugLog(text.c_str());
    // The text is stored only after makeZol accepts it, so a refused drawing leaves the former
    // zolText in place. Setting bZolStyleImage is left to the caller.
    if (src.makeZol && !src.makeZol(text)) {
        DebugLog("returns false");
        st.lmononumber = 0;
        return false;
    }
    st.zolText = std::move(text);
    return true;
}

// Mirrors the cases in which isimageavailable turns to the stores. A ZOL drawing is excluded
// because its content is already in zolText.
bool PictureFromStore() {
    const PictureLookup& src = CurrentPictureLookup();
    const PictureState& st = CurrentPicture();
    if (!src.concatenated || st.bZolStyleImage) return false;
    return src.edition == 2 || (src.edition == 1 && src.database == 1);
}

bool ReadCurrentPictureBytes(std::vector<uint8_t>& out, bool& fromStore) {
    PictureState& st = CurrentPicture();
    out.clear();
    fromStore = PictureFromStore();
    if (st.lmononumber == 0 || st.bZolStyleImage) return false;
    if (fromStore) {
        // The lookup left the path on the ".WDX" index, while the bytes lie in the ".WDT" file.
        st.szMFFile = WithExtension(st.szMFFile, ".WDT");
        return ReadStoreRecord(StoreKind::kMetafile, st.szMFFile, out);
    }
    return ReadPictureFile(st.szMFFile, out);
}

bool ReadPictureFile(const std::string& path, std::vector<uint8_t>& out) {
    out.clear();
    uint64_t size = 0;
    // The size is checked before anything is allocated; an empty file counts as unreadable.
    if (!Files().Size(path, size) || size == 0 || size > kMaxPictureFile) return false;
    return Files().Read(path, 0, static_cast<size_t>(size), out) && out.size() == size;
}

}  // namespace qvx
