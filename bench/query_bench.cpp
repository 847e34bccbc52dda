// Query-language queries on a generated data set of 100,000 records, run
// the way the query pane runs them (the database and indexes opened for
// each query, the answer numbered and copied to bit list 2). The time
// column is milliseconds per query.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "support/host_portable.h"
#include "support/vubit.h"
#include "textdb/querypane.h"
#include "textdb/zbtree.h"
#include "tools/lib/searchset.h"

namespace {

// The data set, built once and opened for every benchmark.
struct Opened {
    qvx::PortableHost host;
    std::string dir;
    bool ok = false;

    Opened() {
        qvx::SetHost(&host);
        namespace fs = std::filesystem;
        dir = (fs::temp_directory_path() / ("qvx-query-bench-" + std::to_string(std::random_device()()))).string();
        std::string error;
        qvxtools::SearchSet set = qvxtools::MakeSearchSet(2026, 100000);
        if (!qvxtools::BuildSearchSet(set, dir, &error)) {
            std::fprintf(stderr, "query_bench: %s\n", error.c_str());
            return;
        }
        ok = qvx::loadengineinit(dir + "/gen.ini") && qvx::opentextdataset();
    }
    ~Opened() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

Opened& DataSet() {
    static Opened o;
    return o;
}

void Query(benchmark::State& state, const char* text) {
    if (!DataSet().ok) {
        state.SkipWithError("the data set could not be built or opened");
        return;
    }
    // #1 of the nested query.
    qvx::ClearQueryResults();
    qvx::RunCmdLineQuery("NAME = BEN*");
    long hits = 0;
    for (auto _ : state) {
        if (!qvx::RunCmdLineQuery(text)) {
            state.SkipWithError("the query answered none");
            return;
        }
        hits = qvx::CountBits(qvx::kBitsText, 0, qvx::lRecordCount - 1);
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hits"] = double(hits);
}

}  // namespace

BENCHMARK_CAPTURE(Query, name_and_weight, "NAME = BEN* AND WT < 500")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Query, inner_wildcard_or_signed_range, "NAME = B*OL OR TEMP >= 100.5")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Query, inner_wildcard, "NAME = B*OL")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Query, signed_range, "TEMP >= 100.5")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Query, nested_with_previous, "(SYN = *NE OR CODE = K1?5) NOT FORM = C* AND #1")
    ->Unit(benchmark::kMillisecond);
