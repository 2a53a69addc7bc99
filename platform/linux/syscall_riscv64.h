// Linux system calls on riscv64: this machine's call numbers (the kernel's
// generic table) and its calling sequence. The number goes in a7 and the
// arguments in a0 to a4; the result, or -errno, comes back in a0.
#pragma once

namespace platform::linux_kernel {

namespace nr {
inline constexpr long ioctl = 29, openat = 56, close = 57, lseek = 62, read = 63, write = 64, ppoll = 73,
                      readlinkat = 78, exit_group = 94, rt_sigaction = 134, statx = 291;
}  // namespace nr

inline long call(long number, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0) {
    register long a7 asm("a7") = number;
    register long a0 asm("a0") = a;
    register long a1 asm("a1") = b;
    register long a2 asm("a2") = c;
    register long a3 asm("a3") = d;
    register long a4 asm("a4") = e;
    asm volatile("ecall" : "+r"(a0) : "r"(a7), "r"(a1), "r"(a2), "r"(a3), "r"(a4) : "memory");
    return a0;
}

}  // namespace platform::linux_kernel
