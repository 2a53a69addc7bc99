// Conversion of a number's text into a 32-bit signed value.
#pragma once

#include <cstdint>
#include <string_view>

namespace sys {

struct ValStart {
    std::int32_t position;  // 1-based index of the first digit
    bool negative;
    std::uint32_t base;
};

struct ValResult {
    std::int32_t value;     // 0 on failure
    std::int32_t position;  // 0 on success, else the 1-based index of the failing character
};

// Blanks, sign, base prefix and leading zeros of a token.
ValStart InitVal(std::string_view token);

// Decimal within -2147483648..2147483647; "$", "x", "0x" (16), "&" (8) and
// "%" (2) take any 32-bit pattern, read as two's complement.
ValResult val_sint_shortstr(std::string_view token);

}  // namespace sys
