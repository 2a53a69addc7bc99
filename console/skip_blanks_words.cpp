// Blank skipping one machine word at a time: every machine's but x86-64's,
// which has a vector version. Where a machine may lack 16-byte vector
// registers (i686 without SSE2, riscv64 without V), a vector of bytes would
// be split into far more instructions than a word takes.
#include <bit>
#include <cstring>

#include "console/skip_blanks.h"

namespace sys {

std::int32_t skip_blanks(const std::uint8_t* data, std::int32_t pos, std::int32_t end) {
    // The top bit of each byte set where the byte stops the skip. No carry
    // crosses from one byte into the next in either test; the first byte is
    // the lowest of a word, or the highest on a big-endian machine (s390x).
    using Word = std::uintptr_t;
    constexpr Word ones = ~Word{0} / 0xFF, top = ones * 0x80, low7 = ones * 0x7F;
    for (const std::int32_t last = end - static_cast<std::int32_t>(sizeof(Word)); pos <= last; pos += sizeof(Word)) {
        Word w;
        std::memcpy(&w, data + pos, sizeof w);
        // Above 32: bytes from 128 have the top bit; adding 95 to the low
        // seven bits carries into it from 33 up.
        const Word above = (((w & low7) + ones * (0x80 - 33)) | w) & top;
        // Equal to Ctrl+Z: the top bit of a byte that is zero after the xor.
        const Word x = w ^ (ones * CtrlZ);
        const Word ctrl_z = ~(((x & low7) + low7) | x) & top;
        if (const Word stops = above | ctrl_z; stops != 0) {
            if constexpr (std::endian::native == std::endian::big) return pos + std::countl_zero(stops) / 8;
            return pos + std::countr_zero(stops) / 8;
        }
    }
    while (pos < end && is_blank(data[pos])) ++pos;
    return pos;
}

}  // namespace sys
