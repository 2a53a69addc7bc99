// A program run as a whole process, start to exit, as the process
// benchmarks run it: standard input from a file, output thrown away, an
// empty environment. Set up once, run as often as needed.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <string>

class WholeProcess {
public:
    WholeProcess(const char* path, const char* input) : path_(path) {
        posix_spawn_file_actions_init(&files_);
        posix_spawn_file_actions_addopen(&files_, 0, input, O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&files_, 1, "/dev/null", O_WRONLY, 0);
    }
    ~WholeProcess() { posix_spawn_file_actions_destroy(&files_); }
    WholeProcess(const WholeProcess&) = delete;
    WholeProcess& operator=(const WholeProcess&) = delete;

    // True when the process ran and exited with status 0.
    bool run() {
        char* argv[] = {const_cast<char*>(path_), nullptr};
        char* envp[] = {nullptr};
        pid_t pid;
        int status = 0;
        return posix_spawn(&pid, path_, &files_, nullptr, argv, envp) == 0 && waitpid(pid, &status, 0) == pid &&
               WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    const char* path_;
    posix_spawn_file_actions_t files_;
};

// A dialogue's input whose first number comes after `blank_bytes` of
// " \t \r\n" repeated, written to `fd`; false when a write fails.
inline bool write_long_input(int fd, std::size_t blank_bytes) {
    std::string block;
    while (block.size() < 4096) block += " \t \r\n";
    for (std::size_t done = 0; done < blank_bytes; done += block.size())
        if (write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size())) return false;
    return write(fd, "3\r\n4\r\n\r\n", 8) == 8;
}
