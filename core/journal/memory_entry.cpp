/*
 * Builds a journal entry in one string, formatting the moment first when given one.
 */
#include "core/journal/memory_entry.h"

#include "core/time/timestamp.h"

namespace tormel {

std::string memoryEntry(std::string_view input, std::string_view timestamp)
{
    std::string entry;
    // The 8 is the fixed bytes: 1 before the timestamp, 3 after it, 4 at the end.
    entry.reserve(timestamp.size() + input.size() + 8);
    entry += '[';
    entry += timestamp;
    entry += "]\r\n";
    entry += input;
    entry += "\r\n\r\n";
    return entry;
}

std::string datedMemoryEntry(std::string_view input, const LocalDateTime &when, const RegionalSettings &regional)
{
    return memoryEntry(input, formatTimestamp(when, regional));
}

} // namespace tormel
