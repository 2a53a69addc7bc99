// Skipping a run of blanks in a buffer: the one loop that touches every byte
// of a long input. One implementation per kind of machine, the fastest it
// allows; the build picks it.
#pragma once

#include <cstdint>

namespace sys {

// Bytes up to 32 are blanks, but Ctrl+Z (26), which may end input.
inline constexpr std::uint8_t CtrlZ = 26;
constexpr bool is_blank(std::uint8_t c) { return c <= 32 && c != CtrlZ; }

// The index of the first byte from `pos` that is not blank, or `end`.
std::int32_t skip_blanks(const std::uint8_t* data, std::int32_t pos, std::int32_t end);

}  // namespace sys
