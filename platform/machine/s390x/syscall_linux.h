// Linux system calls on s390x: this machine's calling sequence (its numbers
// and records: platform/linux/kernel_abi.h). The number goes in r1 and the
// arguments in r2 to r6; the result, or -errno, comes back in r2.
#pragma once

namespace platform::linux_kernel {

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

}  // namespace platform::linux_kernel
