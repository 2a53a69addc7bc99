// Blank skipping on x86-64: with AVX2 where the processor has it, else with
// SSE2, which every x86-64 processor has. A long run goes a block at a time
// with few operations per byte, then a vector at a time to the byte that
// stops it.
#include "console/skip_blanks_x86_64.h"

#include <cpuid.h>
#include <immintrin.h>

#include <bit>

#include "console/skip_blanks.h"

namespace sys {

// Every byte of a block is blank when the largest is at most 32 and none
// equals Ctrl+Z, that is, none is zero after an xor with it. A byte stops
// the skip when it is above 32 (not zero once 32 is taken away, saturating)
// or equal to Ctrl+Z.

std::int32_t skip_blanks_sse2(const std::uint8_t* data, std::int32_t pos, std::int32_t end) {
    const __m128i ctrl_z = _mm_set1_epi8(CtrlZ), space = _mm_set1_epi8(32), zero = _mm_setzero_si128();
    const auto load = [&](std::int32_t at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at)); };
    // One bit per byte, set where the byte stops the skip.
    const auto stop_bits = [&](__m128i largest, __m128i least) {
        const __m128i stops = _mm_or_si128(_mm_subs_epu8(largest, space), _mm_cmpeq_epi8(least, zero));
        return _mm_movemask_epi8(_mm_cmpeq_epi8(stops, zero)) ^ 0xFFFF;
    };
    for (const std::int32_t last = end - 128; pos <= last; pos += 128) {
        __m128i largest = zero, least = _mm_set1_epi8(-1);
#pragma GCC unroll 8
        for (int at = 0; at < 128; at += 16) {
            const __m128i b = load(pos + at);
            largest = _mm_max_epu8(largest, b);
            least = _mm_min_epu8(least, _mm_xor_si128(b, ctrl_z));
        }
        if (stop_bits(largest, least) != 0) break;
    }
    for (; end - pos >= 16; pos += 16) {
        const __m128i b = load(pos);
        if (const int bits = stop_bits(b, _mm_xor_si128(b, ctrl_z)); bits != 0)
            return pos + std::countr_zero(static_cast<unsigned>(bits));
    }
    while (pos < end && is_blank(data[pos])) ++pos;
    return pos;
}

// The same with 32-byte vectors, a whole 256-byte buffer in one block. The
// block's vectors are combined in pairs, then pairs of pairs: no long chain
// of operations waits on the loads of a buffer that the kernel has just
// written. Helpers rather than lambdas, which would not take the target.
#define SOMMA_AVX2 __attribute__((target("avx2")))

namespace {

// The largest byte at each place, and the least after an xor with Ctrl+Z.
struct Extremes {
    __m256i largest, least;
};

SOMMA_AVX2 __m256i load32(const std::uint8_t* at) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)); }

SOMMA_AVX2 Extremes extremes_of_64(const std::uint8_t* at, __m256i ctrl_z) {
    const __m256i a = load32(at), b = load32(at + 32);
    return {_mm256_max_epu8(a, b), _mm256_min_epu8(_mm256_xor_si256(a, ctrl_z), _mm256_xor_si256(b, ctrl_z))};
}

SOMMA_AVX2 Extremes both(Extremes x, Extremes y) {
    return {_mm256_max_epu8(x.largest, y.largest), _mm256_min_epu8(x.least, y.least)};
}

}  // namespace

SOMMA_AVX2 std::int32_t skip_blanks_avx2(const std::uint8_t* data, std::int32_t pos, std::int32_t end) {
    const __m256i ctrl_z = _mm256_set1_epi8(CtrlZ), space = _mm256_set1_epi8(32), zero = _mm256_setzero_si256();
    for (const std::int32_t last = end - 256; pos <= last; pos += 256) {
        const std::uint8_t* at = data + pos;
        const Extremes e = both(both(extremes_of_64(at, ctrl_z), extremes_of_64(at + 64, ctrl_z)),
                                both(extremes_of_64(at + 128, ctrl_z), extremes_of_64(at + 192, ctrl_z)));
        const __m256i stops = _mm256_or_si256(_mm256_subs_epu8(e.largest, space), _mm256_cmpeq_epi8(e.least, zero));
        if (!_mm256_testz_si256(stops, stops)) break;
    }
    for (; end - pos >= 32; pos += 32) {
        const __m256i b = load32(data + pos);
        const __m256i stops = _mm256_or_si256(_mm256_subs_epu8(b, space), _mm256_cmpeq_epi8(b, ctrl_z));
        if (const auto bits = ~static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(stops, zero)));
            bits != 0)
            return pos + std::countr_zero(bits);
    }
    // Less than a vector left: only at the end of a short read.
    while (pos < end && is_blank(data[pos])) ++pos;
    return pos;
}

bool has_avx2() {
    unsigned a, b, c, d;
    if (__get_cpuid_max(0, nullptr) < 7 || !__get_cpuid(1, &a, &b, &c, &d)) return false;
    // AVX and OSXSAVE: the system enables the vector state, xgetbv says which.
    constexpr unsigned osxsave = 1u << 27, avx = 1u << 28;
    if ((c & (osxsave | avx)) != (osxsave | avx)) return false;
    unsigned enabled_low, enabled_high;
    asm("xgetbv" : "=a"(enabled_low), "=d"(enabled_high) : "c"(0));
    constexpr unsigned sse_and_avx_state = 6;
    if ((enabled_low & sse_and_avx_state) != sse_and_avx_state) return false;
    __cpuid_count(7, 0, a, b, c, d);
    constexpr unsigned avx2 = 1u << 5;
    return (b & avx2) != 0;
}

namespace {

std::int32_t choose(const std::uint8_t* data, std::int32_t pos, std::int32_t end);

// Chosen at the first call; no constructor runs before the program's entry.
std::int32_t (*chosen)(const std::uint8_t*, std::int32_t, std::int32_t) = choose;

std::int32_t choose(const std::uint8_t* data, std::int32_t pos, std::int32_t end) {
    chosen = has_avx2() ? skip_blanks_avx2 : skip_blanks_sse2;
    return chosen(data, pos, end);
}

}  // namespace

std::int32_t skip_blanks(const std::uint8_t* data, std::int32_t pos, std::int32_t end) {
    return chosen(data, pos, end);
}

}  // namespace sys
