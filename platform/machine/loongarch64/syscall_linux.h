// Linux system calls on LoongArch: this machine's calling sequence (its
// numbers and records: platform/linux/kernel_abi.h). The number goes in a7
// and the arguments in a0 to a4; the result, or -errno, comes back in a0;
// the call may overwrite the temporaries t0 to t8.
#pragma once

namespace platform::linux_kernel {

inline long call(long number, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0) {
    register long a7 asm("$a7") = number;
    register long a0 asm("$a0") = a;
    register long a1 asm("$a1") = b;
    register long a2 asm("$a2") = c;
    register long a3 asm("$a3") = d;
    register long a4 asm("$a4") = e;
    asm volatile("syscall 0"
                 : "+r"(a0)
                 : "r"(a7), "r"(a1), "r"(a2), "r"(a3), "r"(a4)
                 : "$t0", "$t1", "$t2", "$t3", "$t4", "$t5", "$t6", "$t7", "$t8", "memory");
    return a0;
}

}  // namespace platform::linux_kernel
