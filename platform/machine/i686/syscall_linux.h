// Linux system calls on i686: this machine's calling sequence (its numbers and
// records: platform/linux/kernel_abi.h). The number goes in eax and the
// arguments in ebx, ecx, edx, esi and edi; the result, or -errno, comes back
// in eax.
#pragma once

namespace platform::linux_kernel {

inline long call(long number, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0) {
    long result;
    asm volatile("int $0x80"
                 : "=a"(result)
                 : "a"(number), "b"(a), "c"(b), "d"(c), "S"(d), "D"(e)
                 : "memory");
    return result;
}

}  // namespace platform::linux_kernel
