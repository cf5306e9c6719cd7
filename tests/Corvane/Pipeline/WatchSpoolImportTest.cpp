// Files the watch helper spooled while the app was closed reach the library
// through the real pipeline, once each, even when the app quit in the middle
// of an earlier drain.
#include "Corvane/Pipeline/WatchSpoolImport.h"
#include "Integrations/WatchFolders/MultiWatchFolderService.h"
#include "Integrations/WatchFolders/WatchSpoolWriter.h"
#include "PipelineHarness.h"
#include "Platform/AppPaths.h"
#include "Transcription/OnDevice/LocalWhisperTranscriptionEngine.h"
#include "support/RunTask.h"
#include "support/SpeechFixture.h"
#include "support/WhisperTestModel.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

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

    WatchSpoolImport import(h.context(), AppPaths::recordingsDir(), [&] { return h.pipeline(engine); });
    const WatchSpoolReader spool(spoolDir);
    MultiWatchFolderService service;

    // The app stores the first file and quits before it consumed the entry.
    try {
        runTask(service.drainSpool(
                    spool, {folder}, [&](QUrl url) { return import.isAlreadyIngested(url); },
                    [&](QUrl url, std::optional<QString> subfolder) -> QCoro::Task<SpoolIngestOutcome> {
                        auto imported = import.ingest(url, subfolder);
                        co_await std::move(imported);
                        throw CancelledError();
                    }),
                180s);
    } catch (const CancelledError &) {
    }
    EXPECT_EQ(h.storedCount<Recording>(), 1);
    EXPECT_EQ(spool.pendingCount(), 2);

    // The next start: the stored file is skipped, the other imported.
    runTask(service.drainSpool(
                spool, {folder}, [&](QUrl url) { return import.isAlreadyIngested(url); },
                [&](QUrl url, std::optional<QString> subfolder) { return import.ingest(url, subfolder); }),
            180s);
    EXPECT_EQ(h.storedCount<Recording>(), 2);
    EXPECT_EQ(h.storedCount<Transcript>(), 2);
    EXPECT_EQ(spool.pendingCount(), 0);
    QStringList titles;
    for (const auto &recording : h.open()->mainContext().fetch<Recording>()) {
        titles.append(recording->title());
        EXPECT_EQ(recording->source(), RecordingSource::imported);
    }
    titles.sort();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}
