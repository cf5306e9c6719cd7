/*
 * Pins the text forms of numbers, times and days that the export formatting helpers return. Each
 * table row goes through the function and is compared with a literal. The calendar test sets the
 * time zone itself before each result, because the day depends on it.
 */
#include "Export/ExportFormatting.h"
#include "ExportTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Corvane;

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
} // namespace

TEST(ExportFormatting, PaddedNumbers)
{
    // Padding sets a minimum width and never cuts: 123 stays "123" with two digits, 12345 stays
    // "12345" with four.
    const std::pair<std::int64_t, const char *> two[] = {{0, "00"},  {7, "07"},  {9, "09"},
                                                         {10, "10"}, {42, "42"}, {123, "123"}};
    for (const auto &[value, text] : two)
        EXPECT_EQ(twoDigits(value), QLatin1String(text));
    const std::pair<std::int64_t, const char *> four[] = {
        {7, "0007"}, {99, "0099"}, {999, "0999"}, {1000, "1000"}, {12345, "12345"}};
    for (const auto &[value, text] : four)
        EXPECT_EQ(fourDigits(value), QLatin1String(text));
}

TEST(ExportFormatting, ClockAndMinuteTimes)
{
    struct Row
    {
        double seconds;
        const char *clock;
        const char *minutes;
    };
    // 3661.5 s gives 01:01:01 as a clock, but 61:01 in minutes, which do not roll over into hours.
    // Fractions are cut, so 59.999 stays at 59, and negative, infinite and NaN input gives zero.
    const Row rows[] = {
        {0, "00:00:00", "00:00"},    {-0.0, "00:00:00", "00:00"},      {59.999, "00:00:59", "00:59"},
        {59.9, "00:00:59", "00:59"}, {600, "00:10:00", "10:00"},       {3661.5, "01:01:01", "61:01"},
        {3725, "01:02:05", "62:05"}, {360000, "100:00:00", "6000:00"}, {-1, "00:00:00", "00:00"},
        {-0.5, "00:00:00", "00:00"}, {kInf, "00:00:00", "00:00"},      {kNaN, "00:00:00", "00:00"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.seconds);
        EXPECT_EQ(clockString(row.seconds), QLatin1String(row.clock));
        EXPECT_EQ(minuteSecondString(row.seconds), QLatin1String(row.minutes));
    }
    // Far beyond any recording: clamped, never undefined behaviour.
    EXPECT_FALSE(clockString(1e300).isEmpty());
}

TEST(ExportFormatting, CalendarDayFollowsTheLocalTimeZone)
{
    const QDateTime lateUtc = QDateTime::fromString(QStringLiteral("2025-03-01T23:30:09Z"), Qt::ISODate);
    ExportTest::setTimeZone("UTC");
    EXPECT_EQ(calendarDayString(lateUtc), QStringLiteral("2025-03-01"));
    EXPECT_EQ(calendarDayString(QDateTime::fromString(QStringLiteral("0007-06-15T12:00:00Z"), Qt::ISODate)),
              QStringLiteral("0007-06-15"));
    ExportTest::setTimeZone("Pacific/Kiritimati"); // UTC+14
    // 23:30:09 UTC plus 14 hours is 13:30:09 on the next day, so one instant has two calendar
    // days.
    EXPECT_EQ(calendarDayString(lateUtc), QStringLiteral("2025-03-02"));
}
