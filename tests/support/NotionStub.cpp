/*
 * Answers HTTP requests under /v1/ from databases and pages held in memory. The constructor routes
 * requests to handle(), which tries scripted replies, then the headers, then the endless-list
 * mode, and then matches method and path against the supported calls. Writes pass through
 * checkProperties() and checkChildren(), which return an error reply or nothing and convert the
 * client's payload into the stored form; lists leave through listAnswer(). A test calls
 * addDatabase() before addPage(), because a page is built from its database's schema. A write that
 * fails a check leaves the stored pages as they were.
 */
#include "support/NotionStub.h"

#include <QDateTime>

namespace Corvane::Testing {

using Json = nlohmann::ordered_json;

namespace {

// Gives a null string for anything but a JSON string, so callers can treat a missing key, a null
// and a value of the wrong kind alike, as empty.
QString text(const Json &json)
{
    return json.is_string() ? QString::fromStdString(json.get<std::string>()) : QString();
}

// The plain text of a rich-text array written by a client; false when a run
// is malformed or too long.
bool readRuns(const Json &array, QString &joined, int &runs, QString &problem)
{
    // Null is not an array either, so a caller that passes Json() for a missing key gets this
    // error.
    if (!array.is_array()) {
        problem = QStringLiteral("rich text should be an array");
        return false;
    }
    if (array.size() > 100) {
        problem = QStringLiteral("rich text arrays hold at most 100 items");
        return false;
    }
    for (const Json &item : array) {
        const QString content = text(item.value("text", Json::object()).value("content", Json()));
        if (!item.contains("text") || !item["text"].contains("content")) {
            problem = QStringLiteral("rich text item without text.content");
            return false;
        }
        // The limit holds for a single run, not for the joined text: two runs of 1500 pass, one of
        // 2001 does not. QString::size() counts UTF-16 units, so a character outside the basic
        // plane, such as most emoji, counts as two.
        if (content.size() > 2000) {
            problem = QStringLiteral("body.children.rich_text.text.content.length should be <= 2000");
            return false;
        }
        // Text and count are added to what the caller passed in, so both have to start out empty
        // and zero. On failure they may hold the runs read before the bad one.
        joined += content;
        ++runs;
    }
    return true;
}

} // namespace

NotionStub::NotionStub(HttpTestServer &server)
    : m_server(server)
{
    // The handler keeps a bare pointer to this object, so the stub must stay alive and in place
    // for as long as the server can receive requests. Methods are not filtered here; handle()
    // tells them apart.
    m_server.routePrefix("*", QStringLiteral("/v1/"),
                         [this](const RecordedRequest &request) { return handle(request); });
}

QUrl NotionStub::baseURL() const
{
    return m_server.url(QStringLiteral("/v1"));
}

QString NotionStub::newId()
{
    // The counter is shared by pages and blocks and fills the last group with twelve decimal
    // digits: 1 gives 00000000-0000-4000-8000-000000000001. The zero padding makes string order
    // equal creation order, so walking m_pages, which is sorted by id, visits pages oldest first.
    return QStringLiteral("00000000-0000-4000-8000-%1").arg(m_nextId++, 12, 10, QLatin1Char('0'));
}

void NotionStub::addDatabase(Database database)
{
    // The id is copied out first because the database is moved from in the statement that uses the
    // id as key.
    const QString id = database.id;
    m_databases[id] = std::move(database);
}

// Seeds a page as if an earlier export had written it. The database must have been added already,
// or at() throws. The returned reference stays valid while the page is in the map, since std::map
// does not move its elements.
NotionStub::Page &NotionStub::addPage(const QString &databaseID, const QString &corvaneID, int childCount)
{
    Page page;
    page.id = newId();
    page.databaseID = databaseID;
    // A database without a property of this name yields a page with no properties set, which a
    // query on that property then reads as an empty string.
    for (const Property &property : m_databases.at(databaseID).properties) {
        if (property.name == QLatin1String("Corvane ID"))
            page.properties[property.name.toStdString()] = Json{
                {"id", property.id.toStdString()},
                {"type", "rich_text"},
                {"rich_text", Json::array({Json{{"plain_text", corvaneID.toStdString()}}})}};
    }
    // The children take the ids right after the page's own: for a page numbered 5 with two
    // children, they are 6 and 7.
    for (int i = 0; i < childCount; ++i)
        page.children.push_back({newId(), QStringLiteral("paragraph"), QStringLiteral("old %1").arg(i), 1});
    return m_pages[page.id] = std::move(page);
}

HttpReply NotionStub::error(int status, const char *code, const QString &message) const
{
    return HttpReply::json(
        Json{{"object", "error"}, {"status", status}, {"code", code}, {"message", message.toStdString()}}, status);
}

// Checks the properties of a create or update and writes them into readShape as a later read would
// return them. Returns nothing on success and the error reply otherwise. Entries before a bad one
// have been written by then, so callers pass a scratch object and store it only after success.
// Properties already in readShape and not named by the request stay, which is what makes an update
// partial.
std::optional<HttpReply> NotionStub::checkProperties(const Database &database, const Json &properties,
                                                     Json &readShape) const
{
    if (!properties.is_object())
        return error(400, "validation_error", QStringLiteral("body.properties should be an object"));
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        const QString key = QString::fromStdString(it.key());
        // Clients may address a property by name or by id. Both end up under the name in
        // readShape, so the query and the title check need to look in one place.
        const auto property = std::find_if(database.properties.begin(), database.properties.end(),
                                           [&](const Property &p) { return p.name == key || p.id == key; });
        if (property == database.properties.end())
            return error(400, "validation_error", key + QStringLiteral(" is not a property that exists."));
        const Json &value = it.value();
        const std::string type = property->type.toStdString();
        // The value must hold exactly one key, the property's own type: for a number property
        // {"number": 3} passes, while {"rich_text": []} or an added second key is refused.
        if (!value.is_object() || value.size() != 1 || !value.contains(type))
            return error(400, "validation_error",
                         key + QStringLiteral(" is expected to be ") + property->type + QLatin1Char('.'));
        Json read{{"id", property->id.toStdString()}, {"type", type}};
        const Json &payload = value[type];
        QString problem;
        if (type == "title" || type == "rich_text") {
            QString joined;
            int runs = 0;
            if (!readRuns(payload, joined, runs, problem))
                return error(400, "validation_error", problem);
            // The runs are stored as one: "ab" and "cd" become a single run "abcd". The database
            // query relies on this, as it compares just the first run.
            read[type] = Json::array({Json{{"plain_text", joined.toStdString()}}});
        } else if (type == "select" || type == "multi_select") {
            // A single select is wrapped in an array so that both kinds go through the same loop;
            // the payload is stored unwrapped further down.
            const Json options = type == "select" ? Json::array({payload}) : payload;
            if (!options.is_array())
                return error(400, "validation_error", QStringLiteral("options should be an array"));
            for (const Json &option : options) {
                const QString name = text(option.value("name", Json()));
                // An option without a name, or with one that is not a string, comes out of text()
                // empty and is refused here too.
                if (name.isEmpty() || name.contains(QLatin1Char(',')))
                    return error(400, "validation_error", QStringLiteral("Invalid select option name: ") + name);
            }
            read[type] = payload;
        } else if (type == "date") {
            // A missing start becomes an empty string, which does not parse as a date, so it gets
            // the same error.
            if (!QDateTime::fromString(text(payload.value("start", Json())), Qt::ISODate).isValid())
                return error(400, "validation_error", QStringLiteral("date.start is not a date"));
            read[type] = payload;
        } else if (type == "number") {
            if (!payload.is_number())
                return error(400, "validation_error", QStringLiteral("number should be a number"));
            read[type] = payload;
        }
        // Assigning by name replaces the earlier value of this property as a whole.
        readShape[property->name.toStdString()] = read;
    }
    return std::nullopt;
}

// Converts blocks into stored ones, appending to out. Blocks before a bad one have been appended
// by the time an error is returned, so both callers pass a list they drop on failure. Ids handed
// out for a refused request are not reused.
std::optional<HttpReply> NotionStub::checkChildren(const Json &children, std::vector<Block> &out)
{
    if (!children.is_array())
        return error(400, "validation_error", QStringLiteral("body.children should be an array"));
    if (children.size() > 100)
        return error(400, "validation_error",
                     QStringLiteral("body.children.length should be ≤ `100`, instead was `%1`.").arg(children.size()));
    for (const Json &child : children) {
        const std::string type = child.value("type", std::string());
        // The content sits under a key named after the type, so a paragraph block needs both
        // "type": "paragraph" and a "paragraph" key.
        if (child.value("object", std::string()) != "block" || (type != "heading_2" && type != "paragraph")
            || !child.contains(type))
            return error(400, "validation_error", QStringLiteral("unexpected block"));
        Block block{newId(), QString::fromStdString(type), {}, 0};
        QString problem;
        if (!readRuns(child[type].value("rich_text", Json()), block.text, block.runs, problem))
            return error(400, "validation_error", problem);
        out.push_back(std::move(block));
    }
    return std::nullopt;
}

// Serves the same body for each request, whatever the cursor, and always promises more, so a
// client that follows cursors without a limit of its own never reaches an end.
HttpReply NotionStub::endlessPage()
{
    ++m_listRequests;
    // The body can be large, so it is built again only when its size settings change.
    // blockChildrenOnly is not compared because it decides which requests come here, not what they
    // get.
    if (m_endlessBody.isEmpty() || m_endlessShape.results != endless.results
        || m_endlessShape.resultBytes != endless.resultBytes) {
        m_endlessShape = endless;
        Json results = Json::array();
        // At least one character, so the text is never empty even when resultBytes is 0. The JSON
        // around it comes on top of that size.
        const std::string filler(size_t(std::max(endless.resultBytes, 1)), 'x');
        for (int i = 0; i < endless.results; ++i) {
            const std::string id = "endless-" + std::to_string(i);
            results.push_back(
                Json{{"object", "block"},
                     {"id", id},
                     {"type", "paragraph"},
                     {"paragraph", Json{{"rich_text", Json::array({Json{{"type", "text"}, {"plain_text", filler}}})}}},
                     {"properties", Json::object()},
                     {"url", "https://www.notion.so/" + id}});
        }
        m_endlessBody = QByteArray::fromStdString(
            Json{{"object", "list"}, {"results", results}, {"next_cursor", "more"}, {"has_more", true}}.dump());
    }
    return HttpReply::json(m_endlessBody);
}

// Cuts one page out of the full list. With 250 entries and a page size of 100, the first answer
// holds entries 0 to 99 and the cursor "100", the second carries "200", and the third holds the
// last 50 with a null cursor and has_more false.
HttpReply NotionStub::listAnswer(const std::vector<Json> &all, const QString &cursor, int pageSize) const
{
    // The counter is mutable because this method is const; endlessPage() counts its answers in the
    // same field.
    ++m_listRequests;
    // The cursor is the index of the next entry written as decimal text, and an empty one means
    // the start.
    const size_t start = cursor.isEmpty() ? 0 : size_t(cursor.toInt());
    // A page size of 0 or less counts as not given and becomes 100. The smallest of the three
    // wins: a request for 50 with listPageSize at 20 gets 20.
    const size_t size = size_t(std::min({pageSize > 0 ? pageSize : 100, listPageSize, 100}));
    const size_t end = std::min(all.size(), start + size);
    Json results = Json::array();
    for (size_t i = start; i < end; ++i)
        results.push_back(all[i]);
    const bool more = end < all.size();
    return HttpReply::json(Json{{"object", "list"},
                                {"results", results},
                                {"next_cursor", more ? Json(std::to_string(end)) : Json()},
                                {"has_more", more}});
}

// The one shape for query rows and for the replies to create and update, so a client reads the
// same fields from each of them.
Json NotionStub::pageJson(const Page &page) const
{
    return Json{{"object", "page"},
                {"id", page.id.toStdString()},
                {"created_time", "2025-03-07T09:05:00.000Z"},
                {"archived", false},
                {"properties", page.properties},
                {"url", "https://www.notion.so/" + QString(page.id).remove(QLatin1Char('-')).toStdString()}};
}

HttpReply NotionStub::handle(const RecordedRequest &request)
{
    // Comes before the header checks, so a scripted reply is served even to a request with a wrong
    // token. Such a request changes no state and is not counted as a list request or a delete.
    if (!scripted.empty()) {
        HttpReply reply = scripted.front();
        scripted.pop_front();
        return reply;
    }
    if (request.header("Authorization") != QByteArray("Bearer ") + token)
        return error(401, "unauthorized", QStringLiteral("API token is invalid."));
    if (request.header("Notion-Version") != "2022-06-28")
        return error(400, "missing_version", QStringLiteral("Notion-Version header failed validation."));

    // For /v1/blocks/abc/children this gives "blocks", "abc" and "children"; the branches below
    // compare the number of parts as well as their text.
    const QStringList parts = request.path.mid(4).split(QLatin1Char('/')); // after "/v1/"
    const QByteArray &method = request.method;
    Json body = request.body.isEmpty() ? Json::object() : request.json();

    // Decided before any lookup, so in this mode a list request succeeds even for a database or
    // block id that does not exist.
    if (endless.results > 0) {
        const bool blockChildren = method == "GET" && parts.size() == 3 && parts[0] == QLatin1String("blocks")
            && parts[2] == QLatin1String("children");
        const bool otherList = (method == "POST" && parts == QStringList{QStringLiteral("search")})
            || (method == "POST" && parts.size() == 3 && parts[0] == QLatin1String("databases")
                && parts[2] == QLatin1String("query"));
        if (blockChildren || (otherList && !endless.blockChildrenOnly))
            return endlessPage();
    }

    if (method == "GET" && parts == QStringList{QStringLiteral("users"), QStringLiteral("me")})
        return HttpReply::json(Json{
            {"object", "user"},
            {"id", "bot-user"},
            {"name", "Corvane export"},
            {"type", "bot"},
            {"bot", Json{{"owner", Json{{"type", "workspace"}, {"workspace", true}}}, {"workspace_name", "Acme"}}}});

    if (method == "POST" && parts == QStringList{QStringLiteral("search")}) {
        std::vector<Json> all;
        for (const auto &[id, database] : m_databases) {
            Json properties = Json::object();
            for (const Property &p : database.properties)
                properties[p.name.toStdString()] = Json{
                    {"id", p.id.toStdString()}, {"name", p.name.toStdString()}, {"type", p.type.toStdString()}};
            all.push_back(
                Json{{"object", "database"},
                     {"id", id.toStdString()},
                     {"title", Json::array({Json{{"type", "text"}, {"plain_text", database.title.toStdString()}}})},
                     {"properties", properties},
                     {"url", "https://www.notion.so/" + id.toStdString()}});
        }
        return listAnswer(all, text(body.value("start_cursor", Json())), body.value("page_size", 100));
    }

    if (method == "POST" && parts.size() == 3 && parts[0] == QLatin1String("databases")
        && parts[2] == QLatin1String("query")) {
        const auto database = m_databases.find(parts[1]);
        if (database == m_databases.end())
            return error(404, "object_not_found", QStringLiteral("Could not find database."));
        const QString property = text(body["filter"].value("property", Json()));
        const auto schema = std::find_if(database->second.properties.begin(), database->second.properties.end(),
                                         [&](const Property &p) { return p.name == property || p.id == property; });
        if (schema == database->second.properties.end())
            return error(400, "validation_error",
                         QStringLiteral("Could not find property with name or id: ") + property);
        const Json equals = body["filter"]["rich_text"]["equals"];
        std::vector<Json> rows;
        for (const auto &[id, page] : m_pages) {
            if (page.databaseID != parts[1])
                continue;
            // A page that lacks the property is read as holding an empty string, so it matches a
            // filter for "" and no other text.
            const Json value = page.properties.value(schema->name.toStdString(), Json::object());
            const Json runs = value.value("rich_text", Json::array());
            const std::string plain = runs.empty() ? std::string() : runs[0].value("plain_text", std::string());
            // The match is exact and case-sensitive. A filter without an "equals" string gives an
            // empty list rather than an error.
            if (equals.is_string() && plain == equals.get<std::string>())
                rows.push_back(pageJson(page));
        }
        return listAnswer(rows, text(body.value("start_cursor", Json())), body.value("page_size", 100));
    }

    if (method == "POST" && parts == QStringList{QStringLiteral("pages")}) {
        const QString databaseID = text(body["parent"].value("database_id", Json()));
        const auto database = m_databases.find(databaseID);
        if (database == m_databases.end())
            return error(404, "object_not_found", QStringLiteral("Could not find database."));
        Page page;
        page.id = newId();
        page.databaseID = databaseID;
        page.properties = Json::object();
        if (auto failed = checkProperties(database->second, body["properties"], page.properties))
            return *failed;
        // The title is looked up after the check, under the property's name, so a title sent by id
        // counts as well. An empty title array also passes, as the presence of the property is
        // what matters.
        const bool hasTitle = std::any_of(
            database->second.properties.begin(), database->second.properties.end(), [&](const Property &p) {
                return p.type == QLatin1String("title") && page.properties.contains(p.name.toStdString());
            });
        if (!hasTitle)
            return error(400, "validation_error", QStringLiteral("Title is not provided"));
        // Children are optional when creating a page, hence the empty array as default.
        if (auto failed = checkChildren(body.value("children", Json::array()), page.children))
            return *failed;
        // The answer is built first because the page is moved into the map on the next line.
        const Json answer = pageJson(page);
        m_pages[page.id] = std::move(page);
        return HttpReply::json(answer);
    }

    if (method == "PATCH" && parts.size() == 2 && parts[0] == QLatin1String("pages")) {
        const auto page = m_pages.find(parts[1]);
        if (page == m_pages.end())
            return error(404, "object_not_found", QStringLiteral("Could not find page."));
        // Works on a copy, so that a request with one bad property changes none of them.
        Json updated = page->second.properties;
        if (auto failed = checkProperties(m_databases.at(page->second.databaseID), body["properties"], updated))
            return *failed;
        page->second.properties = updated;
        return HttpReply::json(pageJson(page->second));
    }

    if (parts.size() == 3 && parts[0] == QLatin1String("blocks") && parts[2] == QLatin1String("children")) {
        // Children hang on pages alone, so the id of a paragraph or heading gives 404 here.
        const auto page = m_pages.find(parts[1]);
        if (page == m_pages.end())
            return error(404, "object_not_found", QStringLiteral("Could not find block."));
        if (method == "GET") {
            std::vector<Json> all;
            for (const Block &block : page->second.children)
                all.push_back(Json{{"object", "block"},
                                   {"id", block.id.toStdString()},
                                   {"type", block.type.toStdString()},
                                   {"has_children", false}});
            // An absent page_size turns into 0, which listAnswer() takes as not given.
            return listAnswer(all, request.query.queryItemValue(QStringLiteral("start_cursor")),
                              request.query.queryItemValue(QStringLiteral("page_size")).toInt());
        }
        if (method == "PATCH") {
            std::vector<Block> added;
            // Unlike on create, a missing "children" becomes null and is refused, as an append
            // with nothing to add makes no sense.
            if (auto failed = checkChildren(body.value("children", Json()), added))
                return *failed;
            page->second.children.insert(page->second.children.end(), added.begin(), added.end());
            return HttpReply::json(Json{{"object", "list"}, {"results", Json::array()}, {"has_more", false}});
        }
    }

    if (method == "DELETE" && parts.size() == 2 && parts[0] == QLatin1String("blocks")) {
        // The count goes up before the comparison and starts at 1, so failDeleteNumber 0 never
        // matches. With 2, the first delete goes through, the second gets a 500 and keeps its
        // block, and a retry is the third and works. Deletes of unknown ids count too.
        if (++m_deletes == failDeleteNumber)
            return error(500, "internal_server_error", QStringLiteral("Unexpected error."));
        // The request names a block but not its page, so the pages are searched in turn; ids come
        // from one counter, so the first hit is the right one.
        for (auto &[id, page] : m_pages) {
            const auto found = std::find_if(page.children.begin(), page.children.end(),
                                            [&](const Block &b) { return b.id == parts[1]; });
            if (found != page.children.end()) {
                page.children.erase(found);
                return HttpReply::json(Json{{"object", "block"}, {"id", parts[1].toStdString()}, {"archived", true}});
            }
        }
        return error(404, "object_not_found", QStringLiteral("Could not find block."));
    }
    // Also reached by a known path with a method that no branch above takes.
    return error(400, "invalid_request_url", QStringLiteral("Invalid request URL."));
}

} // namespace Corvane::Testing
