/*
 * Checks reading a 32-bit integer from settings text and writing one back. readIniInteger takes
 * the text and a default, and gives the default whenever the text as a whole is not a number in
 * range; two tables hold texts it must accept and texts it must refuse. writeIniInteger is checked
 * for its exact text, which is then read again to show that no value is lost.
 */
#include "core/settings/ini_integer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace tormel {
namespace {

// No accepted case expects this number, so getting it back always means that the text was refused.
constexpr std::int32_t fallback = 4711;
constexpr std::int32_t int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t int32Max = std::numeric_limits<std::int32_t>::max();

struct ReadCase {
    const char *name;
    std::string text;
    std::int32_t expected;
};

class ReadIniIntegerTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadIniIntegerTest, TakesTheWholeTextOrGivesTheDefault)
{
    const ReadCase &c = GetParam();
    // The text is printed in quotes so that a blank at either end shows in a failure.
    EXPECT_EQ(readIniInteger(c.text, fallback), c.expected) << '"' << c.text << '"';
}

// Hex digits are taken as a 32-bit pattern, unlike decimals, which must lie in the signed range.
// $FFFFFFFF is therefore -1, and with a minus sign 1; $80000000 is the smallest value, whose
// negation wraps to itself. Zeros in front do not count towards the 8 digits, so $000000020 is 32.
INSTANTIATE_TEST_SUITE_P(
    Accepted, ReadIniIntegerTest,
    ::testing::Values(ReadCase{"LowerZeroX", "0x20", 32}, ReadCase{"UpperZeroX", "0X20", 32},
                      ReadCase{"Dollar", "$20", 32}, ReadCase{"LowerX", "x20", 32}, ReadCase{"UpperX", "X20", 32},
                      ReadCase{"Plus", "+32", 32}, ReadCase{"MinusZeroX", "-0x20", -32},
                      ReadCase{"MinusDollar", "-$20", -32}, ReadCase{"PlusDollar", "+$20", 32},
                      ReadCase{"MixedCaseHexDigits", "$aBcDeF", 0xABCDEF},
                      ReadCase{"LeadingSpaces", "   32", 32}, ReadCase{"LeadingSpacesThenZeroX", "  -0x20", -32},
                      ReadCase{"Zero", "0", 0}, ReadCase{"MinusZero", "-0", 0},
                      ReadCase{"LeadingZeros", "007", 7}, ReadCase{"Largest", "2147483647", int32Max},
                      ReadCase{"Smallest", "-2147483648", int32Min},
                      ReadCase{"AllBitsIsMinusOne", "$FFFFFFFF", -1},
                      ReadCase{"MinusAllBitsIsOne", "-$FFFFFFFF", 1},
                      ReadCase{"HexLargest", "$7FFFFFFF", int32Max},
                      ReadCase{"NegatedHexSmallestWraps", "-$80000000", int32Min},
                      ReadCase{"LeadingHexZerosAreNotSignificant", "$000000020", 32}),
    [](const auto &info) { return std::string(info.param.name); });

// Spaces are skipped only at the very start: a tab there, a blank after the sign or prefix, or one
// at the end makes the text invalid. $100000000 has nine significant digits and is refused rather
// than cut to 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Rejected, ReadIniIntegerTest,
    ::testing::Values(ReadCase{"Empty", "", fallback}, ReadCase{"Fraction", "3.5", fallback},
                      ReadCase{"Exponent", "1e3", fallback}, ReadCase{"Unit", "12px", fallback},
                      ReadCase{"BlankAfterSign", "- 5", fallback}, ReadCase{"ZeroXAlone", "0x", fallback},
                      ReadCase{"DollarAlone", "$", fallback}, ReadCase{"XAlone", "x", fallback},
                      ReadCase{"MinusAlone", "-", fallback}, ReadCase{"PlusAlone", "+", fallback},
                      ReadCase{"TwoSigns", "+-5", fallback}, ReadCase{"TrailingSpace", "32 ", fallback},
                      ReadCase{"LeadingTab", "\t32", fallback}, ReadCase{"BeyondLargest", "2147483648", fallback},
                      ReadCase{"BelowSmallest", "-2147483649", fallback},
                      ReadCase{"ManyDigits", "99999999999999999999", fallback},
                      ReadCase{"NineHexDigits", "$100000000", fallback},
                      ReadCase{"NotAHexDigit", "$1G", fallback}, ReadCase{"TwoPrefixes", "0x0x20", fallback},
                      ReadCase{"SpaceAfterPrefix", "0x 20", fallback}, ReadCase{"Word", "abc", fallback}),
    [](const auto &info) { return std::string(info.param.name); });

struct WriteCase {
    const char *name;
    std::int32_t value;
    std::string text;
};

class WriteIniIntegerTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteIniIntegerTest, WritesPlainDecimalThatReadsBack)
{
    const WriteCase &c = GetParam();
    EXPECT_EQ(writeIniInteger(c.value), c.text);
    // Reading back matters most for the smallest value: its digits without the minus sign,
    // 2147483648, are out of range, so the sign has to be part of the range check.
    EXPECT_EQ(readIniInteger(c.text, fallback), c.value);
}

INSTANTIATE_TEST_SUITE_P(Values, WriteIniIntegerTest,
                         ::testing::Values(WriteCase{"Zero", 0, "0"}, WriteCase{"Positive", 287, "287"},
                                           WriteCase{"Negative", -5000, "-5000"},
                                           WriteCase{"Largest", int32Max, "2147483647"},
                                           WriteCase{"Smallest", int32Min, "-2147483648"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tormel
