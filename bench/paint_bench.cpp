// Painting caffeine and a generated structure of 100 atoms (fused rings,
// labels, charges, wedges, a text item) over a canvas that draws nothing,
// and over the recording canvas. Aim: under 0.1 ms a paint.
#include <benchmark/benchmark.h>

#include "bench/paintset.h"
#include "structures/struccanvas.h"

namespace {

template <class Canvas>
void Paint(benchmark::State& state, const qvx::ConnectionTable& ct) {
    if (!qvxbench::Drawings().ok) {
        state.SkipWithError("no drawings");
        return;
    }
    Canvas c;
    for (auto _ : state) {
        qvx::paintstructure(ct, c, 0, 0);
        benchmark::ClobberMemory();
    }
}

void BM_PaintCaffeineNull(benchmark::State& s) { Paint<qvx::NullCanvas>(s, qvxbench::Drawings().caffeine); }
void BM_PaintFusedNull(benchmark::State& s) { Paint<qvx::NullCanvas>(s, qvxbench::Drawings().fused); }
void BM_PaintFusedClipped(benchmark::State& state) {
    qvx::NullCanvas c;
    for (auto _ : state) qvx::paintstructure(qvxbench::Drawings().fused, c, 1, 1);
}
void BM_PaintFusedRecorded(benchmark::State& state) {
    qvx::RecordingCanvas c;
    for (auto _ : state) {
        c.Clear();
        qvx::paintstructure(qvxbench::Drawings().fused, c, 0, 0);
    }
}

BENCHMARK(BM_PaintCaffeineNull)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintFusedNull)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintFusedClipped)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintFusedRecorded)->Unit(benchmark::kMicrosecond);

}  // namespace
