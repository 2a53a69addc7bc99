// Linux system calls on i686: this machine's call numbers and its calling
// sequence. The number goes in eax and the arguments in ebx, ecx, edx, esi
// and edi; the result, or -errno, comes back in eax.
#pragma once

namespace platform::linux_kernel {

namespace nr {
inline constexpr long read = 3, write = 4, close = 6, ioctl = 54, llseek = 140, rt_sigaction = 174,
                      fstat64 = 197, exit_group = 252, openat = 295, readlinkat = 305, ppoll = 309, statx = 383,
                      prctl = 172;
inline constexpr long fstat = fstat64;
}  // namespace nr

// fstat64's record (where statx is refused): its size, and where it keeps
// the 32-bit st_mode and the 64-bit st_size.
namespace stat_record {
inline constexpr unsigned size = 96, mode_at = 16, size_at = 44;
}

// A file of 2 GiB or more (a large debug file) opens only when asked for with
// large offsets, and is read past 2 GiB only through _llseek's 64-bit offset.
inline constexpr long o_largefile = 0100000;

// The terminal test.
inline constexpr long tcgets = 0x5401;

inline long call(long number, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0) {
    long result;
    asm volatile("int $0x80"
                 : "=a"(result)
                 : "a"(number), "b"(a), "c"(b), "d"(c), "S"(d), "D"(e)
                 : "memory");
    return result;
}

}  // namespace platform::linux_kernel
