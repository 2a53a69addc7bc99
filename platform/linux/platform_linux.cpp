// Linux backend of the platform layer: the kernel's own calls, made directly
// (platform/machine/MACHINE/syscall_linux.h), with no C library between.
//
// Descriptors stand in for handles, and errno values become Windows error
// numbers through the one table in errno_map.cpp. Interrupted calls are
// retried, and a call on a non-blocking descriptor that would block waits
// until the descriptor is ready: every transfer here is a blocking one.
#include "platform/linux/kernel_abi.h"  // first: it reads the kernel's headers before any other
#include "platform/platform.h"

#include <cstddef>
#include <cstring>

#include "platform/linux/errno_map.h"
#include "syscall_linux.h"

namespace platform {
namespace {

using linux_kernel::call;
using linux_kernel::Direction;
using linux_kernel::windows_error_of;
namespace nr = linux_kernel::nr;

std::uint32_t g_last_error = 0;

long fd_of(Handle h) { return static_cast<long>(h); }

bool fail(long result, Direction direction) {
    g_last_error = windows_error_of(static_cast<int>(-result), direction);
    return false;
}

// Blocks until the descriptor can take or give bytes, or has failed, which
// the retried call then reports. False, with the error kept, when it cannot.
bool wait_ready(long fd, Direction direction) {
    pollfd p{static_cast<int>(fd), static_cast<short>(direction == Direction::read ? POLLIN : POLLOUT), 0};
    long r;
    do r = call(nr::ppoll, reinterpret_cast<long>(&p), 1, 0, 0, linux_kernel::sigset_size);
    while (r == -EINTR);
    return r >= 0 || fail(r, direction);
}

// A read or write that failed with `n`: retried while interrupted or while a
// non-blocking descriptor is not ready. Out of line, away from the common path.
[[gnu::noinline]] bool retry(long number, long fd, long bytes, std::uint32_t count, Direction direction,
                             std::uint32_t& done, long n) {
    for (;;) {
        if (n >= 0) {
            done = static_cast<std::uint32_t>(n);
            return true;
        }
        if (n != -EINTR) {
            if (n != -EAGAIN) return fail(n, direction);
            if (!wait_ready(fd, direction)) return false;
        }
        n = call(number, fd, bytes, count);
    }
}

// One read or write: the count moved, or false with the error kept for
// last_error().
bool transfer(long number, long fd, long bytes, std::uint32_t count, Direction direction, std::uint32_t& done) {
    done = 0;
    const long n = call(number, fd, bytes, count);
    if (n < 0) return retry(number, fd, bytes, count, direction, done, n);
    done = static_cast<std::uint32_t>(n);
    return true;
}

// A file's type and size.
struct FileStatus {
    std::uint32_t mode;
    std::uint64_t size;
};

// Through statx, or where that is refused (kernels before 4.11 have none,
// and older sandboxes' filters answer EPERM) through the machine's fstat.
bool file_status(long fd, FileStatus& status) {
    struct statx st;
    long r = call(nr::statx, fd, reinterpret_cast<long>(""), AT_EMPTY_PATH, STATX_TYPE | STATX_SIZE,
                  reinterpret_cast<long>(&st));
    if (r == 0) {
        status = {st.stx_mode, st.stx_size};
        return true;
    }
    if (r == -ENOSYS || r == -EPERM) {
        using linux_kernel::StatRecord;
        static_assert(sizeof StatRecord::st_mode == sizeof status.mode &&
                      sizeof StatRecord::st_size == sizeof status.size);
        alignas(8) unsigned char record[sizeof(StatRecord)];
        r = call(nr::fstat, fd, reinterpret_cast<long>(record));
        if (r == 0) {
            __builtin_memcpy(&status.mode, record + offsetof(StatRecord, st_mode), sizeof status.mode);
            __builtin_memcpy(&status.size, record + offsetof(StatRecord, st_size), sizeof status.size);
            return true;
        }
    }
    return fail(r, Direction::read);
}

// The program's own headers, where the linker placed them in its image.
extern "C" const unsigned char __ehdr_start[] __attribute__((visibility("hidden")));

template <class Word>
Word field(const unsigned char* at) {
    Word w;
    __builtin_memcpy(&w, at, sizeof w);
    return w;
}

// A loaded segment of the program, from its program header.
struct Segment {
    std::uint32_t type;
    std::uintptr_t offset, vaddr, memsz;
};
constexpr std::uint32_t pt_load = 1;

Segment segment(const unsigned char* ph) {
    if constexpr (sizeof(void*) == 8)
        return {field<std::uint32_t>(ph), static_cast<std::uintptr_t>(field<std::uint64_t>(ph + 8)),
                static_cast<std::uintptr_t>(field<std::uint64_t>(ph + 16)),
                static_cast<std::uintptr_t>(field<std::uint64_t>(ph + 40))};
    else
        return {field<std::uint32_t>(ph), field<std::uint32_t>(ph + 4), field<std::uint32_t>(ph + 8),
                field<std::uint32_t>(ph + 20)};
}

}  // namespace

Handle get_std_handle(StdHandle which) {
    switch (which) {
    case StdHandle::Input: return 0;
    case StdHandle::Output: return 1;
    case StdHandle::Error: return 2;
    }
    return static_cast<Handle>(-1);
}

bool read_file(Handle h, void* buffer, std::uint32_t count, std::uint32_t& done) {
    return transfer(nr::read, fd_of(h), reinterpret_cast<long>(buffer), count, Direction::read, done);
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
        if (!transfer(nr::write, fd_of(h), reinterpret_cast<long>(rest + total), count - total, Direction::write, n)) {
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

bool is_console(Handle h) {
    std::uint64_t termios[8];  // the kernel's termios, whatever its size here
    return call(nr::ioctl, fd_of(h), TCGETS, reinterpret_cast<long>(termios)) == 0;
}

std::uint32_t console_output_code_page() { return 65001; }

void prepare_process() {
    // SIGPIPE and SIGXFSZ ignored, so that a reader gone away or a limit on
    // the file's size fails the write (EPIPE, EFBIG) instead of ending the
    // process: the handler, then zero flags, restorer (where the machine's
    // record has one) and mask, whatever the record's layout.
    const unsigned long ignore[6] = {reinterpret_cast<unsigned long>(SIG_IGN)};
    call(nr::rt_sigaction, SIGPIPE, reinterpret_cast<long>(ignore), 0, linux_kernel::sigset_size);
    call(nr::rt_sigaction, SIGXFSZ, reinterpret_cast<long>(ignore), 0, linux_kernel::sigset_size);
}

void exit_process(std::uint32_t status) {
    for (;;) call(nr::exit_group, static_cast<long>(status));
}

// The program is its only module: a static image whose program headers tell
// where its segments lie.
bool module_of(std::uintptr_t address, std::uintptr_t& base, char* path, std::size_t capacity) {
    const unsigned char* eh = __ehdr_start;
    const bool wide = sizeof(void*) == 8;
    const std::uintptr_t phoff = wide ? field<std::uint64_t>(eh + 32) : field<std::uint32_t>(eh + 28);
    const unsigned phentsize = field<std::uint16_t>(eh + (wide ? 54 : 42));
    const unsigned phnum = field<std::uint16_t>(eh + (wide ? 56 : 44));
    // The load bias: where the segment holding the headers lies against its
    // address in the file's headers (0 for a program that is not moved).
    std::uintptr_t bias = 0, lowest = UINTPTR_MAX;
    bool holds = false;
    for (unsigned i = 0; i < phnum; ++i) {
        const Segment s = segment(eh + phoff + i * phentsize);
        if (s.type == pt_load && s.offset == 0) bias = reinterpret_cast<std::uintptr_t>(eh) - s.vaddr;
    }
    for (unsigned i = 0; i < phnum; ++i) {
        const Segment s = segment(eh + phoff + i * phentsize);
        if (s.type != pt_load) continue;
        if (address >= bias + s.vaddr && address - (bias + s.vaddr) < s.memsz) holds = true;
        if (s.vaddr < lowest) lowest = s.vaddr;
    }
    if (!holds) return false;
    base = bias + lowest;
    return executable_path(path, capacity);
}

// Without /proc (a bare chroot, a sandbox that mounts none): the path the
// program was started by, from the auxiliary vector that the kernel hands
// out through prctl from Linux 6.4 on.
[[gnu::noinline]] bool started_path(char* path, std::size_t capacity) {
    unsigned long auxv[2 * 48];
    const long n =
        call(nr::prctl, linux_kernel::pr_get_auxv, reinterpret_cast<long>(auxv), static_cast<long>(sizeof auxv));
    if (n <= 0) return false;
    const std::size_t words = static_cast<std::size_t>(n) < sizeof auxv ? static_cast<std::size_t>(n) / sizeof auxv[0]
                                                                        : sizeof auxv / sizeof auxv[0];
    for (std::size_t i = 0; i + 1 < words && auxv[i] != 0; i += 2) {
        if (auxv[i] != AT_EXECFN) continue;
        const char* name = reinterpret_cast<const char*>(auxv[i + 1]);
        const std::size_t length = std::strlen(name);
        if (length == 0 || length >= capacity) return false;
        std::memcpy(path, name, length + 1);
        return true;
    }
    return false;
}

bool executable_path(char* path, std::size_t capacity) {
    if (capacity == 0) return false;
    const long n = call(nr::readlinkat, AT_FDCWD, reinterpret_cast<long>("/proc/self/exe"),
                        reinterpret_cast<long>(path), static_cast<long>(capacity));
    if (n == -ENOENT) return started_path(path, capacity);
    if (n <= 0 || static_cast<std::size_t>(n) >= capacity) return false;
    path[n] = '\0';
    return true;
}

// Non-blocking, so that a FIFO without a writer does not hold the open;
// whatever is not a regular file is refused, as on Windows, where a directory
// does not open this way. (Reads of a regular file never wait, with or
// without the flag.)
bool open_file(const char* path, Handle& h) {
    long fd;
    do fd = call(nr::openat, AT_FDCWD, reinterpret_cast<long>(path),
                 O_RDONLY | O_CLOEXEC | O_NONBLOCK | linux_kernel::o_largefile);
    while (fd == -EINTR);
    if (fd < 0) return fail(fd, Direction::read);
    FileStatus st;
    if (!file_status(fd, st) || !S_ISREG(st.mode)) {
        call(nr::close, fd);
        g_last_error = win_error::access_denied;
        return false;
    }
    h = static_cast<Handle>(fd);
    return true;
}

// The program is the only module. Its link names the path it was started
// from, which may since have been deleted or replaced (a package upgrade
// renames a new file over it); the link itself always opens the running file.
// Without /proc, the path it was started by.
bool open_module_file(const char* path, Handle& h) {
    return open_file("/proc/self/exe", h) || (g_last_error == win_error::file_not_found && open_file(path, h));
}

bool seek_file(Handle h, std::uint32_t offset) {
#if __SIZEOF_LONG__ == 8
    const long r = call(nr::lseek, fd_of(h), offset, 0);
#else
    // _llseek gives the new 64-bit offset in `at`.
    std::uint64_t at;
    const long r = call(nr::llseek, fd_of(h), 0, static_cast<long>(offset), reinterpret_cast<long>(&at), 0);
#endif
    return r >= 0 || fail(r, Direction::read);
}

bool file_size(Handle h, std::uint64_t& size) {
    FileStatus st;
    if (!file_status(fd_of(h), st)) return false;
    size = st.size;
    return true;
}

void close_file(Handle h) { call(nr::close, fd_of(h)); }

std::size_t directory_length(const char* path) {
    std::size_t end = 0;
    for (std::size_t i = 0; path[i] != '\0'; ++i)
        if (path[i] == '/') end = i + 1;
    return end;
}

bool is_absolute_path(const char* path) { return path[0] == '/'; }

const char* debug_directory() { return "/usr/lib/debug"; }

}  // namespace platform
