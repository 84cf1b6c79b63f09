/*
 * Checks contrastRatio against a table of known figures, with each pair of colours passed in both
 * orders.
 */
#include "core/contrast_ratio.h"

#include <gtest/gtest.h>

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
    // The table holds two decimals, so a difference of up to 0.01 is accepted.
    EXPECT_NEAR(contrastRatio(c.first, c.second), c.expected, 0.01);
    EXPECT_NEAR(contrastRatio(c.second, c.first), c.expected, 0.01);
}

// Black on white and a colour on itself pin the two ends of the scale, 21 and 1; the dark pairs
// test low ratios, where both colours have little luminance.
INSTANTIATE_TEST_SUITE_P(
    Colours, ContrastRatioTest,
    ::testing::Values(ContrastCase{"BlackOnWhite", 0x000000, 0xFFFFFF, 21.0},
                      ContrastCase{"SameColour", 0x3C5A78, 0x3C5A78, 1.0},
                      ContrastCase{"GreyOnWhite", 0x767676, 0xFFFFFF, 4.54},
                      ContrastCase{"BlackOnDarkBase", 0x000000, 0x2A2A2A, 1.46},
                      ContrastCase{"BlueOnDarkWindow", 0x0000FF, 0x353535, 1.43}),
    [](const ::testing::TestParamInfo<ContrastCase> &info) { return info.param.name; });

} // namespace
} // namespace tormel
