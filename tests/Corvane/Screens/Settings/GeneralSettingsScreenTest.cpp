// The general pane's update checks: the switch mirrors the checker's flag and
// follows it from anywhere without writing back; "check now" hands one check
// to the checker over a feed on the loopback host and the pane says what it
// came to (a newer version, up to date, or why the feed gave no answer) and
// when the feed last answered; without a checker the switch changes only
// itself and "check now" only logs.
#include "Corvane/App/AppSettings.h"
#include "Corvane/App/UpdateCheckScheduler.h"
#include "Corvane/Screens/Settings/UpdatesSettingsViewModel.h"
#include "Platform/Analytics/DefaultErrorAnalytics.h"
#include "Platform/Analytics/RecordingAnalyticsClient.h"
#include "Platform/Http/HttpSession.h"
#include "Platform/Localization/Translations.h"
#include "Platform/Notifications/FakeNotificationCenter.h"
#include "Platform/Updates/UpdateAbortReporter.h"
#include "Platform/UserDefaults.h"

#include "support/HttpTestServer.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/Screens/ScreenFixture.h"
#include "support/TestUserDefaults.h"
#include "support/ViewModelTesting.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// Builds a feed with one release. QByteArray::replace swaps every "%1", so the title, the version
// element and the download name agree: feedOf("0.9") yields "Version 0.9", "0.9" and
// "corvane-0.9.tar.gz".
QByteArray feedOf(const char *version)
{
    return QByteArrayLiteral(R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:upd="http://example.org/xml-namespaces/update">
  <channel>
    <item>
      <title>Version %1</title>
      <upd:shortVersionString>%1</upd:shortVersionString>
      <enclosure url="https://downloads.example.org/corvane-%1.tar.gz"/>
    </item>
  </channel>
</rss>
)")
        .replace("%1", version);
}

// Newer than the 1.0.0 that Checker runs as, so a test that serves this feed gets a newer-version
// result and a posted notice.
const QByteArray feed = feedOf("9.0.0");

// A free coroutine rather than a coroutine lambda: the pointer parameter is copied into the
// coroutine's frame, so a suspended check no longer needs the lambda that started it. A capturing
// coroutine lambda would read its captures through the closure, which may be destroyed with the
// pane. The scheduler itself still has to outlive the check.
QCoro::Task<UpdateCheckScheduler::RequestedCheck> checkForUpdates(UpdateCheckScheduler *updates)
{
    co_return co_await updates->checkOnRequest();
}

// The application's checker (running version 1.0.0) over a feed on the
// loopback host; a feed that hangs is given up after a short wait.
struct Checker
{
    Checker()
    {
        // The notice's words come from the text table, as on screen.
        static const bool translated = installTranslations(*QCoreApplication::instance());
        // The install runs once per process because the result is a function-local static, but
        // each Checker tests that result, so a failed install shows up in every test that builds
        // one.
        EXPECT_TRUE(translated);
        // EXPECT, not ASSERT: gtest's fatal assertions return from the function and cannot be used
        // in a constructor. A failure here is recorded and the test goes on.
        EXPECT_TRUE(server.listen());
        defaults->setValue(AppSettings::updatesAppcastURL, server.url(QStringLiteral("/appcast.xml")).toString());
    }

    // The order of these members matters. They are built from top to bottom and destroyed in
    // reverse, and later ones refer to earlier ones: the checker uses the session, and the
    // scheduler uses the defaults, checker, reporter and notifications. The scheduler therefore
    // stays last. The constructor body runs after all of them exist, so the feed address is stored
    // when the scheduler is already built.
    HttpTestServer server;
    TestUserDefaults defaults;
    HttpSession session{HttpSession::Configuration{}};
    // Version 1.0.0 is what feed versions are measured against: 9.0.0 is newer, 1.0.0 is equal and
    // 0.9 is older. The 300 ms limit keeps the hanging-feed case short.
    AppcastUpdateChecker checker{session, QVersionNumber(1, 0, 0), std::chrono::milliseconds(300)};
    UpdateAbortReporter reporter{std::make_shared<DefaultErrorAnalytics>(std::make_shared<RecordingAnalyticsClient>())};
    FakeNotificationCenter notifications;
    UpdateCheckScheduler scheduler{{*defaults, checker, reporter, &notifications}};

    // What the settings window gives the pane.
    UpdatesSettingsViewModel::Dependencies pane()
    {
        // The lambda holds a plain pointer to the scheduler, so this Checker must outlive any
        // check started through the returned dependencies.
        return {*defaults, [updates = &scheduler] { return checkForUpdates(updates); }};
    }
};

} // namespace

TEST(GeneralSettings, TheSwitchStartsAsTheCheckersFlag)
{
    // Three states, not two: an empty optional skips the write below, and value_or(true) then
    // expects the switch to be on, which is the default for a setting that was never stored.
    for (const std::optional<bool> stored : {std::optional<bool>(), std::optional(true), std::optional(false)}) {
        SCOPED_TRACE(stored ? (*stored ? "stored on" : "stored off") : "never stored");
        Checker updates;
        if (stored)
            updates.defaults->setValue(AppSettings::updatesAutomaticChecks, *stored);
        // Built after the write, so this covers the value read at construction and not a later
        // change notice.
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
    // The switch starts on by default, so off, on, off are three real changes, and both the signal
    // count and the log count below come to 3.
    pane.setAutomaticallyChecks(false);
    pane.setAutomaticallyChecks(true);
    pane.setAutomaticallyChecks(false);
    EXPECT_FALSE(pane.automaticallyChecksForUpdates());
    EXPECT_FALSE(updates.defaults->value(AppSettings::updatesAutomaticChecks)) << "the last write wins";
    EXPECT_EQ(changed.size(), 3);
    EXPECT_EQ(log.linesContaining(QStringLiteral("automaticallyChecksForUpdates set to")).size(), 3);
    // Written out first, so that the reopened defaults below can read the value back from storage.
    ASSERT_TRUE(updates.defaults->sync());
    EXPECT_FALSE(updates.defaults.reopened()->value(AppSettings::updatesAutomaticChecks)) << "kept for the next start";
}

TEST(GeneralSettings, AChangeMadeElsewhereMovesTheSwitchWithoutALogLine)
{
    Checker updates;
    UpdatesSettingsViewModel pane(updates.pane());
    QSignalSpy changed(&pane, &UpdatesSettingsViewModel::automaticallyChecksForUpdatesChanged);
    LogCapture log;
    // Written straight to the defaults, past the pane's setter, so the pane can learn of it only
    // by observing the setting.
    updates.defaults->setValue(AppSettings::updatesAutomaticChecks, false);
    EXPECT_FALSE(pane.automaticallyChecksForUpdates());
    // Tally for the signal count below: the first write turns on to off (1), this equal write adds
    // nothing (still 1), and the reset goes back to on (2).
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
    // Read before settle() waits, so checkForUpdatesNow() has to mark the pane busy before it
    // returns.
    EXPECT_TRUE(pane.isBusy()) << "the button waits for the answer";
    ASSERT_TRUE(settle(pane));
    EXPECT_EQ(updates.server.requestCount(), 1);
    // Fatal on purpose: first() on the next line must not be called on an empty list.
    ASSERT_EQ(updates.notifications.posted().size(), 1);
    EXPECT_TRUE(updates.notifications.posted().first().summary.contains(QStringLiteral("9.0.0")));
    EXPECT_TRUE(pane.errorMessage().isEmpty());
}

TEST(GeneralSettings, ThePaneSaysWhatTheCheckCameTo)
{
    using Outcome = UpdatesSettingsViewModel::CheckOutcome;
    struct Case
    {
        const char *name;
        std::optional<HttpReply> reply; // none: no feed address configured
        Outcome outcome;
        // Compared as a prefix, so an entry may stop early where the rest of the text is not
        // pinned down, as "The update feed did not answer" does.
        const char *message;
        // True only when a release could be read from the feed. The garbage and no-release cases
        // reply with status 200 and still count as unanswered, so the time must not move for them.
        bool answered; // the feed answered, so the last-check time moves
    };
    ScreenFixture texts; // the application's English texts
    // An older version is not a failure: 0.9 against the running 1.0.0 gives the same outcome and
    // message as an equal version.
    const Case cases[] = {
        {"a newer version", HttpReply::raw(200, feedOf("9.0.0"), "application/rss+xml"), Outcome::NewerAvailable,
         "Corvane 9.0.0 is available.", true},
        {"the running version", HttpReply::raw(200, feedOf("1.0.0"), "application/rss+xml"), Outcome::UpToDate,
         "Corvane is up to date.", true},
        {"an older version", HttpReply::raw(200, feedOf("0.9"), "application/rss+xml"), Outcome::UpToDate,
         "Corvane is up to date.", true},
        {"garbage", HttpReply::raw(200, "\x89PNG not a feed <<<", "text/html"), Outcome::Failed,
         "Could not check for updates: The update feed is not readable", false},
        {"a feed without releases", HttpReply::raw(200, "<rss><channel><item><title>x</title></item></channel></rss>",
                                                  "application/rss+xml"),
         Outcome::Failed, "Could not check for updates: The update feed lists no release.", false},
        {"a server error", HttpReply::text(503, "busy"), Outcome::Failed,
         "Could not check for updates: The update feed answered with status 503.", false},
        {"a feed that hangs", HttpReply::hang(), Outcome::Failed,
         "Could not check for updates: The update feed did not answer", false},
        {"no feed address", std::nullopt, Outcome::Failed, "No update feed is configured", false},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // A new Checker for each case, so that a last-check time stored by an answered case cannot
        // make the next one fail its "never checked" test.
        Checker updates;
        if (test.reply)
            updates.server.route("GET", QStringLiteral("/appcast.xml"), *test.reply);
        else
            updates.defaults->reset(AppSettings::updatesAppcastURL);
        UpdatesSettingsViewModel pane(updates.pane());
        QSignalSpy lastCheck(&pane, &UpdatesSettingsViewModel::lastCheckedAtChanged);
        EXPECT_EQ(pane.checkOutcome(), Outcome::None);
        EXPECT_TRUE(pane.checkMessage().isEmpty());
        EXPECT_FALSE(pane.lastCheckedAt().isValid()) << "never checked";

        pane.checkForUpdatesNow();
        // Without an address there is no feed to read, so the intermediate state is left unchecked
        // for that case.
        if (test.reply) {
            EXPECT_EQ(pane.checkOutcome(), Outcome::Checking) << "the feed is being read";
        }
        ASSERT_TRUE(settle(pane, 20s));
        EXPECT_EQ(pane.checkOutcome(), test.outcome);
        EXPECT_TRUE(pane.checkMessage().startsWith(QString::fromUtf8(test.message)))
            << pane.checkMessage().toStdString();
        EXPECT_TRUE(pane.errorMessage().isEmpty()) << "told on the pane's own line, not as a banner";
        EXPECT_EQ(pane.lastCheckedAt().isValid(), test.answered);
        // Exactly one signal for an answered check; a failed one must not announce a change of
        // time at all.
        EXPECT_EQ(lastCheck.size(), test.answered ? 1 : 0);
        if (test.answered) {
            EXPECT_LE(pane.lastCheckedAt(), QDateTime::currentDateTimeUtc());
            EXPECT_EQ(pane.lastCheckedAt(), QDateTime::fromString(updates.defaults->value(AppSettings::updatesLastCheckAt),
                                                                  Qt::ISODate));
        }
    }
}

TEST(GeneralSettings, TheLastCheckLineShowsTheStoredTimeAndFollowsAutomaticChecks)
{
    Checker updates;
    const QDateTime earlier(QDate(2026, 3, 2), QTime(9, 30), Qt::UTC);
    updates.defaults->setValue(AppSettings::updatesLastCheckAt, earlier.toString(Qt::ISODateWithMs));
    updates.server.route("GET", QStringLiteral("/appcast.xml"), HttpReply::raw(200, feedOf("1.0.0"), "application/rss+xml"));
    UpdatesSettingsViewModel pane(updates.pane());
    EXPECT_EQ(pane.lastCheckedAt(), earlier);

    // A check the pane did not ask for moves the line but says nothing else.
    runTask(updates.scheduler.checkNow());
    // The scheduler was called directly, so the pane's time moves through the stored setting,
    // while the outcome stays None because it belongs to checks the pane starts itself.
    EXPECT_GT(pane.lastCheckedAt(), earlier);
    EXPECT_EQ(pane.checkOutcome(), UpdatesSettingsViewModel::CheckOutcome::None);

    // A failure afterwards keeps the time of the last answer.
    const QDateTime answered = pane.lastCheckedAt();
    // Takes the place of the earlier reply for the same path, so the next check meets status 500.
    updates.server.route("GET", QStringLiteral("/appcast.xml"), HttpReply::text(500, "no"));
    pane.checkForUpdatesNow();
    ASSERT_TRUE(settle(pane));
    EXPECT_EQ(pane.checkOutcome(), UpdatesSettingsViewModel::CheckOutcome::Failed);
    EXPECT_EQ(pane.lastCheckedAt(), answered);
}

TEST(GeneralSettings, NothingIsDownloadedOrRun)
{
    Checker updates;
    updates.server.route("GET", QStringLiteral("/appcast.xml"), HttpReply::raw(200, feedOf("9.0.0"), "application/rss+xml"));
    UpdatesSettingsViewModel pane(updates.pane());
    pane.checkForUpdatesNow();
    ASSERT_TRUE(settle(pane));
    // Makes sure the feed really offered a newer version; with an up-to-date answer there would be
    // nothing to download and the test would show little.
    EXPECT_EQ(pane.checkOutcome(), UpdatesSettingsViewModel::CheckOutcome::NewerAvailable);
    ASSERT_EQ(updates.server.requests().size(), 1);
    EXPECT_EQ(updates.server.requests().at(0).path, QStringLiteral("/appcast.xml")) << "only the feed is read";
}

TEST(GeneralSettings, WithoutACheckerTheSwitchChangesOnlyItselfAndCheckNowOnlyLogs)
{
    TestUserDefaults defaults;
    // Only the defaults are given and the check function is left out, which is what makes
    // hasUpdater() false.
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
    // The stored value is the opposite of the switch, so a pane that observed the setting would
    // turn off here.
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
    // The notice is posted by the scheduler, which belongs to the Checker above and not to the
    // pane, so it can still arrive once the pane is destroyed. The wait of up to 10 s is there
    // because the check finishes asynchronously.
    destroyDuringWork<UpdatesSettingsViewModel>(
        std::make_unique<UpdatesSettingsViewModel>(updates.pane()),
        [](UpdatesSettingsViewModel &pane) { pane.checkForUpdatesNow(); },
        [&] { ASSERT_TRUE(waitUntil([&] { return updates.notifications.posted().size() == 1; }, 10s)); });
}
