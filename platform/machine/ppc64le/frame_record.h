// Where a frame keeps its caller's frame and its return address, in words:
// on POWER the frame's first word is the back chain, the caller's stack
// pointer, and a function saves its return address into its caller's frame,
// at 16 bytes, before it allocates its own.
#pragma once

namespace platform::frame {
inline constexpr int caller_frame_slot = 0;
inline constexpr bool return_address_in_caller_frame = true;
inline constexpr int return_address_slot = 2;
}  // namespace platform::frame
