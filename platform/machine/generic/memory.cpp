// The memory routines that compilers call on their own (for copies and
// clears of records and buffers, and clang's bcmp for a memcmp whose result
// is only tested against zero) and the two the runtime names, for a program
// image that links no C library. Built with the compiler's own
// expansion of these routines turned off, so that no loop here becomes a
// call of itself.
#include <cstddef>

extern "C" {

void* memcpy(void* to, const void* from, std::size_t n) {
    auto* d = static_cast<unsigned char*>(to);
    const auto* s = static_cast<const unsigned char*>(from);
    for (std::size_t i = 0; i < n; ++i) d[i] = s[i];
    return to;
}

void* memmove(void* to, const void* from, std::size_t n) {
    auto* d = static_cast<unsigned char*>(to);
    const auto* s = static_cast<const unsigned char*>(from);
    if (d < s)
        for (std::size_t i = 0; i < n; ++i) d[i] = s[i];
    else
        for (std::size_t i = n; i > 0; --i) d[i - 1] = s[i - 1];
    return to;
}

void* memset(void* to, int c, std::size_t n) {
    auto* d = static_cast<unsigned char*>(to);
    for (std::size_t i = 0; i < n; ++i) d[i] = static_cast<unsigned char>(c);
    return to;
}

int memcmp(const void* a, const void* b, std::size_t n) {
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    for (std::size_t i = 0; i < n; ++i)
        if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
    return 0;
}

int bcmp(const void* a, const void* b, std::size_t n) { return memcmp(a, b, n); }

void* memchr(const void* from, int c, std::size_t n) {
    const auto* s = static_cast<const unsigned char*>(from);
    for (std::size_t i = 0; i < n; ++i)
        if (s[i] == static_cast<unsigned char>(c)) return const_cast<unsigned char*>(s + i);
    return nullptr;
}

std::size_t strlen(const char* s) {
    std::size_t n = 0;
    while (s[n] != '\0') ++n;
    return n;
}

}  // extern "C"
