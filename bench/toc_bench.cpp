// TOC long names of 100,000 codes: building the long-name index when the
// TOC list opens, and a page of 50 display lines (each code looked up, its
// line read and composed), as the browse list draws one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/host_portable.h"
#include "textdb/toc.h"

namespace {

using namespace qvx;

// Measures the long-name lookup on a generated file of 100,000 lines. Data creates the file, the
// codes and the type lines on first use, outside the timed loops, and both benchmarks share them
// until the file is removed at exit. One benchmark attaches a new reader in each pass, the other
// keeps one reader and fetches runs of 50 neighbouring codes.
constexpr int kCodes = 100000;

struct LongNames {
    PortableHost host;
    std::string path;
    std::vector<std::string> codes, types;

    LongNames() {
        SetHost(&host);
        namespace fs = std::filesystem;
        path = (fs::temp_directory_path() / ("qvx-toc-bench-" + std::to_string(std::random_device()()) + ".LON")).string();
        std::mt19937 rng(27);
        std::string bytes;
        for (int i = 0; i < kCodes; ++i) {
            char code[8];
            // For i = 12345 this gives PB2345: 12345 % 6 = 3 picks P, 12345 / 10000 = 1 picks B.
            // The last five characters alone fix i, so no code repeats.
            std::snprintf(code, sizeof code, "%c%c%04d", "ABNPVX"[i % 6], 'A' + char(i / 10000), i % 10000);
            codes.push_back(code);
            bytes += std::string("    ") + code + "Long name <i>no.</i> ^e" + std::to_string(rng() % 1000) + " ~xof the entry\r\n";
        }
        // Six first letters by ten second letters, 60 lines, cover the leading pair of every code
        // made above.
        for (int t = 0; t < 6; ++t)
            for (int e = 0; e < 10; ++e) types.push_back(std::string(1, "ABNPVX"[t]) + char('A' + e) + "    Entry name");
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (f) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
    }
    ~LongNames() { std::remove(path.c_str()); }
};

LongNames& Data() {
    static LongNames d;
    return d;
}

void BM_TocIndexBuild(benchmark::State& state) {
    LongNames& d = Data();
    for (auto _ : state) {
        // A new object in each pass, so no index is left from the last one; opening the file and
        // destroying the object are timed too.
        TocLongNames names;
        names.Attach(nullptr, std::fopen(d.path.c_str(), "rb"));
        benchmark::DoNotOptimize(names.Entries().size());
    }
}
BENCHMARK(BM_TocIndexBuild)->Unit(benchmark::kMillisecond);

void BM_TocPageOfLongNames(benchmark::State& state) {
    LongNames& d = Data();
    TocLongNames names;
    names.Attach(nullptr, std::fopen(d.path.c_str(), "rb"));
    std::mt19937 rng(3);
    for (auto _ : state) {
        // At most 99,949, so the page of 50 stays inside codes.
        const size_t first = rng() % (d.codes.size() - 50);
        for (size_t i = first; i < first + 50; ++i) {
            std::string raw;
            if (names.Read(nullptr, d.codes[i], &raw) == 1) benchmark::DoNotOptimize(toclongnameline(d.codes[i], raw, d.types));
        }
    }
}
BENCHMARK(BM_TocPageOfLongNames)->Unit(benchmark::kMicrosecond);

}  // namespace
