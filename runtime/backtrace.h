// Location lines and the walk over the chain of calling frames.
#pragma once

#include <cstdint>

#include "console/text_rec.h"

namespace sys {

using CodeAddr = std::uintptr_t;
// A frame holds the caller's frame address and the return address into it,
// where the machine's frame layout says (frame_record.h, the machine's own or
// platform/machine/generic/'s).
using FrameAddr = std::uintptr_t;

// Gives the text of one location line, without its line end.
using BackTraceStrProc = ShortString (*)(CodeAddr);
extern BackTraceStrProc BackTraceStrFunc;

// Line limit of a walk written to a standard handle: at most this many + 1.
inline constexpr std::uint16_t max_frame_dump = 8;

// Exactly 8 upper-case hexadecimal digits.
ShortString HexStr(CodeAddr address);
// "  $" and the address: the location line without a line table.
ShortString SysBackTraceStr(CodeAddr address);

FrameAddr get_caller_frame(FrameAddr frame);
CodeAddr get_caller_addr(FrameAddr frame);

// Writes a location line for the return point of each frame from `frame`
// outwards.
void Dump_Stack(TextRec& t, FrameAddr frame);

// A stop inside the walk ends the walk: the exit goes on from the stop.
bool frame_walk_running();
void end_frame_walk();

}  // namespace sys
