// The stand-in structure program's substructure search: benzene over 10,000
// seeded random structures (rings and chains of 12 to 40 atoms, a third
// with a Kekulé benzene ring), the library opened beforehand.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "tools/vug/core/library.h"
#include "tools/vug/core/queryline.h"

namespace {

// A random molecule as a query line: a chain with branches, a six-ring
// for some, a few other rings closed along the way.
std::string RandomLine(std::mt19937& rng) {
    static const char* kAtoms[] = {"C", "C", "C", "C", "N", "O", "S", "Cl"};
    std::string s;
    const int n = 12 + int(rng() % 29);
    if (rng() % 3 == 0) s += "C1=CC=CC=C1";
    int open = 0;
    for (int i = 0; i < n; ++i) {
        const unsigned r = rng() % 10;
        if (!s.empty()) s += r == 0 ? "=" : "";
        s += kAtoms[rng() % 8];
        if (r == 1 && open < 2) s += std::to_string(5 + open++);
        else if (r == 2 && open > 0) s += std::to_string(5 + --open);
        if (r == 3) s += std::string("(") + kAtoms[rng() % 8] + ")";
    }
    while (open > 0) s += "C" + std::to_string(5 + --open);
    return s;
}

const vug::Library& BenchLibrary() {
    static vug::Library lib;
    if (lib.Count() == 0) {
        std::mt19937 rng(5);
        while (lib.Count() < 10000) {
            vug::MolGraph g;
            if (vug::ParseQueryLine(RandomLine(rng), &g)) lib.Add(g);
        }
    }
    return lib;
}

void Search(benchmark::State& state, const char* line) {
    const vug::Library& lib = BenchLibrary();
    vug::MolGraph q;
    vug::ParseQueryLine(line, &q);
    size_t hits = 0;
    for (auto _ : state) {
        hits = vug::SearchLibrary(lib, q, false).size();
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = double(hits);
}

void BM_VugBenzeneSubstructure(benchmark::State& state) { Search(state, "c1ccccc1"); }
BENCHMARK(BM_VugBenzeneSubstructure)->Unit(benchmark::kMillisecond);

void BM_VugChainSubstructure(benchmark::State& state) { Search(state, "CCNC(=O)"); }
BENCHMARK(BM_VugChainSubstructure)->Unit(benchmark::kMillisecond);

}  // namespace
