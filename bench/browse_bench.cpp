// Browse lists of 100,000 terms (chemical names by their name key, and
// signed decimals): a typed term found and the 50 lines of its page read,
// as the browse dialog does for every change of its position edit; and a
// thumb drag over the whole list.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "search/browselist.h"
#include "support/host_portable.h"
#include "textdb/browse.h"
#include "tools/lib/dataset_browse.h"

namespace {

using namespace qvx;

constexpr int kTerms = 100000;

struct Lists {
    // The host is declared first, so it is destroyed after the other members and outlasts the
    // set-up that runs with it.
    PortableHost host;
    std::string dir;
    BrowseSettings names, numbers;
    std::vector<std::string> typedNames, typedNumbers;

    Lists() {
        SetHost(&host);
        namespace fs = std::filesystem;
        // The random suffix keeps the folders of two runs at the same time apart.
        dir = (fs::temp_directory_path() / ("qvx-browse-bench-" + std::to_string(std::random_device()()))).string();
        fs::create_directories(dir);
        std::mt19937 rng(25);
        const char* const syllables[] = {"meth", "eth", "prop", "but", "benz", "phen", "ol", "an", "yl", "ene", "ic"};
        std::vector<qvxtools::BrowseEntry> a, b;
        for (int i = 0; i < kTerms; ++i) {
            // The prefix has a fixed length of four characters, such as "3,7-", and the typed
            // terms below rely on that.
            std::string w = std::to_string(1 + rng() % 9) + "," + std::to_string(1 + rng() % 9) + "-";
            for (int k = 0, n = 2 + int(rng() % 5); k < n; ++k) w += syllables[rng() % 11];
            // The running number makes each name distinct, even when the random syllables repeat.
            w += " " + std::to_string(i);
            a.push_back({w, w, 1 + uint32_t(rng() % 50), ""});
            char v[32];
            // The cast to signed long comes before the subtraction, so the result can go below
            // zero. A draw of 0 gives -50000.00 and the largest draw, 9999999, gives 49999.99.
            std::snprintf(v, sizeof v, "%.2f", (long(rng() % 10000000) - 5000000) / 100.0);
            b.push_back({v, v, 1, ""});
            // Multiples of 997 below 100000 give 101 typed terms for each list. A name loses its
            // prefix and keeps six characters, so "3,7-methbut 997" is typed as "methbu"; a
            // decimal is typed whole.
            if (i % 997 == 0) typedNames.push_back(w.substr(4, 6)), typedNumbers.push_back(v);
        }
        names = Make(a, 2, {}, "n");
        KeyIndex signedDecimals;
        signedDecimals.type = 4 | 1;
        signedDecimals.param = 2;
        // The offset equals the size of the lowest generated value, -50000.00, so adding it leaves
        // no value below zero.
        signedDecimals.signedOffset = 50000;
        numbers = Make(b, 0, signedDecimals, "d");
    }
    ~Lists() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    BrowseSettings Make(std::vector<qvxtools::BrowseEntry>& entries, int method, const KeyIndex& number,
                        const std::string& name) {
        BrowseSettings s;
        s.key.keySize = 40;
        s.key.method = method;
        s.key.number = number;
        s.flatPath = dir + "/" + name + ".w00";
        s.treePath = dir + "/" + name + ".v00";
        // Sorting uses the key settings, so they must be complete by now. It also reorders the
        // caller's vector, which is passed by reference.
        qvxtools::SortBrowseEntries(entries, s.key);
        // For decimals the text is replaced by the key only after the sort, so it takes the key as
        // sorting left it.
        if (number.Decimal())
            for (qvxtools::BrowseEntry& e : entries) e.text = e.key;
        qvxtools::BrowseFileSpec spec;
        spec.key = s.key;
        std::string error;
        // A failed write is only printed and the settings are still returned; the benchmarks then
        // find out when they open the list.
        if (!qvxtools::WriteBrowseFiles(s.flatPath, s.treePath, spec, entries, &error))
            std::fprintf(stderr, "browse_bench: %s\n", error.c_str());
        return s;
    }
};

Lists& Data() {
    // The lists are built on first use and shared by the three benchmarks. The destructor removes
    // the folder at program exit.
    static Lists l;
    return l;
}

void FindAndPage(benchmark::State& state, const BrowseSettings& s, const std::vector<std::string>& typed) {
    BrowseListFiles list;
    if (!list.Open(s)) {
        state.SkipWithError("the list does not open");
        return;
    }
    size_t i = 0;
    for (auto _ : state) {
        // The result of Find less one is the top line of the page, counted from 0. The typed terms
        // are taken in turn, starting again after the last.
        int32_t t = list.Find(typed[i++ % typed.size()]) - 1;
        if (t > kTerms - 50) t = kTerms - 50;
        for (int line = 0; line < 50; ++line) benchmark::DoNotOptimize(list.Line(t + line, line));
    }
}

// Data() is evaluated before the timed loop starts, so building the files is not part of the
// measured time.
void BM_FindAndPageOfNames(benchmark::State& state) { FindAndPage(state, Data().names, Data().typedNames); }
void BM_FindAndPageOfDecimals(benchmark::State& state) { FindAndPage(state, Data().numbers, Data().typedNumbers); }

// The virtual list over the same file: a thumb drag redraws a 50-line page.
void BM_ThumbDrag(benchmark::State& state) {
    BrowseListFiles list;
    if (!list.Open(Data().names)) {
        state.SkipWithError("the list does not open");
        return;
    }
    // The source refers to the list, and the virtual list to the source and the box. This order of
    // declaration destroys each user before what it uses.
    BrowseFilesSource source(list);
    MemoryListBox box;
    VirtualBrowseList v(source, box);
    v.Init(50);
    v.Fill();
    int p = 1;
    for (auto _ : state) {
        v.Scroll(kScrollThumbTrack, p);
        // The position runs from 1 to 499 and then returns to 1, since 499 % 499 + 1 is 1.
        // Consecutive iterations therefore drag to different places.
        p = p % 499 + 1;
    }
}

BENCHMARK(BM_FindAndPageOfNames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindAndPageOfDecimals)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThumbDrag)->Unit(benchmark::kMicrosecond);

}  // namespace
