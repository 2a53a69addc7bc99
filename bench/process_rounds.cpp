// Whole processes in interleaved rounds: each round runs the reference, then
// every other program, on the same input; each program's figure is the
// median of its per-round ratios to the reference. A virtual machine's speed
// drifts within seconds, and a ratio taken inside one round cancels it,
// where the ratio of two medians over a whole run does not.
//
//   process_rounds ROUNDS INPUT REFERENCE PROGRAM...
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Wall time of one process, start to exit, in milliseconds.
double run_once(const char* path, const char* input) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, input, O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(path), nullptr};
    char* envp[] = {nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    int status = 0;
    if (posix_spawn(&pid, path, &files, nullptr, argv, envp) != 0 || waitpid(pid, &status, 0) != pid ||
        !WIFEXITED(status)) {
        std::fprintf(stderr, "%s failed\n", path);
        std::exit(2);
    }
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    posix_spawn_file_actions_destroy(&files);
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
    std::vector<std::vector<double>> times(programs);
    for (int round = 0; round < rounds; ++round)
        for (int p = 0; p < programs; ++p) times[p].push_back(run_once(argv[3 + p], input));
    std::printf("%-50s %10s %8s\n", "program", "median ms", "ratio");
    for (int p = 0; p < programs; ++p) {
        std::vector<double> ratios;
        for (int round = 0; round < rounds; ++round) ratios.push_back(times[p][round] / times[0][round]);
        std::printf("%-50s %10.2f %8.3f\n", argv[3 + p], median(times[p]), median(ratios));
    }
}
