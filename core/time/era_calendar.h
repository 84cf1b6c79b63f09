#pragma once
// The era calendars: which era a date falls in and its year within that era.
#include "core/time/regional_settings.h"

#include <optional>
#include <string_view>

namespace tormel {

struct EraYear {
    std::string_view eraName; // UTF-8
    int year;                 // 1 for the era's first year
};

bool isEraCalendar(Calendar calendar);

// The era and year within it of a Gregorian date. std::nullopt for the Gregorian calendar
// and for dates before the calendar's first era (before 1868-09-08 in the Japanese one,
// before 1912-01-01 in the Taiwanese one); such dates are written with the Gregorian year.
// Japanese eras: 明治 1868-09-08, 大正 1912-07-30, 昭和 1926-12-25, 平成 1989-01-08,
// 令和 2019-05-01. Taiwanese: 中華民國, year − 1911. Korean: 단기, year + 2333, every date.
std::optional<EraYear> eraYearOf(Calendar calendar, int year, int month, int day);

} // namespace tormel
