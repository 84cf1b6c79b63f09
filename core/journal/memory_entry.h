#pragma once
#include "core/time/local_date_time.h"
#include "core/time/regional_settings.h"

#include <string>
#include <string_view>

namespace tormel {

// The entry that Ctrl+N puts in front of the memory text (the box inserts it, so the
// append costs what the entry costs):
// "[" + timestamp + "]" CR LF + input + CR LF CR LF; the input is copied byte for byte.
std::string memoryEntry(std::string_view input, std::string_view timestamp);

// The whole entry of a note made at `when`: Ctrl+N and `tormel --add` both make theirs here,
// so the two are the same bytes for the same moment and the same regional values.
std::string datedMemoryEntry(std::string_view input, const LocalDateTime &when, const RegionalSettings &regional);

} // namespace tormel
