// The status icon over D-Bus, seen from a tray host of our own on a private
// bus: a StatusNotifierWatcher that records what registers, and a menu
// client that reads the layout and clicks entries with Event. The app's menu
// controller turns those clicks into its actions, and the host sees the
// entries, the icon and its tooltip change (the tray's own recording seen by
// the host: TrayMenuControllerTest). Without a watcher there is no
// icon and a log line says why.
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
namespace Entries = Corvane::TrayMenuEntries;

using TrayHost = PrivateTrayHost;

// Drives one tray through its idle menu, the clicks and then a running meeting. The controller is
// given no live captions action, so the idle layout expected below has no row for it.
TEST(StatusNotifierTray, MenuEntriesClickedByTheHostRunTheAppsActions)
{
    TrayHost host;
    // Without a bus the test must end here, since every later step goes through host.host or
    // host.appBus. GTEST_SKIP returns from the test body and marks it skipped rather than failed.
    if (!host.bus)
        GTEST_SKIP() << "no dbus-daemon";
    ASSERT_TRUE(host.host->startWatcher());

    StatusNotifierTray tray(QStringLiteral("corvane"), host.appBus);
    ActiveRecordingsCoordinator recordings;
    // The counters are declared before the controller, whose callbacks hold references to them, so
    // they are destroyed after it.
    int opened = 0;
    int settings = 0;
    int quits = 0;
    int stops = 0;
    recordings.onStopMeeting = [&stops] { ++stops; };
    // The three callbacks are matched to the actions by position: main window, settings, quit.
    // Reordering the fields of Actions would send clicks to the wrong counter, which the checks
    // after the clicks would show only if they clicked the entries one at a time.
    TrayMenuController controller({tray, recordings},
                                  {[&opened] { ++opened; }, [&settings] { ++settings; }, [&quits] { ++quits; }});
    // The spy has to be connected before show(), because it records only signals emitted after
    // that. A true result from show() is not yet the outcome: the signal's bool argument carries
    // it, and wait() runs the event loop until it arrives or five seconds pass.
    QSignalSpy registered(&tray, &StatusNotifierTray::registrationFinished);
    ASSERT_TRUE(tray.show());
    ASSERT_TRUE(registered.wait(5000));
    EXPECT_TRUE(registered.first().at(0).toBool());
    ASSERT_EQ(host.host->registered(), QStringList{tray.serviceName()});
    const QString service = tray.serviceName();

    EXPECT_EQ(host.host->itemProperty(service, QStringLiteral("Id")).toString(), QStringLiteral("corvane"));
    EXPECT_EQ(host.host->itemProperty(service, QStringLiteral("Status")).toString(), QStringLiteral("Active"));
    EXPECT_EQ(host.host->itemProperty(service, QStringLiteral("IconName")).toString(),
              TrayMenuController::idleIconName());
    EXPECT_EQ(host.host->toolTipTitle(service), QStringLiteral("menubar.title"));
    // Rows are compared as id and text, in order and in full, so an extra, missing or moved row
    // fails. A separator reads as "-". The hint row is there because no model is available, which
    // is also why the record entry is off.
    const std::vector<std::pair<int, QString>> idle{
        {Entries::record, "menubar.record.startRecording"},
        {Entries::noModelHint, "menubar.noModel.hint"},
        {Entries::separatorBeforeRecents, "-"},
        {Entries::recentTitle, "menubar.recent.title"},
        {Entries::recentEmpty, "menubar.recent.empty"},
        {Entries::separatorBeforeActions, "-"},
        {Entries::openMainWindow, "menubar.action.openMainWindow"},
        {Entries::settings, "menubar.action.settings"},
        {Entries::quit, "menubar.action.quit"},
    };
    EXPECT_EQ(host.host->layout(service), idle);
    const QVariantMap quitEntry = host.host->entryProperties(service, Entries::quit);
    // A shortcut is a list of chords, each a list of key names, so this is one chord of two keys.
    // The nested list needs qdbus_cast because a plain QVariant conversion does not unpack it.
    EXPECT_EQ(qdbus_cast<QList<QStringList>>(quitEntry.value(QStringLiteral("shortcut"))),
              (QList<QStringList>{{"Control", "Q"}}));
    EXPECT_FALSE(host.host->entryProperties(service, Entries::record).value(QStringLiteral("enabled")).toBool());

    host.host->click(service, Entries::openMainWindow);
    host.host->click(service, Entries::settings);
    host.host->click(service, Entries::quit);
    host.host->click(service, Entries::record); // disabled: no model
    // No row has the id 999. The counts are read after this click and the one on the disabled
    // entry, so either of them reaching one of these three actions would push its count to 2.
    host.host->click(service, 999);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(settings, 1);
    EXPECT_EQ(quits, 1);

    // A meeting being captured: its line and Stop come first, and the icon
    // turns to the record symbol, asks for attention and counts it.
    ActiveRecordingDescriptor meeting;
    meeting.id = QUuid::createUuid();
    meeting.title = QStringLiteral("Weekly sync");
    meeting.startedAt = QDateTime::currentDateTimeUtc();
    meeting.mode = ActiveRecordingDescriptor::Mode::meeting;
    // Adding to the coordinator is the only step taken: the controller has to pick the change up
    // by itself. The layout is read straight afterwards, with no wait for a signal in between.
    recordings.add(meeting);
    const auto busy = host.host->layout(service);
    // This stops the test before the at() calls on rows 0 to 2. A fourth row is required as well,
    // so the meeting's rows cannot be the whole menu.
    ASSERT_GE(busy.size(), 4u);
    EXPECT_EQ(busy.at(0).first, int(Entries::inProgressTitle));
    // Only the start of the line is compared, up to the dash after the title; the rest is left
    // open.
    EXPECT_TRUE(busy.at(1).second.startsWith(QStringLiteral("Weekly sync \u2014 "))) << busy.at(1).second.toStdString();
    // The Stop entry's id is derived from the meeting's index, 0 for the only one here, and the
    // click further down uses the same id.
    EXPECT_EQ(busy.at(2), std::make_pair(Entries::meetingStop(0), QStringLiteral("menubar.inProgress.button.stop")));
    EXPECT_EQ(host.host->itemProperty(service, QStringLiteral("Status")).toString(), QStringLiteral("NeedsAttention"));
    EXPECT_EQ(host.host->itemProperty(service, QStringLiteral("IconName")).toString(),
              TrayMenuController::recordingIconName());
    EXPECT_EQ(host.host->toolTipTitle(service), QStringLiteral("menubar.inProgress.icon.a11y"));
    host.host->click(service, Entries::meetingStop(0));
    EXPECT_EQ(stops, 1);
}

TEST(StatusNotifierTray, NoWatcherMeansNoIconAndALogLine)
{
    TrayHost host;
    if (!host.bus)
        GTEST_SKIP() << "no dbus-daemon";
    // The capture starts before show() so that the line logged during that call is caught.
    LogCapture log;
    StatusNotifierTray tray(QStringLiteral("corvane"), host.appBus);
    // With no watcher the refusal comes back from show() itself, so there is no signal to wait
    // for.
    EXPECT_FALSE(tray.show());
    EXPECT_FALSE(tray.isShown());
    EXPECT_TRUE(log.contains(QStringLiteral("No StatusNotifierWatcher")));
    // This asks the bus rather than the tray: filter() keeps the names containing the given text,
    // so an empty result means the refused show() left no item name claimed.
    EXPECT_TRUE(host.appBus.interface()->registeredServiceNames().value().filter("StatusNotifierItem").isEmpty());
}

// show() is called once, before any watcher exists, and returns false. Both later registrations
// have to come from the tray noticing a watcher appear.
TEST(StatusNotifierTray, ATrayThatStartsLaterOrAgainIsAskedToShowTheIcon)
{
    TrayHost host;
    if (!host.bus)
        GTEST_SKIP() << "no dbus-daemon";
    LogCapture log;
    StatusNotifierTray tray(QStringLiteral("corvane"), host.appBus);
    QSignalSpy registered(&tray, &StatusNotifierTray::registrationFinished);
    EXPECT_FALSE(tray.show());

    // The panel starts after the app.
    ASSERT_TRUE(host.host->startWatcher());
    // The signal may take a while, as it depends on the tray hearing about the watcher over the
    // bus. On a timeout the captured log is printed to show how far it got.
    ASSERT_TRUE(registered.wait(5000)) << log.lines().join(u'\n').toStdString();
    EXPECT_TRUE(registered.first().at(0).toBool());
    EXPECT_TRUE(tray.isShown());
    ASSERT_EQ(host.host->registered(), QStringList{tray.serviceName()});
    EXPECT_TRUE(log.contains(QStringLiteral("A StatusNotifierWatcher appeared")));

    // The panel restarts: its new watcher has never heard of the icon.
    const QString service = tray.serviceName();
    // The new host is built before the assignment destroys the old one, so both exist for a
    // moment. Its watcher is started only after that, once the old host is gone.
    host.host = std::make_unique<StatusNotifierHost>(host.bus->connect(QStringLiteral("watcher2")),
                                                     host.bus->connect(QStringLiteral("client2")));
    registered.clear();
    ASSERT_TRUE(host.host->startWatcher());
    ASSERT_TRUE(registered.wait(5000)) << log.lines().join(u'\n').toStdString();
    // The list must hold exactly the name saved before the restart, so a tray that took a new name
    // or registered twice would fail.
    EXPECT_EQ(host.host->registered(), QStringList{service}) << "the same item, exported once";
    EXPECT_EQ(host.host->itemProperty(service, QStringLiteral("Id")).toString(), QStringLiteral("corvane"));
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
    // The actions are set by name here, and settings is left empty on purpose: the last checks
    // expect its row to be listed but disabled.
    TrayMenuController::Actions actions;
    actions.openMainWindow = [] {};
    actions.quit = [] {};
    actions.openLiveCaptions = [&captions] { ++captions; };
    // The hint is the global chord heard now, in the desktop's key names.
    actions.globalKeys = [](GlobalShortcut shortcut) {
        // The callback hands over the chord as a single text, while the host reads it back below
        // as separate key names.
        return GlobalShortcuts::defaultChord(shortcut).portableText();
    };
    TrayMenuController controller({tray, recordings}, actions);
    QSignalSpy registered(&tray, &StatusNotifierTray::registrationFinished);
    ASSERT_TRUE(tray.show());
    ASSERT_TRUE(registered.wait(5000));
    const QString service = tray.serviceName();
    const auto menu = host.host->layout(service);
    // Only the last four rows are compared, as the ones above depend on recordings and models. The
    // subtraction needs a layout of at least four rows.
    const std::vector<std::pair<int, QString>> actionRows(menu.end() - 4, menu.end());
    const std::vector<std::pair<int, QString>> expected{
        {Entries::openMainWindow, "menubar.action.openMainWindow"},
        {Entries::liveCaptions, "menubar.action.liveCaptions"},
        {Entries::settings, "menubar.action.settings"},
        {Entries::quit, "menubar.action.quit"},
    };
    EXPECT_EQ(actionRows, expected);
    EXPECT_EQ(qdbus_cast<QList<QStringList>>(
                  host.host->entryProperties(service, Entries::liveCaptions).value(QStringLiteral("shortcut"))),
              (QList<QStringList>{{"Shift", "Super", "L"}}));
    EXPECT_FALSE(host.host->entryProperties(service, Entries::settings).value(QStringLiteral("enabled")).toBool())
        << "no settings window: Settings is listed but off";
    host.host->click(service, Entries::liveCaptions);
    EXPECT_EQ(captions, 1);
}
