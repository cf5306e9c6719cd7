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

#include "Platform/Calendar/CalendarCollection.h"
#include "Platform/Calendar/CalendarOccurrence.h"
#include "Platform/Calendar/NewCalendarEvent.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace Corvane {

class VdirCalendarStore
{
public:
    explicit VdirCalendarStore(QString rootFolder);

    const QString &rootFolder() const { return m_root; }
    // The folder is configured and can be listed.
    bool isAvailable() const;

    // Sorted by id. Throws CalendarStoreError(folderUnavailable).
    QList<CalendarCollection> collections() const;

    // Occurrences that overlap [from, to), in the given calendars (all when
    // absent), sorted by start then uid. Throws CalendarStoreError(folderUnavailable).
    QList<CalendarOccurrence> occurrences(const QDateTime &from, const QDateTime &to,
                                          const std::optional<QSet<QString>> &calendarIDs = std::nullopt) const;

    // Writes the entry into the calendar and returns its UID. Throws
    // CalendarStoreError(noCollection) for an unknown calendar, writeFailed
    // when the file cannot be written.
    QString addEvent(const QString &calendarID, const NewCalendarEvent &event) const;

    // The events of one .ics text, expanded over [from, to) (for tests and
    // imports). Nothing when the text does not parse.
    static QList<CalendarOccurrence> occurrencesInText(const QByteArray &ics, const QString &calendarID,
                                                       const QDateTime &from, const QDateTime &to);

private:
    QString m_root;
};

} // namespace Corvane
