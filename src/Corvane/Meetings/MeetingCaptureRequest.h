#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace Corvane {

// What a prompt hands over to start a meeting capture: the report's source
// (calendar event or application id), the title the meeting gets, the
// platform key, and, for a calendar meeting, its scheduled start and end.
struct MeetingCaptureRequest
{
    QString sourceID;
    QString title;
    QString platform;
    std::optional<QDateTime> endAt;
    std::optional<QDateTime> scheduledAt;

    bool operator==(const MeetingCaptureRequest &) const = default;
};

} // namespace Corvane
