// The counting sum against a loop that does one increment per cycle.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "dialogue/dialogue.h"

namespace {

void BM_somma(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(program::somma(0, n));
    state.SetItemsProcessed(state.iterations() * n);
}

// The reference: the same count with nothing else in the loop. The empty asm
// keeps the total in a register and the loop from being folded.
__attribute__((noinline)) std::uint32_t reference_count(std::uint32_t n) {
    std::uint32_t z = 0;
    for (std::uint32_t i = n; i != 0; --i) {
        ++z;
        asm volatile("" : "+r"(z));
    }
    return z;
}

void BM_reference(benchmark::State& state) {
    const auto n = static_cast<std::uint32_t>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(reference_count(n));
    state.SetItemsProcessed(state.iterations() * n);
}

// The ratio is somma's time over the reference's, at each size.
BENCHMARK(BM_somma)->Arg(1 << 20)->Arg(2147483647)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_reference)->Arg(1 << 20)->Arg(2147483647)->Unit(benchmark::kMillisecond);

}  // namespace
