#pragma once

// The calendars of one vdir folder (as a sync tool keeps them): the folder
// itself, its subfolders and their subfolders (an account folder holding
// calendars) are calendars when they hold .ics files or a "displayname".
// Events are read with libical; recurring events are expanded into their
// occurrences (RRULE, RDATE, EXDATE, and overridden or cancelled instances
// under RECURRENCE-ID), in their time zones (TZID with the file's VTIMEZONE
// or the system's zone database; floating times are local; all-day events
// start at local midnight). A file that does not parse is skipped, never
// fatal. New entries are written as one .ics file each, atomically.
//
// Calendar files come from other machines, so reading them is bounded: each
// file and each whole read may take a fixed number of recurrence steps (see
// Limits), and a time-zone definition whose rule repeats more often than daily
// (which would make libical expand it second by second for minutes) is
// dropped before anything is read. Only the window asked for is kept (a
// series' earlier occurrences are stepped over, not held), and at most
// Limits::occurrencesPerRead of it, the earliest; a read cut short by any of
// these budgets says so in the log. Reading is blocking: callers on the event
// loop run it on a worker thread.

#include "Platform/Calendar/CalendarCollection.h"
#include "Platform/Calendar/CalendarOccurrence.h"
#include "Platform/Calendar/CalendarReadResult.h"
#include "Platform/Calendar/NewCalendarEvent.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace Corvane {

class VdirCalendarStore
{
public:
    // The work one read may do, in recurrence steps: occurrences generated,
    // RDATE and EXDATE values and overridden instances read. Real calendars
    // stay far below: a daily meeting since 2000 is under 10 000 steps.
    struct Limits
    {
        qint64 stepsPerFile = 500'000;
        qint64 stepsPerRead = 2'000'000;
        // Occurrences one read hands back: the earliest of the window. A
        // window of a year of a busy calendar holds a few thousand.
        qint64 occurrencesPerRead = 20'000;
    };

    explicit VdirCalendarStore(QString rootFolder);
    VdirCalendarStore(QString rootFolder, Limits limits);

    const QString &rootFolder() const { return m_root; }
    // The folder is configured and can be listed.
    bool isAvailable() const;

    // Sorted by id. Throws CalendarStoreError(folderUnavailable).
    QList<CalendarCollection> collections() const;

    // Occurrences that overlap [from, to), in the given calendars (all when
    // absent), sorted by start then uid, at most Limits::occurrencesPerRead. Throws CalendarStoreError(folderUnavailable).
    QList<CalendarOccurrence> occurrences(const QDateTime &from, const QDateTime &to,
                                          const std::optional<QSet<QString>> &calendarIDs = std::nullopt) const;
    // The same with what could not be read whole. Files are read in calendar
    // then file-name order, so a read cut short always leaves out the same ones.
    CalendarReadResult read(const QDateTime &from, const QDateTime &to,
                            const std::optional<QSet<QString>> &calendarIDs = std::nullopt) const;

    // Writes the entry into the calendar and returns its UID. Throws
    // CalendarStoreError(noCollection) for an unknown calendar, writeFailed
    // when the file cannot be written.
    QString addEvent(const QString &calendarID, const NewCalendarEvent &event) const;

    // The events of one .ics text, expanded over [from, to) within the
    // per-file limit (for tests and imports). Nothing when the text does not
    // parse.
    static QList<CalendarOccurrence> occurrencesInText(const QByteArray &ics, const QString &calendarID,
                                                       const QDateTime &from, const QDateTime &to);

private:
    QString m_root;
    Limits m_limits;
};

} // namespace Corvane
