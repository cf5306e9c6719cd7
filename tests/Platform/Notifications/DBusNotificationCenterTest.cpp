/*
 * Runs the notification center against a private D-Bus server, so that what it sends and what it
 * reports back can both be inspected. A test posts a request through the center, plays the user on
 * the server side by acting on the returned id, then reads the center's response channel. Silence
 * is a result too: a bounded wait turns an absent response into an empty optional. The last test
 * uses a bare bus daemon instead and expects post() to fail with a specific error.
 */
#include "Platform/Notifications/DBusNotificationCenter.h"
#include "Platform/Notifications/NotificationsError.h"

#include "support/NotificationTestServer.h"
#include "support/PulseFixture.h"
#include "support/RunTask.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// Declares `var` and its reason string in the calling scope, so the rest of the test can use the
// server. FAIL() and GTEST_SKIP() return from the enclosing function, which therefore has to
// return void. Inside a helper they would end only the helper, and the test would run on.
#define REQUIRE_NOTIFICATION_SERVER(var)                                                      \
    QString var##Reason;                                                                      \
    auto var = NotificationTestServer::start(&var##Reason);                                   \
    if (!var) {                                                                               \
        if (runningInCi())                                                                    \
            FAIL() << "a private D-Bus bus is required in CI: " << var##Reason.toStdString(); \
        else                                                                                  \
            GTEST_SKIP() << "no private D-Bus bus: " << var##Reason.toStdString();            \
    }

NotificationRequest meetingRequest()
{
    NotificationRequest request;
    request.category = QStringLiteral("MEETING_DETECTED");
    request.summary = QStringLiteral("Meeting starting");
    request.body = QStringLiteral("Weekly sync");
    request.actions = {{QStringLiteral("RECORD_YES"), QStringLiteral("Record")},
                       {QStringLiteral("RECORD_NO_THIS_TIME"), QStringLiteral("Not this time")}};
    // One text and one fractional number, so the comparison after the round trip covers both kinds
    // of value.
    request.userInfo = {{QStringLiteral("sourceID"), QStringLiteral("event-1")}, {QStringLiteral("n"), 2.5}};
    return request;
}

// Waits up to 300 ms for a response and gives an empty optional when the timer cancels the wait,
// which lets a test assert that nothing came. The 5 s given to runTask is only the outer bound. A
// check for silence costs the full 300 ms.
std::optional<NotificationResponse> nextResponse(const AsyncChannel<NotificationResponse> &responses)
{
    // The timer goes with this call, so it never fires into a gone source.
    CancellationSource timeout;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] { timeout.cancel(); });
    timer.start(300ms);
    return runTask(responses.next(timeout.token()), 5s);
}

} // namespace

TEST(DBusNotificationCenter, PostsWithActionsAndReportsTheChosenActionWithWhatItWasPostedWith)
{
    REQUIRE_NOTIFICATION_SERVER(server);
    DBusNotificationCenter center(QStringLiteral("Corvane"), server->busAddress());
    center.setDesktopEntry(QStringLiteral("com.norrik.Corvane"));
    const quint32 id = runTask(center.post(meetingRequest()), 5s);
    ASSERT_EQ(server->received().size(), 1);
    const auto &sent = server->received().front();
    EXPECT_EQ(sent.id, id);
    EXPECT_EQ(sent.appName, QStringLiteral("Corvane"));
    // Shown and grouped as the application's, with its icon.
    EXPECT_EQ(sent.appIcon, QStringLiteral("com.norrik.Corvane"));
    EXPECT_EQ(sent.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("com.norrik.Corvane"));
    EXPECT_EQ(sent.summary, QStringLiteral("Meeting starting"));
    EXPECT_EQ(sent.body, QStringLiteral("Weekly sync"));
    // Identifier and label alternate in one flat list, so the request's two actions arrive as four
    // strings in this order.
    EXPECT_EQ(sent.actions,
              (QStringList{QStringLiteral("RECORD_YES"), QStringLiteral("Record"),
                           QStringLiteral("RECORD_NO_THIS_TIME"), QStringLiteral("Not this time")}));
    // -1 leaves the display time to the notification server.
    EXPECT_EQ(sent.expireTimeout, -1);

    server->invokeAction(id, QStringLiteral("RECORD_YES"));
    const auto response = nextResponse(center.responses());
    ASSERT_TRUE(response);
    EXPECT_EQ(response->notificationID, id);
    EXPECT_EQ(response->category, QStringLiteral("MEETING_DETECTED"));
    EXPECT_EQ(response->actionIdentifier, QStringLiteral("RECORD_YES"));
    EXPECT_EQ(response->userInfo, meetingRequest().userInfo);
    // The close that follows an action is not a second answer.
    EXPECT_FALSE(nextResponse(center.responses()));
}

// The cases share one server and one center, and each posts its own notification. A response left
// unread by one case would be taken by the next, so each reads its answer, or waits out the
// silence, before the loop goes on.
TEST(DBusNotificationCenter, AClickDismissalExpiryAndOtherClientsNotificationsAnswerAsTheyShould)
{
    REQUIRE_NOTIFICATION_SERVER(server);
    DBusNotificationCenter center(QStringLiteral("Corvane"), server->busAddress());
    struct Case
    {
        const char *name;
        std::function<void(uint)> user;
        // Empty means the center has to stay silent, as for an expiry or an action on an id it did
        // not post.
        std::optional<QString> answer;
    };
    const std::vector<Case> cases{
        {"click", [&](uint id) { server->invokeAction(id, QStringLiteral("default")); },
         NotificationResponse::defaultActionIdentifier},
        {"dismissed", [&](uint id) { server->dismiss(id); }, NotificationResponse::dismissActionIdentifier},
        {"expired", [&](uint id) { server->expire(id); }, std::nullopt},
        {"another client's id", [&](uint id) { server->invokeAction(id + 1000, QStringLiteral("RECORD_YES")); },
         std::nullopt},
    };
    for (const auto &c : cases) {
        const quint32 id = runTask(center.post(meetingRequest()), 5s);
        c.user(id);
        const auto response = nextResponse(center.responses());
        // Compares presence first: once this holds, a response implies an expected answer, so
        // *c.answer below has a value.
        ASSERT_EQ(bool(response), bool(c.answer)) << c.name;
        if (response) {
            EXPECT_EQ(response->actionIdentifier, *c.answer) << c.name;
        }
    }
}

TEST(DBusNotificationCenter, ClosingWithdrawsTheNotificationWithoutAnAnswer)
{
    REQUIRE_NOTIFICATION_SERVER(server);
    DBusNotificationCenter center(QStringLiteral("Corvane"), server->busAddress());
    const quint32 id = runTask(center.post(meetingRequest()), 5s);
    runTask(center.close(id), 5s);
    EXPECT_EQ(server->closedByClient(), QList<uint>{id});
    EXPECT_TRUE(server->shown().isEmpty());
    // The wait gives a close signal caused by the withdrawal time to show up as a dismissal, which
    // would fail here.
    EXPECT_FALSE(nextResponse(center.responses()));
    // An id it never posted is not sent to the desktop.
    runTask(center.close(4242), 5s);
    EXPECT_EQ(server->closedByClient().size(), 1);
}

TEST(DBusNotificationCenter, ABusWithoutANotificationServiceIsAClearError)
{
    QProcess daemon;
    // --nofork keeps the daemon as the direct child, so terminate() below reaches it.
    // --print-address=1 writes the bus address to standard output, where readLine() picks it up.
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!daemon.waitForStarted(5000) || !daemon.waitForReadyRead(5000)) {
        GTEST_SKIP() << "no dbus-daemon";
    }
    const QString address = QString::fromUtf8(daemon.readLine().trimmed());
    {
        // The inner scope destroys the center before the bus it was given is stopped.
        DBusNotificationCenter center(QStringLiteral("Corvane"), address);
        try {
            runTask(center.post(meetingRequest()), 10s);
            // Records the failure without returning, so the daemon is still shut down below.
            ADD_FAILURE() << "posted without a service";
        } catch (const NotificationsError &error) {
            EXPECT_EQ(error.code(), NotificationsErrorCode::serviceUnavailable);
        }
    }
    daemon.terminate();
    daemon.waitForFinished(5000);
}
