// Where a frame keeps its caller's frame and its return address, in words
// from the frame register's value: on 32-bit ARM in ARM state, as g++ lays
// out a frame, the register (fp, r11) points at the saved return address,
// the caller's frame in the word below it.
#pragma once

namespace platform::frame {
inline constexpr int caller_frame_slot = -1;
inline constexpr bool return_address_in_caller_frame = false;
inline constexpr int return_address_slot = 0;
}  // namespace platform::frame
