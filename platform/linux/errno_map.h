// Translation of errno values into Windows error numbers.
#pragma once

#include <cstdint>

namespace platform::linux_kernel {

enum class Direction { read, write };

std::uint32_t windows_error_of(int error, Direction direction);

}  // namespace platform::linux_kernel
