#include "core/time/local_date_time.h"

#include <gtest/gtest.h>

namespace tormel {
namespace {

// Catches the usual struct tm offsets (years since 1900, months from 0) going missing.
TEST(CurrentLocalDateTime, FieldsAreCalendarValues)
{
    const LocalDateTime now = currentLocalDateTime();
    EXPECT_GE(now.year, 2024);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    EXPECT_GE(now.day, 1);
    EXPECT_LE(now.day, 31);
    EXPECT_GE(now.hour, 0);
    EXPECT_LE(now.hour, 23);
    EXPECT_GE(now.minute, 0);
    EXPECT_LE(now.minute, 59);
    EXPECT_GE(now.second, 0);
    EXPECT_LE(now.second, 60);
}

} // namespace
} // namespace tormel
