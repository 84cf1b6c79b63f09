#pragma once
#include <cstdint>

namespace tormel {

// a × b / c over a 64-bit intermediate, rounded to the nearest integer with halves away
// from zero; −1 when c is 0 or the result does not fit in 32 bits. Font sizes in points
// and pixel heights are converted through it, so its rounding decides what reads back.
std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c);

} // namespace tormel
