/*
 * Tests the colour functions with two tables of cases. The first checks contrastRatio against
 * known figures, the second checks that withContrast reaches readableTextContrast while changing
 * no more than it must. The second relies on contrastRatio to judge its results, so a failure in
 * the first table casts doubt on both.
 */
#include "core/colours/contrast_ratio.h"

#include <gtest/gtest.h>

#include <array>

namespace tormel {
namespace {

struct ContrastCase {
    const char *name;
    std::uint32_t first, second;
    double expected;
};

class ContrastRatioTest : public ::testing::TestWithParam<ContrastCase> {};

TEST_P(ContrastRatioTest, MatchesTheGuidelinesFiguresEitherWayRound)
{
    const ContrastCase &c = GetParam();
    // The expected figures are rounded to two decimals, hence the tolerance; swapping the
    // arguments shows that the order of the colours does not matter.
    EXPECT_NEAR(contrastRatio(c.first, c.second), c.expected, 0.01);
    EXPECT_NEAR(contrastRatio(c.second, c.first), c.expected, 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    Colours, ContrastRatioTest,
    ::testing::Values(ContrastCase{"BlackOnWhite", 0x000000, 0xFFFFFF, 21.0},
                      ContrastCase{"SameColour", 0x3C5A78, 0x3C5A78, 1.0},
                      ContrastCase{"GreyOnWhite", 0x767676, 0xFFFFFF, 4.54},
                      ContrastCase{"BlackOnDarkBase", 0x000000, 0x2A2A2A, 1.46},
                      ContrastCase{"BlueOnDarkWindow", 0x0000FF, 0x353535, 1.43}),
    [](const ::testing::TestParamInfo<ContrastCase> &info) { return info.param.name; });

struct AdjustCase {
    const char *name;
    std::uint32_t colour, background;
    // True when the colour already passes on this background and must come back unchanged.
    bool keptAsItIs;
};

class WithContrastTest : public ::testing::TestWithParam<AdjustCase> {};

// The result always passes; a colour that passed is kept; one that did not keeps its hue
// (its channels keep their order).
TEST_P(WithContrastTest, ReachesTheRatioAndKeepsTheHue)
{
    const AdjustCase &c = GetParam();
    const std::uint32_t adjusted = withContrast(c.colour, c.background, readableTextContrast);
    EXPECT_GE(contrastRatio(adjusted, c.background), readableTextContrast);
    if (c.keptAsItIs) {
        // Together with the ratio check above, equality also proves that the table's own colour
        // passes.
        EXPECT_EQ(adjusted, c.colour);
        return;
    }
    EXPECT_NE(adjusted, c.colour);
    // Splits 0xRRGGBB into red, green and blue: 0x2A76C6 becomes 42, 118, 198.
    const auto channels = [](std::uint32_t rgb) {
        return std::array<int, 3>{int(rgb >> 16) & 0xFF, int(rgb >> 8) & 0xFF, int(rgb) & 0xFF};
    };
    const auto before = channels(c.colour), after = channels(adjusted);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // For 42, 118, 198 the result must still have blue >= green >= red. Equality is
            // allowed, as channels may meet on the way to white or black. Channels that start
            // equal, such as green and blue in pure red, are not compared.
            if (before[i] > before[j]) {
                EXPECT_GE(after[i], after[j]);
            }
        }
    }
    // Only a colour that fell short is changed.
    EXPECT_LT(contrastRatio(c.colour, c.background), readableTextContrast);
}

// The dark and light backgrounds make the adjustment go in both directions; the last argument
// turns each case's name into the test's name, so names must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Colours, WithContrastTest,
    ::testing::Values(AdjustCase{"BlueOnLightGreyPasses", 0x0000FF, 0xEFEFEF, true},
                      AdjustCase{"RedOnLightGreyIsDarkened", 0xFF0000, 0xEFEFEF, false},
                      AdjustCase{"RedOnWhiteIsDarkened", 0xFF0000, 0xFFFFFF, false},
                      AdjustCase{"RedOnDarkGreyIsLightened", 0xFF0000, 0x353535, false},
                      AdjustCase{"LinkBlueOnDarkGreyIsLightened", 0x2A76C6, 0x353535, false},
                      AdjustCase{"WhiteOnBlackPasses", 0xFFFFFF, 0x000000, true}),
    [](const ::testing::TestParamInfo<AdjustCase> &info) { return info.param.name; });

} // namespace
} // namespace tormel
