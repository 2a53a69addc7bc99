// Linux system calls on x86-64: this machine's call numbers and its calling
// sequence. The number goes in rax and the arguments in rdi, rsi, rdx, r10
// and r8; the result, or -errno, comes back in rax; the instruction
// overwrites rcx and r11.
#pragma once

#include "platform/machine/generic/linux/stat_record_wide.h"

namespace platform::linux_kernel {

namespace nr {
inline constexpr long read = 0, write = 1, close = 3, fstat = 5, lseek = 8, rt_sigaction = 13, ioctl = 16,
                      exit_group = 231, openat = 257, readlinkat = 267, ppoll = 271, statx = 332, prctl = 157;
}  // namespace nr

// The terminal test.
inline constexpr long tcgets = 0x5401;

inline long call(long number, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0) {
    register long r10 asm("r10") = d;
    register long r8 asm("r8") = e;
    long result;
    asm volatile("syscall"
                 : "=a"(result)
                 : "a"(number), "D"(a), "S"(b), "d"(c), "r"(r10), "r"(r8)
                 : "rcx", "r11", "memory");
    return result;
}

}  // namespace platform::linux_kernel
