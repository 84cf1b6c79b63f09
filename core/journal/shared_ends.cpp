/*
 * Counts equal bytes from either end: whole blocks by memcmp first, then single bytes from the
 * first block that differs.
 */
#include "core/journal/shared_ends.h"

#include <algorithm>
#include <cstring>

namespace tormel {

namespace {

constexpr std::size_t block = 4096;

} // namespace

std::size_t commonPrefixSize(std::string_view a, std::string_view b, std::size_t most)
{
    std::size_t same = 0;
    while (same + block <= most && std::memcmp(a.data() + same, b.data() + same, block) == 0)
        same += block;
    // Also takes a tail shorter than a block: equal texts with most = 5000 give 4096 above and 904
    // here.
    while (same < most && a[same] == b[same])
        ++same;
    return same;
}

std::size_t commonSuffixSize(std::string_view a, std::string_view b)
{
    const std::size_t most = std::min(a.size(), b.size());
    std::size_t same = 0;
    while (same + block <= most
           && std::memcmp(a.data() + a.size() - same - block, b.data() + b.size() - same - block, block) == 0)
        same += block;
    while (same < most && a[a.size() - 1 - same] == b[b.size() - 1 - same])
        ++same;
    return same;
}

} // namespace tormel
