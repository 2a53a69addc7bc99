// Differential fuzzing of the whole-number conversion against a small
// reference of its rules written here, with 64-bit arithmetic and no guard.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/val.h"

namespace {

struct Reference {
    std::int32_t value;
    std::int32_t position;
};

int digit(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 16;
}

// Takes blanks, sign, prefix, zeros and digits in the same order as the tested code, so that
// failing positions can be compared as well as values.
Reference reference(std::string_view s) {
    const std::size_t n = s.size();
    std::size_t i = 0;  // 0-based here; positions are reported 1-based
    while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool negative = false;
    if (i < n && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    std::uint64_t base = 10;
    if (i < n) {
        if (s[i] == '$' || s[i] == 'x' || s[i] == 'X') base = 16, ++i;
        else if (s[i] == '%') base = 2, ++i;
        else if (s[i] == '&') base = 8, ++i;
        else if (s[i] == '0' && i + 1 < n && (s[i + 1] == 'x' || s[i + 1] == 'X')) base = 16, i += 2;
    }
    while (i + 1 < n && s[i] == '0') ++i;
    // Adding 1 turns the index into a position, so an empty token reports 1.
    if (i >= n) return {0, static_cast<std::int32_t>(i + 1)};
    const std::uint64_t limit = base != 10 ? 0xFFFFFFFFull : negative ? 0x80000000ull : 0x7FFFFFFFull;
    std::uint64_t v = 0;
    for (; i < n; ++i) {
        const int d = digit(static_cast<unsigned char>(s[i]));
        // v stays within limit, so the next value is at most 2 to the 36th minus 1 and cannot
        // overflow 64 bits.
        if (static_cast<std::uint64_t>(d) >= base || v * base + d > limit) return {0, static_cast<std::int32_t>(i + 1)};
        v = v * base + d;
    }
    // For "-5" this gives 0xFFFFFFFB; for "-0" the difference is 2 to the 32nd, which the mask
    // brings back to 0.
    const auto bits = static_cast<std::uint32_t>(negative ? (0x100000000ull - v) & 0xFFFFFFFFull : v);
    return {static_cast<std::int32_t>(bits), 0};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Returning -1 tells libFuzzer to keep the input out of its corpus.
    if (size > 255) return -1;  // a token is at most 255 bytes
    const std::string_view token(reinterpret_cast<const char*>(data), size);
    const sys::ValResult got = sys::val_sint_shortstr(token);
    const Reference want = reference(token);
    // A correct value with a wrong failing position counts as a difference too.
    if (got.value != want.value || got.position != want.position) std::abort();
    return 0;
}
