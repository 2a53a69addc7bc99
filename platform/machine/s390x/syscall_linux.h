// Linux system calls on s390x: this machine's call numbers and its calling
// sequence. The number goes in r1 and the arguments in r2 to r6; the result,
// or -errno, comes back in r2.
#pragma once

#include <cstdint>

namespace platform::linux_kernel {

namespace nr {
inline constexpr long read = 3, write = 4, close = 6, lseek = 19, ioctl = 54, fstat = 108, rt_sigaction = 174,
                      exit_group = 248, openat = 288, readlinkat = 298, ppoll = 302, statx = 379;
}  // namespace nr

// fstat's record (where statx is refused): its size, and where it keeps the
// 32-bit st_mode and the 64-bit st_size.
namespace stat_record {
inline constexpr unsigned size = 144, mode_at = 24, size_at = 48;
}

// Offsets are 64 bits wide: files of any size open and seek as they are.
inline constexpr long o_largefile = 0;

// The terminal test.
inline constexpr long tcgets = 0x5401;

inline long call(long number, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0) {
    register long r1 asm("r1") = number;
    register long r2 asm("r2") = a;
    register long r3 asm("r3") = b;
    register long r4 asm("r4") = c;
    register long r5 asm("r5") = d;
    register long r6 asm("r6") = e;
    asm volatile("svc 0" : "+r"(r2) : "r"(r1), "r"(r3), "r"(r4), "r"(r5), "r"(r6) : "memory");
    return r2;
}

inline long seek_to(long fd, std::uint32_t offset) { return call(nr::lseek, fd, offset, 0); }

}  // namespace platform::linux_kernel
