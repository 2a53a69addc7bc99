// The kernel's stat record on x86-64, ppc64le and s390x (fstat's, where
// statx is refused): its size, and where it keeps the 32-bit st_mode and the
// 64-bit st_size. The generic table's machines and the 32-bit ones have
// their own.
#pragma once

namespace platform::linux_kernel::stat_record {
inline constexpr unsigned size = 144, mode_at = 24, size_at = 48;
}
