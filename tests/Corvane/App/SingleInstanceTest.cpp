// The activation interface any program of the session can call: a launch's
// arguments reach the app, a call over the bus call limits is refused before
// the app takes any of them.
#include "Corvane/App/SingleInstance.h"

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
    QDBusConnection caller =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("activation-test-caller"));
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName, QString::fromLatin1(SingleInstance::objectPath),
                                                       QString::fromLatin1(SingleInstance::interfaceName),
                                                       QStringLiteral("Activate"));
    call << arguments;
    QDBusPendingCall pending = caller.asyncCall(call, 60'000);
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
