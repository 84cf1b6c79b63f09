#pragma once
// The timestamp of a memory entry: the date in the regional short date pattern and,
// unless the time is exactly 0:00:00, a blank and the time.
//
// Date pattern, read without regard to letter case; a run of one letter is one picture:
//   d / dd        day without / with leading zero;  ddd, dddd (or longer)  short / long day name
//   M / MM        month without / with leading zero; MMM, MMMM (or longer) short / long month name
//   y, yy         last two digits of the year;      yyy, yyyy (or longer)  the year in four digits
//   g / gg        in an era calendar: the first character of the era's name / the whole name;
//                 dropped when the language is Japanese, Chinese or Korean and the calendar
//                 is Gregorian; otherwise copied like any other character
//   /             the date separator when it is one byte, else "/" itself
//   '...' "..."   copied without the quotes (an unclosed quote runs to the end)
// In an era calendar the year pictures give the year within the era with the same digit
// rules. A date before the calendar's first era is written with its Gregorian year, and
// g gives nothing for it.
#include "core/time/local_date_time.h"
#include "core/time/regional_settings.h"

#include <string>

namespace tormel {

std::string formatTimestamp(const LocalDateTime &when, const RegionalSettings &regional);

} // namespace tormel
