/*
 * Undoes the sRGB curve channel by channel, weighs the results into one luminance and compares two
 * luminances as a ratio. withContrast measures ever stronger mixes towards black or white with
 * that ratio and returns the first that passes.
 */
#include "core/colours/contrast_ratio.h"

#include <algorithm>
#include <cmath>

namespace tormel {

namespace {

double linearChannel(std::uint32_t rgb, int shift)
{
    const double value = double((rgb >> shift) & 0xFF) / 255.0;
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

std::uint32_t mixed(std::uint32_t from, std::uint32_t to, int step, int steps)
{
    std::uint32_t result = 0;
    for (const int shift : {16, 8, 0}) {
        const int a = int((from >> shift) & 0xFF);
        const int b = int((to >> shift) & 0xFF);
        // The signed difference lets a channel fall as well as rise, and division truncates
        // towards the start: from 200 to 0, step 1 of 255 still gives 200, step 2 gives 199.
        result |= std::uint32_t(a + (b - a) * step / steps) << shift;
    }
    return result;
}

} // namespace

double relativeLuminance(std::uint32_t rgb)
{
    return 0.2126 * linearChannel(rgb, 16) + 0.7152 * linearChannel(rgb, 8) + 0.0722 * linearChannel(rgb, 0);
}

double contrastRatio(std::uint32_t rgb1, std::uint32_t rgb2)
{
    const double a = relativeLuminance(rgb1);
    const double b = relativeLuminance(rgb2);
    // The 0.05 keeps black from dividing by zero; white on black gives 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

std::uint32_t withContrast(std::uint32_t rgb, std::uint32_t background, double ratio)
{
    const std::uint32_t extreme = contrastRatio(0x000000, background) >= contrastRatio(0xFFFFFF, background)
                                      ? 0x000000u
                                      : 0xFFFFFFu;
    // Small steps: the first mix that passes is the one least changed.
    constexpr int steps = 255;
    for (int step = 0; step <= steps; ++step) {
        const std::uint32_t candidate = mixed(rgb & 0xFFFFFFu, extreme, step, steps);
        if (contrastRatio(candidate, background) >= ratio)
            return candidate;
    }
    return extreme;
}

} // namespace tormel
