// Term lookup and the postings reader on a generated 100,000-record data
// set: lookups per second and B-tree node reads per lookup.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "isam/lio.h"
#include "support/host_portable.h"
#include "textdb/lookup.h"
#include "textdb/postings.h"
#include "textdb/rowsyntax.h"
#include "tools/lib/dataset_index.h"

namespace {

using namespace qvx;

// The term list, the lookup settings and the hit bits all take this one number, so they stay in
// step.
constexpr int kRecords = 100000;

// The constructor writes the index files, and base is their common path without an extension; Run
// adds those of the tree and the postings. The host is a member because SetHost gets its address,
// so it has to live as long as the lookups run.
struct DataSet {
    std::string base;
    qvxtools::IndexBuildOptions o;
    std::vector<std::string> sample;
    PortableHost host;
    DataSet() {
        SetHost(&host);
        namespace fs = std::filesystem;
        fs::path dir = fs::temp_directory_path() / "qvx-lookup-bench";
        fs::create_directories(dir);
        base = (dir / "bench").string();
        o.ix.keySize = 16;
        o.ix.reverse = true;
        o.edition = 2;
        o.compressMethod = 3;
        o.direct = false;
        // A fixed seed gives the same terms on every run. It must not be 0, because shifts and
        // exclusive ors of 0 stay 0.
        uint32_t s = 12345;
        auto next = [&]() {
            s ^= s << 13;
            s ^= s >> 17;
            s ^= s << 5;
            return s;
        };
        std::vector<std::vector<std::string>> terms(kRecords);
        for (auto& r : terms)
            for (int i = 0; i < 3; ++i) {
                std::string w;
                // Lengths run from 3 to 12 and letters from A to T. The left-truncated lookup
                // relies on the lower bound: it cuts at w.size() - 3, which would wrap round for a
                // shorter word.
                int n = 3 + static_cast<int>(next() % 10);
                for (int k = 0; k < n; ++k) w += static_cast<char>('A' + next() % 20);
                r.push_back(w);
            }
        for (int i = 0; i < 64; ++i) sample.push_back(terms[next() % kRecords][0]);
        std::string err;
        if (!qvxtools::WriteIndexFiles(base, 0, o, terms, &err)) std::fprintf(stderr, "%s\n", err.c_str());
    }
};

DataSet& Data() {
    static DataSet d;
    return d;
}

void Run(benchmark::State& state, const char* treeExt, const char* postExt, int kind) {
    DataSet& d = Data();
    LioFile* tree = lioopen((d.base + treeExt).c_str(), 0);
    if (!tree) {
        state.SkipWithError("no tree");
        return;
    }
    PostingsInput in;
    in.Open(d.base + postExt);
    gLookupSettings = LookupSettings();
    gLookupSettings.edition = 2;
    gLookupSettings.recordCount = kRecords;
    PostingsLayout layout;
    layout.filler = true;
    layout.reverse = true;
    layout.indexKeySize = 16;
    // The character after the dot tells the file pairs apart: ".e00" gives 3, the method the index
    // was built with, and ".b00" gives 0.
    layout.compressed = postExt[1] == 'e' ? 3 : 0;
    PostingBits out;
    size_t i = 0;
    // Both counters are running totals; the values from before the loop are taken off at the end,
    // which leaves what the passes added.
    uint64_t steps0 = nLookupSteps, reads0 = LioDiscReads();
    long hits = 0;
    for (auto _ : state) {
        const std::string& w = d.sample[i++ % d.sample.size()];
        freequicklists();
        growquicklists(0);
        clearterminfo();
        setquickoperator(kOpAnd);
        std::string t;
        long n = 0;
        switch (kind) {
        case 0: t = w; lookupterm(t, d.o.ix, 0, &n, tree, 1, nullptr); break;
        // With CARBON as the sampled word this looks up "C*", and the left-truncated case looks up
        // "*BON".
        case 1: t = w.substr(0, 1) + "*"; lookupterm(t, d.o.ix, 0, &n, tree, 1, nullptr); break;
        case 2: t = "*" + w.substr(w.size() - 3); lookupterm(t, d.o.ix, 0, &n, tree, 1, nullptr); break;
        default: {
            startrangehit = 0;
            t = w.substr(0, 2);
            lookupterm(t, d.o.ix, kRelLower, &n, tree, 1, nullptr);
            // For CARBON the two ends are "CA" and "CAM", so the sampled word itself need not lie
            // between them. The postings are read once, after both lookups.
            std::string u = w.substr(0, 2) + "M";
            lookupterm(u, d.o.ix, kRelUpper, &n, tree, 1, nullptr);
        }
        }
        // The truncation flags are globals, copied again after each lookup because the same layout
        // object serves every pass.
        layout.bothTrunc = bBothTrunc != 0;
        layout.leftTrunc = bLeftTrunc != 0;
        out.Reset(kRecords);
        unravelquicklists(in, layout, 0, nullptr, out);
        hits += out.Count();
    }
    double lookups = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
    state.counters["steps/lookup"] = static_cast<double>(nLookupSteps - steps0) / lookups;
    state.counters["disc reads/lookup"] = static_cast<double>(LioDiscReads() - reads0) / lookups;
    state.counters["hits/lookup"] = static_cast<double>(hits) / lookups;
    lioclose(tree);
}

void BM_Exact(benchmark::State& s) { Run(s, ".a00", ".b00", 0); }
void BM_Truncated(benchmark::State& s) { Run(s, ".a00", ".b00", 1); }
void BM_LeftTruncated(benchmark::State& s) { Run(s, ".a00", ".b00", 2); }
void BM_Range(benchmark::State& s) { Run(s, ".a00", ".b00", 3); }
void BM_ExactCompressed(benchmark::State& s) { Run(s, ".d00", ".e00", 0); }
void BM_TruncatedCompressed(benchmark::State& s) { Run(s, ".d00", ".e00", 1); }

BENCHMARK(BM_Exact);
BENCHMARK(BM_Truncated);
BENCHMARK(BM_LeftTruncated);
BENCHMARK(BM_Range);
BENCHMARK(BM_ExactCompressed);
BENCHMARK(BM_TruncatedCompressed);

}  // namespace
