/*
 * Plays the panel's side of the tray protocol over D-Bus: one connection serves the watcher object
 * that items register with, another sends menu and property calls. Those calls go through
 * answer(), which keeps events running until the reply is in. Menu entries are read afresh from
 * the item on each query, so a test sees the menu as it is at that moment.
 */
#include "support/StatusNotifierHost.h"

#include "Platform/Tray/DBusMenuTypes.h"
#include "Platform/Tray/StatusNotifierToolTip.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QTest>

#include <gtest/gtest.h>

namespace Corvane::Testing {

namespace {

const QString watcherName = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");

QDBusMessage menuCall(const QString &service, const QString &method)
{
    return QDBusMessage::createMethodCall(service, QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"),
                                          method);
}

// The answer to `call`, waiting for it with the event loop running (the item
// may live in this very process).
QDBusMessage answer(QDBusConnection &bus, const QDBusMessage &call)
{
    QDBusPendingCall pending = bus.asyncCall(call);
    // The macro leaves its enclosing function with a bare return when it fails, which answer()
    // can't do as it returns a value; hence the void lambda. After a timeout the reply is an
    // invalid message without arguments, which the callers' argument checks catch.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(pending.isFinished(), 5000); }();
    return pending.reply();
}

} // namespace

StatusNotifierHost::StatusNotifierHost(QDBusConnection watcherBus, QDBusConnection clientBus)
    : m_watcherBus(std::move(watcherBus))
    , m_clientBus(std::move(clientBus))
{
}

StatusNotifierHost::~StatusNotifierHost()
{
    // A host that never served must not take away a name or object registered on the same
    // connection by other code.
    if (m_serving) {
        m_watcherBus.unregisterService(watcherName);
        m_watcherBus.unregisterObject(watcherPath);
    }
}

bool StatusNotifierHost::startWatcher()
{
    // The object goes up before the name is claimed, so an item that reacts to the name appearing
    // finds the object already there.
    if (!m_watcherBus.registerObject(watcherPath, &m_watcher, QDBusConnection::ExportAllSlots))
        return false;
    if (!m_watcherBus.registerService(watcherName)) {
        // Taking the object back leaves the path free for another attempt.
        m_watcherBus.unregisterObject(watcherPath);
        return false;
    }
    m_serving = true;
    return true;
}

std::vector<std::pair<int, QVariantMap>> StatusNotifierHost::children(const QString &service)
{
    QDBusMessage call = menuCall(service, QStringLiteral("GetLayout"));
    // Parent 0 is the menu's root, depth -1 asks for the whole tree, and the empty list asks for
    // all properties.
    call << 0 << -1 << QStringList();
    const QDBusMessage reply = answer(m_clientBus, call);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    std::vector<std::pair<int, QVariantMap>> entries;
    // A good reply holds the layout's revision and then the root entry. An error or a timeout ends
    // here with no entries, already reported by the EXPECT_EQ.
    if (reply.arguments().size() != 2)
        return entries;
    DBusMenuLayout root;
    reply.arguments().at(1).value<QDBusArgument>() >> root;
    // Only the root's direct children are kept; entries of submenus are left out.
    for (const DBusMenuLayout &child : root.children)
        entries.emplace_back(child.id, child.properties);
    return entries;
}

std::vector<std::pair<int, QString>> StatusNotifierHost::layout(const QString &service)
{
    std::vector<std::pair<int, QString>> entries;
    for (const auto &[id, properties] : children(service)) {
        const bool separator = properties.value(QStringLiteral("type")).toString() == u"separator";
        entries.emplace_back(id,
                             separator ? QStringLiteral("-") : properties.value(QStringLiteral("label")).toString());
    }
    return entries;
}

QVariantMap StatusNotifierHost::entryProperties(const QString &service, int id)
{
    for (auto &[entry, properties] : children(service)) {
        if (entry == id)
            return properties;
    }
    return {};
}

void StatusNotifierHost::click(const QString &service, int id)
{
    QDBusMessage call = menuCall(service, QStringLiteral("Event"));
    // Event takes an id, a string, a variant and an unsigned timestamp. QDBusVariant makes the
    // third a D-Bus variant instead of a plain string, and uint keeps the signature matching.
    call << id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(QString())) << uint(0);
    answer(m_clientBus, call);
    // Handles what the click queued in this process before the test looks at its effect.
    QCoreApplication::processEvents();
}

QVariant StatusNotifierHost::itemProperty(const QString &service, const QString &name)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/StatusNotifierItem"),
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << QStringLiteral("org.kde.StatusNotifierItem") << name;
    const QDBusMessage reply = answer(m_clientBus, call);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    if (reply.arguments().isEmpty())
        return {};
    // Get wraps the value in a D-Bus variant, which is taken off here.
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

PrivateTrayHost::PrivateTrayHost()
{
    QString reason;
    // Without a bus, host stays null and appBus unconnected, so callers check bus first.
    bus = PrivateDBus::start(&reason);
    if (!bus)
        return;
    appBus = bus->connect(QStringLiteral("app"));
    host = std::make_unique<StatusNotifierHost>(bus->connect(QStringLiteral("watcher")),
                                                bus->connect(QStringLiteral("client")));
}

// Members go in reverse order of declaration: host withdraws its watcher while bus still exists.
PrivateTrayHost::~PrivateTrayHost() = default;

QString StatusNotifierHost::toolTipTitle(const QString &service)
{
    registerStatusNotifierToolTip();
    const QVariant value = itemProperty(service, QStringLiteral("ToolTip"));
    // A structure arrives as an undecoded QDBusArgument. Anything else, such as the empty variant
    // after a failed call, gives an empty title.
    if (!value.canConvert<QDBusArgument>())
        return {};
    StatusNotifierToolTip toolTip;
    value.value<QDBusArgument>() >> toolTip;
    return toolTip.title;
}

} // namespace Corvane::Testing

#include "moc_StatusNotifierHost.cpp"
