// POSIX backend of the platform layer.
//
// Descriptors stand in for handles, and errno values become Windows error
// numbers through the one table in errno_map.cpp. Interrupted calls are
// retried, and a call on a non-blocking descriptor that would block waits
// until the descriptor is ready: every transfer here is a blocking one.
#include "platform/platform.h"

#include <fcntl.h>
#include <link.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/posix/errno_map.h"

namespace platform {
namespace {

using posix::Direction;
using posix::windows_error_of;

std::uint32_t g_last_error = 0;

int fd_of(Handle h) { return static_cast<int>(h); }

// Blocks until the descriptor can take or give bytes, or has failed, which
// the retried call then reports. False, with errno set, when it cannot wait.
bool wait_ready(int fd, Direction direction) {
    pollfd p{fd, static_cast<short>(direction == Direction::read ? POLLIN : POLLOUT), 0};
    int r;
    do r = ::poll(&p, 1, -1);
    while (r < 0 && errno == EINTR);
    return r >= 0;
}

// One read or write, retried while interrupted or while a non-blocking
// descriptor is not ready: the count moved, or false with the error kept for
// last_error().
template <class Call>
bool transfer(int fd, Call call, Direction direction, std::uint32_t& done) {
    ssize_t n;
    for (;;) {
        n = call();
        if (n >= 0) break;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) break;
        if (!wait_ready(fd, direction)) break;
    }
    if (n < 0) {
        done = 0;
        g_last_error = windows_error_of(errno, direction);
        return false;
    }
    done = static_cast<std::uint32_t>(n);
    return true;
}

struct ModuleSearch {
    std::uintptr_t address;
    bool found = false;
    std::uintptr_t base = 0;
    const char* name = nullptr;
};

// dl_iterate_phdr callback: the module whose loaded segments hold the address.
int find_module(dl_phdr_info* info, std::size_t, void* data) {
    auto& search = *static_cast<ModuleSearch*>(data);
    bool holds = false;
    std::uintptr_t lowest = UINTPTR_MAX;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const auto& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD) continue;
        const std::uintptr_t start = info->dlpi_addr + ph.p_vaddr;
        if (search.address >= start && search.address - start < ph.p_memsz) holds = true;
        if (ph.p_vaddr < lowest) lowest = ph.p_vaddr;
    }
    if (!holds) return 0;
    search.found = true;
    search.base = info->dlpi_addr + lowest;  // the lowest segment, as the file places it, moved
    search.name = info->dlpi_name;
    return 1;
}

bool copy_path(const char* from, char* path, std::size_t capacity) {
    const std::size_t n = std::strlen(from);
    if (n + 1 > capacity) return false;
    std::memcpy(path, from, n + 1);
    return true;
}

}  // namespace

Handle get_std_handle(StdHandle which) {
    switch (which) {
    case StdHandle::Input: return STDIN_FILENO;
    case StdHandle::Output: return STDOUT_FILENO;
    case StdHandle::Error: return STDERR_FILENO;
    }
    return static_cast<Handle>(-1);
}

bool read_file(Handle h, void* buffer, std::uint32_t count, std::uint32_t& done) {
    return transfer(fd_of(h), [&] { return ::read(fd_of(h), buffer, count); }, Direction::read, done);
}

// As WriteFile on a file or pipe: the call returns when every byte is taken.
// A terminal or a socket may take part of a write at a time (a non-blocking
// one as much as it has room for); the rest is written after it, so a short
// count never reaches the runtime, where a console's count would be taken for
// characters and the rest dropped.
bool write_file(Handle h, const void* bytes, std::uint32_t count, std::uint32_t& done) {
    const auto* rest = static_cast<const std::uint8_t*>(bytes);
    std::uint32_t total = 0;
    while (total < count) {
        std::uint32_t n;
        if (!transfer(fd_of(h), [&] { return ::write(fd_of(h), rest + total, count - total); },
                      Direction::write, n)) {
            done = 0;
            return false;
        }
        if (n == 0) break;  // takes nothing and reports nothing: a short write
        total += n;
    }
    done = total;
    return true;
}

std::uint32_t last_error() { return g_last_error; }

bool is_console(Handle h) { return ::isatty(fd_of(h)) == 1; }

std::uint32_t console_output_code_page() { return 65001; }

void prepare_process() { std::signal(SIGPIPE, SIG_IGN); }

void exit_process(std::uint32_t status) { ::_exit(static_cast<int>(status)); }

bool module_of(std::uintptr_t address, std::uintptr_t& base, char* path, std::size_t capacity) {
    ModuleSearch search{address};
    dl_iterate_phdr(find_module, &search);
    if (!search.found) return false;
    base = search.base;
    // The main program has no name here; its file is /proc/self/exe.
    if (search.name == nullptr || search.name[0] == '\0') return executable_path(path, capacity);
    return copy_path(search.name, path, capacity);
}

bool executable_path(char* path, std::size_t capacity) {
    if (capacity == 0) return false;
    const ssize_t n = ::readlink("/proc/self/exe", path, capacity);
    if (n <= 0 || static_cast<std::size_t>(n) >= capacity) return false;
    path[n] = '\0';
    return true;
}

bool open_file(const char* path, Handle& h) {
    // Non-blocking, so that a FIFO without a writer does not hold the open;
    // whatever is not a regular file is refused below. (Reads of a regular
    // file never wait, with or without the flag.)
    int fd;
    do fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        g_last_error = windows_error_of(errno, Direction::read);
        return false;
    }
    // Only files, as on Windows, where a directory does not open this way.
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        g_last_error = win_error::access_denied;
        return false;
    }
    h = static_cast<Handle>(fd);
    return true;
}

bool seek_file(Handle h, std::uint32_t offset) {
    if (::lseek(fd_of(h), static_cast<off_t>(offset), SEEK_SET) < 0) {
        g_last_error = windows_error_of(errno, Direction::read);
        return false;
    }
    return true;
}

bool file_size(Handle h, std::uint64_t& size) {
    struct stat st;
    if (::fstat(fd_of(h), &st) != 0) {
        g_last_error = windows_error_of(errno, Direction::read);
        return false;
    }
    size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

void close_file(Handle h) { ::close(fd_of(h)); }

std::size_t directory_length(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? static_cast<std::size_t>(slash - path) + 1 : 0;
}

bool is_absolute_path(const char* path) { return path[0] == '/'; }

}  // namespace platform
