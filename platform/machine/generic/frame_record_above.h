// Where a frame keeps its caller's frame and its return address, in words
// from the frame register's value, on machines whose frame register points
// just above the pair (riscv64's s0, LoongArch's fp): the return address in
// the word below it and the caller's frame below that.
#pragma once

namespace platform::frame {
inline constexpr int caller_frame_slot = -2;
inline constexpr bool return_address_in_caller_frame = false;
inline constexpr int return_address_slot = -1;
}  // namespace platform::frame
