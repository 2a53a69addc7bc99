// The process-wide I/O state: the pending result code and the last Windows
// error number, and the codes of our own.
#pragma once

#include <cstdint>

namespace sys {

// The pending I/O result code; 0 when none is pending.
extern std::uint16_t InOutRes;
// The Windows error number of the last failed handle operation.
extern std::int32_t Errno;

// I/O result codes of our own; the others are mapped Windows error numbers.
inline constexpr std::uint16_t ShortRead = 100;
inline constexpr std::uint16_t WriteFailed = 101;
inline constexpr std::uint16_t InvalidNumber = 106;

// Replaces InOutRes with the code for the Windows error number in Errno,
// then clears Errno.
void Errno2InOutRes();

}  // namespace sys
