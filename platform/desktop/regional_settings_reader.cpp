#include "platform/desktop/regional_settings_reader.h"

#include <QRegularExpression>

namespace tormel {

namespace {

Language languageOf(const QLocale &locale)
{
    switch (locale.language()) {
    case QLocale::Japanese: return Language::Japanese;
    case QLocale::Chinese: return Language::Chinese;
    case QLocale::Korean: return Language::Korean;
    default: return Language::Other;
    }
}

bool isHourLetter(QChar c)
{
    return c == u'h' || c == u'H';
}

bool isAmPmLetter(QChar c)
{
    return c == u'a' || c == u'A';
}

void readTimeFormat(const QString &format, RegionalSettings &regional)
{
    const auto hourAt = format.indexOf(QRegularExpression(QStringLiteral("[hH]")));
    const auto amPmAt = format.indexOf(QRegularExpression(QStringLiteral("[aA]")));
    regional.twelveHourClock = amPmAt >= 0;
    regional.amPmBeforeTime = amPmAt >= 0 && hourAt >= 0 && amPmAt < hourAt;
    if (hourAt < 0)
        return;
    qsizetype end = hourAt;
    while (end < format.size() && isHourLetter(format[end]))
        ++end;
    regional.leadingZeroInHours = end - hourAt >= 2;
    // The time separator is whatever stands between the hour and the minute.
    qsizetype next = end;
    while (next < format.size() && format[next] != u'm' && !isAmPmLetter(format[next]))
        ++next;
    const QString separator = format.mid(end, next - end).remove(u'\'');
    if (!separator.isEmpty())
        regional.timeSeparator = separator.toStdString();
}

} // namespace

RegionalSettings regionalSettingsFrom(const QLocale &locale)
{
    RegionalSettings regional;
    regional.shortDatePattern = locale.dateFormat(QLocale::ShortFormat).toStdString();
    readTimeFormat(locale.timeFormat(QLocale::ShortFormat), regional);
    if (!locale.amText().isEmpty())
        regional.amString = locale.amText().toStdString();
    if (!locale.pmText().isEmpty())
        regional.pmString = locale.pmText().toStdString();
    // A Linux desktop has no per-user choice of calendar for dates: neither the locale's
    // LC_TIME nor QLocale::system() names one (glibc's era data serves only the %E formats,
    // which no short date uses). So the timestamp's era rules, which the core tests keep
    // covered, are never chosen here.
    regional.calendar = Calendar::Gregorian;
    regional.language = languageOf(locale);
    for (int day = 0; day < 7; ++day) {
        // Qt counts Monday as 1 and Sunday as 7; the record starts on Sunday.
        const int qtDay = day == 0 ? 7 : day;
        regional.shortDayNames[std::size_t(day)] = locale.dayName(qtDay, QLocale::ShortFormat).toStdString();
        regional.longDayNames[std::size_t(day)] = locale.dayName(qtDay, QLocale::LongFormat).toStdString();
    }
    for (int month = 1; month <= 12; ++month) {
        regional.shortMonthNames[std::size_t(month - 1)] = locale.monthName(month, QLocale::ShortFormat).toStdString();
        regional.longMonthNames[std::size_t(month - 1)] = locale.monthName(month, QLocale::LongFormat).toStdString();
    }
    return regional;
}

} // namespace tormel
