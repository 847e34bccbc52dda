// The hit list over a generated data set of 100,000 records, every record a
// hit: opening it with the first page's titles, and opening it and going to
// the end with the last page's titles (as the dialog does for Home and End).
// The time column is milliseconds per opening.
#include <benchmark/benchmark.h>

#include "bench/genset.h"
#include "search/hitlist.h"
#include "support/vubit.h"
#include "textdb/hittitle.h"
#include "textdb/lookup.h"
#include "textdb/zbtree.h"

namespace {

constexpr int kPage = 20;

qvxbench::GeneratedSet& DataSet() {
    static qvxbench::GeneratedSet o("qvx-hitlist-bench");
    return o;
}

void Open(benchmark::State& state, bool toEnd) {
    if (!DataSet().ok) {
        state.SkipWithError("the data set could not be built or opened");
        return;
    }
    qvx::initsearchresult(qvx::kBitsSubset);
    qvx::HitListState s;
    qvx::DataSetHitTitles titles;
    for (auto _ : state) {
        if (!qvx::opentitlesource()) {
            state.SkipWithError("the titles cannot be read");
            return;
        }
        qvx::inithitlist(s, qvx::kBitsText, 0, qvx::lRecordCount, kPage);
        qvx::fillhitlistpage(s, titles);
        if (toEnd) {
            qvx::scrollhitlist(s, qvx::kHitBottom, 0);
            qvx::fillhitlistpage(s, titles);
        }
        benchmark::DoNotOptimize(s.page.back().title.data());
        qvx::closetitlesource();
    }
    state.counters["hits"] = double(s.lHits);
}

}  // namespace

BENCHMARK_CAPTURE(Open, first_page, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Open, to_the_end, true)->Unit(benchmark::kMillisecond);
