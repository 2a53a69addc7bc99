// A whole dialogue as a process, start to exit, on empty input, against a
// minimal static C program that writes the same bytes.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void run_process(benchmark::State& state, const char* path) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(path), nullptr};
    char* envp[] = {nullptr};
    for (auto _ : state) {
        pid_t pid;
        int status = 0;
        if (posix_spawn(&pid, path, &files, nullptr, argv, envp) != 0 || waitpid(pid, &status, 0) != pid ||
            !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("the process failed");
    }
    posix_spawn_file_actions_destroy(&files);
}

void BM_somma_process(benchmark::State& state) { run_process(state, SOMMA_EXE); }
void BM_reference_process(benchmark::State& state) { run_process(state, REFERENCE_EXE); }

BENCHMARK(BM_somma_process)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_reference_process)->Unit(benchmark::kMicrosecond);

}  // namespace
