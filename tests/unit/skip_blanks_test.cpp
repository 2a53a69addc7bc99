// Blank skipping against the plain rule, byte by byte: every byte value at
// every place of a run long enough for each implementation's blocks, from
// several starting points and to several ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "console/skip_blanks.h"

namespace {

std::int32_t skip_byte_by_byte(const std::uint8_t* data, std::int32_t pos, std::int32_t end) {
    while (pos < end && sys::is_blank(data[pos])) ++pos;
    return pos;
}

TEST(SkipBlanks, StopsWhereTheByteByByteRuleStops) {
    const std::uint8_t blanks[] = {' ', '\t', '\r', '\n', 0, 31, 32};
    std::vector<std::uint8_t> run(300);
    for (std::size_t i = 0; i < run.size(); ++i) run[i] = blanks[i % sizeof blanks];
    for (int c = 0; c < 256; ++c) {
        for (std::size_t at = 0; at < 260; ++at) {
            std::vector<std::uint8_t> data = run;
            data[at] = static_cast<std::uint8_t>(c);
            for (const std::int32_t from : {0, 1, 7, 16, 100}) {
                for (const std::int32_t end : {300, 256, 129}) {
                    ASSERT_EQ(sys::skip_blanks(data.data(), from, end), skip_byte_by_byte(data.data(), from, end))
                        << "byte " << c << " at " << at << ", from " << from << " to " << end;
                }
            }
        }
    }
}

TEST(SkipBlanks, EmptyAndAllBlankRanges) {
    const std::vector<std::uint8_t> data(256, ' ');
    EXPECT_EQ(sys::skip_blanks(data.data(), 5, 5), 5);
    EXPECT_EQ(sys::skip_blanks(data.data(), 0, 256), 256);
    EXPECT_EQ(sys::skip_blanks(data.data(), 3, 200), 200);
}

}  // namespace
