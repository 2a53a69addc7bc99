/*
 * Turns the text of a number into a 32-bit signed value. InitVal passes over blanks, sign, base
 * prefix and leading zeros, and val_sint_shortstr accumulates the digits from the position it
 * returns. Positions stay 1-based throughout, which leaves 0 free to mean success.
 */
#include "console/val.h"

namespace sys {
namespace {

// Characters are addressed 1-based, as positions are reported.
char at(std::string_view s, std::int32_t pos) { return s[static_cast<std::size_t>(pos - 1)]; }

std::uint32_t digit_value(char c) {
    if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<std::uint32_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<std::uint32_t>(c - 'a' + 10);
    // 16 lies outside the largest base, so a single d >= base test rejects foreign characters too.
    return 16;
}

}  // namespace

ValStart InitVal(std::string_view token) {
    const auto len = static_cast<std::int32_t>(token.size());
    ValStart s{1, false, 10};
    while (s.position <= len && (at(token, s.position) == ' ' || at(token, s.position) == '\t'))
        ++s.position;
    if (s.position <= len) {
        const char c = at(token, s.position);
        if (c == '-') s.negative = true;
        if (c == '-' || c == '+') ++s.position;
    }
    if (s.position <= len) {
        switch (at(token, s.position)) {
        case '$':
        case 'X':
        case 'x':
            s.base = 16;
            ++s.position;
            break;
        case '%':
            s.base = 2;
            ++s.position;
            break;
        case '&':
            s.base = 8;
            ++s.position;
            break;
        case '0':
            // A lone "0" has no next character to look at and stays a digit.
            if (s.position < len &&
                (at(token, s.position + 1) == 'X' || at(token, s.position + 1) == 'x')) {
                s.base = 16;
                s.position += 2;
            }
            break;
        default: break;
        }
    }
    // Leading zeros, but never the last character: "0" stays a digit.
    while (s.position < len && at(token, s.position) == '0') ++s.position;
    return s;
}

ValResult val_sint_shortstr(std::string_view token) {
    const auto len = static_cast<std::int32_t>(token.size());
    const ValStart s = InitVal(token);
    // Text without digits fails one past its end: "" reports 1, "$" reports 2.
    if (s.position > len) return {0, s.position};

    std::uint32_t limit = 4294967295u;
    if (s.base == 10) limit = s.negative ? 2147483648u : 2147483647u;
    const std::uint32_t guard = 4294967295u / s.base;

    std::uint32_t t = 0;
    for (std::int32_t pos = s.position; pos <= len; ++pos) {
        // For "2147483648" the last digit meets t = 214748364; 2147483640 exceeds 2147483647 - 8,
        // so position 10 is reported.
        const std::uint32_t d = digit_value(at(token, pos));
        // t <= guard keeps t * base within 32 bits.
        if (d >= s.base || t > guard || t * s.base > limit - d) return {0, pos};
        t = t * s.base + d;
    }
    // Unsigned negation wraps, so "-$1" becomes 0xFFFFFFFF, which is -1.
    if (s.negative) t = 0u - t;
    return {static_cast<std::int32_t>(t), 0};
}

}  // namespace sys
