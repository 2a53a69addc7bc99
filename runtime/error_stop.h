// The I/O check, the run-time error stop and the exit sequence.
#pragma once

#include <cstdint>

#include "runtime/backtrace.h"

namespace sys {

extern std::uint16_t ErrorCode;
extern CodeAddr ErrorAddr;  // set by every stop, never by a normal end
extern FrameAddr ErrorBase;
extern std::int32_t operatingsystem_result;

// Run after every console operation: a pending code ends the program,
// placed at the return point of this call.
void IOCheck();

// The stop at `address`, with the walk starting at `frame`. A stop while the
// report's frame walk runs (a failed read of the program's own file) ends the
// walk and finishes the exit from there, keeping the first stop's status.
[[noreturn]] void HandleErrorAddrFrame(std::int32_t code, CodeAddr address, FrameAddr frame);

// The exit sequence; also the last statement of main.
[[noreturn]] void Do_Exit();

}  // namespace sys
