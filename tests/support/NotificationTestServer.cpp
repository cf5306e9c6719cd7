/*
 * Runs a private bus daemon and plays the notification service on it, keeping its state in memory
 * for a test to inspect. start() launches the daemon, reads its address, connects and registers
 * the object; from then on clients reach the slots over the bus and the signals go back the same
 * way. Notify() adds an id to m_shown, and the ways a notification ends meet in close(), which
 * takes it out and reports the reason. The bus calls need a running Qt event loop in the test.
 */
#include "support/NotificationTestServer.h"

#include <QDBusError>
#include <QDeadlineTimer>
#include <QUuid>

namespace Corvane::Testing {

std::unique_ptr<NotificationTestServer> NotificationTestServer::start(QString *reason)
{
    // The constructor is private, so std::make_unique cannot be used here. Ownership from the
    // start means an early return below runs the destructor, which stops a daemon that is already
    // running.
    std::unique_ptr<NotificationTestServer> server(new NotificationTestServer);
    server->m_daemon = std::make_unique<QProcess>();
    // With --nofork the daemon stays the direct child of this QProcess, so the destructor's
    // terminate() reaches it. The address goes to standard output, which the loop below reads.
    server->m_daemon->start(QStringLiteral("dbus-daemon"),
                            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                             QStringLiteral("--print-address=1")});
    if (!server->m_daemon->waitForStarted(10000)) {
        *reason = QStringLiteral("dbus-daemon did not start: ") + server->m_daemon->errorString();
        return nullptr;
    }
    QDeadlineTimer deadline(10000);
    QByteArray line;
    while (!deadline.hasExpired()) {
        // Waits for a complete line, since the address may arrive in pieces and a partial one
        // would not connect.
        if (server->m_daemon->canReadLine()) {
            line = server->m_daemon->readLine().trimmed();
            break;
        }
        server->m_daemon->waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)));
    }
    if (line.isEmpty()) {
        *reason = QStringLiteral("dbus-daemon printed no address");
        return nullptr;
    }
    server->m_address = QString::fromUtf8(line);
    // Qt keeps connections by name for the whole process, so a fresh name gives each server its
    // own.
    server->m_connectionName = QStringLiteral("notification-test-server-") + QUuid::createUuid().toString(QUuid::Id128);
    QDBusConnection bus = QDBusConnection::connectToBus(server->m_address, server->m_connectionName);
    if (!bus.isConnected()) {
        *reason = QStringLiteral("cannot connect to the private bus: ") + bus.lastError().message();
        return nullptr;
    }
    // The object goes up before the service name is claimed, so a client that waits for the name
    // finds the object in place.
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), server.get(),
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals)
        || !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        *reason = QStringLiteral("cannot register the notification service: ") + bus.lastError().message();
        return nullptr;
    }
    return server;
}

NotificationTestServer::~NotificationTestServer()
{
    // The name is still empty when start() gave up before connecting.
    if (!m_connectionName.isEmpty())
        QDBusConnection::disconnectFromBus(m_connectionName);
    if (m_daemon && m_daemon->state() != QProcess::NotRunning) {
        m_daemon->terminate();
        if (!m_daemon->waitForFinished(5000))
            m_daemon->kill();
    }
}

uint NotificationTestServer::Notify(const QString &appName, uint replacesID, const QString &appIcon, const QString &summary,
                                    const QString &body, const QStringList &actions, const QVariantMap &hints,
                                    int expireTimeout)
{
    // A non-zero replacesID is reused as it is and leaves the counter alone: a first new
    // notification gets 1, a replacement of 1 returns 1, and the next new one gets 2.
    const uint id = replacesID != 0 ? replacesID : ++m_lastID;
    m_received.append({id, appName, replacesID, appIcon, summary, body, actions, hints, expireTimeout});
    // A replacement keeps its place in the list, and one whose notification was already closed is
    // shown again.
    if (!m_shown.contains(id))
        m_shown.append(id);
    return id;
}

void NotificationTestServer::CloseNotification(uint id)
{
    // Recorded even when the id is no longer shown, in which case close() sends no signal.
    m_closedByClient.append(id);
    close(id, 3);
}

QStringList NotificationTestServer::GetCapabilities()
{
    return {QStringLiteral("actions"), QStringLiteral("body")};
}

void NotificationTestServer::invokeAction(uint id, const QString &actionKey)
{
    Q_EMIT ActionInvoked(id, actionKey);
    // Servers close a notification once one of its actions was chosen.
    close(id, 3);
}

void NotificationTestServer::dismiss(uint id)
{
    close(id, 2);
}

void NotificationTestServer::expire(uint id)
{
    close(id, 1);
}

void NotificationTestServer::close(uint id, uint reason)
{
    // The removal doubles as the guard: an unknown or already closed id sends nothing, so a
    // notification is reported closed once per showing.
    if (!m_shown.removeOne(id))
        return;
    Q_EMIT NotificationClosed(id, reason);
}

} // namespace Corvane::Testing

#include "moc_NotificationTestServer.cpp"
