/*
 * Reads a capacity from the environment, accepting only a wholly numeric, positive value.
 */
#include "platform/boxes/box_capacity_for_tests.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace tormel {

std::optional<qsizetype> boxCapacityForTests()
{
    const char *text = std::getenv("TORMEL_TEST_BOX_CAPACITY");
    if (!text)
        return std::nullopt;
    qsizetype bytes = 0;
    const char *end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, bytes);
    // For "64k" parsing succeeds but stops at the k, so stop != end rejects it.
    if (error != std::errc() || stop != end || bytes <= 0)
        return std::nullopt;
    return bytes;
}

} // namespace tormel
