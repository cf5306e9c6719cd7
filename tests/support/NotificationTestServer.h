#pragma once

// A desktop notification service for tests, on a D-Bus bus of its own (a
// private dbus-daemon, so tests running side by side never meet): it
// answers org.freedesktop.Notifications' Notify, CloseNotification and
// GetCapabilities, keeps what it was sent, and plays the user with
// invokeAction() (ActionInvoked) and dismiss() (NotificationClosed, reason
// 2). Clients connect to busAddress().
//
//   auto server = NotificationTestServer::start(&reason);
//   DBusNotificationCenter center(QStringLiteral("Corvane"), server->busAddress());

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace Corvane::Testing {

class NotificationTestServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Received
    {
        uint id = 0;
        QString appName;
        uint replacesID = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions; // identifier, title, identifier, title, ...
        QVariantMap hints;
        int expireTimeout = -1;
    };

    // Null (with the reason) when no dbus-daemon can be started.
    static std::unique_ptr<NotificationTestServer> start(QString *reason);
    ~NotificationTestServer() override;

    QString busAddress() const { return m_address; }
    const QList<Received> &received() const { return m_received; }
    const QList<uint> &closedByClient() const { return m_closedByClient; }
    // The ids of notifications still shown.
    QList<uint> shown() const { return m_shown; }

    // The user presses a button ("default": clicks the notification).
    void invokeAction(uint id, const QString &actionKey);
    // The user closes the notification.
    void dismiss(uint id);
    // The notification times out.
    void expire(uint id);

public Q_SLOTS:
    uint Notify(const QString &appName, uint replacesID, const QString &appIcon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int expireTimeout);
    void CloseNotification(uint id);
    QStringList GetCapabilities();

Q_SIGNALS:
    void ActionInvoked(uint id, const QString &actionKey);
    void NotificationClosed(uint id, uint reason);

private:
    NotificationTestServer() = default;
    void close(uint id, uint reason);

    std::unique_ptr<QProcess> m_daemon;
    QString m_address;
    QString m_connectionName;
    QList<Received> m_received;
    QList<uint> m_closedByClient;
    QList<uint> m_shown;
    uint m_lastID = 0;
};

} // namespace Corvane::Testing
