#pragma once

// The app's one door to the Notion REST API. Every request goes through one
// sending routine that keeps all users of the client within a budget of 3
// requests per sliding second, retries HTTP 429 answers after the delay the
// service asks for, and maps every status and transport failure onto
// NotionAPIError. Users add no retries of their own.
//
// Contract:
//  - every request carries "Authorization: Bearer <token>", "Notion-Version"
//    and "Content-Type: application/json", and times out after 60 s;
//  - a request takes a budget slot before it is sent: the slot is reserved
//    at once and the caller sleeps until it comes, so callers that arrive
//    together are spread out instead of waking and sending together;
//    every retry takes a slot too;
//  - a 429 is retried at most 3 times, after its Retry-After (whole seconds)
//    or 1, 2, 4 s when there is none; a wait over maxRetryAfter is not
//    slept: the call fails with rateLimited carrying the asked delay;
//  - list operations follow "has_more"/"next_cursor" to the last page, but
//    one listing holds at most maxListResults results, maxListBytes bytes of
//    answers and maxListPages pages: a service that goes past any of them
//    fails the call with listTooLarge naming the limit (before the caller
//    acts on the list, so nothing stored is touched); firstMatch() stops at
//    the first page that has a result;
//  - a page is created with at most 100 children (the service's limit per
//    request); the rest are appended in batches of 100;
//  - 401 unauthorized, 404 notFound, 5xx serverError, other non-2xx
//    httpStatus with the body, each with the "message" of the service's
//    error answer; an undecodable 2xx answer decodingFailed.
// One client is built by the app and shared; it holds no token. Calls run on
// the thread that made it and may overlap while they wait.

#include "Integrations/Notion/NotionBlock.h"
#include "Integrations/Notion/NotionBlockReference.h"
#include "Integrations/Notion/NotionDatabase.h"
#include "Integrations/Notion/NotionDatabaseQueryResult.h"
#include "Integrations/Notion/NotionFilter.h"
#include "Integrations/Notion/NotionPage.h"
#include "Integrations/Notion/NotionPropertyValue.h"
#include "Integrations/Notion/NotionUser.h"
#include "Platform/Http/HttpRequest.h"
#include "Platform/Logging/Logger.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>

namespace Corvane {

class HttpSession;

class NotionAPIClient
{
public:
    using Clock = std::chrono::steady_clock;
    using Properties = QMap<QString, NotionPropertyValue>;

    // How the client reads the time and waits; tests pass a virtual clock.
    struct Timing
    {
        std::function<Clock::time_point()> now;
        std::function<QCoro::Task<void>(std::chrono::milliseconds)> sleep;

        static Timing real();
    };

    static constexpr QLatin1StringView apiVersion{"2022-06-28"};
    static constexpr std::chrono::milliseconds budgetWindow{1000};
    static constexpr int budgetSize = 3;
    static constexpr int max429Retries = 3;
    static constexpr std::chrono::seconds maxRetryAfter{60};
    static constexpr std::chrono::seconds requestTimeout{60};
    static constexpr int maxBlocksPerRequest = 100;
    // What one listing may hold. Far above the app's needs (its databases, a
    // transcript page's blocks at two per segment) and far below what would
    // strain memory.
    static constexpr int maxListResults = 10000;
    static constexpr qsizetype maxListBytes = 32 * 1024 * 1024;
    static constexpr int maxListPages = 1000;

    NotionAPIClient(HttpSession &session, QUrl baseURL, QString notionVersion = QString(apiVersion),
                    Timing timing = Timing::real());

    QCoro::Task<NotionUser> retrieveCurrentUser(QString token);
    QCoro::Task<QList<NotionDatabase>> searchDatabases(QString token);
    QCoro::Task<QList<NotionDatabaseQueryResult>> queryDatabase(QString databaseID, NotionFilter filter, QString token);
    // The first entry that matches the filter, or nothing; pages only until
    // one is found.
    QCoro::Task<std::optional<NotionDatabaseQueryResult>> firstMatch(QString databaseID, NotionFilter filter,
                                                                     QString token);
    QCoro::Task<NotionPage> createPage(QString databaseID, Properties properties, QList<NotionBlock> children,
                                       QString token);
    QCoro::Task<NotionPage> updatePage(QString pageID, Properties properties, QString token);
    QCoro::Task<void> appendBlockChildren(QString parentID, QList<NotionBlock> children, QString token);
    QCoro::Task<QList<NotionBlockReference>> listBlockChildren(QString parentID, QString token);
    QCoro::Task<void> deleteBlock(QString blockID, QString token);

private:
    HttpRequest makeRequest(const QByteArray &method, const QStringList &pathSegments, const QString &token,
                            const QUrlQuery &query = {}) const;
    static void setBody(HttpRequest &request, const Json &body);
    // Sends with the budget and the 429 retries; the body of a 2xx answer.
    QCoro::Task<QByteArray> send(HttpRequest request);
    // Reserves the next budget slot and waits until it comes.
    QCoro::Task<void> waitForBudget();
    // The pages of a list answer, in order; `request` builds page n's request
    // from the cursor (empty for the first). With `firstResultIsEnough` it
    // stops after the first page that has a result. Throws listTooLarge past
    // the listing limits.
    QCoro::Task<Json> collectPages(std::function<HttpRequest(const QString &cursor)> request,
                                   bool firstResultIsEnough = false);

    HttpSession &m_session;
    QUrl m_baseURL;
    QString m_notionVersion;
    Timing m_timing;
    Logger m_logger;
    // Moments of recent and reserved requests, oldest first.
    std::deque<Clock::time_point> m_slots;
};

} // namespace Corvane
