// The status icon over D-Bus, seen from a tray host of our own on a private
// bus: a StatusNotifierWatcher that records what registers, and a menu
// client that reads the layout and clicks entries with Event. The app's menu
// controller turns those clicks into its actions. Without a watcher there is
// no icon and a log line says why.
#include "Corvane/Shell/ActiveRecordingsCoordinator.h"
#include "Corvane/Shell/Views/TrayMenuController.h"
#include "Platform/Tray/DBusMenuTypes.h"
#include "Platform/Tray/StatusNotifierTray.h"

#include "support/LogCapture.h"
#include "support/PrivateDBus.h"

#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// The host side of the tray protocol: remembers every item that registers.
class TestWatcher : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")

public:
    QStringList registered;

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString &service) { registered.append(service); }
};

template<typename T>
T await(const QDBusPendingReply<T> &reply)
{
    QDBusPendingReply<T> pending = reply;
    [&] { QTRY_VERIFY_WITH_TIMEOUT(pending.isFinished(), 5000); }();
    EXPECT_FALSE(pending.isError()) << pending.error().message().toStdString();
    return pending.value();
}

struct TrayHost
{
    TrayHost()
    {
        QString reason;
        bus = PrivateDBus::start(&reason);
        if (!bus)
            return;
        watcherBus = bus->connect(QStringLiteral("watcher"));
        appBus = bus->connect(QStringLiteral("app"));
        clientBus = bus->connect(QStringLiteral("client"));
    }

    bool startWatcher()
    {
        return watcherBus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                                         QDBusConnection::ExportAllSlots)
            && watcherBus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    }

    QDBusMessage menuCall(const QString &service, const QString &method)
    {
        return QDBusMessage::createMethodCall(service, QStringLiteral("/MenuBar"),
                                              QStringLiteral("com.canonical.dbusmenu"), method);
    }

    std::vector<std::pair<int, QString>> layout(const QString &service)
    {
        QDBusMessage call = menuCall(service, QStringLiteral("GetLayout"));
        call << 0 << -1 << QStringList();
        const QDBusMessage answer = [&] {
            QDBusPendingCall pending = clientBus.asyncCall(call);
            [&] { QTRY_VERIFY_WITH_TIMEOUT(pending.isFinished(), 5000); }();
            return pending.reply();
        }();
        EXPECT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
        std::vector<std::pair<int, QString>> entries;
        if (answer.arguments().size() != 2)
            return entries;
        DBusMenuLayout root;
        answer.arguments().at(1).value<QDBusArgument>() >> root;
        for (const DBusMenuLayout &child : root.children) {
            entries.emplace_back(child.id,
                                 child.properties.value(QStringLiteral("type")).toString() == "separator"
                                     ? QStringLiteral("-")
                                     : child.properties.value(QStringLiteral("label")).toString());
        }
        return entries;
    }

    void click(const QString &service, int id)
    {
        QDBusMessage call = menuCall(service, QStringLiteral("Event"));
        call << id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(QString())) << uint(0);
        QDBusPendingCall pending = clientBus.asyncCall(call);
        QTRY_VERIFY_WITH_TIMEOUT(pending.isFinished(), 5000);
        QCoreApplication::processEvents();
    }

    QVariant itemProperty(const QString &service, const QString &name)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/StatusNotifierItem"),
                                                           QStringLiteral("org.freedesktop.DBus.Properties"),
                                                           QStringLiteral("Get"));
        call << QStringLiteral("org.kde.StatusNotifierItem") << name;
        return await(QDBusPendingReply<QDBusVariant>(clientBus.asyncCall(call))).variant();
    }

    std::unique_ptr<PrivateDBus> bus;
    QDBusConnection watcherBus{QString()};
    QDBusConnection appBus{QString()};
    QDBusConnection clientBus{QString()};
    TestWatcher watcher;
};

} // namespace

TEST(StatusNotifierTray, MenuEntriesClickedByTheHostRunTheAppsActions)
{
    TrayHost host;
    if (!host.bus)
        GTEST_SKIP() << "no dbus-daemon";
    ASSERT_TRUE(host.startWatcher());

    StatusNotifierTray tray(QStringLiteral("corvane"), host.appBus);
    ActiveRecordingsCoordinator recordings;
    int opened = 0;
    int settings = 0;
    int quits = 0;
    int stops = 0;
    recordings.onStopMeeting = [&stops] { ++stops; };
    TrayMenuController controller(tray, recordings,
                                  {[&opened] { ++opened; }, [&settings] { ++settings; }, [&quits] { ++quits; }});
    QSignalSpy registered(&tray, &StatusNotifierTray::registrationFinished);
    ASSERT_TRUE(tray.show());
    ASSERT_TRUE(registered.wait(5000));
    EXPECT_TRUE(registered.first().at(0).toBool());
    ASSERT_EQ(host.watcher.registered, QStringList{tray.serviceName()});
    const QString service = tray.serviceName();

    EXPECT_EQ(host.itemProperty(service, QStringLiteral("Id")).toString(), QStringLiteral("corvane"));
    EXPECT_EQ(host.itemProperty(service, QStringLiteral("Status")).toString(), QStringLiteral("Active"));
    const std::vector<std::pair<int, QString>> idle{
        {TrayMenuController::openMainWindow, "menubar.openCorvane"},
        {TrayMenuController::settings, "menubar.settings"},
        {TrayMenuController::separatorBeforeQuit, "-"},
        {TrayMenuController::quit, "menubar.quit"},
    };
    EXPECT_EQ(host.layout(service), idle);

    host.click(service, TrayMenuController::openMainWindow);
    host.click(service, TrayMenuController::settings);
    host.click(service, TrayMenuController::quit);
    host.click(service, 999);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(settings, 1);
    EXPECT_EQ(quits, 1);

    // A meeting being captured: Stop comes first and the icon asks for attention.
    ActiveRecordingDescriptor meeting;
    meeting.mode = ActiveRecordingDescriptor::Mode::meeting;
    recordings.add(meeting);
    const auto busy = host.layout(service);
    ASSERT_EQ(busy.size(), 6u);
    EXPECT_EQ(busy.front(),
              std::make_pair(int(TrayMenuController::stopRecording), QStringLiteral("menubar.inProgress.stop")));
    EXPECT_EQ(host.itemProperty(service, QStringLiteral("Status")).toString(), QStringLiteral("NeedsAttention"));
    host.click(service, TrayMenuController::stopRecording);
    EXPECT_EQ(stops, 1);
}

TEST(StatusNotifierTray, NoWatcherMeansNoIconAndALogLine)
{
    TrayHost host;
    if (!host.bus)
        GTEST_SKIP() << "no dbus-daemon";
    LogCapture log;
    StatusNotifierTray tray(QStringLiteral("corvane"), host.appBus);
    EXPECT_FALSE(tray.show());
    EXPECT_FALSE(tray.isShown());
    EXPECT_TRUE(log.contains(QStringLiteral("No StatusNotifierWatcher")));
    EXPECT_TRUE(host.clientBus.interface()->registeredServiceNames().value().filter("StatusNotifierItem").isEmpty());
}

#include "StatusNotifierTrayTest.moc"
