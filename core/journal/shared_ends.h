#pragma once
// How many bytes two texts share at their start and at their end, compared a block at a time:
// two versions of a journal of any size differ in a few places, so most of it is one memcmp.
#include <cstddef>
#include <string_view>

namespace tormel {

// Of the first `most` bytes (no more than either text holds).
std::size_t commonPrefixSize(std::string_view a, std::string_view b, std::size_t most);
std::size_t commonSuffixSize(std::string_view a, std::string_view b);

} // namespace tormel
