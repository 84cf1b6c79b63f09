/*
 * Cuts journal text into consecutive entries and turns a header's digits into a number that sorts
 * by time. splitEntries walks the lines, tests their shape with looksLikeHeader, and compares
 * headerTime's result with the current entry's to decide whether a new one begins. comesFirst
 * orders entries by the same number. The entries are views, so the text must outlive them.
 */
#include "core/journal/entry_order.h"

#include <array>
#include <cstddef>

namespace tormel {

namespace {

constexpr std::size_t longestHeader = 96;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view withoutLineEnd(std::string_view line)
{
    if (!line.empty() && line.back() == '\n')
        line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

bool looksLikeHeader(std::string_view line)
{
    line = withoutLineEnd(line);
    if (line.size() < 3 || line.size() > longestHeader || line.front() != '[' || line.back() != ']')
        return false;
    for (char c : line)
        if (isDigit(c))
            return true;
    return false;
}

bool holds(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

} // namespace

std::optional<std::uint64_t> headerTime(std::string_view line)
{
    line = withoutLineEnd(line);
    if (!looksLikeHeader(line))
        return std::nullopt;
    struct Number {
        std::uint64_t value;
        std::size_t digits;
        char after;
    };
    std::array<Number, 6> numbers{};
    std::size_t count = 0;
    for (std::size_t at = 0; at < line.size() && count < numbers.size();) {
        if (!isDigit(line[at])) {
            ++at;
            continue;
        }
        Number number{0, 0, '\0'};
        // Nine digits at most keep the value far from overflow; a longer run is read as several
        // numbers.
        while (at < line.size() && isDigit(line[at]) && number.digits < 9) {
            number.value = number.value * 10 + static_cast<std::uint64_t>(line[at] - '0');
            ++number.digits;
            ++at;
        }
        number.after = at < line.size() ? line[at] : '\0';
        numbers[count++] = number;
    }
    if (count < 3)
        return std::nullopt;
    std::uint64_t year = numbers[0].value;
    std::uint64_t month = numbers[1].value;
    std::uint64_t day = numbers[2].value;
    // 12/16/2026 passes: the first number could be a day or month, and the third can only be a
    // year.
    const bool yearLast = numbers[0].digits <= 2 && numbers[0].value <= 31
        && (numbers[2].digits >= 3 || numbers[2].value > 31);
    if (yearLast) {
        year = numbers[2].value;
        // 16/12/2026 is day first because 16 is no month, 03.04.2026 because of the dot.
        // 03/04/2026 is read as March 4.
        const bool dayFirst = numbers[0].value > 12 || numbers[0].after == '.' || numbers[0].after == '-';
        day = dayFirst ? numbers[0].value : numbers[1].value;
        month = dayFirst ? numbers[1].value : numbers[0].value;
    }
    std::uint64_t hour = count > 3 ? numbers[3].value : 0;
    const std::uint64_t minute = count > 4 ? numbers[4].value : 0;
    const std::uint64_t second = count > 5 ? numbers[5].value : 0;
    const bool afternoon = holds(line, "PM") || holds(line, "pm") || holds(line, "午後");
    const bool morning = holds(line, "AM") || holds(line, "am") || holds(line, "午前");
    // 1 PM becomes 13 and 12 PM stays 12; below, 12 AM becomes 0.
    if (afternoon && hour < 12)
        hour += 12;
    if (morning && hour == 12)
        hour = 0;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    // Each factor exceeds the largest value of the field added after it (13 for months up to 12,
    // 61 for seconds up to 60), so a later time gives a larger number.
    return ((((year * 13 + month) * 32 + day) * 24 + hour) * 60 + minute) * 61 + second;
}

std::vector<JournalEntryBytes> splitEntries(std::string_view text)
{
    std::vector<JournalEntryBytes> entries;
    std::size_t entryStart = 0;
    std::optional<std::uint64_t> entryWhen;
    // The start of the text counts as following an empty line, so a header there is recognised.
    bool afterEmptyLine = true;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t newline = text.find('\n', at);
        const std::size_t next = newline == std::string_view::npos ? text.size() : newline + 1;
        const std::string_view line = text.substr(at, next - at);
        if (afterEmptyLine && looksLikeHeader(line)) {
            const std::optional<std::uint64_t> when = headerTime(line);
            // Needs both times: a header that does not read still opens an entry, and the one
            // after it then has nothing to be compared with.
            const bool goesForward = when && entryWhen && *when > *entryWhen;
            if (!goesForward) {
                // False for a header at the very start, which would otherwise put an empty entry
                // before it.
                if (at > entryStart)
                    entries.push_back({text.substr(entryStart, at - entryStart), entryWhen});
                entryStart = at;
                entryWhen = when;
            }
        }
        afterEmptyLine = withoutLineEnd(line).empty();
        at = next;
    }
    // The last entry runs to the end of the text, so the pieces joined in order give back every
    // byte.
    if (entryStart < text.size())
        entries.push_back({text.substr(entryStart), entryWhen});
    return entries;
}

bool comesFirst(const JournalEntryBytes &a, const JournalEntryBytes &b)
{
    if (a.when && b.when && *a.when != *b.when)
        return *a.when > *b.when;
    return a.bytes < b.bytes;
}

} // namespace tormel
