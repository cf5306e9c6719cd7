// The activation interface any program of the session can call: a launch's
// arguments reach the app, a call over the bus call limits is refused before
// the app takes any of them.
#include "Corvane/App/SingleInstance.h"

#include "support/ActivateCall.h"
#include "support/RunTask.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

QDBusMessage activate(const QString &serviceName, const QStringList &arguments)
{
    QDBusPendingCall pending = callActivate(serviceName, arguments, QStringLiteral("activation-test-caller"));
    EXPECT_TRUE(waitUntil([&] { return pending.isFinished(); }, 70s));
    return pending.reply();
}

} // namespace

TEST(SingleInstance, RefusesAnActivationOverTheCallLimitsBeforeTakingItsArguments)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus in this run";
    const QString serviceName = QStringLiteral("com.norrik.Corvane.Test%1").arg(QCoreApplication::applicationPid());
    SingleInstance instance(serviceName);
    ASSERT_EQ(instance.claim(), SingleInstance::Role::primary);
    QList<QStringList> taken;
    QObject::connect(&instance, &SingleInstance::activated, [&](const QStringList &arguments) { taken << arguments; });

    const QStringList links{QStringLiteral("corvane://search?q=budget"), QStringLiteral("/home/ana/call.m4a")};
    const QDBusMessage accepted = activate(serviceName, links);
    ASSERT_EQ(accepted.type(), QDBusMessage::ReplyMessage) << accepted.errorMessage().toStdString();
    ASSERT_EQ(taken, QList<QStringList>{links});

    const struct
    {
        const char *label;
        QStringList arguments;
    } oversized[] = {
        {"one link of 10 MB", {QStringLiteral("corvane://search?q=") + QString(10 * 1024 * 1024, u'x')}},
        {"10 000 links", QStringList(10'000, QStringLiteral("corvane://search?q=x"))},
        // 3.9 million characters in fewer UTF-16 units than the limit's bytes,
        // but 11.7 MB on the bus.
        {"one link of 11.7 MB of CJK text", {QStringLiteral("corvane://search?q=") + QString(3'900'000, u'\u6F22')}},
    };
    for (const auto &c : oversized) {
        SCOPED_TRACE(c.label);
        const QDBusMessage refused = activate(serviceName, c.arguments);
        EXPECT_EQ(refused.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(refused.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"))
            << refused.errorMessage().toStdString();
        EXPECT_EQ(taken.size(), 1) << "a refused call reached the app";
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("activation-test-caller"));
}

// A launch with more files than one call may carry (a file manager's whole
// selection) goes to the running app in calls within the limits, every file
// once and in order.
TEST(SingleInstance, ALaunchOfManyFilesIsSplitIntoCallsWithinTheLimits)
{
    QStringList files;
    for (int i = 0; i < 2'500; ++i)
        files << QStringLiteral("/home/ana/recordings/%1 ").arg(i) + QString(200, u'\u00e9') + QStringLiteral(".wav");
    const QList<QStringList> batches = SingleInstance::batches(files);
    QStringList joined;
    for (const QStringList &batch : batches) {
        EXPECT_TRUE(batch.size() <= 1000) << batch.size();
        joined << batch;
    }
    EXPECT_EQ(joined, files);
    EXPECT_GE(batches.size(), 3);
    EXPECT_EQ(SingleInstance::batches({}), QList<QStringList>{QStringList()});
}
