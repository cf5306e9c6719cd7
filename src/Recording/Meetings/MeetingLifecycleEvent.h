#pragma once

// What the meeting lifecycle reports on its event stream, in the order its
// steps happen. Screens follow captures through the application event bus,
// which re-posts these.

#include "Platform/Store/PersistentIdentifier.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

namespace Corvane {

// Every successful start, automatic or manual (no platform for manual ones).
struct MeetingCaptureBegan
{
    PersistentIdentifier meetingID;
    QString title;
    std::optional<QString> platform;
    QDateTime startedAt;

    bool operator==(const MeetingCaptureBegan &) const = default;
};

// Right after MeetingCaptureBegan, only when the capture stops by itself.
struct MeetingCaptureStarted
{
    PersistentIdentifier meetingID;
    QString title;
    QDateTime scheduledStopAt;

    bool operator==(const MeetingCaptureStarted &) const = default;
};

// The scheduled stop moved later.
struct MeetingScheduledStopRescheduled
{
    PersistentIdentifier meetingID;
    QString title;
    QDateTime newStopAt;

    bool operator==(const MeetingScheduledStopRescheduled &) const = default;
};

// The capture stopped and its Recording row is stored.
struct MeetingCaptureFinalized
{
    PersistentIdentifier meetingID;
    PersistentIdentifier recordingID;
    QUrl audioURL; // what the recorder returned: the two-track sidecar

    bool operator==(const MeetingCaptureFinalized &) const = default;
};

// Part of the vocabulary consumers accept; a failed start is thrown to its
// caller instead.
struct MeetingStartFailed
{
    QString sourceID;
    QString error;

    bool operator==(const MeetingStartFailed &) const = default;
};

// A capture ended without a stored recording: the recorder failed to stop,
// or the store refused the recording row (the row was taken back). Whatever
// audio the recorder returned is named, so nothing on disk goes unreported.
struct MeetingCaptureFailed
{
    PersistentIdentifier meetingID;
    QString sourceID;
    QString error;
    std::optional<QUrl> audioURL;

    bool operator==(const MeetingCaptureFailed &) const = default;
};

using MeetingLifecycleEvent = std::variant<MeetingCaptureBegan, MeetingCaptureStarted, MeetingScheduledStopRescheduled,
                                           MeetingCaptureFinalized, MeetingStartFailed, MeetingCaptureFailed>;

} // namespace Corvane
