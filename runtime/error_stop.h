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

[[noreturn]] void HandleErrorFrame(std::int32_t code, FrameAddr frame);
// Returns only into a running frame walk, which it ends.
[[noreturn]] void HandleErrorAddrFrame(std::int32_t code, CodeAddr address, FrameAddr frame);

[[noreturn]] void Halt(std::int32_t status);
[[noreturn]] void Do_Exit();
void InternalExit();
[[noreturn]] void System_Exit();

}  // namespace sys
