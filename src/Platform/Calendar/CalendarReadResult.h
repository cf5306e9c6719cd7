#pragma once

#include "Platform/Calendar/CalendarOccurrence.h"

#include <QList>
#include <QStringList>

namespace Corvane {

// What one read of a calendar folder found, and what it could not read whole.
// Files are named "<calendar id>/<file name>".
struct CalendarReadResult
{
    QList<CalendarOccurrence> occurrences;
    // Files whose recurrences were not expanded to the end of the window: one
    // spent its own share of the work (or one series its step cap). What was
    // expanded before that is in `occurrences`.
    QStringList incompleteFiles;
    // Files left unread because the read had spent its whole share of work.
    QStringList unreadFiles;
    // Time-zone definitions dropped because a rule of theirs repeats more
    // often than daily: "<file>: <TZID>". Times in such a zone are read with
    // the system's zone of that name, or as floating local times.
    QStringList refusedTimeZones;
    // Occurrences inside the window left out because the read kept its cap
    // (Limits::occurrencesPerRead): always the latest ones.
    qint64 droppedOccurrences = 0;
    // Recurrence steps taken (occurrences generated, RDATE and EXDATE values,
    // overridden instances).
    qint64 steps = 0;
};

} // namespace Corvane
