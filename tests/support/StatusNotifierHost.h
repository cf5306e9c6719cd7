#pragma once

// The host side of the desktop tray protocol, as a panel speaks it: a
// StatusNotifierWatcher that records every item that registers, and a menu
// client that reads an item's com.canonical.dbusmenu layout and clicks its
// entries with Event. Works on any bus: a private one, or the test run's
// session bus for the real program.
//
//   StatusNotifierHost host(connection, connection);
//   ASSERT_TRUE(host.startWatcher());
//   … an item registers …
//   host.click(host.registered().front(), entryId);

#include "support/PrivateDBus.h"

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <utility>
#include <vector>

namespace Corvane::Testing {

class StatusNotifierWatcherStub : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")

public:
    QStringList registered;

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString &service) { registered.append(service); }
};

class StatusNotifierHost
{
public:
    // The watcher is served on `watcherBus`; menu calls go out on `clientBus`.
    StatusNotifierHost(QDBusConnection watcherBus, QDBusConnection clientBus);
    ~StatusNotifierHost();

    // Claims org.kde.StatusNotifierWatcher; false when another holds it.
    bool startWatcher();
    // The services of the items registered so far, oldest first.
    QStringList registered() const { return m_watcher.registered; }

    // The top-level entries as (id, label), "-" for a separator.
    std::vector<std::pair<int, QString>> layout(const QString &service);
    // The properties of the top-level entry `id` as the menu sends them
    // ("label", "enabled", "shortcut"...); empty when there is none.
    QVariantMap entryProperties(const QString &service, int id);
    void click(const QString &service, int id);
    QVariant itemProperty(const QString &service, const QString &name);
    // The title of the item's ToolTip, which hosts hand to screen readers.
    QString toolTipTitle(const QString &service);

private:
    std::vector<std::pair<int, QVariantMap>> children(const QString &service);

    QDBusConnection m_watcherBus;
    QDBusConnection m_clientBus;
    StatusNotifierWatcherStub m_watcher;
    bool m_serving = false;
};

// A private bus with a host on it and a connection for the app's icon:
//
//   PrivateTrayHost tray;
//   if (!tray.bus) GTEST_SKIP() << "no dbus-daemon";
//   ASSERT_TRUE(tray.host->startWatcher());
//   StatusNotifierTray icon(QStringLiteral("corvane"), tray.appBus);
struct PrivateTrayHost
{
    PrivateTrayHost();
    ~PrivateTrayHost();

    std::unique_ptr<PrivateDBus> bus; // none without a dbus-daemon
    QDBusConnection appBus{QString()};
    std::unique_ptr<StatusNotifierHost> host;
};

} // namespace Corvane::Testing
