#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace Corvane {

// An entry to write into a calendar (one VEVENT, no recurrence or alarm).
struct NewCalendarEvent
{
    QString title;
    QDateTime start;
    QDateTime end;
    std::optional<QString> notes;
};

} // namespace Corvane
