// Where a frame keeps its caller's frame and its return address, in words
// from the frame register's value: on 32-bit ARM in ARM state, as g++ lays
// out a frame (push {fp, lr}; add fp, sp, #4), the register (fp, r11)
// points at the saved return address, the caller's frame in the word below.
#pragma once

#if defined(__clang__)
// clang points fp at the saved fp (push {r11, lr}; mov r11, sp).
#include "frame_record_pair.h"
#else
namespace platform::frame {
inline constexpr int caller_frame_slot = -1;
inline constexpr bool return_address_in_caller_frame = false;
inline constexpr int return_address_slot = 0;
}  // namespace platform::frame
#endif
