// The CRC-32 that checks a debug link's file, over 300 KB: more than the
// program's file in its debug package (89 KB from Debian 12).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "runtime/debug_file.h"

namespace {

void BM_crc32(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes(static_cast<std::size_t>(state.range(0)), 0x5A);
    for (auto _ : state)
        benchmark::DoNotOptimize(sys::crc32_update(0, bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_crc32)->Arg(300 << 10)->Unit(benchmark::kMillisecond);

}  // namespace
