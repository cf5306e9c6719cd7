#pragma once

// A snapshot of one stored meeting for automation pickers. The title falls
// back to the formatted scheduled time, else start time, else now; the start
// falls back to the scheduled time, else the end, else now; the length is
// end minus start when both are set (never negative), else 0.

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace Corvane {

class Meeting;

struct MeetingEntity
{
    QUuid id;
    QString title;
    QDateTime startedAt;
    double durationSeconds = 0.0;
    bool isFavorite = false;

    static MeetingEntity from(const Meeting &meeting, const QDateTime &now = QDateTime::currentDateTimeUtc());
    // The start, else the scheduled time, else nothing: the order of the
    // meeting lists (meetings without either come last).
    static std::optional<QDateTime> recencyDate(const Meeting &meeting);

    QJsonObject toJson() const;

    friend bool operator==(const MeetingEntity &, const MeetingEntity &) = default;
};

} // namespace Corvane
