/*
 * Runs the Notion client against a local HTTP server and checks both what it sends and what it
 * makes of the answers. A stub behind the server keeps databases and pages, and replies queued in
 * `scripted` are given out before its own. Time is virtual in the shared fixture: waits for the
 * request budget and for retries end up in one list of sleeps, so tests compare exact durations
 * without waiting. The last tests use endless listings to check where reading stops, one of them
 * also measuring the memory of the process through /proc.
 */
#include "Integrations/Notion/NotionAPIClient.h"
#include "Integrations/Notion/NotionAPIError.h"
#include "support/NotionStub.h"
#include "Platform/Http/HttpSession.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono;

namespace {

// A clock that moves only when the client sleeps; every sleep is recorded.
struct VirtualTime
{
    NotionAPIClient::Clock::time_point now{};
    std::vector<milliseconds> sleeps;
    // When false, a sleep is recorded but the clock stands still, so callers that arrive together
    // all see the same instant.
    bool advance = true;

    // Both lambdas hold `this`, so the object must stay where it is and outlive the client that
    // was given the timing.
    NotionAPIClient::Timing timing()
    {
        return {[this] { return now; },
                [this](milliseconds duration) -> QCoro::Task<void> {
                    sleeps.push_back(duration);
                    if (advance)
                        now += duration;
                    // Makes the lambda a coroutine, which finishes without suspending: a sleep is
                    // over as soon as it is recorded.
                    co_return;
                }};
    }
};

// Members are destroyed in reverse order, so the client goes before the clock, session, stub and
// server it was built on.
struct Fixture
{
    HttpTestServer server;
    NotionStub stub{server};
    HttpSession session{HttpSession::Configuration{}};
    VirtualTime time;
    std::unique_ptr<NotionAPIClient> client;
    const QString token = QString::fromLatin1(NotionStub::token);

    Fixture()
    {
        // EXPECT and not ASSERT, because the fatal form returns from the function and GoogleTest
        // does not allow that in a constructor.
        EXPECT_TRUE(server.listen());
        client = std::make_unique<NotionAPIClient>(session, stub.baseURL(), QStringLiteral("2022-06-28"),
                                                   time.timing());
        stub.addDatabase({QStringLiteral("db-1"),
                          QStringLiteral("Meetings"),
                          {{QStringLiteral("title"), QStringLiteral("Name"), QStringLiteral("title")},
                           {QStringLiteral("cid"), QStringLiteral("Corvane ID"), QStringLiteral("rich_text")}}});
    }
};

// Runs the call and hands back the NotionAPIError it throws, so a test can compare it as a value.
// Other exception types pass through to GoogleTest. If nothing is thrown, the failure is recorded
// first; the error returned after that only gives the caller something to compare and cannot turn
// the test green.
template<typename F>
NotionAPIError notionErrorOf(F &&call)
{
    try {
        call();
    } catch (const NotionAPIError &error) {
        return error;
    }
    ADD_FAILURE() << "expected a NotionAPIError";
    return NotionAPIError::notFound();
}

// Each paragraph's text is its index, so order and completeness can be read off the result: 250
// paragraphs end with "249".
QList<NotionBlock> paragraphs(int count)
{
    QList<NotionBlock> blocks;
    for (int i = 0; i < count; ++i)
        blocks << NotionBlock::paragraph(QString::number(i));
    return blocks;
}

} // namespace

TEST(NotionAPIClient, EveryOperationSendsItsPathHeadersAndBody)
{
    Fixture f;
    const NotionPage created = runTask(f.client->createPage(
        QStringLiteral("db-1"), {{QStringLiteral("title"), {NotionPropertyValue::Title{QStringLiteral("Hi")}}}},
        paragraphs(2), f.token));
    runTask(f.client->retrieveCurrentUser(f.token));
    runTask(f.client->searchDatabases(f.token));
    runTask(f.client->queryDatabase(QStringLiteral("db-1"), {QStringLiteral("cid"), QStringLiteral("X")}, f.token));
    runTask(f.client->updatePage(created.id, {}, f.token));
    runTask(f.client->appendBlockChildren(created.id, paragraphs(1), f.token));
    const auto children = runTask(f.client->listBlockChildren(created.id, f.token));
    // The page has children to delete by now: two came with the create request and one with the
    // append.
    runTask(f.client->deleteBlock(children.first().id, f.token));

    const auto requests = f.server.requests();
    // Fatal, because the checks below index the requests up to 7.
    ASSERT_EQ(requests.size(), 8);
    // Listed in the order of the calls above, since requests are matched by position. Ids handed
    // out by the stub are put in at run time.
    const std::vector<std::pair<QByteArray, QString>> expected = {
        {"POST", QStringLiteral("/v1/pages")},
        {"GET", QStringLiteral("/v1/users/me")},
        {"POST", QStringLiteral("/v1/search")},
        {"POST", QStringLiteral("/v1/databases/db-1/query")},
        {"PATCH", QStringLiteral("/v1/pages/") + created.id},
        {"PATCH", QStringLiteral("/v1/blocks/") + created.id + QStringLiteral("/children")},
        {"GET", QStringLiteral("/v1/blocks/") + created.id + QStringLiteral("/children")},
        {"DELETE", QStringLiteral("/v1/blocks/") + children.first().id},
    };
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(requests[i].method, expected[size_t(i)].first);
        EXPECT_EQ(requests[i].path, expected[size_t(i)].second);
        EXPECT_EQ(requests[i].header("Authorization"), "Bearer secret_test_token");
        EXPECT_EQ(requests[i].header("Notion-Version"), "2022-06-28");
        EXPECT_EQ(requests[i].header("Content-Type"), "application/json");
    }
    using J = nlohmann::ordered_json;
    // The property goes out under the key the caller gave, here the id "title", and its value is
    // wrapped in an object named after its type. Both paragraphs travel inside the create request,
    // with no append following.
    EXPECT_EQ(requests[0].json(), J::parse(R"({"parent":{"database_id":"db-1"},
                           "properties":{"title":{"title":[{"text":{"content":"Hi"}}]}},
                           "children":[{"object":"block","type":"paragraph","paragraph":{"rich_text":[{"text":{"content":"0"}}]}},
                                       {"object":"block","type":"paragraph","paragraph":{"rich_text":[{"text":{"content":"1"}}]}}]})"));
    EXPECT_EQ(requests[2].json(), J::parse(R"({"filter":{"value":"database","property":"object"},"page_size":100})"));
    EXPECT_EQ(requests[3].json(),
              J::parse(R"({"filter":{"property":"cid","rich_text":{"equals":"X"}},"page_size":100})"));
    // Listing children is a GET, so the page size goes into the URL query; search and database
    // query carry it in their JSON body.
    EXPECT_EQ(requests[6].query.queryItemValue(QStringLiteral("page_size")), QStringLiteral("100"));
    // Requests 1 and 7, the GET for the user and the DELETE, have no body although the loop above
    // found a JSON content type on them too.
    EXPECT_TRUE(requests[1].body.isEmpty());
    EXPECT_TRUE(requests[7].body.isEmpty());
}

TEST(NotionAPIClient, StatusesMapOntoErrors)
{
    struct Case
    {
        const char *name;
        HttpReply reply;
        NotionAPIError expected;
    };
    // The redirect points at port 1, where no server is expected: following it would end in a
    // network failure instead of status 302. The bytes FF FE are not valid UTF-8, so the 409 error
    // carries an empty text and no replacement characters.
    const std::vector<Case> cases = {
        {"401", HttpReply::json(QByteArray(R"({"object":"error"})"), 401), NotionAPIError::unauthorized()},
        {"404", HttpReply::json(QByteArray(R"({"object":"error"})"), 404), NotionAPIError::notFound()},
        {"503", HttpReply::text(503, "down"), NotionAPIError::serverError(503)},
        {"400 with body", HttpReply::json(QByteArray(R"({"code":"validation_error"})"), 400),
         NotionAPIError::httpStatus(400, QStringLiteral(R"({"code":"validation_error"})"))},
        {"302 not followed", HttpReply::raw(302, "").withHeader("Location", "http://127.0.0.1:1/elsewhere"),
         NotionAPIError::httpStatus(302, QString())},
        {"409 body not UTF-8", HttpReply::raw(409, QByteArray("\xff\xfe", 2)),
         NotionAPIError::httpStatus(409, QString())},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case keeps the request count below at one.
        Fixture f;
        f.stub.scripted.push_back(c.reply);
        EXPECT_EQ(notionErrorOf([&] { runTask(f.client->retrieveCurrentUser(f.token)); }), c.expected);
        EXPECT_EQ(f.server.requestCount(), 1); // never retried
    }
}

TEST(NotionAPIClient, ARefusalCarriesWhatTheServiceSaid)
{
    struct Case
    {
        const char *name;
        HttpReply reply;
        QString message;
    };
    // 400 characters are longer than a message may be. The expected result is 299 of them plus the
    // ellipsis, 300 in all.
    const QString longMessage(400, QLatin1Char('m'));
    const std::vector<Case> cases = {
        {"401 with a message",
         HttpReply::json(QByteArray(R"({"object":"error","status":401,"code":"unauthorized","message":"API token is invalid."})"),
                         401),
         QStringLiteral("API token is invalid.")},
        {"one line, no control characters",
         HttpReply::json(QByteArray(R"({"object":"error","message":"Bad\n\tthing\u0007 here\u202e"})"), 400),
         QStringLiteral("Bad thing here")},
        {"cut when long",
         HttpReply::json(QByteArray(R"({"object":"error","message":")") + longMessage.toLatin1() + QByteArray(R"("})"),
                         503),
         QString(299, QLatin1Char('m')) + QChar(0x2026)},
        {"not an error object", HttpReply::json(QByteArray(R"({"message":"hello"})"), 404), QString()},
        {"garbage", HttpReply::text(502, "<html>bad gateway"), QString()},
        {"a message that is not text", HttpReply::json(QByteArray(R"({"object":"error","message":42})"), 401),
         QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.stub.scripted.push_back(c.reply);
        EXPECT_EQ(notionErrorOf([&] { runTask(f.client->retrieveCurrentUser(f.token)); }).serviceMessage(), c.message);
    }
}

TEST(NotionAPIClient, BadAnswersAndBrokenConnections)
{
    {
        SCOPED_TRACE("empty answer where a user is expected");
        Fixture f;
        f.stub.scripted.push_back(HttpReply::raw(200, "", "application/json"));
        EXPECT_EQ(notionErrorOf([&] { runTask(f.client->retrieveCurrentUser(f.token)); }).code(),
                  NotionAPIErrorCode::decodingFailed);
    }
    {
        SCOPED_TRACE("one malformed database fails the whole search");
        Fixture f;
        // The property P has an id and a type but no name. The search reports this as a decoding
        // error and does not return a list with the entry left out.
        f.stub.scripted.push_back(HttpReply::json(QByteArray(
            R"({"results":[{"id":"a","title":[],"properties":{"P":{"id":"p","type":"title"}}}],"has_more":false})")));
        EXPECT_EQ(notionErrorOf([&] { runTask(f.client->searchDatabases(f.token)); }).code(),
                  NotionAPIErrorCode::decodingFailed);
    }
    {
        SCOPED_TRACE("an empty answer is fine where none is read");
        Fixture f;
        // A delete does not decode the answer, so an empty body is enough. There is no assertion
        // because an exception would fail the test by itself.
        f.stub.scripted.push_back(HttpReply::raw(200, ""));
        runTask(f.client->deleteBlock(QStringLiteral("anything"), f.token));
    }
    {
        SCOPED_TRACE("nobody listening");
        HttpSession session{HttpSession::Configuration{}};
        // This client is built without a version or timing, so the constructor's defaults apply.
        // Port 1 on the loopback address is expected to refuse the connection.
        NotionAPIClient client(session, QUrl(QStringLiteral("http://127.0.0.1:1/v1")));
        EXPECT_EQ(notionErrorOf([&] { runTask(client.retrieveCurrentUser(QStringLiteral("t"))); }).code(),
                  NotionAPIErrorCode::networkFailure);
    }
}

TEST(NotionAPIClient, RateLimitedRequestsAreRetriedAfterTheAskedDelay)
{
    struct Case
    {
        const char *name;
        std::vector<QByteArray> retryAfter; // one 429 per entry ("" = no header)
        std::vector<milliseconds> sleeps;
        std::optional<qint64> rateLimitedAfter; // else a 200 follows
    };
    // Without a usable header the delay doubles from one second: 1, 2, 4. After three retries the
    // fourth 429 is final and reports 8, the delay that would have come next. "1.5" and a date are
    // not whole seconds, so they use the same doubling. Zero retries without a recorded sleep, and
    // 3600 gives up at once, passing the asked delay on in the error.
    const std::vector<Case> cases = {
        {"integer header", {"2"}, {2s}, std::nullopt},
        {"no header, four times", {"", "", "", ""}, {1s, 2s, 4s}, 8},
        {"fraction and date fall back", {"1.5", "Wed, 21 Oct 2015 07:28:00 GMT"}, {1s, 2s}, std::nullopt},
        {"zero retries at once", {"0"}, {}, std::nullopt},
        {"too long a wait is not slept", {"3600"}, {}, 3600},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        LogCapture log;
        for (const QByteArray &value : c.retryAfter) {
            HttpReply reply = HttpReply::json(QByteArray(R"({"object":"error","code":"rate_limited"})"), 429);
            if (!value.isEmpty())
                reply.withHeader("Retry-After", value);
            // Queued replies are used up in order. When the 429s are gone the stub answers for
            // itself, which is where "bot-user" comes from.
            f.stub.scripted.push_back(reply);
        }
        if (c.rateLimitedAfter) {
            EXPECT_EQ(notionErrorOf([&] { runTask(f.client->retrieveCurrentUser(f.token)); }),
                      NotionAPIError::rateLimited(*c.rateLimitedAfter));
        } else {
            EXPECT_EQ(runTask(f.client->retrieveCurrentUser(f.token)).id, QStringLiteral("bot-user"));
        }
        // Waits for the request budget would land in this list too. None do, as no case sends more
        // than three requests within one virtual second: with four 429s the requests go out at 0,
        // 1, 3 and 7 seconds.
        EXPECT_EQ(f.time.sleeps, c.sleeps);
        if (std::string(c.name) == "integer header") {
            EXPECT_TRUE(log.contains(QStringLiteral("Notion 429 \u2014 retry 1/3 after 2s")));
        }
    }
}

TEST(NotionAPIClient, BudgetAdmitsThreeRequestsPerSecond)
{
    Fixture f;
    for (int i = 0; i < 5; ++i)
        runTask(f.client->retrieveCurrentUser(f.token));
    // Three calls go out at time zero and the fourth waits 1000 ms. That sleep moves the clock
    // into the next window, where the fifth still fits.
    EXPECT_EQ(f.time.sleeps, (std::vector<milliseconds>{1000ms}));

    // Callers arriving together are spread over later windows instead of
    // all waking at once: slots are reserved before anyone sleeps.
    Fixture g;
    g.time.advance = false;
    std::vector<QCoro::Task<NotionUser>> calls;
    // A QCoro task starts running when it is called, not when it is awaited. All seven calls have
    // therefore asked for a slot before the loop below waits for the first.
    for (int i = 0; i < 7; ++i)
        calls.push_back(g.client->retrieveCurrentUser(g.token));
    for (auto &call : calls)
        runTask(std::move(call));
    // With the clock standing still, each wait is counted from time zero: calls 1 to 3 go at once,
    // 4 to 6 wait one second and the seventh waits two.
    EXPECT_EQ(g.time.sleeps, (std::vector<milliseconds>{1000ms, 1000ms, 1000ms, 2000ms}));
}

TEST(NotionAPIClient, ListsFollowEveryPage)
{
    Fixture f;
    // The fixture already holds db-1, so db-2 to db-6 make six databases, or three answers of two.
    f.stub.listPageSize = 2;
    for (int i = 2; i <= 6; ++i)
        f.stub.addDatabase({QStringLiteral("db-%1").arg(i), QStringLiteral("D%1").arg(i), {}});
    const auto databases = runTask(f.client->searchDatabases(f.token));
    EXPECT_EQ(databases.size(), 6);
    EXPECT_EQ(f.server.requests(QStringLiteral("/v1/search")).size(), 3);
    // Only the search has sent requests so far, so index 1 is its second one. It must pass on the
    // cursor from the first answer.
    EXPECT_EQ(f.server.requests().at(1).json()["start_cursor"], "2");

    // Puts the page straight into the stub without a request. Its five children are listed as 2, 2
    // and 1, so the third listing starts at cursor 4.
    const auto &page = f.stub.addPage(QStringLiteral("db-1"), QStringLiteral("X"), 5);
    const auto children = runTask(f.client->listBlockChildren(page.id, f.token));
    EXPECT_EQ(children.size(), 5);
    const auto listings = f.server.requests(QStringLiteral("/v1/blocks/") + page.id + QStringLiteral("/children"));
    ASSERT_EQ(listings.size(), 3);
    EXPECT_EQ(listings[2].query.queryItemValue(QStringLiteral("start_cursor")), QStringLiteral("4"));
}

TEST(NotionAPIClient, LargeBlockListsGoInBatchesOfOneHundred)
{
    Fixture f;
    const NotionPage page = runTask(f.client->createPage(
        QStringLiteral("db-1"), {{QStringLiteral("Name"), {NotionPropertyValue::Title{QStringLiteral("Big")}}}},
        paragraphs(250), f.token));
    EXPECT_EQ(f.stub.page(page.id).children.size(), 250u);
    const auto requests = f.server.requests();
    // One create with the first 100 blocks, then appends of 100 and 50.
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].json()["children"].size(), 100u);
    EXPECT_EQ(requests[1].json()["children"].size(), 100u);
    EXPECT_EQ(requests[2].json()["children"].size(), 50u);
    // The last stored child is the last paragraph, so the batches arrived in order.
    EXPECT_EQ(f.stub.page(page.id).children.back().text, QStringLiteral("249"));

    // An empty list sends no request, and the count stays at three.
    runTask(f.client->appendBlockChildren(page.id, {}, f.token));
    EXPECT_EQ(f.server.requestCount(), 3);
}

TEST(NotionAPIClient, IdsStayOnePathSegment)
{
    Fixture f;
    // The stub refuses the odd id as a URL it does not know; what matters is
    // what was sent.
    EXPECT_EQ(notionErrorOf([&] { runTask(f.client->deleteBlock(QStringLiteral("../pages?x=1"), f.token)); }).code(),
              NotionAPIErrorCode::httpStatus);
    // Compares the target as sent, with its escapes still in place. With a raw slash,
    // "/v1/blocks/../pages" could be resolved to "/v1/pages", and a raw question mark would start
    // a query; escaped, the whole id remains the last segment.
    EXPECT_EQ(f.server.requests().at(0).target, QByteArray("/v1/blocks/..%2Fpages%3Fx%3D1"));
}

namespace {

// This process's resident memory in bytes: now ("VmRSS") or at its peak since
// the last resetPeakResident() ("VmHWM").
qint64 residentBytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A line looks like "VmRSS:   2048 kB". Cutting off the field and trimming leaves "2048 kB",
    // and its first word times 1024 gives 2097152. The caller must include the colon in `field`,
    // otherwise it stays in front of the number and the conversion yields 0.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    // No line starts with the field; -1 cannot be mistaken for a size.
    return -1;
}

bool resetPeakResident()
{
    // On Linux, writing 5 to this file sets the peak (VmHWM) back to the current resident size, so
    // the next reading covers only what came after.
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

} // namespace

TEST(NotionAPIClient, AServiceThatPagesForEverFailsAtTheListingLimitWithinItsMemory)
{
    struct Case
    {
        const char *name;
        NotionStub::EndlessPages pages;
        QString limit;
        int requests; // pages fetched before the limit is passed
    };
    // 100 entries of 100 KiB, or 10240000 bytes of text a page.
    const qsizetype pageBytes = 100 * 100 * 1024;
    // The expected number of requests follows from the limits. Three large pages hold 30720000
    // bytes and fit into 33554432; the fourth goes over. In small pages of 100, exactly 10000
    // results are still accepted, so it takes request 101 to fail.
    const Case cases[] = {
        // Pages of about 10 MB: the bytes are the limit.
        {"large pages",
         {100, 100 * 1024},
         QStringLiteral("33554432 bytes"),
         int(NotionAPIClient::maxListBytes / pageBytes) + 1},
        // Small entries: the count is the limit.
        {"many small entries", {100, 16}, QStringLiteral("10000 results"), NotionAPIClient::maxListResults / 100 + 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.stub.endless = c.pages;
        // The peak is reset before the baseline is read, so memory used by earlier tests or by the
        // previous case does not count.
        ASSERT_TRUE(resetPeakResident()) << "/proc/self/clear_refs cannot be written";
        const qint64 before = residentBytes("VmRSS:");
        // The limit of 120 seconds is passed explicitly because tens of megabytes, or about a
        // hundred requests, have to go through the server.
        const NotionAPIError error = notionErrorOf(
            [&] { runTask(f.client->listBlockChildren(QStringLiteral("page"), f.token), 120s); });
        const qint64 peak = residentBytes("VmHWM:");
        EXPECT_EQ(error.code(), NotionAPIErrorCode::listTooLarge);
        EXPECT_EQ(error.text(), c.limit);
        EXPECT_TRUE(error.message().contains(c.limit)) << error.message().toStdString();
        EXPECT_EQ(f.stub.listRequests(), c.requests);
        // What the listing held, one page on its way in (the stub's copy, the
        // transfer, the decoded page) and the allocator's slack.
        ASSERT_GT(before, 0);
        EXPECT_LT(peak - before, 4 * NotionAPIClient::maxListBytes)
            << "peak grew by " << (peak - before) / (1024 * 1024) << " MiB";
    }
}

TEST(NotionAPIClient, TheLookupOfAnEarlierPageStopsAtItsFirstMatch)
{
    struct Case
    {
        const char *name;
        int emptyPagesFirst;
    };
    const Case cases[] = {{"a match on the first page", 0}, {"empty pages before the match", 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // An empty page that announces more is not the end: the lookup has to follow its cursor.
        for (int i = 0; i < c.emptyPagesFirst; ++i)
            f.stub.scripted.push_back(
                HttpReply::json(QByteArray(R"({"object":"list","results":[],"next_cursor":"later","has_more":true})")));
        // Every page after them holds matches and says there are more.
        f.stub.endless = {3, 16};
        const auto match = runTask(
            f.client->firstMatch(QStringLiteral("db-1"), {QStringLiteral("cid"), QStringLiteral("X")}, f.token));
        ASSERT_TRUE(match);
        EXPECT_EQ(match->id, QStringLiteral("endless-0"));
        // One request beyond the empty pages, so 1 and 3 in the two cases. The stub would go on
        // delivering matches, so a lookup that collected them all would show up as extra requests.
        EXPECT_EQ(f.server.requests(QStringLiteral("/v1/databases/db-1/query")).size(), c.emptyPagesFirst + 1);
    }

    // Nothing matches: every page is read, and the answer is no match.
    Fixture f;
    // This stub has the database but no pages in it, so the query finds nothing.
    EXPECT_FALSE(
        runTask(f.client->firstMatch(QStringLiteral("db-1"), {QStringLiteral("cid"), QStringLiteral("X")}, f.token)));
}
