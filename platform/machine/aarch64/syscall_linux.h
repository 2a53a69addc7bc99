// Linux system calls on aarch64: this machine's calling sequence (its numbers
// and records: platform/linux/kernel_abi.h). The number goes in x8 and the
// arguments in x0 to x4; the result, or -errno, comes back in x0.
#pragma once

namespace platform::linux_kernel {

inline long call(long number, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0) {
    register long x8 asm("x8") = number;
    register long x0 asm("x0") = a;
    register long x1 asm("x1") = b;
    register long x2 asm("x2") = c;
    register long x3 asm("x3") = d;
    register long x4 asm("x4") = e;
    asm volatile("svc #0" : "+r"(x0) : "r"(x8), "r"(x1), "r"(x2), "r"(x3), "r"(x4) : "memory");
    return x0;
}

}  // namespace platform::linux_kernel
