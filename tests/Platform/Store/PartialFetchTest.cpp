// Fetches that read only some attributes (FetchDescriptor::propertiesToFetch)
// over a real SQLite file: the rest of a record reads back exactly on first
// use, through its relationships too; saving a record read in part writes only
// what it read or wrote, so every column it never read is intact in the file;
// a record deleted, or left by its context, keeps every value; a stored JSON
// value that no longer decodes is listed by a fetch that does not read it,
// while every fetch that reads it (and a look-up by identity) still leaves the
// record out, and a record already held reads the value as absent and keeps
// it on disk.
#include "Platform/Store/StoreTestSupport.h"

#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

const QDateTime kCreated = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC);

// One transcript with every large value the summary and find-and-replace
// features store, on a recording with its waveform, inserted into `context`.
std::shared_ptr<Transcript> insightfulTranscript(ModelContext &context)
{
    auto transcript = Transcript::make(
        QUuid::createUuid(), kCreated, QStringLiteral("en"), QStringLiteral("base"), TranscriptStatus::complete,
        QStringLiteral("## Summary\n\nThe café budget grows."),
        QStringList{QStringLiteral("one"), QStringLiteral("two")},
        std::vector<ActionItem>{{QUuid::createUuid(), QStringLiteral("Ship"), QStringLiteral("Bo"), kCreated, false}},
        std::vector<Decision>{{QUuid::createUuid(), QStringLiteral("Go"), std::nullopt}});
    transcript->setFindReplaceAuditLog(std::vector<FindReplaceApplication>{
        {QUuid::createUuid(), QStringLiteral("korvane"), QStringLiteral("Corvane"), kCreated, 3}});
    transcript->setSegments({Segment::make(QUuid::createUuid(), 0.0, 2.5, QStringLiteral("The café budget."))});
    auto recording = Recording::make(QUuid::createUuid(), kCreated, 61.5, QByteArray("bookmark"),
                                     RecordingSource::microphone, QStringLiteral("Standup"));
    recording->setWaveformPeaks(QByteArray(1024, '\x40'));
    recording->setMixedSidecarFileName(QStringLiteral("standup-mixed.m4a"));
    recording->setTranscript(transcript);
    context.insert(recording); // the transcript holds its recording weakly
    return transcript;
}

FetchDescriptor<Transcript> listing()
{
    FetchDescriptor<Transcript> descriptor;
    descriptor.propertiesToFetch = {Transcript::Keys::id, Transcript::Keys::createdAt, Transcript::Keys::status};
    return descriptor;
}

FetchDescriptor<Recording> recordingListing()
{
    FetchDescriptor<Recording> descriptor;
    descriptor.propertiesToFetch = {Recording::Keys::title, Recording::Keys::durationSeconds};
    return descriptor;
}

void execute(const QString &path, const QByteArray &sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sql.constData();
    sqlite3_close(db);
}

class PartialFetch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("Corvane.sqlite"));
        auto container = openStore(path);
        stored = insightfulTranscript(container->mainContext());
        container->mainContext().save();
    }

    QString column(const QString &name) const
    {
        return readText(path, QStringLiteral("SELECT %1 FROM Transcript").arg(name));
    }
    QVariantMap row(const QString &table) const
    {
        return readColumns(path, QStringLiteral("SELECT * FROM %1").arg(table));
    }

    QTemporaryDir dir;
    QString path;
    std::shared_ptr<Transcript> stored; // as written, its context gone
};

} // namespace

TEST_F(PartialFetch, TheValuesNotReadComeBackExactlyOnFirstUse)
{
    auto container = openStore(path);
    auto &context = container->mainContext();
    const auto listed = context.fetch(listing());
    ASSERT_EQ(listed.size(), 1u);
    const auto &transcript = listed.front();
    EXPECT_EQ(transcript->id(), stored->id());
    EXPECT_EQ(transcript->createdAt(), kCreated);
    EXPECT_EQ(transcript->summary(), stored->summary());
    EXPECT_EQ(transcript->highlights(), stored->highlights());
    EXPECT_EQ(transcript->actionItems(), stored->actionItems());
    EXPECT_EQ(transcript->decisions(), stored->decisions());
    EXPECT_EQ(transcript->findReplaceAuditLog(), stored->findReplaceAuditLog());
    EXPECT_EQ(transcript->modelName(), QStringLiteral("base"));
    EXPECT_FALSE(transcript->hasChanges());

    // Recordings too; the record is the one every later fetch returns.
    FetchDescriptor<Recording> recordings;
    recordings.propertiesToFetch = {Recording::Keys::title};
    const auto recording = context.fetch(recordings).front();
    EXPECT_EQ(recording->waveformPeaks(), QByteArray(1024, '\x40'));
    EXPECT_EQ(recording->audioFileURL(), QByteArray("bookmark"));
    EXPECT_EQ(recording->transcript(), transcript);
    EXPECT_EQ(context.fetch<Transcript>().front(), transcript);
}

// Links are read by every fetch: a record read in part reaches its related
// records, and they reach it, whichever was read first.
TEST_F(PartialFetch, TheRelationshipsOfARecordReadInPartLeadToItsRelatedRecords)
{
    auto container = openStore(path);
    auto &context = container->mainContext();
    const auto transcript = context.fetch(listing()).front();
    const auto recording = context.fetch(recordingListing()).front();
    EXPECT_EQ(transcript->recording(), recording);
    EXPECT_EQ(recording->transcript(), transcript);
    const auto segments = transcript->segments();
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments.front()->text(), QStringLiteral("The café budget."));
    EXPECT_EQ(segments.front()->transcript(), transcript);
    EXPECT_EQ(transcript->recording()->mixedSidecarFileName(), QStringLiteral("standup-mixed.m4a"));
    EXPECT_EQ(segments.front()->transcript()->summary(), stored->summary());
}

// Each shown value changed and saved; the file is opened again: every
// column the records never read holds what it held before.
TEST_F(PartialFetch, EveryColumnARecordNeverReadIsIntactAfterItIsSaved)
{
    QVariantMap transcriptRow = row(QStringLiteral("Transcript"));
    QVariantMap recordingRow = row(QStringLiteral("Recording"));
    ASSERT_FALSE(transcriptRow.value(QStringLiteral("summary")).isNull());
    ASSERT_FALSE(recordingRow.value(QStringLiteral("waveformPeaks")).isNull());
    {
        auto container = openStore(path);
        auto &context = container->mainContext();
        const auto transcript = context.fetch(listing()).front();
        const auto recording = context.fetch(recordingListing()).front();
        transcript->setStatus(TranscriptStatus::failed);
        recording->setTitle(QStringLiteral("Renamed standup"));
        context.save();
    }
    QVariantMap transcriptAfter = row(QStringLiteral("Transcript"));
    QVariantMap recordingAfter = row(QStringLiteral("Recording"));
    EXPECT_EQ(transcriptAfter.take(QStringLiteral("status")), QVariant(QByteArray("failed")));
    EXPECT_EQ(recordingAfter.take(QStringLiteral("title")), QVariant(QByteArray("Renamed standup")));
    transcriptRow.remove(QStringLiteral("status"));
    recordingRow.remove(QStringLiteral("title"));
    EXPECT_EQ(transcriptAfter, transcriptRow);
    EXPECT_EQ(recordingAfter, recordingRow);

    auto reopened = openStore(path);
    const auto again = reopened->mainContext().fetch<Transcript>();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again.front()->summary(), stored->summary());
    EXPECT_EQ(again.front()->decisions(), stored->decisions());
    EXPECT_EQ(again.front()->findReplaceAuditLog(), stored->findReplaceAuditLog());
    EXPECT_EQ(again.front()->recording()->waveformPeaks(), QByteArray(1024, '\x40'));
}

// Once its row is gone, or its context, nothing could read the values a
// record left unread: it reads them before, and keeps them.
TEST_F(PartialFetch, ARecordKeepsEveryValueWhenItIsDeletedOrItsContextGoes)
{
    struct Case
    {
        const char *name;
        std::function<void(std::unique_ptr<ModelContainer> &, const std::shared_ptr<Transcript> &)> leave;
    };
    const std::vector<Case> cases{
        {"deleted",
         [](std::unique_ptr<ModelContainer> &container, const std::shared_ptr<Transcript> &transcript) {
             container->mainContext().deleteModel(transcript);
             container->mainContext().save();
         }},
        {"context gone", [](std::unique_ptr<ModelContainer> &container,
                            const std::shared_ptr<Transcript> &) { container.reset(); }},
    };
    for (const auto &leaving : cases) {
        SCOPED_TRACE(leaving.name);
        const QString copy = dir.filePath(QString::fromLatin1(leaving.name) + QStringLiteral(".sqlite"));
        ASSERT_TRUE(QFile::copy(path, copy));
        auto container = openStore(copy);
        const auto transcript = container->mainContext().fetch(listing()).front();
        leaving.leave(container, transcript);
        EXPECT_EQ(transcript->summary(), stored->summary());
        EXPECT_EQ(transcript->highlights(), stored->highlights());
        EXPECT_EQ(transcript->actionItems(), stored->actionItems());
        EXPECT_EQ(transcript->findReplaceAuditLog(), stored->findReplaceAuditLog());
        EXPECT_EQ(transcript->modelName(), QStringLiteral("base"));
    }
}

TEST_F(PartialFetch, ASaveWritesOnlyWhatTheRecordReadOrWrote)
{
    const QString highlights = column(QStringLiteral("highlights"));
    const QString actionItems = column(QStringLiteral("actionItems"));
    {
        auto container = openStore(path);
        auto &context = container->mainContext();
        const auto transcript = context.fetch(listing()).front();
        // Changed behind the record's back after it was listed: a save of
        // the record must not put back what it never read.
        execute(path, "UPDATE Transcript SET summary = 'Edited elsewhere'");
        transcript->setStatus(TranscriptStatus::failed);
        transcript->setDecisions(std::vector<Decision>{}); // written without being read
        context.save();
    }
    EXPECT_EQ(column(QStringLiteral("status")), QStringLiteral("failed"));
    EXPECT_EQ(column(QStringLiteral("decisions")), QStringLiteral("[]"));
    EXPECT_EQ(column(QStringLiteral("summary")), QStringLiteral("Edited elsewhere"));
    EXPECT_EQ(column(QStringLiteral("highlights")), highlights);
    EXPECT_EQ(column(QStringLiteral("actionItems")), actionItems);

    auto reopened = openStore(path);
    const auto again = reopened->mainContext().fetch<Transcript>();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again.front()->highlights(), stored->highlights());
    EXPECT_EQ(again.front()->actionItems(), stored->actionItems());
}

// A JSON value damaged on disk, in each large column.
TEST_F(PartialFetch, AValueThatNoLongerDecodesStillLeavesItsRecordOutOfEveryReadOfIt)
{
    const QByteArray damaged = R"([{"id": "not a uuid", "text": 1)";
    for (const char *name : {"highlights", "actionItems", "decisions", "findReplaceAuditLog"}) {
        SCOPED_TRACE(name);
        const QString attribute = QString::fromLatin1(name);
        const QString copy = dir.filePath(attribute + QStringLiteral(".sqlite"));
        ASSERT_TRUE(QFile::copy(path, copy));
        execute(copy, "UPDATE Transcript SET " + QByteArray(name) + " = '" + damaged + "'");

        LogCapture log;
        auto container = openStore(copy);
        auto &context = container->mainContext();
        // Not read by the listing: listed.
        const auto listed = context.fetch(listing());
        ASSERT_EQ(listed.size(), 1u);
        const auto &transcript = listed.front();
        EXPECT_FALSE(log.contains(QStringLiteral("does not decode")));

        // Every read of the value leaves the record out, as before it was listed.
        EXPECT_TRUE(context.fetch<Transcript>().empty());
        EXPECT_EQ(context.model(transcript->persistentModelID()), nullptr);
        EXPECT_TRUE(log.contains(QStringLiteral("Skipping Transcript row %1: attribute %2 does not decode")
                                     .arg(transcript->persistentModelID().rowId)
                                     .arg(attribute)));

        // The record already held reads it as absent and keeps it on disk.
        log.clear();
        const bool absent = attribute == u"highlights" ? !transcript->highlights()
            : attribute == u"actionItems"              ? !transcript->actionItems()
            : attribute == u"decisions"                ? !transcript->decisions()
                                                       : !transcript->findReplaceAuditLog();
        EXPECT_TRUE(absent);
        EXPECT_TRUE(log.contains(QStringLiteral("without attribute %1, which does not decode").arg(attribute)));
        EXPECT_EQ(transcript->summary(), stored->summary());
        transcript->setStatus(TranscriptStatus::failed);
        context.save();
        EXPECT_EQ(readText(copy, QStringLiteral("SELECT %1 FROM Transcript").arg(attribute)).toUtf8(), damaged);
        EXPECT_EQ(readText(copy, QStringLiteral("SELECT status FROM Transcript")), QStringLiteral("failed"));
    }
}
