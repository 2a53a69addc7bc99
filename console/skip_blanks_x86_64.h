// The x86-64 blank skips, each usable on its own where the processor has it
// (the unit tests check both); skip_blanks picks the widest at its first call.
#pragma once

#include <cstdint>

namespace sys {

// Every x86-64 processor has SSE2.
std::int32_t skip_blanks_sse2(const std::uint8_t* data, std::int32_t pos, std::int32_t end);
// Only where has_avx2().
std::int32_t skip_blanks_avx2(const std::uint8_t* data, std::int32_t pos, std::int32_t end);
// The processor has AVX2 and the operating system saves its registers.
bool has_avx2();

}  // namespace sys
