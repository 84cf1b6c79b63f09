#pragma once
// The user's regional date and time values that the timestamp of a memory entry uses.
// Plain data: where the values come from is the window layer's business.
#include <array>
#include <string>

namespace tormel {

enum class Calendar { Gregorian, JapaneseEra, TaiwanEra, KoreanEra };
enum class Language { Other, Japanese, Chinese, Korean };

struct RegionalSettings {
    std::string shortDatePattern = "yyyy/MM/dd";
    std::string dateSeparator = "/";
    std::string timeSeparator = ":";
    bool twelveHourClock = false;
    bool leadingZeroInHours = false;
    bool amPmBeforeTime = false; // AM/PM string stands before the time
    std::string amString = "午前";
    std::string pmString = "午後";
    Calendar calendar = Calendar::Gregorian;
    Language language = Language::Japanese;
    std::array<std::string, 7> shortDayNames{"日", "月", "火", "水", "木", "金", "土"}; // Sunday first
    std::array<std::string, 7> longDayNames{"日曜日", "月曜日", "火曜日", "水曜日",
                                            "木曜日", "金曜日", "土曜日"};
    std::array<std::string, 12> shortMonthNames{"1月", "2月", "3月", "4月", "5月", "6月", "7月",
                                                "8月", "9月", "10月", "11月", "12月"}; // January first
    std::array<std::string, 12> longMonthNames{"1月", "2月", "3月", "4月", "5月", "6月", "7月",
                                               "8月", "9月", "10月", "11月", "12月"};
};

} // namespace tormel
