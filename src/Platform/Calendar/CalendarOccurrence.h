#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace Corvane {

// One occurrence of a calendar event: a single event, or one instance of a
// recurring one (with its exception applied when the series has one).
struct CalendarOccurrence
{
    QString uid;
    QDateTime recurrenceID; // the occurrence's original start; invalid for a single event
    QString calendarID;
    QString title;
    std::optional<QString> location;
    std::optional<QString> url;
    std::optional<QString> notes; // DESCRIPTION
    QDateTime start;
    QDateTime end;
    bool allDay = false;

    // Tells occurrences of one series apart: the uid, and for a recurring
    // event "@" and its original start in UTC.
    QString occurrenceKey() const;

    bool operator==(const CalendarOccurrence &) const = default;
};

} // namespace Corvane
