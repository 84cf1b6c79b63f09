#pragma once
#include "core/regional_settings.h"

#include <QLocale>

namespace tormel {

// The timestamp's regional values from a Qt locale: its short date format, and the clock,
// leading zero, separator and AM/PM place that its short time format shows.
// Linux has no per-user era calendar setting, so the calendar is always Gregorian.
RegionalSettings regionalSettingsFrom(const QLocale &locale);

} // namespace tormel
