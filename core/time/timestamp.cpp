/*
 * Builds the timestamp text in two parts: the date follows the regional pattern, read once from
 * left to right, while the time has a fixed layout that flags vary. formatTimestamp joins the two.
 * Names, separators and flags come from the RegionalSettings passed in, and nothing is kept
 * between calls. The month must be 1 to 12, because it indexes tables without a check.
 */
#include "core/time/timestamp.h"

#include "core/time/era_calendar.h"

#include <cctype>
#include <optional>
#include <string_view>

namespace tormel {

namespace {

// A non-negative value, zero-padded to at least `width` digits.
std::string number(int value, std::size_t width)
{
    std::string digits = std::to_string(value);
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), '0');
    return digits;
}

// 0 for Sunday (Sakamoto's method, proleptic Gregorian).
int dayOfWeek(int year, int month, int day)
{
    // January and February count as months of the year before, which puts the leap day at the end
    // of a year. For 2024-02-29 the year becomes 2023 and the sum is 2023 + 505 - 20 + 5 + 3 + 29
    // = 2545, which leaves 4, a Thursday.
    static constexpr int monthOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3)
        --year;
    const int weekday =
        (year + year / 4 - year / 100 + year / 400 + monthOffsets[month - 1] + day) % 7;
    // In C++ the remainder takes the sign of the sum, so a negative year needs this shift to stay
    // a valid index into the day names.
    return weekday < 0 ? weekday + 7 : weekday;
}

// The first UTF-8 character of a text.
std::string_view firstCharacter(std::string_view text)
{
    // The lead byte counts without a test; the loop then adds the continuation bytes (10xxxxxx). 平
    // gives 3, an empty text 0.
    std::size_t length = text.empty() ? 0 : 1;
    while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        ++length;
    return text.substr(0, length);
}

// A separator stands for itself only when it is a single byte.
std::string_view separatorOr(std::string_view separator, std::string_view fallback)
{
    return separator.size() == 1 ? separator : fallback;
}

std::string formatDate(const LocalDateTime &when, const RegionalSettings &regional)
{
    const std::string_view pattern = regional.shortDatePattern;
    const bool eraCalendar = isEraCalendar(regional.calendar);
    const std::optional<EraYear> era = eraYearOf(regional.calendar, when.year, when.month, when.day);
    const int year = era ? era->year : when.year;
    const std::string_view eraName = era ? era->eraName : std::string_view{};
    const bool dropEraLetters = !eraCalendar && regional.language != Language::Other;

    std::string date;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '\'' || c == '"') {
            const std::size_t close = pattern.find(c, i + 1);
            const std::size_t end = close == std::string_view::npos ? pattern.size() : close;
            date += pattern.substr(i + 1, end - i - 1);
            i = close == std::string_view::npos ? end : close + 1;
            continue;
        }
        if (c == '/') {
            date += separatorOr(regional.dateSeparator, "/");
            ++i;
            continue;
        }
        // Only this copy is lower-cased. The default case copies from the pattern itself, so
        // capitals there survive.
        const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::size_t count = 1;
        while (i + count < pattern.size() &&
               std::tolower(static_cast<unsigned char>(pattern[i + count])) == letter)
            ++count;
        switch (letter) {
        case 'd':
            if (count <= 2)
                date += number(when.day, count);
            else if (count == 3)
                date += regional.shortDayNames[dayOfWeek(when.year, when.month, when.day)];
            else
                date += regional.longDayNames[dayOfWeek(when.year, when.month, when.day)];
            break;
        case 'm':
            if (count <= 2)
                date += number(when.month, count);
            else if (count == 3)
                date += regional.shortMonthNames[when.month - 1];
            else
                date += regional.longMonthNames[when.month - 1];
            break;
        case 'y':
            // Era year 6 becomes "06" for y or yy and "0006" for yyyy; 2024 becomes "24" and
            // "2024".
            date += count <= 2 ? number(year % 100, 2) : number(year, 4);
            break;
        case 'g':
            if (eraCalendar)
                date += count == 1 ? firstCharacter(eraName) : eraName;
            else if (!dropEraLetters)
                date += pattern.substr(i, count);
            break;
        default:
            date += pattern.substr(i, count);
            break;
        }
        i += count;
    }
    return date;
}

std::string formatTime(const LocalDateTime &when, const RegionalSettings &regional)
{
    // Chosen from the 24-hour value, before the conversion below loses it: 0 becomes 12 AM, 12
    // stays 12 PM and 13 becomes 1 PM.
    const std::string_view amPm = when.hour < 12 ? regional.amString : regional.pmString;
    int hour = when.hour;
    if (regional.twelveHourClock) {
        if (hour == 0)
            hour = 12;
        else if (hour > 12)
            hour -= 12;
    }
    const std::string_view separator = separatorOr(regional.timeSeparator, ":");

    std::string time;
    if (regional.twelveHourClock && regional.amPmBeforeTime) {
        time += amPm;
        time += ' ';
    }
    time += number(hour, regional.leadingZeroInHours ? 2 : 1);
    time += separator;
    time += number(when.minute, 2);
    time += separator;
    time += number(when.second, 2);
    if (regional.twelveHourClock && !regional.amPmBeforeTime) {
        time += ' ';
        time += amPm;
    }
    return time;
}

} // namespace

// With the default settings, 13:05:09 on 1 May 2024 gives "2024/05/01 13:05:09".
std::string formatTimestamp(const LocalDateTime &when, const RegionalSettings &regional)
{
    std::string timestamp = formatDate(when, regional);
    if (when.hour != 0 || when.minute != 0 || when.second != 0) {
        timestamp += ' ';
        timestamp += formatTime(when, regional);
    }
    return timestamp;
}

} // namespace tormel
