// The program: the sum dialogue and its counting sum.
#pragma once

#include <cstdint>

namespace program {

extern std::int32_t X, Y, Z;

// X + Y, wrapped to 32 bits, counted one step at a time from X.
std::int32_t somma(std::int32_t X, std::int32_t Y);

// Runs the dialogue once and ends the process; called with no caller frame.
[[noreturn]] void main();

}  // namespace program
