/*
 * Gives the era name and the year within that era for a Gregorian date, by the chosen calendar.
 * Japanese eras come from a table of start dates, the other two from a fixed offset to the year;
 * an empty result means that no era applies.
 */
#include "core/time/era_calendar.h"

#include <array>
#include <tuple>

namespace tormel {

namespace {

struct Era {
    std::string_view name;
    int startYear;
    int startMonth;
    int startDay;
};

// Newest first, so the first era that has started is the date's era.
constexpr std::array<Era, 5> japaneseEras{{
    {"令和", 2019, 5, 1},
    {"平成", 1989, 1, 8},
    {"昭和", 1926, 12, 25},
    {"大正", 1912, 7, 30},
    {"明治", 1868, 9, 8},
}};

std::optional<EraYear> japaneseEraYear(int year, int month, int day)
{
    for (const Era &era : japaneseEras) {
        // Compares year, then month, then day. 1989-01-07 is still before 平成 and falls through to
        // 昭和, year 1989 - 1926 + 1 = 64.
        if (std::tie(year, month, day) >= std::tie(era.startYear, era.startMonth, era.startDay))
            return EraYear{era.name, year - era.startYear + 1};
    }
    return std::nullopt;
}

} // namespace

bool isEraCalendar(Calendar calendar)
{
    return calendar != Calendar::Gregorian;
}

std::optional<EraYear> eraYearOf(Calendar calendar, int year, int month, int day)
{
    switch (calendar) {
    case Calendar::Gregorian:
        return std::nullopt;
    case Calendar::JapaneseEra:
        return japaneseEraYear(year, month, day);
    case Calendar::TaiwanEra:
        // Year 1 is 1912; earlier years would count as zero or less.
        if (year < 1912)
            return std::nullopt;
        return EraYear{"中華民國", year - 1911};
    case Calendar::KoreanEra:
        return EraYear{"단기", year + 2333};
    }
    return std::nullopt;
}

} // namespace tormel
