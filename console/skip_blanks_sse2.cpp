// Blank skipping with SSE2 (every x86-64 machine has it): 128 bytes at a
// time through a long run, then 16 at a time to the byte that stops it.
#include <emmintrin.h>

#include <bit>

#include "console/skip_blanks.h"

namespace sys {

std::int32_t skip_blanks(const std::uint8_t* data, std::int32_t pos, std::int32_t end) {
    const __m128i ctrl_z = _mm_set1_epi8(CtrlZ), space = _mm_set1_epi8(32), zero = _mm_setzero_si128();
    // A non-zero byte where the byte stops the skip: Ctrl+Z is made 255,
    // then 32 is taken from every byte, stopping at zero.
    const auto stops = [&](std::int32_t at) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        return _mm_subs_epu8(_mm_or_si128(b, _mm_cmpeq_epi8(b, ctrl_z)), space);
    };
    // One bit per byte, set where the byte stops the skip.
    const auto stop_bits = [&](__m128i s) { return _mm_movemask_epi8(_mm_cmpeq_epi8(s, zero)) ^ 0xFFFF; };
    // A long run 128 bytes at a time, with few operations per byte: every
    // byte is blank when the largest is at most 32 and none equals Ctrl+Z,
    // that is, none is zero after an xor with it.
    for (const std::int32_t last = end - 128; pos <= last; pos += 128) {
        __m128i largest = zero, least = _mm_set1_epi8(-1);
#pragma GCC unroll 8
        for (int at = 0; at < 128; at += 16) {
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos + at));
            largest = _mm_max_epu8(largest, b);
            least = _mm_min_epu8(least, _mm_xor_si128(b, ctrl_z));
        }
        if (stop_bits(_mm_or_si128(_mm_subs_epu8(largest, space), _mm_cmpeq_epi8(least, zero))) != 0) break;
    }
    for (; end - pos >= 16; pos += 16)
        if (const int bits = stop_bits(stops(pos)); bits != 0)
            return pos + std::countr_zero(static_cast<unsigned>(bits));
    while (pos < end && is_blank(data[pos])) ++pos;
    return pos;
}

}  // namespace sys
