/*
 * Holds the icon's state, exports it on the session bus and announces it to the desktop's watcher.
 * Exporting happens once, while announcing is repeated for every watcher that appears later.
 * Setters store the new value before they signal, because the two adaptors answer the host by
 * reading this object. A setter given the value already held stays silent, which spares the host
 * needless reloads.
 */
#include "Platform/Tray/StatusNotifierTray.h"

#include "Platform/Logging/Logger.h"
#include "Platform/Tray/DBusMenuAdaptor.h"
#include "Platform/Tray/StatusNotifierItemAdaptor.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>

#include <atomic>

namespace Corvane {

namespace {

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");

Logger trayLog()
{
    return Logger::make(QStringLiteral("Tray"));
}

} // namespace

StatusNotifierTray::StatusNotifierTray(QString id, QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_id(std::move(id))
    , m_bus(std::move(bus))
{
}

StatusNotifierTray::~StatusNotifierTray()
{
    // Without a completed export nothing is left on the bus, since exportItem() undoes its own
    // partial work.
    if (!m_shown)
        return;
    // The holders and their adaptors are children and are deleted only after this body, so the
    // paths are withdrawn while their objects still exist.
    m_bus.unregisterObject(QString::fromLatin1(itemPath));
    m_bus.unregisterObject(QString::fromLatin1(menuPath));
    m_bus.unregisterService(m_serviceName);
}

bool StatusNotifierTray::show()
{
    if (m_shown)
        return true;
    if (!m_bus.isConnected()) {
        trayLog().info(u"No session bus — no status icon");
        return false;
    }
    // Watching starts before the check below, so a watcher that appears just after it is still
    // noticed.
    watchForHost();
    if (!m_bus.interface()->isServiceRegistered(watcherService).value()) {
        trayLog().info(u"No StatusNotifierWatcher on the session bus — the status icon shows once a tray starts");
        return false;
    }
    if (!exportItem())
        return false;
    registerWithWatcher();
    return true;
}

void StatusNotifierTray::watchForHost()
{
    // show() may be called again after returning false; a second watch would register the item
    // twice for each new watcher.
    if (m_hostWatch)
        return;
    // A panel started after the app (or restarted) brings a new watcher,
    // which knows nothing of items registered before: register again.
    m_hostWatch = new QDBusServiceWatcher(watcherService, m_bus, QDBusServiceWatcher::WatchForRegistration, this);
    connect(m_hostWatch, &QDBusServiceWatcher::serviceRegistered, this, [this] {
        trayLog().info(u"A StatusNotifierWatcher appeared — showing the status icon");
        // When the watcher has merely restarted the export still stands, and only the registration
        // is repeated.
        if (!m_shown && !exportItem())
            return;
        registerWithWatcher();
    });
}

bool StatusNotifierTray::exportItem()
{
    // Each adaptor lives on an object of its own, exported at its own path.
    auto *item = new QObject(this);
    // The adaptor is a child of its holder, so deleting the holder in the failure branch deletes
    // the adaptor too.
    new StatusNotifierItemAdaptor(item, *this);
    auto *menu = new QObject(this);
    new DBusMenuAdaptor(menu, *this);
    // Counts export attempts over the whole process, failed ones included, so each try gets a
    // fresh name: process 4321 starts with "org.kde.StatusNotifierItem-4321-1".
    static std::atomic<int> instances{0};
    const QString service =
        QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(QCoreApplication::applicationPid()).arg(++instances);
    // Both objects go up before the name is claimed, so whoever finds the name also finds them.
    // The first failure stops the chain.
    if (!m_bus.registerObject(QString::fromLatin1(itemPath), item, QDBusConnection::ExportAdaptors)
        || !m_bus.registerObject(QString::fromLatin1(menuPath), menu, QDBusConnection::ExportAdaptors)
        || !m_bus.registerService(service)) {
        trayLog().error(u"The status icon cannot be exported: %1", pub(m_bus.lastError().message()));
        // Frees the paths and the holders, so that a later show() or a new watcher can try the
        // export again.
        m_bus.unregisterObject(QString::fromLatin1(itemPath));
        m_bus.unregisterObject(QString::fromLatin1(menuPath));
        delete item;
        delete menu;
        return false;
    }
    // Set only after all three steps have succeeded; the destructor relies on this to know what to
    // withdraw.
    m_serviceName = service;
    m_shown = true;
    return true;
}

void StatusNotifierTray::registerWithWatcher()
{
    // Asked without waiting: the watcher may answer on this very thread.
    QDBusMessage call = QDBusMessage::createMethodCall(watcherService, watcherPath, watcherService,
                                                       QStringLiteral("RegisterStatusNotifierItem"));
    call << m_serviceName;
    // The call gets 5000 ms; running out of time arrives as an error and is reported like a
    // refusal.
    auto *pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 5000), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *answer) {
        // The watcher is still emitting its signal here, so it is deleted later, not at once.
        answer->deleteLater();
        if (answer->isError()) {
            trayLog().error(u"The StatusNotifierWatcher refused the status icon: %1", pub(answer->error().message()));
            Q_EMIT registrationFinished(false);
            return;
        }
        Q_EMIT registrationFinished(true);
    });
}

QString StatusNotifierTray::status() const
{
    return m_needsAttention ? QStringLiteral("NeedsAttention") : QStringLiteral("Active");
}

void StatusNotifierTray::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    Q_EMIT titleChanged();
    // With no tooltip of its own the icon shows the title there, so a new title changes the
    // tooltip as well.
    if (m_toolTip.isEmpty())
        Q_EMIT toolTipChanged();
}

void StatusNotifierTray::setToolTip(const QString &toolTip)
{
    if (m_toolTip == toolTip)
        return;
    m_toolTip = toolTip;
    Q_EMIT toolTipChanged();
}

void StatusNotifierTray::setIconName(const QString &iconName)
{
    if (m_iconName == iconName)
        return;
    m_iconName = iconName;
    Q_EMIT iconChanged();
}

void StatusNotifierTray::setNeedsAttention(bool needsAttention)
{
    if (m_needsAttention == needsAttention)
        return;
    m_needsAttention = needsAttention;
    // The flag is stored first, since status() derives the text from it.
    Q_EMIT statusChanged(status());
}

void StatusNotifierTray::setMenu(std::vector<TrayMenuItem> items)
{
    // An equal menu keeps its revision, which AboutToShow() on the menu adaptor takes to mean that
    // nothing needs refreshing.
    if (m_menu == items)
        return;
    m_menu = std::move(items);
    // The revision starts at 1, so the first real change announces 2. The entries are already in
    // place, so a handler that reads the menu sees the new ones.
    Q_EMIT menuChanged(++m_revision);
}

} // namespace Corvane

#include "moc_StatusNotifierTray.cpp"
