// Linux system calls on 32-bit ARM (EABI): this machine's calling sequence
// (its numbers and records: platform/linux/kernel_abi.h). The number goes in
// r7 and the arguments in r0 to r4; the result, or -errno, comes back in r0.
#pragma once

namespace platform::linux_kernel {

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
