// The general pane's update checks: the switch mirrors the checker's flag and
// follows it from anywhere without writing back; "check now" hands one check
// to the checker, which announces the outcome; without a checker the switch
// changes only itself and "check now" only logs.
#include "Corvane/App/AppSettings.h"
#include "Corvane/App/UpdateCheckScheduler.h"
#include "Corvane/Screens/Settings/UpdatesSettingsViewModel.h"
#include "Platform/Analytics/DefaultErrorAnalytics.h"
#include "Platform/Analytics/RecordingAnalyticsClient.h"
#include "Platform/Http/HttpSession.h"
#include "Platform/Notifications/FakeNotificationCenter.h"
#include "Platform/Updates/UpdateAbortReporter.h"
#include "Platform/UserDefaults.h"

#include "support/HttpTestServer.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/Screens/ScreenFixture.h"
#include "support/TestUserDefaults.h"
#include "support/ViewModelTesting.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

const QByteArray feed = R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:upd="http://example.org/xml-namespaces/update">
  <channel>
    <item>
      <title>Version 9.0.0</title>
      <upd:shortVersionString>9.0.0</upd:shortVersionString>
      <enclosure url="https://downloads.example.org/corvane-9.0.0.tar.gz"/>
    </item>
  </channel>
</rss>
)";

QCoro::Task<void> checkForUpdates(UpdateCheckScheduler *updates)
{
    co_await updates->checkOnRequest();
}

// The application's checker over a feed on the loopback host.
struct Checker
{
    Checker()
    {
        EXPECT_TRUE(server.listen());
        defaults->setValue(AppSettings::updatesAppcastURL, server.url(QStringLiteral("/appcast.xml")).toString());
    }

    HttpTestServer server;
    TestUserDefaults defaults;
    HttpSession session{HttpSession::Configuration{}};
    AppcastUpdateChecker checker{session, QVersionNumber(1, 0, 0)};
    UpdateAbortReporter reporter{std::make_shared<DefaultErrorAnalytics>(std::make_shared<RecordingAnalyticsClient>())};
    FakeNotificationCenter notifications;
    UpdateCheckScheduler scheduler{{*defaults, checker, reporter, &notifications}};

    // What the settings window gives the pane.
    UpdatesSettingsViewModel::Dependencies pane()
    {
        return {*defaults, [updates = &scheduler] { return checkForUpdates(updates); }};
    }
};

} // namespace

TEST(GeneralSettings, TheSwitchStartsAsTheCheckersFlag)
{
    for (const std::optional<bool> stored : {std::optional<bool>(), std::optional(true), std::optional(false)}) {
        SCOPED_TRACE(stored ? (*stored ? "stored on" : "stored off") : "never stored");
        Checker updates;
        if (stored)
            updates.defaults->setValue(AppSettings::updatesAutomaticChecks, *stored);
        UpdatesSettingsViewModel pane(updates.pane());
        EXPECT_TRUE(pane.hasUpdater());
        EXPECT_EQ(pane.automaticallyChecksForUpdates(), stored.value_or(true));
    }
}

TEST(GeneralSettings, TheSwitchWritesTheCheckersFlagAndLogsEachWrite)
{
    Checker updates;
    UpdatesSettingsViewModel pane(updates.pane());
    QSignalSpy changed(&pane, &UpdatesSettingsViewModel::automaticallyChecksForUpdatesChanged);
    LogCapture log;
    pane.setAutomaticallyChecks(false);
    pane.setAutomaticallyChecks(true);
    pane.setAutomaticallyChecks(false);
    EXPECT_FALSE(pane.automaticallyChecksForUpdates());
    EXPECT_FALSE(updates.defaults->value(AppSettings::updatesAutomaticChecks)) << "the last write wins";
    EXPECT_EQ(changed.size(), 3);
    EXPECT_EQ(log.linesContaining(QStringLiteral("automaticallyChecksForUpdates set to")).size(), 3);
    ASSERT_TRUE(updates.defaults->sync());
    EXPECT_FALSE(updates.defaults.reopened()->value(AppSettings::updatesAutomaticChecks)) << "kept for the next start";
}

TEST(GeneralSettings, AChangeMadeElsewhereMovesTheSwitchWithoutALogLine)
{
    Checker updates;
    UpdatesSettingsViewModel pane(updates.pane());
    QSignalSpy changed(&pane, &UpdatesSettingsViewModel::automaticallyChecksForUpdatesChanged);
    LogCapture log;
    updates.defaults->setValue(AppSettings::updatesAutomaticChecks, false);
    EXPECT_FALSE(pane.automaticallyChecksForUpdates());
    updates.defaults->setValue(AppSettings::updatesAutomaticChecks, false);
    updates.defaults->reset(AppSettings::updatesAutomaticChecks);
    EXPECT_TRUE(pane.automaticallyChecksForUpdates()) << "a reset reads as the default again";
    EXPECT_EQ(changed.size(), 2) << "an equal value notifies nobody";
    EXPECT_FALSE(log.contains(QStringLiteral("automaticallyChecksForUpdates set to")));
}

TEST(GeneralSettings, CheckNowHandsOneCheckToTheChecker)
{
    Checker updates;
    updates.server.route("GET", QStringLiteral("/appcast.xml"), HttpReply::raw(200, feed, "application/rss+xml"));
    UpdatesSettingsViewModel pane(updates.pane());
    pane.checkForUpdatesNow();
    EXPECT_TRUE(pane.isBusy()) << "the button waits for the answer";
    ASSERT_TRUE(settle(pane));
    EXPECT_EQ(updates.server.requestCount(), 1);
    ASSERT_EQ(updates.notifications.posted().size(), 1);
    EXPECT_TRUE(updates.notifications.posted().first().summary.contains(QStringLiteral("9.0.0")));
    EXPECT_TRUE(pane.errorMessage().isEmpty());
}

TEST(GeneralSettings, WithoutACheckerTheSwitchChangesOnlyItselfAndCheckNowOnlyLogs)
{
    TestUserDefaults defaults;
    UpdatesSettingsViewModel pane({*defaults});
    EXPECT_FALSE(pane.hasUpdater());
    EXPECT_FALSE(pane.automaticallyChecksForUpdates()) << "off, whatever the setting says";
    LogCapture log;
    pane.setAutomaticallyChecks(true);
    EXPECT_TRUE(pane.automaticallyChecksForUpdates());
    EXPECT_FALSE(defaults->contains(AppSettings::updatesAutomaticChecks)) << "nothing is written";
    EXPECT_TRUE(log.contains(QStringLiteral("automaticallyChecksForUpdates set to 1")));
    pane.checkForUpdatesNow();
    EXPECT_FALSE(pane.isBusy());
    EXPECT_TRUE(log.contains(QStringLiteral("nil-updater")));
    defaults->setValue(AppSettings::updatesAutomaticChecks, false);
    EXPECT_TRUE(pane.automaticallyChecksForUpdates()) << "nothing is observed";
}

TEST(GeneralSettings, TheDemoSettingsWindowBuildsThePaneWithoutAChecker)
{
    ScreenFixture fixture;
    auto *pane = fixture.makeViewModel<UpdatesSettingsViewModel>(QStringLiteral("settings.general"));
    ASSERT_NE(pane, nullptr);
    EXPECT_FALSE(pane->hasUpdater());
}

TEST(GeneralSettings, ACheckUnderWayOutlivesThePane)
{
    Checker updates;
    updates.server.route("GET", QStringLiteral("/appcast.xml"), HttpReply::raw(200, feed, "application/rss+xml"));
    destroyDuringWork<UpdatesSettingsViewModel>(
        std::make_unique<UpdatesSettingsViewModel>(updates.pane()),
        [](UpdatesSettingsViewModel &pane) { pane.checkForUpdatesNow(); },
        [&] { ASSERT_TRUE(waitUntil([&] { return updates.notifications.posted().size() == 1; }, 10s)); });
}
