// Another program hands the running app as many search links as one
// activation call may carry, each asking for its answer in a response file.
// The real parts: the activation interface on the session bus, the launch
// requests, the link router and the operations over an in-memory library.
// The files are made on the worker pool, so the call is answered and the
// event loop keeps turning while none of them is written yet; then every
// file arrives whole, each with its own link's answer.
#include "Corvane/App/LaunchRequests.h"
#include "Corvane/App/SingleInstance.h"
#include "Corvane/Automation/UrlSchemeRouter.h"
#include "Platform/TextFormat.h"
#include "Platform/Worker.h"

#include "AutomationFixture.h"

#include "support/ActivateCall.h"
#include "support/RunTask.h"
#include "support/WorkerPoolHold.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

constexpr int kLinks = 1'000; // the most one activation call may carry

QCoro::Task<void> follow(QUrl url, std::shared_ptr<AutomationOperations> operations, int &failures)
{
    try {
        auto handling = UrlSchemeRouter::handle(std::move(url), std::move(operations));
        co_await std::move(handling);
    } catch (const std::exception &) {
        ++failures;
    }
}

QString responseName(int link)
{
    return QStringLiteral("answer-%1.json").arg(link, 4, 10, QLatin1Char('0'));
}

} // namespace

TEST(ActivationResponses, AThousandAnsweredLinksAreWrittenWhileTheEventLoopKeepsTurning)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus in this run";
    AutomationFixture fixture;
    const auto transcript = fixture.addTranscript(QStringLiteral("Budget review"), {QStringLiteral("the budget")});
    // Each link's answer names its own query, so a file holding another
    // link's answer (or half of one) shows.
    AutomationOperations::Services services{fixture.context(), *fixture.defaults};
    services.search = [id = transcript->id()](QString query, int) -> QCoro::Task<std::vector<SearchHit>> {
        co_return std::vector<SearchHit>{SearchHit{QUuid::createUuid(), id, 0.75, query, QString()}};
    };
    services.responsesFolder = fixture.responsesFolder();
    const auto operations = std::make_shared<AutomationOperations>(std::move(services));

    const QString serviceName =
        QStringLiteral("com.norrik.Corvane.Test%1.Responses").arg(QCoreApplication::applicationPid());
    SingleInstance instance(serviceName);
    ASSERT_EQ(instance.claim(), SingleInstance::Role::primary);
    LaunchRequests requests;
    int failures = 0;
    requests.setHandler([&](const QUrl &url) { follow(url, operations, failures); });
    int taken = 0;
    QObject::connect(&instance, &SingleInstance::activated, [&](const QStringList &arguments) {
        taken += int(arguments.size());
        requests.submitArguments(arguments, QDir::currentPath());
    });

    QStringList links;
    for (int i = 0; i < kLinks; ++i)
        links << QStringLiteral("corvane://search?q=budget%20%1&respond=%2").arg(i).arg(responseName(i));

    const QDir responses(fixture.responsesFolder());
    const auto written = [&] {
        return responses.exists() ? int(responses.entryList({QStringLiteral("answer-*.json")}, QDir::Files).size())
                                  : 0;
    };
    {
        WorkerPoolHold held;
        ASSERT_TRUE(held.isHolding());
        QDBusPendingCall pending =
            callActivate(serviceName, links, QStringLiteral("activation-responses-caller"));
        // With no worker free, a write made on this thread, or waited for
        // here, would hold the call's answer back.
        ASSERT_TRUE(waitUntil([&] { return pending.isFinished(); }, 60s)) << "the activation was never answered";
        const QDBusMessage reply = pending.reply();
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        EXPECT_EQ(taken, kLinks);
        bool turned = false;
        QTimer::singleShot(0, [&] { turned = true; });
        ASSERT_TRUE(waitUntil([&] { return turned; }, 10s));
        EXPECT_EQ(written(), 0) << "response files were made on the event loop's thread";
        QDBusConnection::disconnectFromBus(QStringLiteral("activation-responses-caller"));
        held.release();
    }

    ASSERT_TRUE(waitUntil([&] { return written() == kLinks; }, 120s)) << written() << " of " << kLinks << " written";
    spinFor(100ms); // a failure after the last file would show as well
    EXPECT_EQ(failures, 0);
    for (int i = 0; i < kLinks; ++i) {
        QFile file(responses.filePath(responseName(i)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << responseName(i).toStdString();
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << responseName(i).toStdString() << ": "
                                                         << error.errorString().toStdString();
        const QJsonArray entries = document.array();
        ASSERT_EQ(entries.size(), 1) << responseName(i).toStdString();
        const QJsonObject entry = entries.first().toObject();
        EXPECT_EQ(entry.value(QStringLiteral("snippet")).toString(), QStringLiteral("budget %1").arg(i));
        EXPECT_EQ(entry.value(QStringLiteral("title")).toString(), QStringLiteral("Budget review"));
        EXPECT_EQ(entry.value(QStringLiteral("id")).toString(), uuidText(transcript->id()));
    }
    // Nothing else was left in the folder (no half-made file beside them).
    EXPECT_EQ(responses.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).size(), kLinks);
}
