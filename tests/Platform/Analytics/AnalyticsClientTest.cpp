/*
 * Checks how analytics events are written and how errors become events. The JSON lines client is
 * judged by its output: events are captured, then the file is read back, split into lines and
 * parsed. The error reporter is given a client that keeps its events in memory, so they can be
 * compared directly.
 */
#include "Platform/Analytics/DefaultErrorAnalytics.h"
#include "Platform/Analytics/JsonLinesAnalyticsClient.h"
#include "Platform/Analytics/RecordingAnalyticsClient.h"
#include "support/TempDir.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace Corvane;
using namespace Corvane::Testing;

TEST(JsonLinesAnalyticsClient, AppendsOneObjectPerEventWithItsKindsKept)
{
    TempDir dir;
    const QString path = dir.filePath(QStringLiteral("analytics/events.jsonl")); // the folder does not exist yet
    const QDateTime at(QDate(2026, 12, 13), QTime(22, 1, 2, 345), Qt::UTC);
    // The client takes its clock as a function; a fixed one makes the timestamp exact, down to the
    // 345 milliseconds.
    JsonLinesAnalyticsClient client(path, [at] { return at; });
    client.capture(QStringLiteral("transcription_completed"),
                   {{QStringLiteral("model_name"), QStringLiteral("tiny.en")},
                    {QStringLiteral("duration_seconds"), 3.0},
                    {QStringLiteral("segment_count"), qint64(3)},
                    {QStringLiteral("has_override"), false},
                    {QStringLiteral("file"), QString::fromUtf8("caf\xc3\xa9 \"quoted\"\nline")}});
    client.capture(QStringLiteral("auto_export_completed"));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The "file" property contains quotes and a line break. Unless the break is escaped inside the
    // JSON, it would add a line here and the count would be 4.
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 3); // two lines and the final newline
    EXPECT_TRUE(lines[2].isEmpty());
    const auto first = nlohmann::json::parse(lines[0].toStdString());
    EXPECT_EQ(first["event"], "transcription_completed");
    EXPECT_EQ(first["timestamp"], "2026-12-13T22:01:02.345Z");
    // 3.0 and 3 are equal as numbers, so the kinds are checked instead: the double must be written
    // in a form that parses as a float, and the qint64 as an integer.
    EXPECT_TRUE(first["properties"]["duration_seconds"].is_number_float());
    EXPECT_TRUE(first["properties"]["segment_count"].is_number_integer());
    EXPECT_TRUE(first["properties"]["has_override"].is_boolean());
    EXPECT_EQ(first["properties"]["file"], "caf\xc3\xa9 \"quoted\"\nline");
    const auto second = nlohmann::json::parse(lines[1].toStdString());
    EXPECT_TRUE(second["properties"].empty());
}

TEST(JsonLinesAnalyticsClient, AnUnwritableFileDropsTheEventWithoutThrowing)
{
    TempDir dir;
    // A folder can't be opened as a file for writing, which makes the write fail even for root.
    const QString folder = dir.makeDir(QStringLiteral("events.jsonl")); // a folder where the file should be
    JsonLinesAnalyticsClient client(folder);
    EXPECT_NO_THROW(client.capture(QStringLiteral("x")));
}

TEST(DefaultErrorAnalytics, ReportsFiveFieldsAndTheStatusOnlyWhenGiven)
{
    auto client = std::make_shared<RecordingAnalyticsClient>();
    DefaultErrorAnalytics reporter(client);
    // No HTTP status is given here. The comparison with `five` covers the whole property map, so a
    // status key with an empty value would fail it.
    reporter.record({ErrorDomain::storage, ErrorKind::storageWriteFailed, 0, false, false, std::nullopt});
    reporter.record({ErrorDomain::export_, ErrorKind::exportPermissionDenied, 0, false, true, 401});
    ASSERT_EQ(client->events().size(), 2);
    const AnalyticsProperties five{{QStringLiteral("error_domain"), QStringLiteral("storage")},
                                   {QStringLiteral("error_kind"), QStringLiteral("storage_write_failed")},
                                   {QStringLiteral("retry_count"), qint64(0)},
                                   {QStringLiteral("is_retryable"), false},
                                   {QStringLiteral("is_user_facing"), false}};
    EXPECT_EQ(client->events()[0], (RecordingAnalyticsClient::Event{QStringLiteral("error_occurred"), five}));
    // The status goes in as a plain number and has to come out as a qint64 value.
    EXPECT_EQ(client->events()[1].properties.at(QStringLiteral("http_status_code")), AnalyticsValue(qint64(401)));
    EXPECT_EQ(client->events()[1].properties.at(QStringLiteral("error_domain")),
              AnalyticsValue(QStringLiteral("export")));
}
