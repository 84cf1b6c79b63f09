#pragma once
#include <string>
#include <string_view>

namespace tormel {

// The entry that Ctrl+N puts in front of the memory text (the box inserts it, so the
// append costs what the entry costs):
// "[" + timestamp + "]" CR LF + input + CR LF CR LF; the input is copied byte for byte.
std::string memoryEntry(std::string_view input, std::string_view timestamp);

} // namespace tormel
