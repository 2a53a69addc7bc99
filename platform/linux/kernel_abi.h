// The kernel's numbers and records, from its own UAPI headers: constants and
// records only, no C library. A native build reads the build machine's
// (linux-libc-dev), a cross build its cross compiler's
// (linux-libc-dev-ARCH-cross), so every machine gets its own. Include this
// first: <linux/stat.h> gives its file-type bits only where no C library's
// header came before it.
#pragma once

#include <linux/stat.h>
// Before <asm/ioctls.h>, which sizes some requests by the kernel's termios.
#include <asm/termbits.h>
#include <asm/ioctls.h>
#include <asm/signal.h>
#include <asm/stat.h>
#include <asm/unistd.h>
#include <linux/auxvec.h>
#include <linux/errno.h>
#include <linux/fcntl.h>
#include <linux/poll.h>
#include <linux/prctl.h>

namespace platform::linux_kernel {

namespace nr {
inline constexpr long read = __NR_read, write = __NR_write, close = __NR_close, ioctl = __NR_ioctl,
                      openat = __NR_openat, readlinkat = __NR_readlinkat, ppoll = __NR_ppoll, statx = __NR_statx,
                      rt_sigaction = __NR_rt_sigaction, exit_group = __NR_exit_group, prctl = __NR_prctl;
#if __SIZEOF_LONG__ == 8
inline constexpr long lseek = __NR_lseek;
#else
// Past 2 GiB a 32-bit machine seeks only through _llseek's 64-bit offset.
inline constexpr long llseek = __NR__llseek;
#endif
// fstat, where statx is refused: a 32-bit machine's fstat64 gives 64-bit sizes.
#ifdef __NR_fstat64
inline constexpr long fstat = __NR_fstat64;
#else
inline constexpr long fstat = __NR_fstat;
#endif
}  // namespace nr

// fstat's record.
#ifdef __NR_fstat64
using StatRecord = struct stat64;
#else
using StatRecord = struct stat;
#endif

// Offsets are 64 bits wide on a 64-bit machine, whatever the flag says; a
// 32-bit one opens a file of 2 GiB or more only with it.
#if __SIZEOF_LONG__ == 8
inline constexpr long o_largefile = 0;
#else
inline constexpr long o_largefile = O_LARGEFILE;
#endif

// The size of the kernel's signal set, which rt_sigaction and ppoll check:
// 64 signals on every machine here (x86's headers keep it to the kernel).
inline constexpr long sigset_size = 8;

// Linux 6.4's request for the auxiliary vector, which older headers lack.
#ifdef PR_GET_AUXV
inline constexpr long pr_get_auxv = PR_GET_AUXV;
#else
inline constexpr long pr_get_auxv = 0x41555856;
#endif

}  // namespace platform::linux_kernel
