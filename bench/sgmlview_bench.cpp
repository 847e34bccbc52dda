// The record view over fixed-cell metrics with the program's user controls:
// formatting a 100 KB record with a link in every line (its hot spots made
// and split; aim: under 20 ms), formatting it again at another width, and
// finding the hot spot under the pointer (aim: well under a millisecond,
// at every mouse move).
#include <benchmark/benchmark.h>

#include <string>

#include "display/sgmluser.h"
#include "display/sgmlview.h"
#include "platform/sgmlcell.h"
#include "formattertables.h"

namespace {

const qvxtools::FormatterTables& Tab() { return qvxbench::FormatterTables(); }

// A view of a 100 KB record: cross-references among plain words, some
// wrapping over two rows.
struct View {
    qvx::SgmlViewData vd;
    std::string all;
    View() {
        for (int i = 0; all.size() < 100000; ++i) {
            all += "<p><data=4,1,4>Entry " + std::to_string(i) + " is related to ";
            all += "<ht>L" + std::to_string(10000 + i) + " the compound number " + std::to_string(i) +
                   "</ht> and dissolves in water, ethanol and ether.</data>";
        }
        NewLines();
        qvx::BindSgmlViewData(&vd, &vd);
        Width(640);
    }
    // The record's chunks, handed to the view.
    void NewLines() {
        qvx::ListGlobal l;
        for (size_t pos = 0; pos < all.size(); pos += 8000) {
            std::string chunk = all.substr(pos, 8000);
            qvx::QvxListGlobalAdd(nullptr, &l, qvx::kGhnd, 0, chunk.c_str(), 0);
        }
        qvx::SgmlViewNewLines(vd, &l);
    }
    ~View() {
        qvx::SgmlViewFree(vd);
        qvx::UnbindSgmlViewData(&vd);
    }
    void Width(int32_t w) {
        vd.context = Tab().Context(w, 600, std::make_shared<qvx::SgmlCellDevice>());
        vd.context.hWnd = &vd;
        vd.context.userCallback = qvx::SgmlUserCallback;
    }
};

void BM_FormatWithHotSpots(benchmark::State& state) {
    View v;
    for (auto _ : state) {
        state.PauseTiming();
        v.NewLines();
        state.ResumeTiming();
        qvx::SgmlViewFormat(v.vd);
    }
    state.counters["hotspots"] = double(v.vd.hotspots.size());
}

void BM_ReformatAtAnotherWidth(benchmark::State& state) {
    View v;
    qvx::SgmlViewFormat(v.vd);
    int32_t w = 640;
    for (auto _ : state) {
        w = w == 640 ? 500 : 640;
        v.vd.context.formatRect.right = w;
        qvx::SgmlViewFormat(v.vd);
        benchmark::DoNotOptimize(v.vd.hotspots.size());
    }
    state.counters["hotspots"] = double(v.vd.hotspots.size());
}

void BM_HotSpotUnderThePointer(benchmark::State& state) {
    View v;
    qvx::SgmlViewFormat(v.vd);
    int32_t y = 0;
    for (auto _ : state) {
        y = (y + 37) % (v.vd.document.height + 1);
        benchmark::DoNotOptimize(qvx::FindSgmlHotSpot(v.vd.hotspots, 300, y, 0, 0));
    }
}

}  // namespace

BENCHMARK(BM_FormatWithHotSpots)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReformatAtAnotherWidth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HotSpotUnderThePointer)->Unit(benchmark::kMicrosecond);
