// The call numbers and records of the kernel's generic table, which aarch64
// and riscv64 share (their calling sequences differ: each machine's
// syscall_linux.h).
#pragma once

namespace platform::linux_kernel {

namespace nr {
inline constexpr long ioctl = 29, openat = 56, close = 57, lseek = 62, read = 63, write = 64, ppoll = 73,
                      readlinkat = 78, fstat = 80, exit_group = 94, rt_sigaction = 134, prctl = 167, statx = 291;
}  // namespace nr

// fstat's record (where statx is refused): its size, and where it keeps the
// 32-bit st_mode and the 64-bit st_size.
namespace stat_record {
inline constexpr unsigned size = 128, mode_at = 16, size_at = 48;
}

// The terminal test.
inline constexpr long tcgets = 0x5401;

}  // namespace platform::linux_kernel
