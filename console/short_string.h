// Length-prefixed strings: a length byte and up to N bytes, on the stack or
// inside a record, never on the heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace sys {

template <std::size_t N>
struct PString {
    static_assert(N <= 255, "the length must fit its byte");
    static constexpr std::size_t capacity = N;

    std::uint8_t length = 0;
    char bytes[N] = {};

    constexpr PString() = default;
    // From a literal or anything else that views as text; what does not fit
    // is cut.
    template <class Text>
        requires std::is_convertible_v<const Text&, std::string_view>
    constexpr PString(const Text& text) {
        append(text);
    }

    constexpr std::string_view view() const { return {bytes, length}; }
    constexpr bool full() const { return length == N; }

    // Appends what fits and cuts the rest.
    constexpr void append(std::string_view text) {
        for (char c : text) {
            if (length == N) return;
            bytes[length++] = c;
        }
    }
    constexpr void push_back(char c) {
        if (length < N) bytes[length++] = c;
    }
};

// The common string of up to 255 bytes.
using ShortString = PString<255>;

}  // namespace sys
