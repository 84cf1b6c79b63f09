#pragma once

namespace tormel {

// A local calendar date and wall-clock time, to the second; month and day count from 1.
struct LocalDateTime {
    int year;
    int month;
    int day;
    int hour;
    int minute;
    int second;
};

// The system clock's current local date and time; the fraction of a second is dropped.
LocalDateTime currentLocalDateTime();

} // namespace tormel
