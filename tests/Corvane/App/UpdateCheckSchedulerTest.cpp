// The automatic update check: when it is planned from the settings, and what
// a check against a feed on the loopback host leaves behind.

#include "Corvane/App/AppSettings.h"
#include "Corvane/App/UpdateCheckScheduler.h"
#include "Platform/Analytics/DefaultErrorAnalytics.h"
#include "Platform/Analytics/RecordingAnalyticsClient.h"
#include "Platform/Http/HttpSession.h"
#include "Platform/Localization/Translations.h"
#include "Platform/Notifications/FakeNotificationCenter.h"
#include "Platform/UserDefaults.h"
#include "Platform/Updates/UpdateAbortReporter.h"
#include "support/HttpTestServer.h"
#include "support/RunTask.h"
#include "support/TextTable.h"
#include "support/TestUserDefaults.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// Runs the update check scheduler against a local HTTP server, with settings, analytics and
// notifications of the test's own. Each case builds a fresh Updates, adjusts the settings and the
// feed's answer, and only then creates the scheduler and lets it plan or check. The results are
// read from the stored time of the last check, nextCheckAt(), the posted notifications, the
// analytics events and the number of requests the server saw. This feed offers 9.0.0 to a checker
// that is told 1.0.0 is running, so it counts as newer.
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

// Holds everything a scheduler depends on. The scheduler is handed the address of notifications,
// so declare it after the Updates object, which then outlives it. The order of the members matters
// too: session comes before the checker built from it, and analytics before the reporter.
struct Updates
{
    Updates()
    {
        EXPECT_TRUE(server.listen());
        defaults->setValue(AppSettings::updatesAppcastURL, server.url(QStringLiteral("/appcast.xml")).toString());
    }

    // The default of 30 s leaves a check planned but keeps it from running within these short
    // tests; pass 0ms where the automatic check itself is to run.
    std::unique_ptr<UpdateCheckScheduler> scheduler(std::chrono::milliseconds startDelay = 30s)
    {
        return std::make_unique<UpdateCheckScheduler>(
            UpdateCheckScheduler::Dependencies{*defaults, checker, reporter, &notifications, startDelay});
    }

    HttpTestServer server;
    TestUserDefaults defaults;
    HttpSession session{HttpSession::Configuration{}};
    AppcastUpdateChecker checker{session, QVersionNumber(1, 0, 0)};
    std::shared_ptr<RecordingAnalyticsClient> analytics = std::make_shared<RecordingAnalyticsClient>();
    UpdateAbortReporter reporter{std::make_shared<DefaultErrorAnalytics>(analytics)};
    FakeNotificationCenter notifications;
};

TEST(UpdateCheckScheduler, TheNextCheckFollowsTheSettings)
{
    installTextTable();
    struct Case
    {
        const char *name;
        // Zero is not the same as none: it stores a check made just now, while none leaves the
        // setting untouched.
        std::optional<qint64> lastCheckHoursAgo; // none: never checked
        qint64 intervalSeconds;
        bool automatic;
        bool feedConfigured;
        std::optional<qint64> expectedHoursFromNow; // none: no check planned; 0: the start delay
    };
    // An interval of 86400 s is 24 hours. A check 1 hour ago leaves 24 - 1 = 23 hours; one 30
    // hours ago was due 6 hours ago, so only the start delay is left. The interval of 60 s is
    // raised to 3600 s, which puts the next check 1 hour after the one just made.
    const Case cases[] = {
        {"never checked: at start", std::nullopt, 86400, true, true, 0},
        {"checked an hour ago: a day after that", 1, 86400, true, true, 23},
        {"overdue: at start", 30, 86400, true, true, 0},
        {"an interval under an hour counts as one", 0, 60, true, true, 1},
        {"checks switched off", std::nullopt, 86400, false, true, std::nullopt},
        {"no feed address", std::nullopt, 86400, true, false, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Updates u;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        if (c.lastCheckHoursAgo)
            u.defaults->setValue(AppSettings::updatesLastCheckAt,
                                 now.addSecs(-*c.lastCheckHoursAgo * 3600).toString(Qt::ISODate));
        u.defaults->setValue(AppSettings::updatesCheckIntervalSeconds, c.intervalSeconds);
        u.defaults->setValue(AppSettings::updatesAutomaticChecks, c.automatic);
        // Overwrites the address the Updates constructor stored; an empty one counts as no feed.
        if (!c.feedConfigured)
            u.defaults->setValue(AppSettings::updatesAppcastURL, QString());
        auto scheduler = u.scheduler();
        scheduler->start();
        if (!c.expectedHoursFromNow) {
            EXPECT_FALSE(scheduler->nextCheckAt());
            continue;
        }
        ASSERT_TRUE(scheduler->nextCheckAt());
        // The 30 s here is the default start delay of Updates::scheduler(), so the two have to
        // change together.
        const QDateTime expected = *c.expectedHoursFromNow == 0 ? now.addSecs(30)
                                                                : now.addSecs(*c.expectedHoursFromNow * 3600);
        // The slack covers the stored time, which is cut to whole seconds, and the time that
        // passes between taking now and planning.
        EXPECT_LE(std::abs(scheduler->nextCheckAt()->secsTo(expected)), 5);
    }
}

TEST(UpdateCheckScheduler, ADueCheckAnnouncesANewerReleaseAndIsRememberedAcrossSettingsChanges)
{
    installTextTable();
    Updates u;
    // Set up before start(), because with a delay of 0 ms the check can go out as soon as the
    // event loop runs.
    u.server.route("GET", QStringLiteral("/appcast.xml"), HttpReply::raw(200, feed, "application/rss+xml"));
    auto scheduler = u.scheduler(0ms);
    scheduler->start();
    // The checks below do not wait again, so the time of the check and the next plan must be in
    // place by the time the notification is seen.
    ASSERT_TRUE(waitUntil([&] { return u.notifications.posted().size() == 1; }, 10s));
    EXPECT_TRUE(u.notifications.posted().first().summary.contains(QStringLiteral("9.0.0")));
    EXPECT_EQ(u.server.requestCount(), 1);
    const QDateTime last = QDateTime::fromString(u.defaults->value(AppSettings::updatesLastCheckAt), Qt::ISODate);
    ASSERT_TRUE(last.isValid());
    ASSERT_TRUE(scheduler->nextCheckAt());
    // Counted from the stored time of the check and not from now. The test sets no interval, so
    // 86400 s is the default of that setting.
    EXPECT_NEAR(double(last.secsTo(*scheduler->nextCheckAt())), 86400, 5);

    // Switching checks off and on again plans from the remembered check.
    u.defaults->setValue(AppSettings::updatesAutomaticChecks, false);
    // The event loop does not run between the two lines, so the plan has to be gone as soon as
    // setValue() returns.
    EXPECT_FALSE(scheduler->nextCheckAt());
    u.defaults->setValue(AppSettings::updatesAutomaticChecks, true);
    ASSERT_TRUE(scheduler->nextCheckAt());
    EXPECT_NEAR(double(last.secsTo(*scheduler->nextCheckAt())), 86400, 5);
    // With a start delay of 0 ms, a scheduler that had forgotten the last check would ask the feed
    // again at once. The wait gives such a request time to arrive before the count is read.
    spinFor(200ms);
    EXPECT_EQ(u.server.requestCount(), 1);
}

TEST(UpdateCheckScheduler, AFailedCheckIsReportedOnceAndTriedAgainAnIntervalLater)
{
    installTextTable();
    Updates u;
    u.server.route("GET", QStringLiteral("/appcast.xml"), HttpReply::text(500, "down"));
    auto scheduler = u.scheduler(0ms);
    // Connected before start() so that the signal cannot be missed. A failed automatic check posts
    // no notification, which leaves this signal as the thing to wait for.
    QSignalSpy finished(scheduler.get(), &UpdateCheckScheduler::checkFinished);
    scheduler->start();
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }, 10s));
    const auto event = u.analytics->single(QStringLiteral("error_occurred"));
    ASSERT_TRUE(event);
    EXPECT_EQ(event->properties.at(QStringLiteral("error_kind")),
              AnalyticsValue(QStringLiteral("update_appcast_fetch_failed")));
    EXPECT_EQ(event->properties.at(QStringLiteral("error_domain")), AnalyticsValue(QStringLiteral("update")));
    // Only a check that got an answer is remembered; a failure leaves the time empty.
    EXPECT_TRUE(u.defaults->value(AppSettings::updatesLastCheckAt).isEmpty());
    EXPECT_TRUE(u.notifications.posted().isEmpty());
    ASSERT_TRUE(scheduler->nextCheckAt());
    // Counted from now, since there is no stored time to count from. Planning as if never checked
    // would use the start delay of 0 ms and ask the failing server again immediately.
    EXPECT_NEAR(double(QDateTime::currentDateTimeUtc().secsTo(*scheduler->nextCheckAt())), 86400, 5);
}

// The check behind "Check for updates": it runs whatever the automatic
// schedule says, and tells the user each outcome.
TEST(UpdateCheckScheduler, ACheckOnRequestRunsNowAndTellsEveryOutcome)
{
    installTextTable();
    // Edits a copy, as replace() works in place. It changes all three places that carry the
    // version: the title, the version element and the file name in the download address.
    const QByteArray current = QByteArray(feed).replace("9.0.0", "1.0.0");
    struct Case
    {
        const char *name;
        std::optional<QByteArray> answer; // none: no feed address at all
        int status;
        UpdateCheckScheduler::RequestedCheck::Outcome outcome;
        const char *summary;
    };
    using Outcome = UpdateCheckScheduler::RequestedCheck::Outcome;
    const std::vector<Case> cases{
        {"a newer release", feed, 200, Outcome::newerAvailable, "Corvane 9.0.0 is available"},
        {"up to date", current, 200, Outcome::upToDate, "Corvane is up to date"},
        {"the feed is down", QByteArray("down"), 500, Outcome::failed, "Corvane could not check for updates"},
        {"no feed configured", std::nullopt, 0, Outcome::failed, "Corvane could not check for updates"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Updates u;
        // Switched off so that the single notification counted below can only come from the
        // request.
        u.defaults->setValue(AppSettings::updatesAutomaticChecks, false);
        if (c.answer)
            u.server.route("GET", QStringLiteral("/appcast.xml"),
                           HttpReply::raw(c.status, *c.answer, "application/rss+xml"));
        else
            u.defaults->setValue(AppSettings::updatesAppcastURL, QString());
        auto scheduler = u.scheduler();
        scheduler->start();
        EXPECT_FALSE(scheduler->nextCheckAt()) << "no automatic checks";
        const auto requested = runTask(scheduler->checkOnRequest(), 10s);
        EXPECT_EQ(requested.outcome, c.outcome);
        // Exactly one for each outcome, including a failure, about which the automatic check stays
        // silent.
        ASSERT_EQ(u.notifications.posted().size(), 1);
        EXPECT_EQ(u.notifications.posted().first().summary, QString::fromLatin1(c.summary));
        EXPECT_EQ(requested.release.has_value(), c.outcome == Outcome::newerAvailable);
        EXPECT_EQ(requested.error.has_value(), c.outcome == Outcome::failed);
        // Being up to date counts as a completed check and stores its time, just as finding a
        // newer release does.
        EXPECT_EQ(u.defaults->value(AppSettings::updatesLastCheckAt).isEmpty(), c.outcome == Outcome::failed);
    }
}

// A request while a check is under way joins it: one request to the feed,
// both callers learn its outcome.
TEST(UpdateCheckScheduler, ARequestDuringACheckJoinsIt)
{
    installTextTable();
    Updates u;
    // The delay of 300 ms keeps the first check open long enough for the request to arrive in the
    // middle of it.
    u.server.route("GET", QStringLiteral("/appcast.xml"),
                   HttpReply::raw(200, feed, "application/rss+xml").delayed(300ms));
    // start() is not called, so no planned check can add to the request count.
    auto scheduler = u.scheduler();
    // The task is kept and not run to its end here, so it is still unfinished when the request is
    // made.
    auto automatic = scheduler->checkNow();
    const auto requested = runTask(scheduler->checkOnRequest(), 10s);
    EXPECT_EQ(requested.outcome, UpdateCheckScheduler::RequestedCheck::Outcome::newerAvailable);
    ASSERT_TRUE(requested.release);
    EXPECT_EQ(requested.release->version, QVersionNumber(9, 0, 0));
    // The request has its answer by now; the first caller must still get the same release from its
    // own task.
    EXPECT_EQ(runTask(std::move(automatic), 10s)->version, QVersionNumber(9, 0, 0));
    EXPECT_EQ(u.server.requestCount(), 1);
    EXPECT_EQ(u.notifications.posted().size(), 1) << "the release is announced once";
}

} // namespace
