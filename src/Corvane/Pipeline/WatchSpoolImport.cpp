/*
 * Checks whether a spooled file is already the audio of a stored recording, and imports a file
 * through a pipeline. The check compares canonical paths, and the import reduces the pipeline's
 * final status to stored or failed.
 */
#include "Corvane/Pipeline/WatchSpoolImport.h"

#include "Corvane/Pipeline/RecordingPipeline.h"
#include "Models/Recording.h"
#include "Platform/LocalPath.h"
#include "Platform/Store/ModelContext.h"
#include "Recording/RecordingBookmark.h"

#include <QFileInfo>

namespace Corvane {

namespace {

QString canonical(const QString &path)
{
    // canonicalFilePath() is empty for a path that doesn't exist. Falling back to the path as
    // given keeps two different missing files from comparing equal.
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? path : resolved;
}

} // namespace

WatchSpoolImport::WatchSpoolImport(ModelContext &context, QString recordingsDirectory, PipelineFactory makePipeline)
    : m_context(context)
    , m_recordingsDirectory(std::move(recordingsDirectory))
    , m_makePipeline(std::move(makePipeline))
{
}

QCoro::Task<bool> WatchSpoolImport::isAlreadyIngested(QUrl file)
{
    const QString wanted = canonical(LocalPath::fromUrl(file));
    const QUrl recordings = QUrl::fromLocalFile(m_recordingsDirectory);
    for (const auto &recording : m_context.fetch<Recording>()) {
        const auto bookmark = recording->audioFileURL();
        if (!bookmark)
            continue;
        const auto resolved = RecordingBookmark::resolveBookmark(*bookmark, recordings);
        if (resolved && canonical(LocalPath::fromUrl(*resolved)) == wanted)
            co_return true;
    }
    co_return false;
}

QCoro::Task<SpoolIngestOutcome> WatchSpoolImport::ingest(QUrl file, std::optional<QString> destinationSubfolder)
{
    // The pipeline is owned by the coroutine frame, so it outlives the wait and its status can
    // still be read afterwards.
    std::unique_ptr<RecordingPipeline> pipeline = m_makePipeline();
    auto task = pipeline->importWatchedFile(file, std::nullopt, std::move(destinationSubfolder));
    co_await std::move(task);
    // The awaited task returns no value, so the status alone decides, and anything other than
    // completed is a failure.
    if (pipeline->status() == PipelineStatus::completed())
        co_return SpoolIngestOutcome::stored;
    // The pipeline may have moved the file into the vault before it failed.
    co_return SpoolIngestOutcome::failure(pipeline->status().message, pipeline->lastRelocatedFile());
}

} // namespace Corvane
