// Files imported through the watched-folder entry, made with ffmpeg in the
// formats users drop in, transcribed by the on-device engine over a
// generated model and stored in a real store file.

#include "Corvane/Pipeline/WatchImportVault.h"
#include "PipelineHarness.h"
#include "Platform/Speech/SpeechPipelineConfig.h"
#include "Transcription/OnDevice/LocalWhisperTranscriptionEngine.h"
#include "support/AudioProbe.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/SpeechFixture.h"
#include "support/WhisperTestModel.h"
#include "Platform/Analytics/DefaultErrorAnalytics.h"

#include <QRegularExpression>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

class ImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString folder = makeWhisperTestModelFolder(h.dir.path(), QStringLiteral("tiny.en"));
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its model or its speech file.
        ASSERT_FALSE(folder.isEmpty());
        auto config = SpeechPipelineConfig::forModelFolder(folder);
        config.threadCount = 1;
        engine = std::make_shared<LocalWhisperTranscriptionEngine>(QUrl::fromLocalFile(folder),
                                                                   QStringLiteral("tiny.en"), std::nullopt, config);
        speech = h.dir.filePath(QStringLiteral("speech.wav"));
        ASSERT_TRUE(speakToWav(QStringLiteral("please import this short note about the budget"), speech));
    }

    // The harness owns the folder in which the model and the speech file lie. Declared first, it
    // is destroyed last, after the engine that uses the model.
    PipelineHarness h;
    std::shared_ptr<LocalWhisperTranscriptionEngine> engine;
    QString speech;
};

// A vault in a plain folder that can be told to fail, so the pipeline's handling of a vault is
// tested without a real export store.
class FolderVault final : public WatchImportVault
{
public:
    explicit FolderVault(QString root, bool fails = false)
        : m_root(std::move(root))
        , m_fails(fails)
    {
    }
    // True even for the failing vault. Otherwise the pipeline could pass over it and never meet
    // the exception from ensureSourceFolder.
    bool isConfigured() const override { return true; }
    QString ensureSourceFolder() override
    {
        if (m_fails)
            throw std::runtime_error("the vault is read-only");
        const QString source = QDir(m_root).filePath(QStringLiteral("source"));
        // mkpath also succeeds when the folder is already there, so the vault can be asked more
        // than once.
        QDir().mkpath(source);
        return source;
    }

private:
    QString m_root;
    bool m_fails;
};

} // namespace

TEST_F(ImportTest, CommonFormatsBecomeStoredTranscripts)
{
    struct Case
    {
        const char *file;
        QStringList arguments;
    };
    const QString in = speech;
    // The arguments follow "-i" and the speech file. The mov row adds a second input with a
    // picture, and "-shortest" ends the file with the shorter of the two streams. The names
    // contain spaces and an extra dot because the title is taken from them.
    const Case cases[] = {
        {"Interview.wav", {}},
        {"Standup notes.m4a", {QStringLiteral("-c:a"), QStringLiteral("aac")}},
        {"podcast.final.mp3", {QStringLiteral("-c:a"), QStringLiteral("libmp3lame")}},
        {"screen capture.mov",
         {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
          QStringLiteral("testsrc=duration=3:size=64x64:rate=5"), QStringLiteral("-shortest"), QStringLiteral("-c:a"),
          QStringLiteral("aac"), QStringLiteral("-c:v"), QStringLiteral("mpeg4")}},
    };
    QStringList expectedTitles;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString name = QString::fromUtf8(c.file);
        const QString file = ffmpeg(QStringList{QStringLiteral("-i"), in} + c.arguments, h.dir.filePath(name));
        ASSERT_FALSE(file.isEmpty());
        // Each file gets a new pipeline over the same store, so a completed status cannot be left
        // over from the file before.
        auto pipeline = h.pipeline(engine);
        runTask(pipeline->importWatchedFile(QUrl::fromLocalFile(file), std::nullopt, std::nullopt), 120s);
        ASSERT_EQ(pipeline->status(), PipelineStatus::completed()) << describe(pipeline->status()).toStdString();
        EXPECT_TRUE(QFileInfo::exists(file)); // transcribed where it lies
        // Only the last extension is dropped: "podcast.final.mp3" becomes "podcast.final".
        expectedTitles.append(QFileInfo(name).completeBaseName());
    }
    QStringList titles;
    // Read through a separately opened container, so the checks concern what was saved and not the
    // objects a pipeline still has in memory.
    const auto reader = h.open();
    for (const auto &recording : reader->mainContext().fetch<Recording>()) {
        titles.append(recording->title());
        EXPECT_EQ(recording->source(), RecordingSource::imported);
        EXPECT_NE(recording->transcript(), nullptr);
        EXPECT_GT(recording->durationSeconds(), 1.0); // the file's own length when speech is not recognised
    }
    // The lists are compared in order, so this also expects the recordings to come back as they
    // were imported, with none missing or doubled.
    EXPECT_EQ(titles, expectedTitles);
    const auto ingested = h.analytics->named(QStringLiteral("watch_folder_file_ingested"));
    ASSERT_EQ(ingested.size(), 4);
    // Index 2 is the third row of the table, the mp3 file.
    EXPECT_EQ(ingested[2].properties.at(QStringLiteral("file_extension")), AnalyticsValue(QStringLiteral("mp3")));
    EXPECT_EQ(ingested[2].properties.at(QStringLiteral("has_destination_override")), AnalyticsValue(false));
}

TEST_F(ImportTest, ADamagedFileFailsClearlyAndStoresNothing)
{
    const QString whole = ffmpeg({QStringLiteral("-i"), speech, QStringLiteral("-c:a"), QStringLiteral("aac")},
                                 h.dir.filePath(QStringLiteral("whole.m4a")));
    ASSERT_FALSE(whole.isEmpty());
    QByteArray bytes = h.dir.readFile(QStringLiteral("whole.m4a"));
    bytes.truncate(bytes.size() / 3); // a copy cut off part way
    for (qsizetype i = 0; i < std::min<qsizetype>(bytes.size(), 64); ++i)
        bytes[i] = char(0xA5); // and its header gone
    // Written under a new name, so the damaged copy is the only thing the pipeline is given.
    const QString damaged = h.dir.writeFile(QStringLiteral("damaged.m4a"), bytes);

    auto pipeline = h.pipeline(engine);
    // The last argument is present here, where the other tests pass nullopt. That alone makes the
    // event below report a destination override.
    runTask(pipeline->importWatchedFile(QUrl::fromLocalFile(damaged), std::nullopt, QString()), 60s);
    EXPECT_EQ(pipeline->status().kind, PipelineStatus::Kind::failed);
    EXPECT_FALSE(pipeline->status().message.isEmpty());
    EXPECT_EQ(h.storedCount<Recording>(), 0);
    EXPECT_EQ(h.storedCount<Transcript>(), 0);
    EXPECT_TRUE(QFileInfo::exists(damaged)); // a file whose transcription fails stays where it lies
    // The event is recorded although the import failed, so it counts files that were taken in and
    // not files that were transcribed.
    const auto ingested = h.analytics->single(QStringLiteral("watch_folder_file_ingested"));
    ASSERT_TRUE(ingested);
    EXPECT_EQ(ingested->properties.at(QStringLiteral("has_destination_override")), AnalyticsValue(true));
}

TEST_F(ImportTest, AConfiguredVaultReceivesTheFileUnderANewName)
{
    const QString vault = h.dir.makeDir(QStringLiteral("vault"));
    const QString file = h.dir.filePath(QStringLiteral("memo"));
    ASSERT_TRUE(QFile::copy(speech, file)); // no extension
    {
        // The block ends the pipeline's life before the folders are examined, so nothing is still
        // holding the file.
        auto services = h.services(engine);
        services.watchImportVault = std::make_shared<FolderVault>(vault);
        RecordingPipeline pipeline(std::move(services));
        runTask(pipeline.importWatchedFile(QUrl::fromLocalFile(file), std::nullopt, std::nullopt), 120s);
        EXPECT_EQ(pipeline.status(), PipelineStatus::completed());
    }
    // The file is moved and not copied: it has left its old place, and one file lies in the vault.
    EXPECT_FALSE(QFileInfo::exists(file));
    const QStringList moved = QDir(vault + QStringLiteral("/source")).entryList(QDir::Files);
    ASSERT_EQ(moved.size(), 1);
    // The new name is an upper-case UUID. Nothing follows it because "memo" had no extension to
    // carry over.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"))
                    .match(moved.front())
                    .hasMatch());
    const auto recordings = h.context().fetch<Recording>();
    ASSERT_EQ(recordings.size(), 1u);
    // The title still comes from the name the user gave the file, not from the UUID it was moved
    // to.
    EXPECT_EQ(recordings.front()->title(), QStringLiteral("memo"));

    // A vault that cannot take the file: it is transcribed in place, and the
    // failure is reported when a reporter is wired.
    LogCapture log;
    const QString second = h.dir.filePath(QStringLiteral("second.wav"));
    ASSERT_TRUE(QFile::copy(speech, second));
    auto services = h.services(engine);
    // The second argument makes ensureSourceFolder throw, with the text that the log line below
    // has to repeat.
    services.watchImportVault = std::make_shared<FolderVault>(vault, true);
    services.errorAnalytics = std::make_shared<DefaultErrorAnalytics>(h.analytics);
    RecordingPipeline pipeline(std::move(services));
    runTask(pipeline.importWatchedFile(QUrl::fromLocalFile(second), std::nullopt, std::nullopt), 120s);
    // The move never happened, so the file has to be where it was.
    EXPECT_TRUE(QFileInfo::exists(second));
    EXPECT_TRUE(log.contains(QStringLiteral("Watch ingest: ensureSubfolders failed — the vault is read-only")));
    const auto reported = h.analytics->single(QStringLiteral("error_occurred"));
    ASSERT_TRUE(reported);
    EXPECT_EQ(reported->properties.at(QStringLiteral("error_kind")),
              AnalyticsValue(QStringLiteral("storage_write_failed")));
}

// A fragmented MP4 (a recorder's format, without an index) cut in the middle
// of a fragment: the engine would read it up to the cut as it reads the app's
// own recordings killed while they recorded. Imported, it fails with the cut
// and stores nothing; the same file as the app's own recording is
// transcribed.
TEST_F(ImportTest, AFragmentedFileCutInAFragmentFailsAsAnImportAndIsTranscribedAsARecording)
{
    // "-frag_duration" counts in microseconds, so fragments are cut at about half a second.
    // "empty_moov" puts a header without samples at the front, which leaves a shortened copy still
    // readable up to the cut.
    const QString whole =
        ffmpeg({QStringLiteral("-i"), speech, QStringLiteral("-c:a"), QStringLiteral("aac"),
                QStringLiteral("-frag_duration"), QStringLiteral("500000"), QStringLiteral("-movflags"),
                QStringLiteral("+frag_keyframe+empty_moov")},
               h.dir.filePath(QStringLiteral("whole.m4a")));
    ASSERT_FALSE(whole.isEmpty());
    QByteArray bytes = h.dir.readFile(QStringLiteral("whole.m4a"));
    bytes.truncate(bytes.size() / 2);
    const QString cut = h.dir.writeFile(QStringLiteral("cut.m4a"), bytes);

    // Only the fixed beginning of the message. More text follows the colon, so the checks compare
    // the start and not the whole.
    const QString refusal = QStringLiteral("The audio file ends early, in the middle of its data: ");
    // Three ways into the pipeline with the same cut file. What differs is whether it counts as an
    // import, and that alone decides between refusal and transcription.
    const struct
    {
        const char *label;
        std::function<void(RecordingPipeline &)> run;
        bool refused;
    } entries[] = {
        {"watched folder",
         [&](RecordingPipeline &pipeline) {
             runTask(pipeline.importWatchedFile(QUrl::fromLocalFile(cut), std::nullopt, std::nullopt), 120s);
         },
         true},
        {"dropped file",
         [&](RecordingPipeline &pipeline) {
             VoiceMemoRequest request;
             request.audioURL = QUrl::fromLocalFile(cut);
             // This is the one line that separates a dropped file from the app's own recording
             // below, which leaves the source at its default.
             request.source = RecordingSource::imported;
             runTask(pipeline.transcribeVoiceMemo(request), 120s);
         },
         true},
        {"own recording",
         [&](RecordingPipeline &pipeline) {
             VoiceMemoRequest request;
             request.audioURL = QUrl::fromLocalFile(cut);
             runTask(pipeline.transcribeVoiceMemo(request), 120s);
         },
         false},
    };
    // A running count over the shared store: it stays 0 through the two refusals and becomes 1
    // after the app's own recording.
    int stored = 0;
    for (const auto &entry : entries) {
        SCOPED_TRACE(entry.label);
        // A new capture for each entry, so the refusal logged for the watched folder cannot pass
        // for that of the dropped file.
        LogCapture log;
        auto pipeline = h.pipeline(engine);
        entry.run(*pipeline);
        if (entry.refused) {
            ASSERT_EQ(pipeline->status().kind, PipelineStatus::Kind::failed) << describe(pipeline->status()).toStdString();
            EXPECT_TRUE(pipeline->status().message.startsWith(refusal)) << pipeline->status().message.toStdString();
            EXPECT_TRUE(log.contains(QStringLiteral("Import refused: ") + refusal));
        } else {
            ASSERT_EQ(pipeline->status(), PipelineStatus::completed()) << describe(pipeline->status()).toStdString();
            ++stored;
        }
        EXPECT_EQ(h.storedCount<Recording>(), stored);
        // Holds for all three entries, and has to: each one reads the same file, so a pipeline
        // that moved or deleted it would spoil the next.
        EXPECT_TRUE(QFileInfo::exists(cut));
    }
}
