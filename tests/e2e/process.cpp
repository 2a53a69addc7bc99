/*
 * Runs the built program as a child process, natively or through an emulator, and collects what
 * the tests check: its output, exit status and peak memory. Child::start forks and puts the given
 * descriptors at 0, 1 and 2, while start_on_terminal gives the child a pseudo-terminal instead.
 * run_with_input goes through the whole path: pipes, start, write, then collect, which reads to
 * the end before it waits. A caller working with the pipes directly must close its own copies of
 * the child's ends, or end of file will not arrive. Shell commands, temporary directories and
 * symbol lookup serve the tests that inspect or alter the image.
 */
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace e2e {

const char* program_path() { return SOMMA_EXE; }
// An empty string means that the program is executed directly.
const char* emulator() { return SOMMA_EMULATOR; }
const char* const OBJCOPY = SOMMA_OBJCOPY;
const char* const OBJDUMP = SOMMA_OBJDUMP;
const char* const STRIP = SOMMA_STRIP;
const char* const ADDR2LINE = SOMMA_ADDR2LINE;
const char* const NM = SOMMA_NM;
const char* const PROGRAM_BUILD_TYPE = SOMMA_PROGRAM_BUILD_TYPE;
const char* const SOURCE_NAME_PREFIX = SOMMA_SOURCE_NAME_PREFIX;

// A file that cannot be read leaves the zeros in place and counts as no Windows program.
bool windows_program() {
    std::ifstream in(program_path(), std::ios::binary);
    char magic[2] = {};
    in.read(magic, 2);
    return magic[0] == 'M' && magic[1] == 'Z';
}

std::string program_name() {
    const std::string p = program_path();
    // Without a slash, npos + 1 wraps to 0 and the whole path is the name.
    return p.substr(p.find_last_of('/') + 1);
}

namespace {

// The directory changes before the exec, so a relative program path is resolved from the new one.
// An ignored signal stays ignored across exec, hence the reset of SIGPIPE. Failures leave through
// _exit, which skips the exit handlers and stdio buffers copied from the tests: 126 for the
// directory, 127 for the exec.
[[noreturn]] void exec_program(const std::string& program = program_path(), const std::string& directory = "") {
    if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
    signal(SIGPIPE, SIG_DFL);  // as a shell starts it; the tests ignore it
    if (emulator()[0] != '\0')
        execl(emulator(), emulator(), program.c_str(), static_cast<char*>(nullptr));
    else
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

// Places `fd` at `target` in the child, or leaves `target` closed for -1.
void place_fd(int fd, int target) {
    // dup2 clears close-on-exec on the new descriptor, but does nothing when both numbers are
    // equal, so that case clears the flag itself.
    if (fd < 0)
        close(target);
    else if (fd != target)
        dup2(fd, target);
    else
        fcntl(fd, F_SETFD, 0);
}

}  // namespace

Child Child::start(int in, int out, int err, const std::string& program, const std::string& directory,
                   void (*before_exec)()) {
    // Keep the targets free of the descriptors being placed.
    const int moved[3] = {in < 0 ? -1 : fcntl(in, F_DUPFD_CLOEXEC, 10),
                          out < 0 ? -1 : fcntl(out, F_DUPFD_CLOEXEC, 10),
                          err < 0 ? -1 : fcntl(err, F_DUPFD_CLOEXEC, 10)};
    Child c;
    c.pid_ = fork();
    if (c.pid_ < 0) throw std::runtime_error("fork failed");
    if (c.pid_ == 0) {
        // The sources lie at 10 or above, so filling 0 cannot overwrite the one meant for 1 or 2.
        for (int i = 0; i < 3; ++i) place_fd(moved[i], i);
        if (before_exec) before_exec();
        exec_program(program, directory);
    }
    // An output duplicate left open here would keep the reader from seeing end of file after the
    // child exits.
    for (int fd : moved)
        if (fd >= 0) close(fd);
    return c;
}

Child Child::start_on_terminal() {
    Child c;
    c.master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (c.master_ < 0 || grantpt(c.master_) != 0 || unlockpt(c.master_) != 0)
        throw std::runtime_error("no pseudo-terminal");
    const std::string slave = ptsname(c.master_);
    c.pid_ = fork();
    if (c.pid_ < 0) throw std::runtime_error("fork failed");
    if (c.pid_ == 0) {
        // Only a session leader without a terminal can acquire one by opening it, so this comes
        // before the open.
        setsid();
        const int fd = open(slave.c_str(), O_RDWR);  // becomes the controlling terminal
        if (fd < 0) _exit(126);
        for (int i = 0; i < 3; ++i) dup2(fd, i);
        if (fd > 2) close(fd);
        exec_program();
    }
    return c;
}


void Child::ended(int wait_status, long max_rss_kb) {
    // Death by a signal is reported as a shell does: SIGKILL, 9, gives 137.
    status_ = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    max_rss_kb_ = max_rss_kb;
}

// Polls every 5 ms, because wait4 has no time limit of its own. A child past the limit is killed
// and reaped, and the result is empty. A status already stored, by running() too, is returned
// without waiting for a pid that is gone.
std::optional<int> Child::wait(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!status_) {
        int st = 0;
        rusage usage{};
        const pid_t r = wait4(pid_, &st, WNOHANG, &usage);
        if (r == pid_) {
            ended(st, usage.ru_maxrss);
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &st, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(5ms);
    }
    if (master_ >= 0) {
        close(master_);
        master_ = -1;
    }
    return status_;
}

bool Child::running() {
    if (status_) return false;
    int st = 0;
    rusage usage{};
    if (wait4(pid_, &st, WNOHANG, &usage) != pid_) return true;
    // This call has reaped the child, so its status must be kept for wait().
    ended(st, usage.ru_maxrss);
    return false;
}

std::string read_until(int fd, const std::string& needle, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string got;
    // The search covers everything read so far, so a needle split between two reads is found. The
    // result may run past the needle, or lack it at the time limit or end of file.
    while (needle.empty() || got.find(needle) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char buf[4096];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;  // end of file; on a terminal, EIO once the program is gone
        got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
}

std::string read_all(int fd, std::chrono::milliseconds limit) { return read_until(fd, "", limit); }

// A program that stops early closes its input: writing to it must fail
// quietly, not kill the tests.
const bool sigpipe_ignored = [] { return signal(SIGPIPE, SIG_IGN) != SIG_ERR; }();

void write_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EPIPE) return;  // the program has gone
        if (n <= 0) throw std::runtime_error("write to the program failed");
        done += static_cast<std::size_t>(n);
    }
}

Pipe::Pipe() {
    int fds[2];
    // Without close-on-exec the child would inherit the write end of its own input and never see
    // it end.
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    read = fds[0];
    write = fds[1];
}
void Pipe::close_read() {
    if (read >= 0) close(read);
    read = -1;
}
void Pipe::close_write() {
    if (write >= 0) close(write);
    write = -1;
}
Pipe::~Pipe() {
    close_read();
    close_write();
}

namespace {

// Output is read before the wait, since a child blocked on a full pipe would not exit.
Result collect(Child& c, Pipe& out, Pipe& err) {
    out.close_write();
    err.close_write();
    Result r;
    r.out = read_all(out.read);
    r.err = read_all(err.read, 1s);
    r.status = c.wait();
    return r;
}

}  // namespace

Result run_with_input(const std::string& input, const std::string& program, const std::string& directory) {
    Pipe in, out, err;
    Child c = Child::start(in.read, out.write, err.write, program, directory);
    in.close_read();
    write_all(in.write, input);
    in.close_write();
    return collect(c, out, err);
}

// The child gets a duplicate; `fd` stays open and remains the caller's to close.
Result run_with_stdin(int fd) {
    Pipe out, err;
    Child c = Child::start(fd, out.write, err.write);
    return collect(c, out, err);
}

// With the name at 0x1000, an alias also at 0x1000 and the next symbol at 0x1040, the alias is
// passed over and the size is 0x40.
Range symbol_range(const std::string& name) {
    // Sorted by address: a symbol reaches up to the next one, in every format.
    std::istringstream listing(shell(std::string(NM) + " -C -n --defined-only " + program_path()));
    Range r;
    bool found = false;
    for (std::string line; std::getline(listing, line);) {
        std::istringstream in(line);
        std::string addr, type, rest;
        in >> addr >> type;
        // Takes the rest of the line, as demangled names can contain spaces.
        std::getline(in, rest);
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        const unsigned long at = std::stoul(addr, nullptr, 16);
        if (found && at > r.start) {
            r.size = at - r.start;
            break;
        }
        if (rest == name) {
            r.start = at;
            found = true;
        }
    }
    return r;
}

}  // namespace e2e

namespace e2e {

std::string shell(const std::string& command, int* status) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) throw std::runtime_error("cannot run " + command);
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int st = pclose(p);
    // A command's failure shows only in `status`, with -1 if the shell did not exit normally.
    if (status) *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return out;
}

TempDir::TempDir() {
    // A writable array, because mkdtemp replaces the X's in place.
    char name[] = "/tmp/somma-e2e-XXXXXX";
    if (!mkdtemp(name)) throw std::runtime_error("mkdtemp failed");
    path = name;
}

TempDir::~TempDir() { shell("rm -rf '" + path + "'"); }

}  // namespace e2e
