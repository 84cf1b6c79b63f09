#pragma once
// How far apart two colours are for the eye, as the web's accessibility guidelines measure
// it: from 1 (the same) to 21 (black on white). Text below 3 is hard to read; 4.5 is what
// the guidelines ask of ordinary text.
#include <cstdint>

namespace tormel {

// Colours as 0xRRGGBB in sRGB.
double relativeLuminance(std::uint32_t rgb);
double contrastRatio(std::uint32_t rgb1, std::uint32_t rgb2);

constexpr double leastReadableContrast = 3.0;
constexpr double readableTextContrast = 4.5;

// The colour closest to rgb that stands out from background by at least ratio: rgb itself
// when it does, else rgb mixed towards black (on a light background) or white (on a dark
// one), so a red stays a red. The extreme itself when even that falls short.
std::uint32_t withContrast(std::uint32_t rgb, std::uint32_t background, double ratio);

} // namespace tormel
