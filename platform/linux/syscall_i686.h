// Linux system calls on i686: this machine's call numbers and its calling
// sequence. The number goes in eax and the arguments in ebx, ecx, edx, esi
// and edi; the result, or -errno, comes back in eax. (Offsets for lseek are
// 32 bits here: enough for the program's own file.)
#pragma once

namespace platform::linux_kernel {

namespace nr {
inline constexpr long read = 3, write = 4, close = 6, lseek = 19, ioctl = 54, rt_sigaction = 174,
                      exit_group = 252, openat = 295, readlinkat = 305, ppoll = 309, statx = 383;
}  // namespace nr

inline long call(long number, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0) {
    long result;
    asm volatile("int $0x80"
                 : "=a"(result)
                 : "a"(number), "b"(a), "c"(b), "d"(c), "S"(d), "D"(e)
                 : "memory");
    return result;
}

}  // namespace platform::linux_kernel
