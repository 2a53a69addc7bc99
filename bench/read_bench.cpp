// Skipping a long run of blanks and empty lines before a number, against the
// floor of any reader of the same file: 256-byte reads made as bare system
// calls, in the loop itself, each buffer looked at by the program's own
// blank skipping.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/io_result.h"
#include "syscall_linux.h"
#include "console/read.h"
#include "console/skip_blanks.h"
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

void BM_floor_reads(benchmark::State& state) {
    const InputFile file(static_cast<std::size_t>(state.range(0)));
    alignas(64) std::uint8_t buffer[256];
    for (auto _ : state) {
        const long fd = file.rewound();
        std::int32_t stops = 0;
        for (long n; (n = platform::linux_kernel::call(SYS_read, fd, reinterpret_cast<long>(buffer), sizeof buffer)) > 0;)
            stops += sys::skip_blanks(buffer, 0, static_cast<std::int32_t>(n));
        benchmark::DoNotOptimize(stops);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// 1 MiB to 64 MiB, doubling: bench/plot_reading.py draws the growth.
BENCHMARK(BM_read_number_after_blanks)->RangeMultiplier(2)->Range(1 << 20, 64 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_floor_reads)->RangeMultiplier(2)->Range(1 << 20, 64 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
