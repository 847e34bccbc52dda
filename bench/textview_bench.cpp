// Plain-text view feed: a record of 100 KB (about 2,000 lines of 50 bytes,
// every tenth with a highlighted term) from begin to end; aim: under 2 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "display/textfeed.h"
#include "display/textview.h"

using namespace qvx;

namespace {

void BM_FeedRecord(benchmark::State& state) {
    std::vector<std::string> lines;
    size_t bytes = 0;
    for (int i = 0; bytes < 100 * 1024; ++i) {
        std::string l = "Line " + std::to_string(i) + ": Benzene, C6H6; boiling point 80.1";
        l.resize(49, '.');
        l += '\r';
        bytes += l.size();
        lines.push_back(l);
    }
    textview = TextViewState{};
    settextcellmetrics(12, 0, 8);
    sizetextpage(800, 600, 16, 25, true);
    for (auto _ : state) {
        begintextfeed();
        for (size_t i = 0; i < lines.size(); ++i)
            feedtext(lines[i].c_str(), i % 10 ? -1 : 6, i % 10 ? -1 : 12);
        endtextfeed();
        benchmark::DoNotOptimize(textring.outy);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    freetextring();
}
BENCHMARK(BM_FeedRecord)->Unit(benchmark::kMicrosecond);

}  // namespace
