/*
 * Drives the model discovery against a loopback stub server and counts the tag requests that reach
 * it, so a cache hit shows up as a count that does not move. The fixture ties together the stub, a
 * clock the tests set by hand and the discovery that reads this clock, which lets an entry expire
 * without waiting. Failures are caught as typed errors and compared whole. The parsing test needs
 * no server, because it hands reply text straight to the static parser.
 */
#include "Integrations/LanguageModels/LocalServer/OllamaModelDiscovery.h"
#include "OllamaStub.h"
#include "Platform/Http/HttpSession.h"
#include "support/RunTask.h"

#include <QTcpServer>

#include <gtest/gtest.h>

namespace Corvane {
namespace {

using namespace Testing;

// The clock lambda captures `this`, so a Discovery must stay where it was built: a copy would
// still read the first object's `now`. `now` is declared before `discovery` and so outlives it.
struct Discovery
{
    OllamaStub stub{{QStringLiteral("llama3.2:latest"), QStringLiteral("qwen2.5:7b")}};
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    OllamaModelDiscovery discovery{std::make_shared<HttpSession>(HttpSession::Configuration{}),
                                   OllamaModelDiscovery::defaultCacheTTL, 300ms, [this] { return now; }};
    int tagRequests() const { return int(stub.server.requests(QStringLiteral("/api/tags")).size()); }
};

// Runs the call and returns a copy of the error it throws. If nothing is thrown, the test is
// marked as failed but goes on, and an error with empty text gives the caller something to
// compare. Exceptions of other types pass through.
OllamaDiscoveryError discoveryErrorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const OllamaDiscoveryError &error) {
        return error;
    }
    ADD_FAILURE() << "expected an OllamaDiscoveryError";
    return OllamaDiscoveryError::unreachable(QString());
}

TEST(OllamaModelDiscoveryTest, ListsNamesInTheServersOrderAndCachesPerServer)
{
    Discovery d;
    const QStringList models = {QStringLiteral("llama3.2:latest"), QStringLiteral("qwen2.5:7b")};
    EXPECT_EQ(runTask(d.discovery.fetchAvailableModels(d.stub.baseURL() + u'/')), models);
    // Other letter case, no trailing slash: the same entry, no request.
    EXPECT_EQ(runTask(d.discovery.fetchAvailableModels(d.stub.baseURL().toUpper())), models);
    EXPECT_EQ(d.tagRequests(), 1);

    // Forced: asks again and replaces the entry.
    d.stub.setModels({QStringLiteral("mistral:latest")});
    EXPECT_EQ(runTask(d.discovery.fetchAvailableModels(d.stub.baseURL(), true)),
              QStringList{QStringLiteral("mistral:latest")});
    EXPECT_EQ(d.tagRequests(), 2);

    // An entry whose expiry equals now is stale.
    d.now = d.now.addSecs(86400);
    // The clock has moved 86400 seconds, one day, to noon on 2 March. With the stub's list
    // emptied, a wrongly served old entry would show as mistral:latest.
    d.stub.setModels({});
    EXPECT_EQ(runTask(d.discovery.fetchAvailableModels(d.stub.baseURL())), QStringList{});
    EXPECT_EQ(d.tagRequests(), 3);
    // The empty list is cached like any other.
    EXPECT_EQ(runTask(d.discovery.fetchAvailableModels(d.stub.baseURL())), QStringList{});
    EXPECT_EQ(d.tagRequests(), 3);

    // invalidate() by the same key in other letter case.
    d.discovery.invalidate(d.stub.baseURL().toUpper() + u'/');
    // Only the count matters here. It goes from 3 to 4 with the clock unmoved, so the request
    // comes from the dropped entry and not from expiry.
    runTask(d.discovery.fetchAvailableModels(d.stub.baseURL()));
    EXPECT_EQ(d.tagRequests(), 4);
    d.discovery.invalidateAll();
    runTask(d.discovery.fetchAvailableModels(d.stub.baseURL()));
    EXPECT_EQ(d.tagRequests(), 5);
}

TEST(OllamaModelDiscoveryTest, CacheKeys)
{
    EXPECT_EQ(OllamaModelDiscovery::cacheKey(QStringLiteral("http://LocalHost:11434/")),
              OllamaModelDiscovery::cacheKey(QStringLiteral("http://localhost:11434")));
    // Just one trailing slash is ignored: "11434//" keeps a slash after trimming and is a
    // different key.
    EXPECT_NE(OllamaModelDiscovery::cacheKey(QStringLiteral("http://localhost:11434//")),
              OllamaModelDiscovery::cacheKey(QStringLiteral("http://localhost:11434")));
}

TEST(OllamaModelDiscoveryTest, AFailedRefreshKeepsTheEarlierEntry)
{
    Discovery d;
    runTask(d.discovery.fetchAvailableModels(d.stub.baseURL()));
    d.stub.server.route("GET", QStringLiteral("/api/tags"), jsonReply(R"({"error":"boom"})", 500));
    EXPECT_EQ(discoveryErrorOf([&] { runTask(d.discovery.fetchAvailableModels(d.stub.baseURL(), true)); }),
              OllamaDiscoveryError::httpStatus(500));
    // The route still answers 500, so a fetch that reached the stub would throw. Getting two names
    // proves they came from the cache.
    EXPECT_EQ(runTask(d.discovery.fetchAvailableModels(d.stub.baseURL())).size(), 2);
}

TEST(OllamaModelDiscoveryTest, Failures)
{
    // Listening makes the system pick a free port. Closing the socket before the fetch leaves that
    // port with no listener, so the connection is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString refused = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();

    Discovery d;
    EXPECT_EQ(discoveryErrorOf([&] { runTask(d.discovery.fetchAvailableModels(refused)); }),
              OllamaDiscoveryError::unreachable(QStringLiteral("cannot reach host")));

    d.stub.server.route("GET", QStringLiteral("/api/tags"), HttpReply::hang());
    // The timeout must leave nothing in the cache, or the unforced fetch after the next route
    // change would not see the 404.
    EXPECT_EQ(discoveryErrorOf([&] { runTask(d.discovery.fetchAvailableModels(d.stub.baseURL())); }),
              OllamaDiscoveryError::unreachable(QStringLiteral("timeout")));

    // A 404 is a status error even with a valid tags body.
    d.stub.server.route("GET", QStringLiteral("/api/tags"), jsonReply(R"({"models":[]})", 404));
    EXPECT_EQ(discoveryErrorOf([&] { runTask(d.discovery.fetchAvailableModels(d.stub.baseURL())); }),
              OllamaDiscoveryError::httpStatus(404));
}

TEST(OllamaModelDiscoveryTest, ParsesTagsReplies)
{
    const auto malformed = [](const char *body) {
        return discoveryErrorOf([&] { OllamaModelDiscovery::parseTagsResponse(body); });
    };
    EXPECT_EQ(malformed("{}"), OllamaDiscoveryError::malformedResponse(QStringLiteral("missing `models` array")));
    // One element that is not an object makes the whole array count as missing, whereas an object
    // without a usable name is merely left out.
    EXPECT_EQ(malformed(R"({"models":[1]})"),
              OllamaDiscoveryError::malformedResponse(QStringLiteral("missing `models` array")));
    EXPECT_EQ(malformed("[]"), OllamaDiscoveryError::malformedResponse(QStringLiteral("body not an object")));
    const auto notJson = malformed("<html>");
    // std::get throws on the wrong alternative, so the kind is asserted first. Just the start of
    // the reason is compared, since the parser's own wording follows the bracket.
    ASSERT_TRUE(std::holds_alternative<OllamaDiscoveryMalformedResponse>(notJson.code()));
    EXPECT_TRUE(std::get<OllamaDiscoveryMalformedResponse>(notJson.code()).reason.startsWith(u"body not JSON ("));

    // Entries without a string name are skipped; the rest keep their order.
    EXPECT_EQ(OllamaModelDiscovery::parseTagsResponse(
                  R"({"models":[{"name":"b"},{"model":"x"},{"name":7},{"name":"a","size":1}]})"),
              (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
}

} // namespace
} // namespace Corvane
