/*
 * Formats numbers, days and durations as padded text. Both time functions first reduce their input
 * to whole, non-negative seconds, so the divisions that follow need no checks of their own.
 */
#include "Export/ExportFormatting.h"

#include <cmath>
#include <limits>

namespace Corvane {

namespace {

// Whole seconds, rounded down; what cannot be shown counts as 0 and what is
// beyond a 64-bit count is clamped.
std::int64_t wholeSeconds(double seconds)
{
    // NaN needs the isfinite test, since it would pass the comparison with zero.
    if (!std::isfinite(seconds) || seconds < 0)
        return 0;
    const double floored = std::floor(seconds);
    // The limit is 2^63 as a double; converting that or more to int64 would be undefined.
    if (floored >= 9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(floored);
}

} // namespace

QString twoDigits(std::int64_t value)
{
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

QString fourDigits(std::int64_t value)
{
    return QString::number(value).rightJustified(4, QLatin1Char('0'));
}

QString calendarDayString(const QDateTime &date)
{
    // An invalid date becomes 1970-01-01.
    const QDate day = date.toLocalTime().date();
    const int year = day.isValid() ? day.year() : 1970;
    const int month = day.isValid() ? day.month() : 1;
    const int dayOfMonth = day.isValid() ? day.day() : 1;
    return fourDigits(year) + QLatin1Char('-') + twoDigits(month) + QLatin1Char('-') + twoDigits(dayOfMonth);
}

QString clockString(double seconds)
{
    const std::int64_t s = wholeSeconds(seconds);
    // For example, 3725.9 becomes 3725 and gives 01:02:05.
    return twoDigits(s / 3600) + QLatin1Char(':') + twoDigits((s % 3600) / 60) + QLatin1Char(':') + twoDigits(s % 60);
}

QString minuteSecondString(double seconds)
{
    const std::int64_t s = wholeSeconds(seconds);
    return twoDigits(s / 60) + QLatin1Char(':') + twoDigits(s % 60);
}

} // namespace Corvane
