#pragma once

// A Notion workspace in memory behind the test HTTP server, answering the
// API's documented shapes for the calls the app makes: users/me, search,
// database query, page create and update, block children list and append,
// block delete. It checks what the real service checks and the app could get
// wrong: the bearer token and Notion-Version header, at most 100 children per
// request, rich-text runs of at most 2000 characters, property keys that the
// database has (by name or id) with the right kind, no commas or empty
// names in select options. Lists are paginated with has_more/next_cursor.
// Failures can be scripted: answers served before the normal handling
// (a 429, say) and a delete that fails.

#include "support/HttpTestServer.h"

#include <QMap>
#include <QString>

#include <deque>
#include <functional>
#include <vector>

namespace Corvane::Testing {

class NotionStub
{
public:
    struct Property
    {
        QString id;
        QString name;
        QString type; // "title", "rich_text", "number", "date", "select", "multi_select"
    };
    struct Database
    {
        QString id;
        QString title;
        std::vector<Property> properties;
    };
    struct Block
    {
        QString id;
        QString type;
        QString text; // the runs joined
        int runs = 0;
    };
    struct Page
    {
        QString id;
        QString databaseID;
        nlohmann::ordered_json properties; // by property name, in the service's read shape
        std::vector<Block> children;
    };

    static constexpr const char *token = "secret_test_token";

    explicit NotionStub(HttpTestServer &server);

    // The API base the client is given: http://127.0.0.1:<port>/v1
    QUrl baseURL() const;

    void addDatabase(Database database);
    Page &addPage(const QString &databaseID, const QString &corvaneID, int childCount);

    const std::map<QString, Page> &pages() const { return m_pages; }
    const Page &page(const QString &id) const { return m_pages.at(id); }

    // Most entries per list answer (the service caps page_size at 100).
    int listPageSize = 100;
    // Served in turn before normal handling, whatever the path.
    std::deque<HttpReply> scripted;
    // The n-th DELETE (1-based) fails with 500; 0 never.
    int failDeleteNumber = 0;

    // A service that pages for ever: while `results` is above 0, every list
    // request (search, database query, block children; or only the last) is
    // answered with that many entries of about `resultBytes` bytes each and "has_more": true,
    // whatever its cursor. Each entry reads as a database row and a block.
    struct EndlessPages
    {
        int results = 0;
        int resultBytes = 0;
        bool blockChildrenOnly = false; // the other lists answer as usual
    };
    EndlessPages endless;
    // List requests answered so far.
    int listRequests() const { return m_listRequests; }

private:
    HttpReply handle(const RecordedRequest &request);
    HttpReply error(int status, const char *code, const QString &message) const;
    std::optional<HttpReply> checkProperties(const Database &database, const nlohmann::ordered_json &properties,
                                             nlohmann::ordered_json &readShape) const;
    std::optional<HttpReply> checkChildren(const nlohmann::ordered_json &children, std::vector<Block> &out);
    HttpReply listAnswer(const std::vector<nlohmann::ordered_json> &all, const QString &cursor, int pageSize) const;
    HttpReply endlessPage();
    nlohmann::ordered_json pageJson(const Page &page) const;
    QString newId();

    HttpTestServer &m_server;
    std::map<QString, Database> m_databases;
    std::map<QString, Page> m_pages;
    int m_nextId = 1;
    int m_deletes = 0;
    mutable int m_listRequests = 0;
    QByteArray m_endlessBody; // built once per shape
    EndlessPages m_endlessShape;
};

} // namespace Corvane::Testing
