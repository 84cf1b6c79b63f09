#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tormel {

// "[" + timestamp + "]" CR LF + input + CR LF CR LF; the input is copied byte for byte.
std::string memoryEntry(std::string_view input, std::string_view timestamp);

// The whole new memory text: the entry for the input in front of the old memory text.
// std::nullopt when the input is empty (nothing changes).
std::optional<std::string> newMemoryText(std::string_view input, std::string_view timestamp,
                                         std::string_view oldMemory);

} // namespace tormel
