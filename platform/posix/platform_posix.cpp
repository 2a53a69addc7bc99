// POSIX backend of the platform layer.
//
// Descriptors stand in for handles, and errno values become Windows error
// numbers through the one table in errno_map.cpp. Interrupted calls are
// retried; nothing else is.
#include "platform/platform.h"

#include <cerrno>
#include <unistd.h>

#include "platform/posix/errno_map.h"

namespace platform {
namespace {

using posix::Direction;
using posix::windows_error_of;

std::uint32_t g_last_error = 0;

int fd_of(Handle h) { return static_cast<int>(h); }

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
    ssize_t n;
    do n = ::read(fd_of(h), buffer, count);
    while (n < 0 && errno == EINTR);
    if (n < 0) {
        done = 0;
        g_last_error = windows_error_of(errno, Direction::read);
        return false;
    }
    done = static_cast<std::uint32_t>(n);
    return true;
}

bool write_file(Handle h, const void* bytes, std::uint32_t count, std::uint32_t& done) {
    ssize_t n;
    do n = ::write(fd_of(h), bytes, count);
    while (n < 0 && errno == EINTR);
    if (n < 0) {
        done = 0;
        g_last_error = windows_error_of(errno, Direction::write);
        return false;
    }
    done = static_cast<std::uint32_t>(n);
    return true;
}

std::uint32_t last_error() { return g_last_error; }

bool is_console(Handle h) { return ::isatty(fd_of(h)) == 1; }

std::uint32_t console_output_code_page() { return 65001; }

void exit_process(std::uint32_t status) { ::_exit(static_cast<int>(status)); }

}  // namespace platform
