// Point lookups and full walks on a 1,000,000-key tree, with node reads from
// the file counted per lookup.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>

#include "isam/btreev33.h"
#include "tools/lib/isamwrite.h"

namespace {

constexpr int kKeys = 1000000;
constexpr int kKeyLength = 8;

std::string KeyOf(int i) {
    char k[16];
    // The zero padding makes byte order agree with numeric order: 123456 gives "00864192". The
    // largest key, 999999 * 7 = 6999993, still fits the eight digits.
    std::snprintf(k, sizeof k, "%08d", i * 7);
    return std::string(k, kKeyLength);
}

qvx::LioFile* Tree() {
    // The tree is written and opened once and shared by the benchmarks. A failure is remembered as
    // null too, so each of them then skips with "no tree".
    static qvx::LioFile* f = [] {
        std::vector<qvxtools::IsamEntry> e;
        e.reserve(kKeys);
        // The keys are made in ascending order, and the stored values start at 1, so no key has
        // the value 0.
        for (int i = 0; i < kKeys; ++i) e.push_back({KeyOf(i), static_cast<uint32_t>(i + 1)});
        std::string path = "/tmp/qvx_isam_bench.a00", err;
        if (!qvxtools::WriteIsamIndex(path, {kKeyLength, 1, 12}, std::move(e), &err)) {
            std::fprintf(stderr, "%s\n", err.c_str());
            return static_cast<qvx::LioFile*>(nullptr);
        }
        return qvx::lioopen(path.c_str(), 2);
    }();
    return f;
}

int Depth(qvx::LioFile* f) {
    // The buffer receives a key, so it must hold kKeyLength bytes; the key itself is not used.
    uint8_t out[kKeyLength];
    // The tree is positioned on its first key before the depth is read from the file structure.
    qvx::liofirst(f, out);
    return f->depth;
}

void BM_LookupCold(benchmark::State& state) {
    qvx::LioFile* f = Tree();
    if (!f) return state.SkipWithError("no tree");
    int depth = Depth(f);
    std::mt19937 rng(7);
    uint64_t reads = 0, lookups = 0, worst = 0;
    for (auto _ : state) {
        std::string k = KeyOf(static_cast<int>(rng() % kKeys));
        // The read counter runs on across calls, so the cost of one lookup is the difference
        // between its values before and after.
        uint64_t before = qvx::LioDiscReads();
        int32_t r = qvx::liosearch(f, reinterpret_cast<const uint8_t*>(k.data()));
        uint64_t n = qvx::LioDiscReads() - before;
        benchmark::DoNotOptimize(r);
        reads += n;
        worst = std::max(worst, n);
        ++lookups;
    }
    // A lookup goes down the tree once, so it should need at most one read for each level. Nodes
    // still held in memory make it fewer.
    if (worst > static_cast<uint64_t>(depth)) state.SkipWithError("a lookup read more nodes than the depth");
    state.counters["depth"] = depth;
    // Dividing by 1 when nothing was looked up avoids a division by zero.
    state.counters["reads/lookup"] = static_cast<double>(reads) / static_cast<double>(lookups ? lookups : 1);
    state.counters["worst reads"] = static_cast<double>(worst);
}
BENCHMARK(BM_LookupCold);

void BM_LookupWarm(benchmark::State& state) {
    qvx::LioFile* f = Tree();
    if (!f) return state.SkipWithError("no tree");
    std::string k = KeyOf(123456);
    const auto* key = reinterpret_cast<const uint8_t*>(k.data());
    qvx::liosearch(f, key);  // warm the path
    // Taken after the first lookup, so the reads that brought the path into memory are left out.
    uint64_t before = qvx::LioDiscReads(), lookups = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qvx::liosearch(f, key));
        ++lookups;
    }
    uint64_t reads = qvx::LioDiscReads() - before;
    // One read is enough to fail the run: the same key needs the same nodes, which should still be
    // in memory.
    if (reads != 0) state.SkipWithError("warm lookups read from the file");
    state.counters["reads/lookup"] = static_cast<double>(reads) / static_cast<double>(lookups ? lookups : 1);
}
BENCHMARK(BM_LookupWarm);

// Every key in order from one end of the tree to the other.
void FullWalk(benchmark::State& state, int32_t (*start)(qvx::LioFile*, uint8_t*),
              int32_t (*step)(qvx::LioFile*, uint8_t*)) {
    qvx::LioFile* f = Tree();
    if (!f) return state.SkipWithError("no tree");
    uint8_t out[kKeyLength];
    int64_t keys = 0;
    for (auto _ : state) {
        // The count starts at 1 for the key that start delivers. The steps must then add 999999;
        // the step that reaches the end is not counted.
        int n = 1;
        start(f, out);
        while (step(f, out) != -1 && !qvx::lioatend(f)) ++n;
        // Tests for equality, so a walk that visits too many keys fails as well as one that stops
        // early.
        if (n != kKeys) return state.SkipWithError("walk missed keys");
        keys += n;
    }
    state.SetItemsProcessed(keys);
}

// The two functions must run in matching directions. Starting at the last key and stepping forward
// would end at once and fail the count.
void BM_FullWalk(benchmark::State& state) { FullWalk(state, qvx::liofirst, qvx::lionext); }
BENCHMARK(BM_FullWalk)->Unit(benchmark::kMillisecond);

void BM_FullWalkBackward(benchmark::State& state) { FullWalk(state, qvx::liolast, qvx::lioprev); }
BENCHMARK(BM_FullWalkBackward)->Unit(benchmark::kMillisecond);

}  // namespace
