#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace Corvane {

// Fixed-width texts shared by every exporter, so one transcript shows the same
// day, clock time and timecode in every format.

// 7 -> "07", 123 -> "123".
QString twoDigits(std::int64_t value);
// 7 -> "0007", 12345 -> "12345".
QString fourDigits(std::int64_t value);
// YYYY-MM-DD of the date in the current time zone.
QString calendarDayString(const QDateTime &date);
// HH:MM:SS from whole seconds (rounded down); hours never wrap. Negative or
// non-finite values give 00:00:00.
QString clockString(double seconds);
// MM:SS from whole seconds; minutes never wrap into hours. Negative or
// non-finite values give 00:00.
QString minuteSecondString(double seconds);

} // namespace Corvane
