#pragma once
// The entries of a stretch of journal text, and which of two comes first in a newest-first
// journal. An entry starts at a header line ("[" ... "]" holding a date) that opens the text
// or follows an empty line; text before the first header is an entry without a header.
// The headers are read as the regional formats write dates and times (year first or last,
// day or month first, a 12-hour clock), by their numbers alone.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tormel {

struct JournalEntryBytes {
    std::string_view bytes;
    // The header's date and time as one growing number; nothing when it does not read as one.
    std::optional<std::uint64_t> when;
};

std::optional<std::uint64_t> headerTime(std::string_view line);

// A header that reads as later than the entry before it is taken as text of that entry: a
// newest-first journal never goes forward in time from one entry to the next.
std::vector<JournalEntryBytes> splitEntries(std::string_view text);

// Newer first; for the same time, or a header that does not read, the lower bytes first, so
// the order does not depend on which side an entry came from.
bool comesFirst(const JournalEntryBytes &a, const JournalEntryBytes &b);

} // namespace tormel
