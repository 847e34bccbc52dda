// The formatter over fixed-cell metrics: laying out a 100 KB record of mixed
// styles (aim: under 20 ms), laying it out again at another width, and
// repainting one screen of it (aim: under 2 ms). Two hostile shapes at 1 and
// 2 MB, whose times should stand near 1 to 2: many distinct unknown
// controls, and one word without blanks made of many style runs.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "platform/qvxsgml.h"
#include "platform/sgmlcell.h"
#include "formattertables.h"

namespace {

const qvxtools::FormatterTables& Tab() { return qvxbench::FormatterTables(); }

// A record as the composers write it: labelled blocks of text with styles,
// formulae, entities, highlighted terms and links, cut into 8000-byte chunks.
qvx::ListGlobal Record() {
    static const char* words[] = {"sodium", "chloride", "<b>bold</b>", "m.p.", "801&deg;C",
                                  "soluble", "in", "water", "the", "of", "C<d>6</d>H<d>6</d>",
                                  "<i>see</i>", "&alpha;-form", "<high>acid</high>", "ethanol",
                                  "<ht>L0001 link</ht>", "x<settab><u>2</u><backtab><d>3</d>",
                                  "<sm>dl</sm>-lactic", "<red>hazard</red>", "crystals"};
    std::mt19937 rng(11);
    std::string all;
    int field = 0;
    while (all.size() < 100000) {
        all += "<p><field=1>Field" + std::to_string(field++) + "  </field><data=14,1,14>";
        for (int w = 0; w < 60; ++w) {
            all += words[rng() % (sizeof words / sizeof *words)];
            all += ' ';
        }
        all += "</data>";
    }
    qvx::ListGlobal l;
    for (size_t pos = 0; pos < all.size();) {
        size_t n = std::min<size_t>(8000, all.size() - pos);
        size_t cut = all.rfind("<p>", pos + n);
        if (pos + n < all.size() && cut != std::string::npos && cut > pos) n = cut - pos;
        std::string chunk = all.substr(pos, n);
        qvx::QvxListGlobalAdd(nullptr, &l, qvx::kGhnd, 0, chunk.c_str(), 0);
        pos += n;
    }
    return l;
}

// Links become zero-width controls, as the program makes them.
int Callback(qvx::SgmlFormatContext* X, int code, void* params) {
    if (code == qvx::kSgmlCreate) {
        auto* p = static_cast<qvx::SgmlCreateParams*>(params);
        int32_t v[10] = {1, 0, p->userCode == 65 ? 0 : 1, p->userCode, 0, 0, 0, 0, 0, 0};
        int32_t data[5] = {};
        qvx::QvxSgmlAddUserControl(X, p->line, p->line->items.count, 3, v, sizeof data, data);
    }
    return 1;
}

qvx::SgmlFormatContext Context(int32_t width) {
    qvx::SgmlFormatContext X = Tab().Context(width, 600, std::make_shared<qvx::SgmlCellDevice>());
    X.userCallback = &Callback;
    return X;
}

void BM_Layout100K(benchmark::State& state) {
    qvx::ListGlobal L = Record();
    qvx::SgmlFormatContext X = Context(640);
    for (auto _ : state) {
        qvx::SgmlDocument D;
        benchmark::DoNotOptimize(qvx::QvxSgmlFormat(&X, &L, &D, nullptr));
        qvx::QvxSgmlFreeDocument(&X, &D);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 100000);
}
BENCHMARK(BM_Layout100K)->Unit(benchmark::kMillisecond);

void BM_Reformat100K(benchmark::State& state) {
    qvx::ListGlobal L = Record();
    qvx::SgmlFormatContext X = Context(640);
    qvx::SgmlDocument D;
    qvx::QvxSgmlFormat(&X, &L, &D, nullptr);
    int32_t widths[2] = {480, 800};
    int i = 0;
    for (auto _ : state) {
        X.formatRect.right = widths[i++ & 1];
        benchmark::DoNotOptimize(qvx::QvxSgmlReformat(&X, &D, &L, 0));
    }
}
BENCHMARK(BM_Reformat100K)->Unit(benchmark::kMillisecond);

void BM_PaintOneScreen(benchmark::State& state) {
    qvx::ListGlobal L = Record();
    qvx::SgmlFormatContext X = Context(640);
    qvx::SgmlDocument D;
    qvx::QvxSgmlFormat(&X, &L, &D, nullptr);
    int32_t top = D.height / 2;
    X.visibleRect = qvx::SgmlRect{0, top, 640, top + 600};
    for (auto _ : state) benchmark::DoNotOptimize(qvx::QvxSgmlPaint(&X, &D, &L, 0, 0));
}
BENCHMARK(BM_PaintOneScreen)->Unit(benchmark::kMicrosecond);

// The text cut into 8000-byte chunks, never inside a control.
qvx::ListGlobal Chunks(const std::string& all) {
    qvx::ListGlobal l;
    for (size_t pos = 0; pos < all.size();) {
        size_t n = std::min<size_t>(8000, all.size() - pos);
        size_t lt = all.rfind('<', pos + n - 1);
        if (pos + n < all.size() && lt != std::string::npos && lt > pos) n = lt - pos;
        std::string chunk = all.substr(pos, n);
        qvx::QvxListGlobalAdd(nullptr, &l, qvx::kGhnd, 0, chunk.c_str(), 0);
        pos += n;
    }
    return l;
}

void LayOut(benchmark::State& state, const std::string& all) {
    qvx::ListGlobal L = Chunks(all);
    qvx::SgmlFormatContext X = Context(640);
    for (auto _ : state) {
        qvx::SgmlDocument D;
        benchmark::DoNotOptimize(qvx::QvxSgmlFormat(&X, &L, &D, nullptr));
        qvx::QvxSgmlFreeDocument(&X, &D);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(all.size()));
}

void BM_DistinctUnknownControls(benchmark::State& state) {
    std::string all;
    for (long k = 0; all.size() < size_t(state.range(0)); ++k) all += "<zz" + std::to_string(k) + ">x ";
    LayOut(state, all);
}
BENCHMARK(BM_DistinctUnknownControls)->Arg(1 << 20)->Arg(2 << 20)->Unit(benchmark::kMillisecond);

void BM_OneWordOfStyleRuns(benchmark::State& state) {
    std::string all;
    while (all.size() < size_t(state.range(0))) all += "<b>ab</b>cd";
    LayOut(state, all);
}
BENCHMARK(BM_OneWordOfStyleRuns)->Arg(1 << 20)->Arg(2 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
