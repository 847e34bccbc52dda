// Bit-list speed: combinations, counting and NextSetBit walks, beside a
// memcpy of the same number of bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "support/vubit.h"

using namespace qvx;

namespace {

// Lists 7 and 8 of `bits` bits, about one bit in `every` set.
void Fill(long bits, int every) {
    AllocBits(7, bits);
    AllocBits(8, bits);
    std::mt19937 rng(7);
    // Both ends of the range are inclusive, hence bits - 1, and the distribution needs bits to be
    // at least 1.
    std::uniform_int_distribution<long> pick(0, bits - 1);
    // The draws can hit the same bit twice, so n is an upper limit for the set bits. With 100000
    // bits and every = 10000 there are 10 draws; with every = 2 there are 50000, which leave
    // nearer 39 than 50 percent set.
    long n = every <= 1 ? bits : bits / every;
    if (every <= 1) {
        SetBits(7, 0, bits - 1);
    } else {
        for (long i = 0; i < n; ++i) {
            long b = pick(rng);
            SetBits(7, b, b);
        }
    }
    for (long i = 0; i < bits / 3; ++i) {
        long b = pick(rng);
        SetBits(8, b, b);
    }
}

void BM_Memcpy(benchmark::State& st) {
    // The argument is a number of bits, as in the other benchmarks, so 100000 becomes 12500 bytes.
    size_t bytes = size_t(st.range(0) / 8);
    std::vector<uint8_t> a(bytes, 0x5A), b(bytes);
    for (auto _ : st) {
        std::memcpy(b.data(), a.data(), bytes);
        // Together with ClobberMemory this makes the copied bytes count as used, so that the
        // compiler cannot drop the memcpy.
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(bytes));
}

template <void (*Op)(int, int)>
void BM_Combine(benchmark::State& st) {
    // The lists are filled once, before timing. Whatever Op leaves in them is the input of the
    // next iteration.
    Fill(long(st.range(0)), 2);
    for (auto _ : st) {
        Op(7, 8);
        benchmark::ClobberMemory();
    }
    // One list is counted per pass, not both operands, which keeps the rate comparable with
    // BM_Memcpy, where copied bytes also count once.
    st.SetBytesProcessed(int64_t(st.iterations()) * GetBitsSize(8));
}

void BM_CountBits(benchmark::State& st) {
    long bits = long(st.range(0));
    Fill(bits, 2);
    long n = 0;
    for (auto _ : st)
        benchmark::DoNotOptimize(n = CountBits(7, 0, bits - 1));
    st.SetBytesProcessed(int64_t(st.iterations()) * GetBitsSize(7));
    st.counters["set"] = double(n);
}

// Walks every set bit; range(1) = one bit in how many is set.
void BM_NextSetBitWalk(benchmark::State& st) {
    long bits = long(st.range(0));
    Fill(bits, int(st.range(1)));
    long hits = 0;
    for (auto _ : st) {
        hits = 0;
        // The walk goes on at i + 1 because a search from i would find the same bit again. A
        // negative result ends it.
        for (long i = NextSetBit(7, 0); i >= 0; i = NextSetBit(7, i + 1))
            ++hits;
        benchmark::DoNotOptimize(hits);
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * GetBitsSize(7));
    st.counters["hits"] = double(hits);
}

// The same walk through NextSetBits, 256 bits a call.
void BM_NextSetBitsWalk(benchmark::State& st) {
    long bits = long(st.range(0));
    Fill(bits, int(st.range(1)));
    long hits = 0;
    long buf[256];
    for (auto _ : st) {
        hits = 0;
        // Each call puts up to 256 set positions in buf, and the next one starts after the last of
        // them. If a call gives 3, 10 and 500, n is 3 and the walk resumes at 501; a count of 0
        // ends it.
        for (long n, i = 0; (n = NextSetBits(7, i, buf, 256)) > 0; i = buf[n - 1] + 1)
            hits += n;
        benchmark::DoNotOptimize(hits);
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * GetBitsSize(7));
    st.counters["hits"] = double(hits);
    // kIsRate divides the total of visited bits by the elapsed time and kInvert turns that into
    // seconds per bit. A billion bits in one second give 1e-9, which the console prints with an n
    // suffix.
    st.counters["ns_per_bit"] = benchmark::Counter(double(hits) * double(st.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_Memcpy)->Arg(100000)->Arg(10000000);
BENCHMARK_TEMPLATE(BM_Combine, ANDBITLISTS)->Arg(100000)->Arg(10000000);
BENCHMARK_TEMPLATE(BM_Combine, ORBITLISTS)->Arg(100000)->Arg(10000000);
BENCHMARK_TEMPLATE(BM_Combine, NOTBITLISTS)->Arg(100000)->Arg(10000000);
BENCHMARK(BM_CountBits)->Arg(100000)->Arg(10000000);
BENCHMARK(BM_NextSetBitWalk)
    ->Args({100000, 10000})->Args({100000, 2})
    ->Args({10000000, 100000})->Args({10000000, 1000})->Args({10000000, 2});
BENCHMARK(BM_NextSetBitsWalk)
    ->Args({100000, 10000})->Args({100000, 2})
    ->Args({10000000, 100000})->Args({10000000, 1000})->Args({10000000, 2});
