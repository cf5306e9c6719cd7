#pragma once

// Shows notifications with actions and reports the user's answers. Answers
// arrive on `responses()` (one reader, unbounded, for the life of the
// centre) only for notifications this centre posted: a button, a click on
// the notification (defaultActionIdentifier) or a close by the user
// (dismissActionIdentifier). A notification that expires or is closed by the
// program gives no answer. Main thread.

#include "Platform/AsyncChannel.h"
#include "Platform/Notifications/NotificationRequest.h"

#include <QCoroTask>

namespace Corvane {

class NotificationCenter
{
public:
    virtual ~NotificationCenter() = default;

    // The new notification's id. Throws NotificationsError.
    virtual QCoro::Task<quint32> post(NotificationRequest request) = 0;
    // Withdraws a notification; nothing happens for an unknown id.
    virtual QCoro::Task<void> close(quint32 notificationID) = 0;
    virtual AsyncChannel<NotificationResponse> responses() const = 0;
};

} // namespace Corvane
