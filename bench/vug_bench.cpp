// The stand-in structure program's substructure search over 10,000 seeded
// random structures (chains of 12 to 40 atoms with rings; a third with a
// Kekulé benzene ring, some with a pyridine, a furan or a steroid core),
// each kept only when its valences are chemically possible (no atom past
// its highest valence, no cumulated double bonds but on sulfur), the
// library made beforehand (aromaticity is perceived once per library
// structure, when it is added): benzene, pyridine, a carboxylic acid, a
// steroid core and a chain, each reporting its hits; and making the library
// itself. bench/vug_real_bench searches real structures.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "tools/vug/core/library.h"
#include "tools/vug/core/queryline.h"

namespace {

// A random molecule as a query line: a chain with branches, a six-ring
// for some, a few other rings closed along the way; chlorine, a C=O and a
// carboxylic acid only as branches.
std::string RandomLine(std::mt19937& rng) {
    static const char* kChain[] = {"C", "C", "C", "C", "N", "O", "S"};
    static const char* kBranch[] = {"C", "N", "O", "Cl", "=O", "C(=O)O"};
    std::string s;
    const int n = 12 + int(rng() % 29);
    if (rng() % 3 == 0) s += "C1=CC=CC=C1";
    if (rng() % 5 == 0) s += "C1=CC=NC=C1";
    if (rng() % 7 == 0) s += "C1=COC=C1";
    if (rng() % 11 == 0) s += "C1CCC2C(C1)CCC1C2CCC2CCCC21";
    int open = 0;
    std::string prev;
    for (int i = 0; i < n; ++i) {
        const unsigned r = rng() % 10;
        const std::string atom = kChain[rng() % 7];
        if (!s.empty() && r == 0 && prev == "C" && atom == "C") s += "=";
        s += atom;
        prev = atom;
        if (r == 1 && open < 2) s += std::to_string(5 + open++);
        else if (r == 2 && open > 0) s += std::to_string(5 + --open);
        if (r == 3 || (r == 4 && atom == "C")) s += std::string("(") + kBranch[rng() % (atom == "C" ? 6 : 4)] + ")";
    }
    while (open > 0) s += "C" + std::to_string(5 + --open);
    return s;
}

// Whether every atom keeps within its highest valence (an aromatic carbon
// counting one more for its ring) and has at most one double bond (sulfur
// two).
bool ValidValences(const vug::MolGraph& g) {
    for (int i = 0; i < g.AtomCount(); ++i) {
        const vug::MolAtom& a = g.atoms[size_t(i)];
        int sum = 0, doubles = 0, aromatic = 0;
        for (const auto& e : g.adj[size_t(i)]) {
            const uint8_t k = g.bonds[size_t(e.second)].kind;
            doubles += k == vug::kDouble;
            aromatic += k == vug::kAromatic;
            sum += k == vug::kDouble ? 2 : k == vug::kTriple ? 3 : 1;
        }
        if (aromatic && a.z == 6) ++sum;
        const int most = a.z == 6 ? 4 : a.z == 7 ? 3 : a.z == 8 ? 2 : a.z == 16 ? 6 : 1;
        if (sum > most || doubles > (a.z == 16 ? 2 : 1)) return false;
    }
    return true;
}

void MakeLibrary(vug::Library& lib) {
    std::mt19937 rng(5);
    while (lib.Count() < 10000) {
        vug::MolGraph g;
        if (vug::ParseQueryLine(RandomLine(rng), &g) && ValidValences(g)) lib.Add(g);
    }
}

const vug::Library& BenchLibrary() {
    static vug::Library lib;
    if (lib.Count() == 0) MakeLibrary(lib);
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

void BM_VugPyridineSubstructure(benchmark::State& state) { Search(state, "c1ccncc1"); }
BENCHMARK(BM_VugPyridineSubstructure)->Unit(benchmark::kMillisecond);

void BM_VugCarboxylicAcidSubstructure(benchmark::State& state) { Search(state, "CC(=O)[OH]"); }
BENCHMARK(BM_VugCarboxylicAcidSubstructure)->Unit(benchmark::kMillisecond);

void BM_VugSteroidSubstructure(benchmark::State& state) { Search(state, "C1CCC2C(C1)CCC1C2CCC2CCCC21"); }
BENCHMARK(BM_VugSteroidSubstructure)->Unit(benchmark::kMillisecond);

void BM_VugChainSubstructure(benchmark::State& state) { Search(state, "CCNC(=O)"); }
BENCHMARK(BM_VugChainSubstructure)->Unit(benchmark::kMillisecond);

// Reading 10,000 structures into a library: parsing, hydrogens and
// aromaticity, screens.
void BM_VugMakeLibrary(benchmark::State& state) {
    for (auto _ : state) {
        vug::Library lib;
        MakeLibrary(lib);
        benchmark::DoNotOptimize(lib.Count());
    }
}
BENCHMARK(BM_VugMakeLibrary)->Unit(benchmark::kMillisecond);

}  // namespace
