// The pending row of a capture, over the real recorders on the private
// PulseAudio server and a real SQLite store file: what a fresh reader of the
// file sees while the capture runs, after its length is kept, and when the
// store refuses.

#include "CaptureHarness.h"
#include "Models/Meeting.h"
#include "Models/Recording.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Bookmark.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/SqliteDatabase.h"
#include "Recording/MixedRecordingMetadata.h"
#include "Recording/PendingRecordingRow.h"

#include <QFileInfo>
#include <QUuid>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

class PendingRecordingRowTest : public CaptureTest
{
protected:
    void SetUp() override
    {
        CaptureTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        storePath = dir.filePath(QStringLiteral("Corvane.sqlite"));
        container = open();
        defaults->setValue(RecordingSettings::inputDevice, microphone.sourceName);
    }

    std::unique_ptr<ModelContainer> open() const
    {
        return std::make_unique<ModelContainer>(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                                ModelConfiguration::file(storePath));
    }

    // The recordings as a fresh reader of the file sees them.
    std::vector<std::shared_ptr<Recording>> storedRecordings()
    {
        reader = open();
        return reader->mainContext().fetch<Recording>();
    }

    ModelContext &context() { return container->mainContext(); }

    QString storePath;
    std::unique_ptr<ModelContainer> container;
    std::unique_ptr<ModelContainer> reader;
    Logger log = Logger::make(QStringLiteral("PendingRecordingRowTest"));
};

// A one-file capture is in the store from its start, naming the file being
// written; its length is kept while it runs and, once stopped, the length of
// the finished file. Dropping the row leaves the audio where it is.
TEST_F(PendingRecordingRowTest, AOneFileCaptureIsStoredFromItsStartWithTheLengthItReached)
{
    const auto recorder = makeMicrophone();
    runTask(recorder->start(AudioCaptureSource::microphone), 20s);
    const QString file = recorder->currentFileURL()->toLocalFile();
    auto pending = PendingRecordingRow::store(context(), *recorder, RecordingSource::dictation,
                                              QStringLiteral("Standup"), log);
    ASSERT_TRUE(pending.has_value());

    auto rows = storedRecordings();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0]->transcriptionPending());
    EXPECT_EQ(rows[0]->source(), RecordingSource::dictation);
    EXPECT_EQ(rows[0]->title(), QStringLiteral("Standup"));
    EXPECT_FALSE(rows[0]->mixedSidecarFileName());
    EXPECT_FALSE(rows[0]->meeting());
    ASSERT_TRUE(rows[0]->audioFileURL());
    EXPECT_EQ(Bookmark::resolve(*rows[0]->audioFileURL()).path, file);

    ASSERT_TRUE(recordUntil(*recorder, 1.0));
    const std::optional<double> running = PendingRecordingRow::capturedSeconds(*recorder);
    ASSERT_TRUE(running.has_value());
    ASSERT_TRUE(pending->keep(running, log));
    EXPECT_DOUBLE_EQ(storedRecordings()[0]->durationSeconds(), *running);

    runTask(recorder->stop(), 20s);
    const std::optional<double> finished = PendingRecordingRow::capturedSeconds(*recorder);
    ASSERT_TRUE(finished.has_value()) << "the stopped recorder still tells its last file's length";
    ASSERT_TRUE(pending->keep(finished, log));
    const auto probed = probeAudio(file);
    ASSERT_TRUE(probed.has_value());
    EXPECT_NEAR(storedRecordings()[0]->durationSeconds(), probed->durationSeconds, 0.5);

    pending->drop(log);
    EXPECT_TRUE(storedRecordings().empty());
    EXPECT_TRUE(QFileInfo::exists(file)) << "the audio stays";
}

// A program that ends while a stopped capture's file is still being finished
// (a dictation released just before a quit) keeps the length it reached: the
// recorder tells it until the file is done.
TEST_F(PendingRecordingRowTest, TheLengthIsKnownWhileAStoppedCapturesFileIsBeingFinished)
{
    const auto recorder = makeMicrophone();
    runTask(recorder->start(AudioCaptureSource::microphone), 20s);
    ASSERT_TRUE(recordUntil(*recorder, 1.0));
    auto stopping = recorder->stop(); // runs until it waits for the file
    const std::optional<double> finishing = PendingRecordingRow::capturedSeconds(*recorder);
    ASSERT_TRUE(finishing.has_value());
    EXPECT_GE(*finishing, 1.0);
    runTask(std::move(stopping), 20s);
    ASSERT_TRUE(recorder->lastRecordedDuration().has_value());
    EXPECT_DOUBLE_EQ(*recorder->lastRecordedDuration(), *finishing);
}

// A two-track capture's row names the sidecar and the microphone track, is
// mixed whatever the owner asked, and a meeting's row belongs to the meeting
// and dates from its start.
TEST_F(PendingRecordingRowTest, ATwoTrackCaptureNamesItsSidecarAndBelongsToItsMeeting)
{
    const auto mixed = std::make_shared<MixedAudioRecorder>(makeMicrophone(), makeSystemAudio());
    const QDateTime startedAt = QDateTime::currentDateTimeUtc().addSecs(-5);
    const auto meeting =
        Meeting::make(QUuid::createUuid(), QStringLiteral("Weekly sync"), std::nullopt, startedAt, std::nullopt,
                      QStringLiteral("zoom"));
    context().insert(meeting);
    context().save();

    runTask(mixed->start(AudioCaptureSource::both), 20s);
    const QString sidecar = mixed->currentFileURL()->toLocalFile();
    auto pending = PendingRecordingRow::store(context(), *mixed, RecordingSource::microphone,
                                              QStringLiteral("Weekly sync"), log, meeting);
    ASSERT_TRUE(pending.has_value());
    const auto rows = storedRecordings();
    runTask(mixed->stop(), 20s);

    ASSERT_EQ(rows.size(), 1u);
    const auto &row = rows[0];
    EXPECT_EQ(row->source(), RecordingSource::mixed);
    EXPECT_EQ(row->mixedSidecarFileName(), QFileInfo(sidecar).fileName());
    ASSERT_TRUE(row->audioFileURL());
    const auto metadata = MixedRecordingMetadata::read(sidecar);
    const auto microphoneTrack = metadata.trackPath(AudioSource::microphone, QFileInfo(sidecar).absolutePath());
    ASSERT_TRUE(microphoneTrack.has_value());
    EXPECT_EQ(Bookmark::resolve(*row->audioFileURL()).path, *microphoneTrack);
    ASSERT_TRUE(row->meeting());
    EXPECT_EQ(row->meeting()->title(), QStringLiteral("Weekly sync"));
    EXPECT_EQ(row->createdAt(), startedAt);
}

// No row without a file to name (it could not be recovered), and none when
// the store refuses it: the refused row is taken back, so a later save of
// the shared context does not store it behind the owner's back.
TEST_F(PendingRecordingRowTest, NoRowWithoutAFileOrWhenTheStoreRefuses)
{
    const auto recorder = makeMicrophone();
    EXPECT_FALSE(PendingRecordingRow::store(context(), *recorder, RecordingSource::microphone, QString(), log))
        << "an idle recorder writes no file";
    EXPECT_FALSE(PendingRecordingRow::capturedSeconds(*recorder)) << "nothing recorded yet";

    {
        SqliteDatabase other(storePath, SqliteDatabase::OpenMode::existingOnly);
        other.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON \"Recording\" BEGIN SELECT "
                                     "RAISE(ABORT, 'disk is full'); END"));
    }
    runTask(recorder->start(AudioCaptureSource::microphone), 20s);
    EXPECT_FALSE(PendingRecordingRow::store(context(), *recorder, RecordingSource::microphone, QString(), log));
    runTask(recorder->stop(), 20s);
    {
        SqliteDatabase other(storePath, SqliteDatabase::OpenMode::existingOnly);
        other.execute(QStringLiteral("DROP TRIGGER refuse"));
    }
    context().save();
    EXPECT_TRUE(storedRecordings().empty());
}
