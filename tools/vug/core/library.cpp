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
#include <thread>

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
    base_.clear();
    fromCache_ = false;
}

void Library::Add(const MolGraph& g, const std::string& title) {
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
    if (base_.empty() || n >= entries_.size() || !OpenFiles(base_, &saved)) return false;
    qvx::FixedStrucMetrics metrics(16, 8, 4, 8);
    const bool ok = qvx::SeekIdxRecord(long(n), 0) && qvx::LoadStructureRun(ct, metrics) == qvx::kStrucLoaded;
    CloseFiles(saved);
    return ok;
}

namespace {

constexpr char kCacheMagic[8] = {'V', 'U', 'G', 'L', 'I', 'B', 0, 0};
// Raise it whenever graphs or screens are made differently.
constexpr uint32_t kCacheVersion = 5;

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

uint32_t Crc(const char* p, size_t size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    for (size_t at = 0; at < size;) {
        const uInt n = uInt(std::min<size_t>(size - at, 1u << 30));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(p + at), n);
        at += n;
    }
    return uint32_t(crc);
}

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

// Reads the cache's little-endian fields; every read past the end fails.
struct Reader {
    const unsigned char* p;
    const unsigned char* end;
    const unsigned char* begin = p;
    bool ok = true;
    uint32_t Get(int bytes) {
        if (end - p < bytes) {
            ok = false;
            p = end;
            return 0;
        }
        uint32_t v = 0;
        for (int k = 0; k < bytes; ++k) v |= uint32_t(p[k]) << (8 * k);
        p += bytes;
        return v;
    }
    const unsigned char* Take(size_t n) {
        if (size_t(end - p) < n) {
            ok = false;
            p = end;
            return nullptr;
        }
        const unsigned char* at = p;
        p += n;
        return at;
    }
};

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

bool Library::WriteCache(std::string* why) const {
    std::string stamp;
    if (base_.empty() || !StampOf(base_, &stamp)) {
        if (why) *why = "cannot read the structure library " + base_;
        return false;
    }
    std::string out(kCacheMagic, sizeof kCacheMagic);
    Put(out, kCacheVersion, 4);
    Put(out, uint32_t(entries_.size()), 4);
    out += stamp;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const LibraryEntry& e = Entry(i);
        out.push_back(char(e.drawn));
        if (!e.drawn) continue;
        // A drawing holds at most a few hundred atoms; the fields hold 16 bits.
        if (e.graph.atoms.size() > 0xFFFF || e.graph.bonds.size() > 0xFFFF) {
            if (why) *why = "a structure too large for the search cache: " + e.title;
            return false;
        }
        const size_t title = std::min<size_t>(e.title.size(), 255);
        out.push_back(char(title));
        out.append(e.title, 0, title);
        Put(out, uint32_t(e.graph.atoms.size()), 2);
        Put(out, uint32_t(e.graph.bonds.size()), 2);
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
        int counted = 0;
        for (uint16_t c : e.screen.count) counted += c != 0;
        out.push_back(char(counted));
        for (size_t z = 0; z < e.screen.count.size(); ++z)
            if (e.screen.count[z]) {
                out.push_back(char(z));
                Put(out, e.screen.count[z], 2);
            }
        for (uint64_t w : e.screen.bits) {
            Put(out, uint32_t(w), 4);
            Put(out, uint32_t(w >> 32), 4);
        }
    }
    Put(out, Crc(out.data(), out.size()), 4);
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
    if (!bytes->Open(base + ".vgs") || bytes->size < 4) return false;
    // Last, the CRC-32 of all before it.
    Reader tail{bytes->data + bytes->size - 4, bytes->data + bytes->size};
    if (tail.Get(4) != Crc(reinterpret_cast<const char*>(bytes->data), bytes->size - 4)) return false;
    Reader r{bytes->data, bytes->data + bytes->size - 4};
    const unsigned char* magic = r.Take(sizeof kCacheMagic);
    if (!magic || std::memcmp(magic, kCacheMagic, sizeof kCacheMagic) != 0 || r.Get(4) != kCacheVersion) return false;
    const uint32_t count = r.Get(4);
    const unsigned char* theirs = r.Take(kStampSize);
    if (!r.ok || count > uint32_t(kMaxRecords) || !StampAgrees(base, theirs)) return false;
    std::vector<LibraryEntry> entries(count);
    for (LibraryEntry& e : entries) {
        const uint32_t drawn = r.Get(1);
        if (drawn > 1) return false;
        if (!drawn) continue;
        e.drawn = true;
        const uint32_t title = r.Get(1);
        const unsigned char* t = r.Take(title);
        if (!r.ok) return false;
        e.title.assign(reinterpret_cast<const char*>(t), title);
        const unsigned char* graph = r.p;
        const uint32_t atoms = r.Get(2), bonds = r.Get(2);
        const unsigned char* a = r.Take(size_t(atoms) * 4);
        const unsigned char* b = r.Take(size_t(bonds) * 5);
        if (!r.ok) return false;
        // Checked now, made into a graph when a search first needs it.
        for (uint32_t k = 0; k < atoms; ++k, a += 4)
            if (a[0] < 1 || a[0] > 118 || a[3] > 3) return false;
        for (uint32_t k = 0; k < bonds; ++k, b += 5) {
            const uint32_t from = b[0] | b[1] << 8, to = b[2] | b[3] << 8;
            if (from >= atoms || to >= atoms || from == to || b[4] < kSingle || b[4] > kAnyBond) return false;
        }
        e.graphAt = size_t(graph - r.begin);
        e.screen.atoms = int(atoms);
        e.screen.bonds = int(bonds);
        const uint32_t counted = r.Get(1);
        for (uint32_t k = 0; k < counted && r.ok; ++k) {
            const uint32_t z = r.Get(1);
            const uint32_t c = r.Get(2);
            if (z >= e.screen.count.size()) return false;
            e.screen.count[z] = uint16_t(c);
        }
        for (uint64_t& w : e.screen.bits) {
            const uint64_t lo = r.Get(4);
            w = lo | uint64_t(r.Get(4)) << 32;
        }
        if (!r.ok) return false;
    }
    if (r.p != r.end) return false;
    entries_ = std::move(entries);
    cache_ = std::move(bytes);
    base_ = base;
    return true;
}

const LibraryEntry& Library::Entry(size_t i) const {
    LibraryEntry& e = entries_[i];
    if (e.graphAt) {
        // The graph as ReadCache checked it: atom and bond counts, atoms, bonds.
        const unsigned char* p = cache_->data + e.graphAt;
        const uint32_t atoms = p[0] | p[1] << 8, bonds = p[2] | p[3] << 8;
        const unsigned char* a = p + 4;
        const unsigned char* b = a + size_t(atoms) * 4;
        e.graph.atoms.resize(atoms);
        for (uint32_t k = 0; k < atoms; ++k, a += 4) {
            MolAtom& m = e.graph.atoms[k];
            m.z = a[0];
            m.charge = int8_t(a[1]);
            m.hydrogens = int8_t(a[2]);
            m.bracket = a[3] & 1;
            m.aromatic = (a[3] & 2) != 0;
        }
        e.graph.bonds.resize(bonds);
        for (uint32_t k = 0; k < bonds; ++k, b += 5) {
            MolBond& m = e.graph.bonds[k];
            m.a = b[0] | b[1] << 8;
            m.b = b[2] | b[3] << 8;
            m.kind = b[4];
        }
        e.graph.Index();
        e.graphAt = 0;
    }
    return e;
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
    screen_ = MakeScreen(query_, true);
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
            const LibraryEntry& s = lib_->Screened(r);
            --budget;
            if (!s.drawn || query_.atoms.empty() || !PassesScreen(screen_, s.screen, exact_)) continue;
            const LibraryEntry& e = lib_->Entry(r);
            if (matcher_) matcher_->Restart(e.graph);
            else matcher_.reset(new Vf2Matcher(query_, e.graph, exact_, order_));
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
