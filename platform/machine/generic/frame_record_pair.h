// Where a frame keeps its caller's frame and its return address, in words
// from the frame register's value: on x86 (both widths), aarch64 and
// 32-bit ARM built by clang the register points at the pair itself, the
// caller's frame first.
#pragma once

namespace platform::frame {
inline constexpr int caller_frame_slot = 0;
inline constexpr bool return_address_in_caller_frame = false;
inline constexpr int return_address_slot = 1;
}  // namespace platform::frame
