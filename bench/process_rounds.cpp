// Whole processes in interleaved rounds: each round runs the reference, then
// every other program, on the same input; each program's figure is the
// median of its per-round ratios to the reference. A virtual machine's speed
// drifts within seconds, and a ratio taken inside one round cancels it,
// where the ratio of two medians over a whole run does not.
//
//   process_rounds ROUNDS INPUT REFERENCE PROGRAM...
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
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

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5 || std::atoi(argv[1]) < 1) {
        std::fprintf(stderr, "usage: %s ROUNDS INPUT REFERENCE PROGRAM...\n", argv[0]);
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    const char* input = argv[2];
    const int programs = argc - 3;  // the reference first
    std::deque<WholeProcess> processes;
    for (int p = 0; p < programs; ++p) processes.emplace_back(argv[3 + p], input);
    std::vector<std::vector<double>> times(programs);
    for (int round = 0; round < rounds; ++round)
        for (int p = 0; p < programs; ++p) times[p].push_back(run_once(processes[p], argv[3 + p]));
    std::printf("%-50s %10s %8s\n", "program", "median ms", "ratio");
    for (int p = 0; p < programs; ++p) {
        std::vector<double> ratios;
        for (int round = 0; round < rounds; ++round) ratios.push_back(times[p][round] / times[0][round]);
        std::printf("%-50s %10.2f %8.3f\n", argv[3 + p], median(times[p]), median(ratios));
    }
}
