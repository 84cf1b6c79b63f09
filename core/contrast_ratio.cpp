/*
 * Weighs a colour's linearised channels into one luminance and sets two such luminances against
 * each other as a ratio.
 */
#include "core/contrast_ratio.h"

#include <algorithm>
#include <cmath>

namespace tormel {

namespace {

double linearChannel(std::uint32_t rgb, int shift)
{
    const double value = double((rgb >> shift) & 0xFF) / 255.0;
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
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
    // Lighter over darker, so swapping the arguments changes nothing and the result is at least 1.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace tormel
