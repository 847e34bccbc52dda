// Expansion throughput (bytes of output) on 1 MB of text, beside zlib's own
// uncompress of the same data.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/expand.h"
#include "support/huff.h"
#include "tools/lib/encode.h"

namespace {

using Bytes = std::vector<unsigned char>;

const Bytes& Text() {
    static const Bytes text = [] {
        // The degree sign is split from its C because C is a hexadecimal digit and would otherwise
        // be read as part of the escape.
        static const char* words[] = {"sodium", "chloride", "<b>", "</b>", "m.p.", "801", "\xB0" "C",
                                      "soluble", "in", "water", "the", "of", "and", "crystals",
                                      "<sub>2</sub>", "acid", "ethanol", "(", ")", ";", "\n"};
        std::mt19937 rng(7);
        Bytes t;
        while (t.size() < (1u << 20)) {
            std::string w = words[rng() % (sizeof words / sizeof *words)];
            t.insert(t.end(), w.begin(), w.end());
            t.push_back(' ');
        }
        // The last word usually runs past the limit; the cut leaves exactly 1048576 bytes.
        t.resize(1u << 20);
        return t;
    }();
    return text;
}

void Run(benchmark::State& state, const Bytes& stored, int method, const char* model) {
    // The buffer is declared outside the loop, so later iterations can reuse its memory. Its final
    // size also gives the output bytes for the throughput.
    Bytes out;
    for (auto _ : state) {
        if (!qvx::ExpandString(stored.data(), stored.size(), method, model, out))
            state.SkipWithError("expand failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}

void BM_ZlibUncompress(benchmark::State& state) {
    Bytes framed = qvxtools::EncodeMethod4(Text());
    Bytes out(Text().size());
    for (auto _ : state) {
        // uncompress reads len as the room available and overwrites it with the size produced, so
        // it is set afresh for each call.
        uLongf len = uLongf(out.size());
        // The zlib stream begins 8 bytes into the encoded data, so both the pointer and the length
        // leave those bytes out.
        if (uncompress(out.data(), &len, framed.data() + 8, uLong(framed.size() - 8)) != Z_OK)
            state.SkipWithError("uncompress failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_ZlibUncompress);

// The text is encoded as an argument, before Run starts its loop, so only expansion is timed.
void BM_Method4(benchmark::State& state) { Run(state, qvxtools::EncodeMethod4(Text()), 4, ""); }
BENCHMARK(BM_Method4);

void BM_Method3(benchmark::State& state) { Run(state, qvxtools::EncodeMethod3(Text()), 3, ""); }
BENCHMARK(BM_Method3);

void BM_Method2(benchmark::State& state) {
    // Only the first 65535 bytes are used here. The rate stays comparable, as Run counts the bytes
    // it really expanded.
    Bytes part(Text().begin(), Text().begin() + 65535);
    Run(state, qvxtools::EncodeMethod2(part), 2, "");
}
BENCHMARK(BM_Method2);

// The model written to a fresh folder; `text` Huffman-coded with it into
// `stored`. Returns the folder (removed by the caller).
std::filesystem::path HuffmanSetUp(const Bytes& text, Bytes& stored) {
    namespace fs = std::filesystem;
    // Both Huffman benchmarks use this one folder name. They run one after the other, and each
    // removes the folder when it is done.
    fs::path dir = fs::temp_directory_path() / "qvx-expand-bench";
    fs::create_directories(dir);
    // The model comes from the whole text, not from the part to be coded, so a 300-byte record is
    // coded with the statistics of the full megabyte.
    Bytes model = qvxtools::BuildHuffmanModel(Text());
    std::FILE* f = std::fopen((dir / "comptext.dat").string().c_str(), "wb");
    std::fwrite(model.data(), 1, model.size(), f);
    // Closing writes out the buffered bytes, which must be on disk before the model is loaded from
    // this folder.
    std::fclose(f);
    qvx::SetExpandModelDir(dir.string());
    qvxtools::HuffmanEncode(model, text, stored);
    return dir;
}

void BM_Huffman(benchmark::State& state) {
    Bytes stored;
    std::filesystem::path dir = HuffmanSetUp(Text(), stored);
    // The name must match the file written by HuffmanSetUp, since expansion looks the model up by
    // folder and name.
    Run(state, stored, 1, "comptext.dat");
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Huffman);

// One record of a few hundred bytes: what laying out a record expands.
void BM_HuffmanRecord(benchmark::State& state) {
    Bytes stored;
    // The copy covers the first 300 bytes, so the fixed cost of a call weighs far more than in
    // BM_Huffman.
    std::filesystem::path dir = HuffmanSetUp(Bytes(Text().begin(), Text().begin() + 300), stored);
    Run(state, stored, 1, "comptext.dat");
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HuffmanRecord);

}  // namespace
