#include "support/PrivateDBus.h"

#include <QDeadlineTimer>
#include <QUuid>

namespace Corvane::Testing {

std::unique_ptr<PrivateDBus> PrivateDBus::start(QString *reason)
{
    std::unique_ptr<PrivateDBus> bus(new PrivateDBus);
    bus->m_daemon.start(QStringLiteral("dbus-daemon"),
                        {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                         QStringLiteral("--print-address=1")});
    if (!bus->m_daemon.waitForStarted(10000)) {
        *reason = QStringLiteral("dbus-daemon did not start: ") + bus->m_daemon.errorString();
        return nullptr;
    }
    QDeadlineTimer deadline(10000);
    QByteArray line;
    while (!deadline.hasExpired()) {
        if (bus->m_daemon.canReadLine()) {
            line = bus->m_daemon.readLine().trimmed();
            break;
        }
        bus->m_daemon.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)));
    }
    if (line.isEmpty()) {
        *reason = QStringLiteral("dbus-daemon printed no address");
        return nullptr;
    }
    bus->m_address = QString::fromUtf8(line);
    return bus;
}

PrivateDBus::~PrivateDBus()
{
    for (const QString &name : m_connections)
        QDBusConnection::disconnectFromBus(name);
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000))
            m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
}

QDBusConnection PrivateDBus::connect(const QString &name)
{
    const QString unique = name + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128);
    m_connections.append(unique);
    return QDBusConnection::connectToBus(m_address, unique);
}

} // namespace Corvane::Testing
