#include "tools/vug/core/library.h"

#include <sys/stat.h>
#include <zlib.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <thread>
#include <utility>

#include "structures/cttable.h"
#include "structures/labelgeom.h"
#include "structures/strucdb.h"
#include "support/expand.h"

namespace vug {

namespace {

constexpr long kMaxRecords = 1L << 24;

bool Exists(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

}  // namespace

void Library::Clear() {
    entries_.clear();
    cache_.reset();
    count_ = 0;
    made_.clear();
    base_.clear();
    fromCache_ = false;
}

void Library::Add(const MolGraph& g, const std::string& title) {
    if (cache_) {
        // Taken from the cache: its entries made, the cache let go.
        std::vector<LibraryEntry> all;
        all.reserve(count_ + 1);
        for (size_t i = 0; i < count_; ++i) all.push_back(Entry(i));
        cache_.reset();
        count_ = 0;
        made_.clear();
        entries_ = std::move(all);
    }
    LibraryEntry e;
    e.drawn = true;
    e.title = title;
    e.graph = g;
    e.graph.Index();
    e.screen = MakeScreen(e.graph, false);
    entries_.push_back(std::move(e));
}

namespace {

// Makes `base` the structure library for the readers; false when its files
// do not open (the library before is then back).
bool OpenFiles(const std::string& base, qvx::StrucLibrary* saved) {
    *saved = qvx::strucLibrary;
    qvx::strucLibrary.szStructures = base;
    qvx::strucLibrary.bVugPaintStructures = 0;
    qvx::strucLibrary.cStrucsCompressed = 0;
    if (!Exists(base + ".idx") && Exists(base + ".idz")) {
        const size_t sep = base.find_last_of("\\/");
        const std::string dir = sep == std::string::npos ? std::string() : base.substr(0, sep + 1);
        qvx::strucLibrary.cStrucsCompressed = Exists(dir + "vugzip.dat") ? 1 : 4;
        qvx::SetExpandModelDir(sep == std::string::npos ? std::string() : base.substr(0, sep));
    }
    if (!qvx::OpenIdxFile(0) || !qvx::OpenDatFile(0)) {
        qvx::CloseIdxFile();
        qvx::strucLibrary = *saved;
        return false;
    }
    return true;
}

void CloseFiles(const qvx::StrucLibrary& saved) {
    qvx::CloseIdxFile();
    qvx::CloseDatFile();
    qvx::strucLibrary = saved;
}

}  // namespace

bool Library::LoadDrawing(size_t n, qvx::ConnectionTable& ct) const {
    qvx::StrucLibrary saved;
    if (base_.empty() || n >= Count() || !OpenFiles(base_, &saved)) return false;
    qvx::FixedStrucMetrics metrics(16, 8, 4, 8);
    const bool ok = qvx::SeekIdxRecord(long(n), 0) && qvx::LoadStructureRun(ct, metrics) == qvx::kStrucLoaded;
    CloseFiles(saved);
    return ok;
}

namespace {

constexpr char kCacheMagic[8] = {'V', 'U', 'G', 'L', 'I', 'B', 0, 0};
// Raise it whenever graphs or screens are made differently, or the file
// is laid out otherwise.
constexpr uint32_t kCacheVersion = 6;
// Magic (8), version (4), record count (4), the library files' stamp (48).
constexpr size_t kHeaderSize = 64;
// A record a structure: its fingerprint (kFingerprintWords words of 8
// bytes), where its block lies (4), its atoms (2) and bonds (2), whether
// it is drawn (1), its title's length (1), its element counts' (1), and
// five bytes of nothing. The records lie at 8-byte bounds.
constexpr size_t kRecordSize = 144;
constexpr size_t kBlockAt = 8 * kFingerprintWords, kAtomsAt = kBlockAt + 4, kBondsAt = kAtomsAt + 2,
                 kDrawnAt = kBondsAt + 2, kTitleAt = kDrawnAt + 1, kCountedAt = kTitleAt + 1,
                 kPadAt = kCountedAt + 1;
static_assert(kPadAt + 5 == kRecordSize, "record layout");
// A drawn structure's block, in record order after the records: its title,
// its element counts (element 1, count 2, elements ascending), its atoms
// (element, charge, hydrogens, bracket 1 | aromatic 2) and its bonds
// (from 2, to 2, kind 1).
constexpr size_t kCountSize = 3, kAtomSize = 4, kBondSize = 5;
// The number of element counts a screen keeps.
constexpr size_t kElements = std::tuple_size<decltype(Screen::count)>::value;

// Little-endian fields as they lie (one load where the machine is little-endian).
uint32_t Le16(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
template <typename T>
T LeField(const unsigned char* p) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
#else
    T v = 0;
    for (size_t k = 0; k < sizeof v; ++k) v |= T(p[k]) << (8 * k);
    return v;
#endif
}
uint32_t Le32(const unsigned char* p) { return LeField<uint32_t>(p); }
uint64_t Le64(const unsigned char* p) { return LeField<uint64_t>(p); }

bool ReadWhole(const std::string& path, std::string* out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out->clear();
    // One read of the size the file has, then whatever it grew by.
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long size = std::ftell(f);
        if (size > 0 && std::fseek(f, 0, SEEK_SET) == 0) {
            out->resize(size_t(size));
            out->resize(std::fread(&(*out)[0], 1, size_t(size), f));
        }
    }
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out->append(buf, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

}  // namespace

// A file's bytes: mapped where the system maps files (only the pages read
// are brought in, and from the file's own cache), else read.
struct CacheBytes {
    const unsigned char* data = nullptr;
    size_t size = 0;
    std::string read;
    void* map = nullptr;
    CacheBytes() = default;
    CacheBytes(const CacheBytes&) = delete;
    CacheBytes& operator=(const CacheBytes&) = delete;
    ~CacheBytes() {
#ifndef _WIN32
        if (map) munmap(map, size);
#endif
    }
    bool Open(const std::string& path) {
#ifndef _WIN32
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        struct stat st;
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
            void* m = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (m != MAP_FAILED) {
                ::close(fd);
                map = m;
                size = size_t(st.st_size);
                data = static_cast<const unsigned char*>(m);
                return true;
            }
        }
        ::close(fd);
#endif
        if (!ReadWhole(path, &read)) return false;
        data = reinterpret_cast<const unsigned char*>(read.data());
        size = read.size();
        return true;
    }
};

namespace {

// A file's size and modification time (nanoseconds where the system keeps them).
bool SizeAndTime(const std::string& path, uint64_t* size, int64_t* time) {
#ifdef _WIN32
    struct _stat64 st;
    if (_stat64(path.c_str(), &st) != 0) return false;
    *time = int64_t(st.st_mtime) * 1000000000;
#else
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;
    *time = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
#endif
    *size = uint64_t(st.st_size);
    return true;
}

// A file's CRC-32 and size, read a piece at a time (it need not lie in memory).
bool CrcOfFile(const std::string& path, uint32_t* crc, uint64_t* size) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<char> buf(size_t(1) << 16);
    uLong c = crc32(0L, Z_NULL, 0);
    *size = 0;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) {
        c = crc32(c, reinterpret_cast<const Bytef*>(buf.data()), uInt(n));
        *size += n;
    }
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    *crc = uint32_t(c);
    return !failed;
}

// The two library files, as the cache names them.
std::vector<std::string> LibraryFiles(const std::string& base) {
    const bool packed = !Exists(base + ".idx") && Exists(base + ".idz");
    return {base + (packed ? ".idz" : ".idx"), base + (packed ? ".daz" : ".dat")};
}

// The file clock's tick: a change made within one of the time a file's
// stamp was read may keep the time it had.
#ifdef _WIN32
constexpr int64_t kTick = 2000000000;  // times in whole seconds
#else
constexpr int64_t kTick = 100000000;
#endif

int64_t NowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Each library file's size (8 bytes), modification time (8) and CRC-32 (4),
// then the time they were read (8), as the cache's header holds them.
constexpr size_t kStampSize = 2 * 20 + 8;
bool StampOf(const std::string& base, std::string* stamp) {
    stamp->clear();
    for (const std::string& path : LibraryFiles(base)) {
        uint64_t size = 0, statSize = 0;
        int64_t time = 0;
        uint32_t crc = 0;
        if (!SizeAndTime(path, &statSize, &time) || !CrcOfFile(path, &crc, &size)) return false;
        for (int k = 0; k < 8; ++k) stamp->push_back(char(size >> (8 * k)));
        for (int k = 0; k < 8; ++k) stamp->push_back(char(uint64_t(time) >> (8 * k)));
        for (int k = 0; k < 4; ++k) stamp->push_back(char(crc >> (8 * k)));
    }
    const int64_t read = NowNanoseconds();
    for (int k = 0; k < 8; ++k) stamp->push_back(char(uint64_t(read) >> (8 * k)));
    return true;
}

// Whether the library files are those of a cache's stamp. Sizes must
// agree; a file whose time agrees too is taken as it is, unless that time
// lies within a tick of the file clock before the files were read (a change
// made in the same tick as the one before keeps the time); otherwise its
// CRC-32 must agree.
bool StampAgrees(const std::string& base, const unsigned char* stamp) {
    auto get = [](const unsigned char* p, int bytes) {
        uint64_t v = 0;
        for (int k = 0; k < bytes; ++k) v |= uint64_t(p[k]) << (8 * k);
        return v;
    };
    const int64_t read = int64_t(get(stamp + 40, 8));
    for (const std::string& path : LibraryFiles(base)) {
        const uint64_t size = get(stamp, 8);
        const int64_t time = int64_t(get(stamp + 8, 8));
        const uint32_t crc = uint32_t(get(stamp + 16, 4));
        stamp += 20;
        uint64_t nowSize = 0;
        int64_t nowTime = 0;
        if (!SizeAndTime(path, &nowSize, &nowTime) || nowSize != size) return false;
        if (nowTime == time && time <= read - kTick) continue;
        uint32_t nowCrc = 0;
        if (!CrcOfFile(path, &nowCrc, &nowSize) || nowSize != size || nowCrc != crc) return false;
    }
    return true;
}

void Put(std::string& out, uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) out.push_back(char(v >> (8 * k)));
}

void PutAt(std::string& out, size_t at, uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) out[at + size_t(k)] = char(v >> (8 * k));
}

uint64_t Rotl(uint64_t v, int n) { return v << n | v >> (64 - n); }

}  // namespace

void WaitForSettledFiles(const std::string& base) {
    for (const std::string& path : LibraryFiles(base)) {
        uint64_t size = 0;
        int64_t time = 0;
        if (!SizeAndTime(path, &size, &time)) continue;
        const int64_t wait = time + kTick - NowNanoseconds();
        if (wait > 0 && wait <= kTick) std::this_thread::sleep_for(std::chrono::nanoseconds(wait + 1000000));
    }
}

uint32_t CacheCheck(const unsigned char* data, size_t size) {
    // Four lanes of 8-byte words, each multiplied and rotated (the rounds
    // of XXH64), joined in order; the bytes past the last 32 one by one.
    constexpr uint64_t k1 = 0x9E3779B185EBCA87ull, k2 = 0xC2B2AE3D27D4EB4Full;
    auto round = [](uint64_t lane, const unsigned char* p) { return Rotl(lane + Le64(p) * k2, 31) * k1; };
    uint64_t v0 = k1 + k2, v1 = k2, v2 = 0, v3 = 0 - k1;
    size_t at = 0;
    for (; size - at >= 32; at += 32) {
        v0 = round(v0, data + at);
        v1 = round(v1, data + at + 8);
        v2 = round(v2, data + at + 16);
        v3 = round(v3, data + at + 24);
    }
    uint64_t h = uint64_t(size) * k1;
    for (uint64_t v : {v0, v1, v2, v3}) h = Rotl(h ^ (Rotl(v * k2, 31) * k1), 27) * k1 + k2;
    for (; at < size; ++at) h = Rotl(h ^ (data[at] * k1), 11) * k2;
    h ^= h >> 33;
    h *= k2;
    h ^= h >> 29;
    return uint32_t(h ^ (h >> 32));
}

QueryScreen MakeQueryScreen(const MolGraph& query, bool exact) {
    QueryScreen q;
    q.screen = MakeScreen(query, true);
    q.exact = exact;
    for (size_t z = 0; z < q.screen.count.size(); ++z)
        if (q.screen.count[z]) q.elements.emplace_back(int(z), int(q.screen.count[z]));
    return q;
}

bool Library::WriteCache(std::string* why) const {
    std::string stamp;
    if (base_.empty() || !StampOf(base_, &stamp)) {
        if (why) *why = "cannot read the structure library " + base_;
        return false;
    }
    const size_t count = Count();
    std::string out(kCacheMagic, sizeof kCacheMagic);
    Put(out, kCacheVersion, 4);
    Put(out, uint32_t(count), 4);
    out += stamp;
    out.resize(kHeaderSize + count * kRecordSize, '\0');
    for (size_t i = 0; i < count; ++i) {
        const LibraryEntry& e = Entry(i);
        if (!e.drawn) continue;
        // A drawing holds at most a few hundred atoms; the fields hold 16 bits.
        if (e.graph.atoms.size() > 0xFFFF || e.graph.bonds.size() > 0xFFFF) {
            if (why) *why = "a structure too large for the search cache: " + e.title;
            return false;
        }
        if (out.size() > 0xFFFFFFFFu - 0x100000u) {
            if (why) *why = "a library too large for the search cache";
            return false;
        }
        const size_t rec = kHeaderSize + i * kRecordSize;
        for (size_t w = 0; w < e.screen.bits.size(); ++w) {
            PutAt(out, rec + 8 * w, uint32_t(e.screen.bits[w]), 4);
            PutAt(out, rec + 8 * w + 4, uint32_t(e.screen.bits[w] >> 32), 4);
        }
        const size_t title = std::min<size_t>(e.title.size(), 255);
        int counted = 0;
        for (uint16_t c : e.screen.count) counted += c != 0;
        PutAt(out, rec + kBlockAt, uint32_t(out.size()), 4);
        PutAt(out, rec + kAtomsAt, uint32_t(e.graph.atoms.size()), 2);
        PutAt(out, rec + kBondsAt, uint32_t(e.graph.bonds.size()), 2);
        PutAt(out, rec + kDrawnAt, 1, 1);
        PutAt(out, rec + kTitleAt, uint32_t(title), 1);
        PutAt(out, rec + kCountedAt, uint32_t(counted), 1);
        out.append(e.title, 0, title);
        for (size_t z = 0; z < e.screen.count.size(); ++z)
            if (e.screen.count[z]) {
                out.push_back(char(z));
                Put(out, e.screen.count[z], 2);
            }
        for (const MolAtom& a : e.graph.atoms) {
            out.push_back(char(a.z));
            out.push_back(char(a.charge));
            out.push_back(char(a.hydrogens));
            out.push_back(char((a.bracket ? 1 : 0) | (a.aromatic ? 2 : 0)));
        }
        for (const MolBond& b : e.graph.bonds) {
            Put(out, uint32_t(b.a), 2);
            Put(out, uint32_t(b.b), 2);
            out.push_back(char(b.kind));
        }
    }
    Put(out, CacheCheck(reinterpret_cast<const unsigned char*>(out.data()), out.size()), 4);
    const std::string path = base_ + ".vgs";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    const bool ok = f && std::fwrite(out.data(), 1, out.size(), f) == out.size();
    if (f && std::fclose(f) != 0) {
        if (why) *why = "cannot write " + path;
        std::remove(path.c_str());
        return false;
    }
    if (!ok) {
        if (why) *why = "cannot write " + path;
        if (f) std::remove(path.c_str());
        return false;
    }
    return true;
}

bool Library::ReadCache(const std::string& base) {
    std::shared_ptr<CacheBytes> bytes = std::make_shared<CacheBytes>();
    if (!bytes->Open(base + ".vgs") || bytes->size < kHeaderSize + 4) return false;
    const unsigned char* d = bytes->data;
    // The check last, of all before it.
    const size_t end = bytes->size - 4;
    if (std::memcmp(d, kCacheMagic, sizeof kCacheMagic) != 0 || Le32(d + 8) != kCacheVersion) return false;
    const uint32_t count = Le32(d + 12);
    if (count > uint32_t(kMaxRecords) || (end - kHeaderSize) / kRecordSize < count) return false;
    if (!StampAgrees(base, d + 16) || Le32(d + end) != CacheCheck(d, end)) return false;
    // Every record's block where the one before ended, the last ending at
    // the check; what each holds within bounds.
    size_t next = kHeaderSize + size_t(count) * kRecordSize;
    for (uint32_t i = 0; i < count; ++i) {
        const unsigned char* rec = d + kHeaderSize + size_t(i) * kRecordSize;
        const uint32_t at = Le32(rec + kBlockAt), atoms = Le16(rec + kAtomsAt), bonds = Le16(rec + kBondsAt);
        const uint32_t drawn = rec[kDrawnAt], title = rec[kTitleAt], counted = rec[kCountedAt];
        if (drawn > 1 || Le32(rec + kPadAt) != 0 || rec[kPadAt + 4] != 0) return false;
        if (!drawn) {
            if (at || atoms || bonds || title || counted) return false;
            continue;
        }
        const size_t size = title + kCountSize * counted + kAtomSize * atoms + kBondSize * size_t(bonds);
        if (at != next || end - next < size) return false;
        next += size;
        const unsigned char* c = d + at + title;
        for (uint32_t k = 0; k < counted; ++k, c += kCountSize)
            if (c[0] >= kElements || (k && c[0] <= c[-int(kCountSize)]) || Le16(c + 1) == 0) return false;
        const unsigned char* a = c;
        for (uint32_t k = 0; k < atoms; ++k, a += kAtomSize)
            if (a[0] < 1 || a[0] > 118 || a[3] > 3) return false;
        for (const unsigned char* b = a; b < a + kBondSize * size_t(bonds); b += kBondSize) {
            const uint32_t from = Le16(b), to = Le16(b + 2);
            if (from >= atoms || to >= atoms || from == to || b[4] < kSingle || b[4] > kAnyBond) return false;
        }
    }
    if (next != end) return false;
    entries_.clear();
    made_.clear();
    count_ = count;
    cache_ = std::move(bytes);
    base_ = base;
    return true;
}

const unsigned char* Library::Record(size_t i) const { return cache_->data + kHeaderSize + i * kRecordSize; }

namespace {

// A drawn record's graph as ReadCache checked it, from its block.
void GraphOfRecord(const unsigned char* data, const unsigned char* rec, MolGraph* g) {
    const uint32_t atoms = Le16(rec + kAtomsAt), bonds = Le16(rec + kBondsAt);
    const unsigned char* a = data + Le32(rec + kBlockAt) + rec[kTitleAt] + kCountSize * rec[kCountedAt];
    const unsigned char* b = a + kAtomSize * atoms;
    g->atoms.resize(atoms);
    for (MolAtom& m : g->atoms) {
        m.z = a[0];
        m.charge = int8_t(a[1]);
        m.hydrogens = int8_t(a[2]);
        m.bracket = a[3] & 1;
        m.aromatic = (a[3] & 2) != 0;
        a += kAtomSize;
    }
    g->bonds.resize(bonds);
    for (MolBond& m : g->bonds) {
        m.a = int(Le16(b));
        m.b = int(Le16(b + 2));
        m.kind = b[4];
        b += kBondSize;
    }
    g->Index();
}

}  // namespace

bool Library::Passes(size_t i, const QueryScreen& q) const {
    if (!cache_) return entries_[i].drawn && PassesScreen(q.screen, entries_[i].screen, q.exact);
    // PassesScreen over the record as it lies.
    const unsigned char* rec = Record(i);
    if (!rec[kDrawnAt]) return false;
    const int atoms = int(Le16(rec + kAtomsAt)), bonds = int(Le16(rec + kBondsAt));
    if (q.exact ? (q.screen.atoms != atoms || q.screen.bonds != bonds)
                : (q.screen.atoms > atoms || q.screen.bonds > bonds))
        return false;
    uint64_t missing = 0;
    for (int w = 0; w < kFingerprintWords; ++w) missing |= q.screen.bits[size_t(w)] & ~Le64(rec + 8 * w);
    if (missing) return false;
    const unsigned char* c = cache_->data + Le32(rec + kBlockAt) + rec[kTitleAt];
    const size_t counted = rec[kCountedAt];
    if (q.exact) {
        if (counted != q.elements.size()) return false;
        for (size_t k = 0; k < counted; ++k, c += kCountSize)
            if (int(c[0]) != q.elements[k].first || int(Le16(c + 1)) != q.elements[k].second) return false;
        return true;
    }
    // Both lists ascending: each of the query's elements in the record's, as many or more.
    size_t k = 0;
    for (const std::pair<int, int>& e : q.elements) {
        while (k < counted && int(c[kCountSize * k]) < e.first) ++k;
        if (k == counted || int(c[kCountSize * k]) != e.first || int(Le16(c + kCountSize * k + 1)) < e.second)
            return false;
    }
    return true;
}

const MolGraph& Library::Graph(size_t i, MolGraph* scratch) const {
    if (!cache_) return entries_[i].graph;
    GraphOfRecord(cache_->data, Record(i), scratch);
    return *scratch;
}

std::string_view Library::Title(size_t i) const {
    if (!cache_) return entries_[i].title;
    const unsigned char* rec = Record(i);
    if (!rec[kDrawnAt]) return std::string_view();
    return std::string_view(reinterpret_cast<const char*>(cache_->data + Le32(rec + kBlockAt)), rec[kTitleAt]);
}

const LibraryEntry& Library::Entry(size_t i) const {
    if (!cache_) return entries_[i];
    if (made_.empty()) made_.resize(count_);
    if (!made_[i]) {
        std::shared_ptr<LibraryEntry> e = std::make_shared<LibraryEntry>();
        const unsigned char* rec = Record(i);
        if (rec[kDrawnAt]) {
            e->drawn = true;
            e->title = std::string(Title(i));
            GraphOfRecord(cache_->data, rec, &e->graph);
            e->screen.atoms = int(e->graph.atoms.size());
            e->screen.bonds = int(e->graph.bonds.size());
            for (int w = 0; w < kFingerprintWords; ++w) e->screen.bits[size_t(w)] = Le64(rec + 8 * w);
            const unsigned char* c = cache_->data + Le32(rec + kBlockAt) + rec[kTitleAt];
            for (size_t k = 0; k < rec[kCountedAt]; ++k, c += kCountSize) e->screen.count[c[0]] = uint16_t(Le16(c + 1));
        }
        made_[i] = std::move(e);
    }
    return *made_[i];
}

bool Library::Open(const std::string& base, std::string* why) {
    if (ReadCache(base)) {
        fromCache_ = true;
        return true;
    }
    return OpenDrawings(base, why);
}

bool Library::OpenDrawings(const std::string& base, std::string* why) {
    fromCache_ = false;
    qvx::StrucLibrary saved;
    if (!OpenFiles(base, &saved)) {
        if (why) *why = "cannot open the structure library " + base;
        return false;
    }
    const long count = qvx::CountIdxRecords();
    // A folder or a device is no library; nor is one past what a run
    // position can address.
    if (count < 0 || count > kMaxRecords) {
        CloseFiles(saved);
        if (why) *why = "not a structure library: " + base;
        return false;
    }
    Clear();
    std::unique_ptr<qvx::ConnectionTable> ct(new qvx::ConnectionTable);
    qvx::FixedStrucMetrics metrics(16, 8, 4, 8);
    entries_.reserve(size_t(count > 0 ? count : 0));
    for (long r = 0; r < count; ++r) {
        LibraryEntry e;
        if (qvx::SeekIdxRecord(r, 0) && qvx::LoadStructureRun(*ct, metrics) == qvx::kStrucLoaded) {
            e.drawn = true;
            e.title = ct->szStrucTitle;
            e.graph = GraphOfTable(*ct);
            e.screen = MakeScreen(e.graph, false);
        }
        entries_.push_back(std::move(e));
    }
    CloseFiles(saved);
    base_ = base;
    return true;
}

void LibrarySearch::Start(const Library& lib, const MolGraph& query, bool exact, const std::vector<bool>* within) {
    lib_ = &lib;
    query_ = query;
    query_.Index();
    screen_ = MakeQueryScreen(query_, exact);
    exact_ = exact;
    restricted_ = within != nullptr;
    within_ = within ? *within : std::vector<bool>();
    next_ = 0;
    limit_ = lib.Count();
    hits_.clear();
    order_ = OrderOfQuery(query_);
    matcher_.reset();
    busy_ = false;
}

bool LibrarySearch::Step(long budget) {
    while (!Done() && budget > 0) {
        if (!busy_) {
            const size_t r = next_++;
            if (restricted_ && (r >= within_.size() || !within_[r])) continue;
            --budget;
            if (query_.atoms.empty() || !lib_->Passes(r, screen_)) continue;
            const MolGraph& target = lib_->Graph(r, &target_);
            if (matcher_) matcher_->Restart(target);
            else matcher_.reset(new Vf2Matcher(query_, target, exact_, order_));
            busy_ = true;
            matching_ = r;
        }
        const MatchState s = matcher_->Run(budget);
        if (s == kMatchMore) break;
        if (s == kMatchFound) hits_.push_back(uint32_t(matching_));
        busy_ = false;
    }
    return Done();
}

int LibrarySearch::Percent() const {
    if (!lib_ || limit_ == 0) return 100;
    return int(next_ * 100 / limit_);
}

void LibrarySearch::Stop() {
    busy_ = false;
    next_ = limit_;
}

std::vector<uint32_t> SearchLibrary(const Library& lib, const MolGraph& query, bool exact) {
    LibrarySearch s;
    s.Start(lib, query, exact);
    while (!s.Step(1L << 30)) {
    }
    return s.Hits();
}

}  // namespace vug
