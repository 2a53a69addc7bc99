// Where a frame keeps its caller's frame and its return address, in words:
// on IBM Z a frame's address is the stack pointer its function was called
// with, its caller's register save area. Its first word is the back chain
// (the caller's own frame address; with -mbackchain), and the function saves
// r6 to r15 into it, its return address (r14) at 112 bytes.
#pragma once

namespace platform::frame {
inline constexpr int caller_frame_slot = 0;
inline constexpr bool return_address_in_caller_frame = false;
inline constexpr int return_address_slot = 14;
}  // namespace platform::frame
