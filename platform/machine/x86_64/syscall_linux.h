// Linux system calls on x86-64: this machine's calling sequence (its numbers
// and records: platform/linux/kernel_abi.h). The number goes in rax and the
// arguments in rdi, rsi, rdx, r10 and r8; the result, or -errno, comes back in
// rax; the instruction overwrites rcx and r11.
#pragma once

namespace platform::linux_kernel {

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
