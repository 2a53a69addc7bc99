// Blank skipping against the plain rule, byte by byte: every byte value at
// every place of a run long enough for each implementation's blocks, from
// several starting points and to several ends. The build's own skip, and on
// x86-64 each of the skips it may choose between.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "console/skip_blanks.h"
#ifdef SOMMA_SKIP_BLANKS_X86_64
#include "console/skip_blanks_x86_64.h"
#endif

namespace {

using Skip = std::int32_t (*)(const std::uint8_t*, std::int32_t, std::int32_t);

// Availability is asked at run time, not compile time, because a program built for x86-64 may run
// on a processor without AVX2.
struct Implementation {
    const char* name;
    Skip skip;
    bool (*available)();
};

void PrintTo(const Implementation& i, std::ostream* out) { *out << i.name; }

bool always() { return true; }

const Implementation implementations[] = {
    {"chosen", sys::skip_blanks, always},
#ifdef SOMMA_SKIP_BLANKS_X86_64
    {"sse2", sys::skip_blanks_sse2, always},
    {"avx2", sys::skip_blanks_avx2, sys::has_avx2},
#endif
};

class SkipBlanks : public testing::TestWithParam<Implementation> {
protected:
    void SetUp() override {
        // Calling the AVX2 skip on a processor that lacks it would end the program with an illegal
        // instruction. A skip raised in SetUp keeps the test body from running at all.
        if (!GetParam().available()) GTEST_SKIP() << "this processor has no " << GetParam().name;
    }
};

// The reference the other skips are held to: the index of the first byte in [pos, end) that is not
// blank, or end when there is none. With pos equal to end no byte is read.
std::int32_t skip_byte_by_byte(const std::uint8_t* data, std::int32_t pos, std::int32_t end) {
    while (pos < end && sys::is_blank(data[pos])) ++pos;
    return pos;
}

TEST_P(SkipBlanks, StopsWhereTheByteByByteRuleStops) {
    const Skip skip = GetParam().skip;
    // Seven entries, a count that shares no factor with 16 or 32, so the pattern shifts from block
    // to block and each entry comes to stand at each place of a block.
    const std::uint8_t blanks[] = {' ', '\t', '\r', '\n', 0, 31, 32};
    std::vector<std::uint8_t> run(600);
    for (std::size_t i = 0; i < run.size(); ++i) run[i] = blanks[i % sizeof blanks];
    for (int c = 0; c < 256; ++c) {
        // Many places lie at or past the shorter ends: with end 129, a changed byte at 129 or
        // later must leave the result alone even if a block read takes it in.
        for (std::size_t at = 0; at < 560; ++at) {
            std::vector<std::uint8_t> data = run;
            data[at] = static_cast<std::uint8_t>(c);
            for (const std::int32_t from : {0, 1, 7, 16, 100, 257}) {
                for (const std::int32_t end : {600, 556, 256, 129}) {
                    if (from > end) continue;
                    ASSERT_EQ(skip(data.data(), from, end), skip_byte_by_byte(data.data(), from, end))
                        << "byte " << c << " at " << at << ", from " << from << " to " << end;
                }
            }
        }
    }
}

TEST_P(SkipBlanks, EmptyAndAllBlankRanges) {
    const Skip skip = GetParam().skip;
    const std::vector<std::uint8_t> data(512, ' ');
    EXPECT_EQ(skip(data.data(), 5, 5), 5);
    EXPECT_EQ(skip(data.data(), 0, 256), 256);
    // 197 bytes are twelve blocks of 16 and 5 over. The data stays blank past 200, so a skip that
    // ran beyond its end would return more.
    EXPECT_EQ(skip(data.data(), 3, 200), 200);
    EXPECT_EQ(skip(data.data(), 0, 512), 512);
}

INSTANTIATE_TEST_SUITE_P(Each, SkipBlanks, testing::ValuesIn(implementations),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
