// Linux system calls on ppc64le: this machine's calling sequence (its numbers
// and records: platform/linux/kernel_abi.h). The number goes in r0 and the
// arguments in r3 to r7; a failure sets the summary-overflow bit with a
// positive errno in r3, made -errno here.
#pragma once

namespace platform::linux_kernel {

inline long call(long number, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0) {
    register long r0 asm("r0") = number;
    register long r3 asm("r3") = a;
    register long r4 asm("r4") = b;
    register long r5 asm("r5") = c;
    register long r6 asm("r6") = d;
    register long r7 asm("r7") = e;
    asm volatile("sc\n\tbns+ 1f\n\tneg %1, %1\n1:"
                 : "+r"(r0), "+r"(r3), "+r"(r4), "+r"(r5), "+r"(r6), "+r"(r7)
                 :
                 : "r8", "r9", "r10", "r11", "r12", "cr0", "ctr", "xer", "memory");
    return r3;
}

}  // namespace platform::linux_kernel
