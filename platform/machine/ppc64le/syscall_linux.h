// Linux system calls on ppc64le: this machine's call numbers and its calling
// sequence. The number goes in r0 and the arguments in r3 to r7; a failure
// sets the summary-overflow bit with a positive errno in r3, made -errno here.
#pragma once

#include "platform/machine/generic/linux/stat_record_wide.h"

namespace platform::linux_kernel {

namespace nr {
inline constexpr long read = 3, write = 4, close = 6, lseek = 19, ioctl = 54, fstat = 108, rt_sigaction = 173,
                      exit_group = 234, ppoll = 281, openat = 286, readlinkat = 296, statx = 383, prctl = 171;
}  // namespace nr

// The terminal test: TCGETS, whose number encodes the record's size here.
inline constexpr long tcgets = 0x402c7413;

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
