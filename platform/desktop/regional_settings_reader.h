#pragma once
#include "core/time/regional_settings.h"

#include <QLocale>

namespace tormel {

// The timestamp's regional values from a Qt locale: its short date format, and the clock,
// leading zero, separator and AM/PM place that its short time format shows.
// The calendar is always Gregorian (see the reader).
RegionalSettings regionalSettingsFrom(const QLocale &locale);

} // namespace tormel
