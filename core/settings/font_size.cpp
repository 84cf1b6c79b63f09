#include "core/settings/font_size.h"

#include "core/settings/mul_div.h"

namespace tormel {
namespace {

// Negation that wraps at the smallest value instead of overflowing.
std::int32_t negate(std::int32_t value)
{
    return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(value));
}

} // namespace

std::int32_t pixelHeightFromSize(std::int32_t size, std::int32_t ppi)
{
    return negate(MulDiv(size, ppi, 72));
}

std::int32_t sizeFromPixelHeight(std::int32_t height, std::int32_t ppi)
{
    return negate(MulDiv(height, 72, ppi));
}

} // namespace tormel
