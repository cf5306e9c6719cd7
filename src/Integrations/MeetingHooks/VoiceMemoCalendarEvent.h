#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace Corvane {

// The calendar entry of a scheduled voice memo.
struct VoiceMemoCalendarEvent
{
    QString title;
    QDateTime startDate;
    QDateTime endDate;
    std::optional<QString> notes; // absent: no notes

    bool operator==(const VoiceMemoCalendarEvent &) const = default;
};

} // namespace Corvane
