#pragma once

// What the meeting prompts ask of the toast presenter: offer a detected
// meeting (a countdown that starts the capture itself when
// `autoRecordOnTimeout`), and show or withdraw the "meeting ending" toast of
// a capture with a scheduled stop. Main thread.

#include "Platform/Store/PersistentIdentifier.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace Corvane {

class MeetingToastPresenter
{
public:
    virtual ~MeetingToastPresenter() = default;

    virtual void presentStartToast(const QString &sourceID, const std::optional<QString> &title,
                                   const QString &platform, const std::optional<QDateTime> &scheduledEndAt,
                                   bool autoRecordOnTimeout) = 0;
    virtual void scheduleEndToast(const PersistentIdentifier &meetingID, const QString &title,
                                  const QDateTime &scheduledStopAt) = 0;
    virtual void cancelEndToast(const PersistentIdentifier &meetingID) = 0;
    // Whether an offer for this source is shown or waiting in the queue.
    virtual bool hasPendingStartToast(const QString &sourceID) const = 0;
};

} // namespace Corvane
