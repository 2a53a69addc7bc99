// Linux system calls on s390x: this machine's call numbers and its calling
// sequence. The number goes in r1 and the arguments in r2 to r6; the result,
// or -errno, comes back in r2.
#pragma once

#include "platform/machine/generic/linux/stat_record_wide.h"

namespace platform::linux_kernel {

namespace nr {
inline constexpr long read = 3, write = 4, close = 6, lseek = 19, ioctl = 54, fstat = 108, rt_sigaction = 174,
                      exit_group = 248, openat = 288, readlinkat = 298, ppoll = 302, statx = 379, prctl = 172;
}  // namespace nr

// The terminal test.
inline constexpr long tcgets = 0x5401;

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
