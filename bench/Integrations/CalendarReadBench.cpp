// Reading calendar files that real and hostile sources write: a daily series
// with many exclusions and moved instances (looked up, not scanned), and a
// file of series repeating every second (cut off at its share of steps).
//
//   build/bench/Integrations/bench_calendar_read
//
// Counter: steps (recurrence steps one read took).
#include "Platform/Calendar/VdirCalendarStore.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace Corvane;

// Times the calendar reader on two generated inputs: one long series in which each day is an
// exception, parsed straight from text, and a folder of endless series read through a store. The
// first input grows with the benchmark's argument to show how cost scales; the second has a fixed
// size and reports the reader's own step count.
QByteArray dailyWithExceptions(int days)
{
    const QDate first(2000, 1, 1);
    const auto day = [&](int i) { return first.addDays(i).toString(QStringLiteral("yyyyMMdd")).toLatin1(); };
    QByteArray ics =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//EN\r\nBEGIN:VEVENT\r\nUID:daily@example.com\r\n"
        "DTSTAMP:20000101T000000Z\r\nDTSTART:20000101T090000Z\r\nDURATION:PT15M\r\nRRULE:FREQ=DAILY;COUNT="
        + QByteArray::number(days) + "\r\n";
    for (int i = 0; i < days; ++i) {
        // Days divisible by 7 are left for the moved instances below, so no day keeps its plain
        // 09:00 occurrence: of 2 000 days, 1 714 are excluded and 286 moved.
        if (i % 7 != 0)
            ics += "EXDATE:" + day(i) + "T090000Z\r\n";
    }
    ics += "END:VEVENT\r\n";
    // The shared UID and a RECURRENCE-ID equal to the original 09:00 start tie each event to its
    // instance in the series; DTSTART moves it to 10:00.
    for (int i = 0; i < days; i += 7)
        ics += "BEGIN:VEVENT\r\nUID:daily@example.com\r\nDTSTAMP:20000101T000000Z\r\nRECURRENCE-ID:" + day(i)
            + "T090000Z\r\nDTSTART:" + day(i) + "T100000Z\r\nDURATION:PT15M\r\nEND:VEVENT\r\n";
    return ics + "END:VCALENDAR\r\n";
}

void BM_DailySeriesWithExceptions(benchmark::State &state)
{
    const int days = int(state.range(0));
    const QByteArray ics = dailyWithExceptions(days);
    const QDateTime from(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            VdirCalendarStore::occurrencesInText(ics, QStringLiteral("work"), from, from.addDays(days)));
}
// Ten times the days should cost about ten times as long with lookups, but near a hundred times if
// each day scanned the exceptions.
BENCHMARK(BM_DailySeriesWithExceptions)->Arg(2'000)->Arg(20'000)->Unit(benchmark::kMillisecond);

void BM_SeriesEverySecond(benchmark::State &state)
{
    QTemporaryDir dir;
    QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//EN\r\n";
    // With neither COUNT nor UNTIL these rules never end, and stepping from 2000 to the present
    // takes hundreds of millions of seconds per series.
    for (int i = 0; i < 40; ++i)
        ics += "BEGIN:VEVENT\r\nUID:tick-" + QByteArray::number(i)
            + "@example.com\r\nDTSTAMP:20000101T000000Z\r\nDTSTART:20000101T000000Z\r\nDURATION:PT1S\r\n"
              "RRULE:FREQ=SECONDLY\r\nEND:VEVENT\r\n";
    ics += "END:VCALENDAR\r\n";
    QDir().mkpath(dir.filePath(QStringLiteral("work")));
    QFile file(dir.filePath(QStringLiteral("work/ticks.ics")));
    file.open(QIODevice::WriteOnly);
    file.write(ics);
    // Closing flushes the buffered text to disk before the store reads it.
    file.close();
    const VdirCalendarStore store(dir.path());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    qint64 steps = 0;
    // Overwritten on each pass, so the counter holds one read's steps, not a sum.
    for (auto _ : state)
        steps = store.read(now, now.addSecs(300)).steps;
    state.counters["steps"] = double(steps);
}
BENCHMARK(BM_SeriesEverySecond)->Unit(benchmark::kMillisecond);

} // namespace
