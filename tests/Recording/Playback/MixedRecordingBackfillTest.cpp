// The start-up backfill over a real SQLite store, real sidecar files and a
// real settings file.
#include "Models/Meeting.h"
#include "Models/Recording.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/CorvaneSchemaV2.h"
#include "Platform/Bookmark.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"
#include "Recording/RecordingSettings.h"
#include "Recording/MixedRecordingMetadata.h"
#include "Recording/Playback/MixedRecordingBackfill.h"

#include "support/LogCapture.h"
#include "support/RunTask.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// The flag a finished run sets and a later run checks first. Tests look at both its value and its
// presence, as a failed run must not write it at all.
const SettingKey<bool> &kCompleted = RecordingSettings::mixedBackfillCompleted;

class MixedRecordingBackfillTest : public ::testing::Test
{
protected:
    // Each call makes a new container on the same file, which stands for a new launch: it sees
    // what was saved, not objects still held by another context.
    std::unique_ptr<ModelContainer> open()
    {
        return std::make_unique<ModelContainer>(CorvaneSchemaV2::schema(), CorvaneMigrationPlan::plan(),
                                                ModelConfiguration::file(storePath));
    }

    // An audio file with an optional sidecar beside it ("<name>.meta.json").
    QByteArray audioWithSidecar(const QString &name, std::vector<AudioSource> sides)
    {
        const QString audio = dir.filePath(name + QStringLiteral(".m4a"));
        // The temporary QFile closes at the end of the statement and leaves an empty file behind.
        QFile(audio).open(QIODevice::WriteOnly);
        if (!sides.empty()) {
            MixedRecordingMetadata metadata;
            metadata.id = QUuid::createUuid();
            metadata.startedAt = QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC);
            // The sides share one track name and no such file is created, because the backfill is
            // judged here by which sides are listed, not by the tracks.
            for (AudioSource side : sides)
                metadata.sources.push_back({side, QStringLiteral("track.m4a"), 0, 1});
            QFile sidecar(dir.filePath(name + QStringLiteral(".meta.json")));
            EXPECT_TRUE(sidecar.open(QIODevice::WriteOnly));
            sidecar.write(metadata.encode());
        }
        return Bookmark::make(audio);
    }

    // Only inserts; the caller has to save the context before another container or connection can
    // see the recording.
    std::shared_ptr<Recording> add(ModelContext &context, RecordingSource source, std::optional<QByteArray> audio,
                                   QString title)
    {
        auto recording = Recording::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), 3.0, std::move(audio),
                                         source, std::move(title));
        context.insert(recording);
        return recording;
    }

    // Reads through a fresh container, so the answer is what reached the disk. Titles are the keys
    // and must differ within a test, or a later recording would replace an earlier one in the map.
    std::map<QString, RecordingSource> sourcesByTitle()
    {
        auto container = open();
        std::map<QString, RecordingSource> result;
        for (const auto &recording : container->mainContext().fetch<Recording>())
            result[recording->title()] = recording->source();
        return result;
    }

    // Runs SQL on the store file through a second connection, as another
    // process (or a failing disk) would.
    void runSql(const QString &sql)
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(storePath.toUtf8().constData(), &db), SQLITE_OK);
        char *message = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message), SQLITE_OK)
            << (message ? message : "");
        // SQLite allocates the message on an error and leaves freeing it to the caller; on success
        // it stays null, which sqlite3_free accepts.
        sqlite3_free(message);
        sqlite3_close(db);
    }
    // Asks the store file for the table name instead of assuming it. Of the names that contain
    // "Recording" the shortest wins, so "Recording" with 9 characters would be taken before
    // "RecordingTag" with 12. With no match the name stays empty, which callers should check
    // before putting it into SQL.
    QString recordingTable()
    {
        sqlite3 *db = nullptr;
        sqlite3_open(storePath.toUtf8().constData(), &db);
        sqlite3_stmt *statement = nullptr;
        QString name;
        sqlite3_prepare_v2(db,
                           "SELECT name FROM sqlite_master WHERE type='table' AND name LIKE '%Recording%' "
                           "ORDER BY length(name) LIMIT 1",
                           -1, &statement, nullptr);
        if (sqlite3_step(statement) == SQLITE_ROW)
            name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return name;
    }

    QTemporaryDir dir;
    // Must stay below dir: members are initialised in the order of declaration, and this path and
    // the settings file are built from dir.
    QString storePath = dir.filePath(QStringLiteral("Corvane.sqlite"));
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    LogCapture log;
};

} // namespace

TEST_F(MixedRecordingBackfillTest, MarksMeetingAndTwoTrackRecordingsMixedAndNothingElse)
{
    {
        auto container = open();
        ModelContext &context = container->mainContext();
        // A meeting recording is mixed even with no audio file at all.
        auto meetingRecording = add(context, RecordingSource::systemAudio, std::nullopt, QStringLiteral("meeting"));
        meetingRecording->setMeeting(Meeting::make(QUuid::createUuid(), QStringLiteral("Standup")));
        add(context, RecordingSource::systemAudio,
            audioWithSidecar(QStringLiteral("both"), {AudioSource::microphone, AudioSource::systemAudio}),
            QStringLiteral("both"));
        add(context, RecordingSource::systemAudio, audioWithSidecar(QStringLiteral("one"), {AudioSource::systemAudio}),
            QStringLiteral("one side"));
        add(context, RecordingSource::systemAudio, audioWithSidecar(QStringLiteral("plain"), {}),
            QStringLiteral("no sidecar"));
        // These bytes were not made by Bookmark::make, so resolving them fails. The run must log
        // that and go on with the other recordings.
        add(context, RecordingSource::systemAudio, QByteArray("relative/path.m4a"), QStringLiteral("bad bookmark"));
        add(context, RecordingSource::systemAudio, std::nullopt, QStringLiteral("no audio"));
        // Has a sidecar with both sides, yet must stay as it is: only recordings stored as system
        // audio are candidates.
        add(context, RecordingSource::microphone,
            audioWithSidecar(QStringLiteral("mic"), {AudioSource::microphone, AudioSource::systemAudio}),
            QStringLiteral("microphone"));
        // Written by hand, since the helper only makes valid sidecars. The base name "garbled"
        // matches the audio added below, which is how the backfill finds it.
        QFile broken(dir.filePath(QStringLiteral("garbled.meta.json")));
        broken.open(QIODevice::WriteOnly);
        broken.write("not json");
        broken.close();
        add(context, RecordingSource::systemAudio, audioWithSidecar(QStringLiteral("garbled"), {}),
            QStringLiteral("garbled sidecar"));
        context.save();

        runTask(MixedRecordingBackfill(defaults).run(context));
    }

    const std::map<QString, RecordingSource> expected = {
        {QStringLiteral("meeting"), RecordingSource::mixed},
        {QStringLiteral("both"), RecordingSource::mixed},
        {QStringLiteral("one side"), RecordingSource::systemAudio},
        {QStringLiteral("no sidecar"), RecordingSource::systemAudio},
        {QStringLiteral("bad bookmark"), RecordingSource::systemAudio},
        {QStringLiteral("no audio"), RecordingSource::systemAudio},
        {QStringLiteral("microphone"), RecordingSource::microphone},
        {QStringLiteral("garbled sidecar"), RecordingSource::systemAudio},
    };
    // Comparing the whole map also catches a recording that was lost or added, not only a wrong
    // source.
    EXPECT_EQ(sourcesByTitle(), expected);
    EXPECT_TRUE(defaults.value(kCompleted));
    // Eight recordings were added and the microphone one is no candidate, which leaves 7. Of
    // these, "meeting" changes through its meeting and "both" through its sidecar, which makes 2.
    EXPECT_TRUE(log.contains(QStringLiteral("QTX-579 backfill: 7 candidates, 2 updated")));
    EXPECT_TRUE(log.contains(QStringLiteral("QTX-579 backfill: bookmark resolve failed for")));
    // The sidecar name is left for the recorder to fill, never guessed here.
    auto container = open();
    for (const auto &recording : container->mainContext().fetch<Recording>())
        EXPECT_FALSE(recording->mixedSidecarFileName());
}

TEST_F(MixedRecordingBackfillTest, AStoreWithoutCandidatesStillFinishesAndASecondRunDoesNotFetch)
{
    auto container = open();
    add(container->mainContext(), RecordingSource::microphone, std::nullopt, QStringLiteral("memo"));
    container->mainContext().save();

    runTask(MixedRecordingBackfill(defaults).run(container->mainContext()));
    // The only recording comes from the microphone, so there is nothing to update, but the flag
    // must be set all the same or each launch would search again.
    EXPECT_TRUE(log.contains(QStringLiteral("QTX-579 backfill: 0 candidates, 0 updated")));
    EXPECT_TRUE(defaults.value(kCompleted));

    // With the flag set the run must not touch the store: a store that would
    // fail every fetch goes unnoticed.
    runSql(QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"Gone\"").arg(recordingTable()));
    // The first run's own lines would otherwise fail the check for silence below.
    log.clear();
    runTask(MixedRecordingBackfill(defaults).run(container->mainContext()));
    // Silence is the proof: a run that did fetch from the renamed table would log "fetch failed",
    // as the next test shows.
    EXPECT_TRUE(log.lines().filter(QStringLiteral("QTX-579")).isEmpty());
}

// Plays several launches on one store: a refused save, a good run, then a store that cannot be
// read. Each opens its own container, so no unsaved change carries over.
TEST_F(MixedRecordingBackfillTest, FetchAndSaveFailuresLeaveTheFlagUnsetForTheNextLaunch)
{
    auto container = open();
    add(container->mainContext(), RecordingSource::systemAudio,
        audioWithSidecar(QStringLiteral("both"), {AudioSource::microphone, AudioSource::systemAudio}),
        QStringLiteral("both"));
    container->mainContext().save();
    const QString table = recordingTable();
    ASSERT_FALSE(table.isEmpty());

    // The disk refuses the write.
    runSql(
        QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON \"%1\" BEGIN SELECT RAISE(ABORT, 'disk refused'); END")
            .arg(table));
    {
        // The trigger stops updates but not reads, so this run gets through the fetch and fails
        // only when it saves.
        auto failing = open();
        runTask(MixedRecordingBackfill(defaults).run(failing->mainContext()));
    }
    EXPECT_TRUE(log.contains(QStringLiteral("QTX-579 backfill: save failed (")));
    EXPECT_TRUE(log.contains(QStringLiteral("); will retry next launch.")));
    // Asks for presence, not value: a stored false would pass a value check but would still mean
    // that the failed run had written the setting.
    EXPECT_FALSE(defaults.contains(kCompleted));
    runSql(QStringLiteral("DROP TRIGGER refuse"));
    // The change made in memory before the failed save must not have reached the file.
    EXPECT_EQ(sourcesByTitle().at(QStringLiteral("both")), RecordingSource::systemAudio);

    // The next launch succeeds.
    {
        auto next = open();
        runTask(MixedRecordingBackfill(defaults).run(next->mainContext()));
    }
    EXPECT_EQ(sourcesByTitle().at(QStringLiteral("both")), RecordingSource::mixed);
    EXPECT_TRUE(defaults.value(kCompleted));

    // A store whose recordings cannot be read.
    defaults.reset(kCompleted);
    // The flag had to be cleared first: while it is set, the run ends before the fetch and there
    // would be no failure to see.
    runSql(QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"Gone\"").arg(table));
    log.clear();
    {
        auto broken = open();
        runTask(MixedRecordingBackfill(defaults).run(broken->mainContext()));
    }
    EXPECT_TRUE(log.contains(QStringLiteral("QTX-579 backfill: fetch failed (")));
    EXPECT_FALSE(defaults.contains(kCompleted));
}
