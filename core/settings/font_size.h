#pragma once
#include <cstdint>

namespace tormel {

// A font size in points and a box font's height in pixels, at ppi screen pixels per inch.
// Negative heights are character heights, the form sizes take; at ppi 72 or more every size
// whose height fits in 32 bits converts back to itself.
std::int32_t pixelHeightFromSize(std::int32_t size, std::int32_t ppi);
std::int32_t sizeFromPixelHeight(std::int32_t height, std::int32_t ppi);

} // namespace tormel
