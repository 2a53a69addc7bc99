// The call numbers of the kernel's generic table, which aarch64 and riscv64
// share (their calling sequences differ: syscall_aarch64.h, syscall_riscv64.h).
#pragma once

namespace platform::linux_kernel::nr {
inline constexpr long ioctl = 29, openat = 56, close = 57, lseek = 62, read = 63, write = 64, ppoll = 73,
                      readlinkat = 78, exit_group = 94, rt_sigaction = 134, statx = 291;
}  // namespace platform::linux_kernel::nr
