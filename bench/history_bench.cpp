// History speed over 100,000 records: adding an entry to a history of 100,
// loading one back, and combining four entries ("1 OR 2 AND 3 NOT 4"), each
// through the working file as the program does it.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "config/ini.h"
#include "search/historycmds.h"
#include "search/historystore.h"
#include "support/host_portable.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"

using namespace qvx;

namespace {

constexpr long kRecords = 100000;

// A working history of `entries` searches with random hits.
void MakeHistory(int entries) {
    static PortableHost host;
    SetHost(&host);
    lRecordCount = kRecords;
    allocdatasetbitlists();
    for (int l : {7, 8, 9}) AllocBits(l, kRecords);
    InitSettings.iNameSearch = 0;
    createhistoryfile(nullptr);
    std::mt19937 rng(3);
    for (int e = 0; e < entries; ++e) {
        ClearBits(kBitsText, 0, kRecords - 1, 0);
        for (long i = 0; i < kRecords / 4; ++i) {
            long r = long(rng() % kRecords);
            SetBits(kBitsText, r, r);
        }
        addhistoryentry("bench", nullptr, kBitsText, 1, {{0, 0, "x"}});
    }
}

void BM_AddEntry(benchmark::State& st) {
    MakeHistory(100);
    for (auto _ : st) {
        st.PauseTiming();
        // Back to 100 entries, so each add lands at the same place.
        removehistoryentry(nullptr, 100);
        st.ResumeTiming();
        benchmark::DoNotOptimize(addhistoryentry("bench", nullptr, kBitsText, 1, {{0, 0, "x"}}));
    }
    deletehistoryfile(nullptr);
}

void BM_LoadEntry(benchmark::State& st) {
    MakeHistory(100);
    long hits = 0;
    for (auto _ : st) benchmark::DoNotOptimize(loadhistoryentry(nullptr, 50, kBitsText, 1, 1, &hits, nullptr));
    deletehistoryfile(nullptr);
}

void BM_Combine(benchmark::State& st) {
    MakeHistory(100);
    for (auto _ : st) benchmark::DoNotOptimize(evaluatecombination(nullptr, "1 OR 2 AND 3 NOT 4", 100));
    deletehistoryfile(nullptr);
}

}  // namespace

BENCHMARK(BM_AddEntry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadEntry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Combine)->Unit(benchmark::kMillisecond);
