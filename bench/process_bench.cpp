// Whole processes, start to exit, against references without any C library
// that make the same system calls: a dialogue on empty input, and a dialogue
// whose first number comes after 16 MiB of blanks and line ends (the
// reference reads the same file with raw 256-byte reads; a second one also
// looks at every byte read with the program's blank skipping, the least any
// reader must add).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>

#include "whole_process.h"

namespace {

void run_process(benchmark::State& state, const char* path, const char* input) {
    WholeProcess process(path, input);
    for (auto _ : state)
        if (!process.run()) state.SkipWithError("the process failed");
}

// 16 MiB of " \t \r\n" repeated, then the answers; removed at exit.
char long_input_path[] = "/tmp/somma-bench-XXXXXX";

const char* long_input() {
    static const bool made = [] {
        const int fd = mkstemp(long_input_path);
        if (fd < 0 || !write_long_input(fd, 16u << 20)) std::abort();
        close(fd);
        std::atexit([] { unlink(long_input_path); });
        return true;
    }();
    return made ? long_input_path : nullptr;
}

void BM_somma_process(benchmark::State& state) { run_process(state, SOMMA_EXE, "/dev/null"); }
void BM_reference_process(benchmark::State& state) { run_process(state, REFERENCE_EXE, "/dev/null"); }
void BM_somma_reading_process(benchmark::State& state) { run_process(state, SOMMA_EXE, long_input()); }
void BM_reference_reading_process(benchmark::State& state) { run_process(state, READER_EXE, long_input()); }
void BM_skipping_reference_reading_process(benchmark::State& state) {
    run_process(state, SKIPPING_READER_EXE, long_input());
}

BENCHMARK(BM_somma_process)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_reference_process)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_somma_reading_process)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_reference_reading_process)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_skipping_reference_reading_process)->Unit(benchmark::kMillisecond);

}  // namespace
