/*
 * Checks MulDiv, which gives a * b / c rounded to the nearest integer, and the two font size
 * conversions between points and pixel heights. The conversions scale by the pixels per inch over
 * 72 and turn the sign round, so a positive size gives a negative height. The last test sends many
 * sizes through both and expects each one back.
 */
#include "core/settings/font_size.h"
#include "core/settings/mul_div.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace tormel {
namespace {

constexpr std::int32_t int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t int32Max = std::numeric_limits<std::int32_t>::max();

struct MulDivCase {
    const char *name;
    std::int32_t a, b, c, expected;
};

class MulDivTest : public ::testing::TestWithParam<MulDivCase> {};

TEST_P(MulDivTest, RoundsHalvesAwayFromZeroAndFlagsFailuresWithMinusOne)
{
    const MulDivCase &c = GetParam();
    // A result of -1 does not prove a failure: -1 * 1 / 2 is -0.5 and rounds to -1 as well, as
    // MinusOneHalf shows.
    EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected);
}

// The product needs 64 bits, and the range is checked after rounding. 65535 * 65537 / 2 is
// 2147483647.5, which rounds up to one more than fits and gives -1; the same with a minus sign
// rounds to -2147483648, which still fits.
INSTANTIATE_TEST_SUITE_P(
    Cases, MulDivTest,
    ::testing::Values(MulDivCase{"PositiveHalfUp", 5, 1, 2, 3}, MulDivCase{"NegativeHalfDown", -5, 1, 2, -3},
                      MulDivCase{"NegativeDivisorHalf", 5, 1, -2, -3},
                      MulDivCase{"BothNegativeHalf", -5, -1, 2, 3}, MulDivCase{"MinusOneHalf", -1, 1, 2, -1},
                      MulDivCase{"BelowHalf", 4, 1, 3, 1}, MulDivCase{"AboveHalf", 5, 1, 3, 2},
                      MulDivCase{"NegativeBelowHalf", -4, 1, 3, -1}, MulDivCase{"Exact", 6, 2, 3, 4},
                      MulDivCase{"ZeroDivisor", 5, 5, 0, -1}, MulDivCase{"ZeroByZero", 0, 0, 0, -1},
                      MulDivCase{"ProductBeyond32BitsDividedBack", int32Max, int32Max, int32Max, int32Max},
                      MulDivCase{"SmallestProductDividedBack", int32Min, int32Min, int32Min, int32Min},
                      MulDivCase{"SmallestValueFits", int32Min, 1, 1, int32Min},
                      MulDivCase{"NegatedSmallestOverflows", int32Min, -1, 1, -1},
                      MulDivCase{"DoubledLargestOverflows", int32Max, 2, 1, -1},
                      MulDivCase{"RoundingUpOverflows", 65535, 65537, 2, -1},
                      MulDivCase{"RoundingDownToSmallestFits", -65535, 65537, 2, int32Min},
                      MulDivCase{"Size14At96", 14, 96, 72, 19}, MulDivCase{"Size9At96", 9, 96, 72, 12},
                      MulDivCase{"Minus14PixelsAt96", -14, 72, 96, -11}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FontSize, PointsToPixelsAt96PixelsPerInch)
{
    EXPECT_EQ(pixelHeightFromSize(14, 96), -19);
    EXPECT_EQ(pixelHeightFromSize(9, 96), -12);
    EXPECT_EQ(pixelHeightFromSize(0, 96), 0);
    EXPECT_EQ(pixelHeightFromSize(-14, 96), 19); // a cell height
}

TEST(FontSize, FourteenPixelsReadAsElevenPointsWhichGiveFifteenPixels)
{
    // This direction loses information: 14 pixels are 10.5 points, rounded to 11, and 11 points
    // are 14.67 pixels, rounded to 15.
    const std::int32_t size = sizeFromPixelHeight(-14, 96); // 10.5 points
    EXPECT_EQ(size, 11);
    EXPECT_EQ(pixelHeightFromSize(size, 96), -15);
}

TEST(FontSize, EverySizeWhosePixelHeightFitsReadsBackAtPpiOf72OrMore)
{
    for (const std::int32_t ppi : {72, 96, 100, 120, 144, 168, 192, 240, 288, 600}) {
        // The largest size whose pixel height, rounded, still fits in 32 bits.
        const auto limit = static_cast<std::int32_t>(
            std::min<std::int64_t>(int32Max, (std::int64_t{int32Max} * 72 + 35) / ppi));
        // Rounding stays within int32Max while size * ppi is below 72 * int32Max + 36, hence the
        // 35 above. From 72 pixels per inch up, a pixel is at most one point, so the half pixel
        // lost in rounding is too little to reach another size. At lower values several sizes
        // would share one height.
        std::vector<std::int32_t> sizes{limit, limit - 1, -limit, -limit + 1};
        for (std::int32_t size = -3000; size <= 3000; ++size)
            sizes.push_back(size);
        for (const std::int32_t size : sizes)
            ASSERT_EQ(sizeFromPixelHeight(pixelHeightFromSize(size, ppi), ppi), size) << "ppi " << ppi;
    }
}

} // namespace
} // namespace tormel
