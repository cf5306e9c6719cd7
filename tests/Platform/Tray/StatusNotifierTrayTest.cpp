// The status icon over D-Bus, seen from a tray host of our own on a private
// bus: a StatusNotifierWatcher that records what registers, and a menu
// client that reads the layout and clicks entries with Event. The app's menu
// controller turns those clicks into its actions. Without a watcher there is
// no icon and a log line says why.
#include "Corvane/AppState/ActiveRecordingsCoordinator.h"
#include "Corvane/Shell/TrayMenuController.h"
#include "Platform/Tray/DBusMenuTypes.h"
#include "Platform/Tray/StatusNotifierTray.h"

#include "support/LogCapture.h"
#include "support/PrivateDBus.h"
#include "support/StatusNotifierHost.h"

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

struct TrayHost
{
    TrayHost()
    {
        QString reason;
        bus = PrivateDBus::start(&reason);
        if (!bus)
            return;
        appBus = bus->connect(QStringLiteral("app"));
        host = std::make_unique<StatusNotifierHost>(bus->connect(QStringLiteral("watcher")),
                                                    bus->connect(QStringLiteral("client")));
    }

    std::unique_ptr<PrivateDBus> bus;
    QDBusConnection appBus{QString()};
    std::unique_ptr<StatusNotifierHost> host;
};

} // namespace

TEST(StatusNotifierTray, MenuEntriesClickedByTheHostRunTheAppsActions)
{
    TrayHost host;
    if (!host.bus)
        GTEST_SKIP() << "no dbus-daemon";
    ASSERT_TRUE(host.host->startWatcher());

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
    ASSERT_EQ(host.host->registered(), QStringList{tray.serviceName()});
    const QString service = tray.serviceName();

    EXPECT_EQ(host.host->itemProperty(service, QStringLiteral("Id")).toString(), QStringLiteral("corvane"));
    EXPECT_EQ(host.host->itemProperty(service, QStringLiteral("Status")).toString(), QStringLiteral("Active"));
    const std::vector<std::pair<int, QString>> idle{
        {TrayMenuController::openMainWindow, "menubar.openCorvane"},
        {TrayMenuController::settings, "menubar.settings"},
        {TrayMenuController::separatorBeforeQuit, "-"},
        {TrayMenuController::quit, "menubar.quit"},
    };
    EXPECT_EQ(host.host->layout(service), idle);

    host.host->click(service, TrayMenuController::openMainWindow);
    host.host->click(service, TrayMenuController::settings);
    host.host->click(service, TrayMenuController::quit);
    host.host->click(service, 999);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(settings, 1);
    EXPECT_EQ(quits, 1);

    // A meeting being captured: Stop comes first and the icon asks for attention.
    ActiveRecordingDescriptor meeting;
    meeting.mode = ActiveRecordingDescriptor::Mode::meeting;
    recordings.add(meeting);
    const auto busy = host.host->layout(service);
    ASSERT_EQ(busy.size(), 6u);
    EXPECT_EQ(busy.front(),
              std::make_pair(int(TrayMenuController::stopRecording), QStringLiteral("menubar.inProgress.stop")));
    EXPECT_EQ(host.host->itemProperty(service, QStringLiteral("Status")).toString(), QStringLiteral("NeedsAttention"));
    host.host->click(service, TrayMenuController::stopRecording);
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
    EXPECT_TRUE(host.appBus.interface()->registeredServiceNames().value().filter("StatusNotifierItem").isEmpty());
}

TEST(StatusNotifierTray, TheLiveCaptionsEntryOpensCaptionsWhereTheAppHasThem)
{
    TrayHost host;
    if (!host.bus)
        GTEST_SKIP() << "no dbus-daemon";
    ASSERT_TRUE(host.host->startWatcher());
    StatusNotifierTray tray(QStringLiteral("corvane"), host.appBus);
    ActiveRecordingsCoordinator recordings;
    int captions = 0;
    TrayMenuController::Actions actions;
    actions.openMainWindow = [] {};
    actions.quit = [] {};
    actions.openLiveCaptions = [&captions] { ++captions; };
    TrayMenuController controller(tray, recordings, actions);
    QSignalSpy registered(&tray, &StatusNotifierTray::registrationFinished);
    ASSERT_TRUE(tray.show());
    ASSERT_TRUE(registered.wait(5000));
    const QString service = tray.serviceName();
    const std::vector<std::pair<int, QString>> menu{
        {TrayMenuController::openMainWindow, "menubar.openCorvane"},
        {TrayMenuController::liveCaptions, "menubar.showLiveCaptions"},
        {TrayMenuController::separatorBeforeQuit, "-"},
        {TrayMenuController::quit, "menubar.quit"},
    };
    EXPECT_EQ(host.host->layout(service), menu) << "no settings window: no Settings entry";
    host.host->click(service, TrayMenuController::liveCaptions);
    EXPECT_EQ(captions, 1);
}
