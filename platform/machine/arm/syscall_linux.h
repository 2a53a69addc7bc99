// Linux system calls on 32-bit ARM (EABI): this machine's call numbers and
// its calling sequence. The number goes in r7 and the arguments in r0 to r4;
// the result, or -errno, comes back in r0.
#pragma once

namespace platform::linux_kernel {

namespace nr {
inline constexpr long read = 3, write = 4, close = 6, ioctl = 54, llseek = 140, rt_sigaction = 174,
                      fstat64 = 197, exit_group = 248, openat = 322, readlinkat = 332, ppoll = 336, statx = 397,
                      prctl = 172;
inline constexpr long fstat = fstat64;
}  // namespace nr

// fstat64's record (where statx is refused): its size, and where it keeps
// the 32-bit st_mode and the 64-bit st_size (8-byte aligned here).
namespace stat_record {
inline constexpr unsigned size = 104, mode_at = 16, size_at = 48;
}

// A file of 2 GiB or more opens only when asked for with large offsets, and
// is read past 2 GiB only through _llseek's 64-bit offset.
inline constexpr long o_largefile = 0400000;

// The terminal test.
inline constexpr long tcgets = 0x5401;

inline long call(long number, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0) {
    register long r7 asm("r7") = number;
    register long r0 asm("r0") = a;
    register long r1 asm("r1") = b;
    register long r2 asm("r2") = c;
    register long r3 asm("r3") = d;
    register long r4 asm("r4") = e;
    asm volatile("svc #0" : "+r"(r0) : "r"(r7), "r"(r1), "r"(r2), "r"(r3), "r"(r4) : "memory");
    return r0;
}

}  // namespace platform::linux_kernel
