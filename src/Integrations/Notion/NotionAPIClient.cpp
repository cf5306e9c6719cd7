/*
 * Sends Notion REST calls and decodes their answers. A public method builds its request with
 * makeRequest() and setBody() and passes it to send(), either directly or through collectPages()
 * for lists. Before each attempt send() takes a slot from waitForBudget(). Overlapping calls share
 * the slot queue, so a slot is chosen and recorded with no suspension in between.
 */
#include "Integrations/Notion/NotionAPIClient.h"

#include "Integrations/Notion/NotionAPIError.h"
#include "Platform/Http/HttpSession.h"

#include <QCoroTimer>
#include <QStringDecoder>

#include <limits>

namespace Corvane {

namespace {

// Answers are read whole; the session caps their size.
const JsonLimits kAnswerLimits{64 * 1024 * 1024, 128};

// Retry-After as whole seconds: an optional sign and ASCII digits only,
// within 64 bits. Anything else (a date, a fraction, blanks) is nothing.
std::optional<qint64> parseRetryAfter(const QByteArray &value)
{
    if (value.isEmpty())
        return std::nullopt;
    qsizetype i = (value[0] == '+' || value[0] == '-') ? 1 : 0;
    // A sign alone has no digits to read.
    if (i == value.size())
        return std::nullopt;
    for (qsizetype j = i; j < value.size(); ++j) {
        if (value[j] < '0' || value[j] > '9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 parsed = value.toLongLong(&ok);
    // Only overflow is left for toLongLong() to catch: "120" gives 120, while twenty nines give
    // nothing. "-5" gives -5, which send() treats as no wait.
    return ok ? std::optional(parsed) : std::nullopt;
}

QString utf8OrEmpty(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    // Assigning to a QString is what runs the decoding, so hasError() has to be asked after this
    // line. With auto the decoding would still be pending.
    const QString text = decoder.decode(bytes);
    return decoder.hasError() ? QString() : text;
}

// For results that collectPages() has already parsed. A value of the wrong shape leaves as
// decodingFailed, like any other unreadable answer.
template<typename T>
T decodeAnswer(const Json &json)
{
    try {
        return decodeValue<T>(json);
    } catch (const DecodingError &error) {
        throw NotionAPIError::decodingFailed(QString::fromUtf8(error.what()));
    }
}

template<typename T>
T decodeAnswer(const QByteArray &bytes)
{
    // Parsing is inside the try as well, so a DecodingError from either step, bad JSON or a wrong
    // shape, becomes decodingFailed.
    try {
        return decodeValue<T>(parseJson(bytes, kAnswerLimits));
    } catch (const DecodingError &error) {
        throw NotionAPIError::decodingFailed(QString::fromUtf8(error.what()));
    }
}

Json propertiesJson(const NotionAPIClient::Properties &properties)
{
    // Made as an object explicitly, so that an empty map is sent as {} and not as null.
    Json object = Json::object();
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        object[it.key().toStdString()] = it.value().toJson();
    return object;
}

Json blocksJson(const QList<NotionBlock> &blocks)
{
    Json array = Json::array();
    for (const NotionBlock &block : blocks)
        array.push_back(block.toJson());
    return array;
}

} // namespace

NotionAPIClient::Timing NotionAPIClient::Timing::real()
{
    // The sleep suspends only the waiting coroutine; the thread's event loop keeps running, so
    // other calls can go on meanwhile.
    return Timing{[] { return Clock::now(); },
                  [](std::chrono::milliseconds duration) -> QCoro::Task<void> { co_await QCoro::sleepFor(duration); }};
}

// The session is held by reference and must outlive the client.
NotionAPIClient::NotionAPIClient(HttpSession &session, QUrl baseURL, QString notionVersion, Timing timing)
    : m_session(session)
    , m_baseURL(std::move(baseURL))
    , m_notionVersion(std::move(notionVersion))
    , m_timing(std::move(timing))
    , m_logger(Logger::make(QStringLiteral("NotionAPIClient")))
{
}

HttpRequest NotionAPIClient::makeRequest(const QByteArray &method, const QStringList &pathSegments,
                                         const QString &token, const QUrlQuery &query) const
{
    // Trailing slashes are dropped because each segment brings its own leading one: bases ending
    // in /v1 and /v1/ both lead to /v1/users/me.
    QString path = m_baseURL.path(QUrl::FullyEncoded);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    // Ids go in as single path segments: nothing in one can reach another path.
    for (const QString &segment : pathSegments)
        path += QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(segment));
    HttpRequest request;
    request.url = m_baseURL;
    // The path is already percent-encoded, which StrictMode respects. The default mode would
    // encode the percent signs again and turn a%2Fb into a%252Fb.
    request.url.setPath(path, QUrl::StrictMode);
    request.url.setQuery(query);
    request.method = method;
    request.timeout = requestTimeout;
    request.setHeader("Authorization", "Bearer " + token.toUtf8());
    request.setHeader("Notion-Version", m_notionVersion.toUtf8());
    request.setHeader("Content-Type", "application/json");
    return request;
}

void NotionAPIClient::setBody(HttpRequest &request, const Json &body)
{
    request.body = QByteArray::fromStdString(body.dump());
}

QCoro::Task<void> NotionAPIClient::waitForBudget()
{
    const Clock::time_point now = m_timing.now();
    // Slots are in ascending order, so dropping from the front until one is recent enough removes
    // every expired slot. One exactly a window old no longer counts.
    while (!m_slots.empty() && m_slots.front() <= now - budgetWindow)
        m_slots.pop_front();
    Clock::time_point slot = now;
    // The new slot comes one window after the third newest, so no four slots fall within the same
    // second. Seven calls at 0 ms get the slots 0, 0, 0, 1000, 1000, 1000 and 2000.
    if (m_slots.size() >= size_t(budgetSize))
        slot = std::max(now, m_slots[m_slots.size() - size_t(budgetSize)] + budgetWindow);
    // Recorded before the sleep, so a call arriving meanwhile counts this reservation and queues
    // behind it. This also keeps the queue in ascending order.
    m_slots.push_back(slot);
    if (slot > now) {
        auto sleeping = m_timing.sleep(std::chrono::duration_cast<std::chrono::milliseconds>(slot - now));
        co_await std::move(sleeping);
    }
}

QCoro::Task<QByteArray> NotionAPIClient::send(HttpRequest request)
{
    double fallbackDelay = 1.0;
    for (int attempt = 1;; ++attempt) {
        auto budget = waitForBudget();
        co_await std::move(budget);

        HttpResponse response;
        try {
            // The request is not moved from, because a retry after a 429 sends it again.
            auto sending = m_session.send(request);
            response = co_await std::move(sending);
        } catch (const CancelledError &) {
            // Caught ahead of the general handler so that a cancellation keeps its own type and is
            // not reported as a network failure.
            throw;
        } catch (const std::exception &error) {
            // A transport failure ends the call at once; only a 429 leads to another attempt.
            throw NotionAPIError::networkFailure(QString::fromUtf8(error.what()));
        }
        if (!response.status)
            throw NotionAPIError::networkFailure(QStringLiteral("Non-HTTP response"));
        const int status = *response.status;
        if (status >= 200 && status < 300)
            co_return response.body;
        if (status == 429) {
            // A header that parseRetryAfter() rejects gives the fallback delay, so 429 answers
            // without a usable header wait 1, 2 and then 4 seconds.
            const qint64 delay =
                parseRetryAfter(response.header("Retry-After").trimmed()).value_or(qint64(fallbackDelay));
            // Attempts count from 1, so a 429 on attempts 1 to 3 can be retried and one on the
            // fourth fails. A delay of exactly 60 s is still waited out; 61 s fails without
            // sleeping.
            if (attempt > max429Retries || delay > maxRetryAfter.count())
                throw NotionAPIError::rateLimited(delay);
            m_logger.notice(u"Notion 429 \u2014 retry %1/%2 after %3s", attempt, max429Retries, delay);
            // With a zero or negative delay the next attempt follows directly, held back only by
            // the budget.
            if (delay > 0) {
                auto sleeping = m_timing.sleep(std::chrono::seconds(delay));
                co_await std::move(sleeping);
            }
            // Doubles after every retried 429, even if the header supplied the delay: a first
            // answer asking for 5 s and a second without a header wait 5 s and then 2 s.
            fallbackDelay = std::min(fallbackDelay * 2, 30.0);
            continue;
        }
        if (status == 404)
            throw NotionAPIError::notFound().withServiceMessage(response.body);
        if (status == 401)
            throw NotionAPIError::unauthorized().withServiceMessage(response.body);
        if (status >= 500 && status <= 599)
            throw NotionAPIError::serverError(status).withServiceMessage(response.body);
        // Takes whatever is left, such as 400 or an unfollowed redirect. A body that is not valid
        // UTF-8 is carried as empty text.
        throw NotionAPIError::httpStatus(status, utf8OrEmpty(response.body)).withServiceMessage(response.body);
    }
}

QCoro::Task<Json> NotionAPIClient::collectPages(std::function<HttpRequest(const QString &cursor)> request,
                                                bool firstResultIsEnough)
{
    Json results = Json::array();
    qsizetype bytesHeld = 0;
    QString cursor;
    for (int page = 0;; ++page) {
        // Reached again only when the previous page named a next cursor, so a list that ends on
        // page 1000 still succeeds and only the request for another page is refused.
        if (page == maxListPages)
            throw NotionAPIError::listTooLarge(QStringLiteral("%1 pages").arg(maxListPages));
        auto sending = send(request(cursor));
        QByteArray body = co_await std::move(sending);
        // Counted before it is read, so a page that would pass the limit is
        // never decoded.
        bytesHeld += body.size();
        // The total runs over all pages of the listing; exactly maxListBytes is still accepted.
        if (bytesHeld > maxListBytes)
            throw NotionAPIError::listTooLarge(QStringLiteral("%1 bytes").arg(maxListBytes));
        Json answer;
        try {
            answer = parseJson(body, kAnswerLimits);
            detail::requireObject(answer, "a list answer");
        } catch (const DecodingError &error) {
            throw NotionAPIError::decodingFailed(QString::fromUtf8(error.what()));
        }
        const auto found = answer.find("results");
        // A missing list is an error and not an empty result, so that a caller cannot mistake a
        // strange answer for "no match".
        if (found == answer.end() || !found->is_array())
            throw NotionAPIError::decodingFailed(QStringLiteral("No \"results\" list in the answer."));
        // The parsed answer no longer needs the raw bytes, so they are released before the next
        // page is fetched.
        body.clear();
        // Checked before any item is added: 9950 held plus 100 found makes 10050 and fails, while
        // exactly 10000 passes.
        if (qsizetype(results.size() + found->size()) > qsizetype(maxListResults))
            throw NotionAPIError::listTooLarge(QStringLiteral("%1 results").arg(maxListResults));
        // Moving the items empties only the entries of "results"; "has_more" and "next_cursor" are
        // separate members and can still be read below.
        for (auto &item : *found)
            results.push_back(std::move(item));
        // An empty page does not stop the search, since a later page may still hold a match.
        if (firstResultIsEnough && !results.empty())
            break;
        const auto more = answer.find("has_more");
        const auto next = answer.find("next_cursor");
        // The type checks come before each get(), which throws on another type. Without a usable
        // cursor the listing ends here, because an empty cursor would ask for the first page
        // again.
        if (more == answer.end() || !more->is_boolean() || !more->get<bool>() || next == answer.end()
            || !next->is_string() || next->get<std::string>().empty())
            break;
        cursor = QString::fromStdString(next->get<std::string>());
    }
    co_return results;
}

QCoro::Task<NotionUser> NotionAPIClient::retrieveCurrentUser(QString token)
{
    auto sending = send(makeRequest("GET", {QStringLiteral("users"), QStringLiteral("me")}, token));
    const QByteArray body = co_await std::move(sending);
    co_return decodeAnswer<NotionUser>(body);
}

QCoro::Task<QList<NotionDatabase>> NotionAPIClient::searchDatabases(QString token)
{
    // Called once for each page, between suspensions, with the client captured as a plain pointer;
    // the client must therefore live until the listing ends.
    auto collecting = collectPages([this, token](const QString &cursor) {
        HttpRequest request = makeRequest("POST", {QStringLiteral("search")}, token);
        Json body{{"filter", Json{{"value", "database"}, {"property", "object"}}}, {"page_size", 100}};
        // The first request leaves the cursor out altogether instead of sending an empty one.
        if (!cursor.isEmpty())
            body["start_cursor"] = cursor.toStdString();
        setBody(request, body);
        return request;
    });
    const Json results = co_await std::move(collecting);
    co_return decodeAnswer<QList<NotionDatabase>>(results);
}

QCoro::Task<QList<NotionDatabaseQueryResult>> NotionAPIClient::queryDatabase(QString databaseID, NotionFilter filter,
                                                                             QString token)
{
    // Converted once, so that every page is asked for with the same filter.
    const Json filterJson = filter.toJson();
    auto collecting = collectPages([this, token, databaseID, filterJson](const QString &cursor) {
        HttpRequest request = makeRequest("POST", {QStringLiteral("databases"), databaseID, QStringLiteral("query")},
                                          token);
        Json body{{"filter", filterJson}, {"page_size", 100}};
        if (!cursor.isEmpty())
            body["start_cursor"] = cursor.toStdString();
        setBody(request, body);
        return request;
    });
    const Json results = co_await std::move(collecting);
    co_return decodeAnswer<QList<NotionDatabaseQueryResult>>(results);
}

QCoro::Task<std::optional<NotionDatabaseQueryResult>> NotionAPIClient::firstMatch(QString databaseID,
                                                                                  NotionFilter filter, QString token)
{
    const Json filterJson = filter.toJson();
    auto collecting = collectPages(
        [this, token, databaseID, filterJson](const QString &cursor) {
            HttpRequest request = makeRequest(
                "POST", {QStringLiteral("databases"), databaseID, QStringLiteral("query")}, token);
            Json body{{"filter", filterJson}, {"page_size", 100}};
            if (!cursor.isEmpty())
                body["start_cursor"] = cursor.toStdString();
            setBody(request, body);
            return request;
        },
        /*firstResultIsEnough=*/true);
    const Json results = co_await std::move(collecting);
    if (results.empty())
        co_return std::nullopt;
    // Only the front entry is decoded, so an unreadable entry after it does not fail the call.
    co_return decodeAnswer<NotionDatabaseQueryResult>(results.front());
}

QCoro::Task<NotionPage> NotionAPIClient::createPage(QString databaseID, Properties properties,
                                                    QList<NotionBlock> children, QString token)
{
    const QList<NotionBlock> first = children.mid(0, maxBlocksPerRequest);
    HttpRequest request = makeRequest("POST", {QStringLiteral("pages")}, token);
    setBody(request,
            Json{{"parent", Json{{"database_id", databaseID.toStdString()}}},
                 {"properties", propertiesJson(properties)},
                 {"children", blocksJson(first)}});
    auto sending = send(request);
    const QByteArray body = co_await std::move(sending);
    NotionPage page = decodeAnswer<NotionPage>(body);
    // With 250 children, 100 go out with the page and appendBlockChildren() adds 100 and then 50.
    // If an append fails, the page already exists at the service, but the caller gets the error
    // and not the page.
    if (children.size() > maxBlocksPerRequest) {
        auto appending = appendBlockChildren(page.id, children.mid(maxBlocksPerRequest), token);
        co_await std::move(appending);
    }
    co_return page;
}

QCoro::Task<NotionPage> NotionAPIClient::updatePage(QString pageID, Properties properties, QString token)
{
    HttpRequest request = makeRequest("PATCH", {QStringLiteral("pages"), pageID}, token);
    setBody(request, Json{{"properties", propertiesJson(properties)}});
    auto sending = send(request);
    const QByteArray body = co_await std::move(sending);
    co_return decodeAnswer<NotionPage>(body);
}

QCoro::Task<void> NotionAPIClient::appendBlockChildren(QString parentID, QList<NotionBlock> children, QString token)
{
    // Each batch is awaited before the next is sent, which keeps the blocks in order. An empty
    // list sends nothing, and a failure leaves the earlier batches in place.
    for (qsizetype start = 0; start < children.size(); start += maxBlocksPerRequest) {
        HttpRequest request = makeRequest("PATCH", {QStringLiteral("blocks"), parentID, QStringLiteral("children")},
                                          token);
        setBody(request, Json{{"children", blocksJson(children.mid(start, maxBlocksPerRequest))}});
        auto sending = send(request);
        co_await std::move(sending);
    }
}

QCoro::Task<QList<NotionBlockReference>> NotionAPIClient::listBlockChildren(QString parentID, QString token)
{
    auto collecting = collectPages([this, token, parentID](const QString &cursor) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("page_size"), QStringLiteral("100"));
        // Encoded beforehand because QUrlQuery leaves a plus sign as it is, which a server may
        // read as a space; a+b goes out as a%2Bb.
        if (!cursor.isEmpty())
            query.addQueryItem(QStringLiteral("start_cursor"), QString::fromLatin1(QUrl::toPercentEncoding(cursor)));
        return makeRequest("GET", {QStringLiteral("blocks"), parentID, QStringLiteral("children")}, token, query);
    });
    const Json results = co_await std::move(collecting);
    co_return decodeAnswer<QList<NotionBlockReference>>(results);
}

QCoro::Task<void> NotionAPIClient::deleteBlock(QString blockID, QString token)
{
    // Any 2xx answer counts as success and its body is ignored; a 404 reaches the caller as
    // notFound.
    auto sending = send(makeRequest("DELETE", {QStringLiteral("blocks"), blockID}, token));
    co_await std::move(sending);
}

} // namespace Corvane
