/*
 * Exports transcripts through the real exporter and client into a stubbed Notion server, then
 * inspects the pages the stub ended up with. The fixture builds the property map with the settings
 * code, so the tests cover how that map and the exporter fit together. An export first looks for a
 * page carrying the record's id. Without one it creates a page; with one it lists the old
 * children, deletes them and only then appends the new blocks. The failure tests depend on that
 * order.
 */
#include "Integrations/Notion/NotionAPIError.h"
#include "Integrations/Notion/NotionExporter.h"
#include "Corvane/Screens/Integrations/NotionIntegrationSettingsViewModel.h"
#include "support/NotionStub.h"
#include "Platform/Http/HttpSession.h"
#include "Platform/TextFormat.h"
#include "support/QtPrinters.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// A database as the user made it: the title property is Notion's default
// "Name", the others carry the names the app looks for.
NotionStub::Database meetingsDatabase()
{
    // Two of the ids contain percent escapes. They are opaque names that have to reach the service
    // as they are, neither decoded nor escaped again. There is no "Model" property, so the
    // exporter must cope with a value that has no place to go.
    return {QStringLiteral("db-1"),
            QStringLiteral("Meetings"),
            {{QStringLiteral("title"), QStringLiteral("Name"), QStringLiteral("title")},
             {QStringLiteral("c%3D"), QStringLiteral("Created"), QStringLiteral("date")},
             {QStringLiteral("d%3F"), QStringLiteral("Duration"), QStringLiteral("number")},
             {QStringLiteral("lang"), QStringLiteral("Language"), QStringLiteral("select")},
             {QStringLiteral("spk"), QStringLiteral("Speakers"), QStringLiteral("multi_select")},
             {QStringLiteral("cid"), QStringLiteral("Corvane ID"), QStringLiteral("rich_text")}}};
}

struct ExporterFixture
{
    HttpTestServer server;
    NotionStub stub{server};
    HttpSession session{HttpSession::Configuration{}};
    std::unique_ptr<NotionAPIClient> client;
    std::unique_ptr<NotionExporter> exporter;
    RemoteExporterConfig config;

    ExporterFixture()
    {
        EXPECT_TRUE(server.listen());
        // The clock is real but the sleeps return at once. At three requests per second, the 250
        // deletes of the re-export test would otherwise take over 80 seconds and run past the 30
        // allowed in exportRecord().
        const auto noWait = NotionAPIClient::Timing{[] { return NotionAPIClient::Clock::now(); },
                                                    [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; }};
        client = std::make_unique<NotionAPIClient>(session, stub.baseURL(), QStringLiteral("2022-06-28"), noWait);
        exporter = std::make_unique<NotionExporter>(*client);
        stub.addDatabase(meetingsDatabase());
        // The map the settings derive from the database, as the callers pass it.
        NotionDatabase database;
        // Looping over a member of the returned value is fine: the range keeps the whole temporary
        // alive until the loop ends.
        for (const auto &p : meetingsDatabase().properties)
            database.properties.insert(p.name, {p.id, p.name, p.type});
        config = {
            QString::fromLatin1(NotionStub::token), QStringLiteral("db-1"),
            NotionExporter::propertyMapMetadata(NotionIntegrationSettingsViewModel::propertyMap(database.properties))};
    }

    RemoteExportArtifact exportRecord(const TranscriptExportDTO &record)
    {
        return runTask(exporter->exportTo(record, config), std::chrono::seconds(30));
    }
};

// Builds a record with a fixed id and deliberately awkward values: a start with milliseconds, a
// fractional duration, a speaker name with a comma and a speaker without a name. Segment i runs
// from 10i to 10i + 5 seconds. Even segments belong to "Smith, J.", odd ones have no speaker.
TranscriptExportDTO record(int segments, const QString &text = QStringLiteral("Words."))
{
    TranscriptExportDTO r;
    r.id = QUuid::fromString(QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
    r.title = QStringLiteral("Weekly sync");
    r.createdAt = QDateTime(QDate(2025, 3, 7), QTime(9, 5, 9, 750), Qt::UTC);
    r.durationSeconds = 3725.9;
    r.modelName = QStringLiteral("whisper-base");
    r.language = QStringLiteral("en");
    r.speakers = {{QStringLiteral("Smith, J."), {}, {}}, {QString(), {}, {}}};
    for (int i = 0; i < segments; ++i)
        r.segments.append({double(i * 10), double(i * 10 + 5), text,
                           i % 2 ? std::optional<QString>() : std::optional(QStringLiteral("Smith, J."))});
    return r;
}

} // namespace

TEST(NotionExporter, FirstExportCreatesAPageThroughThePropertyMap)
{
    ExporterFixture f;
    const RemoteExportArtifact artifact = f.exportRecord(record(120));

    ASSERT_EQ(f.stub.pages().size(), 1u);
    const auto &page = f.stub.pages().begin()->second;
    EXPECT_EQ(artifact.externalID, page.id);
    ASSERT_TRUE(artifact.canonicalURL);
    EXPECT_TRUE(artifact.canonicalURL->toString().startsWith(QStringLiteral("https://www.notion.so/")));
    // Written under the database's own properties: its title "Name", a
    // speaker name with a comma made acceptable.
    EXPECT_EQ(page.properties["Name"]["title"][0]["plain_text"], "Weekly sync");
    EXPECT_EQ(page.properties["Corvane ID"]["rich_text"][0]["plain_text"], "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    // The 750 milliseconds of the start time are dropped, not rounded up to :10.
    EXPECT_EQ(page.properties["Created"]["date"]["start"], "2025-03-07T09:05:09Z");
    // Notion does not accept commas in option names, so the comma is replaced by the
    // similar-looking U+201A. The speaker with the empty name gets no option at all.
    EXPECT_EQ(page.properties["Speakers"]["multi_select"], nlohmann::ordered_json::parse(R"([{"name":"Smith‚ J."}])"));
    EXPECT_FALSE(page.properties.contains("Model")); // the database has none
    // 240 blocks: one create of 100, appends of 100 and 40.
    ASSERT_EQ(page.children.size(), 240u);
    // Each segment becomes two blocks, a heading with speaker and start time followed by the text.
    // Block 0 is therefore the heading of segment 0 and block 2 that of segment 1, which has no
    // speaker and starts at 10 seconds.
    EXPECT_EQ(page.children[0].text, QStringLiteral("Smith, J. \u00B7 00:00:00"));
    EXPECT_EQ(page.children[2].text, QStringLiteral("Unknown speaker \u00B7 00:00:10"));
    EXPECT_EQ(f.server.requests(QStringLiteral("/v1/pages")).at(0).json()["children"].size(), 100u);
    EXPECT_EQ(f.server.requests(QStringLiteral("/v1/blocks/") + page.id + QStringLiteral("/children")).size(), 2);
}

TEST(NotionExporter, LongTextsGoOutInRunsOfTwoThousandCharacters)
{
    ExporterFixture f;
    // The emoji takes two UTF-16 units, hence 4999 + 2 = 5001.
    const QString text = QString(4999, u'a') + QString::fromUtf8("\xF0\x9F\x98\x80"); // 5001 UTF-16 units
    f.exportRecord(record(1, text));
    const auto &page = f.stub.pages().begin()->second;
    ASSERT_EQ(page.children.size(), 2u);
    EXPECT_EQ(page.children[1].text, text);
    // 5001 units in runs of at most 2000 make 2000, 2000 and 1001. They are runs within one block:
    // the page has just the heading and this text.
    EXPECT_EQ(page.children[1].runs, 3);
}

TEST(NotionExporter, ReExportReplacesEveryOldChildInPlace)
{
    ExporterFixture f;
    const TranscriptExportDTO r = record(3);
    // The old page carries the record's id in the same text form the exporter writes, which is how
    // the export finds it again.
    f.stub.addPage(QStringLiteral("db-1"), uuidText(r.id), 250);
    // The 250 old children take three listings, so a wipe that stopped after the first answer
    // would leave 150 behind.
    f.stub.listPageSize = 100;
    f.exportRecord(r);

    ASSERT_EQ(f.stub.pages().size(), 1u); // no second page
    const auto &page = f.stub.pages().begin()->second;
    // Three segments of two blocks each; none of the old 250 is left among them.
    ASSERT_EQ(page.children.size(), 6u);
    for (const auto &child : page.children)
        EXPECT_FALSE(child.text.startsWith(QStringLiteral("old")));
    EXPECT_EQ(page.properties["Name"]["title"][0]["plain_text"], "Weekly sync");
    int deletes = 0;
    for (const auto &request : f.server.requests())
        deletes += request.method == "DELETE";
    // Every old child is removed with a request of its own.
    EXPECT_EQ(deletes, 250);
}

TEST(NotionExporter, AWipeThatFailsStopsTheExportBeforeAppending)
{
    ExporterFixture f;
    const TranscriptExportDTO r = record(2);
    const auto &old = f.stub.addPage(QStringLiteral("db-1"), uuidText(r.id), 5);
    // The first delete succeeds and the second fails, so one of five children is gone when the
    // export stops.
    f.stub.failDeleteNumber = 2;
    try {
        f.exportRecord(r);
        ADD_FAILURE() << "expected the export to fail";
    } catch (const NotionAPIError &error) {
        // The delete's own error reaches the caller unchanged.
        EXPECT_EQ(error, NotionAPIError::serverError(500));
    }
    // Four old children stay, nothing new was appended.
    EXPECT_EQ(f.stub.page(old.id).children.size(), 4u);
    for (const auto &child : f.stub.page(old.id).children)
        EXPECT_TRUE(child.text.startsWith(QStringLiteral("old")));
}

TEST(NotionExporter, AChildListingThatNeverEndsLeavesTheOldChildrenInPlace)
{
    ExporterFixture f;
    const TranscriptExportDTO r = record(2);
    const auto &old = f.stub.addPage(QStringLiteral("db-1"), uuidText(r.id), 5);
    // Only the listing of children is endless. The query that looks for the page still answers
    // normally, so the export gets as far as the wipe.
    f.stub.endless = {100, 16, /*blockChildrenOnly=*/true};
    try {
        f.exportRecord(r);
        ADD_FAILURE() << "expected the export to fail";
    } catch (const NotionAPIError &error) {
        EXPECT_EQ(error.code(), NotionAPIErrorCode::listTooLarge);
    }
    // The listing is read to its end before the first delete. When it fails at the limit, all five
    // children are therefore still there.
    EXPECT_EQ(f.stub.page(old.id).children.size(), 5u);
    for (const auto &request : f.server.requests()) {
        EXPECT_NE(request.method, "DELETE");
        // Appending is a PATCH on the children path. A PATCH on the page itself would not be
        // caught here, as it leaves the children alone.
        EXPECT_FALSE(request.method == "PATCH" && request.path.endsWith(QStringLiteral("/children")));
    }
}

TEST(NotionExporter, WithoutAMapTheFixedNamesAreUsed)
{
    ExporterFixture f;
    f.stub.addDatabase({QStringLiteral("db-2"),
                        QStringLiteral("Plain"),
                        {{QStringLiteral("title"), QStringLiteral("Title"), QStringLiteral("title")},
                         {QStringLiteral("a"), QStringLiteral("Created"), QStringLiteral("date")},
                         {QStringLiteral("b"), QStringLiteral("Duration"), QStringLiteral("number")},
                         {QStringLiteral("c"), QStringLiteral("Model"), QStringLiteral("rich_text")},
                         {QStringLiteral("d"), QStringLiteral("Language"), QStringLiteral("select")},
                         {QStringLiteral("e"), QStringLiteral("Speakers"), QStringLiteral("multi_select")},
                         {QStringLiteral("g"), QStringLiteral("Corvane ID"), QStringLiteral("rich_text")}}});
    f.config.targetID = QStringLiteral("db-2");
    // No map is stored, so the exporter has to use its built-in property names, which db-2
    // carries.
    f.config.configMetadata = NotionExporter::propertyMapMetadata(std::nullopt);
    // No segments, so the summary set below must be the only block on the page.
    TranscriptExportDTO r = record(0);
    r.language.clear(); // an empty select is left out, not sent
    r.summary = QStringLiteral("Only a summary.");
    f.exportRecord(r);
    const auto &page = f.stub.pages().begin()->second;
    EXPECT_EQ(page.properties["Model"]["rich_text"][0]["plain_text"], "whisper-base");
    EXPECT_FALSE(page.properties.contains("Language"));
    ASSERT_EQ(page.children.size(), 1u);
    EXPECT_EQ(page.children[0].text, QStringLiteral("Only a summary."));
    const auto query = f.server.requests(QStringLiteral("/v1/databases/db-2/query")).at(0).json();
    // Without a map the filter names the property itself, not an id from the database.
    EXPECT_EQ(query["filter"]["property"], "Corvane ID");
}

TEST(NotionExporter, TimestampsAndRefusedRequests)
{
    // 3725.9 is one hour (3600), two minutes (120) and 5.9 seconds, with the fraction cut off.
    // Negative and NaN input give zero, and hours run on past 99 instead of wrapping into days.
    const std::vector<std::pair<double, const char *>> times = {
        {3725.9, "01:02:05"}, {-3, "00:00:00"}, {360000, "100:00:00"}, {std::nan(""), "00:00:00"}};
    for (const auto &[seconds, text] : times)
        EXPECT_EQ(NotionExporter::formatTimestamp(seconds), QString::fromLatin1(text)) << seconds;

    ExporterFixture f;
    // The stub knows only its own token, so this export is turned away with 401.
    f.config.apiTokenPlaintext = QStringLiteral("wrong");
    try {
        f.exportRecord(record(1));
        ADD_FAILURE() << "expected unauthorized";
    } catch (const NotionAPIError &error) {
        EXPECT_EQ(error.code(), NotionAPIErrorCode::unauthorized);
    }
    // The refusal left no page behind.
    EXPECT_TRUE(f.stub.pages().empty());
}
