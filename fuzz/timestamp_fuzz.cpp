// The timestamp of a memory entry for any date pattern and regional values and any valid
// date and time: it ends, and its length stays within what the pattern can ask for.
#include "core/time/local_date_time.h"
#include "core/time/regional_settings.h"
#include "core/time/timestamp.h"

#include "fuzz_check.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr std::size_t maxValueLength = 24;

std::string value(FuzzedDataProvider &input)
{
    return input.ConsumeRandomLengthString(maxValueLength);
}

template <std::size_t N> void fill(std::array<std::string, N> &names, FuzzedDataProvider &input)
{
    for (std::string &name : names)
        name = value(input);
}

template <std::size_t N> std::size_t longest(const std::array<std::string, N> &names)
{
    std::size_t length = 0;
    for (const std::string &name : names)
        length = std::max(length, name.size());
    return length;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    tormel::LocalDateTime when{};
    when.year = input.ConsumeIntegralInRange(1, 9999);
    when.month = input.ConsumeIntegralInRange(1, 12);
    when.day = input.ConsumeIntegralInRange(1, 31);
    when.hour = input.ConsumeIntegralInRange(0, 23);
    when.minute = input.ConsumeIntegralInRange(0, 59);
    when.second = input.ConsumeIntegralInRange(0, 59);

    tormel::RegionalSettings regional;
    regional.twelveHourClock = input.ConsumeBool();
    regional.leadingZeroInHours = input.ConsumeBool();
    regional.amPmBeforeTime = input.ConsumeBool();
    regional.calendar = static_cast<tormel::Calendar>(input.ConsumeIntegralInRange(0, 3));
    regional.language = static_cast<tormel::Language>(input.ConsumeIntegralInRange(0, 3));
    regional.dateSeparator = value(input);
    regional.timeSeparator = value(input);
    regional.amString = value(input);
    regional.pmString = value(input);
    fill(regional.shortDayNames, input);
    fill(regional.longDayNames, input);
    fill(regional.shortMonthNames, input);
    fill(regional.longMonthNames, input);
    regional.shortDatePattern = input.ConsumeRemainingBytesAsString();

    const std::string timestamp = tormel::formatTimestamp(when, regional);

    // Each byte of the pattern gives at most a name, an era name or a year; a separator is
    // one byte. The time adds a blank, at most two digits per field, two separators and
    // the AM/PM string with its blank.
    constexpr std::size_t eraOrYear = 16;
    const std::size_t perPatternByte =
        std::max({longest(regional.shortDayNames), longest(regional.longDayNames),
                  longest(regional.shortMonthNames), longest(regional.longMonthNames), eraOrYear});
    const std::size_t time = 1 + 6 + 2 + 1 + std::max(regional.amString.size(), regional.pmString.size());
    FUZZ_REQUIRE(timestamp.size() <= regional.shortDatePattern.size() * perPatternByte + time);
    return 0;
}
