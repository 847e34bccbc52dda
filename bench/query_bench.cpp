// Query-language queries on a generated data set of 100,000 records, run
// the way the query pane runs them (the database and indexes opened for
// each query, the answer numbered and copied to bit list 2). The time
// column is milliseconds per query.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/genset.h"
#include "support/vubit.h"
#include "textdb/querypane.h"
#include "textdb/zbtree.h"

namespace {

qvxbench::GeneratedSet& DataSet() {
    static qvxbench::GeneratedSet o("qvx-query-bench");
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
