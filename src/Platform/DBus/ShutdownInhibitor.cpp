/*
 * Asks the login manager over D-Bus for a delay lock and drops it on request, or once aboutToEnd()
 * has been emitted. setHeld() records the wish in m_wanted, while m_lock and m_asking follow what
 * the manager has granted or has yet to answer. The reply and the wake-up signal both consult the
 * wish, since it may have changed in the meantime.
 */
#include "Platform/DBus/ShutdownInhibitor.h"

#include "Platform/Logging/Logger.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QUuid>

namespace Corvane {

namespace {

const QString loginService = QStringLiteral("org.freedesktop.login1");
const QString loginPath = QStringLiteral("/org/freedesktop/login1");
const QString loginManager = QStringLiteral("org.freedesktop.login1.Manager");

const Logger &log()
{
    static const Logger logger = Logger::make(QStringLiteral("ShutdownInhibitor"));
    return logger;
}

// Qt hands back the existing connection when a name is already in use, so each inhibitor on its
// own bus address needs a name of its own.
QDBusConnection connectionFor(const QString &busAddress, const QString &name)
{
    if (busAddress.isEmpty())
        return QDBusConnection::systemBus();
    return QDBusConnection::connectToBus(busAddress, name);
}

} // namespace

ShutdownInhibitor::ShutdownInhibitor(const QString &busAddress, QObject *parent)
    : QObject(parent)
    , m_bus(QDBusConnection(QString()))
    , m_connectionName(busAddress.isEmpty() ? QString()
                                            : QStringLiteral("shutdown-inhibitor-")
                                                  + QUuid::createUuid().toString(QUuid::Id128))
{
    // QDBusConnection has no default constructor, so m_bus starts out unconnected and gets its
    // real connection here.
    m_bus = connectionFor(busAddress, m_connectionName);
    if (!m_bus.isConnected())
        return;
    m_bus.connect(loginService, loginPath, loginManager, QStringLiteral("PrepareForShutdown"), this,
                  SLOT(onPrepareForShutdown(bool)));
    m_bus.connect(loginService, loginPath, loginManager, QStringLiteral("PrepareForSleep"), this,
                  SLOT(onPrepareForSleep(bool)));
}

ShutdownInhibitor::~ShutdownInhibitor()
{
    release();
    // Only a connection opened by name is closed; the system bus connection is shared with the
    // rest of the process.
    if (!m_connectionName.isEmpty())
        QDBusConnection::disconnectFromBus(m_connectionName);
}

void ShutdownInhibitor::setHeld(bool held, const QString &why)
{
    // Stored before take(), which returns early while a request is under way: that request's reply
    // then reads the latest wish.
    m_wanted = held;
    m_why = why;
    if (held)
        take(why);
    else
        release();
}

void ShutdownInhibitor::take(const QString &why)
{
    if (isHeld() || m_asking || !m_bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(loginService, loginPath, loginManager, QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep:shutdown") << QStringLiteral("Corvane") << why << QStringLiteral("delay");
    // Never starts a login manager that is not there.
    call.setAutoStartService(false);
    // Keeps a second setHeld(true) from sending another request before the first is answered.
    m_asking = true;
    // As a child of this object the watcher goes with it, so no answer reaches a destroyed
    // inhibitor.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        m_asking = false;
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *finished;
        if (reply.isError()) {
            log().info(u"No sleep and shutdown delay: %1", pub(reply.error().message()));
            return;
        }
        // Let go at once when nothing records any more by now.
        if (m_wanted)
            m_lock = reply.value();
        log().info(u"Sleep and shutdown delay %1", pub(m_wanted ? QStringLiteral("held") : QStringLiteral("not needed")));
    });
}

void ShutdownInhibitor::release()
{
    if (!isHeld())
        return;
    // Closing our copy of the descriptor is what lets the manager go on.
    m_lock = QDBusUnixFileDescriptor();
    log().info(u"Sleep and shutdown delay released");
}

void ShutdownInhibitor::onPrepareForShutdown(bool starting)
{
    if (!starting)
        return;
    Q_EMIT aboutToEnd(true);
    release();
}

void ShutdownInhibitor::onPrepareForSleep(bool starting)
{
    if (!starting) {
        // Awake again: still recording, so the next sleep is delayed too.
        if (m_wanted)
            take(m_why);
        return;
    }
    // m_wanted stays as it is through the release, which is what lets the wake-up signal take the
    // lock anew.
    Q_EMIT aboutToEnd(false);
    release();
}

} // namespace Corvane

#include "moc_ShutdownInhibitor.cpp"
