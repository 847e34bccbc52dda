// Searches on a generated data set of 100,000 records: one-row searches (an
// exact name, "BENZ*", a weight range) and a three-row combination, row by
// row (range rewrite, runsearchline per row, each folded by its connector);
// and the three rows through the search run, from Search to the counts shown.
// The time column is milliseconds per search, items per second searches per
// second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/genset.h"
#include "search/searchrun.h"
#include "support/vubit.h"
#include "textdb/rowsearch.h"
#include "textdb/zbtree.h"

namespace {

struct Row {
    int connector;
    const char* caption;
    const char* text;
};

qvxbench::GeneratedSet& DataSet() {
    static qvxbench::GeneratedSet o("qvx-search-bench");
    return o;
}

int RowOf(const char* caption) {
    const qvx::FieldTable& t = qvx::SearchFields[qvx::nCurrentSlave];
    for (int r = 0; r < t.nRows; ++r)
        if (std::string(t.aRows[r].szLabel).rfind(caption, 0) == 0) return r + 1;
    return 0;
}

void Search(benchmark::State& state, std::vector<Row> rows) {
    if (!DataSet().ok) {
        state.SkipWithError("the data set could not be built or opened");
        return;
    }
    std::vector<int> numbers;
    for (const Row& r : rows) numbers.push_back(RowOf(r.caption));
    long hits = 0;
    for (auto _ : state) {
        qvx::AllocBits(2, qvx::lRecordCount);
        qvx::CopyBits(2, qvx::GetBitsHandle(0), 1);
        for (size_t i = 0; i < rows.size(); ++i) {
            std::string text = qvx::rewriteranges(nullptr, rows[i].text);
            if (qvx::runsearchline(nullptr, text, numbers[i], rows[i].connector, &hits, 0, 0) < 0) {
                state.SkipWithError("a row failed");
                return;
            }
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hits"] = double(hits);
}

// What the screen shows: every count as text, the way the Windows view
// formats and sets them.
class ShownCounts : public qvx::SearchView {
public:
    void rowhits(int, const std::string& text) override { shown += text.size(); }
    void settotal(const std::string& text) override { shown += text.size(); }
    size_t shown = 0;
};

void SearchRun(benchmark::State& state, std::vector<Row> rows) {
    if (!DataSet().ok) {
        state.SkipWithError("the data set could not be built or opened");
        return;
    }
    qvx::SearchInput input;
    for (const Row& r : rows) input.rows.push_back({RowOf(r.caption) - 1, r.connector, r.text});
    ShownCounts view;
    qvx::SearchLinks links;
    links.view = &view;
    for (auto _ : state) {
        if (qvx::runsearch(input, links) != qvx::kSearchDone) {
            state.SkipWithError("the search found no result");
            return;
        }
        benchmark::DoNotOptimize(view.shown);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hits"] = double(qvx::CountBits(2, 0, qvx::lRecordCount - 1));
}

}  // namespace

BENCHMARK_CAPTURE(Search, exact_name, {{0, "Name", "BENZOL"}})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, truncated_BENZ, {{0, "Name", "BENZ*"}})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, weight_range, {{0, "Weight", "100 - 300"}})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, any_name_left_truncated, {{0, "Any name", "*NOL"}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, three_rows,
                  {{0, "Name", "BEN* OR TOL*"}, {0, "Weight", "100 - 300"}, {2, "Code", "K1*"}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchRun, three_rows,
                  {{0, "Name", "BEN* OR TOL*"}, {0, "Weight", "100 - 300"}, {2, "Code", "K1*"}})
    ->Unit(benchmark::kMillisecond);
