// Skipping a long run of blanks and empty lines before a number, against a
// raw loop of 256-byte reads of the same input, from the same file.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/read.h"
#include "console/std_streams.h"

namespace {

// A file of `blank_bytes` of blanks and empty lines, then a number.
class InputFile {
public:
    explicit InputFile(std::size_t blank_bytes) {
        char name[] = "/tmp/somma-bench-XXXXXX";
        fd_ = mkstemp(name);
        unlink(name);
        std::string block;
        for (int i = 0; block.size() < 4096; ++i) block += i % 8 == 7 ? "\r\n" : "      \t ";
        for (std::size_t done = 0; done < blank_bytes; done += block.size())
            if (write(fd_, block.data(), block.size()) < 0) std::abort();
        if (write(fd_, "7\r\n", 3) != 3) std::abort();
    }
    ~InputFile() { close(fd_); }
    int rewound() const {
        lseek(fd_, 0, SEEK_SET);
        return fd_;
    }

private:
    int fd_;
};

void BM_read_number_after_blanks(benchmark::State& state) {
    const InputFile file(static_cast<std::size_t>(state.range(0)));
    sys::TextRec t;
    for (auto _ : state) {
        sys::OpenStdIO(t, sys::ModeInput, static_cast<sys::Handle>(file.rewound()));
        sys::InOutRes = 0;
        std::int32_t v = 0;
        sys::read_text_sint(t, v);
        if (v != 7) state.SkipWithError("wrong number");
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_raw_reads(benchmark::State& state) {
    const InputFile file(static_cast<std::size_t>(state.range(0)));
    unsigned char buffer[256];
    for (auto _ : state) {
        const int fd = file.rewound();
        unsigned sum = 0;
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) sum += buffer[n - 1];
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// 1 MiB to 64 MiB, doubling: bench/plot_reading.py draws the growth.
BENCHMARK(BM_read_number_after_blanks)->RangeMultiplier(2)->Range(1 << 20, 64 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_raw_reads)->RangeMultiplier(2)->Range(1 << 20, 64 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
