#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace Corvane {

// One button of a notification: the identifier its answer carries and the
// text the user sees.
struct NotificationAction
{
    QString identifier;
    QString title;

    bool operator==(const NotificationAction &) const = default;
};

// A notification to show. `category` and `userInfo` stay with the poster:
// they come back with the answer, so the answer can be handled without the
// desktop knowing them.
struct NotificationRequest
{
    QString category;
    QString summary;
    QString body;
    QList<NotificationAction> actions;
    QVariantMap userInfo;
    // Milliseconds until the desktop hides it; none: the desktop's default.
    std::optional<int> expireTimeoutMs;

    bool operator==(const NotificationRequest &) const = default;
};

// The user's answer to a notification this application posted.
struct NotificationResponse
{
    // The user clicked the notification itself rather than a button.
    static inline const QString defaultActionIdentifier = QStringLiteral("default");
    // The user closed the notification without choosing.
    static inline const QString dismissActionIdentifier = QStringLiteral("corvane.dismiss");

    quint32 notificationID = 0;
    QString category;
    QString actionIdentifier;
    QVariantMap userInfo;

    bool operator==(const NotificationResponse &) const = default;
};

} // namespace Corvane
