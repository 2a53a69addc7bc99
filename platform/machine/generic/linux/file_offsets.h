// File offsets on the way to the kernel, the same on every machine of a word
// size; included after the machine's syscall_linux.h, whose calls it makes.
#pragma once

#include <cstdint>

namespace platform::linux_kernel {

#if __SIZEOF_LONG__ == 8
// Offsets are 64 bits wide: files of any size open and seek as they are.
inline constexpr long o_largefile = 0;

inline long seek_to(long fd, std::uint32_t offset) { return call(nr::lseek, fd, offset, 0); }
#else
// A 32-bit machine's syscall_linux.h gives its o_largefile, without which a
// file of 2 GiB or more does not open; past 2 GiB it seeks only through
// _llseek's 64-bit offset.
inline long seek_to(long fd, std::uint32_t offset) {
    std::uint64_t at;
    return call(nr::llseek, fd, 0, static_cast<long>(offset), reinterpret_cast<long>(&at), 0);
}
#endif

}  // namespace platform::linux_kernel
