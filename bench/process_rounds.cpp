// Reading a long input as whole processes, against the floor of any reader:
// a process without any C library that reads the same bytes 256 at a time
// with bare system calls and looks at every byte with the program's own
// blank skipping. Each round runs the floor, then every other program, on
// the same input; each program's figure is the median of its per-round
// ratios to the floor. A virtual machine's speed drifts within seconds, and
// a ratio taken inside one round cancels it, where the ratio of two medians
// over a whole run does not. Pin it to one core (taskset -c N).
//
//   process_rounds [ROUNDS [MIB [PROGRAM...]]]
//
// ROUNDS (15) rounds on MIB (160) MiB of blanks and line ends before the
// first number; the programs after the floor: the same reads alone, the
// floor with each read one call down, the program, then any PROGRAM given
// (another build of it, say).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "whole_process.h"

namespace {

// Wall time of one run, in milliseconds.
double run_once(WholeProcess& process, const char* path) {
    const auto start = std::chrono::steady_clock::now();
    if (!process.run()) {
        std::fprintf(stderr, "%s failed\n", path);
        std::exit(2);
    }
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

double median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// A whole number of at least 1, or 0.
int count_of(const char* text) {
    char* end;
    const long n = std::strtol(text, &end, 10);
    return *end == '\0' && n >= 1 && n <= 100000 ? static_cast<int>(n) : 0;
}

char input_path[] = "/tmp/somma-rounds-XXXXXX";

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? count_of(argv[1]) : 15;
    const int mib = argc > 2 ? count_of(argv[2]) : 160;
    if (rounds == 0 || mib == 0) {
        std::fprintf(stderr, "usage: %s [ROUNDS [MIB [PROGRAM...]]]\n", argv[0]);
        return 2;
    }
    std::vector<std::string> paths = {SKIPPING_READER_EXE, READER_EXE, CALLED_READER_EXE, SOMMA_EXE};
    for (int i = 3; i < argc; ++i) paths.emplace_back(argv[i]);

    const int fd = mkstemp(input_path);
    if (fd < 0) {
        std::perror("process_rounds: a file for the input");
        return 2;
    }
    std::atexit([] { unlink(input_path); });
    const bool written = write_long_input(fd, static_cast<std::size_t>(mib) << 20);
    close(fd);
    if (!written) {
        std::perror("process_rounds: writing the input");
        return 2;
    }
    std::deque<WholeProcess> processes;
    for (const std::string& path : paths) processes.emplace_back(path.c_str(), input_path);
    std::vector<std::vector<double>> times(paths.size());
    for (int round = 0; round < rounds; ++round)
        for (std::size_t p = 0; p < paths.size(); ++p) times[p].push_back(run_once(processes[p], paths[p].c_str()));

    std::printf("%d rounds, %d MiB of blanks before the first number\n", rounds, mib);
    std::printf("%-60s %10s %8s\n", "program", "median ms", "/ floor");
    for (std::size_t p = 0; p < paths.size(); ++p) {
        std::vector<double> ratios;
        for (int round = 0; round < rounds; ++round) ratios.push_back(times[p][round] / times[0][round]);
        std::printf("%-60s %10.2f %8.3f\n", paths[p].c_str(), median(times[p]), median(ratios));
    }
}
