/*
 * Scales an integer by a fraction, working on magnitudes and restoring the sign last, so that
 * negative and positive values round alike.
 */
#include "core/settings/mul_div.h"

#include <cstdlib>
#include <limits>

namespace tormel {

std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c)
{
    if (c == 0)
        return -1;
    const std::int64_t product = std::int64_t{a} * b;
    const bool negative = (product < 0) != (c < 0);
    // |a × b| is at most 2^62, so adding half the divisor cannot overflow.
    const auto magnitude = static_cast<std::uint64_t>(std::llabs(product));
    const auto divisor = static_cast<std::uint64_t>(std::llabs(std::int64_t{c}));
    // 14 × 96 / 72 becomes (1344 + 36) / 72 = 19; -5 × 1 / 2 becomes 3, then -3.
    const std::uint64_t quotient = (magnitude + divisor / 2) / divisor;
    const auto magnitudeOfResult = static_cast<std::int64_t>(quotient);
    const std::int64_t result = negative ? -magnitudeOfResult : magnitudeOfResult;
    using Limits = std::numeric_limits<std::int32_t>;
    // -1 can also be a genuine result, so the return value alone does not reveal a failure.
    if (result < Limits::min() || result > Limits::max())
        return -1;
    return static_cast<std::int32_t>(result);
}

} // namespace tormel
