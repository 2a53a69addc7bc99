// File offsets on the way to the kernel, the same on every machine of a word
// size; included after the machine's syscall_linux.h, whose calls it makes.
#pragma once

#include <cstdint>

namespace platform::linux_kernel {

#if __SIZEOF_LONG__ == 8
inline long seek_to(long fd, std::uint32_t offset) { return call(nr::lseek, fd, offset, 0); }
#else
// Past 2 GiB only _llseek's 64-bit offset reaches.
inline long seek_to(long fd, std::uint32_t offset) {
    std::uint64_t at;
    return call(nr::llseek, fd, 0, static_cast<long>(offset), reinterpret_cast<long>(&at), 0);
}
#endif

}  // namespace platform::linux_kernel
