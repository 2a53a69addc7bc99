/*
 * Checks the conversion of a text token to a signed 32-bit integer, from tables of tokens with the
 * value and position each must give. Position 0 means converted; otherwise it is the 1-based place
 * where the conversion stopped, and the value is 0. The tables cover decimal tokens, prefixed
 * ones, malformed ones and those out of range. The last test looks at InitVal alone, which reads
 * the sign, the base and the place where the digits start.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "console/val.h"

namespace {

struct Case {
    std::string token;
    std::int32_t value;
    std::int32_t position;  // 0: converted
};

void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.token << '"'; }

class Conversion : public ::testing::TestWithParam<Case> {};

TEST_P(Conversion, GivesValueAndPosition) {
    const Case& c = GetParam();
    const sys::ValResult r = sys::val_sint_shortstr(c.token);
    EXPECT_EQ(r.value, c.value);
    EXPECT_EQ(r.position, c.position);
}

constexpr std::int32_t int_min = INT32_MIN;

INSTANTIATE_TEST_SUITE_P(Decimal, Conversion, ::testing::Values(
    Case{"12", 12, 0}, Case{"-5", -5, 0}, Case{"+7", 7, 0}, Case{"00012", 12, 0},
    Case{"0", 0, 0}, Case{"-0", 0, 0}, Case{"0000", 0, 0}, Case{" \t5", 5, 0},
    Case{"2147483647", 2147483647, 0}, Case{"+2147483647", 2147483647, 0},
    Case{"-2147483648", int_min, 0}, Case{"-002147483648", int_min, 0}));

// Prefixed digits may fill all 32 bits and are then taken as a signed pattern, so $FFFFFFFF is -1,
// where decimal 4294967295 is out of range. A minus negates that pattern modulo 2^32: -$FFFFFFFF
// gives 1, and -$80000000 stays the lowest integer.
INSTANTIATE_TEST_SUITE_P(Prefixed, Conversion, ::testing::Values(
    Case{"$1F", 31, 0}, Case{"$1f", 31, 0}, Case{"0x1F", 31, 0}, Case{"0X1F", 31, 0},
    Case{"x1F", 31, 0}, Case{"X1F", 31, 0}, Case{"%101", 5, 0}, Case{"&17", 15, 0},
    Case{"-0x10", -16, 0}, Case{"$7FFFFFFF", 2147483647, 0}, Case{"$80000000", int_min, 0},
    Case{"-$80000000", int_min, 0}, Case{"$FFFFFFFF", -1, 0}, Case{"&37777777777", -1, 0},
    Case{"%" + std::string(32, '1'), -1, 0}, Case{"-$1", -1, 0}, Case{"-$FFFFFFFF", 1, 0},
    Case{"$000000000FF", 255, 0}));

// The position is that of the first character that does not fit, 3 for the a of "12abc", or one
// past the end when digits are missing, 3 for "0x". An x counts as a prefix after a single zero at
// most, so "00x1F" stops at its x.
INSTANTIATE_TEST_SUITE_P(Fails, Conversion, ::testing::Values(
    Case{"", 0, 1}, Case{"12abc", 0, 3}, Case{"1e3", 0, 2}, Case{"0x", 0, 3}, Case{"$", 0, 2},
    Case{"-", 0, 2}, Case{"+", 0, 2}, Case{"--5", 0, 2}, Case{"+-5", 0, 2}, Case{"$-1", 0, 2},
    Case{"0x-1", 0, 3}, Case{"00x1F", 0, 3}, Case{"&8", 0, 2}, Case{"%2", 0, 2},
    Case{"1\xC3\xA9", 0, 2}, Case{"\x80", 0, 1}, Case{"$G", 0, 2}));

// The position is that of the digit that leaves the range, not the token's end: in 99999999999
// nine digits still fit and the tenth does not, hence 10 for a token of eleven.
INSTANTIATE_TEST_SUITE_P(OutOfRange, Conversion, ::testing::Values(
    Case{"2147483648", 0, 10}, Case{"+2147483648", 0, 11}, Case{"-2147483649", 0, 11},
    Case{"4294967295", 0, 10}, Case{"99999999999", 0, 10}, Case{"$100000000", 0, 10},
    Case{"&40000000000", 0, 12}, Case{"%" + std::string(33, '1'), 0, 34}));

TEST(InitVal, ReadsSignPrefixAndLeadingZeros) {
    const sys::ValStart s = sys::InitVal("-0x007");
    EXPECT_TRUE(s.negative);
    EXPECT_EQ(s.base, 16u);
    EXPECT_EQ(s.position, 6);  // the 7: zeros are passed over, the last character never
}

}  // namespace
