// Loading structures from a generated library of 10,000 drawings (rings and
// chains of 12 to 40 atoms, some charged), in each framing: one load with the
// files open, and ShowRecordStructure, which opens and closes them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "structures/strucdb.h"
#include "support/expand.h"
#include "support/host_portable.h"
#include "tools/lib/dataset.h"

namespace {

// Times loading random structures from data sets built on disk. Description writes a data set as
// text, and Built turns it into files once per framing and keeps the result. Use then points the
// engine's global strucLibrary at those files, so each benchmark calls it before its first load.
// The loads pick record numbers from generators with fixed seeds, so runs can be compared.
constexpr int kStructures = 10000;

std::string Description(const char* strucs) {
    std::mt19937 rng(11);
    std::string s = std::string("[dataset]\nbase = bench\nindexes = no\nstrucs = ") + strucs +
                    "\n[index F1]\nsizes = 20 1 1\ntype = N\n";
    static const char* kElements[] = {"C", "C", "C", "C", "N", "O", "S", "Cl"};
    for (int r = 0; r < kStructures; ++r) {
        s += "[record]\nF1 = r" + std::to_string(r) + "\n[structure]\ntitle = Structure " + std::to_string(r) + "\n";
        // 0 to 28 on top of 12 gives 12 to 40 atoms, so the six-atom ring fits in the smallest
        // chain.
        int n = 12 + int(rng() % 29), ring = 6;
        for (int i = 1; i <= n; ++i) {
            std::string el = kElements[rng() % 8];
            s += "atom " + std::to_string(i) + " " + el + " " + std::to_string(30 * i) + " " +
                 std::to_string(int(rng() % 200)) + (rng() % 16 == 0 && el != "C" ? " charge=-1" : "") + "\n";
        }
        for (int i = 2; i <= n; ++i)
            s += "bond " + std::to_string(i - 1) + " " + std::to_string(i) + (i % 3 ? " single" : " double") +
                 (i <= ring ? " ring" : "") + "\n";
        // The chain bonds join atoms 1 to 6 in a row; this one closes them into a ring.
        s += "bond 1 " + std::to_string(ring) + " single ring\n";
    }
    return s;
}

struct Library {
    std::string base;
    int method = 0;
};

const Library& Built(const char* strucs, int method) {
    // Allocated once and not deleted, so it outlives static destruction. Map nodes stay put, so
    // references returned earlier survive later insertions.
    static std::map<std::string, Library>* libs = new std::map<std::string, Library>();
    auto it = libs->find(strucs);
    // The library calls a benchmark function several times while it settles the iteration count;
    // only the first call pays for the build. A hit ignores method and returns the one stored
    // first.
    if (it != libs->end()) return it->second;
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("qvx-struc-bench-" + std::to_string(::getpid())) / strucs;
    qvxtools::DataSetDescription d;
    std::string error;
    qvxtools::BuiltDataSet b;
    if (!qvxtools::ParseDataSet(Description(strucs), &d, &error) || !qvxtools::BuildDataSet(d, dir.string(), &b, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    Library& l = (*libs)[strucs];
    l.base = b.base;
    l.method = method;
    return l;
}

void Use(const Library& l) {
    static qvx::PortableHost host;
    qvx::SetHost(&host);
    // Starts from a fresh value so that nothing set for the previous framing carries over.
    qvx::strucLibrary = qvx::StrucLibrary();
    qvx::strucLibrary.szStructures = l.base;
    qvx::strucLibrary.cStrucsCompressed = l.method;
    qvx::SetExpandModelDir(l.base.substr(0, l.base.find_last_of('/')));
    qvx::CountIdxRecords();
}

void BM_LoadStructure(benchmark::State& state, const char* strucs, int method) {
    Use(Built(strucs, method));
    std::mt19937 rng(3);
    qvx::OpenDatFile(0);
    qvx::OpenIdxFile(0);
    for (auto _ : state) {
        long s = long(rng() % kStructures);
        // The seek must come first, as the read takes no record number; if the seek fails, the
        // read is skipped.
        if (!qvx::SeekIdxRecord(s, 0) || !qvx::FileReadMQ()) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(qvx::CurrentStructure().atno);
    }
    qvx::CloseIdxFile();
    qvx::CloseDatFile();
}
// The number ends up in cStrucsCompressed and must match the framing named beside it; nothing here
// checks the pair.
BENCHMARK_CAPTURE(BM_LoadStructure, plain, "plain", 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LoadStructure, huff, "huff", 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LoadStructure, zlib, "zlib", 4)->Unit(benchmark::kMicrosecond);

void BM_ShowRecordStructure(benchmark::State& state) {
    Use(Built("plain", 0));
    std::mt19937 rng(5);
    for (auto _ : state)
        if (!qvx::ShowRecordStructure(nullptr, long(rng() % kStructures))) state.SkipWithError("load failed");
}
BENCHMARK(BM_ShowRecordStructure)->Unit(benchmark::kMicrosecond);

}  // namespace
