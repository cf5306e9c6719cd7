#pragma once

// A D-Bus bus of the test's own (a private dbus-daemon), so tests that claim
// well-known names never meet another test's. connect() opens a further
// connection to it (a client, a peer service); all connections close and
// the daemon ends with the object.
//
//   auto bus = PrivateDBus::start(&reason);
//   QDBusConnection service = bus->connect(QStringLiteral("service"));

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

namespace Corvane::Testing {

class PrivateDBus
{
public:
    // Null (with the reason) when no dbus-daemon can be started. With a
    // `servicesFolder`, the bus activates the services whose .service files
    // are there (and only those): a test can see whether a call starts one.
    static std::unique_ptr<PrivateDBus> start(QString *reason, const QString &servicesFolder = {});
    ~PrivateDBus();

    QString address() const { return m_address; }
    // A new named connection to the bus (the name is made unique per bus).
    QDBusConnection connect(const QString &name);

private:
    PrivateDBus() = default;

    QProcess m_daemon;
    QString m_configFile;
    QString m_address;
    QStringList m_connections;
};

} // namespace Corvane::Testing
