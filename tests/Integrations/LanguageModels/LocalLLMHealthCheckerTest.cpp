/*
 * Exercises the health checker for locally served models against a stub HTTP server: which address
 * a snapshot is probed at, which status a reply or failure gives, and how polling starts,
 * publishes and stops. The networked tests build a Checker and replace the stub's route between
 * probes to change the answer. A single probe() hands its status back directly, while start() and
 * refresh() are observed through the event queue and the stored status of an id. Reading the queue
 * with tryReceive() removes the event, so a test sees each one once, in order of publication.
 */
#include "Integrations/LanguageModels/Health/LocalLLMHealthChecker.h"
#include "OllamaStub.h"
#include "Platform/Http/HttpSession.h"
#include "ProviderTestSupport.h"
#include "ScriptedProviders.h"
#include "support/LogCapture.h"

#include <QTcpServer>

#include <gtest/gtest.h>

namespace Corvane {

// Gives gtest a readable form for failed comparisons. A down status carries its reason, so a
// mismatch shows as down(HTTP 404) against down(timeout), not merely as two unequal values.
inline void PrintTo(const LocalHealthStatus &status, std::ostream *os)
{
    if (const auto *down = std::get_if<LocalHealth::Down>(&status))
        *os << "down(" << down->reason.toStdString() << ")";
    else
        *os << (isUp(status) ? "up" : "unknown");
}

namespace {

using namespace Testing;

// Every call creates a new id, so two snapshots with the same kind and address are still separate
// entries. A test that looks up a status later has to keep the snapshot it passed in.
LocalConfigSnapshot snapshot(std::optional<ProviderKind> kind, std::optional<QString> base)
{
    return LocalConfigSnapshot{QUuid::createUuid(), kind, std::move(base)};
}

LocalHealthStatus down(const char *reason)
{
    return LocalHealth::Down{QString::fromLatin1(reason)};
}

// Member order matters: ollama takes its address from stub.baseURL(), so the stub has to be
// declared, and thereby built, before it.
struct Checker
{
    OllamaStub stub;
    LocalLLMHealthChecker checker{std::make_shared<HttpSession>(HttpSession::Configuration{}),
                                  LocalLLMHealthPollingConfig{25ms, 1500ms}}; // a loaded machine answers late
    LocalConfigSnapshot ollama = snapshot(ProviderKind::ollama, stub.baseURL());
};

TEST(LocalLLMHealthCheckerTest, ProbeAddresses)
{
    struct Case
    {
        std::optional<ProviderKind> kind;
        std::optional<QString> base;
        std::optional<QString> url;
    };
    const std::vector<Case> cases = {
        {ProviderKind::ollama, std::nullopt, QStringLiteral("http://localhost:11434/api/tags")},
        {ProviderKind::ollama, QString(), QStringLiteral("http://localhost:11434/api/tags")}, // blank is absent
        {ProviderKind::ollama, QStringLiteral("http://box:9/"), QStringLiteral("http://box:9/api/tags")},
        {ProviderKind::ollama, QStringLiteral("http://box:9"), QStringLiteral("http://box:9/api/tags")},
        {ProviderKind::ollama, QStringLiteral("http://box:9//"), QStringLiteral("http://box:9//api/tags")},
        {ProviderKind::lmStudio, std::nullopt, QStringLiteral("http://localhost:1234/v1/models")},
        {ProviderKind::lmStudio, QStringLiteral("  "), QStringLiteral("http://localhost:1234/v1/models")},
        {ProviderKind::custom, QStringLiteral("http://gpu:8000/v1/"), QStringLiteral("http://gpu:8000/v1/models")},
        {ProviderKind::custom, std::nullopt, std::nullopt},
        {ProviderKind::custom, QString(), std::nullopt},
        {ProviderKind::custom, QStringLiteral("not a url"), std::nullopt},
        {ProviderKind::openAI, std::nullopt, std::nullopt},
        {std::nullopt, QStringLiteral("http://box:9"), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.base.value_or(QStringLiteral("<absent>")).toStdString());
        const auto url = LocalLLMHealthChecker::probeURL(LocalConfigSnapshot{QUuid(), c.kind, c.base});
        EXPECT_EQ(url ? std::optional(url->toString()) : std::nullopt, c.url);
    }
}

TEST(LocalLLMHealthCheckerTest, ProbeStates)
{
    // Listening without naming a port lets the system choose a free one. After close() nothing
    // accepts there, so a connection is refused at once. The port has to be read before closing,
    // because serverPort() is 0 on a server that is not listening.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString refused = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();

    Checker c;
    EXPECT_EQ(runTask(c.checker.probe(c.ollama)), LocalHealthStatus(LocalHealth::Up{}));
    // The HTTP status decides, not the body: an empty 204 is up, while the 404 below is down
    // although it carries a well-formed model list.
    c.stub.server.route("GET", QStringLiteral("/api/tags"), HttpReply::raw(204, QByteArray()));
    EXPECT_EQ(runTask(c.checker.probe(c.ollama)), LocalHealthStatus(LocalHealth::Up{}));
    c.stub.server.route("GET", QStringLiteral("/api/tags"), jsonReply(R"({"models":[]})", 404));
    EXPECT_EQ(runTask(c.checker.probe(c.ollama)), down("HTTP 404"));
    c.stub.server.route("GET", QStringLiteral("/api/tags"), HttpReply::hang());
    EXPECT_EQ(runTask(c.checker.probe(c.ollama)), down("timeout"));
    EXPECT_EQ(runTask(c.checker.probe(snapshot(ProviderKind::ollama, refused))), down("cannot reach host"));
    EXPECT_EQ(runTask(c.checker.probe(snapshot(ProviderKind::custom, QString()))), down("invalid base URL"));
    // An id the checker has not met reads as unknown, not as down.
    EXPECT_EQ(c.checker.status(QUuid::createUuid()), LocalHealthStatus(LocalHealth::Unknown{}));
}

TEST(LocalLLMHealthCheckerTest, PollsUntilStoppedAndPublishesEveryResult)
{
    Checker c;
    const LocalConfigSnapshot custom = snapshot(ProviderKind::custom, std::nullopt);
    // The cloud entry publishes nothing although it comes first, so a pass adds two events, ollama
    // and then custom. Four events are therefore two full passes, and events 0 and 2 belong to the
    // same entry one pass apart.
    c.checker.start({snapshot(ProviderKind::openAI, std::nullopt), c.ollama, custom});
    EXPECT_TRUE(c.checker.isPolling());
    // Two passes at least, each result published even when unchanged;
    // however slowly the machine runs, the test waits for them.
    std::vector<LocalHealthEvent> events;
    ASSERT_TRUE(waitUntil(
        [&] {
            // Empties the queue on each check, so the count can overshoot four; the expectations
            // below use only the first three positions.
            while (auto event = c.checker.events().tryReceive())
                events.push_back(*event);
            return events.size() >= 4;
        },
        10s));
    c.checker.stop();
    EXPECT_FALSE(c.checker.isPolling());
    const int requestsAtStop = c.stub.server.requestCount();
    runTask(pause(60));
    // One further request is tolerated, since it may already have been on its way when stop() was
    // called. The pause gives a loop that was still alive time to exceed that.
    EXPECT_LE(c.stub.server.requestCount(), requestsAtStop + 1);

    EXPECT_EQ(events.at(0), (LocalHealthEvent{c.ollama.id, LocalHealth::Up{}}));
    EXPECT_EQ(events.at(1), (LocalHealthEvent{custom.id, down("invalid base URL")}));
    EXPECT_EQ(events.at(2), events.at(0));
    EXPECT_EQ(c.checker.status(c.ollama.id), LocalHealthStatus(LocalHealth::Up{}));
    EXPECT_EQ(c.checker.status(custom.id), down("invalid base URL"));
}

TEST(LocalLLMHealthCheckerTest, OnlyCloudConfigurationsLeaveItIdle)
{
    Checker c;
    c.checker.start({c.ollama});
    // Capturing begins after the first start(), so the idle message has to come from the second
    // one.
    LogCapture log(LogCapture::Reveal::everything);
    c.checker.start({snapshot(ProviderKind::anthropic, std::nullopt)});
    EXPECT_FALSE(c.checker.isPolling()); // the earlier loop is cancelled all the same
    EXPECT_TRUE(log.contains(QStringLiteral("No local snapshots to poll; idle.")));
}

TEST(LocalLLMHealthCheckerTest, StopDuringAProbeEndsThePass)
{
    Checker c;
    // The delay keeps the first probe open: waitForRequests() returns once the request has
    // arrived, so stop() falls before the 200 ms answer. The interrupted entry is published as
    // down with "cancelled", and the second one, though at the same address, is not probed and
    // stays unknown.
    c.stub.server.route("GET", QStringLiteral("/api/tags"), jsonReply(R"({"models":[]})").delayed(200ms));
    const LocalConfigSnapshot second = snapshot(ProviderKind::ollama, c.stub.baseURL());
    c.checker.start({c.ollama, second});
    ASSERT_TRUE(c.stub.server.waitForRequests(1));
    c.checker.stop();
    runTask(pause(50));
    std::vector<LocalHealthEvent> events;
    while (auto event = c.checker.events().tryReceive())
        events.push_back(*event);
    EXPECT_EQ(events, (std::vector<LocalHealthEvent>{{c.ollama.id, down("cancelled")}}));
    EXPECT_EQ(c.checker.status(second.id), LocalHealthStatus(LocalHealth::Unknown{}));
}

TEST(LocalLLMHealthCheckerTest, RefreshProbesOnceOutsideTheLoop)
{
    Checker c;
    // The event is already queued when the refresh task ends, so it can be read without waiting.
    // The cloud entry adds none, which is why the second read comes back empty.
    runTask(c.checker.refresh({c.ollama, snapshot(ProviderKind::groq, std::nullopt)}));
    EXPECT_FALSE(c.checker.isPolling());
    EXPECT_EQ(c.checker.events().tryReceive(), std::optional(LocalHealthEvent{c.ollama.id, LocalHealth::Up{}}));
    EXPECT_EQ(c.checker.events().tryReceive(), std::nullopt);
}

} // namespace
} // namespace Corvane
