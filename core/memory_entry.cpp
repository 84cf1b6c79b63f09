/*
 * Builds journal text by concatenation alone, putting the new entry before the old text so that
 * the newest note stands first.
 */
#include "core/memory_entry.h"

namespace tormel {

std::string memoryEntry(std::string_view input, std::string_view timestamp)
{
    std::string entry;
    // The 8 covers the fixed characters: 1 for "[", 3 for "]" CR LF, 4 for the closing CR LF CR
    // LF.
    entry.reserve(timestamp.size() + input.size() + 8);
    entry += '[';
    entry += timestamp;
    entry += "]\r\n";
    entry += input;
    entry += "\r\n\r\n";
    return entry;
}

std::optional<std::string> newMemoryText(std::string_view input, std::string_view timestamp,
                                         std::string_view oldMemory)
{
    if (input.empty())
        return std::nullopt;
    std::string text = memoryEntry(input, timestamp);
    text += oldMemory;
    return text;
}

} // namespace tormel
