#pragma once
// How far apart two colours are for the eye, as the web's accessibility guidelines measure
// it: from 1 (the same) to 21 (black on white). Text below 3 is hard to read.
#include <cstdint>

namespace tormel {

// Colours as 0xRRGGBB in sRGB.
double relativeLuminance(std::uint32_t rgb);
double contrastRatio(std::uint32_t rgb1, std::uint32_t rgb2);

constexpr double leastReadableContrast = 3.0;

} // namespace tormel
