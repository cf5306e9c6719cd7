/*
 * Talks to the desktop's notification service over D-Bus and turns two of its signals into answers
 * on one channel. post() sends Notify, waits for the id the service assigns and files the category
 * and userInfo under that id in m_posted. The two signal slots and close() take the entry out
 * again, and whichever comes first settles the notification: later signals for that id find
 * nothing and are dropped.
 */
#include "Platform/Notifications/DBusNotificationCenter.h"

#include "Platform/Notifications/NotificationsError.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QUuid>

#include <qcoro/qcorodbuspendingcall.h>

namespace Corvane {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

// NotificationClosed reasons: 1 expired, 2 dismissed by the user, 3 closed
// by CloseNotification, 4 undefined.
constexpr uint kDismissedByUser = 2;

} // namespace

struct DBusNotificationCenter::Connection
{
    // Empty for the session bus, which Qt shares across the process; otherwise the name under
    // which this centre opened its own connection and must close it.
    QString name;
    QDBusConnection bus;
};

DBusNotificationCenter::DBusNotificationCenter(QString applicationName, QString busAddress, QObject *parent)
    : QObject(parent)
    , m_applicationName(std::move(applicationName))
    , m_log(Logger::make(QStringLiteral("Notifications")))
{
    if (busAddress.isEmpty()) {
        m_connection = std::make_unique<Connection>(Connection{QString(), QDBusConnection::sessionBus()});
    } else {
        // connectToBus() hands back an existing connection when the name is already in use, so
        // each centre needs a unique one; otherwise destroying one centre would cut off another.
        const QString name = QStringLiteral("corvane-notifications-") + QUuid::createUuid().toString(QUuid::Id128);
        m_connection = std::make_unique<Connection>(Connection{name, QDBusConnection::connectToBus(busAddress, name)});
    }
    auto &bus = m_connection->bus;
    // Construction still succeeds without a bus: post() then throws serviceUnavailable and close()
    // returns early.
    if (!bus.isConnected()) {
        m_log.error(u"No D-Bus connection for notifications: %1", pub(bus.lastError().message()));
        return;
    }
    // The slots are found by their signature strings, so the parameter types must match what the
    // signals carry: an id with a string here, two unsigned integers below.
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(onActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                SLOT(onNotificationClosed(uint, uint)));
}

DBusNotificationCenter::~DBusNotificationCenter()
{
    m_responses.finish();
    // Only a connection opened under its own name is closed; the session bus may have other users
    // in the process.
    if (m_connection && !m_connection->name.isEmpty())
        QDBusConnection::disconnectFromBus(m_connection->name);
}

QCoro::Task<quint32> DBusNotificationCenter::post(NotificationRequest request)
{
    if (!m_connection->bus.isConnected()) {
        throw NotificationsError(NotificationsErrorCode::serviceUnavailable,
                                 QStringLiteral("No D-Bus session bus for notifications."), ErrorDomain::integration);
    }
    // Notify takes actions as one flat list of identifier and title in turn, so two buttons become
    // four strings.
    QStringList actions;
    for (const NotificationAction &action : request.actions)
        actions << action.identifier << action.title;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    QVariantMap hints;
    if (!m_desktopEntry.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), m_desktopEntry);
    // Order and exact types form the Notify signature, hence the casts. The 0 means that no
    // earlier notification is replaced, and -1 leaves the timeout to the server. The desktop entry
    // name is also passed as the icon.
    call << m_applicationName << uint(0) << m_desktopEntry << request.summary << request.body << actions << hints
         << int(request.expireTimeoutMs.value_or(-1));
    const QDBusPendingCall pending = m_connection->bus.asyncCall(call);
    // Execution suspends here and later writes to m_posted, so the centre must outlive the call;
    // the request is held by value and survives the wait.
    const QDBusMessage reply = co_await pending;
    if (reply.type() == QDBusMessage::ErrorMessage) {
        // ServiceUnknown means nobody owns the service name on the bus; any other error, such as a
        // call that timed out, counts as a failed post.
        const bool absent = reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown");
        throw NotificationsError(
            absent ? NotificationsErrorCode::serviceUnavailable : NotificationsErrorCode::postFailed,
            QStringLiteral("Notify failed: %1").arg(reply.errorMessage()), ErrorDomain::integration);
    }
    const QVariantList arguments = reply.arguments();
    if (arguments.size() != 1 || !arguments.first().canConvert<uint>()) {
        throw NotificationsError(NotificationsErrorCode::postFailed,
                                 QStringLiteral("Notify answered without a notification id."),
                                 ErrorDomain::integration);
    }
    const quint32 id = arguments.first().toUInt();
    // Signals can be matched only from here on, since the id is the service's choice.
    m_posted.insert(id, {request.category, request.userInfo});
    co_return id;
}

QCoro::Task<void> DBusNotificationCenter::close(quint32 notificationID)
{
    // The entry is removed first, even if the bus is down, so the NotificationClosed signal that
    // CloseNotification causes finds nothing to answer. An unknown or already settled id sends no
    // call.
    if (!m_posted.remove(notificationID) || !m_connection->bus.isConnected())
        co_return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                       QStringLiteral("CloseNotification"));
    call << uint(notificationID);
    const QDBusPendingCall pending = m_connection->bus.asyncCall(call);
    const QDBusMessage reply = co_await pending;
    // Only logged, because the entry is already gone and the service may simply have dropped the
    // notification before the call reached it.
    if (reply.type() == QDBusMessage::ErrorMessage)
        m_log.debug(u"CloseNotification(%1) failed: %2", pub(qint64(notificationID)), pub(reply.errorMessage()));
}

void DBusNotificationCenter::onActionInvoked(uint id, const QString &actionKey)
{
    // One answer per notification: the close that usually follows is not a dismissal.
    const auto found = m_posted.find(id);
    // The service may signal about other applications' notifications too; their ids are not in the
    // table.
    if (found == m_posted.end())
        return;
    // Copied because erase() invalidates the iterator, and erased before sending so that the
    // notification is already settled when the answer goes out.
    const Posted posted = *found;
    m_posted.erase(found);
    m_responses.send({id, posted.category, actionKey, posted.userInfo});
}

void DBusNotificationCenter::onNotificationClosed(uint id, uint reason)
{
    const auto found = m_posted.find(id);
    if (found == m_posted.end())
        return;
    // The entry goes whatever the reason, so expired notifications do not pile up: reason 1 erases
    // and sends nothing, reason 2 also sends the dismissal.
    const Posted posted = *found;
    m_posted.erase(found);
    if (reason == kDismissedByUser)
        m_responses.send({id, posted.category, NotificationResponse::dismissActionIdentifier, posted.userInfo});
}

} // namespace Corvane

#include "moc_DBusNotificationCenter.cpp"
