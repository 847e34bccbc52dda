#include "tools/vug/core/library.h"

#include <cstdio>
#include <memory>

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
    base_.clear();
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

bool Library::Open(const std::string& base, std::string* why) {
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
    matcher_.reset();
}

bool LibrarySearch::Step(long budget) {
    while (!Done() && budget > 0) {
        if (!matcher_) {
            const size_t r = next_++;
            if (restricted_ && (r >= within_.size() || !within_[r])) continue;
            const LibraryEntry& e = lib_->Entry(r);
            --budget;
            if (!e.drawn || query_.atoms.empty() || !PassesScreen(screen_, e.screen, exact_)) continue;
            matcher_.reset(new Vf2Matcher(query_, e.graph, exact_));
            matching_ = r;
        }
        const MatchState s = matcher_->Run(budget);
        if (s == kMatchMore) break;
        if (s == kMatchFound) hits_.push_back(uint32_t(matching_));
        matcher_.reset();
    }
    return Done();
}

int LibrarySearch::Percent() const {
    if (!lib_ || limit_ == 0) return 100;
    return int(next_ * 100 / limit_);
}

void LibrarySearch::Stop() {
    matcher_.reset();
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
