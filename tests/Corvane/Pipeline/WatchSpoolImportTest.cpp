// Files the watch helper spooled while the app was closed reach the library
// through the real pipeline, once each, even when the app quit in the middle
// of an earlier drain.
#include "Corvane/Pipeline/ExportFolderWatchImportVault.h"
#include "Corvane/Pipeline/WatchSpoolImport.h"
#include "Export/ExporterRegistry.h"
#include "Integrations/Destinations/ExportFolderStore.h"
#include "Integrations/WatchFolders/MultiWatchFolderService.h"
#include "Integrations/WatchFolders/WatchSpoolWriter.h"
#include "PipelineHarness.h"
#include "Platform/AppPaths.h"
#include "Transcription/OnDevice/LocalWhisperTranscriptionEngine.h"
#include "support/RunTask.h"
#include "support/SpeechFixture.h"
#include "support/WavWriter.h"
#include "support/WhisperTestModel.h"
#include "Transcription/Selection/EngineSelectorError.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

// Runs two drains over the same spool with a real speech model. The first is cut off between
// storing a recording and consuming its entry, the moment at which a restart could import a file
// twice; the second has to notice the stored file by itself.
TEST(WatchSpoolImport, TheStartUpDrainImportsEachSpooledFileOnce)
{
    PipelineHarness h;
    const QString model = makeWhisperTestModelFolder(h.dir.path(), QStringLiteral("tiny.en"));
    ASSERT_FALSE(model.isEmpty());
    auto config = SpeechPipelineConfig::forModelFolder(model);
    config.threadCount = 1;
    auto engine = std::make_shared<LocalWhisperTranscriptionEngine>(QUrl::fromLocalFile(model),
                                                                    QStringLiteral("tiny.en"), std::nullopt, config);

    const QString watched = h.dir.makeDir(QStringLiteral("Phone Recordings"));
    ASSERT_TRUE(speakToWav(QStringLiteral("the first note from the phone"), watched + QStringLiteral("/first.wav")));
    ASSERT_TRUE(speakToWav(QStringLiteral("the second note from the phone"), watched + QStringLiteral("/second.wav")));
    const WatchedFolderEntry folder = WatchedFolderEntry::forFolder(watched);
    const QString spoolDir = h.dir.filePath(QStringLiteral("WatchSpool"));
    WatchSpoolWriter writer(spoolDir);
    for (const char *name : {"first.wav", "second.wav"})
        writer.write({QUuid::createUuid(), folder.id, QUrl::fromLocalFile(watched + u'/' + QString::fromUtf8(name)),
                      QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC)});

    // The import gets a function that makes pipelines, not a pipeline. The lambda refers to the
    // local harness and engine, so both must outlive the import.
    WatchSpoolImport import(h.context(), AppPaths::recordingsDir(), [&] { return h.pipeline(engine); });
    const WatchSpoolReader spool(spoolDir);
    MultiWatchFolderService service;

    // The app stores the first file and quits before it consumed the entry.
    try {
        runTask(service.drainSpool(
                    spool, {folder}, [&](QUrl url) { return import.isAlreadyIngested(url); },
                    [&](QUrl url, std::optional<QString> subfolder) -> QCoro::Task<SpoolIngestOutcome> {
                        // The ingest is awaited to its end before the throw, so the recording is
                        // stored, but the drain never receives an outcome that would let it
                        // consume the entry. Throwing any earlier would test a file that was not
                        // imported at all.
                        auto imported = import.ingest(url, subfolder);
                        co_await std::move(imported);
                        throw CancelledError();
                    }),
                180s);
    } catch (const CancelledError &) {
    }
    // One recording shows that the cancellation ended the whole drain instead of moving on to the
    // second file. Both entries are still pending, including the one whose file is already stored.
    EXPECT_EQ(h.storedCount<Recording>(), 1);
    EXPECT_EQ(spool.pendingCount(), 2);

    // The next start: the stored file is skipped, the other imported.
    runTask(service.drainSpool(
                spool, {folder}, [&](QUrl url) { return import.isAlreadyIngested(url); },
                [&](QUrl url, std::optional<QString> subfolder) { return import.ingest(url, subfolder); }),
            180s);
    // Two and not three: isAlreadyIngested recognised the first file. Its entry is consumed all
    // the same, which is why nothing is pending below.
    EXPECT_EQ(h.storedCount<Recording>(), 2);
    EXPECT_EQ(h.storedCount<Transcript>(), 2);
    EXPECT_EQ(spool.pendingCount(), 0);
    QStringList titles;
    for (const auto &recording : h.open()->mainContext().fetch<Recording>()) {
        titles.append(recording->title());
        EXPECT_EQ(recording->source(), RecordingSource::imported);
    }
    // Sorted because the order in which recordings are fetched is not part of what is tested.
    titles.sort();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}

// A spooled file is moved into the vault's "source" folder before it is
// transcribed. When that run fails (no speech model yet), the entry follows
// the file there and the drain reports it with the pipeline's reason; the
// next start imports the moved file from where it lies, without moving it
// again.
TEST(WatchSpoolImport, AnEntryFollowsItsFileIntoTheVaultAndIsImportedFromThere)
{
    PipelineHarness h;
    ExportFolderStore vault(*h.defaults);
    vault.setExporterRegistry(
        std::make_shared<ExporterRegistry>(ExporterRegistry::productionFileExporters(*h.defaults)));
    vault.persistAndAdopt(h.dir.makeDir(QStringLiteral("vault")));
    const QString source = h.dir.filePath(QStringLiteral("vault/source"));

    const QString watched = h.dir.makeDir(QStringLiteral("Phone Recordings"));
    const QString original = watched + QStringLiteral("/memo.wav");
    // Silence will do, since the transcript in the second drain comes from a scripted engine and
    // not from the audio.
    ASSERT_TRUE(writeWav(original, std::vector<int16_t>(16000, 0), 16000));
    const WatchedFolderEntry folder = WatchedFolderEntry::forFolder(watched);
    const QString spoolDir = h.dir.filePath(QStringLiteral("WatchSpool"));
    // Kept in a variable so that its id can be compared with the entry left in the spool after the
    // failed drain.
    const WatchSpoolEntry entry{QUuid::createUuid(), folder.id, QUrl::fromLocalFile(original),
                                QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC)};
    WatchSpoolWriter(spoolDir).write(entry);

    std::shared_ptr<TranscriptionEngine> engine; // none until a model is installed
    // Each pipeline made here looks at the engine variable only when it selects an engine, because
    // selectEngine holds a reference to it. Assigning the variable later therefore acts like
    // installing a model, with the import and the drain left unchanged.
    const auto makePipeline = [&] {
        RecordingPipeline::Services services = h.services();
        services.watchImportVault = std::make_shared<ExportFolderWatchImportVault>(vault);
        services.selectEngine = [&engine]() -> QCoro::Task<std::shared_ptr<TranscriptionEngine>> {
            if (!engine)
                throw EngineSelectorError::noModelInstalled();
            co_return engine;
        };
        return std::make_unique<RecordingPipeline>(std::move(services));
    };
    WatchSpoolImport import(h.context(), AppPaths::recordingsDir(), makePipeline);
    const WatchSpoolReader spool(spoolDir);
    MultiWatchFolderService service;
    // The same call serves both starts. The last argument names the vault's source folder, where
    // an entry's file lies after the move, outside the watched folder.
    const auto drain = [&] {
        return runTask(service.drainSpool(
                           spool, {folder}, [&](QUrl url) { return import.isAlreadyIngested(url); },
                           [&](QUrl url, std::optional<QString> subfolder) { return import.ingest(url, subfolder); },
                           {source}),
                       60s);
    };

    // Unlike the cancellation in the test above, a missing model does not throw out of the drain;
    // it comes back in the report.
    const SpoolDrainReport failed = drain();
    EXPECT_FALSE(QFileInfo::exists(original));
    const QList<WatchSpoolEntry> kept = spool.list();
    ASSERT_EQ(kept.size(), 1);
    // The same id with a new file location: the entry was updated, not dropped and replaced by
    // another.
    EXPECT_EQ(kept.front().id, entry.id);
    const QString moved = kept.front().fileURL.toLocalFile();
    // Both sides are made canonical because the temporary folder may be reached through a symbolic
    // link, and the same place would then have two spellings.
    EXPECT_EQ(QFileInfo(QFileInfo(moved).canonicalFilePath()).path(), QFileInfo(source).canonicalFilePath());
    EXPECT_TRUE(QFileInfo(moved).isFile());
    ASSERT_EQ(failed.unimported.size(), 1);
    EXPECT_EQ(failed.unimported.front().file, kept.front().fileURL);
    // Marked as retried because the entry stays in the spool for the next start.
    EXPECT_TRUE(failed.unimported.front().retried);
    EXPECT_TRUE(failed.unimported.front().reason.contains(QStringLiteral("No speech model is installed")))
        << failed.unimported.front().reason.toStdString();
    // The failed run leaves no half-finished recording behind, so the next drain does not take the
    // file for one already imported.
    EXPECT_EQ(h.storedCount<Recording>(), 0);

    // From here on selectEngine returns this engine instead of throwing, and the run completes
    // with a single one-second segment.
    engine = std::make_shared<ScriptedTranscriptionEngine>(QList<TranscriptionEvent>{
        TranscriptionEvent::completed(ScriptedTranscriptionEngine::result({seg(0, 1, "a note")}))});
    const SpoolDrainReport imported = drain();
    EXPECT_EQ(imported.imported, 1);
    EXPECT_TRUE(imported.unimported.isEmpty());
    EXPECT_EQ(spool.pendingCount(), 0);
    EXPECT_EQ(h.storedCount<Recording>(), 1);
    EXPECT_TRUE(QFileInfo(moved).isFile()) << "imported where it lay, not moved again";
    // A second move or copy would show up as another file here; one file means the retry used the
    // one already in place.
    EXPECT_EQ(QDir(source).entryList(QDir::Files).size(), 1);
}
