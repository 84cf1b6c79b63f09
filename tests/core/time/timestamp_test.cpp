/*
 * Checks formatTimestamp, which turns a date and time plus regional settings into text. Three
 * tables feed one test body: the first varies the clock settings, the second the date pattern, the
 * third the calendar. Small helper functions build the settings for a row and leave the remaining
 * fields at their defaults. The result is the date, then a space and the time; the time is left
 * out at exactly midnight, which many date rows use to keep their expected text short.
 */
#include "core/time/timestamp.h"

#include <gtest/gtest.h>

#include <string>

namespace tormel {
namespace {

// Hour, minute and second are all single digits, so padding shows: minutes and seconds always get
// a leading zero, the hour only if the settings ask for it.
constexpr LocalDateTime monday0903{2004, 5, 17, 9, 3, 7};

// Sets ASCII markers in place of the default Japanese ones and asks for a leading zero, so
// 21:03:07 becomes "09:03:07 PM". Only the side on which the marker stands is left to the caller.
RegionalSettings twelveHour(bool amPmBefore)
{
    return {.twelveHourClock = true,
            .leadingZeroInHours = true,
            .amPmBeforeTime = amPmBefore,
            .amString = "AM",
            .pmString = "PM"};
}

// Changes just the pattern and the separator that replaces an unquoted slash in it. The clock
// stays at its defaults, so a row with a time other than midnight ends in the 24-hour form, such
// as "9:03:07".
RegionalSettings datePattern(std::string pattern, std::string dateSeparator = "/")
{
    return {.shortDatePattern = std::move(pattern), .dateSeparator = std::move(dateSeparator)};
}

// The calendar decides the year number and the era text. For 2004 the Japanese era year is 2004 -
// 1989 + 1 = 16, the Taiwan year 2004 - 1911 = 93 and the Korean year 2004 + 2333 = 4337. Before
// the first known era the Gregorian year is used and the era letters give nothing, so 1868-09-07
// with "ggy.M.d" gives "68.9.7". The language matters for the Gregorian calendar, where it decides
// whether the letter g is dropped or copied.
RegionalSettings eraPattern(std::string pattern, Calendar calendar,
                            Language language = Language::Japanese)
{
    return {.shortDatePattern = std::move(pattern), .calendar = calendar, .language = language};
}

// An empty regional value stands for the defaults: a yyyy/MM/dd style date, a 24-hour clock
// without a leading zero, and a colon between the time parts.
struct TimestampCase {
    const char *name;
    LocalDateTime when;
    RegionalSettings regional;
    std::string expected;
};

class TimestampTest : public ::testing::TestWithParam<TimestampCase> {};

// Shared by the three suites below, so a new row needs no new code. The date in a row must be a
// real one where day names are expected, because the weekday is not part of the input and has to
// be worked out from the date.
TEST_P(TimestampTest, Formats)
{
    const TimestampCase &c = GetParam();
    EXPECT_EQ(formatTimestamp(c.when, c.regional), c.expected);
}

// GoogleTest builds the test's name from this, so row names must be unique within their suite and
// hold only letters, digits and underscores.
std::string caseName(const ::testing::TestParamInfo<TimestampCase> &info)
{
    return info.param.name;
}

// The twelve-hour rows cover the places where the hour does not map directly: 0:30 is 12:30 AM,
// 12:00 is 12:00 PM and 13:00 is 01:00 PM. Midnight is judged on all three fields, so 0:00:01
// already shows a time. A time separator counts only if it is one byte long; 時 takes three bytes
// in UTF-8 and gives way to a colon.
INSTANTIATE_TEST_SUITE_P(
    TimePart, TimestampTest,
    ::testing::Values(
        TimestampCase{"TwentyFourHourNoLeadingZero", monday0903, {}, "2004/05/17 9:03:07"},
        TimestampCase{"ExactMidnightHasNoTime", {2004, 5, 17, 0, 0, 0}, {}, "2004/05/17"},
        TimestampCase{"OneSecondAfterMidnightHasTime", {2004, 5, 17, 0, 0, 1}, {},
                      "2004/05/17 0:00:01"},
        TimestampCase{"TwentyFourHourLeadingZero", monday0903,
                      {.leadingZeroInHours = true}, "2004/05/17 09:03:07"},
        TimestampCase{"TwentyFourHourEvening", {2004, 5, 17, 23, 59, 0}, {},
                      "2004/05/17 23:59:00"},
        TimestampCase{"TwelveHourEveningIsPm", {2004, 5, 17, 21, 3, 7}, twelveHour(false),
                      "2004/05/17 09:03:07 PM"},
        TimestampCase{"TwelveHourHalfPastMidnightIsTwelveAm", {2004, 5, 17, 0, 30, 0},
                      twelveHour(false), "2004/05/17 12:30:00 AM"},
        TimestampCase{"TwelveHourNoonIsTwelvePm", {2004, 5, 17, 12, 0, 0}, twelveHour(false),
                      "2004/05/17 12:00:00 PM"},
        TimestampCase{"TwelveHourBeforeNoonIsAm", {2004, 5, 17, 11, 59, 59}, twelveHour(false),
                      "2004/05/17 11:59:59 AM"},
        TimestampCase{"AmPmBeforeTime", {2004, 5, 17, 13, 0, 5}, twelveHour(true),
                      "2004/05/17 PM 01:00:05"},
        TimestampCase{"JapaneseAmPmBeforeTime", {2004, 5, 17, 21, 3, 7},
                      {.twelveHourClock = true, .amPmBeforeTime = true},
                      "2004/05/17 午後 9:03:07"},
        TimestampCase{"SingleByteTimeSeparator", monday0903, {.timeSeparator = "."},
                      "2004/05/17 9.03.07"},
        TimestampCase{"LongerTimeSeparatorBecomesColon", monday0903, {.timeSeparator = "時"},
                      "2004/05/17 9:03:07"}),
    caseName);

// The length of a letter run picks the form: y and yy give two digits and yyy the full year; d and
// dd give the day number, ddd and dddd the short and long day name. M works like d, and case does
// not matter. Quoted text is copied without its quotes, and a doubled quote is no escape: 'it''s'
// is two quoted pieces and gives "its". A slash becomes the date separator only outside quotes and
// only if that separator is one byte long. Dropped era letters leave the blanks around them in
// place.
INSTANTIATE_TEST_SUITE_P(
    DatePattern, TimestampTest,
    ::testing::Values(
        TimestampCase{"DayAndMonthWithoutLeadingZero", {2004, 1, 5, 0, 0, 0},
                      datePattern("d/M/yyyy"), "5/1/2004"},
        TimestampCase{"DayAndMonthWithLeadingZero", {2004, 1, 5, 0, 0, 0},
                      datePattern("dd/MM/yyyy"), "05/01/2004"},
        TimestampCase{"ShortYearHasTwoDigits", {2007, 5, 17, 0, 0, 0}, datePattern("y yy yyy"),
                      "07 07 2007"},
        TimestampCase{"ReadWithoutRegardToCase", {2004, 5, 17, 0, 0, 0},
                      datePattern("YYYY/mm/DD d/M/Y"), "2004/05/17 17/5/04"},
        TimestampCase{"DayNames", {2004, 5, 17, 0, 0, 0}, datePattern("ddd dddd"), "月 月曜日"},
        TimestampCase{"DayNamesStartOnSunday", {2004, 5, 16, 0, 0, 0}, datePattern("ddd DDDD"),
                      "日 日曜日"},
        TimestampCase{"DayNameOnSaturday", {2000, 2, 26, 0, 0, 0},
                      {.shortDatePattern = "ddd, dddd",
                       .shortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
                       .longDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday",
                                        "Friday", "Saturday"}},
                      "Sat, Saturday"},
        TimestampCase{"MonthNames", {2004, 12, 1, 0, 0, 0},
                      {.shortDatePattern = "mmm MMMM",
                       .shortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul",
                                           "Aug", "Sep", "Oct", "Nov", "Dec"},
                       .longMonthNames = {"January", "February", "March", "April", "May",
                                          "June", "July", "August", "September", "October",
                                          "November", "December"}},
                      "Dec December"},
        TimestampCase{"JanuaryMonthName", {2004, 1, 1, 0, 0, 0}, datePattern("MMM"), "1月"},
        TimestampCase{"SingleQuotedTextCopied", monday0903,
                      datePattern("yyyy'年'M'月'd'日 dddd'"),
                      "2004年5月17日 dddd 9:03:07"},
        TimestampCase{"DoubleQuotedTextCopied", monday0903, datePattern("\"day\" d 'it''s'"),
                      "day 17 its 9:03:07"},
        TimestampCase{"UnclosedQuoteRunsToEnd", {2004, 5, 17, 0, 0, 0}, datePattern("d 'M y"),
                      "17 M y"},
        TimestampCase{"OtherCharactersCopied", {2004, 5, 17, 0, 0, 0},
                      datePattern("(yyyy) 年 [x]"), "(2004) 年 [x]"},
        TimestampCase{"SingleByteDateSeparator", {2004, 5, 17, 0, 0, 0},
                      datePattern("yyyy/MM/dd", "-"), "2004-05-17"},
        TimestampCase{"LongerDateSeparatorKeepsSlash", {2004, 5, 17, 0, 0, 0},
                      datePattern("yyyy/MM/dd", "年"), "2004/05/17"},
        TimestampCase{"QuotedSlashIsNotTheSeparator", {2004, 5, 17, 0, 0, 0},
                      datePattern("yyyy'/'MM/dd", "."), "2004/05.17"},
        TimestampCase{"EraLettersDroppedForJapaneseGregorian", {2004, 5, 17, 0, 0, 0},
                      eraPattern("gg yyyy/MM/dd g", Calendar::Gregorian), " 2004/05/17 "},
        TimestampCase{"EraLettersDroppedForChineseGregorian", {2004, 5, 17, 0, 0, 0},
                      eraPattern("Gyyyy", Calendar::Gregorian, Language::Chinese), "2004"},
        TimestampCase{"EraLettersDroppedForKoreanGregorian", {2004, 5, 17, 0, 0, 0},
                      eraPattern("ggyyyy", Calendar::Gregorian, Language::Korean), "2004"},
        TimestampCase{"EraLettersKeptForOtherLanguageGregorian", {2004, 5, 17, 0, 0, 0},
                      eraPattern("gg yyyy", Calendar::Gregorian, Language::Other), "gg 2004"}),
    caseName);

// "ggy.M.d" through each era's first day and the day before it.
INSTANTIATE_TEST_SUITE_P(
    EraCalendars, TimestampTest,
    ::testing::Values(
        TimestampCase{"BeforeMeijiUsesGregorianYear", {1868, 9, 7, 0, 0, 0},
                      eraPattern("ggy.M.d", Calendar::JapaneseEra), "68.9.7"},
        TimestampCase{"MeijiFirstDay", {1868, 9, 8, 0, 0, 0},
                      eraPattern("ggy.M.d", Calendar::JapaneseEra), "明治01.9.8"},
        TimestampCase{"MeijiLastDay", {1912, 7, 29, 0, 0, 0},
                      eraPattern("ggy.M.d", Calendar::JapaneseEra), "明治45.7.29"},
        TimestampCase{"TaishoFirstDay", {1912, 7, 30, 0, 0, 0},
                      eraPattern("ggy.M.d", Calendar::JapaneseEra), "大正01.7.30"},
        TimestampCase{"TaishoLastDay", {1926, 12, 24, 0, 0, 0},
                      eraPattern("ggy.M.d", Calendar::JapaneseEra), "大正15.12.24"},
        TimestampCase{"ShowaFirstDay", {1926, 12, 25, 0, 0, 0},
                      eraPattern("ggy.M.d", Calendar::JapaneseEra), "昭和01.12.25"},
        TimestampCase{"ShowaLastDay", {1989, 1, 7, 0, 0, 0},
                      eraPattern("ggy.M.d", Calendar::JapaneseEra), "昭和64.1.7"},
        TimestampCase{"HeiseiFirstDay", {1989, 1, 8, 0, 0, 0},
                      eraPattern("ggy.M.d", Calendar::JapaneseEra), "平成01.1.8"},
        TimestampCase{"HeiseiLastDay", {2019, 4, 30, 0, 0, 0},
                      eraPattern("ggy.M.d", Calendar::JapaneseEra), "平成31.4.30"},
        TimestampCase{"ReiwaFirstDay", {2019, 5, 1, 0, 0, 0},
                      eraPattern("ggy.M.d", Calendar::JapaneseEra), "令和01.5.1"},
        TimestampCase{"SingleGIsFirstCharacterOfEra", {2004, 5, 17, 0, 0, 0},
                      eraPattern("G yyyy", Calendar::JapaneseEra), "平 0016"},
        TimestampCase{"EraNameForOtherLanguage", {2004, 5, 17, 0, 0, 0},
                      eraPattern("gg yy", Calendar::JapaneseEra, Language::Other), "平成 16"},
        TimestampCase{"BeforeTaiwanEraUsesGregorianYear", {1911, 12, 31, 0, 0, 0},
                      eraPattern("ggy.M.d", Calendar::TaiwanEra, Language::Chinese), "11.12.31"},
        TimestampCase{"TaiwanEraFirstDay", {1912, 1, 1, 0, 0, 0},
                      eraPattern("ggy.M.d", Calendar::TaiwanEra, Language::Chinese),
                      "中華民國01.1.1"},
        TimestampCase{"TaiwanEraYear", {2004, 5, 17, 0, 0, 0},
                      eraPattern("gg yyyy", Calendar::TaiwanEra, Language::Chinese),
                      "中華民國 0093"},
        TimestampCase{"KoreanEraYearTurnsWithGregorian", {2003, 12, 31, 0, 0, 0},
                      eraPattern("gg yyyy.M.d", Calendar::KoreanEra, Language::Korean),
                      "단기 4336.12.31"},
        TimestampCase{"KoreanEraNewYear", {2004, 1, 1, 0, 0, 0},
                      eraPattern("g yyyy yy", Calendar::KoreanEra, Language::Korean),
                      "단 4337 37"},
        TimestampCase{"EraDateWithTime", {2019, 5, 1, 9, 3, 7},
                      eraPattern("ggy年M月d日", Calendar::JapaneseEra), "令和01年5月1日 9:03:07"}),
    caseName);

} // namespace
} // namespace tormel
