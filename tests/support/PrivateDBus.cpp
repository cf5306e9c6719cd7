/*
 * Gives a test a session bus of its own and cleans it up afterwards. start() launches the daemon,
 * with a generated configuration when a services folder is given, and waits for the address it
 * prints. connect() then opens named connections to that address, and the destructor closes them
 * before it stops the daemon and removes the configuration.
 */
#include "support/PrivateDBus.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QUuid>

namespace Corvane::Testing {

namespace {

// A session bus like the desktop's, except that it activates only the
// services of one folder.
QByteArray configWithServices(const QString &servicesFolder)
{
    // The folder is escaped because it lands inside XML: a path with "a&b" is written as
    // "a&amp;b", without which the daemon could not parse the file.
    return QByteArrayLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig>\n"
                             "  <type>session</type>\n"
                             "  <listen>unix:tmpdir=/tmp</listen>\n"
                             "  <servicedir>")
        + servicesFolder.toHtmlEscaped().toUtf8()
        + QByteArrayLiteral("</servicedir>\n"
                            "  <policy context=\"default\">\n"
                            "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                            "    <allow eavesdrop=\"true\"/>\n"
                            "    <allow own=\"*\"/>\n"
                            "  </policy>\n"
                            "</busconfig>\n");
}

} // namespace

std::unique_ptr<PrivateDBus> PrivateDBus::start(QString *reason, const QString &servicesFolder)
{
    std::unique_ptr<PrivateDBus> bus(new PrivateDBus);
    QStringList arguments{QStringLiteral("--nofork"), QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")};
    // Without a folder the daemon uses its standard session configuration, and m_configFile stays
    // empty.
    if (servicesFolder.isEmpty()) {
        arguments.prepend(QStringLiteral("--session"));
    } else {
        // Beside the services: the bus reads only the .service files there.
        bus->m_configFile = QDir(servicesFolder).filePath(QStringLiteral("bus.conf"));
        // The file object lives in this branch alone, so it is flushed and closed before the
        // daemon starts and reads it.
        QFile config(bus->m_configFile);
        if (!config.open(QIODevice::WriteOnly) || config.write(configWithServices(servicesFolder)) < 0) {
            *reason = QStringLiteral("cannot write the bus configuration ") + bus->m_configFile;
            return nullptr;
        }
        arguments.prepend(QStringLiteral("--config-file=") + bus->m_configFile);
    }
    bus->m_daemon.start(QStringLiteral("dbus-daemon"), arguments);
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
        // The wait is kept at 1 ms or more, in case the deadline runs out between the loop's check
        // and this call.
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
        // Gives a killed daemon time to exit; after a normal end this returns at once.
        m_daemon.waitForFinished(5000);
    }
    if (!m_configFile.isEmpty())
        QFile::remove(m_configFile);
}

QDBusConnection PrivateDBus::connect(const QString &name)
{
    // The suffix lets a test use the same name twice, as Qt would otherwise hand back the existing
    // connection. The name is noted so that the destructor can close it; whether the connection
    // succeeded is for the caller to check.
    const QString unique = name + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128);
    m_connections.append(unique);
    return QDBusConnection::connectToBus(m_address, unique);
}

} // namespace Corvane::Testing
