// The start of the program's chain of frames.
#pragma once

extern "C" {
// Calls `program` with the frame-pointer register cleared, so that the
// program's frame links to null and a walk of the frames ends there. The
// program never returns.
[[noreturn]] void Exe_Entry(void (*program)());
}
