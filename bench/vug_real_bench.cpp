// The stand-in structure program over real structures: the NCI set of
// tools/sample/nci.qds (about 4,900 drawings), its library opened from the
// search cache the builder writes (BASE.vgs) and from the drawings; the
// substructure queries benzene, pyridine, a carboxylic acid, a steroid core
// and a chain, each reporting its hits; and the first search after opening.
// QVX_VUG_REAL_LIB=BASE takes a library built beforehand (qvxbuild writes
// its cache); otherwise the set is built into a temporary folder, removed
// at the end.
// tools/vug/rdkit_compare.py runs it beside RDKit.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "support/host_portable.h"
#include "tools/lib/dataset.h"
#include "tools/vug/core/library.h"
#include "tools/vug/core/queryline.h"

namespace {

const std::string& LibraryBase() {
    static std::string* base = nullptr;
    if (base) return *base;
    static qvx::PortableHost host;
    qvx::SetHost(&host);
    if (const char* given = std::getenv("QVX_VUG_REAL_LIB")) {
        base = new std::string(given);
        return *base;
    }
    namespace fs = std::filesystem;
    static const fs::path dir = fs::temp_directory_path() / ("qvx-vug-real-bench-" + std::to_string(::getpid()));
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(dir, ec);
    });
    qvxtools::DataSetDescription d;
    qvxtools::BuiltDataSet b;
    std::string error;
    vug::Library lib;
    if (!qvxtools::LoadDataSetFile(QVX_SOURCE_DIR "/tools/sample/nci.qds", &d, &error) ||
        !qvxtools::BuildDataSet(d, dir.string(), &b, &error) || !lib.OpenDrawings(b.base, &error) ||
        !lib.WriteCache(&error)) {
        std::fprintf(stderr, "vug_real_bench: %s\n", error.c_str());
        std::abort();
    }
    base = new std::string(b.base);
    return *base;
}

const vug::Library& Opened() {
    static vug::Library* lib = nullptr;
    if (!lib) {
        lib = new vug::Library;
        std::string why;
        if (!lib->Open(LibraryBase(), &why)) {
            std::fprintf(stderr, "vug_real_bench: %s\n", why.c_str());
            std::abort();
        }
    }
    return *lib;
}

vug::MolGraph Query(const char* line) {
    vug::MolGraph q;
    if (!vug::ParseQueryLine(line, &q)) std::abort();
    return q;
}

void BM_VugReal(benchmark::State& state, const char* line) {
    const vug::Library& lib = Opened();
    const vug::MolGraph q = Query(line);
    size_t hits = 0;
    for (auto _ : state) {
        hits = vug::SearchLibrary(lib, q, false).size();
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = double(hits);
    state.counters["structures"] = double(lib.Count());
}
BENCHMARK_CAPTURE(BM_VugReal, benzene, "c1ccccc1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_VugReal, pyridine, "c1ccncc1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_VugReal, acid, "CC(=O)[OH]")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_VugReal, steroid, "C1CCC2C(C1)CCC1C2CCC2CCCC21")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_VugReal, chain, "CCNC(=O)")->Unit(benchmark::kMillisecond);

// Opening: from the cache, and from the drawings (graphs, aromaticity and
// screens made anew).
void BM_VugRealOpen(benchmark::State& state, bool cache) {
    const std::string& base = LibraryBase();
    for (auto _ : state) {
        vug::Library lib;
        std::string why;
        if (!(cache ? lib.Open(base, &why) : lib.OpenDrawings(base, &why)) || lib.FromCache() != cache)
            state.SkipWithError("open failed");
        benchmark::DoNotOptimize(lib.Count());
    }
}
BENCHMARK_CAPTURE(BM_VugRealOpen, cache, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_VugRealOpen, drawings, false)->Unit(benchmark::kMillisecond);

// The first search of a library just opened (the opening not timed), to
// set beside BM_VugReal/benzene.
void BM_VugRealFirstSearch(benchmark::State& state) {
    const std::string& base = LibraryBase();
    const vug::MolGraph q = Query("c1ccccc1");
    std::unique_ptr<vug::Library> lib;
    for (auto _ : state) {
        state.PauseTiming();
        lib.reset(new vug::Library);
        std::string why;
        if (!lib->Open(base, &why)) state.SkipWithError("open failed");
        state.ResumeTiming();
        benchmark::DoNotOptimize(vug::SearchLibrary(*lib, q, false).size());
    }
}
BENCHMARK(BM_VugRealFirstSearch)->Unit(benchmark::kMillisecond);

}  // namespace
