#pragma once

// Notifications through the desktop's org.freedesktop.Notifications service.
// Buttons go out as the Notify call's actions; the answer comes back as the
// ActionInvoked signal ("default" for a click on the notification) or as
// NotificationClosed with reason 2 (dismissed by the user). Only ids this
// centre posted are answered; each gets at most one answer.

#include "Platform/Logging/Logger.h"
#include "Platform/Notifications/NotificationCenter.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

namespace Corvane {

class DBusNotificationCenter final : public QObject, public NotificationCenter
{
    Q_OBJECT

public:
    // `busAddress`: a bus to connect to; empty: the session bus.
    explicit DBusNotificationCenter(QString applicationName, QString busAddress = {}, QObject *parent = nullptr);
    ~DBusNotificationCenter() override;

    // The desktop entry's name (without ".desktop"): notifications then
    // carry its icon and the "desktop-entry" hint, so the server shows and
    // groups them as the application's.
    void setDesktopEntry(const QString &desktopEntry) { m_desktopEntry = desktopEntry; }

    QCoro::Task<quint32> post(NotificationRequest request) override;
    QCoro::Task<void> close(quint32 notificationID) override;
    AsyncChannel<NotificationResponse> responses() const override { return m_responses; }

private Q_SLOTS:
    void onActionInvoked(uint id, const QString &actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    struct Posted
    {
        QString category;
        QVariantMap userInfo;
    };
    struct Connection;

    QString m_applicationName;
    QString m_desktopEntry;
    std::unique_ptr<Connection> m_connection;
    QHash<quint32, Posted> m_posted;
    AsyncChannel<NotificationResponse> m_responses;
    Logger m_log;
};

} // namespace Corvane
